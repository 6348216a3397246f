#pragma once

#include "kit/design_system/app_icon.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace velmora {

class AppButton;
class AppCard;
class AppIconView;
class AppSpinner;
class AppText;

// The two looks of a message view: neutral (the icon in the brand colour on brandSoft) and error
// (the error colour on the error background).
enum class AppMessageTone { neutral, error };

// A centred, scrollable message with 32 on every side and content at most 420 wide: a 64 × 64
// box (radius 20) in the tone's background with the icon (28), 16, the title (title large, a
// heading), 8, the message (body medium, muted), both centred, and — only with an action label —
// 24 and a secondary medium button that runs the action.
class AppMessageView : public QScrollArea {
    Q_OBJECT
public:
    AppMessageView(const AppIcon &icon, const QString &title, const QString &message,
                   AppMessageTone tone = AppMessageTone::neutral, QWidget *parent = nullptr);

    void setIcon(const AppIcon &icon);
    void setTitle(const QString &title);
    void setMessage(const QString &message);
    // The button's label and action; an empty label shows no button, whatever the action.
    void setAction(const QString &label, std::function<void()> action);

    AppMessageTone tone() const { return m_tone; }
    const AppIcon &icon() const;
    AppText *titleText() const { return m_title; }
    AppText *messageText() const { return m_message; }
    AppButton *actionButton() const { return m_button; }
    QWidget *iconBox() const { return m_box; }
    QWidget *content() const { return m_content; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    AppMessageTone m_tone;
    QWidget *m_content;
    QWidget *m_box;
    AppIconView *m_icon;
    AppText *m_title;
    AppText *m_message;
    AppButton *m_button;
    std::function<void()> m_action;
};

// A message view of the neutral tone, for an empty list or page.
class AppEmptyView : public AppMessageView {
    Q_OBJECT
public:
    AppEmptyView(const AppIcon &icon, const QString &title, const QString &message, QWidget *parent = nullptr)
        : AppMessageView(icon, title, message, AppMessageTone::neutral, parent)
    {
    }
};

// A message view of the error tone, for a page whose content failed to load.
class AppErrorView : public AppMessageView {
    Q_OBJECT
public:
    AppErrorView(const AppIcon &icon, const QString &title, const QString &message, QWidget *parent = nullptr)
        : AppMessageView(icon, title, message, AppMessageTone::error, parent)
    {
    }
};

// An empty view inside an elevated white card (16 inside), centred in an area at least 220 high.
class AppEmptyCard : public QWidget {
    Q_OBJECT
public:
    AppEmptyCard(const AppIcon &icon, const QString &title, const QString &message, QWidget *parent = nullptr);

    void setAction(const QString &label, std::function<void()> action);
    AppEmptyView *view() const { return m_view; }
    AppCard *card() const { return m_card; }

private:
    AppCard *m_card;
    AppEmptyView *m_view;
};

// A spinner 26 × 26 (stroke 2.5) in the middle of its space. `label` is what assistive technology
// announces; it is not drawn.
class AppLoadingView : public QWidget {
    Q_OBJECT
public:
    explicit AppLoadingView(const QString &label, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return accessibleName(); }
    AppSpinner *spinner() const { return m_spinner; }

private:
    AppSpinner *m_spinner;
};

} // namespace velmora
