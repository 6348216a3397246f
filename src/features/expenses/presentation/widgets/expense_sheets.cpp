/*
 * Shows the expense form and the mark-paid sheet and sends their writes to the shared
 * `ExpenseActions` controller. A show function reads today's date and, for the form, the currency,
 * then builds the sheet and waits until it closes. `opened` connects a sheet to the providers, and
 * its drop-downs are redrawn as lists arrive. Choices live in members and the drop-downs are drawn
 * from them, while texts and the amount are read from their fields at the time of the write. A
 * success closes the sheet; a failure leaves it open with its errors.
 */
#include "features/expenses/presentation/widgets/expense_sheets.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/expenses/presentation/expense_state.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/media/presentation/widgets/receipt_photos.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "shared/state/venue_scope.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The form's rows of two fields stack below this width.
constexpr int expenseFormRowWidth = 420;
// How many days before today the date fields reach.
constexpr int expenseDaysBack = 730;

// Every key the expense form shows an error for: a failure naming one makes its banner say
// "Check the fields marked below.".
const QStringList expenseFormKeys{ExpenseFields::venueId,   ExpenseFields::spaceId,     ExpenseFields::reason,
                                  ExpenseFields::description, ExpenseFields::amount,    ExpenseFields::spentAt,
                                  ExpenseFields::paymentMethod, ExpenseFields::vendor,  ExpenseFields::reference,
                                  ExpenseFields::mediaIds};

// "  Cash " gives "Cash", while blanks alone give none. The drop-downs rely on this as well: their
// empty id comes back as no choice.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The ids of a loaded list, as the drop-down's items; loading and failures carried over.
template <typename T>
AsyncValue<QList<QString>> idsOf(const AsyncValue<QList<T>> &list, const QStringList &first = {},
                                 const QStringList &last = {})
{
    // The value is tried first, so an error or a loading state is passed on just when there is no
    // list to offer.
    if (const QList<T> *items = list.valueOrNull()) {
        // `first` goes in unchecked and `last` only where it is missing. With first {""} and items
        // a and b, a last of {b} gives "", a, b, and a last of {c} gives "", a, b, c.
        QStringList ids = first;
        for (const T &item : *items)
            ids.append(item.id);
        for (const QString &id : last)
            if (!ids.contains(id))
                ids.append(id);
        return AsyncValue<QList<QString>>::data(ids);
    }
    if (list.hasError())
        return AsyncValue<QList<QString>>::error(list.error());
    return AsyncValue<QList<QString>>::loading();
}

// The name of `id` in a loaded list; `fallback` when it is not there.
template <typename T>
QString nameIn(const AsyncValue<QList<T>> &list, const QString &id, const QString &fallback = {})
{
    // A list that is still loading or has failed also gives `fallback`; callers that pass the id
    // itself then get the id back as the name.
    if (const QList<T> *items = list.valueOrNull()) {
        for (const T &item : *items)
            if (item.id == id)
                return item.name;
    }
    return fallback;
}

// Starts hidden so that it takes no room in the layout until there is an error to show.
AppText *expenseErrorText()
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setColor(AppColors::color(AppColors::error));
    text->setVisible(false);
    return text;
}

// Completes when the sheet of `closing` has closed, however it closed.
QCoro::Task<void> untilExpenseSheetCloses(QCoro::Task<std::optional<bool>> closing)
{
    // The task arrives as a named parameter, so the `co_await` works on no temporary; the sheet's
    // answer is dropped, since a write makes itself known through the expenses revision.
    co_await std::move(closing);
}

