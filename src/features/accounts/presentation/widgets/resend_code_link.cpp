/*
 * Shows when a new code may be asked for and sends the request. The shared resend state and the
 * clock are the only sources: a state change, the timer and a language change all lead to one
 * refresh, which works out the message, colour, button and next wake-up afresh. A click only
 * starts the controller's request; its result comes back as a state change.
 */
#include "features/accounts/presentation/widgets/resend_code_link.h"

#include "features/accounts/providers/auth_providers.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/di/kit_providers.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QAccessible>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace velmora {

ResendCodeLink::ResendCodeLink(QString email, CodePurpose purpose, QWidget *parent)
    : QWidget(parent),
      m_email(std::move(email)),
      m_purpose(purpose),
      m_message(new AppText(QString(), AppTextStyle::bodySmall)),
      m_button(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_wake(new QTimer(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    m_message->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_message);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    m_wake->setSingleShot(true);
    connect(m_wake, &QTimer::timeout, this, &ResendCodeLink::refresh);
    connect(m_button, &AppButton::clicked, this, &ResendCodeLink::resend);
    observe(this, containerOf(this), resendCodeControllerProvider, [this](const ResendState &) { refresh(); });
}

void ResendCodeLink::refresh()
{
    ProviderContainer &container = containerOf(this);
    const ResendState state = container.read(resendCodeControllerProvider);
    const QDateTime now = container.read(clockProvider)->now();
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);

    // Stopped first so that no earlier wake-up stays pending when there is no longer a wait.
    m_wake->stop();
    const qint64 leftMs = state.canResendAt ? now.msecsTo(*state.canResendAt) : 0;
    const bool waiting = leftMs > 0;
    const auto *limited = state.failure ? state.failure->as<RateLimitedFailure>() : nullptr;
    const bool locked = limited && limited->tooManyAttempts();
    // With 2500 ms left the message says 3 and the timer rings after 500 ms; at exactly 2000 ms it
    // says 2 and the next ring is 1000 ms away, because a remainder of 0 would ring at once.
    if (waiting) {
        // While the seconds are shown, wake when the number shown (the time left rounded up)
        // drops by one, so it counts down from its first second; otherwise at the end.
        const qint64 untilNext = locked ? leftMs : (leftMs % 1000 == 0 ? 1000 : leftMs % 1000);
        // QTimer takes an int of milliseconds; a longer wait is cut to that limit, and the refresh
        // it causes starts the timer again for the rest.
        m_wake->start(int(std::min<qint64>(untilNext, std::numeric_limits<int>::max())));
    }

    // The order matters: a lock's sentence hides the countdown, while the countdown hides an
    // ordinary refusal until the wait is over.
    QString message;
    if (state.failure && locked)
        message = FailureText::failureMessage(kit, state.failure);
    else if (waiting)
        message = kit.resendCodeIn(int((leftMs + 999) / 1000));
    else if (state.failure)
        message = FailureText::failureMessage(kit, state.failure);
    else if (state.sent)
        message = kit.newCodeSent();

    // True just when the message is a failure's sentence; a countdown stays muted even if a
    // refusal started it.
    m_error = state.failure && !(waiting && !locked);
    m_message->setColor(AppColors::color(m_error ? AppColors::error : AppColors::mutedInk));
    // Compared before the new text is set, so a refresh that leaves the sentence unchanged raises
    // no screen reader alert.
    const bool changed = message != m_message->text();
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_message->setAccessibleName(message);
    if (changed && !message.isEmpty() && isVisible() && QAccessible::isActive()) {
        QAccessibleEvent event(m_message, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }

    m_button->setLabel(kit.sendNewCode());
    m_button->setEnabled(!waiting && !state.sending);
}

void ResendCodeLink::resend()
{
    ProviderContainer &container = containerOf(this);
    // The address is read at the click, so one set later through setEmail applies from the next
    // request on.
    fireAndForget(container.read(resendCodeControllerProvider.notifier()).resend(m_email, m_purpose),
                  "asking for a new code");
}

void ResendCodeLink::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A refresh needs a container to read from, so the event is passed over when none is found
    // above the link.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && findContainer(this))
        refresh();
}

} // namespace velmora
