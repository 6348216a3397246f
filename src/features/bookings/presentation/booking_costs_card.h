#pragma once

// The card "My costs" of a booking: the client price against the business's own cost line by line,
// then the cost total, the profit and the margin the server worked out. The server sends the
// cost figures only to members who may see them; without them the card shows nothing and takes
// no space. It places figures side by side (each line's own cost matched by name, the discount
// negated) and computes nothing else. Under them, once it follows the booking's expenses, the costs
// recorded as expenses, each planned one with "Mark as paid".

#include "features/bookings/domain/booking.h"
#include "features/expenses/domain/expense.h"

#include <QList>
#include <QWidget>

#include <optional>
#include <utility>

class QVBoxLayout;

namespace velmora {

class AppAmountRow;
class AppButton;
class AppSection;
class AppText;
class ProviderContainer;

// A quote line's own cost and supplier: zero for the space and for extras; for a custom addition
// the first addition of that title; for every other line the first booked item of that name
// (texts compared exactly); zero and no supplier when none matches.
std::pair<Money, QString> costOf(const Booking &booking, const QuoteLine &line);

class BookingCostsCard final : public QWidget {
    Q_OBJECT
public:
    // With `expenses`, the card shows the booking's expenses (their latest list) while it lives, a
    // list already known as part of its first build; nothing is asked for a booking without cost
    // figures.
    explicit BookingCostsCard(const Booking &booking, ProviderContainer *expenses = nullptr, QWidget *parent = nullptr);

    void setBooking(const Booking &booking);

    // One row of a label column and the two amount columns.
    struct Row {
        QWidget *view = nullptr;
        AppText *label = nullptr;
        AppText *detail = nullptr;
        AppText *clientPrice = nullptr;
        AppText *ownCost = nullptr;
    };
    // The header, the line rows, the subtotal and the discount row when there is one.
    const QList<Row> &rows() const { return m_rows; }
    AppAmountRow *profitRow() const { return m_profit; }
    AppAmountRow *marginRow() const { return m_margin; }

    // One expense of the booking: its description, its amount and status, and "Mark as paid" for a
    // planned one (null otherwise).
    struct ExpenseRow {
        Expense expense;
        AppText *description = nullptr;
        AppText *details = nullptr;
        AppButton *markPaid = nullptr;
    };
    // The title "Costs as expenses"; null when the part is not shown.
    AppText *expensesTitle() const { return m_expensesTitle; }
    const QList<ExpenseRow> &expenseRows() const { return m_expenseRows; }

Q_SIGNALS:
    // The card's views were made again (a new booking, a new list of expenses, a new language):
    // their controls stand at the end of the window's focus chain until someone places them.
    void rebuilt();

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void addExpenses(QVBoxLayout *body);
    // Follows the expenses of the booking shown, if that changed.
    void watchExpenses();

    Booking m_booking;
    AppSection *m_section = nullptr;
    QWidget *m_body;
    QList<Row> m_rows;
    QList<QWidget *> m_views;
    AppAmountRow *m_profit = nullptr;
    AppAmountRow *m_margin = nullptr;
    // The last list of the booking's expenses that arrived; none before the first.
    std::optional<QList<Expense>> m_expenses;
    QString m_watchedId;
    QObject *m_expensesWatch = nullptr;
    // The scope of the page that shows the card (it outlives the card); none until followed.
    ProviderContainer *m_container = nullptr;
    AppText *m_expensesTitle = nullptr;
    QList<ExpenseRow> m_expenseRows;
    bool m_built = false;
};

} // namespace velmora
