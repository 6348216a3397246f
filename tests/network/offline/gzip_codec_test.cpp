/*
 * Checks that gzipCompress and gzipDecompress undo each other and that the decompressor accepts
 * exactly one whole member. Samples go through our own pair in roundTrip and out to the system's
 * gzip in systemGzipReadsIt, so a private format that only our reader understands would be caught.
 * The refusal table starts from one good member and damages, cuts or extends it, with empty, plain
 * and zlib inputs beside it. Larger inputs come from jsonLike, whose output depends only on the
 * requested size, so runs repeat exactly.
 */
#include "network/offline/gzip_codec.h"
#include "support/test_support.h"

#include <QProcess>
#include <QStandardPaths>

using namespace velmora;

namespace velmora::test::gzip_samples {

// Text that compresses like the offline copy's JSON: repeated keys, varied values.
QByteArray jsonLike(qsizetype atLeast)
{
    QByteArray text = "{\"items\":[";
    // The multiplier scatters the totals without randomness: i = 13 gives 102947 % 100003 = 2944.
    // The product is an int and fits up to i = 271181; an item takes at least 53 bytes, so 5 MB
    // needs fewer than 100000 items.
    for (int i = 0; text.size() < atLeast; ++i)
        text += "{\"id\":\"booking-" + QByteArray::number(i) + "\",\"total\":" + QByteArray::number(i * 7919 % 100003)
                + ",\"name\":\"\xd8\xa7\xd9\x84\xd9\x82\xd8\xa7\xd8\xb9\xd8\xa9 " + QByteArray::number(i % 97) + "\"},";
    // Takes off the last item's comma. atLeast must exceed 10, the length of the opening text, or
    // no item is written and the bracket goes instead.
    text.chop(1);
    return text + "]}";
}

} // namespace velmora::test::gzip_samples

using velmora::test::gzip_samples::jsonLike;

class GzipCodecTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("one byte") << QByteArray("{");
        QTest::newRow("every byte value") << [] {
            QByteArray all;
            // Runs through 0 to 255 four times, 1024 bytes in all, since the cast keeps the low
            // eight bits: 256 becomes 0 again.
            for (int i = 0; i < 256 * 4; ++i)
                all += char(i);
            return all;
        }();
        QTest::newRow("5 MB of JSON") << jsonLike(5 * 1024 * 1024);
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray gzip = gzipCompress(bytes);
        // RFC 1952: magic 1f 8b, method 8 (deflate), no flags, and the plain size modulo 2^32 last.
        QCOMPARE(gzip.first(4).toHex(), QByteArray("1f8b0800"));
        // The trailer stores the size lowest byte first: 1024 is 00 04 00 00, and 4 << 8 is 1024.
        // Going through uchar keeps bytes from 0x80 up from turning negative.
        const QByteArray size = gzip.last(4);
        QCOMPARE(quint32(uchar(size[0])) | quint32(uchar(size[1])) << 8 | quint32(uchar(size[2])) << 16
                     | quint32(uchar(size[3])) << 24,
                 quint32(bytes.size()));
        const std::optional<QByteArray> back = gzipDecompress(gzip);
        QVERIFY(back);
        QCOMPARE(back->size(), bytes.size());
        QVERIFY(*back == bytes);
    }

    // The output is gzip for any gzip reader, not only for ours: the system's gzip reads it back.
    void systemGzipReadsIt()
    {
        const QString gzipProgram = QStandardPaths::findExecutable(QStringLiteral("gzip"));
        if (gzipProgram.isEmpty())
            QSKIP("no gzip program on this machine");
        const QByteArray text = jsonLike(200 * 1024);
        QProcess gzip;
        gzip.start(gzipProgram, {QStringLiteral("-dc")});
        QVERIFY(gzip.waitForStarted(velmora::test::patience(5000)));
        gzip.write(gzipCompress(text));
        // gzip reads standard input until it ends; with the channel left open it would wait for
        // more and never exit.
        gzip.closeWriteChannel();
        QVERIFY(gzip.waitForFinished(velmora::test::patience(10000)));
        QCOMPARE(gzip.exitCode(), 0);
        QVERIFY(gzip.readAllStandardOutput() == text);
    }

    // The level changes the output; level 6 (the vault's) is smaller than no compression.
    void levelIsUsed()
    {
        const QByteArray text = jsonLike(256 * 1024);
        const QByteArray stored = gzipCompress(text, 0);
        const QByteArray six = gzipCompress(text, 6);
        // Level 0 stores the text as it is, so the header, block headers and trailer make the
        // output longer than the input.
        QVERIFY(stored.size() > text.size());
        QVERIFY(six.size() < text.size() / 4);
        // A refused member becomes an empty array here, which cannot equal the text, so the
        // comparison fails.
        QCOMPARE(gzipDecompress(stored).value_or(QByteArray()), text);
    }

    // Anything that is not exactly one whole gzip member gives nothing.
    void notOneMemberGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("input");
        const QByteArray good = gzipCompress(jsonLike(4096));
        QByteArray badCheck = good;
        // The last eight bytes are the CRC-32 and then the size, four each, so size - 6 is the
        // third CRC byte; the data and the size stay right.
        badCheck[badCheck.size() - 6] = char(badCheck[badCheck.size() - 6] ^ 0x01); // the CRC-32
        QByteArray badData = good;
        badData[good.size() / 2] = char(badData[good.size() / 2] ^ 0x55);
        QByteArray zlibStream = qCompress(QByteArray("{}")).sliced(4); // qCompress's length prefix off
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not compressed") << QByteArray("{\"a\":1}");
        QTest::newRow("cut short") << good.first(good.size() - 1);
        QTest::newRow("header only") << good.first(10);
        QTest::newRow("one byte after the member") << good + QByteArray(1, '\0');
        // The gzip format allows members one after another, but this decompressor must refuse
        // them.
        QTest::newRow("a second member") << good + gzipCompress("{}");
        QTest::newRow("wrong CRC") << badCheck;
        QTest::newRow("damaged data") << badData;
        QTest::newRow("a zlib stream, not gzip") << zlibStream;
        QTest::newRow("qCompress output") << qCompress(QByteArray("{}"));
    }
    void notOneMemberGivesNothing()
    {
        QFETCH(QByteArray, input);
        QVERIFY(!gzipDecompress(input));
    }
};

VELMORA_TEST_CLASS(GzipCodecTest)
#include "gzip_codec_test.moc"
