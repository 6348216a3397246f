/*
 * Shows a booking's payment plan as a card of installments and lets the user rewrite it in a
 * sheet. The editor keeps two parallel lists, the row data and the widgets made from it; the
 * widgets are thrown away and rebuilt whenever a row is added or removed, so the data outlives
 * them. Typing writes back into the data, from which the remainder and the items to save are
 * worked out. Saving goes through the bookings notifier, whose submit states return to the editor
 * as a busy flag, a banner and field errors. A successful write closes the sheet with the saved
 * booking.
 */
#include "features/bookings/presentation/payment_plan.h"

#include "features/bookings/domain/booking_money_fields.h"
#include "features/bookings/presentation/booking_actions.h"
#include "features/bookings/presentation/booking_money_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/di/kit_providers.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

namespace PlanKeys = BookingMoneyFields;

// Saves the rows; closes the editor with the booking as saved while it is open.
QCoro::Task<void> savePlanFrom(QPointer<PlanEditor> editor, Booking booking, QList<PlanItem> items)
{
    // The editor is a guarded pointer because the user may close the sheet while the write is
    // under way. Without an editor or a container there is nothing to save through, and the task
    // ends quietly.
    ProviderContainer *container = editor ? findContainer(editor) : nullptr;
    if (!container)
        co_return;
    // QCoro tasks start at once, so the container is needed only up to this call. Nothing after
    // the wait touches it, since it may be gone by then.
    QCoro::Task<Outcome<Booking>> saving =
        container->read(bookingActionsProvider.notifier()).updatePlan(std::move(booking), std::move(items));
    Outcome<Booking> saved = co_await std::move(saving);
    // The editor is looked at again because it may have been deleted during the wait. A failure is
    // not handled here: the sheet stays open and showState displays it.
    if (!saved.isOk() || !editor)
        co_return;
    // The user may have dismissed the sheet already, so the route is closed only while it is still
    // open. The value must be a Booking, the type showPlanEditor opens the sheet with.
    AppOverlayRoute *route = AppOverlayRoute::of(editor);
    if (route && route->isOpen())
        route->close(saved.value());
}

