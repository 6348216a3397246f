// The demo's photo resolver: the image it gives is the backend's photo decoded at the width asked
// for, loads of one photo and width share one request and one decode on a worker thread, what was
// decoded is given at once afterwards and kept within its bound, and a view gets its own photo.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "kit/design_system/app_image.h"
#include "kit/media/image_sources.h"
#include "kit/media/transport_images.h"

#include <QCoro/QCoroTask>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

using namespace velmora;
using namespace velmora::demo;

namespace {

// The demo backend, counting what it is asked.
class CountingDemo final : public HttpTransport {
public:
    QCoro::Task<TransportResponse> send(HttpRequest request) override
    {
        ++sent;
        return backend->send(std::move(request));
    }
    QByteArray bytesOf(const QString &path)
    {
        return backend->handle(HttpRequest(QByteArrayLiteral("GET"), path, BaseOptions{})).body;
    }
    std::shared_ptr<DemoBackend> backend = std::make_shared<DemoBackend>();
    int sent = 0;
};

QUrl demoPhoto(const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(demoMediaHost());
    url.setPath(path);
    return url;
}

std::optional<QImage> loadNow(TransportImageResolver &resolver, const QString &path, int decodeWidth)
{
    return QCoro::waitFor(resolver.resolve(demoPhoto(path))->load(decodeWidth));
}

// Starts both loads before awaiting either, as two views asking in one step do.
QCoro::Task<std::pair<std::optional<QImage>, std::optional<QImage>>>
loadBoth(std::shared_ptr<ImageSource> first, std::shared_ptr<ImageSource> second, int decodeWidth)
{
    QCoro::Task<std::optional<QImage>> a = first->load(decodeWidth);
    QCoro::Task<std::optional<QImage>> b = second->load(decodeWidth);
    std::optional<QImage> imageA = co_await std::move(a);
    std::optional<QImage> imageB = co_await std::move(b);
    co_return std::pair{imageA, imageB};
}

QCoro::Task<void> loadInto(std::shared_ptr<ImageSource> source, int decodeWidth,
                           std::optional<std::optional<QImage>> *result)
{
    *result = co_await source->load(decodeWidth);
}

// Holds every thread of the global pool until released, so that nothing decodes meanwhile.
class HeldPool {
public:
    HeldPool() : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_count);
    }
    ~HeldPool() { release(); }
    void release()
    {
        m_release.release(std::exchange(m_count, 0));
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_count;
    QSemaphore m_started;
    QSemaphore m_release;
};

} // namespace

class DemoImagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void givesTheBackendsPhotoDecodedAtTheWidthAsked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("decodeWidth");
        QTest::newRow("thumbnail at 512") << QStringLiteral("/media/med-crystal-wide/thumbnail") << 512;
        QTest::newRow("thumbnail at its own size") << QStringLiteral("/media/med-crystal-wide/thumbnail") << 0;
        QTest::newRow("file at 256") << QStringLiteral("/media/med-crystal-wide/file") << 256;
    }
    void givesTheBackendsPhotoDecodedAtTheWidthAsked()
    {
        QFETCH(QString, path);
        QFETCH(int, decodeWidth);
        auto demo = std::make_shared<CountingDemo>();
        auto resolver = std::make_shared<TransportImageResolver>(demo, demoMediaHost());
        const QImage expected = decodeImage(demo->bytesOf(path), decodeWidth);
        QVERIFY(!expected.isNull());
        const std::optional<QImage> image = loadNow(*resolver, path, decodeWidth);
        QVERIFY(image);
        QCOMPARE(image->size(), expected.size());
        QCOMPARE(image->convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
        QVERIFY(!loadNow(*resolver, QStringLiteral("/media/med-404/file"), decodeWidth));
    }

    // Only photo addresses on the media host the resolver was given go through the transport; any
    // other address, and every address when no host was given, goes to the network's resolver.
    void readsOnlyTheMediaHostsPhotosThroughTheTransport_data()
    {
        QTest::addColumn<QString>("mediaHost");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("backendPath");
        const QString host = demoMediaHost();
        const QString on = QStringLiteral("https://") + host;
        QTest::newRow("file") << host << on + QStringLiteral("/media/med-3/file") << QStringLiteral("/media/med-3/file");
        QTest::newRow("thumbnail") << host << on + QStringLiteral("/media/med-3/thumbnail")
                                   << QStringLiteral("/media/med-3/thumbnail");
        QTest::newRow("another host") << host << QStringLiteral("https://media.example.com/media/med-3/file")
                                      << QString();
        QTest::newRow("plain http") << host << QStringLiteral("http://") + host + QStringLiteral("/media/med-3/file")
                                    << QString();
        QTest::newRow("with a query") << host << on + QStringLiteral("/media/med-3/file?w=2") << QString();
        QTest::newRow("another path") << host << on + QStringLiteral("/media/med-3/file/x") << QString();
        QTest::newRow("no host given") << QString() << on + QStringLiteral("/media/med-3/file") << QString();
    }
    void readsOnlyTheMediaHostsPhotosThroughTheTransport()
    {
        QFETCH(QString, mediaHost);
        QFETCH(QString, address);
        QFETCH(QString, backendPath);
        auto demo = std::make_shared<CountingDemo>();
        const TransportImageResolver resolver(demo, mediaHost);
        QCOMPARE(resolver.backendPath(QUrl(address)), backendPath);
    }

    // Views asking for one photo at one width at once cause one request and one decode; afterwards
    // the photo is ready at once, without a request; another width is decoded anew.
    void loadsOfOnePhotoAndWidthAreSharedAndKept()
    {
        auto demo = std::make_shared<CountingDemo>();
        auto resolver = std::make_shared<TransportImageResolver>(demo, demoMediaHost());
        const QString path = QStringLiteral("/media/med-crystal-wide/thumbnail");
        auto first = resolver->resolve(demoPhoto(path));
        auto second = resolver->resolve(demoPhoto(path));
        QVERIFY(!first->ready(256));
        const auto [a, b] = QCoro::waitFor(loadBoth(first, second, 256));
        QVERIFY(a && b);
        QCOMPARE(a->cacheKey(), b->cacheKey()); // one decode, shared
        QCOMPARE(demo->sent, 1);
        QCOMPARE(resolver->requestCount(), 1);

        const std::optional<QImage> kept = resolver->resolve(demoPhoto(path))->ready(256);
        QVERIFY(kept);
        QCOMPARE(kept->cacheKey(), a->cacheKey());
        QVERIFY(loadNow(*resolver, path, 256));
        QCOMPARE(demo->sent, 1);

        QVERIFY(!first->ready(512));
        QCOMPARE(loadNow(*resolver, path, 512)->width(), 512);
        QCOMPARE(demo->sent, 2);
    }

    // The decode runs on the worker pool, not in the caller's thread: with every worker held, the
    // photo's bytes arrive but no image comes until a worker is free.
    void decodesOnAWorkerThread()
    {
        auto demo = std::make_shared<CountingDemo>();
        auto resolver = std::make_shared<TransportImageResolver>(demo, demoMediaHost());
        std::optional<std::optional<QImage>> result;
        HeldPool pool;
        QCoro::Task<void> loading =
            loadInto(resolver->resolve(demoPhoto(QStringLiteral("/media/med-crystal-wide/file"))), 256, &result);
        // The backend answers in a later step of the event loop; then the decode is handed over.
        for (int step = 0; step < 20 && !result; ++step)
            QCoreApplication::processEvents();
        QCOMPARE(demo->sent, 1);
        QVERIFY2(!result, "the photo was decoded while every worker was held");
        pool.release();
        QTRY_VERIFY(result.has_value());
        QVERIFY(*result);
        QCOMPARE((*result)->width(), 256);
    }

    // What is kept stays within the bound given; the photo decoded last is kept, the first is not.
    void keepsDecodedPhotosWithinItsBound()
    {
        auto demo = std::make_shared<CountingDemo>();
        // A 1280 × 960 photo at 512 wide is 512 × 384 × 4 bytes: 768 KiB. Room for one.
        auto resolver = std::make_shared<TransportImageResolver>(demo, demoMediaHost(), nullptr, 1024 * 1024);
        const QStringList paths{QStringLiteral("/media/med-crystal-wide/file"),
                                QStringLiteral("/media/med-crystal-wide/thumbnail")};
        for (const QString &path : paths)
            QVERIFY(loadNow(*resolver, path, 512));
        QVERIFY(resolver->keptKiB() <= 1024);
        QVERIFY(resolver->keptKiB() > 0);
        QVERIFY(!resolver->ready(demoPhoto(paths.first()), 512));
        QVERIFY(resolver->ready(demoPhoto(paths.last()), 512));
    }

    // A resolver that goes while a photo loads gives its waiters none; nothing crashes.
    void aResolverGoneMidwayGivesNone()
    {
        auto demo = std::make_shared<CountingDemo>();
        auto resolver = std::make_shared<TransportImageResolver>(demo, demoMediaHost());
        auto source = resolver->resolve(demoPhoto(QStringLiteral("/media/med-crystal-wide/file")));
        QCoro::Task<std::optional<QImage>> loading = source->load(256);
        resolver.reset();
        QVERIFY(!QCoro::waitFor(std::move(loading)));
        QVERIFY(!source->ready(256));
    }

    // Views of one scope, each with its own photo, each get theirs once decoded on the worker.
    void eachViewGetsItsOwnPhoto()
    {
        auto demo = std::make_shared<CountingDemo>();
        auto resolver = std::make_shared<TransportImageResolver>(demo, demoMediaHost());
        QWidget host;
        ImageVariants variants;
        variants.enabled = false;
        ImageSources::provide(&host, resolver, variants);
        host.resize(400, 200);
        const QStringList paths{QStringLiteral("/media/med-crystal-wide/thumbnail"),
                                QStringLiteral("/media/med-crystal-wide/file")};
        QList<AppImage *> views;
        for (int i = 0; i < paths.size(); ++i) {
            auto *view = new AppImage(demoPhoto(paths[i]).toString(), &host);
            view->setGeometry(i * 200, 0, 200, 150);
            views.append(view);
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        for (int i = 0; i < paths.size(); ++i) {
            AppImageLoader *loader = views[i]->loader();
            QTRY_COMPARE(loader->state(), AppImageLoader::State::ready);
            const int width = loader->decodeWidth();
            QCOMPARE(width, AppImage::decodeWidthFor(200, views[i]->devicePixelRatioF()));
            QCOMPARE(loader->image().convertToFormat(QImage::Format_RGB32),
                     decodeImage(demo->bytesOf(paths[i]), width).convertToFormat(QImage::Format_RGB32));
        }
        QCOMPARE(demo->sent, paths.size());
    }
};

QTEST_MAIN(DemoImagesTest)
#include "demo_images_test.moc"
