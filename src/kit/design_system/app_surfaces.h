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

class AppText;

// The card surface: a white (or tinted) box with a hairline border, radius 16 and, when elevated,
// the brand's card shadows. Holds one child inside its inset. A tappable card reacts to the pointer
// and the keyboard and emits `tapped`; it is announced as a button.
class AppCard : public QWidget {
    Q_OBJECT
public:
    explicit AppCard(QWidget *child = nullptr, QWidget *parent = nullptr);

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
    void refreshShadow();

    QVBoxLayout *m_layout;
    QPointer<QWidget> m_child;
    QColor m_color;
    bool m_elevated = true;
    bool m_tappable = false;
    bool m_pressed = false;
    AppTapState m_tap;
    AppShadowEffect *m_effect = nullptr;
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
