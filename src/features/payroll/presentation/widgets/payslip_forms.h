#pragma once

// The two form sheets of the pay slip page: recording one payment of a slip (optionally as a
// salary expense, with receipt photos) and setting or clearing the slip's note. Both write through
// `PayrollActions`, show its busy flag and its failure (field errors under their fields, the rest
// in the banner), stay open with what was typed when the write fails, and close with the updated
// slip when it succeeds.

#include "core/calendar_dates.h"
#include "core/local_time.h"
#include "core/lookup.h"
#include "core/media_item.h"
#include "features/payroll/domain/payslip.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/async_value.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>

#include <optional>
#include <utility>

namespace velmora {

class AppDateField;
class AppMoneyField;
class AppSwitchTile;
class AppText;
class AppTextField;
class AppTimeField;
class AsyncDropdownField;
class FormBinder;
class ReceiptPhotosField;

// The days a payment may be dated for the form's now: from 730 days before its day up to that day
// (never an empty range).
std::pair<QDate, QDate> payslipPaymentDays(QDate today);

// "Pay <member>": the amount (the slip's outstanding amount to start), the method, the day and time
// it was paid (the form's now to start), to whom it was handed, a reference and a note, "Record as
// expense" (on to start) and the receipts. The now is taken once, when the form opens; the rules
// check the clock's time at saving. An amount that does not read as a number is marked under its
// field and nothing is sent.
class PayslipPaymentForm final : public AppFormSheet {
    Q_OBJECT
public:
    PayslipPaymentForm(ProviderContainer &container, Payslip payslip, WallClock now, QWidget *parent = nullptr);

    const Payslip &payslip() const { return m_payslip; }
    // What a save would send now; none while the amount does not read as a number.
    std::optional<PayslipPaymentInput> input() const;

    AppText *outstandingText() const { return m_outstanding; }
    AppMoneyField *amountField() const { return m_amount; }
    AsyncDropdownField *methodField() const { return m_method; }
    AppDateField *dateField() const { return m_date; }
    AppTimeField *timeField() const { return m_time; }
    AppTextField *handedToField() const { return m_handedTo; }
    AppTextField *referenceField() const { return m_reference; }
    AppTextField *noteField() const { return m_note; }
    AppSwitchTile *expenseSwitch() const { return m_expense; }
    ReceiptPhotosField *receiptsField() const { return m_receipts; }
    FormBinder *binder() const { return m_fields; }

    // The form's own moves, as its fields make them.
    void chooseMethod(const std::optional<QString> &id);
    void chooseDate(QDate day);
    void chooseTime(LocalTime time);
    void setRecordAsExpense(bool on);
    void setReceipts(const QList<MediaItem> &receipts);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void refreshMethods();
    QCoro::Task<void> save();

    Payslip m_payslip;
    WallClock m_now;
    std::optional<QString> m_methodId;
    QDate m_day;
    LocalTime m_clockTime;
    bool m_recordAsExpense = true;
    QList<MediaItem> m_receiptList;
    AsyncValue<QList<Lookup>> m_methods;

    AppText *m_outstanding;
    AppMoneyField *m_amount;
    AsyncDropdownField *m_method;
    AppDateField *m_date;
    AppTimeField *m_time;
    AppTextField *m_handedTo;
    AppTextField *m_reference;
    AppTextField *m_note;
    AppSwitchTile *m_expense;
    ReceiptPhotosField *m_receipts;
    FormBinder *m_fields;
};

// "Pay slip note": one field holding the slip's note (empty when it has none). Saving sends it
// trimmed; an empty note clears the slip's.
class PayslipNoteForm final : public AppFormSheet {
    Q_OBJECT
public:
    explicit PayslipNoteForm(Payslip payslip, QWidget *parent = nullptr);

    AppTextField *noteField() const { return m_note; }

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QCoro::Task<void> save();

    Payslip m_payslip;
    AppTextField *m_note;
    FormBinder *m_fields;
};

// Open the forms over the page of `context`; each gives the updated slip when its write succeeded,
// or none when the sheet was closed without it (or there was no page to open it on).
QCoro::Task<std::optional<Payslip>> showPayslipPaymentForm(QWidget *context, Payslip payslip);
QCoro::Task<std::optional<Payslip>> showPayslipNoteForm(QWidget *context, Payslip payslip);

} // namespace velmora
