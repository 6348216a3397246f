#pragma once

#include "platform/async/shared_future.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velmora {

// How an overlay is presented inside the main window.
enum class AppOverlayKind {
    sheet,  // a bottom sheet in a compact window, a centred dialog (at most 560 wide) otherwise
    dialog, // always a centred dialog as wide as its content (280 to 560)
    popup,  // a menu under (or over) an anchor view, without a visible scrim
    fullWindow, // covers the whole window on black (the photo viewers), fading in and out
};

class AppOverlayRoute;
class AppOverlayLayer;

// Awaits the closing of an overlay and gives the value it was closed with (empty when it was
// dismissed). Any number of coroutines may await it; they resume from the event loop, never inside
// the close call.
using AppOverlayResult = SharedFuture<std::any>;

// The route of one overlay (sheet, dialog, picker or menu) inside the main window. It ends once:
// when its content closes it with a value, when it is dismissed (Escape, a click on the scrim, a
// drag down, the cancel button), or when its owner goes away (below). While its content blocks
// dismissal (a form that is busy) the user cannot dismiss it; the content can still close it.
// Closing a route first dismisses the overlays that were opened from inside it, and only those.
//
// An overlay belongs to the page it was opened from. Its content sees the provider scope of that
// page (`containerOf(view)` inside the overlay is the page's container, not the root), and it ends
// without a value as soon as its owner goes away: the page (the nearest `AppPage` or scope host
// above the view it was opened from) is destroyed, or that scope's container closes, or the host
// of that scope is hidden while the window stays shown (a page the router keeps for a return). The overlay
// then hides, stops taking input, finds no container any more, and is deleted in a later step;
// its `finished` signal and its awaiters follow from the event loop.
class AppOverlayRoute final : public QObject {
    Q_OBJECT
public:
    ~AppOverlayRoute() override;

    // The route whose overlay shows `widget`, or null when it is not in one.
    static AppOverlayRoute *of(const QWidget *widget);

    // Ends the route with `value`; the overlay leaves. Does nothing once ended.
    void close(std::any value);
    // Ends the route without a value.
    void dismiss() { close(std::any()); }
    // A dismissal asked for by the user: refused (false) while dismissal is blocked, or when the
    // dismissal guard says no.
    bool requestDismiss();

    void setDismissBlocked(bool blocked) { m_blocked = blocked; }
    bool isDismissBlocked() const { return m_blocked; }
    // Asked before a dismissal the user asks for (not before `close` or `dismiss`): false keeps the
    // overlay open (the guard may ask the member and dismiss it later itself).
    void setDismissGuard(std::function<bool()> guard) { m_guard = std::move(guard); }

    bool isOpen() const { return !m_done; }
    const std::any &value() const { return m_value; }
    AppOverlayResult result() const { return m_result; }

    AppOverlayKind kind() const { return m_kind; }
    // Whether it is shown as a bottom sheet now.
    bool isBottomSheet() const;
    // The view the overlay shows (null once it has left).
    QWidget *content() const;
    // The route it was opened from, if any.
    AppOverlayRoute *opener() const { return m_opener; }

    // The routes open in `window`, bottom to top.
    static QList<AppOverlayRoute *> openIn(const QWidget *window);

Q_SIGNALS:
    // Emitted once, when the route ends; `value()` holds what it was closed with.
    void finished();

private:
    friend class AppOverlayLayer;
    friend AppOverlayRoute *openAppOverlay(QWidget *, QWidget *, AppOverlayKind, QWidget *);
    AppOverlayRoute(AppOverlayKind kind, AppOverlayRoute *opener, QObject *parent);
    // Ends the route with `value`: awaiters resume from the event loop; `finished` is emitted now,
    // or from the event loop when the owner is going away (its handlers must not run inside the
    // owner's destruction).
    void finish(std::any value, bool announceLater = false);

    AppOverlayKind m_kind;
    QPointer<AppOverlayRoute> m_opener;
    bool m_done = false;
    std::any m_value;
    // Settled from the event loop once the route ends.
    std::shared_ptr<Completer<std::any>> m_completer;
    AppOverlayResult m_result;
    QPointer<AppOverlayLayer> m_layer;
    bool m_blocked = false;
    std::function<bool()> m_guard;
};

// Shows `content` over the window of `context` as the top overlay, presented as `kind` (a popup
// is placed against `anchor`). The overlay owns `content`, sees the provider scope of `context`
// and belongs to the page of `context` (see `AppOverlayRoute`). Returns its route.
AppOverlayRoute *openAppOverlay(QWidget *context, QWidget *content, AppOverlayKind kind, QWidget *anchor = nullptr);

namespace detail {
// The value an overlay was closed with as a T; none when it was dismissed. A value of another
// type is a programming error.
template <typename T>
std::optional<T> overlayValueAs(const std::any &value)
{
    if (!value.has_value())
        return std::nullopt;
    if (const T *typed = std::any_cast<T>(&value))
        return *typed;
    throw std::logic_error("An overlay was closed with a value of another type than the one awaited.");
}
} // namespace detail

} // namespace velmora
