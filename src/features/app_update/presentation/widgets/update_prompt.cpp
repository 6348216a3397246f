/*
 * Offers an available update in a dialog over the host's child, one at a time and only where the
 * page allows it. An offer in the gate's state becomes m_pending, and schedulePrompt() tries to
 * show it then, on each change of location and after a dialog closes. prompt() takes the offer and
 * sets m_showing; showDialog() waits for the answer, clears m_showing and passes the choice to the
 * gate. The host also tells the gate when the program becomes active again.
 */
#include "features/app_update/presentation/widgets/update_prompt.h"

#include "features/app_update/presentation/update_gate_state.h"
#include "features/app_update/presentation/widgets/store_link.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/event_loop.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "i18n/localization/bidi_text.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace velmora {

namespace {

AppIcon updateIcon()
{
    return AppIcon::named(QStringLiteral("system_update_alt"));
}

} // namespace

// ---- UpdateAvailableDialog ---------------------------------------------------------------------

UpdateAvailableDialog::UpdateAvailableDialog(UpdateAvailable offer, std::optional<AppVersionPolicy> policy,
                                             QWidget *parent)
    : QWidget(parent), m_offer(std::move(offer)), m_policy(std::move(policy)),
      m_title(new AppText(QString(), AppTextStyle::titleLarge)), m_text(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_note(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_later(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_update(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(new AppIconView(updateIcon(), 32, AppColors::color(AppColors::primary)), 0, Qt::AlignLeading);
    column->addSpacing(AppGaps::xl);
    m_title->setHeading(true);
    column->addWidget(m_title);
    column->addSpacing(AppGaps::l);
    column->addWidget(m_text);
    m_note->setColor(AppColors::color(AppColors::mutedInk));
    column->addSpacing(AppGaps::m);
    column->addWidget(m_note);
    column->addSpacing(AppGaps::xxl);

    auto *actions = new QWidget;
    auto *wrap = new AppWrapLayout(actions, 8, 8);
    wrap->setLineAlignment(Qt::AlignTrailing);
    m_later->setObjectName(QStringLiteral("later"));
    m_update->setObjectName(QStringLiteral("update"));
    m_update->setLeadingIcon(updateIcon());
    wrap->addWidget(m_later);
    wrap->addWidget(m_update);
    column->addWidget(actions);
    // The dialog only reports the choice; snoozing, dismissing and opening the store are left to
    // showDialog().
    connect(m_later, &AppButton::clicked, this, [this] { closeWith(Choice::later); });
    connect(m_update, &AppButton::clicked, this, [this] { closeWith(Choice::update); });
    retranslate();
}

// Runs from the constructor and on each language change, with the offer and policy the dialog was
// made with; a later gate state does not alter an open dialog.
void UpdateAvailableDialog::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setText(texts.updateAvailableTitle());
    m_text->setText(texts.updateAvailableText(m_offer.version));
    const std::optional<QString> note = m_policy ? m_policy->messageIn(texts.localeName()) : std::nullopt;
    m_note->setText(note ? BidiText::isolated(this, *note) : QString());
    // Set on each call, as the policy may have a note in one language and none in another.
    m_note->setVisible(note.has_value());
    m_later->setLabel(texts.updateLater());
    m_update->setLabel(texts.updateAction());
    setAccessibleName(texts.updateAvailableTitle());
}

void UpdateAvailableDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// The route is looked up at the click because the dialog is built before it is put into an
// overlay. The choice must stay of type Choice, as showDialog() reads the answer back as that
// type. Outside an overlay the click does nothing.
void UpdateAvailableDialog::closeWith(Choice choice)
{
    if (AppOverlayRoute *route = AppOverlayRoute::of(this))
        route->close(choice);
}

// ---- UpdatePromptHost --------------------------------------------------------------------------

UpdatePromptHost::UpdatePromptHost(Router *router, QWidget *child, AllowsPrompt allowsPrompt, QWidget *parent)
    : QWidget(parent), m_child(child), m_allowsPrompt(std::move(allowsPrompt))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_child);
    setRouter(router);

    ProviderContainer &container = containerOf(this);
    // A new state with an offer becomes the pending prompt.
    observe(this, container, updateGateProvider, [this](const UpdateGateState &state) {
        const auto *open = state.as<UpdateGateOpen>();
        if (!open || !open->offer)
            return;
        // A newer offer replaces one still waiting, so the member is asked about the latest only.
        // If a dialog is open, the offer stays here until showDialog() schedules again.
        m_pending = PendingPrompt{*open->offer, open->policy};
        schedulePrompt();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState appState) {
        // Other application states are ignored; whether enough time has passed for a check is
        // decided in resumed().
        if (appState != Qt::ApplicationActive)
            return;
        UpdateGateController &gate = containerOf(this).read(updateGateProvider.notifier());
        fireAndForget(gate.resumed(), QStringLiteral("checking for an update on return"));
    });
}

