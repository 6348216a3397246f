#pragma once

#include "kit/design_system/app_interaction.h"
#include "kit/design_system/app_shadows.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

namespace velmora {

class AppCardShadows;
class AppText;

// The card surface: a white (or tinted) box with a hairline border, radius 16 and, when elevated,
// the brand's card shadows. Holds one child inside its inset. A tappable card reacts to the pointer
// and the keyboard and emits `tapped`; it is announced as a button.
//
// A widget cannot paint past its own rectangle, so the shadows are painted by the widget the card
// stands on, beneath its cards, as that widget paints itself (from the cached blurred pixmaps of
// AppShadows): no card carries a graphics effect, which would render every card through an
// off-screen copy on every frame. The card asks its parent to repaint the shadows' reach when it
// moves, resizes, shows, hides or changes its shadows.
class AppCard : public QWidget {
    Q_OBJECT
public:
    explicit AppCard(QWidget *child = nullptr, QWidget *parent = nullptr);
    ~AppCard() override;

    QWidget *child() const { return m_child; }
    // Replaces the child (the old one is deleted).
    void setChild(QWidget *child);

    void setInset(int inset) { setInset(QMargins(inset, inset, inset, inset)); }
    // Left is the start side and right the end side: they follow the layout direction.
    void setInset(const QMargins &inset);
    QMargins inset() const;

    bool isElevated() const { return m_elevated; }
    void setElevated(bool elevated);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    bool isTappable() const { return m_tappable; }
    void setTappable(bool tappable);

    // The shadows it casts now (none when not elevated).
    std::shared_ptr<const AppShadowList> shadows() const;
    // The shadows of the cards on `host` (its child cards), painted under them by `host`; null when
    // no card stands on it.
    static const AppCardShadows *shadowsOn(const QWidget *host);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class AppCardShadows;
    // Joins the shadows of the widget the card now stands on (leaving those of the one before).
    void standOnParent();
    // Asks the parent to repaint the shadows' reach around `rect` (in the parent's coordinates).
    void repaintShadowAround(const QRect &rect);
    void refreshShadow();
    void paintShadow(QPainter &painter, const QRect &dirty) const;

    QVBoxLayout *m_layout;
    QPointer<QWidget> m_child;
    QColor m_color;
    bool m_elevated = true;
    bool m_tappable = false;
    bool m_pressed = false;
    AppTapState m_tap;
    QPointer<AppCardShadows> m_standsOn;
};

// Paints the shadows of the cards standing on a widget, beneath them, each time that widget is
// painted (before its own painting and its children). One per widget with cards; it belongs to
// that widget.
class AppCardShadows final : public QObject {
    Q_OBJECT
public:
    // The cards whose shadows it paints, in the order they came.
    const QList<AppCard *> &cards() const { return m_cards; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class AppCard;
    explicit AppCardShadows(QWidget *host);
    ~AppCardShadows() override;
    // The shadows on `host`, made when `make` and there are none yet.
    static AppCardShadows *on(QWidget *host, bool make);

    QWidget *m_host;
    QList<AppCard *> m_cards;
};

// One row of a list drawn as one card: a white strip whose top corners are round on the first row
// and bottom corners on the last; every row but the first starts with a divider.
class AppGroupedRow : public QWidget {
    Q_OBJECT
public:
    AppGroupedRow(QWidget *child, bool isFirst, bool isLast, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    bool isFirst() const { return m_first; }
    bool isLast() const { return m_last; }
    void setPosition(bool isFirst, bool isLast);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QWidget *m_child;
    bool m_first;
    bool m_last;
};

// A hairline in the divider colour across the width it is given: between rows, above totals,
// under a heading. Indent it with the layout it stands in.
class AppDivider final : public QWidget {
    Q_OBJECT
public:
    explicit AppDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A titled block: the title (a heading) with an optional subtitle, an optional trailing view at
// the end of the heading (under it when the text is large), a 12 gap and the child.
class AppSection : public QWidget {
    Q_OBJECT
public:
    AppSection(const QString &title, QWidget *child, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle); // empty: none
    void setTrailing(QWidget *trailing);       // null: none
    QWidget *trailing() const { return m_trailing; }
    QWidget *child() const { return m_child; }
    AppText *titleText() const { return m_title; }
    AppText *subtitleText() const { return m_subtitle; }
    // Whether the trailing view stands under the heading (large text).
    bool isStacked() const { return m_stacked; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void arrange();

    QVBoxLayout *m_layout;
    QWidget *m_heading;
    AppText *m_title;
    AppText *m_subtitle;
    QBoxLayout *m_headRow = nullptr;
    QPointer<QWidget> m_trailing;
    QWidget *m_child;
    bool m_stacked = false;
};

} // namespace velmora
