/*
 * Decoded images are shared among the views below a host widget, in front of whatever resolver the
 * host was given. The static lookups climb from a view to its nearest scope; load() then answers
 * from the kept images, joins a load in flight under the same key, or starts run(), which stores
 * the result and completes the waiters. Changing the resolver or the variants empties both tables
 * and moves to a new era, so results begun under the old settings are dropped.
 */
#include "kit/media/image_sources.h"

#include "platform/async/fire_and_forget.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

namespace {
// What the scope keeps of loaded images (decoded at the widths views show them).
constexpr int keptImagesKiB = 64 * 1024;

QString scopeImageKey(const QUrl &address, int decodeWidth)
{
    return QString::number(decodeWidth) + QLatin1Char('@') + address.toString(QUrl::FullyEncoded);
}
} // namespace

ImageSources::ImageSources(QWidget *host, std::shared_ptr<ImageSourceResolver> resolver, ImageVariants variants)
    : QObject(host), m_resolver(std::move(resolver)), m_variants(std::move(variants)), m_loaded(keptImagesKiB)
{
    setObjectName(QStringLiteral("velmora-image-sources"));
}

ImageSources *ImageSources::provide(QWidget *host, std::shared_ptr<ImageSourceResolver> resolver, ImageVariants variants)
{
    if (auto *existing = host->findChild<ImageSources *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Each setter compares first, so passing equal values again keeps the loaded images and
        // emits nothing; changing both emits changed() twice.
        existing->setResolver(std::move(resolver));
        existing->setVariants(std::move(variants));
        return existing;
    }
    return new ImageSources(host, std::move(resolver), std::move(variants));
}

ImageSources *ImageSources::scopeOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Only direct children count, so a scope placed on a sibling or deeper widget is never
        // picked up.
        if (auto *scope = w->findChild<ImageSources *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

std::shared_ptr<ImageSourceResolver> ImageSources::of(const QWidget *widget)
{
    // A scope holding a null resolver also falls through to the shared one.
    if (ImageSources *scope = scopeOf(widget); scope && scope->m_resolver)
        return scope->m_resolver;
    return CachedImageSourceResolver::shared();
}

ImageVariants ImageSources::variantsOf(const QWidget *widget)
{
    if (ImageSources *scope = scopeOf(widget))
        return scope->m_variants;
    ImageVariants off;
    off.enabled = false;
    return off;
}

void ImageSources::setResolver(std::shared_ptr<ImageSourceResolver> resolver)
{
    if (resolver == m_resolver)
        return;
    m_resolver = std::move(resolver);
    // Forgetting comes before the signal, so a view that reloads from its slot cannot get an old
    // image.
    forget();
    Q_EMIT changed();
}

void ImageSources::setVariants(ImageVariants variants)
{
    if (variants == m_variants)
        return;
    m_variants = std::move(variants);
    forget();
    Q_EMIT changed();
}

void ImageSources::forget()
{
    ++m_era;
    m_loaded.clear();
    // Views waiting for the loads under way get none; they load again through the new settings.
    auto loading = std::move(m_loading);
    // The loop runs over the local table, so a waiter that calls load() again while being
    // completed can add to m_loading safely.
    m_loading.clear();
    for (auto &[key, completer] : loading)
        completer.complete(std::nullopt);
}

std::optional<QImage> ImageSources::loaded(const QUrl &address, int decodeWidth) const
{
    if (const QImage *image = m_loaded.object(scopeImageKey(address, decodeWidth)))
        return *image;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> ImageSources::load(std::shared_ptr<ImageSource> source, int decodeWidth)
{
    const QString key = scopeImageKey(source->address(), decodeWidth);
    // The cache owns the image and may evict it, so the coroutine takes its own copy as a
    // parameter.
    if (const QImage *image = m_loaded.object(key))
        return [](QImage kept) -> QCoro::Task<std::optional<QImage>> { co_return kept; }(*image);
    // The future is taken before the load starts: one that ends at once completes, and leaves the
    // table, before `run` returns.
    if (const auto found = m_loading.find(key); found != m_loading.end())
        return awaitShared(found->second.future());
    const SharedFuture<std::optional<QImage>> future = m_loading.emplace(key, Completer<std::optional<QImage>>()).first->second.future();
    ++m_loadCount;
    fireAndForget(run(std::move(source), decodeWidth, key, m_era), QStringLiteral("loading an image"));
    return awaitShared(future);
}

QCoro::Task<std::optional<QImage>> ImageSources::awaitShared(SharedFuture<std::optional<QImage>> future)
{
    try {
        co_return co_await future;
    } catch (...) {
        co_return std::nullopt; // the scope went away before the image arrived
    }
}

QCoro::Task<void> ImageSources::run(std::shared_ptr<ImageSource> source, int decodeWidth, QString key, quint64 era)
{
    QPointer<ImageSources> self(this);
    std::optional<QImage> image = co_await source->load(decodeWidth);
    // After forget(), the same key may belong to a newer load: a result from era 0 arriving in era
    // 1 must neither be stored nor complete it.
    if (!self || self->m_era != era)
        co_return; // gone, or its loads were forgotten meanwhile
    // A 512 by 512 image at 4 bytes a pixel costs 1024, so 64 of them fill the cache; below 1 KiB
    // the cost is still 1.
    if (image && !image->isNull())
        m_loaded.insert(key, new QImage(*image), int(std::max<qsizetype>(1, image->sizeInBytes() / 1024)));
    const auto done = m_loading.find(key);
    if (done == m_loading.end())
        co_return;
    Completer<std::optional<QImage>> completer = std::move(done->second);
    // Erased before completing, so a waiter that retries after a failure starts a new load.
    m_loading.erase(done);
    completer.complete(std::move(image));
}

} // namespace velmora
