/*
 * Sets a LoginForm and a link to the sign-up route into an AuthLayout and keeps the frame's texts
 * in the current language. Signing in is left to the form. asksResetNotice() reads from a route
 * match the kind of flag that the constructor passes on to the form.
 */
#include "features/accounts/presentation/login_page.h"

#include "shared/navigation/routes.h"
#include "platform/routing/navigation.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/login_form.h"
#include "i18n/app_texts/accounts_texts.h"
#include "platform/routing/route_table.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

// The layout is built from m_form and m_switch, so both must be initialized before it; the
// header's declaration order, with m_layout last, ensures that.
LoginPage::LoginPage(bool passwordReset, QWidget *parent)
    : QWidget(parent), m_form(new LoginForm(passwordReset, this)), m_switch(new AuthSwitchLink(this)),
      m_layout(new AuthLayout(m_form, m_switch, maxFormWidth, this))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_layout);
    connect(m_switch, &AuthSwitchLink::activated, this, [this] { goToLocation(this, Routes::signUp); });
    retranslate();
}

bool LoginPage::asksResetNotice(const RouteMatch &match)
{
    return match.queryParameters().contains(QStringLiteral("reset"));
}

void LoginPage::retranslate()
{
    const AccountsTexts &texts = AccountsTexts::of(this);
    m_layout->setTitle(texts.authWelcomeBack());
    m_layout->setSubtitle(texts.authSignInSubtitle());
    m_switch->setTexts(texts.authNewToProduct(), texts.authCreateAnAccount());
}

void LoginPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
