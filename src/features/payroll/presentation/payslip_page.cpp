/*
 * Builds the page of one pay slip and runs the actions on it. The constructor lays out four cards
 * and six hidden buttons, then binds the view to a provider keyed by the slip id and the `mine`
 * flag. A slip that arrives goes to showPayslip, which stores it, and the fill methods rebuild the
 * header and the card bodies from that stored copy. A language change takes the same path through
 * retranslate, so the fill methods also cope with having no slip yet. The write actions test the
 * slip's rights again before they start a coroutine, which watches the page through a QPointer
 * because a sheet or dialog can outlast it.
 */
#include "features/payroll/presentation/payslip_page.h"

#include "features/media/presentation/widgets/receipt_photos.h"
#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payroll_state.h"
#include "features/payroll/presentation/payslip_pdf_share.h"
#include "features/payroll/presentation/widgets/payslip_forms.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "features/settings/presentation/settings_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/reason_sheet.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace payslip_page_detail {

constexpr int sideColumnWidth = 380;
constexpr int toneSquareSize = 40;
// A 22-pixel icon centred in a 40-pixel square leaves 9 pixels of tint on each side.
constexpr int toneSquareIcon = 22;
constexpr int toneSquareRadius = 10;

// A leading icon on a square tinted in its tone.
class ToneSquare final : public QWidget {
public:
    ToneSquare(const AppIcon &icon, AppTone tone) : m_tone(tone)
    {
        setFixedSize(toneSquareSize, toneSquareSize);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_icon = new AppIconView(icon, toneSquareIcon, AppTones::foregroundOf(tone, this));
        layout->addWidget(m_icon, 0, Qt::AlignCenter);
    }

protected:
    // Paints the tinted square alone. The icon is a child widget, which Qt draws after its parent,
    // so it ends up on top.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw an outline round the square.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTones::backgroundOf(m_tone, this));
        painter.drawRoundedRect(QRectF(rect()), toneSquareRadius, toneSquareRadius);
    }

private:
    AppTone m_tone;
    AppIconView *m_icon;
};

struct LineStyle {
    AppIcon icon;
    AppTone tone;
};

// The switch has no default label, so a compiler that warns about unhandled enum values can point
// here when a kind is added. An unknown kind, or a value outside the enum, falls through to the
// neutral receipt.
LineStyle lineStyle(PayslipLineKind kind)
{
    switch (kind) {
    case PayslipLineKind::base: return {AppIcon::named(QStringLiteral("account_balance_wallet")), AppTone::brand};
    case PayslipLineKind::commission: return {AppIcon::named(QStringLiteral("percent")), AppTone::info};
    case PayslipLineKind::allowances: return {AppIcon::payments(), AppTone::brand};
    case PayslipLineKind::productivityBonus: return {AppIcon::trendingUp(), AppTone::success};
    case PayslipLineKind::bonus: return {AppIcon::named(QStringLiteral("add_card")), AppTone::success};
    case PayslipLineKind::deduction: return {AppIcon::named(QStringLiteral("remove_circle")), AppTone::error};
    case PayslipLineKind::unknown: break;
    }
    return {AppIcon::receipt(), AppTone::neutral};
}

// The widget has no parent yet; adding it to a layout that sits on a widget gives it one, so the
// caller has to place what it gets.
AppText *mutedLine(const QString &text)
{
    auto *line = new AppText(text, AppTextStyle::bodySmall);
    line->setColor(AppColors::color(AppColors::mutedInk));
    return line;
}