// The delete of a form or sheet: asked first; a deleted expense closes `sheet` and the page says
// so; a failure stays in the sheet's banner.
QCoro::Task<void> deleteExpenseFrom(AppFormSheet *sheet, Expense expense)
{
    const AppLocalizations &texts = AppLocalizations::of(sheet);
    const ConfirmTexts question{.title = texts.expenseDeleteTitle(),
                                .message = texts.expenseDeleteMessage(),
                                .confirmLabel = texts.commonDelete(),
                                .destructive = true};
    // Wrapped in a lambda so that the delete starts after the question is confirmed, not when this
    // is set up.
    auto action = [sheet, expense] {
        return containerOf(sheet).read(expenseActionsProvider.notifier()).remove(expense);
    };
    // The text is looked up when the delete has succeeded, in the language of that moment.
    auto done = [sheet](const Unit &) { return AppLocalizations::of(sheet).expenseDeleted(); };
    // Closes with no answer, where a save or a mark-paid closes with true.
    const ActionReport<Unit> report = closingForm<Unit>(sheet, {.done = done}, FormCloses::withNone);
    QCoro::Task<void> asking = confirmAndRun(sheet, std::move(action), question, report);
    co_await std::move(asking);
}

} // namespace

// Gives the earliest and the latest day, so no future day is offered. The count is in days, not
// calendar years: from 15 March 2025 it reaches back to 16 March 2023, as 29 February 2024 lies
// between.
std::pair<QDate, QDate> expenseDayRange(QDate today)
{
    return {today.addDays(-expenseDaysBack), today};
}

// ---------------------------------------------------------------------------------------------

ExpenseForm::ExpenseForm(ProviderContainer &container, std::optional<Expense> expense, QDate today, Currency currency,
                         QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_expense(std::move(expense)), m_today(today),
      m_currency(std::move(currency)), m_categories(AsyncValue<QList<Lookup>>::loading()),
      m_venues(AsyncValue<QList<VenueSummary>>::loading()), m_spaces(AsyncValue<QList<FinanceSpace>>::loading()),
      m_methods(AsyncValue<QList<Lookup>>::loading()), m_category(new AsyncDropdownField(QString())),
      m_amount(new AppMoneyField(QString(), m_currency)), m_description(new AppTextField(QString())),
      m_date(new AppDateField(QString(), expenseDayRange(today).first, expenseDayRange(today).second)),
      m_venue(new AsyncDropdownField(QString())), m_hall(new AsyncDropdownField(QString())),
      m_vendor(new AppTextField(QString())), m_method(new AsyncDropdownField(QString())),
      m_reference(new AppTextField(QString())), m_receiptsError(expenseErrorText()), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    // Empty for a new expense, which then keeps its empty fields and gets just a day.
    const std::optional<ExpenseDetails> initial =
        m_expense ? std::optional<ExpenseDetails>(m_expense->details) : std::nullopt;
    if (initial) {
        // An empty category id becomes no choice, so the drop-down is not asked to select an item
        // with an empty id.
        m_reasonId = trimmedOrNone(initial->reasonId);
        m_venueId = initial->venueId;
        m_spaceId = initial->spaceId;
        m_methodId = initial->paymentMethodId;
        m_day = initial->spentOn;
        m_receiptList = initial->receipts;
        m_description->setText(initial->description);
        m_amount->setAmount(initial->amount);
        m_vendor->setText(initial->vendor.value_or(QString()));
        m_reference->setText(initial->reference.value_or(QString()));
    } else {
        // A new expense starts on today, the last day of the date field's range.
        m_day = today;
    }
    // Built here and not among the initializers, because it takes the receipts that were filled in
    // just above. Its changes come back through `setReceipts`.
    m_receipts = new ReceiptPhotosField(container, m_receiptList, [this](const QList<MediaItem> &receipts) {
        setReceipts(receipts);
    });

    // A reference reads from left to right in a right-to-left language too.
    m_reference->setTextDirection(Qt::LeftToRight);
    for (AppTextField *field : {m_description, m_vendor, m_reference})
        field->setInputAction(AppInputAction::next);
    // Set before `changed` is connected further down, so filling in the first day does not run
    // `chooseDate` and mark the form as edited.
    m_date->setValue(m_day);

    addField(new AppFieldRow({m_category, m_amount}, expenseFormRowWidth));
    addField(m_description);
    addField(new AppFieldRow({m_date, m_venue}, expenseFormRowWidth));
    addField(m_hall);
    addField(new AppFieldRow({m_vendor, m_method}, expenseFormRowWidth));
    addField(m_reference);
    // The photos and their error text form one block, which keeps the error right beneath them.
    auto *receiptsBlock = new QWidget;
    auto *receiptsColumn = new QVBoxLayout(receiptsBlock);
    receiptsColumn->setContentsMargins(0, 0, 0, 0);
    receiptsColumn->setSpacing(AppGaps::xs);
    receiptsColumn->addWidget(m_receipts);
    receiptsColumn->addWidget(m_receiptsError);
    addField(receiptsBlock);

    using T = AppLocalizations;
    // Labels are given as pointers to text methods, not as texts, so that the binder can fetch
    // them again when the language changes. The keys bound here are those of `expenseFormKeys`; a
    // new field needs an entry in both places.
    m_fields->bind(ExpenseFields::reason, m_category, &T::expenseCategory);
    m_fields->bind(ExpenseFields::amount, m_amount, &T::expenseAmount);
    m_fields->bind(ExpenseFields::description, m_description, &T::expenseDescription);
    m_fields->bind(ExpenseFields::spentAt, m_date, &T::expenseDate);
    m_fields->bind(ExpenseFields::venueId, m_venue, &T::expenseVenue);
    m_fields->bind(ExpenseFields::spaceId, m_hall, &T::expenseHall);
    m_fields->bind(ExpenseFields::vendor, m_vendor, &T::expensePaidTo);
    m_fields->bind(ExpenseFields::paymentMethod, m_method, &T::expensePaidBy);
    m_fields->bind(ExpenseFields::reference, m_reference, &T::expenseReference);
    // The receipts' error goes to a separate text; an empty error hides that text again.
    m_fields->bindError(
        ExpenseFields::mediaIds,
        [this](const QString &error) {
            m_receiptsError->setText(error);
            m_receiptsError->setVisible(!error.isEmpty());
        },
        m_receipts);

    // The drop-downs have no connection here: they get their handlers in `refreshChoices` and
    // `refreshHall`, along with their options.
    connect(m_date, &AppDateField::changed, this, &ExpenseForm::chooseDate);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving an expense"); });
    connect(this, &AppFormSheet::deleteRequested, this, [this] { fireAndForget(remove(), "deleting an expense"); });
    // Comes last because it writes to the fields and the binder. The lists are still loading then;
    // `opened` fetches them.
    retranslate();
}

