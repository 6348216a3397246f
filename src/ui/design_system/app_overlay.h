#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <any>
#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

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

namespace detail {
// What an overlay was closed with, shared with whoever awaits it (it outlives the route).
struct OverlayOutcome {
    bool done = false;
    std::any value;
    std::vector<std::coroutine_handle<>> waiters;
};
} // namespace detail

// Awaits the closing of an overlay and gives the value it was closed with (empty when it was
// dismissed). The awaiting coroutine resumes from the event loop, never inside the close call.
class AppOverlayResult {
public:
    explicit AppOverlayResult(std::shared_ptr<detail::OverlayOutcome> outcome) : m_outcome(std::move(outcome)) {}
    bool await_ready() const noexcept { return m_outcome->done; }
    void await_suspend(std::coroutine_handle<> waiter) const { m_outcome->waiters.push_back(waiter); }
    std::any await_resume() const { return m_outcome->value; }

private:
    std::shared_ptr<detail::OverlayOutcome> m_outcome;
};

// The route of one overlay (sheet, dialog, picker or menu) inside the main window. It ends once:
// when its content closes it with a value, when it is dismissed (Escape, a click on the scrim, a
// drag down, the cancel button), or when its window goes away. While its content blocks dismissal
// (a form that is busy) the user cannot dismiss it; the content can still close it. Closing a
// route first dismisses the overlays that were opened from inside it, and only those.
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
    // A dismissal asked for by the user: refused (false) while dismissal is blocked.
    bool requestDismiss();

    void setDismissBlocked(bool blocked) { m_blocked = blocked; }
    bool isDismissBlocked() const { return m_blocked; }

    bool isOpen() const { return !m_outcome->done; }
    const std::any &value() const { return m_outcome->value; }
    AppOverlayResult result() const { return AppOverlayResult(m_outcome); }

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
    void finish(std::any value);

    AppOverlayKind m_kind;
    QPointer<AppOverlayRoute> m_opener;
    std::shared_ptr<detail::OverlayOutcome> m_outcome;
    QPointer<AppOverlayLayer> m_layer;
    bool m_blocked = false;
};

// Shows `content` over the window of `context` as the top overlay, presented as `kind` (a popup
// is placed against `anchor`). The overlay owns `content`. Returns its route.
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