// Installs the column as the layout of `host`, which must not have a layout already. The margins
// are cleared because nested columns would otherwise each add the style's default margins to the
// gaps chosen here.
QVBoxLayout *bareColumn(QWidget *host, int spacing)
{
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Absent, empty and whitespace-only count the same: a name of two spaces gives false. A true
// result also means the optional holds a value, so callers may dereference it straight after the
// test.
bool hasText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// Gross, deductions with their sign turned (a deduction of 50 reads minus 50) and the net,
// emphasised and red below zero.
void addTotals(QVBoxLayout *column, const PayslipSummary &summary, const AppFormatters &formatters,
               const AppLocalizations &texts)
{
    // The three figures are shown as the slip gives them and are not checked against each other.
    // With a gross of 1000 and deductions of 1200 held beside a net of -200, the rows read 1000,
    // -1200 and -200, the last in the error tone.
    column->addWidget(new AppAmountRow(texts.payslipPdfGrossPay(), formatters.money(summary.gross)));
    column->addWidget(new AppAmountRow(texts.payslipPdfDeductions(), formatters.money(-summary.deductions)));
    column->addWidget(new AppAmountRow(texts.payslipPdfNetPay(), formatters.money(summary.net), true,
                                       summary.net.isNegative() ? std::optional<AppTone>(AppTone::error) : std::nullopt));
}

// The approval, asked first; its outcome in a snack bar while the page is there.
QCoro::Task<void> approveThroughDialog(QPointer<PayslipPage> page, Payslip payslip)
{
    // The texts, the formatters and the dialog are all reached through the page, so without it
    // there is nothing to ask.
    if (!page)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(page);
    const AppFormatters &formatters = AppFormatters::of(page);
    // The name is isolated so that one written in the other direction does not reorder the
    // sentence and the amount round it.
    const ConfirmTexts question{
        .title = texts.payslipApproveTitle(),
        .message = texts.payslipApproveMessage(BidiText::isolated(page, payslip.summary.staffName),
                                               formatters.money(payslip.summary.net)),
        .confirmLabel = texts.payslipApprove(),
        .destructive = false};
    PayslipPage *view = page.data();
    // The slip is captured by value: the one approved is the one named in the question, even if
    // the page has taken in a reloaded slip while the dialog was open.
    auto action = [view, payslip] { return containerOf(view).read(payrollActionsProvider.notifier()).approve(payslip); };
    // Both callbacks look up their answer when they are called, not when the report is built, so
    // the message is in the language of that moment and the busy flag is the current one.
    ActionReport<Payslip> how{
        .done = [view](const Payslip &) { return AppLocalizations::of(view).payslipApproved(); },
        .busy = [view] { return containerOf(view).read(payrollActionsProvider).busy; }};
    QCoro::Task<void> asking = confirmAndRun(view, std::move(action), question, how);
    // The question and the report are locals of this coroutine, so they stay alive in its frame
    // until the await ends.
    co_await std::move(asking);
}

// Says `message` on the page when a sheet gave back a slip and the page is still there.
QCoro::Task<void> sayWhenWritten(QPointer<PayslipPage> page, QCoro::Task<std::optional<Payslip>> sheet,
                                 QString (AppLocalizations::*message)() const)
{
    // The task is a by-value parameter, so this coroutine owns the sheet's task for as long as it
    // waits. An empty result means no slip came back, and nothing is said.
    const std::optional<Payslip> written = co_await std::move(sheet);
    // The page is tested after the await because it may have been destroyed while the sheet was
    // open. The message comes in as a member pointer so that its text is looked up only now, in
    // the language then in use.
    if (written && page)
        showAppSnackBar(page, (AppLocalizations::of(page).*message)());
}

// The reason sheet of a void or a cancel, bound to the payroll actions for its busy flag and
// failure.
template <typename Save>
QCoro::Task<std::optional<Payslip>> askReason(PayslipPage *page, const ReasonTexts &question, Save save)
{
    // Not a coroutine itself: it hands on the sheet's own task. `save` is a template parameter so
    // that each caller's lambda keeps its type; both callers take the provider container and the
    // typed reason.
    return showReasonSheet(page, question, payrollActionsProvider, std::move(save));
}

} // namespace payslip_page_detail

using namespace payslip_page_detail;