// Matches the due day of a row at any position: the key must begin with the list's key and a dot,
// and end in ".dueDate". Amount keys and the bare list key fail the second test.
bool isDueDateKey(const QString &key)
{
    return key.startsWith(PlanKeys::installments + QLatin1Char('.')) && key.endsWith(QStringLiteral(".dueDate"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The plan card.

InstallmentRow::InstallmentRow(Installment installment, QWidget *parent)
    : QWidget(parent), m_installment(std::move(installment)), m_lead(new AppText(QString(), AppTextStyle::bodyLarge)),
      m_paid(new AppText(QString(), AppTextStyle::bodySmall)), m_amount(new AppText(QString(), AppTextStyle::titleSmall)),
      m_badge(new AppBadge(QString(), BookingMoneyLabels::installmentTone(m_installment.status)))
{
    m_paid->setColor(AppColors::color(AppColors::mutedInk));
    // Only a part payment is spelled out: with 200 paid of 500 the line shows, with nothing paid
    // or the status already paid it hides. This is decided once, as the row never takes another
    // installment.
    m_paid->setVisible(m_installment.paid.isPositive() && m_installment.status != InstallmentStatus::paid);
    m_amount->setObjectName(QStringLiteral("installmentAmount"));

    auto *lead = new QVBoxLayout;
    lead->setContentsMargins(0, 0, 0, 0);
    lead->setSpacing(AppGaps::xxs);
    lead->addWidget(m_lead);
    lead->addWidget(m_paid);

    m_trailing = new QHBoxLayout;
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(AppGaps::m);
    m_trailing->addWidget(m_amount, 0, Qt::AlignVCenter);
    m_trailing->addWidget(m_badge, 0, Qt::AlignVCenter);

    m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(AppGaps::l);
    m_row->addLayout(lead, 3);
    m_row->addLayout(m_trailing, 2);
    // Must come after both parts are in m_row, because arrange sets their stretch by index: 0 is
    // the lead, 1 the amount with its badge.
    arrange();
    retranslate();
}

// The free space of the amount's line stands before it in a row (the amount at the end) and after
// it when stacked (the amount at the start).
void InstallmentRow::arrange()
{
    m_stacked = WindowSizeContext::largeText(this);
    // The spacer of the previous arrangement goes first, or each style change would leave one more
    // behind. Walking backwards keeps the indexes still to be visited valid, and takeAt hands over
    // ownership, hence the delete.
    for (int i = m_trailing->count() - 1; i >= 0; --i) {
        if (m_trailing->itemAt(i)->spacerItem())
            delete m_trailing->takeAt(i);
    }
    if (m_stacked)
        m_trailing->addStretch(1);
    else
        m_trailing->insertStretch(0, 1);
    m_row->setDirection(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_row->setSpacing(m_stacked ? 8 : 12);
    // The 3 to 2 split shares out width. Once the direction is top to bottom the same factors
    // would share out height, so they are set to zero.
    m_row->setStretch(0, m_stacked ? 0 : 3);
    m_row->setStretch(1, m_stacked ? 0 : 2);
}

void InstallmentRow::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // A deposit is named as such and its due date is not shown; the other installments are named
    // by their day.
    m_lead->setText(m_installment.isDeposit ? texts.bookingDepositInstallment()
                                            : texts.bookingDueBy(formatters.date(m_installment.dueDate)));
    m_paid->setText(texts.bookingPaidSoFar(formatters.money(m_installment.paid)));
    m_amount->setText(formatters.money(m_installment.amount));
    m_badge->setLabel(BookingMoneyLabels::installmentStatus(texts, VelmoraKitLocalizations::of(this),
                                                            m_installment.status, m_installment.unknownStatusName));
}

void InstallmentRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A language change alters only the words, while a style change may alter the text size that
    // arrange reads, so each event redoes just its own part.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::StyleChange)
        arrange();
}

PaymentPlanCard::PaymentPlanCard(Booking booking, Reschedule reschedule, QWidget *parent)
    : QWidget(parent), m_booking(std::move(booking))
{
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(AppGaps::l);
    // as_const keeps the range loop from detaching the shared list, which would copy the
    // installments for nothing.
    for (const Installment &installment : std::as_const(m_booking.plan.installments)) {
        auto *row = new InstallmentRow(installment);
        m_rows.append(row);
        rows->addWidget(row);
    }
    m_section = new AppSection(QString(), list);
    if (reschedule) {
        m_reschedule = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small);
        m_reschedule->setObjectName(QStringLiteral("reschedule"));
        // The callback is captured by copy, since the constructor's parameter is gone by the time
        // the button is clicked.
        connect(m_reschedule, &AppButton::clicked, this, [reschedule] { reschedule(); });
        m_section->setTrailing(m_reschedule);
    }
    auto *card = new AppCard(m_section);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    retranslate();
}

void PaymentPlanCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_section->setTitle(texts.bookingPaymentPlan());
    m_section->setSubtitle(m_booking.plan.isCustom ? texts.bookingCustomSchedule() : texts.bookingStandardSchedule());
    if (m_reschedule)
        m_reschedule->setLabel(texts.bookingReschedule());
}

void PaymentPlanCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------
// The plan editor.

