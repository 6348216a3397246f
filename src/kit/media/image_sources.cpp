#include "kit/media/image_sources.h"

#include <QWidget>

namespace velmora {

ImageSources::ImageSources(QWidget *host, std::shared_ptr<ImageSourceResolver> resolver, ImageVariants variants)
    : QObject(host), m_resolver(std::move(resolver)), m_variants(std::move(variants))
{
    setObjectName(QStringLiteral("velmora-image-sources"));
}

ImageSources *ImageSources::provide(QWidget *host, std::shared_ptr<ImageSourceResolver> resolver, ImageVariants variants)
{
    if (auto *existing = host->findChild<ImageSources *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setResolver(std::move(resolver));
        existing->setVariants(std::move(variants));
        return existing;
    }
    return new ImageSources(host, std::move(resolver), std::move(variants));
}

ImageSources *ImageSources::scopeOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *scope = w->findChild<ImageSources *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

std::shared_ptr<ImageSourceResolver> ImageSources::of(const QWidget *widget)
{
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
    Q_EMIT changed();
}

void ImageSources::setVariants(ImageVariants variants)
{
    if (variants == m_variants)
        return;
    m_variants = std::move(variants);
    Q_EMIT changed();
}

} // namespace velmora
