#pragma once

// A booking's payment plan: the card of its installments (each with its amount and status) with
// "Reschedule" when the page gives it a way to, and the plan editor: rows of a due day and an
// amount, added, removed and retyped, with the running count of what is left to schedule, saved
// as a whole through the shared `BookingActions`.
//
//     auto *card = new PaymentPlanCard(booking, booking.can(BookingAction::editPlan)
//                                          ? PaymentPlanCard::Reschedule([this, booking] { … showPlanEditor … })
//                                          : PaymentPlanCard::Reschedule());

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace velmora {

class AppBadge;
class AppButton;
class AppDateField;
class AppIconButton;
class AppMoneyField;
class AppSection;
class AppText;
class FormBinder;

// One installment: "Deposit" or "Due by <day>", what was paid on it while it is not paid, its
// amount and a status badge. The lead takes three fifths of the width and the amount with the
// badge, at the end, two fifths; under large text they stand under the lead, at the start.
class InstallmentRow final : public QWidget {
    Q_OBJECT
public:
    explicit InstallmentRow(Installment installment, QWidget *parent = nullptr);

    AppText *leadText() const { return m_lead; }
    AppText *paidText() const { return m_paid; }
    AppText *amountText() const { return m_amount; }
    AppBadge *badge() const { return m_badge; }
    // Whether the amount and the badge stand under the lead now.
    bool isStacked() const { return m_stacked; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void arrange();

    Installment m_installment;
    QBoxLayout *m_row;
    QHBoxLayout *m_trailing;
    bool m_stacked = false;
    AppText *m_lead;
    AppText *m_paid;
    AppText *m_amount;
    AppBadge *m_badge;
};

class PaymentPlanCard final : public QWidget {
    Q_OBJECT
public:
    using Reschedule = std::function<void()>;

    // Without `reschedule`, no "Reschedule" button.
    explicit PaymentPlanCard(Booking booking, Reschedule reschedule = {}, QWidget *parent = nullptr);

    AppSection *section() const { return m_section; }
    AppButton *rescheduleButton() const { return m_reschedule; }
    QList<InstallmentRow *> rows() const { return m_rows; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Booking m_booking;
    AppSection *m_section;
    AppButton *m_reschedule = nullptr;
    QList<InstallmentRow *> m_rows;
};

// The plan editor (at most 24 rows).
class PlanEditor final : public AppFormSheet {
    Q_OBJECT
public:
    static constexpr int maxRows = paymentPlanMaxRows;

    explicit PlanEditor(Booking booking, QWidget *parent = nullptr);

    struct RowView {
        QWidget *line = nullptr;
        AppDateField *date = nullptr;
        AppMoneyField *amount = nullptr;
        AppIconButton *remove = nullptr; // none while there is one row
    };
    const QList<RowView> &rowViews() const { return m_views; }
    AppText *introText() const { return m_intro; }
    AppButton *addButton() const { return m_add; }
    AppText *remainderText() const { return m_remainder; }
    FormBinder *fields() const { return m_fields; }

    void addRow();
    void removeRow(int index);
    // The quote total less the rows' amounts (a row that is not a number counts as zero).
    Money remaining() const;
    // The rows as they would be saved: a row that is not a number is zero.
    QList<PlanItem> items() const;

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    struct Row {
        QDate due;
        QString amount;
    };

    void rebuildRows();
    void showRemainder();
    void showState(const SubmitState &state);
    void retranslate();
    void save();
    Money amountOf(const QString &text) const;

    Booking m_booking;
    QList<Row> m_rows;
    QList<RowView> m_views;
    QDate m_today;
    SubmitState m_state;

    AppText *m_intro;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rowsLayout;
    AppButton *m_add;
    AppText *m_remainder;
    FormBinder *m_fields;
};

// The plan editor over the page of `context`: the booking with its new plan, none when the sheet
// was closed without saving.
QCoro::Task<std::optional<Booking>> showPlanEditor(QWidget *context, Booking booking);

} // namespace velmora