PlanEditor::PlanEditor(Booking booking, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_booking(std::move(booking)),
      m_intro(new AppText(QString(), AppTextStyle::bodyMedium)), m_rowsHost(new QWidget),
      m_rowsLayout(new QVBoxLayout(m_rowsHost)), m_add(new AppButton(QString(), AppButtonVariant::ghost)),
      m_remainder(new AppText(QString(), AppTextStyle::bodyMedium)), m_fields(new FormBinder(this))
{
    m_intro->setColor(AppColors::color(AppColors::mutedInk));
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(AppGaps::xl);
    m_add->setLeadingIcon(AppIcon::add());
    m_add->setObjectName(QStringLiteral("addInstallment"));
    m_remainder->setObjectName(QStringLiteral("planRemainder"));

    auto *footer = new QWidget;
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(AppGaps::l);
    footerLayout->addWidget(m_add);
    footerLayout->addWidget(m_remainder, 1, Qt::AlignVCenter);

    addField(m_intro);
    addField(m_rowsHost);
    addField(footer);

    // Amounts are held as text, not as Money, so that a half-typed or unreadable entry survives a
    // rebuild of the rows exactly as the user left it.
    for (const Installment &installment : std::as_const(m_booking.plan.installments))
        m_rows.append(Row{installment.dueDate, AppMoneyField::format(installment.amount)});

    // The reasons of the due days in the editor's words; amounts keep the kit's.
    m_fields->setMessages([this](const QString &key) {
        ReasonMessages messages;
        if (isDueDateKey(key)) {
            const AppLocalizations &texts = AppLocalizations::of(this);
            messages.insert(ValidationReason::invalidRange, texts.bookingPlanDateOrder());
            messages.insert(ValidationReason::outOfRange, texts.bookingPlanDueByEvent());
        }
        return messages;
    });
    m_fields->setOnEdited([this](const QStringList &keys) {
        // No container can be found while the sheet is not yet placed under one; the edit is then
        // not reported to the notifier.
        if (ProviderContainer *container = findContainer(this))
            container->read(bookingActionsProvider.notifier()).edited(keys);
    });
    connect(m_add, &AppButton::clicked, this, &PlanEditor::addRow);
    connect(this, &AppFormSheet::submitRequested, this, &PlanEditor::save);
    // The rows come before the texts, because retranslate walks the row views and computes the
    // remainder.
    rebuildRows();
    retranslate();
}

void PlanEditor::opened(ProviderContainer &container)
{
    m_today = container.read(clockProvider)->today();
    // The constructor built its rows from the system date, as the app's clock is reached through
    // the container. Their ranges are corrected here; rows made later start from m_today.
    for (const RowView &view : std::as_const(m_views))
        view.date->setRange(m_today.addDays(-365), m_booking.window.date);
    observe(this, container, bookingActionsProvider, &PlanEditor::showState);
}

Money PlanEditor::amountOf(const QString &text) const
{
    const Currency &currency = m_booking.totals.total.currency();
    // Unreadable text counts as zero in the currency of the quote total, so the sums below never
    // mix currencies.
    return AppMoneyField::parse(text, currency).value_or(Money::zero(currency));
}

Money PlanEditor::remaining() const
{
    // The result goes negative when too much is scheduled: a total of 1000 with rows of 600 and
    // 500 leaves -100.
    Money left = m_booking.totals.total;
    for (const Row &row : m_rows)
        left = left - amountOf(row.amount);
    return left;
}

QList<PlanItem> PlanEditor::items() const
{
    QList<PlanItem> items;
    for (const Row &row : m_rows)
        items.append(PlanItem{row.due, amountOf(row.amount)});
    return items;
}

void PlanEditor::addRow()
{
    if (m_rows.size() >= maxRows)
        return;
    // A new row repeats the last row's day, which keeps the days in order until the user picks
    // another. The system date stands in for an empty plan before the sheet has opened.
    const QDate due = m_rows.isEmpty() ? (m_today.isValid() ? m_today : QDate::currentDate()) : m_rows.last().due;
    m_rows.append(Row{due, QStringLiteral("0")});
    setEdited(true);
    rebuildRows();
    showRemainder();
}

void PlanEditor::removeRow(int index)
{
    // The last remaining row cannot be removed, even by a direct call, so a plan that has rows
    // never becomes empty here.
    if (index < 0 || index >= m_rows.size() || m_rows.size() <= 1)
        return;
    m_rows.removeAt(index);
    setEdited(true);
    rebuildRows();
    // No field was typed in, so the binder is told by hand that the plan as a whole has changed.
    // It comes after the rebuild, when the keys already match the new positions.
    m_fields->edited({PlanKeys::installments});
    showRemainder();
}

// The rows' views are made again from the rows whenever one comes or goes, and their keys declared
// again at their new positions; the old views go after the current step, so a click that removed
// a row does not end inside its deleted button.
void PlanEditor::rebuildRows()
{
    // The binder lets go of the row fields before their widgets are retired, so it is not left
    // pointing at deleted ones.
    m_fields->unbind(PlanKeys::installments);
    for (const RowView &view : std::as_const(m_views)) {
        // Deletion waits for the event loop, so the old line is hidden now; otherwise it would
        // stand beside its replacement until then.
        view.line->hide();
        view.line->deleteLater();
    }
    m_views.clear();

    // The keys are collected before any row is bound, since each due day also names the days after
    // it. With three rows, row 1 is bound with the days of rows 0 and 2.
    QStringList dueKeys;
    for (int i = 0; i < m_rows.size(); ++i)
        dueKeys.append(PlanKeys::installmentDueDate(i));

    const Currency &currency = m_booking.totals.total.currency();
    // This range has to agree with the one set in opened: from 365 days before today up to the day
    // of the event.
    const QDate first = (m_today.isValid() ? m_today : QDate::currentDate()).addDays(-365);
    for (int i = 0; i < m_rows.size(); ++i) {
        RowView view;
        view.line = new QWidget(m_rowsHost);
        auto *line = new QHBoxLayout(view.line);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(AppGaps::m);
        view.date = new AppDateField(QString(), first, m_booking.window.date);
        // Day and amount are filled in before the signals are connected below, so building a row
        // is not taken for an edit.
        view.date->setValue(m_rows.at(i).due);
        view.amount = new AppMoneyField(QString(), currency);
        view.amount->setText(m_rows.at(i).amount);
        line->addWidget(new AppFieldRow({view.date, view.amount}, 300), 1);
        // A single row gets no remove button and its pointer stays null, which retranslate checks
        // for.
        if (m_rows.size() > 1) {
            view.remove = new AppIconButton(AppIcon::deleteOutline(), VelmoraKitLocalizations::of(this).remove());
            line->addWidget(view.remove, 0, Qt::AlignTop);
            // The captured index is the row's position at this rebuild. It stays right only
            // because adding or removing a row rebuilds them all.
            connect(view.remove, &AppIconButton::clicked, this, [this, i] { removeRow(i); });
        }
        connect(view.amount, &AppMoneyField::changed, this, [this, i](const QString &text) {
            // A replaced field lives on until its deferred deletion, so its index may lie past the
            // end of a list that has since shrunk.
            if (i < m_rows.size())
                m_rows[i].amount = text;
            showRemainder();
        });
        connect(view.date, &AppDateField::changed, this, [this, i](QDate day) {
            if (!day.isValid() || i >= m_views.size())
                return;
            m_rows[i].due = day;
            m_views.at(i).date->setValue(day);
        });
        // Typing an amount clears its row's reason and the plan's; a new day clears every row's day.
        m_fields->bind(PlanKeys::installmentAmount(i), view.amount, &AppLocalizations::bookingAmount, {PlanKeys::installments});
        QStringList otherDays = dueKeys;
        otherDays.removeAt(i);
        m_fields->bind(PlanKeys::installmentDueDate(i), view.date, &AppLocalizations::bookingDueOn, otherDays);
        m_rowsLayout->addWidget(view.line);
        // Appended in row order, so that m_views and m_rows share their indexes; the date handler
        // above relies on it.
        m_views.append(view);
    }
    // The same limit that addRow enforces, so the button goes off once the plan is full.
    m_add->setEnabled(m_rows.size() < maxRows);
    m_fields->refresh();
}

void PlanEditor::showRemainder()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const Money left = remaining();
    // Only an exact zero counts as done. An overbooked plan takes the other branch too, showing a
    // negative amount in the error tone.
    if (left.isZero()) {
        m_remainder->setText(texts.bookingAddsUpToTotal());
        m_remainder->setColor(AppTones::foregroundOf(AppTone::success, this));
    } else {
        m_remainder->setText(texts.bookingLeftToSchedule(AppFormatters::of(this).money(left)));
        m_remainder->setColor(AppTones::foregroundOf(AppTone::error, this));
    }
}

