#pragma once

// The card "Food, drinks & services" of a booking: what was ordered, with quantities, hours and
// extras, and the outside vendors. It keeps nothing but the rows it shows.

#include "features/bookings/domain/booking.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

#include <QList>
#include <QWidget>

namespace velmora {

class AppSection;
class AppText;

// What a booked item's row ends with: "× n" for equipment or more than one, else its hours, else
// nothing.
QString bookedItemEndText(const AppLocalizations &texts, const AppFormatters &formatters, const BookedItem &item);
// The extras under its name: each as "+ name", two spaces apart; empty without extras.
QString bookedItemExtrasText(const BookedItem &item);

class BookingItemsCard final : public QWidget {
    Q_OBJECT
public:
    explicit BookingItemsCard(const Booking &booking, QWidget *parent = nullptr);

    void setBooking(const Booking &booking);

    // One row per booked item, then the outside vendors when there are any.
    struct Row {
        QWidget *view = nullptr;
        AppText *name = nullptr;
        AppText *extras = nullptr;
        AppText *end = nullptr;
    };
    const QList<Row> &rows() const { return m_rows; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    Booking m_booking;
    AppSection *m_section;
    QWidget *m_body;
    QList<Row> m_rows;
};

} // namespace velmora