// Buttons and section titles are made with empty texts here and get them from retranslate at the
// end. section() is static, so it can be called in the initialiser list while the page is still
// being built.
PayslipPage::PayslipPage(QString payslipId, bool mine, QWidget *parent)
    : AppPage(QString(), parent), m_id(std::move(payslipId)), m_mine(mine),
      m_approve(new AppButton(QString(), AppButtonVariant::primary)),
      m_record(new AppButton(QString(), AppButtonVariant::primary)),
      m_share(new AppButton(QString(), AppButtonVariant::outline)),
      m_editNote(new AppButton(QString(), AppButtonVariant::outline)),
      m_void(new AppButton(QString(), AppButtonVariant::ghost)),
      m_cancel(new AppButton(QString(), AppButtonVariant::ghost)), m_details(section()), m_breakdown(section()),
      m_payments(section()), m_note(section())
{
    ProviderContainer &container = containerOf(this);
    m_approve->setLeadingIcon(AppIcon::checkCircle());
    m_record->setLeadingIcon(AppIcon::payments());
    m_share->setLeadingIcon(AppIcon::named(QStringLiteral("download")));
    m_editNote->setLeadingIcon(AppIcon::named(QStringLiteral("sticky_note_2")));
    m_void->setLeadingIcon(AppIcon::block());
    m_void->setVariant(AppButtonVariant::destructive);
    m_cancel->setVariant(AppButtonVariant::destructive);
    m_cancel->setLeadingIcon(AppIcon::named(QStringLiteral("event_busy")));
    const QList<AppButton *> buttons{m_approve, m_record, m_share, m_editNote, m_void, m_cancel};
    // The rights are known only once a slip is there, so no action is offered until fillFrame has
    // one to read them from.
    for (AppButton *button : buttons)
        button->hide();
    // shownActions walks the buttons in this same order; a button added here has to be added there
    // too.
    setActions({buttons.begin(), buttons.end()});
    connect(m_approve, &AppButton::clicked, this, &PayslipPage::approve);
    connect(m_record, &AppButton::clicked, this, &PayslipPage::recordPayment);
    connect(m_share, &AppButton::clicked, this, &PayslipPage::share);
    connect(m_editNote, &AppButton::clicked, this, &PayslipPage::editNote);
    connect(m_void, &AppButton::clicked, this, &PayslipPage::voidLastPayment);
    connect(m_cancel, &AppButton::clicked, this, &PayslipPage::cancelPayslip);

    auto *columns = new AppDetailLayout({m_breakdown.card, m_payments.card}, {m_details.card, m_note.card},
                                        sideColumnWidth);
    // This is not the two columns laid end to end, which would start with the breakdown: the
    // details move to the front, and the note stays last.
    columns->setNarrowOrder({m_details.card, m_breakdown.card, m_payments.card, m_note.card});
    m_view = new AsyncView(columns);
    addContent(m_view);

    // Kept alive while the page shows, without reacting: the actions' busy flag and failure are
    // shared by the page and its sheets, and the settings are at hand when the PDF is shared.
    observe(this, container, payrollActionsProvider, [](const SubmitState &) {});
    observe(this, container, organizationSettingsProvider, [](const AsyncValue<OrganizationSettings> &) {});
    // Id and flag together form the key, so the same slip opened from the payroll and from the
    // member's own pages is looked up under two different keys.
    m_view->bind(container, payslipProvider(PayslipKey{m_id, m_mine}),
                 [this](const Payslip &payslip) { showPayslip(payslip); });
    // Comes last because it sets texts on all the buttons and sections made above. Without a slip
    // the fill methods stop after the back link and the card titles.
    retranslate();
}

// The title sits in the outer column and not in the body, so a refill replaces the content and
// keeps the title widget. The body stays null until the first call of freshBody.
PayslipPage::Section PayslipPage::section()
{
    Section made;
    auto *content = new QWidget;
    made.column = bareColumn(content, AppGaps::l);
    made.title = new AppText(QString(), AppTextStyle::titleMedium);
    made.title->setHeading(true);
    made.column->addWidget(made.title);
    made.card = new AppCard(content);
    made.card->setInset(AppGaps::xl);
    return made;
}

// Every refill starts from an empty body, so the fill methods only ever add widgets and never
// update old ones. Pointers kept into the former body, such as m_badge and those in m_paymentRows,
// must be set anew by the caller, because their widgets are about to go.
QVBoxLayout *PayslipPage::freshBody(Section &section)
{
    if (section.body) {
        // The old body leaves the layout and is hidden at once, so it is never seen beside the new
        // one. Its deletion waits for the event loop, which keeps a child that is still inside an
        // event handler valid until that handler returns.
        section.column->removeWidget(section.body);
        section.body->hide();
        section.body->deleteLater();
    }
    section.body = new QWidget;
    section.column->addWidget(section.body);
    // Shown now, not at the next turn of the event loop (as a widget added to a shown page would
    // be): a payslip that changes while the page shows never leaves a frame of empty cards.
    section.body->show();
    return bareColumn(section.body, AppGaps::m);
}

