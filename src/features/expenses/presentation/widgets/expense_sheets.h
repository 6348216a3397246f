#pragma once

// The expense form (a new expense, or an edit with its delete) and the mark-paid sheet of a planned
// expense. Both write through `ExpenseActions`, so a success bumps the expenses revision and every
// list of expenses reloads; both stay open with what was entered when the write fails.

#include "core/lookup.h"
#include "core/media_item.h"
#include "core/money.h"
#include "features/expenses/domain/expense.h"
#include "features/venues/domain/venue.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/async_value.h"
#include "shared/state/finance_space.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>

#include <optional>

namespace velmora {

class AppDateField;
class AppMoneyField;
class AppText;
class AppTextField;
class AsyncDropdownField;
class FormBinder;
class ReceiptPhotosField;

// The days a paid day may take for `today`: from 730 days before it up to it.
std::pair<QDate, QDate> expenseDayRange(QDate today);

// "New expense", or "Edit expense" with a delete, for `expense`. The amount is read in `currency`
// (the edited expense's own, else the organization's); a text that does not read as a number is 0,
// which the rules refuse under "Amount". "Hall" shows once a venue is chosen, while its spaces load
// or failed, when it has any, or when a hall is already chosen.
class ExpenseForm final : public AppFormSheet {
    Q_OBJECT
public:
    ExpenseForm(ProviderContainer &container, std::optional<Expense> expense, QDate today, Currency currency,
                QWidget *parent = nullptr);

    // What a save sends now.
    ExpenseDetails details() const;

    AsyncDropdownField *categoryField() const { return m_category; }
    AppMoneyField *amountField() const { return m_amount; }
    AppTextField *descriptionField() const { return m_description; }
    AppDateField *dateField() const { return m_date; }
    AsyncDropdownField *venueField() const { return m_venue; }
    AsyncDropdownField *hallField() const { return m_hall; }
    AppTextField *vendorField() const { return m_vendor; }
    AsyncDropdownField *methodField() const { return m_method; }
    AppTextField *referenceField() const { return m_reference; }
    ReceiptPhotosField *receiptsField() const { return m_receipts; }
    AppText *receiptsError() const { return m_receiptsError; }

    // The form's own moves, as its fields make them. A venue other than the chosen one clears the hall.
    void chooseCategory(const QString &id);
    void chooseVenue(const std::optional<QString> &venueId);
    void chooseHall(const std::optional<QString> &spaceId);
    void chooseMethod(const QString &id);
    void chooseDate(QDate day);
    void setReceipts(const QList<MediaItem> &receipts);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void refreshChoices();
    void refreshHall();
    void watchSpaces();
    QCoro::Task<void> save();
    QCoro::Task<void> remove();

    std::optional<Expense> m_expense;
    QDate m_today;
    Currency m_currency;
    std::optional<QString> m_reasonId;
    std::optional<QString> m_venueId;
    std::optional<QString> m_spaceId;
    std::optional<QString> m_methodId;
    QDate m_day;
    QList<MediaItem> m_receiptList;
    AsyncValue<QList<Lookup>> m_categories;
    AsyncValue<QList<VenueSummary>> m_venues;
    AsyncValue<QList<FinanceSpace>> m_spaces;
    AsyncValue<QList<Lookup>> m_methods;
    bool m_following = false;
    QPointer<QObject> m_spacesWatch;

    AsyncDropdownField *m_category;
    AppMoneyField *m_amount;
    AppTextField *m_description;
    AppDateField *m_date;
    AsyncDropdownField *m_venue;
    AsyncDropdownField *m_hall;
    AppTextField *m_vendor;
    AsyncDropdownField *m_method;
    AppTextField *m_reference;
    ReceiptPhotosField *m_receipts;
    AppText *m_receiptsError;
    FormBinder *m_fields;
};

// "Mark as paid" for a planned expense: the paid day (today to start), the method (none to start,
// whatever the expense names) and the supplier's invoice number; or its delete. An error stays under
// its field until the next attempt.
class MarkPaidSheet final : public AppFormSheet {
    Q_OBJECT
public:
    MarkPaidSheet(Expense expense, QDate today, QWidget *parent = nullptr);

    const Expense &expense() const { return m_expense; }
    AppText *descriptionText() const { return m_description; }
    AppText *detailsText() const { return m_details; }
    AppDateField *dateField() const { return m_date; }
    AsyncDropdownField *methodField() const { return m_method; }
    AppTextField *referenceField() const { return m_reference; }

    void chooseDate(QDate day);
    void chooseMethod(const QString &id);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void refreshMethods();
    QCoro::Task<void> markPaid();
    QCoro::Task<void> remove();

    Expense m_expense;
    QDate m_today;
    QDate m_day;
    std::optional<QString> m_methodId;
    AsyncValue<QList<Lookup>> m_methods;

    AppText *m_description;
    AppText *m_details;
    AppDateField *m_date;
    AsyncDropdownField *m_method;
    AppTextField *m_reference;
    FormBinder *m_fields;
};

// Opens the expense form over the page of `context`: for `expense`, or a new one without it;
// completes when the sheet closes. A salary expense (made from a payslip) opens nothing: it is
// changed through its payslip.
QCoro::Task<void> showExpenseForm(QWidget *context, std::optional<Expense> expense = std::nullopt);
// Opens the mark-paid sheet of `expense` over the page of `context`; completes when it closes.
QCoro::Task<void> showMarkPaidSheet(QWidget *context, Expense expense);

} // namespace velmora