// Takes a snapshot of the form without checking it: a missing category goes as an empty id and a
// missing amount as zero in the form's currency, left for the details' rules to judge.
ExpenseDetails ExpenseForm::details() const
{
    ExpenseDetails details;
    details.reasonId = m_reasonId.value_or(QString());
    details.description = m_description->text().trimmed();
    details.amount = m_amount->amount().value_or(Money(0, m_currency));
    details.spentOn = m_day;
    details.venueId = m_venueId;
    // A hall counts only together with a venue, so without one it is left out even if a hall is
    // still held.
    details.spaceId = m_venueId ? m_spaceId : std::nullopt;
    details.vendor = trimmedOrNone(m_vendor->text());
    details.paymentMethodId = m_methodId;
    details.reference = trimmedOrNone(m_reference->text());
    details.receipts = m_receiptList;
    return details;
}

// The steps shared by the choices: tell the binder which key was edited, store the choice, mark
// the form as edited, then redraw the drop-down from the member so that it shows what is stored.
void ExpenseForm::chooseCategory(const QString &id)
{
    m_fields->edited({ExpenseFields::reason});
    m_reasonId = trimmedOrNone(id);
    setEdited(true);
    refreshChoices();
}

void ExpenseForm::chooseVenue(const std::optional<QString> &venueId)
{
    m_fields->edited({ExpenseFields::venueId});
    // Choosing the same venue again keeps the hall. Another venue drops it, as a hall belongs to
    // one venue: going from venue A with hall 1 to venue B leaves B with no hall.
    if (venueId != m_venueId) {
        m_venueId = venueId;
        // The hall's key counts as edited only when a hall was really dropped.
        if (m_spaceId) {
            m_spaceId.reset();
            m_fields->edited({ExpenseFields::spaceId});
        }
        // Must come before the redraw below, so that the hall field is drawn for the new venue and
        // not from the former venue's list.
        watchSpaces();
    }
    setEdited(true);
    refreshChoices();
}