void PayslipPage::showPayslip(const Payslip &payslip)
{
    // Must come first: the fill methods take no argument and read the stored slip.
    m_payslip = payslip;
    fillFrame();
    fillDetails();
    fillBreakdown();
    fillPayments();
    fillNote();
}

void PayslipPage::fillFrame()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Set before the test for a slip, so the way back is there while the slip is still loading or
    // could not be loaded.
    if (m_mine)
        setBack(texts.settingsMyWork(), [this] { goToLocation(this, Routes::myWork); });
    else
        setBack(texts.modulePayroll(), [this] { goToLocation(this, Routes::module(AppModule::payroll)); });
    // Title, subtitle and buttons are left as they are; the constructor has already hidden the
    // buttons.
    if (!m_payslip)
        return;
    const AppFormatters &formatters = AppFormatters::of(this);
    const Payslip &slip = *m_payslip;
    const QString period = payslipPeriod(slip.summary, formatters);
    // The payroll reads the member's name above period, position and number; the member reads the
    // period above position and number. The period goes into the subtitle only when it is not
    // already the title.
    setTitle(m_mine ? period : slip.summary.staffName);
    QStringList parts;
    if (!m_mine)
        parts.append(period);
    parts.append(slip.summary.position.name);
    parts.append(slip.summary.number);
    setSubtitle(formatters.details(parts));

    m_approve->setVisible(slip.can(PayslipAction::approve));
    m_record->setVisible(slip.can(PayslipAction::recordPayment));
    m_share->setVisible(true);
    m_editNote->setVisible(slip.can(PayslipAction::edit));
    // Needs the right and a payment to apply it to. voidLastPayment tests the same two things, so
    // a visible button always has something to void.
    m_void->setVisible(slip.can(PayslipAction::voidPayment) && slip.latestPayment().has_value());
    m_cancel->setVisible(slip.can(PayslipAction::cancel));
}

// The card title is set before the test for a slip, so the card is named even while it has no
// content. The other card methods follow the same split.
void PayslipPage::fillDetails()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_details.title->setText(texts.payslipPdfDetails());
    if (!m_payslip)
        return;
    const AppFormatters &formatters = AppFormatters::of(this);
    const Payslip &slip = *m_payslip;
    const PayslipSummary &summary = slip.summary;
    QVBoxLayout *column = freshBody(m_details);

    // Each fill makes a new badge, so a pointer taken from statusBadge() earlier must not be kept
    // across a refill.
    m_badge = new PayslipStatusBadge(summary.status, summary.live, summary.statusName);
    column->addWidget(m_badge);
    if (summary.live)
        column->addWidget(mutedLine(texts.payslipLiveNote()));

    column->addWidget(new AppDetailRow(AppIcon::receiptLong(), texts.payslipNumber(), summary.number, true));
    column->addWidget(new AppDetailRow(AppIcon::calendar(), texts.payslipPdfPeriod(),
                                       formatters.date(summary.periodStart) + QStringLiteral(" – ")
                                           + formatters.date(summary.periodEnd)));
    column->addWidget(new AppDetailRow(AppIcon::named(QStringLiteral("badge")), texts.payslipPdfJob(),
                                       summary.position.name));
    if (slip.payType)
        column->addWidget(new AppDetailRow(AppIcon::payments(), texts.payslipPdfPayType(),
                                           PayrollLabels::payslipPayTypeName(texts, *slip.payType)));
    column->addWidget(new AppDetailRow(AppIcon::venue(), texts.payslipPdfChargedTo(),
                                       summary.venueName.value_or(texts.payslipPdfWholeOrganization())));

    if (hasText(slip.createdBy))
        column->addWidget(mutedLine(texts.payslipMadeBy(*slip.createdBy)));
    if (hasText(slip.approvedBy) && slip.approvedAt)
        column->addWidget(mutedLine(texts.payslipApprovedBy(*slip.approvedBy, formatters.dateTime(*slip.approvedAt))));
    // The approval line needs both a name and a time, but a cancellation is shown whenever its
    // time is known, with a dash in place of a missing name. The reason below is tested on its
    // own.
    if (slip.cancelledAt)
        column->addWidget(mutedLine(texts.payslipCancelledBy(hasText(slip.cancelledBy) ? *slip.cancelledBy : QStringLiteral("—"),
                                                             formatters.dateTime(*slip.cancelledAt))));
    if (hasText(slip.cancelReason))
        column->addWidget(mutedLine(texts.payslipCancelReason(BidiText::isolated(this, *slip.cancelReason))));

    column->addWidget(new AppDivider);
    addTotals(column, summary, formatters, texts);
    // On a draft or a cancelled slip these two rows are left out; payslipPdfContent makes the same
    // test, so change both together. With 400 paid and 500 outstanding, the rows read 400 in the
    // success tone and 500 in the warning tone. An outstanding amount of zero or less loses the
    // warning.
    if (summary.status != PayslipStatus::draft && summary.status != PayslipStatus::cancelled) {
        column->addWidget(new AppAmountRow(texts.payslipPdfPaid(), formatters.money(summary.paid), false, AppTone::success));
        column->addWidget(new AppAmountRow(texts.payslipPdfToPay(), formatters.money(summary.outstanding), true,
                                           summary.outstanding.isPositive() ? std::optional<AppTone>(AppTone::warning)
                                                                            : std::nullopt));
    }
}

