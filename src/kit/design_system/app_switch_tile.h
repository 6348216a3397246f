#pragma once

#include "kit/design_system/app_interaction.h"

#include <QVariantAnimation>
#include <QWidget>

namespace velmora {

class AppIcon;
class AppIconView;
class AppText;

// The toolkit's switch: a track in the brand colour when on and the line colour when off, a white
// thumb. Emits `toggled` with the value the user asks for; it shows `value` until that is set.
class AppSwitch : public QWidget {
    Q_OBJECT
public:
    explicit AppSwitch(QWidget *parent = nullptr);

    bool value() const { return m_value; }
    // Sets what it shows (no signal).
    void setValue(bool value);

    QSize sizeHint() const override { return {52, 32}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void toggled(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_value = false;
    double m_position = 0; // 0 off … 1 on
    QVariantAnimation m_animation;
};

// A row with a title, an optional subtitle and a switch at its end. A tap anywhere on the row (or
// Space) asks for the other value: `changed` carries the opposite of what it shows. Like every
// field of the kit it shows what its owner says: it changes when the owner sets the new value
// (usually from the state the change went to). Announced as one switch.
class AppSwitchTile : public QWidget {
    Q_OBJECT
public:
    AppSwitchTile(const QString &title, bool value, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    // A 24-pixel icon before the title, in the secondary text colour (an area of a list of
    // switches); set once.
    void setLeadingIcon(const AppIcon &icon);
    AppIconView *leadingIcon() const { return m_icon; }
    bool value() const;
    void setValue(bool value);
    AppSwitch *switchView() const { return m_switch; }
    AppText *titleText() const { return m_title; }
    AppText *subtitleText() const { return m_subtitle; }

Q_SIGNALS:
    void changed(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    AppText *m_title;
    AppText *m_subtitle;
    AppSwitch *m_switch;
    AppIconView *m_icon = nullptr;
    bool m_pressed = false;
    AppTapState m_tap;
};

} // namespace velmora
