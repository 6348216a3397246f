/*
 * Carries a generation from the press to its result. The confirming coroutine reads the month and
 * venue, may wait for the venue's name, and hands the question, the request and the callbacks to
 * `confirmAndRun`; on success a callback opens the result sheet. The page can go away during a
 * wait, so it is held through a `QPointer`, tested after the venue wait and in the callbacks. The
 * sheet builds its rows once from the result it was given and rewrites only their texts when the
 * language or locale changes.
 */
#include "features/payroll/presentation/widgets/payslip_generation.h"

#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payroll_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/widgets/action_reports.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "shared/state/venue_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int generatedIconSize = 20;
constexpr int skippedAvatarSize = 32;

// The name of the chosen venue once the venues have loaded; none when they cannot load or do not
// hold it.
QCoro::Task<std::optional<QString>> chosenVenueName(SharedFuture<QList<VenueSummary>> loading, QString venueId)
{
    // A venue load that failed throws at the `co_await`, so the wait has to stand inside the try;
    // otherwise the failure would reach the caller and no question would be asked.
    try {
        const QList<VenueSummary> venues = co_await loading;
        for (const VenueSummary &venue : venues) {
            if (venue.id == venueId)
                co_return venue.name;
        }
    } catch (...) {
        // Without the venues the question names no venue; the request still carries it.
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<void> confirmPayslipGeneration(QWidget *page)
{
    const QPointer<QWidget> view(page);
    ProviderContainer &container = containerOf(page);
    // Both are read before the first wait and captured by value below, so the question and the
    // request speak of the same month and venue even if the page's choice changes meanwhile.
    const QDate month = container.read(payrollMonthProvider).firstDay();
    const std::optional<QString> venueId = container.read(financeVenueProvider);
    std::optional<QString> venueName;
    if (venueId) {
        QCoro::Task<std::optional<QString>> naming =
            chosenVenueName(container.read(venueOptionsProvider.future()), *venueId);
        venueName = co_await std::move(naming);
        // The page may have been destroyed while the venues loaded; the text lookups below need a
        // live widget, so the run ends here without asking.
        if (!view)
            co_return;
    }

    const AppLocalizations &texts = AppLocalizations::of(view);
    const AppFormatters &formatters = AppFormatters::of(view);
    // Without a venue the list holds one paragraph and the join adds nothing; with one, a blank
    // line parts the two. The venue's name is isolated so that its writing direction cannot
    // reorder the sentence around it.
    QStringList paragraphs{texts.payrollGenerateMessage()};
    if (venueId)
        paragraphs << (venueName ? texts.payrollGenerateOnlyVenue(BidiText::isolated(view, *venueName))
                                 : texts.payrollGenerateOnlyChosenVenue());
    ConfirmTexts question{.title = texts.payrollGenerateTitle(formatters.monthYear(month)),
                          .message = paragraphs.join(QStringLiteral("\n\n")),
                          .confirmLabel = texts.payrollGenerate()};
    // Both callbacks test `view` first: once the page is gone no sheet is opened and busy reads as
    // false. The success callback cannot wait, so it starts the sheet's task on its own.
    ActionReport<GeneratedPayslips> how{
        .onSuccess =
            [view, month](const GeneratedPayslips &result) {
                if (view)
                    fireAndForget(showGeneratedPayslips(view, month, result), QStringLiteral("showing generated pay slips"));
            },
        .busy = [view] { return view && containerOf(view).read(payrollActionsProvider).busy; }};
    QCoro::Task<void> asking = confirmAndRun(
        view,
        [view, month, venueId] { return containerOf(view).read(payrollActionsProvider.notifier()).generate(month, venueId); },
        std::move(question), std::move(how));
    co_await std::move(asking);
}

// ---------------------------------------------------------------------------------------------

GeneratedPayslipsSheet::GeneratedPayslipsSheet(QDate month, GeneratedPayslips result, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_month(month), m_result(std::move(result)),
      m_icon(new AppIconView(AppIcon(), generatedIconSize, QColor())), m_made(new AppText(QString(), AppTextStyle::bodyLarge)),
      m_skipped(new AppText(QString(), AppTextStyle::bodyMedium))
{
    // Only the slips made count here: a result with no slips and three skipped members gets the
    // information icon in muted ink.
    const bool madeAny = !m_result.payslips.isEmpty();
    m_icon->setIcon(madeAny ? AppIcon::check() : AppIcon::named(QStringLiteral("info")));
    m_icon->setColor(madeAny ? AppTones::foregroundOf(AppTone::success, this) : AppColors::color(AppColors::mutedInk));
    auto *first = new QWidget;
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(AppGaps::m);
    firstRow->addWidget(m_icon, 0, Qt::AlignTop);
    firstRow->addWidget(m_made, 1);
    addField(first);
    m_skipped->setColor(AppColors::color(AppColors::mutedInk));
    addField(m_skipped);

    // Rows are appended in the order of `m_result.skipped`, and `retranslate` relies on it: row i
    // takes its name and reason from skipped member i.
    for (const SkippedPayslipMember &member : m_result.skipped) {
        SkippedRow row;
        row.name = new AppText(QString(), AppTextStyle::titleSmall);
        row.reason = new AppText(QString(), AppTextStyle::bodySmall);
        row.reason->setColor(AppColors::color(AppColors::mutedInk));
        auto *line = new QWidget;
        auto *lineRow = new QHBoxLayout(line);
        lineRow->setContentsMargins(0, 0, 0, 0);
        lineRow->setSpacing(AppGaps::l);
        lineRow->addWidget(new AppAvatar(member.staffName, QString(), skippedAvatarSize), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(AppGaps::xxs);
        texts->addWidget(row.name);
        texts->addWidget(row.reason);
        lineRow->addLayout(texts, 1);
        addField(line);
        m_rows << row;
    }
    // The sheet has nothing to send, so its main button only dismisses the route; without a route
    // around the sheet the press does nothing.
    connect(this, &AppFormSheet::submitRequested, this, [this] {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->dismiss();
    });
    // Runs last, because it fills the labels that were made empty above, those in `m_rows`
    // included.
    retranslate();
}

void GeneratedPayslipsSheet::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.payrollGeneratedTitle(formatters.monthYear(m_month)));
    setSubmitLabel(kit.done());
    setCancelLabel(texts.payrollClose());
    const int made = int(m_result.payslips.size());
    const int skipped = int(m_result.skipped.size());
    // The count goes in twice, as a number and as text already formatted for the locale.
    m_made->setText(texts.payrollGeneratedCount(made, formatters.integer(made)));
    m_skipped->setText(texts.payrollSkippedCount(skipped, formatters.integer(skipped)));
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const SkippedPayslipMember &member = m_result.skipped.at(i);
        m_rows.at(i).name->setText(BidiText::isolated(this, member.staffName));
        m_rows.at(i).reason->setText(BidiText::isolated(this, PayrollLabels::skipReason(texts, member)));
    }
}

void GeneratedPayslipsSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

QCoro::Task<void> showGeneratedPayslips(QWidget *context, QDate month, GeneratedPayslips result)
{
    auto *sheet = new GeneratedPayslipsSheet(month, std::move(result));
    // The sheet's answer is dropped: closing it by either button only ends the wait.
    QCoro::Task<std::optional<bool>> closing = showAppSheet<bool>(context, sheet);
    co_await std::move(closing);
}

} // namespace velmora
