#pragma once

#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_text_run.h"
#include "kit/design_system/app_tone.h"

#include <QWidget>

namespace velmora {

struct PillContent;

// A status pill: the tone's background, an optional 13-pixel icon and the label (label medium,
// weight 600, one line cut with an ellipsis) in the tone's foreground. As narrow as its content;
// add it to a layout with Qt::AlignLeading so it sits at the start of its space. One widget paints
// the pill, the icon and the label (a badge stands on many rows of a list; an icon view and a text
// widget each would triple its widgets).
class AppBadge : public QWidget {
    Q_OBJECT
public:
    explicit AppBadge(const QString &label, AppTone tone = AppTone::neutral, const AppIcon &icon = {},
                      QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);
    AppTone tone() const { return m_tone; }
    void setTone(AppTone tone);
    const AppIcon &icon() const;
    void setIcon(const AppIcon &icon);
    // The label as drawn: its text, colour and style.
    const AppTextRun *labelText() const { return &m_text; }
    // Where the icon and the label stand now (the icon's rect is empty without an icon).
    QRect iconRect() const;
    QRect labelRect() const;
    // The label's text as shown at the current width (with its ellipsis when cut).
    QString shownLabel() const;
    bool isLabelElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshColors();
    void relayout();
    // The icon and the label, where they stand inside the padding, and the content's height.
    PillContent content() const;
    QRect contentRect() const;
    int contentHeight() const;
    AppTone m_tone;
    AppIcon m_icon;
    QColor m_foreground;
    AppTextRun m_text;
};

// A filter chip, 32 high: the label (label medium, one line cut with an ellipsis) with an
// optional 16-pixel icon before it, 12 inside each end and 6 apart, in a white pill with a line
// border, or, selected, on the brand's soft fill with a brand-muted border, the icon in the brand
// colour and the label in brandDark. The chip does not change by itself: a tap (or Space/Enter)
// emits `changed` with the state it asks for, and its owner sets it. One widget paints the pill,
// the icon and the label (a filter offers a chip per venue; an icon view and a text widget each
// would triple its widgets). A chip of a tone other than neutral (a session that is taken, say)
// stands on the tone's background with its label and icon in the tone's foreground, and keeps that
// ground when selected, which then shows as a border in the brand colour.
class AppChip : public AppTapArea {
    Q_OBJECT
public:
    explicit AppChip(const QString &label, bool selected = false, const AppIcon &icon = {}, QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    const AppIcon &icon() const;
    void setIcon(const AppIcon &icon);
    AppTone tone() const { return m_tone; }
    void setTone(AppTone tone);
    // The label as drawn: its text, colour and style.
    const AppTextRun *labelText() const { return &m_text; }
    // Where the icon and the label stand now (the icon's rect is empty without an icon).
    QRect iconRect() const;
    QRect labelRect() const;
    // The label's text as shown at the current width (with its ellipsis when cut).
    QString shownLabel() const;
    bool isLabelElided() const;

    // The colours drawn now: background, border, label, icon.
    struct Colors {
        QColor background;
        QColor border;
        QColor label;
        QColor icon;
    };
    Colors colors() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The chip was tapped: `selected` is the state it asks to be in (the opposite of the current).
    void changed(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void relayout();
    // The icon and the label, and where they stand between the ends.
    PillContent content() const;
    QRect contentRect() const;
    bool m_selected;
    AppTone m_tone = AppTone::neutral;
    AppIcon m_icon;
    AppTextRun m_text;
};

} // namespace velmora
