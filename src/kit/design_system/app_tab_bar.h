#pragma once

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tap_area.h"

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QScrollArea;

namespace velmora {

// Makes the vertical wheel scroll `scroll` sideways while it can scroll sideways (a track of tabs
// or chips that only scrolls that way).
void scrollSidewaysOnWheel(QScrollArea *scroll);

class AppIconButton;
class AppIconView;
class AppScrollEdgeFade;
class AppText;
class AppTabTrack;

// One tab of an `AppTabBar`: a tap area with its label (and optional icon) in a pill that turns
// white with the card shadows when selected.
class AppTab final : public AppTapArea {
    Q_OBJECT
public:
    AppTab(const QString &label, const AppIcon &icon, QWidget *parent = nullptr);

    QString label() const;
    // Shows another label or icon in place (a language change), keeping the tab itself.
    void setContent(const QString &label, const AppIcon &icon);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // How far the selected look has come (0 not selected, 1 selected); animates over 220 ms.
    double selection() const { return m_selection; }
    // The pill inside the tap area (4 above and below).
    QRect pillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshColors();
    void placeContent();
    AppIconView *m_icon;
    AppText *m_text;
    bool m_selected = false;
    double m_selection = 0;
    QVariantAnimation m_animation;
};

// A pill-shaped track of tabs, one per value, as wide as its content; it scrolls sideways when
// the space is narrower. Tapping a tab emits `activated` with its index, also when it is already
// selected; the bar shows the selection its owner sets (`setSelectedIndex`). Each tab is announced
// as a tab with its selected state.
class AppTabBar : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        QString label;
        AppIcon icon; // none: label only
    };

    explicit AppTabBar(QWidget *parent = nullptr);
    AppTabBar(const QList<Tab> &tabs, int selectedIndex, QWidget *parent = nullptr);

    void setTabs(const QList<Tab> &tabs);
    int count() const { return int(m_tabs.size()); }
    AppTab *tabAt(int index) const { return m_tabs.value(index); }

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    // Whether the tabs are wider than the space (the track scrolls).
    bool isScrollable() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // The fade at the clipped edges of a scrolling track.
    const AppScrollEdgeFade *edgeFade() const { return m_edgeFade; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Fills a bar from a list of values of any type: `labelOf` and the optional `iconOf` give each
    // value's label and icon, `onSelected` gets the value of a tapped tab. The returned bar shows
    // `selected`; call `setSelectedIndex(values.indexOf(v))` to show another value later.
    template <typename T>
    static AppTabBar *of(const QList<T> &values, const T &selected, std::function<QString(const T &)> labelOf,
                         std::function<AppIcon(const T &)> iconOf, std::function<void(const T &)> onSelected,
                         QWidget *parent = nullptr)
    {
        QList<Tab> tabs;
        for (const T &value : values)
            tabs.append({labelOf(value), iconOf ? iconOf(value) : AppIcon()});
        auto *bar = new AppTabBar(tabs, int(values.indexOf(selected)), parent);
        QObject::connect(bar, &AppTabBar::activated, bar, [values, onSelected](int index) {
            if (onSelected && index >= 0 && index < values.size())
                onSelected(values.at(index));
        });
        return bar;
    }

Q_SIGNALS:
    void activated(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Scrolls the selected tab into view (8 beside it), as little as it takes.
    void revealSelected();
    QScrollArea *m_scroll;
    AppTabTrack *m_track;
    QHBoxLayout *m_row;
    QList<AppTab *> m_tabs;
    int m_selected = -1;
    AppScrollEdgeFade *m_edgeFade = nullptr;
};

// A period label between a previous and a next button: the left chevron button, the label in
// title medium (centred, at least 132 wide, narrower only when space is short) and the right
// chevron button. A button without an action is disabled.
class AppPeriodSwitcher : public QWidget {
    Q_OBJECT
public:
    AppPeriodSwitcher(const QString &label, const QString &previousTooltip, const QString &nextTooltip,
                      QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const;
    void setTooltips(const QString &previousTooltip, const QString &nextTooltip);
    // The actions of the two buttons; an empty one disables its button.
    void setOnPrevious(std::function<void()> action);
    void setOnNext(std::function<void()> action);

    AppIconButton *previousButton() const { return m_previous; }
    AppIconButton *nextButton() const { return m_next; }
    AppText *labelText() const { return m_label; }

private:
    AppIconButton *m_previous;
    AppText *m_label;
    AppIconButton *m_next;
    std::function<void()> m_onPrevious;
    std::function<void()> m_onNext;
};

} // namespace velmora
