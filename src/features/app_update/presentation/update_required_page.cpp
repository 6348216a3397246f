/*
 * Builds the page shown while the installed build is refused and keeps it in step with the gate.
 * The constructor lays out the widgets with empty texts, and retranslate() then fills them from
 * the current gate state, the installed program and the language. Gate changes and language
 * changes both lead back to retranslate(), so there is one place that decides what is shown. The
 * two buttons act on the gate's state at the time of the click, and a re-check reports its outcome
 * in a snack bar.
 */
#include "features/app_update/presentation/update_required_page.h"

#include "features/app_update/presentation/app_update_providers.h"
#include "features/app_update/presentation/update_gate_state.h"
#include "features/app_update/presentation/widgets/store_link.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "i18n/localization/bidi_text.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

// The texts and buttons are made without a parent; adding them to the column's layout gives them
// one, and with it their owner.
UpdateRequiredPage::UpdateRequiredPage(QWidget *parent)
    : QWidget(parent), m_title(new AppText(QString(), AppTextStyle::headlineSmall)),
      m_message(new AppText(QString(), AppTextStyle::bodyLarge)),
      m_update(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)),
      m_checkAgain(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_version(new AppText(QString(), AppTextStyle::bodySmall)), m_policy(new AppText(QString(), AppTextStyle::bodySmall))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto *column = new QWidget;
    // Limits the line length on wide windows: in a window 1000 wide the column takes at most 440
    // and sits in the middle, while a narrow one leaves it the width inside the 24 margins.
    column->setMaximumWidth(440);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new VelmoraEventsLogo(40.0), 0, Qt::AlignHCenter);
    layout->addSpacing(AppGaps::xxxl);
    layout->addWidget(new AppIconView(AppIcon::named(QStringLiteral("system_update_alt")), 48,
                                      AppColors::color(AppColors::primary)),
                      0, Qt::AlignHCenter);
    layout->addSpacing(AppGaps::xl);
    m_title->setHeading(true);
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addSpacing(AppGaps::l);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setColor(AppColors::color(AppColors::mutedInk));
    layout->addWidget(m_message);
    layout->addSpacing(AppGaps::xxxl);
    m_update->setObjectName(QStringLiteral("updateNow"));
    m_update->setLeadingIcon(AppIcon::named(QStringLiteral("system_update_alt")));
    m_update->setExpand(true);
    layout->addWidget(m_update);
    layout->addSpacing(AppGaps::m);
    m_checkAgain->setObjectName(QStringLiteral("checkAgain"));
    layout->addWidget(m_checkAgain, 0, Qt::AlignHCenter);
    layout->addSpacing(AppGaps::xxl);
    // Both lines get the same look here; retranslate() decides for each whether it is visible.
    for (AppText *line : {m_version, m_policy}) {
        line->setAlignment(Qt::AlignHCenter);
        line->setColor(AppColors::color(AppColors::mutedInk));
        layout->addWidget(line);
        layout->addSpacing(AppGaps::xs);
    }
    outer->addStretch(1);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    // The policy is read at the click and not captured when the page is built, so a check that
    // brought a newer one in the meantime also changes where the button leads.
    connect(m_update, &AppButton::clicked, this, [this] {
        openStore(this, containerOf(this).read(updateGateProvider).policy());
    });
    connect(m_checkAgain, &AppButton::clicked, this,
            [this] { fireAndForget(checkAgain(), QStringLiteral("checking the update policy again")); });
    // Fills the texts before observing, so the page is complete even if no state is delivered
    // until the gate next changes.
    retranslate();
    observe(this, containerOf(this), updateGateProvider, &UpdateRequiredPage::showGate);
}

// An open gate also clears the busy mark, which matters in the moment before the router leaves the
// page. The texts are set again because a check may have brought another policy, and with it
// another note, minimum build or latest version.
void UpdateRequiredPage::showGate(const UpdateGateState &state)
{
    const auto *blocked = state.as<UpdateGateBlocked>();
    m_checkAgain->setBusy(blocked && blocked->checking);
    retranslate();
}

// Takes nothing from its callers and reads everything from the container, so the constructor,
// showGate() and changeEvent() can all call it at any time and get the same result for the same
// state.
void UpdateRequiredPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    ProviderContainer &container = containerOf(this);
    const UpdateGateState state = container.read(updateGateProvider);
    const auto *blocked = state.as<UpdateGateBlocked>();
    // A gate blocked by a refusal before any policy arrived has none; the page then shows the
    // default text and hides the policy line.
    const std::optional<AppVersionPolicy> policy = blocked ? blocked->policy : std::nullopt;
    const InstalledApp installed = container.read(installedAppProvider);

    m_title->setText(texts.updateRequiredTitle());
    const std::optional<QString> note = policy ? policy->messageIn(texts.localeName()) : std::nullopt;
    // The note comes from the policy and may run in another direction than the page, so it is
    // isolated from the text around it. A policy without a note for this language falls back to
    // the default text.
    m_message->setText(note ? BidiText::isolated(this, *note) : texts.updateRequiredText());
    m_update->setLabel(texts.updateNow());
    m_checkAgain->setLabel(texts.updateCheckAgain());

    // Build 412 with version 2.3.0 shows both, build 412 alone shows just the number, and without
    // a build number the line is hidden.
    if (installed.buildNumber) {
        const QString build = QString::number(*installed.buildNumber);
        m_version->setText(installed.version ? texts.updateYourVersion(BidiText::isolated(this, *installed.version), build)
                                             : texts.updateYourBuild(build));
    }
    m_version->setVisible(installed.buildNumber.has_value());
    if (policy)
        m_policy->setText(texts.updatePolicyLine(QString::number(policy->minimumBuild),
                                                 BidiText::isolated(this, policy->latestVersion)));
    // Hiding the line also covers a text left from an earlier policy, which is not cleared.
    m_policy->setVisible(policy.has_value());
}

// The base class gets the event in every case, a language change included, so the widget's own
// handling stays intact.
void UpdateRequiredPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// The page can be destroyed while the check runs, for instance when the gate opens and the router
// leaves it. After the await the code therefore goes through `self` and never through `this`.
QCoro::Task<void> UpdateRequiredPage::checkAgain()
{
    const QPointer<UpdateRequiredPage> self(this);
    UpdateGateController &gate = containerOf(this).read(updateGateProvider.notifier());
    const std::optional<CheckAgain> outcome = co_await gate.checkAgain();
    // No outcome means that no check was started or that the controller went away meanwhile, so
    // there is nothing to report.
    if (!self || !outcome)
        co_return;
    // A cleared gate gets no message, because the router leaves the page. A failed outcome
    // includes an answer taken from the kept policy, and is shown as a network failure.
    if (*outcome == CheckAgain::stillRequired)
        showAppSnackBar(self, AppLocalizations::of(self).updateStillRequired());
    else if (*outcome == CheckAgain::failed)
        showAppSnackBar(self, failureTextFor(self, NetworkFailure::instance()));
}

} // namespace velmora
