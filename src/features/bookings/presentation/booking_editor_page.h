#pragma once

// The route target of the booking editor ("/bookings/new", "/bookings/:id/edit"): a new booking of
// the selected venue, prefilled from the route's query, or a change to a stored booking, refused
// for a booking that may no longer change.

#include "features/bookings/presentation/booking_prefill.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velmora {

class BookingForm;

class BookingEditorPage final : public QWidget {
    Q_OBJECT
public:
    // `parent` must already sit under a provider container (the router's page host).
    BookingEditorPage(std::optional<QString> bookingId, BookingPrefill prefill, QWidget *parent);

    // The form on show, or null (loading, failed, no venue, refused).
    BookingForm *form() const;
    // What the page shows when it shows no form (tests).
    QWidget *body() const { return m_body; }

private:
    // Replaces what the page shows; the form is kept while `identity` stays the same.
    void showBody(QWidget *body, const QString &identity = {});
    void showNew();
    void showExisting();

    std::optional<QString> m_bookingId;
    BookingPrefill m_prefill;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    QPointer<BookingForm> m_form;
    QString m_identity;
};

} // namespace velmora
