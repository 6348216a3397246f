#pragma once

#include "platform/async/generation.h"
#include "kit/design_system/app_icon.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>
#include <optional>

namespace velmora {

class ImageSource;
class ImageSources;

// Loads the one image a view shows, through the image scope above the view (ImageSources): the
// address (its sized variant when asked), resolved into a cached source and decoded at the width
// the view needs. A newer request replaces an older one; a view that goes away drops its load.
class AppImageLoader final : public QObject {
    Q_OBJECT
public:
    enum class State {
        none,    // no address
        loading, // waiting for the first image
        ready,   // `image()` holds the image
        failed,  // refused, not found, or not an image
    };

    // Loads for `view` (its device pixel ratio and its image scope); belongs to `view`.
    explicit AppImageLoader(QWidget *view);

    // Asks for `address` for a box `targetSize` logical pixels across (0: no bound, decode at the
    // image's own size). With `sized`, a sized copy for targetSize × the device pixel ratio is
    // asked for (ImageVariants). Asking again for what is already shown or loading does nothing.
    void request(const QString &address, double targetSize, bool sized);
    // Forgets the request and the image.
    void clear();

    State state() const { return m_state; }
    const QImage &image() const { return m_image; }
    // Whether the image shown came at once, from memory, when it was asked for (no fade then).
    bool arrivedAtOnce() const { return m_atOnce; }
    // What was asked for last: the address loaded (after sizing) and the decode width.
    const QString &loadedAddress() const { return m_address; }
    int decodeWidth() const { return m_decodeWidth; }

Q_SIGNALS:
    // The state or the image changed.
    void changed();

private:
    QCoro::Task<void> load(std::shared_ptr<ImageSource> source, int decodeWidth, Generation::Token token);
    void followScope();
    void set(State state, QImage image, bool atOnce);

    QWidget *m_view;
    QPointer<ImageSources> m_scope;
    QString m_requested;
    double m_target = 0;
    bool m_sized = false;
    QString m_address;
    int m_decodeWidth = -1;
    State m_state = State::none;
    QImage m_image;
    bool m_atOnce = false;
    Generation m_requests;
};

// How an image fills its box.
enum class AppImageFit {
    cover,   // fills the box, cut at the edges
    contain, // wholly inside the box
};

// A network image: the placeholder (a diagonal gradient from brandSoft to the fill colour with
// its icon, 32 pixels, in brandMuted) until the first image arrives, then the image, cross-faded
// in over 220 ms unless it was ready at once. A failed load shows the placeholder with the broken
// image icon. Clipped to its corner radius. The image is decoded at the larger side of its box ×
// the device pixel ratio, taken up to a multiple of 256 pixels; with `sized`, the address is the
// sized copy for that width. Carries its label for assistive technology, or is hidden from it.
class AppImage : public QWidget {
    Q_OBJECT
public:
    explicit AppImage(const QString &url = {}, QWidget *parent = nullptr);

    const QString &url() const { return m_url; }
    void setUrl(const QString &url);
    AppImageFit fit() const { return m_fit; }
    void setFit(AppImageFit fit);
    double borderRadius() const { return m_radius; }
    void setBorderRadius(double radius);
    const AppIcon &placeholderIcon() const { return m_placeholderIcon; }
    void setPlaceholderIcon(const AppIcon &icon);
    const QString &semanticLabel() const { return m_label; }
    void setSemanticLabel(const QString &label);
    bool isSized() const { return m_sized; }
    void setSized(bool sized);
    // Width over height of the box, for views whose height follows their width (0: none).
    void setAspectRatio(double ratio);

    AppImageLoader *loader() const { return m_loader; }
    // Whether the placeholder is shown now (no image, still loading, or failed).
    bool showsPlaceholder() const;
    // The icon the placeholder shows now (the broken image icon after a failure).
    AppIcon shownPlaceholderIcon() const;
    // How far the image has faded in (0 to 1).
    double imageOpacity() const { return m_opacity; }
    bool isFading() const { return m_fade.state() == QAbstractAnimation::Running; }

    // The target size of a box: its larger side (0 when it has no size).
    static double targetSizeOf(QSizeF box);
    // The decode width for a target size at a device pixel ratio: target × ratio taken up to the
    // next multiple of 256; 0 (the image's own size) for a target of 0.
    static int decodeWidthFor(double targetSize, double devicePixelRatio);

    // Paints the placeholder into `rect` (also used by the avatar and the viewers).
    static void paintPlaceholder(QPainter &painter, const QRectF &rect, const AppIcon &icon, const QWidget *context);
    // Paints `image` into `rect` filling it as `fit` says.
    static void paintImage(QPainter &painter, const QRectF &rect, const QImage &image, AppImageFit fit);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_aspect > 0; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void requestNow();
    void loaderChanged();
    // Where `image` stands in `rect` filled as `fit` says.
    static QRectF placement(const QRectF &rect, const QImage &image, AppImageFit fit);
    // Paints the loaded image from `m_scaled`, scaling it first when the image or its size changed.
    void paintScaled(QPainter &painter, const QRectF &rect);
    // `image` smoothly scaled to `pixels` at the pixel ratio `ratio`, in a format drawn without
    // conversion; made once per image, size and ratio for all views.
    static QImage scaledForScreen(const QImage &image, QSize pixels, qreal ratio);

    QString m_url;
    AppImageFit m_fit = AppImageFit::cover;
    double m_radius = 0;
    AppIcon m_placeholderIcon = AppIcon::image();
    QString m_label;
    bool m_sized = true;
    double m_aspect = 0;
    AppImageLoader *m_loader;
    QVariantAnimation m_fade;
    double m_opacity = 0;
    bool m_requestQueued = false;
    // Shown but not on screen: the request waits for the first paint.
    bool m_awaitingView = false;
    // The loaded image at the size last painted, and the image it was made from.
    QImage m_scaled;
    qint64 m_scaledFrom = 0;
};

} // namespace velmora
