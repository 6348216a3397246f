#pragma once

// The plain look of the pages a visitor opens without signing in: no sidebar and no account menu,
// only a white top bar with the business's name over "Booking request" and the language switch,
// over a very light grey page; a scrolling body with margins by window size; and a message card.

#include "core/failure.h"
#include "kit/design_system/app_icon.h"
#include "kit/responsive/window_size.h"

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppButton;
class AppEmptyCard;
class AppText;
class LanguageToggle;

// A vertically scrolling body: 16, 24 or 32 on every side (compact, medium, expanded windows), its
// content centred and at most 1100 wide on expanded windows, 720 otherwise.
class PublicScroll : public QScrollArea {
    Q_OBJECT
public:
    explicit PublicScroll(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    int margin() const;
    int contentWidthLimit() const;

    static int marginFor(WindowSize size);
    static int widthLimitFor(WindowSize size);

private:
    void arrange(WindowSize size);

    QWidget *m_child;
    QWidget *m_column;
};

// A message of a public page: icon, title, message and, with an action label, a button running the
// action, in a white raised card with 16 inside, in a public scroll.
class PublicMessage final : public PublicScroll {
    Q_OBJECT
public:
    PublicMessage(const AppIcon &icon, const QString &title, const QString &message, QWidget *parent = nullptr);

    // An empty label shows no button.
    void setAction(const QString &label, std::function<void()> action);

    AppEmptyCard *card() const { return m_card; }
    QString title() const;
    QString message() const;
    // The action's button, or null when there is none.
    AppButton *actionButton() const;

private:
    AppEmptyCard *m_card;
};

// The message of a public page that could not be loaded: an error icon, "This page couldn’t load",
// the failure's sentence and "Try again", which runs `retry`.
PublicMessage *publicLoadFailure(const QWidget *context, const FailurePtr &failure, std::function<void()> retry);

// The frame of a public page: the top bar and the body under it.
class PublicFrame final : public QWidget {
    Q_OBJECT
public:
    explicit PublicFrame(QWidget *parent = nullptr);

    // The business's name; none shows "Booking request" alone.
    void setTitle(const std::optional<QString> &title);
    const std::optional<QString> &title() const { return m_title; }
    // Replaces the body; the old one is deleted unless it is the same widget.
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }

    AppText *titleText() const { return m_titleText; }
    AppText *captionText() const { return m_caption; }
    LanguageToggle *languageToggle() const { return m_toggle; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QWidget *m_bar;
    AppText *m_titleText;
    AppText *m_caption;
    LanguageToggle *m_toggle;
    QPointer<QWidget> m_body;
    std::optional<QString> m_title;
};

} // namespace velmora