void PayslipPage::fillBreakdown()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_breakdown.title->setText(texts.payslipPdfBreakdown());
    if (!m_payslip)
        return;
    const AppFormatters &formatters = AppFormatters::of(this);
    const Payslip &slip = *m_payslip;
    QVBoxLayout *column = freshBody(m_breakdown);
    // A slip without lines still gets the divider and the totals below, since those come from the
    // summary and not from the lines.
    if (slip.lines.isEmpty()) {
        column->addWidget(mutedLine(texts.payslipNoLines()));
    } else {
        for (const PayslipLine &line : slip.lines) {
            const LineStyle style = lineStyle(line.kind);
            auto *body = new QWidget;
            QVBoxLayout *lines = bareColumn(body, AppGaps::xxs);
            lines->addWidget(new AppText(line.label, AppTextStyle::bodyMedium));
            // The PDF calls this same function but passes its own way of joining the parts; the
            // page passes none.
            const std::optional<QString> detail = payslipLineDetail(line, slip.payType, formatters, texts);
            if (detail && !detail->isEmpty())
                lines->addWidget(mutedLine(BidiText::isolated(this, *detail)));
            auto *amount = new AppText(formatters.money(line.amount), AppTextStyle::titleSmall);
            // Only the colour marks a deduction here. A line held as 50 reads 50 in red, whereas
            // addTotals turns the sign of the total.
            if (line.kind == PayslipLineKind::deduction)
                amount->setColor(AppColors::color(AppColors::error));
            column->addWidget(new AppCardRow(new ToneSquare(style.icon, style.tone), body, amount));
        }
    }
    column->addWidget(new AppDivider);
    addTotals(column, slip.summary, formatters, texts);
}

