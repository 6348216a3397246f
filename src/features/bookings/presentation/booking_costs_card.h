#pragma once

// The card "My costs" of a booking: the client price against the business's own cost line by line,
// then the cost total, the profit and the margin the server worked out. The server sends the
// cost figures only to members who may see them; without them the card shows nothing and takes
// no space. It places figures side by side (each line's own cost matched by name, the discount
// negated) and computes nothing else.

#include "features/bookings/domain/booking.h"

#include <QList>
#include <QWidget>

#include <utility>

namespace velmora {

class AppAmountRow;
class AppSection;
class AppText;

// A quote line's own cost and supplier: zero for the space and for extras; for a custom addition
// the first addition of that title; for every other line the first booked item of that name
// (texts compared exactly); zero and no supplier when none matches.
std::pair<Money, QString> costOf(const Booking &booking, const QuoteLine &line);

class BookingCostsCard final : public QWidget {
    Q_OBJECT
public:
    explicit BookingCostsCard(const Booking &booking, QWidget *parent = nullptr);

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

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    Booking m_booking;
    AppSection *m_section = nullptr;
    QWidget *m_body;
    QList<Row> m_rows;
    QList<QWidget *> m_views;
    AppAmountRow *m_profit = nullptr;
    AppAmountRow *m_margin = nullptr;
};

} // namespace velmora
