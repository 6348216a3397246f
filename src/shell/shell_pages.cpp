/*
 * Builds the screens shown outside the modules and the frame that stacks an offline banner over a
 * page. The provider-driven widgets register an observer in their constructor, and its callback
 * copies the state into members and child views. The splash page swaps two views on the auth
 * state; its buttons call the auth controller, whose next state comes back through the same
 * observer. The message pages share a base that builds the view and, on a language or locale
 * change, calls the subclass's retranslate, which sets the texts and the button's action.
 */
#include "shell/shell_pages.h"

#include "shared/navigation/routes.h"
#include "shared/state/shell_counts.h"
#include "features/offline_copy/presentation/offline_banner.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr QRgb splashBrandColor = 0xFF025E6E;
// The spinner stays invisible for this long, so a quick restore shows only the brand.
constexpr int splashSpinnerDelayMs = 648;

// Auto-fill paints the Window role of the widget's palette, so both the flag and the colour are
// needed. The colour is set on a copy, because palette() gives a const reference, and the copy is
// then put back.
void fillShellSurface(QWidget *widget, QRgb color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(color));
    widget->setPalette(palette);
}

} // namespace

// The layout makes child a child widget of this frame. Its stretch of 1 gives it the height the
// banner does not use.
OfflineBannerFrame::OfflineBannerFrame(ProviderContainer &container, QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    m_banner = new OfflineBanner(std::nullopt, this);
    m_banner->hide();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_banner);
    column->addWidget(child, 1);
    observe(this, container, offlineCopyProvider, [this](const OfflineCopyState &state) {
        // The time is set before the visibility, so a banner that appears already carries the
        // saved time of this state.
        m_banner->setSavedAt(state.savedAt);
        m_banner->setVisible(state.offline);
    });
}

AppText *OfflineBannerFrame::bannerText() const
{
    return m_banner->textView();
}

SplashPage::SplashPage(QWidget *parent) : QWidget(parent)
{
    m_starting = new QWidget(this);
    auto *starting = new QVBoxLayout(m_starting);
    starting->addStretch();
    // The two equal stretches centre the whole column, this spacing included, so with room to
    // spare the logo sits 27 lower than it would without it.
    starting->addSpacing(54);
    starting->addWidget(new VelmoraEventsLogo(std::nullopt, 216.0, true), 0, Qt::AlignHCenter);
    starting->addSpacing(AppGaps::xxxl);
    m_spinner = new AppSpinner(22, 2.5);
    m_spinner->setColor(Qt::white);
    m_spinner->hide();
    starting->addWidget(m_spinner, 0, Qt::AlignHCenter);
    starting->addStretch();
    // The spinner is the timer's context object, so the call is dropped if the page is destroyed
    // within the delay. If a failure has hidden m_starting by then, the spinner stays unseen with
    // its parent.
    QTimer::singleShot(splashSpinnerDelayMs, m_spinner, [spinner = m_spinner] { spinner->show(); });

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_starting);

    // The order matters: the failure text is stored and the view made before retranslate, which
    // copies the text into that view and returns early when there is none. The repaint is needed
    // because the background colour depends on which view shows.
    observe(this, containerOf(this), authControllerProvider, [this](const AuthState &state) {
        const AuthRestoreFailed *failed = state.as<AuthRestoreFailed>();
        m_failureText = failed ? FailureText::failureMessage(VelmoraKitLocalizations::of(this), failed->failure)
                               : QString();
        if (failed)
            makeFailureView();
        if (m_failed)
            m_failed->setVisible(failed != nullptr);
        m_starting->setVisible(failed == nullptr);
        retranslate();
        update();
    });
}

void SplashPage::makeFailureView()
{
    // Made when a restore first fails: the splash is the program's first screen, and most starts
    // never show it.
    if (m_failed)
        return;
    m_failed = new QWidget(this);
    fillShellSurface(m_failed, AppColors::white);
    // Texts start empty here and in the button below; the observer's retranslate call fills them
    // right after this view is made.
    m_failure = new AppMessageView(AppIcon::cloudOff(), QString(), QString(), AppMessageTone::error);
    m_signOut = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium);
    auto *failed = new QVBoxLayout(m_failed);
    failed->addStretch();
    failed->addWidget(m_failure);
    failed->addWidget(m_signOut, 0, Qt::AlignHCenter);
    failed->addStretch();
    m_failed->hide();
    m_layout->addWidget(m_failed);
    connect(m_signOut, &AppButton::clicked, this, [this] {
        if (ProviderContainer *open = findContainer(this))
            fireAndForget(open->read(authControllerProvider.notifier()).signOut(), "signing out");
    });
}

bool SplashPage::showsFailure() const
{
    // isHidden looks at the view's own flag, so the answer holds before the page is on screen,
    // when isVisible would still be false.
    return m_failed && !m_failed->isHidden();
}

void SplashPage::retranslate()
{
    if (!m_failed)
        return;
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_failure->setTitle(kit.sessionRestoreFailed());
    m_failure->setMessage(m_failureText);
    // The retry goes through the controller this page observes, so any state other than
    // AuthRestoreFailed hides this view and brings the brand back.
    m_failure->setAction(kit.tryAgain(), [this] {
        if (ProviderContainer *open = findContainer(this))
            fireAndForget(open->read(authControllerProvider.notifier()).restore(), "restoring the session");
    });
    m_signOut->setLabel(kit.signOut());
}

void SplashPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(showsFailure() ? AppColors::white : splashBrandColor));
}

void SplashPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// The texts stay empty here: retranslate is pure virtual and the subclass part does not exist yet,
// so each subclass has to trigger the first fill itself.
ShellMessagePage::ShellMessagePage(const QString &iconName, QWidget *parent) : QWidget(parent)
{
    fillShellSurface(this, AppColors::page);
    m_message = new AppMessageView(AppIcon::named(iconName), QString(), QString(), AppMessageTone::neutral);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
}

void ShellMessagePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

NoAccessPage::NoAccessPage(QWidget *parent) : ShellMessagePage(QStringLiteral("lock_person"), parent)
{
    // The constructor makes no other call to retranslate, so the first texts come from this
    // callback, as does the button whenever a session appears or goes.
    observe(this, containerOf(this), sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_hasSession = session.has_value();
        retranslate();
    });
}

void NoAccessPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_message->setTitle(texts.shellNoAccessTitle());
    m_message->setMessage(texts.shellNoAccessMessage());
    if (!m_hasSession) {
        m_message->setAction(QString(), {});
        return;
    }
    m_message->setAction(texts.shellGoToDashboard(), [this] {
        ProviderContainer *open = findContainer(this);
        if (!open)
            return;
        // The session is read again at the click, because homeFor needs its present value; if it
        // has ended since the button was set, the click leads to the splash route.
        const std::optional<AuthSession> session = open->read(sessionProvider);
        goToLocation(this, session ? Routes::homeFor(*session) : Routes::splash);
    });
}

NotFoundPage::NotFoundPage(QWidget *parent) : ShellMessagePage(QStringLiteral("explore_off"), parent)
{
    // Calling a virtual method is sound here because the class is final and its base is already
    // built.
    retranslate();
}

void NotFoundPage::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_message->setTitle(kit.pageNotFoundTitle());
    m_message->setMessage(kit.pageNotFoundMessage());
    m_message->setAction(AppLocalizations::of(this).shellGoToDashboard(),
                         [this] { goToLocation(this, Routes::splash); });
}

} // namespace velmora
