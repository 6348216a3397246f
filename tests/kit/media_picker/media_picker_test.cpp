/*
 * Checks how picked files become images or refusals, from the single rules up to the whole picker.
 * The first tests feed names and bytes straight to the static helpers; the next ones write real
 * files into a temporary directory and read them back. The last two give the picker a callback in
 * place of the file dialog, which returns chosen paths, and look at what comes out. Type checks
 * rest on the bytes, so the sample images are encoded by Qt at run time or built from a bare
 * header.
 */
#include "kit/media_picker/media_picker.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::settle;

namespace {

// Encodes a tiny image with Qt's own writer, so the signature bytes are real ones. The format name
// is the one QImage::save takes, such as "PNG" or "JPEG".
QByteArray encoded(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A WebP file's header: a RIFF container of the form "WEBP" (the rest does not matter here).
QByteArray webpBytes()
{
    // The length is given because the text holds zero bytes: without it the array would end at the
    // first one, after five characters instead of 16.
    return QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16) + QByteArray(24, '\0');
}

} // namespace

class MediaPickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test row, while the directory is made once and shared by all of them, so
    // files from earlier rows are still there.
    void init() { QVERIFY(m_dir.isValid()); }

    void fileNameOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // Backslashes must split on every platform, though on Unix they are ordinary characters in
        // a file name.
        QTest::newRow("windows path, capital ending") << "C:\\Users\\Mona\\Pictures\\Hall front.PNG" << "Hall front.PNG";
        QTest::newRow("unix path") << "/home/mona/hall.webp" << "hall.webp";
        QTest::newRow("mixed separators") << "C:/Users\\Mona/photo.jpg" << "photo.jpg";
        QTest::newRow("bare name") << "photo.jpg" << "photo.jpg";
    }
    void fileNameOf()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(PickedImageFiles::fileNameOf(path), name);
    }

    void contentTypeFromBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("png") << encoded("PNG") << "image/png";
        QTest::newRow("jpeg") << encoded("JPEG") << "image/jpeg";
        QTest::newRow("webp") << webpBytes() << "image/webp";
        QTest::newRow("gif") << QByteArray("GIF89a\x04\x00\x03\x00", 10) << "";
        // Starts with the same eight bytes as the WebP sample and differs only from the form name
        // on, so a check of "RIFF" alone would fail here.
        QTest::newRow("riff of another form") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << "";
        QTest::newRow("text named like an image") << QByteArray("<svg xmlns=") << "";
        QTest::newRow("empty") << QByteArray() << "";
        // Four of the signature's eight bytes: a matching start is not enough, and the check must
        // not read past the end.
        QTest::newRow("png signature cut short") << QByteArray("\x89PNG", 4) << "";
    }
    void contentTypeFromBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        // No type and an empty type look the same here, which is why the rows for refused bytes
        // expect "".
        QCOMPARE(PickedImageFiles::contentTypeOf(bytes).value_or(QString()), type);
    }

    // The name the member sees is kept; the type comes from the bytes, not from the name.
    void readsAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("capital PNG") << "Hall front.PNG" << encoded("PNG") << "image/png";
        QTest::newRow("jpeg bytes named .heic") << "IMG_0001.heic" << encoded("JPEG") << "image/jpeg";
        QTest::newRow("png bytes named .jpg") << "cover.jpg" << encoded("PNG") << "image/png";
        QTest::newRow("webp") << "stage.webp" << webpBytes() << "image/webp";
    }
    void readsAFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        const QString path = write(name, bytes);
        const auto outcome = PickedImageFiles::read(path);
        // Checked first because std::get throws when the variant holds the other alternative.
        QVERIFY(std::holds_alternative<PickedImage>(outcome));
        const PickedImage &image = std::get<PickedImage>(outcome);
        QCOMPARE(image.fileName, name);
        QCOMPARE(image.contentType, type);
        QCOMPARE(image.bytes, bytes);
    }

    void refusesWhatIsNoImageOrTooLarge()
    {
        // A GIF behind a .png name: the refusal keeps the name, but the bytes decide.
        const QString gif = write(QStringLiteral("party.png"), QByteArray("GIF89a\x04\x00\x03\x00", 10));
        QCOMPARE(std::get<RefusedImage>(PickedImageFiles::read(gif)),
                 (RefusedImage{QStringLiteral("party.png"), ImageRefusal::notAnImage}));

        const QByteArray png = encoded("PNG");
        const QString exact = write(QStringLiteral("exact.png"), png);
        // The limit is inclusive: a file of exactly that many bytes is read, and with a limit one
        // byte lower it is refused. That refusal also carries the limit that was applied.
        QVERIFY(std::holds_alternative<PickedImage>(PickedImageFiles::read(exact, png.size())));
        QCOMPARE(std::get<RefusedImage>(PickedImageFiles::read(exact, png.size() - 1)),
                 (RefusedImage{QStringLiteral("exact.png"), ImageRefusal::tooLarge, png.size() - 1}));

        // filePath only builds the path and creates nothing, so this file does not exist.
        QCOMPARE(std::get<RefusedImage>(PickedImageFiles::read(m_dir.filePath(QStringLiteral("gone.png")))),
                 (RefusedImage{QStringLiteral("gone.png"), ImageRefusal::unreadable}));
        QCOMPARE(std::get<RefusedImage>(PickedImageFiles::read(m_dir.path())).reason, ImageRefusal::unreadable);
    }

    void dialogOffersTheThreeKinds()
    {
        // The patterns are compared as whole words, so the filter has to be bare patterns parted
        // by spaces; in a form like "Images (*.png *.webp)" the brackets would stick to the outer
        // ones.
        const QStringList patterns = PickedImageFiles::dialogFilter().split(QLatin1Char(' '));
        for (const char *pattern : {"*.png", "*.jpg", "*.jpeg", "*.webp"})
            QVERIFY2(patterns.contains(QLatin1String(pattern)), pattern);
        QVERIFY(!patterns.contains(QStringLiteral("*.gif")));
    }

    void picksInOrderAndListsRefusals()
    {
        // The names run against the alphabet, and the refused file sits between the two good ones:
        // the result must keep the order of choice and go on after a refusal.
        const QString first = write(QStringLiteral("b.png"), encoded("PNG"));
        const QString refused = write(QStringLiteral("notes.jpg"), QByteArray("hello"));
        const QString second = write(QStringLiteral("a.jpg"), encoded("JPEG"));
        // Stands before the picker, whose callback refers to it and to the paths, so they all
        // outlive the callback.
        QList<std::pair<bool, QString>> asked;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): the picker keeps it
        ImagePickerMediaPicker picker([&](bool multiple, QString filter) -> QCoro::Task<QStringList> {
            asked.append({multiple, filter});
            co_return QStringList{first, refused, second};
        });
        const auto picked = settle(picker.pickImages());
        // A refused file does not fail the whole pick; it is listed in the value beside the
        // images.
        QVERIFY(picked.ok());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].first, true);
        QCOMPARE(asked[0].second, PickedImageFiles::dialogFilter());
        QCOMPARE(picked.value->images.size(), 2);
        QCOMPARE(picked.value->images[0].fileName, QStringLiteral("b.png"));
        QCOMPARE(picked.value->images[1].fileName, QStringLiteral("a.jpg"));
        QCOMPARE(picked.value->refused, (QList<RefusedImage>{{QStringLiteral("notes.jpg"), ImageRefusal::notAnImage}}));
    }

    void dismissedPickerGivesNothing()
    {
        bool askedForOne = false;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines): the picker keeps it
        ImagePickerMediaPicker picker([&](bool multiple, QString) -> QCoro::Task<QStringList> {
            // Stays false if the callback never runs, so the check below proves both that it was
            // asked and that it was asked for one file.
            askedForOne = !multiple;
            co_return QStringList{};
        });
        const auto picked = settle(picker.pickImages(false));
        // Choosing nothing is a success with an empty value, not a failure.
        QVERIFY(picked.ok());
        QVERIFY(askedForOne);
        QVERIFY(picked.value->isEmpty());
    }

private:
    // Returns the full path of the written file, replacing one of the same name. The file is
    // closed, and so flushed, before the caller can read it. A short write ends the whole run, as
    // the checks that follow would mean nothing.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

VELMORA_TEST_CLASS(MediaPickerTest)
#include "media_picker_test.moc"
