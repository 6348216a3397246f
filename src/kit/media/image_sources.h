#pragma once

#include "platform/async/shared_future.h"
#include "kit/media/image_source.h"
#include "kit/media/image_variants.h"

#include <QCache>
#include <QObject>

#include <memory>
#include <optional>
#include <unordered_map>

class QWidget;

namespace velmora {

// The image scope the root view places above all views: the resolver every image view loads
// through and the variants it sizes addresses with. Views find it by walking up their parents; a
// view outside any scope loads through the shared cached resolver without resizing. A view that
// shows images listens to `changed`, emitted when the resolver object or the variants change.
//
// The scope also keeps the images its views loaded, by address and decode width, and shares a load
// in flight: a grid of cards showing the same photos (or a card scrolled back into view after its
// view was made again) asks the resolver once per image and width, whatever resolver it is.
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

    // The image of `address` at `decodeWidth` when a view of this scope has loaded it already.
    std::optional<QImage> loaded(const QUrl &address, int decodeWidth) const;
    // Loads `source` at `decodeWidth`, joining a load of the same image and width already under way;
    // what arrives is kept. Completes with none when the load fails or the scope goes meanwhile.
    QCoro::Task<std::optional<QImage>> load(std::shared_ptr<ImageSource> source, int decodeWidth);
    // How many loads this scope started (shared ones counted once), for tests and traces.
    int loadCount() const { return m_loadCount; }

Q_SIGNALS:
    void changed();

private:
    ImageSources(QWidget *host, std::shared_ptr<ImageSourceResolver> resolver, ImageVariants variants);
    // Forgets what was loaded and what is loading (a new resolver or new variants load afresh).
    void forget();
    QCoro::Task<void> run(std::shared_ptr<ImageSource> source, int decodeWidth, QString key, quint64 era);
    static QCoro::Task<std::optional<QImage>> awaitShared(SharedFuture<std::optional<QImage>> future);

    std::shared_ptr<ImageSourceResolver> m_resolver;
    ImageVariants m_variants;
    // Loaded images by decode width and address; the cost is the size in KiB.
    QCache<QString, QImage> m_loaded;
    std::unordered_map<QString, Completer<std::optional<QImage>>> m_loading;
    quint64 m_era = 0;
    int m_loadCount = 0;
};

} // namespace velmora
