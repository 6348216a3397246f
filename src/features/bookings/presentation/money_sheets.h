#pragma once

// The sheets that move a booking's money: the deposit sheet (recording it confirms the booking),
// the payment sheet and, in refund mode, the refund sheet. Each prefills the amount the booking
// asks for next, checks nothing itself (the use cases do), shows the shared `BookingActions`'
// busy flag and failure — the amount's reasons in words of its own — and closes with the updated
// booking when the write succeeds.
//
//     const std::optional<Booking> saved = co_await showDepositForm(this, booking);
//
// An amount that is typed but is not a number ("abc", "1e9") says "Enter a number." and sends
// nothing; an empty one is sent as zero and refused as required.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace velmora {

class AppDateField;
class AppMoneyField;
class AppText;
class AppTextField;
class AsyncDropdownField;
class FormBinder;

enum class MoneySheetKind { deposit, payment, refund };

class BookingMoneyForm final : public AppFormSheet {
    Q_OBJECT
public:
    BookingMoneyForm(Booking booking, MoneySheetKind kind, QWidget *parent = nullptr);

    MoneySheetKind kind() const { return m_kind; }
    AppText *introText() const { return m_intro; }
    AppMoneyField *amountField() const { return m_amount; }
    AsyncDropdownField *methodField() const { return m_method; }
    AppDateField *dateField() const { return m_date; }
    AppTextField *referenceField() const { return m_reference; }
    AppTextField *noteField() const { return m_note; }
    FormBinder *fields() const { return m_fields; }

    // The amount the sheet starts with: the deposit outstanding, the next payment, the refund
    // still due (zero when none).
    static Money prefill(const Booking &booking, MoneySheetKind kind);
    // The figure a refund is checked against and the sheet shows: the refund still due, zero when
    // the booking has none.
    static Money refundDue(const Booking &booking);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showMethods();
    void save();

    Booking m_booking;
    MoneySheetKind m_kind;
    std::optional<QString> m_methodId;
    QDate m_paidAt;

    AppText *m_intro;
    AppMoneyField *m_amount;
    AsyncDropdownField *m_method;
    AppDateField *m_date;
    AppTextField *m_reference;
    AppTextField *m_note;
    FormBinder *m_fields;
};

// The deposit sheet over the page of `context`: the booking as the deposit left it, none when
// the sheet was closed without a write.
QCoro::Task<std::optional<Booking>> showDepositForm(QWidget *context, Booking booking);
// The payment sheet, or with `refund` the refund sheet.
QCoro::Task<std::optional<Booking>> showPaymentForm(QWidget *context, Booking booking, bool refund = false);

} // namespace velmora
