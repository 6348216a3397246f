#pragma once

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tap_area.h"

#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

class QVBoxLayout;

namespace velmora {

class AppIconView;
class AppText;

// A side-navigation tile: the icon (its selected form when selected; 20 pixels, brand when
// selected, muted otherwise) and, unless collapsed, 12 and the label (body medium, one line;
// brandDark weight 600 when selected, ink weight 500 otherwise). Inner spacing 12 × 7, at least 48
// high, radius 12, brandSoft behind it when selected (the colour changes over 200 ms), 2 below.
// A collapsed tile shows the icon alone, centred, with a tooltip of its semantic label or label.
// Assistive technology hears a button with its selected state, named by the semantic label when
// given, else the label. The tile scrolls itself into view when it is first shown selected (at
// once) and when it becomes selected later (over 220 ms).
class AppNavTile : public AppTapArea {
    Q_OBJECT
public:
    AppNavTile(const QString &label, const AppIcon &icon, const AppIcon &selectedIcon, QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);
    void setIcons(const AppIcon &icon, const AppIcon &selectedIcon);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // The label with its count ("Requests, 3 pending"); empty: none.
    void setSemanticLabel(const QString &label);
    const QString &semanticLabel() const { return m_semanticLabel; }
    // A view drawn over the icon's top end corner (the shell's count badge); null: none. The tile
    // owns it.
    void setIconBadge(QWidget *badge);

    // What assistive technology and the tooltip say.
    QString accessibleLabel() const;
    AppIconView *iconView() const { return m_icon; }
    AppText *labelText() const { return m_label; }
    // The background colour drawn now (transparent when not selected).
    QColor backgroundColor() const;

    // Scrolls the nearest scroll area above so the tile is in view: at once, or over 220 ms.
    // Returns whether it moved anything.
    bool revealInScrollArea(bool animate);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void placeContent();
    void scheduleReveal(bool animate);

    AppIcon m_iconShape;
    AppIcon m_selectedIconShape;
    AppIconView *m_icon;
    AppText *m_label;
    QPointer<QWidget> m_badge;
    QString m_semanticLabel;
    bool m_selected = false;
    bool m_collapsed = false;
    bool m_shownOnce = false;
    double m_fill = 0; // 0 transparent … 1 brandSoft
    QVariantAnimation m_fillAnimation;
    QVariantAnimation m_scrollAnimation;
};

// The navigation list of the sidebar: a vertical scroll view of `children` stretched to its width
// with `sideInset` at the start and end (the scroll bar, when shown, stands in the inset on its
// side, so the children keep their width), and a divider along the top and the bottom edge (same
// inset) that fades in (120 ms) only when there is more to scroll that way. One group for
// assistive technology.
class AppNavScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit AppNavScrollView(const QList<QWidget *> &children = {}, int sideInset = 0, QWidget *parent = nullptr);

    void addChild(QWidget *child);
    void setSideInset(int inset);
    QWidget *column() const { return widget(); }

    bool showsTopDivider() const { return m_top; }
    bool showsBottomDivider() const { return m_bottom; }

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshDividers();
    void placeColumn();
    QVBoxLayout *m_column;
    class NavDividers *m_dividers;
    int m_inset = 0;
    bool m_top = false;
    bool m_bottom = false;
};

} // namespace velmora