void ExpenseForm::chooseHall(const std::optional<QString> &spaceId)
{
    m_fields->edited({ExpenseFields::spaceId});
    m_spaceId = spaceId;
    setEdited(true);
    // Nothing but the hall field depends on the hall, so the other drop-downs are left alone.
    refreshHall();
}

void ExpenseForm::chooseMethod(const QString &id)
{
    m_fields->edited({ExpenseFields::paymentMethod});
    m_methodId = trimmedOrNone(id);
    setEdited(true);
    refreshChoices();
}

// Writes the day back to the field too, so the field and the member agree even when the choice did
// not come from the field.
void ExpenseForm::chooseDate(QDate day)
{
    m_fields->edited({ExpenseFields::spentAt});
    m_day = day;
    m_date->setValue(day);
    setEdited(true);
}

// The form holds the list that will be saved: the receipts field reports a change, and the form
// stores it and gives it back to be shown.
void ExpenseForm::setReceipts(const QList<MediaItem> &receipts)
{
    m_fields->edited({ExpenseFields::mediaIds});
    m_receiptList = receipts;
    m_receipts->setPhotos(receipts);
    setEdited(true);
}

// Redraws every drop-down from the members and the latest lists, so it can be called after any
// change without knowing which one changed.
void ExpenseForm::refreshChoices()
{
    m_category->showOptions<QString>(
        idsOf(m_categories), m_reasonId, [this](const QString &id) { return nameIn(m_categories, id, id); },
        [this](const QString &id) { chooseCategory(id); });
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The empty choice first: the whole organization.
    m_venue->showOptions<QString>(
        idsOf(m_venues, {QString()}), std::optional<QString>(m_venueId.value_or(QString())),
        [this, whole = texts.expensesWholeOrganization()](const QString &id) {
            return id.isEmpty() ? whole : nameIn(m_venues, id, id);
        },
        [this](const QString &id) { chooseVenue(trimmedOrNone(id)); });
    m_method->showOptions<QString>(
        idsOf(m_methods), m_methodId, [this](const QString &id) { return nameIn(m_methods, id, id); },
        [this](const QString &id) { chooseMethod(id); });
    refreshHall();
}

void ExpenseForm::refreshHall()
{
    // Settled means a value with no error and no reload under way. In any other state it is not
    // yet known whether the venue has halls.
    const bool spacesSettled = m_spaces.hasValue() && !m_spaces.hasError() && !m_spaces.isLoading();
    const bool hasSpaces = m_spaces.hasValue() && !m_spaces.value().isEmpty();
    // Needs a venue. The field then shows while the list is unsettled, which keeps its retry
    // within reach, when there are halls, or when a hall is chosen. A venue with a settled, empty
    // list and no chosen hall hides it.
    m_hall->setVisible(m_venueId && (!spacesSettled || hasSpaces || m_spaceId));
    // Without a venue the field is hidden, so its old options can stay as they are.
    if (!m_venueId)
        return;
    // The chosen hall stays offered even when its venue no longer lists it, named as the expense was.
    const QString spaceName =
        m_expense && m_expense->details.spaceId == m_spaceId ? m_expense->spaceName.value_or(QString()) : QString();
    m_hall->showOptions<QString>(
        idsOf(m_spaces, {QString()}, m_spaceId ? QStringList{*m_spaceId} : QStringList{}),
        std::optional<QString>(m_spaceId.value_or(QString())),
        [this, spaceName, whole = AppLocalizations::of(this).expenseWholeVenue()](const QString &id) {
            // The saved name stands in only for the chosen hall, and only while that is still the
            // expense's own hall; after another choice `spaceName` is empty.
            return id.isEmpty() ? whole : nameIn(m_spaces, id, id == m_spaceId ? spaceName : QString());
        },
        [this](const QString &id) { chooseHall(trimmedOrNone(id)); });
}

