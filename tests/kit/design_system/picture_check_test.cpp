// The check of kept pictures (differenceFromReference in render_support.h) against the changes it
// is there to see: icons lost (the render test drawn without its icon backend, in a process of its
// own), a clipped label, a panel moved by a pixel; and what it must let through: the same picture
// drawn again, and scattered anti-aliasing noise.

#include "render_support.h"

#include "kit/design_system/app_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace picture_check {

// A small panel as the pages draw them: an icon beside a label, in a margin.
struct Panel {
    std::unique_ptr<QWidget> window = makeWindow(320, 120);
    QLabel *label = nullptr;
    QVBoxLayout *outer = nullptr;

    Panel()
    {
        outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(24, 24, 24, 24);
        auto *row = new QWidget(window.get());
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppIconView(AppIcon::event(), 24, Qt::black, row));
        label = new QLabel(QStringLiteral("Wedding hall, north wing"), row);
        layout->addWidget(label);
        layout->addStretch();
        outer->addWidget(row);
        outer->addStretch();
        settle();
    }
    QImage picture()
    {
        settle();
        return window->grab().toImage();
    }
};

} // namespace picture_check

class PictureCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seesAChangedPanel_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("seen");
        QTest::newRow("drawn again") << "none" << false;
        QTest::newRow("label clipped") << "clip" << true;
        QTest::newRow("panel moved a pixel") << "move" << true;
        QTest::newRow("icon lost") << "icon" << true;
    }
    void seesAChangedPanel()
    {
        QFETCH(QString, change);
        QFETCH(bool, seen);
        useKitTheme(QStringLiteral("en"));
        picture_check::Panel panel;
        const QImage reference = panel.picture();
        if (change == QLatin1String("clip"))
            panel.label->setMaximumWidth(panel.label->sizeHint().width() * 2 / 3);
        else if (change == QLatin1String("move"))
            panel.outer->setContentsMargins(25, 24, 24, 24);
        else if (change == QLatin1String("icon"))
            panel.window->findChild<AppIconView *>()->setIcon(AppIcon());
        const PictureDifference difference = comparePictures(panel.picture(), reference);
        QCOMPARE(difference.differingTiles > 0, seen);
    }

    // Anti-aliasing noise, a few pixels here and there, passes; the same pixels in one square
    // do not.
    void letsScatteredNoiseThrough()
    {
        useKitTheme(QStringLiteral("en"));
        picture_check::Panel panel;
        const QImage reference = panel.picture().convertToFormat(QImage::Format_ARGB32);
        QImage scattered = reference;
        QImage gathered = reference;
        for (int i = 0; i < 40; ++i) {
            const QPoint far((i * 37) % reference.width(), (i * 53) % reference.height());
            scattered.setPixel(far, qRgb(255, 0, 255));
            gathered.setPixel(100 + i % 8, 40 + i / 8, qRgb(255, 0, 255));
        }
        QCOMPARE(comparePictures(scattered, reference).differingTiles, 0);
        QVERIFY(comparePictures(gathered, reference).differingTiles > 0);
        // A part left out of the comparison is not seen.
        QCOMPARE(comparePictures(gathered, reference, {.ignored = {QRect(96, 32, 24, 24)}}).differingTiles, 0);
    }

    // The render test run in a process whose icon backend gives nothing: it fails, saying why,
    // and its kept picture of the buttons, drawn without icons, differs from the reference.
    void seesThePicturesOfABuildWithoutIcons()
    {
        const QString noIcons = qEnvironmentVariable("VELMORA_NO_ICON_BACKEND");
        QVERIFY2(QFileInfo::exists(noIcons), "VELMORA_NO_ICON_BACKEND names no library (CTest sets it)");
        QTemporaryDir output;
        QVERIFY(output.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), noIcons);
        environment.insert(QStringLiteral("VELMORA_TEST_OUTPUT"), output.path());
        environment.remove(QStringLiteral("VELMORA_UPDATE_REFERENCES"));
        // AddressSanitizer wants its library first in the process; the preloaded one comes before.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("RenderTest"), QStringLiteral("render:en compact")});
        QVERIFY2(run.waitForFinished(patience(120000)), "the render test did not end");
        const QString said = QString::fromUtf8(run.readAll());
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() != 0, qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("drawn without icons")), qPrintable(said));

        const QString picture = QDir(output.path()).filePath(QStringLiteral("design_system/buttons_en_compact.png"));
        QVERIFY2(QFileInfo::exists(picture), qPrintable(said));
        const std::optional<QString> problem =
            differenceFromReference(picture, QStringLiteral(QT_TESTCASE_SOURCEDIR "/reference"), QStringLiteral("buttons_en_compact"));
        QVERIFY2(problem, "the buttons drawn without icons pass for the reference");
    }
};

VELMORA_TEST_CLASS(PictureCheckTest)

#include "picture_check_test.moc"