// Drops the old connection first, so a former router no longer triggers prompts. Without a router
// an offer stays pending, since prompt() needs the current path.
void UpdatePromptHost::setRouter(Router *router)
{
    disconnect(m_routerConnection);
    m_router = router;
    if (router)
        m_routerConnection = connect(router, &Router::locationChanged, this, [this] { schedulePrompt(); });
}

// Deferred so that the dialog does not open in the middle of a state change or a router signal.
// Several calls may queue up before the first runs, which is why prompt() tests the same
// conditions again: the first takes the offer and the others return.
void UpdatePromptHost::schedulePrompt()
{
    if (!m_pending || m_showing)
        return;
    runAfterCurrentStep(this, [this] { prompt(); });
}

void UpdatePromptHost::prompt()
{
    if (!m_pending || m_showing || !isVisible() || !m_router)
        return;
    // A page that allows no prompt keeps it pending for the next change of location.
    if (!m_allowsPrompt(m_router->state().path()))
        return;
    PendingPrompt pending = std::move(*m_pending);
    // A moved-from optional still counts as filled, so it is the reset that stops the same offer
    // from being shown twice.
    m_pending.reset();
    // Set before the dialog opens, so that a prompt already queued finds it and returns.
    m_showing = true;
    fireAndForget(showDialog(std::move(pending)), QStringLiteral("offering an update"));
}

QCoro::Task<void> UpdatePromptHost::showDialog(PendingPrompt pending)
{
    // The host may be destroyed while the dialog is open; after the await its members are reached
    // through `self` alone.
    const QPointer<UpdatePromptHost> self(this);
    auto *dialog = new UpdateAvailableDialog(pending.offer, pending.policy);
    AppOverlayRoute *route = openAppOverlay(m_child, dialog, AppOverlayKind::dialog);
    route->setDismissBlocked(true); // not closed by a click outside
    const AppOverlayResult result = route->result();
    const std::any answer = co_await result;
    if (!self)
        co_return;
    // Must come before the last line, since schedulePrompt() does nothing while this is set.
    self->m_showing = false;
    UpdateGateController &gate = containerOf(self).read(updateGateProvider.notifier());
    // An overlay that closed without a Choice leaves this empty, and the offer is then dismissed
    // without being put off.
    const std::optional<UpdateAvailableDialog::Choice> choice =
        detail::overlayValueAs<UpdateAvailableDialog::Choice>(answer);
    if (choice == UpdateAvailableDialog::Choice::later) {
        gate.later();
    } else {
        // Choosing the update also just dismisses the offer, so a member who does not install it
        // is asked again by a later check.
        gate.dismissed();
        if (choice == UpdateAvailableDialog::Choice::update && self->isVisible())
            openStore(self, pending.policy);
    }
    // Picks up an offer that arrived while the dialog was open.
    self->schedulePrompt();
}

} // namespace velmora