void PayslipPage::fillPayments()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_payments.title->setText(texts.payslipPdfPayments());
    if (!m_payslip)
        return;
    const AppFormatters &formatters = AppFormatters::of(this);
    QVBoxLayout *column = freshBody(m_payments);
    // The old rows point at widgets in the body that freshBody has just discarded. Clearing comes
    // before the early return below, so a slip without payments leaves no stale rows either.
    m_paymentRows.clear();
    if (m_payslip->payments.isEmpty()) {
        column->addWidget(mutedLine(texts.payslipNoPayments()));
        return;
    }
    const QList<PayslipPayment> &payments = m_payslip->payments;
    // Walked backwards to put the newest payment on top, which relies on the slip holding its
    // payments oldest first. m_paymentRows is filled in the same pass and so has the order of the
    // screen.
    for (auto it = payments.crbegin(); it != payments.crend(); ++it) {
        const PayslipPayment &payment = *it;
        const bool voided = payment.isVoided();
        // Dividers go between payments only: three payments get two.
        if (it != payments.crbegin())
            column->addWidget(new AppDivider);
        PaymentRow row;
        row.paymentId = payment.id;
        QStringList badgeLabels;

        auto *body = new QWidget;
        QVBoxLayout *lines = bareColumn(body, AppGaps::xxs);
        row.title = new AppText(formatters.details({payment.paymentMethod.name, formatters.dateTime(payment.paidAt)}),
                                AppTextStyle::titleSmall);
        lines->addWidget(row.title);
        // Blank fields are skipped, so a payment with none of them shows its title line alone.
        QStringList muted;
        if (hasText(payment.paidBy))
            muted.append(texts.payslipPdfPaidBy(*payment.paidBy));
        if (hasText(payment.paidTo))
            muted.append(texts.payslipHandedTo(BidiText::isolated(this, *payment.paidTo)));
        if (hasText(payment.reference))
            muted.append(texts.payslipPdfReference(*payment.reference));
        if (hasText(payment.note))
            muted.append(BidiText::isolated(this, *payment.note));
        for (const QString &text : std::as_const(muted))
            lines->addWidget(mutedLine(text));
        // The badge holder is made only when there is a badge to put in it, as an empty one would
        // still take up spacing in the column. A voided payment that has an expense id gets both
        // badges.
        if (voided || payment.expenseId) {
            auto *badges = new QWidget;
            auto *wrap = new AppWrapLayout(badges, AppGaps::m, AppGaps::xs);
            wrap->setContentsMargins(0, 0, 0, 0);
            if (voided)
                wrap->addWidget(new AppBadge(texts.payslipPaymentVoided(), AppTone::error, AppIcon::block()));
            if (payment.expenseId)
                wrap->addWidget(new AppBadge(texts.payslipPaymentInExpenses(), AppTone::accent, AppIcon::receipt()));
            lines->addWidget(badges);
            for (const AppBadge *badge : badges->findChildren<AppBadge *>())
                badgeLabels.append(badge->label());
        }
        if (voided) {
            // A voided payment must carry its time, which is read below without a test. Only the
            // name and the reason may be missing, and a dash stands in for the name.
            const QString by = hasText(payment.voidedBy) ? *payment.voidedBy : QStringLiteral("—");
            const QString reason = hasText(payment.voidReason) ? BidiText::isolated(this, *payment.voidReason) : QString();
            lines->addWidget(mutedLine(texts.payslipVoidedBy(by, formatters.dateTime(*payment.voidedAt)) + QStringLiteral(": ")
                                       + reason));
        }

        auto *end = new QWidget;
        auto *endRow = new QHBoxLayout(end);
        endRow->setContentsMargins(0, 0, 0, 0);
        endRow->setSpacing(AppGaps::xs);
        row.amount = new AppText(formatters.money(payment.amount), AppTextStyle::titleSmall);
        // A voided payment keeps its place and its figure; the amount is only muted and struck
        // through.
        if (voided) {
            row.amount->setColor(AppColors::color(AppColors::mutedInk));
            row.amount->setStrikeOut(true);
        }
        row.receipts = new ReceiptPhotosButton(payment.receipts);
        endRow->addWidget(row.amount);
        endRow->addWidget(row.receipts);

        auto *square = voided ? new ToneSquare(AppIcon::block(), AppTone::neutral)
                              : new ToneSquare(AppIcon::payments(), AppTone::success);
        column->addWidget(new AppCardRow(square, body, end));
        // The search covers `body` alone. The amount sits in `end`, so it is not among these texts
        // and is reached through row.amount.
        for (const AppText *text : body->findChildren<AppText *>())
            row.texts.append(text->text());
        row.texts.append(badgeLabels);
        m_paymentRows.append(row);
    }
}

void PayslipPage::fillNote()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_note.title->setText(texts.payslipPdfNote());
    if (!m_payslip)
        return;
    QVBoxLayout *column = freshBody(m_note);
    // A note of spaces only counts as none and gives the muted line.
    if (hasText(m_payslip->note))
        column->addWidget(new AppText(BidiText::isolated(this, *m_payslip->note), AppTextStyle::bodyMedium));
    else
        column->addWidget(mutedLine(texts.payslipNoNote()));
}

QStringList PayslipPage::shownActions() const
{
    QStringList shown;
    for (const AppButton *button : {m_approve, m_record, m_share, m_editNote, m_void, m_cancel})
        if (!button->isHidden())
            shown.append(button->label());
    return shown;
}