void ExpenseForm::watchSpaces()
{
    // The observation is tied to an object of its own, so deleting that object ends the watch on
    // the former venue while the form lives on. On the first call there is nothing to end.
    delete m_spacesWatch;
    // Forgets the former venue's halls at once, so they are not offered while the new list loads.
    m_spaces = AsyncValue<QList<FinanceSpace>>::loading();
    // Nothing is watched before `opened` has set `m_following`; `opened` then calls this method
    // for the venue held at that time.
    ProviderContainer *container = m_following ? findContainer(this) : nullptr;
    if (!container || !m_venueId)
        return;
    // A child of the form, so the watch also ends when the form goes.
    auto *watch = new QObject(this);
    m_spacesWatch = watch;
    // Copied, because the retry handler below runs later, when `m_venueId` may have changed or be
    // empty.
    const QString venueId = *m_venueId;
    observe(watch, *container, venueSpacesProvider(venueId), [this](const AsyncValue<QList<FinanceSpace>> &spaces) {
        m_spaces = spaces;
        refreshHall();
    });
    // Set again for each venue, so that a retry reloads the halls of the venue now chosen.
    m_hall->setOnRetry([this, venueId] {
        if (ProviderContainer *scope = findContainer(this))
            scope->invalidate(venueSpacesProvider(venueId));
    });
}

void ExpenseForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(m_expense ? texts.expenseFormEdit() : texts.expenseFormNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    // A new expense has nothing to delete, so its label stays empty, and `remove` does nothing for
    // it either.
    setDeleteLabel(m_expense ? texts.commonDelete() : QString());
    m_description->setHint(texts.expenseDescriptionHint());
    m_reference->setHint(texts.expenseReferenceHint());
    m_venue->setHint(texts.expensesWholeOrganization());
    m_hall->setHint(texts.expenseWholeVenue());
    // Set again at every call, because the lambda holds on to the formatters found above.
    m_date->setFormat([&formatters](QDate day) { return formatters.date(day); });
    // The binder renews the field labels, which is why none are set here.
    m_fields->retranslate();
    // The options hold translated entries, such as the one for the whole organization, so they are
    // drawn again too.
    refreshChoices();
}

void ExpenseForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void ExpenseForm::opened(ProviderContainer &container)
{
    // Set before `watchSpaces` is called below, which would otherwise return without watching.
    m_following = true;
    // Lets the binder follow the controller, so a failed write can show its errors at the bound
    // fields.
    m_fields->follow(this, container, expenseActionsProvider);
    // Each observer stores its whole async value, loading and error included, so the drop-down can
    // show those states as well.
    observe(this, container, expenseCategoriesProvider, [this](const AsyncValue<QList<Lookup>> &categories) {
        m_categories = categories;
        refreshChoices();
    });
    // A retry only invalidates the provider; the new list arrives through the observer above.
    m_category->setOnRetry(invalidating(container, expenseCategoriesProvider));
    observe(this, container, venueOptionsProvider, [this](const AsyncValue<QList<VenueSummary>> &venues) {
        m_venues = venues;
        refreshChoices();
    });
    m_venue->setOnRetry(invalidating(container, venueOptionsProvider));
    observe(this, container, paymentMethodsProvider, [this](const AsyncValue<QList<Lookup>> &methods) {
        m_methods = methods;
        refreshChoices();
    });
    m_method->setOnRetry(invalidating(container, paymentMethodsProvider));
    // An edited expense may already have a venue, whose halls are needed without a new choice.
    watchSpaces();
    refreshChoices();
}

QCoro::Task<void> ExpenseForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The presence of an id decides between an update and a new expense.
    const std::optional<QString> id = m_expense ? std::optional<QString>(m_expense->id) : std::nullopt;
    // `details()` is evaluated at this call, so typing during the save does not change what is
    // sent.
    QCoro::Task<Outcome<Expense>> saving = container->read(expenseActionsProvider.notifier()).save(details(), id);
    auto done = [this](const Expense &) { return AppLocalizations::of(this).expenseSaved(); };
    // Names the report before the await, as with the task above, to keep temporaries out of the
    // `co_await` expression.
    ActionReport<Expense> closing = closingForm<Expense>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