void PlanEditor::save()
{
    // The rows are copied at this moment, so typing while the write runs does not change what is
    // sent. An unreadable amount goes out as zero, and the sheet itself refuses nothing.
    fireAndForget(savePlanFrom(QPointer<PlanEditor>(this), m_booking, items()), "saving a payment plan");
}

void PlanEditor::showState(const SubmitState &state)
{
    // Kept so that retranslate can replay the last state and word its banner in the new language.
    m_state = state;
    std::optional<QString> banner = m_fields->formError(state.failure);
    // A plan that does not add up is named by its total; a row in error points to the rows.
    const auto *validation = state.failure ? state.failure->as<ValidationFailure>() : nullptr;
    // The general "check the fields" banner is recognised by its text and left alone, because it
    // points to a row in error. Otherwise an invalid range on the plan itself is replaced by a
    // message naming the total to reach.
    if (validation && banner != VelmoraKitLocalizations::of(this).formCheckFields()
        && validation->reasonFor(PlanKeys::installments) == ValidationReason::invalidRange)
        banner = AppLocalizations::of(this).bookingPlanMustAddUp(AppFormatters::of(this).money(m_booking.totals.total));
    showSubmitState(state.busy, banner);
    m_fields->show(state.failure, state.busy);
}

void PlanEditor::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.bookingPaymentPlan());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_intro->setText(texts.bookingPlanIntro(formatters.money(m_booking.totals.total), formatters.date(m_booking.window.date)));
    m_add->setLabel(texts.bookingAddInstallment());
    for (const RowView &view : std::as_const(m_views)) {
        if (view.remove)
            view.remove->setToolTip(kit.remove());
    }
    // Both texts depend on state as well as language, so they are produced again from the rows and
    // the last submit state instead of being set here.
    showRemainder();
    showState(m_state);
    m_fields->retranslate();
}

void PlanEditor::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QCoro::Task<std::optional<Booking>> showPlanEditor(QWidget *context, Booking booking)
{
    // Not a coroutine itself: it passes on the sheet's own task, which yields the booking that
    // savePlanFrom closes the route with.
    return showAppSheet<Booking>(context, new PlanEditor(std::move(booking)));
}

} // namespace velmora