// Public, so it can be called without its button; the right is therefore tested here as well as in
// fillFrame. The coroutine receives its own copy of the slip.
void PayslipPage::approve()
{
    if (!m_payslip || !m_payslip->can(PayslipAction::approve))
        return;
    fireAndForget(approveThroughDialog(this, *m_payslip), "approving a payslip");
}

void PayslipPage::recordPayment()
{
    if (!m_payslip || !m_payslip->can(PayslipAction::recordPayment))
        return;
    QCoro::Task<std::optional<Payslip>> sheet = showPayslipPaymentForm(this, *m_payslip);
    // The slip that comes back serves only as the sign that something was written. It is not
    // stored: the page changes when the bound provider delivers a slip to showPayslip.
    fireAndForget(sayWhenWritten(this, std::move(sheet), &AppLocalizations::payslipPaymentRecorded),
                  "recording a payslip payment");
}

void PayslipPage::share()
{
    // No right is tested, in line with fillFrame, which shows this button for any slip.
    if (m_payslip)
        sharePayslipPdf(this, *m_payslip);
}

void PayslipPage::editNote()
{
    // The general edit right governs the note; it is also what makes the button visible.
    if (!m_payslip || !m_payslip->can(PayslipAction::edit))
        return;
    QCoro::Task<std::optional<Payslip>> sheet = showPayslipNoteForm(this, *m_payslip);
    fireAndForget(sayWhenWritten(this, std::move(sheet), &AppLocalizations::payslipNoteSaved), "editing a payslip note");
}

void PayslipPage::voidLastPayment()
{
    if (!m_payslip || !m_payslip->can(PayslipAction::voidPayment))
        return;
    // A copy, so the amount and time in the message and the payment sent off below are the same
    // one.
    const std::optional<PayslipPayment> latest = m_payslip->latestPayment();
    if (!latest)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const ReasonTexts question{
        .title = texts.payslipVoidTitle(),
        .message = texts.payslipVoidMessage(formatters.money(latest->amount), formatters.dateTime(latest->paidAt)),
        .submitLabel = texts.payslipVoidLastPayment(),
        .destructive = true};
    // Slip and payment are captured by value because the sheet stays open after this method has
    // returned, and a reload may replace m_payslip meanwhile. What is voided is then still the
    // payment the message described.
    auto save = [slip = *m_payslip, payment = *latest](ProviderContainer &container, QString reason) {
        return container.read(payrollActionsProvider.notifier()).voidPayment(slip, payment, std::move(reason));
    };
    QCoro::Task<std::optional<Payslip>> sheet = askReason(this, question, std::move(save));
    fireAndForget(sayWhenWritten(this, std::move(sheet), &AppLocalizations::payslipPaymentVoidedDone),
                  "voiding a payslip payment");
}

void PayslipPage::cancelPayslip()
{
    if (!m_payslip || !m_payslip->can(PayslipAction::cancel))
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const ReasonTexts question{.title = texts.payslipCancelTitle(),
                               .message = texts.payslipCancelMessage(),
                               .submitLabel = texts.payslipCancel(),
                               .destructive = true};
    // Holds its own slip for the same reason as the void: the sheet is still open when this method
    // is done.
    auto save = [slip = *m_payslip](ProviderContainer &container, QString reason) {
        return container.read(payrollActionsProvider.notifier()).cancel(slip, std::move(reason));
    };
    QCoro::Task<std::optional<Payslip>> sheet = askReason(this, question, std::move(save));
    fireAndForget(sayWhenWritten(this, std::move(sheet), &AppLocalizations::payslipCancelled), "cancelling a payslip");
}

void PayslipPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_approve->setLabel(texts.payslipApprove());
    m_record->setLabel(texts.payslipRecordPayment());
    m_share->setLabel(texts.payslipSharePdf());
    m_editNote->setLabel(texts.payslipEditNote());
    m_void->setLabel(texts.payslipVoidLastPayment());
    m_cancel->setLabel(texts.payslipCancel());
    // The cards hold finished strings, names and formatted dates and amounts alike, so a new
    // language means building them again. The stored slip is enough for that; nothing is fetched.
    fillFrame();
    fillDetails();
    fillBreakdown();
    fillPayments();
    fillNote();
}

void PayslipPage::changeEvent(QEvent *event)
{
    // The base class goes first, so it has dealt with the change before the page refills itself.
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
