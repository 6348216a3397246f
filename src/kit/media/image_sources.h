#pragma once

#include "kit/media/image_source.h"
#include "kit/media/image_variants.h"

#include <QObject>

#include <memory>

class QWidget;

namespace velmora {

// The image scope the root view places above all views: the resolver every image view loads
// through and the variants it sizes addresses with. Views find it by walking up their parents; a
// view outside any scope loads through the shared cached resolver without resizing. A view that
// shows images listens to `changed`, emitted when the resolver object or the variants change.
class ImageSources final : public QObject {
    Q_OBJECT
public:
    // Places a scope on `host` (it belongs to `host`), or updates the one already there.
    static ImageSources *provide(QWidget *host, std::shared_ptr<ImageSourceResolver> resolver, ImageVariants variants);

    // The nearest scope above `widget` (the widget itself included), or null.
    static ImageSources *scopeOf(const QWidget *widget);
    // The scope's resolver, or the shared cached resolver without a scope.
    static std::shared_ptr<ImageSourceResolver> of(const QWidget *widget);
    // The scope's variants, or variants with resizing off without a scope.
    static ImageVariants variantsOf(const QWidget *widget);

    const std::shared_ptr<ImageSourceResolver> &resolver() const { return m_resolver; }
    const ImageVariants &variants() const { return m_variants; }
    void setResolver(std::shared_ptr<ImageSourceResolver> resolver);
    void setVariants(ImageVariants variants);

Q_SIGNALS:
    void changed();

private:
    ImageSources(QWidget *host, std::shared_ptr<ImageSourceResolver> resolver, ImageVariants variants);
    std::shared_ptr<ImageSourceResolver> m_resolver;
    ImageVariants m_variants;
};

} // namespace velmora