QCoro::Task<void> ExpenseForm::remove()
{
    if (!m_expense)
        co_return;
    QCoro::Task<void> deleting = deleteExpenseFrom(this, *m_expense);
    co_await std::move(deleting);
}

// ---------------------------------------------------------------------------------------------

MarkPaidSheet::MarkPaidSheet(Expense expense, QDate today, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_expense(std::move(expense)), m_today(today),
      m_day(today), m_methods(AsyncValue<QList<Lookup>>::loading()),
      m_description(new AppText(QString(), AppTextStyle::titleSmall)),
      m_details(new AppText(QString(), AppTextStyle::bodySmall)),
      m_date(new AppDateField(QString(), expenseDayRange(today).first, expenseDayRange(today).second)),
      m_method(new AsyncDropdownField(QString())), m_reference(new AppTextField(QString())),
      m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_details->setColor(AppColors::color(AppColors::mutedInk));
    m_reference->setTextDirection(Qt::LeftToRight);
    // As in the form, the day is set before the signal is connected, so it does not count as an
    // edit.
    m_date->setValue(m_day);

    // The expense itself is shown as plain text: only the day, the method and the reference can be
    // entered here.
    auto *summary = new QWidget;
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(AppGaps::xs);
    summaryColumn->addWidget(m_description);
    summaryColumn->addWidget(m_details);
    addField(summary);
    addField(new AppFieldRow({m_date, m_method}, expenseFormRowWidth));
    addField(m_reference);

    // Errors are shown, never cleared by an edit: they stay until the next attempt.
    m_fields->bindError(ExpenseFields::spentAt, [this](const QString &error) { m_date->setError(error); }, m_date);
    // `bindError` is given no label, unlike the form's `bind`, so `retranslate` sets the labels of
    // these fields itself.
    m_fields->bindError(
        ExpenseFields::paymentMethod, [this](const QString &error) { m_method->setError(error); }, m_method);
    m_fields->bindError(
        ExpenseFields::reference, [this](const QString &error) { m_reference->setError(error); }, m_reference);

    connect(m_date, &AppDateField::changed, this, &MarkPaidSheet::chooseDate);
    // Only marks the sheet as edited; the text is read from the field when the expense is marked
    // paid.
    connect(m_reference, &AppTextField::changed, this, [this] { setEdited(true); });
    connect(this, &AppFormSheet::submitRequested, this,
            [this] { fireAndForget(markPaid(), "marking an expense paid"); });
    connect(this, &AppFormSheet::deleteRequested, this,
            [this] { fireAndForget(remove(), "deleting a planned expense"); });
    retranslate();
}

// Unlike the form's handler, this one does not tell the binder of the edit, which leaves a shown
// error in place.
void MarkPaidSheet::chooseDate(QDate day)
{
    m_day = day;
    m_date->setValue(day);
    setEdited(true);
}

void MarkPaidSheet::chooseMethod(const QString &id)
{
    m_methodId = trimmedOrNone(id);
    setEdited(true);
    // Draws the drop-down again from `m_methodId`, so that it shows the stored choice.
    refreshMethods();
}

void MarkPaidSheet::refreshMethods()
{
    m_method->showOptions<QString>(
        idsOf(m_methods), m_methodId, [this](const QString &id) { return nameIn(m_methods, id, id); },
        [this](const QString &id) { chooseMethod(id); });
}

