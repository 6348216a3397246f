#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QScrollArea;

namespace velmora {

// Shows that a sideways scrolling strip holds more than it shows: the content fades out over
// `fadeWidth` at each edge where it is clipped, so nothing is cut at a hard edge in the middle of
// a letter. The fade is an opacity mask on the scroll area's viewport, so whatever is behind the
// strip shows through it. An edge with nothing beyond it stays sharp.
class AppScrollEdgeFade final : public QObject {
    Q_OBJECT
public:
    static constexpr int fadeWidth = 28;

    explicit AppScrollEdgeFade(QScrollArea *scroll);

    // The edges that fade now (left and right, on screen).
    bool fadesLeft() const { return m_left; }
    bool fadesRight() const { return m_right; }

    // Re-reads where the content stands in the viewport; called by itself as it scrolls or resizes.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QScrollArea> m_scroll;
    // Compared by address only: its events still arrive while the scroll area is being destroyed.
    QWidget *m_viewport;
    QGraphicsOpacityEffect *m_effect;
    bool m_left = false;
    bool m_right = false;
    int m_width = -1;
};

} // namespace velmora
