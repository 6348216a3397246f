#pragma once

// The frame of every account page and the small views the pages share: the notice at the top of a
// form, the line that switches between sign-in and sign-up, and the WhatsApp button offered to a
// member whose organization still waits for approval.

#include "core/failure.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_tone.h"

#include <QWidget>

#include <functional>

class QScrollArea;

namespace velmora {

class AppText;
class AppIconView;
class BrandPanel;
class LanguageToggle;
class VelmoraEventsLogo;

// Whether a failure is a refusal because the member's organization waits for approval
// (a `ForbiddenFailure` with the code "ORGANIZATION_PENDING_APPROVAL"); false for none.
bool isPendingApproval(const FailurePtr &failure);

// Two panes from `wideFrom` logical pixels on: the brand panel at the start side and the form
// column at the end side, sharing the width 5 to 4. Narrower, the form column alone ("compact"),
// with the product logo above the title. The form column: a top bar with the language toggle at
// its end side, then, centred and scrolling when it does not fit, a column no wider than
// `maxWidth`: [compact: the logo], the title (a heading), the subtitle when there is one, the
// page's form and the footer.
class AuthLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 900;

    // `form` and `footer` become the layout's children.
    AuthLayout(QWidget *form, QWidget *footer, int maxWidth, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Empty: none.
    void setSubtitle(const QString &subtitle);
    // A subtitle with a fixed direction of its own is not needed: the e-mail inside one is isolated.

    bool isCompact() const { return m_compact; }
    int maxWidth() const { return m_maxWidth; }

    AppText *titleText() const { return m_title; }
    AppText *subtitleText() const { return m_subtitle; }
    BrandPanel *brandPanel() const { return m_brand; }
    VelmoraEventsLogo *compactLogo() const { return m_logo; }
    LanguageToggle *languageToggle() const { return m_toggle; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The column holding the title, the form and the footer.
    QWidget *column() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshCompact();

    int m_maxWidth;
    bool m_compact = false;
    BrandPanel *m_brand;
    QWidget *m_formColumn;
    LanguageToggle *m_toggle;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QWidget *m_logoBox;
    VelmoraEventsLogo *m_logo;
    AppText *m_title;
    AppText *m_subtitle;
    QWidget *m_subtitleGap;
};

// A message at the top of a form, in one of the tones (the account pages use error, warning, info
// and success): the error-outline icon for an error, the info-outline icon otherwise, and the text
// in the tone's colours. Assistive technology announces it when it appears or changes.
class AuthNotice : public QWidget {
    Q_OBJECT
public:
    explicit AuthNotice(const QString &message = {}, AppTone tone = AppTone::error, QWidget *parent = nullptr);

    QString message() const;
    AppTone tone() const { return m_tone; }
    void setNotice(const QString &message, AppTone tone);
    AppText *messageText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void announce();

    AppTone m_tone;
    AppIconView *m_icon;
    AppText *m_text;
};

// A centred line: the prompt in the muted colour and a text button with the action.
class AuthSwitchLink : public QWidget {
    Q_OBJECT
public:
    explicit AuthSwitchLink(QWidget *parent = nullptr);

    void setTexts(const QString &prompt, const QString &action);
    AppText *promptText() const { return m_prompt; }
    AppButton *actionButton() const { return m_action; }

Q_SIGNALS:
    void activated();

private:
    AppText *m_prompt;
    AppButton *m_action;
};

// "Contact us on WhatsApp": opens the chat with the support WhatsApp number of the configuration
// through the link service of the container above it.
class PendingApprovalButton : public AppButton {
    Q_OBJECT
public:
    explicit PendingApprovalButton(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void openChat();
};

} // namespace velmora