void MarkPaidSheet::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.expenseMarkPaidTitle());
    setSubmitLabel(texts.expenseMarkPaid());
    setCancelLabel(kit.cancel());
    setDeleteLabel(texts.commonDelete());
    // Isolated because the description was typed by a user and may run in the other direction than
    // the sheet's language.
    m_description->setText(BidiText::isolated(this, m_expense.details.description));
    // The amount is always first; the booking's reference and the vendor follow when they are
    // known. An expense with a vendor but no booking gives two parts.
    QStringList details{formatters.money(m_expense.details.amount)};
    // Checks for an empty text as well as for none, since either would add a blank part to the
    // line.
    if (m_expense.bookingReference && !m_expense.bookingReference->isEmpty())
        details.append(*m_expense.bookingReference);
    if (m_expense.details.vendor && !m_expense.details.vendor->isEmpty())
        details.append(BidiText::isolated(this, *m_expense.details.vendor));
    m_details->setText(formatters.details(details));
    m_date->setLabel(texts.expensePaidOn());
    m_date->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_method->setLabel(texts.expensePaidBy());
    m_reference->setLabel(texts.expenseReference());
    m_reference->setHint(texts.expenseReferenceHint());
    // Draws the options again with the handler and the list held now; before `opened` that list is
    // still loading.
    refreshMethods();
    m_fields->retranslate();
}

void MarkPaidSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// Needs fewer lists than the form: the methods are the one choice that is loaded.
void MarkPaidSheet::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, expenseActionsProvider);
    observe(this, container, paymentMethodsProvider, [this](const AsyncValue<QList<Lookup>> &methods) {
        m_methods = methods;
        refreshMethods();
    });
    m_method->setOnRetry(invalidating(container, paymentMethodsProvider));
}

QCoro::Task<void> MarkPaidSheet::markPaid()
{
    ProviderContainer *container = findContainer(this);
    // Without a container there is no controller to ask, so the sheet stays as it is.
    if (!container)
        co_return;
    // The reference goes as typed: its length is checked before it is trimmed.
    const QString reference = m_reference->text();
    // An untouched reference field sends an empty text, not none, whereas a method that was not
    // chosen goes as none.
    QCoro::Task<Outcome<Expense>> marking = container->read(expenseActionsProvider.notifier())
                                                .markPaid(m_expense, m_methodId, reference, m_day);
    auto done = [this](const Expense &) { return AppLocalizations::of(this).expenseMarkedPaid(); };
    ActionReport<Expense> closing = closingForm<Expense>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(marking), std::move(closing));
}

// Returns the delete's task as it is and needs no check first, since this sheet always has an
// expense.
QCoro::Task<void> MarkPaidSheet::remove()
{
    return deleteExpenseFrom(this, m_expense);
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<void> showExpenseForm(QWidget *context, std::optional<Expense> expense)
{
    ProviderContainer *container = context ? findContainer(context) : nullptr;
    // An expense with a payslip is not edited here, whichever caller asks; the function then ends
    // without showing anything.
    if (!container || (expense && expense->payslipId))
        co_return;
    // Amounts are read in the expense's own currency, else the organization's; without a signed-in
    // organization there is nothing to record.
    std::optional<Currency> currency;
    // Has to be read before `expense` is moved into the form below. An expense recorded in another
    // currency keeps it, even when the organization uses a different one.
    if (expense)
        currency = expense->details.amount.currency();
    else if (const std::optional<AuthSession> session = container->read(sessionProvider);
             session && session->organization)
        currency = session->organization->currency;
    if (!currency)
        co_return;
    // Read once at opening: a form left open past midnight keeps the day range it was built with.
    const QDate today = container->read(clockProvider)->today();
    auto *form = new ExpenseForm(*container, std::move(expense), today, *currency);
    // Completes when the sheet closes, so a caller that awaits this function waits for the user.
    QCoro::Task<std::optional<bool>> closing = showAppSheet<bool>(context, form);
    co_await untilExpenseSheetCloses(std::move(closing));
}

QCoro::Task<void> showMarkPaidSheet(QWidget *context, Expense expense)
{
    ProviderContainer *container = context ? findContainer(context) : nullptr;
    if (!container)
        co_return;
    // No currency is looked up, unlike for the form, because the amount is shown and not entered.
    const QDate today = container->read(clockProvider)->today();
    QCoro::Task<std::optional<bool>> closing = showAppSheet<bool>(context, new MarkPaidSheet(std::move(expense), today));
    co_await untilExpenseSheetCloses(std::move(closing));
}

} // namespace velmora
