#pragma once

#include "kit/design_system/app_interaction.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace velmora {

// The base of the kit's views that are tapped as a whole (tabs, chips, navigation tiles, tappable
// rows): a left press released inside, or Space or Enter, emits `tapped` while the view is
// tappable and enabled. It follows the pointer and the keyboard focus (AppTapState) and paints
// the common marks: a hover and press layer in ink and a focus ring in the brand colour that shows
// only when the keyboard brought the focus.
class AppTapArea : public QWidget {
    Q_OBJECT
public:
    explicit AppTapArea(QWidget *parent = nullptr);

    bool isTapEnabled() const { return m_tapEnabled; }
    // A view that is not tappable takes no focus, no pointer cursor and draws no marks.
    void setTapEnabled(bool enabled);

    // Whether assistive technology hears the view as chosen (a picked day of a month). A view
    // never given a selection is not selectable at all, as before.
    bool isSelectable() const { return m_selectable; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    bool isHovered() const { return m_tap.hovered; }
    bool isPressed() const { return m_pressed; }
    bool hasKeyboardFocus() const { return m_tap.keyboardFocus; }

Q_SIGNALS:
    void tapped();

protected:
    // Paints the hover or press layer and the focus ring on a rounded `box` (nothing when the view
    // is not tappable, disabled or at rest).
    void paintTapMarks(QPainter &painter, const QRectF &box, double radius) const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    AppTapState m_tap;
    bool m_pressed = false;
    bool m_tapEnabled = true;
    bool m_selectable = false;
    bool m_selected = false;
};

// A rounded box in one colour behind its children (the icon boxes of stat tiles and message views).
class AppFilledBox final : public QWidget {
    Q_OBJECT
public:
    AppFilledBox(double radius, QWidget *parent = nullptr) : QWidget(parent), m_radius(radius) {}
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    QColor m_color;
};

} // namespace velmora
