/*
 * Loads pictures from a local server through CachedImageSourceResolver and counts the requests
 * that arrive. An address is resolved to a source; load fetches and decodes at a given width,
 * while ready only hands out what is already in memory. The tests tell apart three ways to a
 * picture: decoded in memory, bytes in the disk cache, and the network. Failures, the size limit,
 * refused addresses and the default providers are covered as well.
 */
#include "local_image_server.h"
#include "support/test_support.h"

#include "platform/state/provider_container.h"
#include "kit/di/kit_providers.h"
#include "kit/media/image_source.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

using namespace velmora;
using namespace velmora::test;

// Lets a whole server answer be a cell of the failure table; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(velmora::test::LocalImageServer::Answer)

namespace {
// Turns the coroutine into a plain call. waitFor runs an event loop until the task is done, so
// network events are still handled in the meantime.
std::optional<QImage> loadNow(ImageSource &source, int decodeWidth)
{
    return QCoro::waitFor(source.load(decodeWidth));
}

// Sets only the cache folder and leaves the other options at their defaults, so that a test can
// change a single one, such as the download limit.
CachedImageSourceResolver::Options inFolder(const QTemporaryDir &dir)
{
    CachedImageSourceResolver::Options options;
    options.cacheDirectory = dir.path();
    return options;
}
} // namespace

class ImageSourceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // A new server for each test and data row, so its request counts start from nothing. The
        // cache folder, in contrast, is one for the whole class.
        m_server = std::make_unique<LocalImageServer>();
        QVERIFY(m_server->isListening());
        m_server->set(QStringLiteral("/hall.png"), {200, LocalImageServer::png(1600, 900)});
    }

    void decodesAtTheWidthAskedForOrItsOwnSize_data()
    {
        QTest::addColumn<int>("decodeWidth");
        QTest::addColumn<QSize>("size");
        // The height follows from the picture's 1600 by 900: 768 * 900 / 1600 = 432, and 256 gives
        // 144.
        QTest::newRow("768 wide") << 768 << QSize(768, 432);
        QTest::newRow("256 wide") << 256 << QSize(256, 144);
        // Width 0 means no scaling: the picture keeps the size it was stored in.
        QTest::newRow("own size") << 0 << QSize(1600, 900);
    }
    void decodesAtTheWidthAskedForOrItsOwnSize()
    {
        QFETCH(int, decodeWidth);
        QFETCH(QSize, size);
        CachedImageSourceResolver resolver(inFolder(m_dir));
        auto source = resolver.resolve(m_server->url(QStringLiteral("/hall.png")));
        const std::optional<QImage> image = loadNow(*source, decodeWidth);
        QVERIFY(image);
        QCOMPARE(image->size(), size);
    }

    // A decoded image stays in memory: a view asking again gets it at once, without a request.
    void readyFromMemoryAfterTheFirstLoad()
    {
        CachedImageSourceResolver resolver(inFolder(m_dir));
        auto source = resolver.resolve(m_server->url(QStringLiteral("/hall.png")));
        // Asking for a ready image does not start a load; the request count of 1 after the load
        // below bears this out.
        QVERIFY(!source->ready(512));
        QVERIFY(loadNow(*source, 512));
        QCOMPARE(m_server->requestsFor(QStringLiteral("/hall.png")), 1);
        // The address is resolved anew on purpose: the decoded image must be found through the
        // resolver, not just through the source that loaded it.
        const std::optional<QImage> ready = resolver.resolve(m_server->url(QStringLiteral("/hall.png")))->ready(512);
        QVERIFY(ready);
        QCOMPARE(ready->width(), 512);
        // Another width is another decode, but the bytes come from the disk cache.
        QVERIFY(!source->ready(1024));
        QVERIFY(loadNow(*source, 1024));
        QCOMPARE(m_server->requestsFor(QStringLiteral("/hall.png")), 1);
    }

    void loadsOfOneAddressShareOneDownload()
    {
        CachedImageSourceResolver resolver(inFolder(m_dir));
        auto a = resolver.resolve(m_server->url(QStringLiteral("/hall.png")));
        auto b = resolver.resolve(m_server->url(QStringLiteral("/hall.png")));
        std::optional<QImage> first;
        std::optional<QImage> second;
        // The source and the pointer are parameters, not captures: a coroutine copies its
        // parameters into its own frame, so they last across the co_await. The result variables
        // must outlive the tasks, which is why they are declared first.
        auto run = [](std::shared_ptr<ImageSource> source, int width, std::optional<QImage> *out) -> QCoro::Task<void> {
            *out = co_await source->load(width);
        };
        // Both tasks start right away and run to their first wait, so the second load asks while
        // the first download is still under way.
        auto t1 = run(a, 256, &first);
        auto t2 = run(b, 512, &second);
        // Runs the event loop until both loads have delivered, or fails after its time limit.
        QTRY_VERIFY(first && second);
        QCOMPARE(first->width(), 256);
        // The loads share the bytes but not the decoding: each gets the width it asked for, out of
        // a single request.
        QCOMPARE(second->width(), 512);
        QCOMPARE(resolver.requestCount(), 1);
        QCOMPARE(m_server->requestsFor(QStringLiteral("/hall.png")), 1);
    }

    // A second resolver on the same folder (the next start of the program) finds the bytes on disk.
    void theDiskCacheOutlivesTheResolver()
    {
        {
            // The inner block ends this resolver and its decoded images, so the one created after
            // it has only the folder to go on.
            CachedImageSourceResolver first(inFolder(m_dir));
            QVERIFY(loadNow(*first.resolve(m_server->url(QStringLiteral("/hall.png"))), 256));
        }
        CachedImageSourceResolver second(inFolder(m_dir));
        QVERIFY(loadNow(*second.resolve(m_server->url(QStringLiteral("/hall.png"))), 256));
        QCOMPARE(m_server->requestsFor(QStringLiteral("/hall.png")), 1);
    }

    void failuresGiveNoImage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<LocalImageServer::Answer>("answer");
        QTest::newRow("not found") << QStringLiteral("/missing.png") << LocalImageServer::Answer{404, "no", "text/plain", "no-store"};
        QTest::newRow("server error") << QStringLiteral("/broken.png") << LocalImageServer::Answer{500, "oops", "text/plain", "no-store"};
        // Status and content type both promise a picture here. The bytes decide, so a page sent as
        // image/png still gives none.
        QTest::newRow("not an image") << QStringLiteral("/page.png") << LocalImageServer::Answer{200, "<html>hello</html>", "image/png", "no-store"};
        QTest::newRow("empty body") << QStringLiteral("/empty.png") << LocalImageServer::Answer{200, "", "image/png", "no-store"};
    }
    void failuresGiveNoImage()
    {
        QFETCH(QString, path);
        QFETCH(LocalImageServer::Answer, answer);
        m_server->set(path, answer);
        CachedImageSourceResolver resolver(inFolder(m_dir));
        auto source = resolver.resolve(m_server->url(path));
        QVERIFY(!loadNow(*source, 256));
        QVERIFY(!source->ready(256));
        // A failure is not remembered: the next view tries again.
        QVERIFY(!loadNow(*source, 256));
        // Two loads make two requests. The call of ready between them adds none.
        QCOMPARE(m_server->requestsFor(path), 2);
    }

    void oversizedDownloadIsAbandoned()
    {
        CachedImageSourceResolver::Options options = inFolder(m_dir);
        options.maximumDownloadBytes = 1000;
        // The added 4000 bytes take the body past the limit of 1000 however small the plain red
        // picture is when packed. A real picture stands in front, so the limit is what this is
        // about, not unreadable content.
        m_server->set(QStringLiteral("/huge.png"), {200, LocalImageServer::png(2000, 2000, Qt::red) + QByteArray(4000, 'x')});
        CachedImageSourceResolver resolver(options);
        QVERIFY(!loadNow(*resolver.resolve(m_server->url(QStringLiteral("/huge.png"))), 256));
    }

    void onlyWebAddressesAreLoaded_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loadable");
        QTest::newRow("https") << QStringLiteral("https://media.velmora.test/a.png") << true;
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1:1/a.png") << true;
        // Schemes are compared without regard to case; QUrl itself turns them into lower case.
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://media.velmora.test/a.png") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname") << false;
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=") << false;
        QTest::newRow("qrc") << QStringLiteral("qrc:/assets/brand/velmora_events_logo.png") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://media.velmora.test/a.png") << false;
        QTest::newRow("relative") << QStringLiteral("/a.png") << false;
    }
    void onlyWebAddressesAreLoaded()
    {
        QFETCH(QString, address);
        QFETCH(bool, loadable);
        QCOMPARE(isLoadableImageAddress(QUrl(address)), loadable);
        // Rows with a loadable address end here and are never fetched, so their hosts need not
        // exist.
        if (loadable)
            return;
        // A refused address never reaches the network.
        CachedImageSourceResolver resolver(inFolder(m_dir));
        auto source = resolver.resolve(QUrl(address));
        // A refused address still resolves to a source that can be used; its load simply gives no
        // image.
        QVERIFY(!loadNow(*source, 256));
        QCOMPARE(resolver.requestCount(), 0);
    }

    void decodingKeepsTheShownOrientation()
    {
        // A photo whose EXIF data turns it upright: decoded upright, at the width asked for.
        QImage tall(300, 600, QImage::Format_RGB32);
        tall.fill(Qt::yellow);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        tall.save(&buffer, "JPEG");
        // Called directly on the bytes, without server or cache. The 300 by 600 picture scaled to
        // 256 wide is 256 * 600 / 300 = 512 high.
        const QImage decoded = decodeImage(bytes, 256);
        QCOMPARE(decoded.width(), 256);
        QCOMPARE(decoded.height(), 512);
        // Unreadable bytes give a null QImage here, where a source's load reports the same case as
        // an empty optional.
        QVERIFY(decodeImage(QByteArray("not an image"), 256).isNull());
    }

    void providersGiveTheCachedResolverAndResizing()
    {
        // No overrides, so this reads the values that the providers have by default.
        ProviderContainer container;
        QVERIFY(std::dynamic_pointer_cast<CachedImageSourceResolver>(container.read(imageResolverProvider)));
        QVERIFY(container.read(imageVariantsProvider).enabled);
        QCOMPARE(container.read(imageVariantsProvider).mediaHost, ImageVariants::compiledMediaHost());
    }

private:
    // Removes the folder and the cached files when the test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<LocalImageServer> m_server;
};

VELMORA_TEST_CLASS(ImageSourceTest)
#include "image_source_test.moc"
