#pragma once

// The cards of a booking's page that show the booking itself: where it stands (status card),
// the event, the contractor and the history. Each is built from the booking as loaded; the page
// builds them again when the booking reloads.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_surfaces.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace velmora {

class AppDetailRow;
class AppLocalizations;
class AppFormatters;
class AppText;
class AppWrapLayout;
class CappedRows;

// The status card's line for the booking, in the language of `texts`, or none (an unknown
// status). `now` is the moment the hold's remaining time is counted from; `rightToLeft` isolates
// the cancellation's reason for the page's direction.
std::optional<QString> bookingStatusLine(const Booking &booking, const AppLocalizations &texts,
                                         const AppFormatters &formatters, const QDateTime &now, bool rightToLeft);

// Tinted with the status's tone: its icon and label, the line, and the badges (payment status,
// from the marketplace, from a booking link) when any applies.
class BookingStatusCard final : public AppCard {
    Q_OBJECT
public:
    BookingStatusCard(Booking booking, QDateTime now, QWidget *parent = nullptr);

    AppText *labelText() const { return m_label; }
    AppText *lineText() const { return m_line; }
    // The badges shown, in order (none: the row is not there).
    QList<QWidget *> badges() const { return m_badges; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Booking m_booking;
    QDateTime m_now;
    AppText *m_label;
    AppText *m_line;
    QList<QWidget *> m_badges;
};

// "Event": date and slot, space, guests, occasion, source, salesperson, notes.
class BookingEventCard final : public AppCard {
    Q_OBJECT
public:
    explicit BookingEventCard(Booking booking, QWidget *parent = nullptr);

    QList<AppDetailRow *> rows() const { return m_rows; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Booking m_booking;
    AppSection *m_section;
    QList<AppDetailRow *> m_rows;
    AppDetailRow *m_date;
    AppDetailRow *m_space;
    AppDetailRow *m_guests;
    AppDetailRow *m_occasion;
    AppDetailRow *m_source = nullptr;
    AppDetailRow *m_salesperson;
    AppDetailRow *m_notes = nullptr;
};

// "Contractor" with "Open" (the customer's page): avatar and name, phone (dials), e-mail
// (writes), and "View ID picture" when one is on file.
class BookingCustomerCard final : public AppCard {
    Q_OBJECT
public:
    explicit BookingCustomerCard(Booking booking, QWidget *parent = nullptr);

    AppText *nameText() const { return m_name; }
    AppDetailRow *phoneRow() const { return m_phone; }
    AppDetailRow *emailRow() const { return m_email; }
    AppDetailRow *idPictureRow() const { return m_idPicture; }
    QWidget *openButton() const { return m_open; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Booking m_booking;
    AppSection *m_section;
    AppText *m_name;
    AppDetailRow *m_phone;
    AppDetailRow *m_email = nullptr;
    AppDetailRow *m_idPicture = nullptr;
    QWidget *m_open;
};

// "History": the last listed entry first, each its label and a muted line of time, who and note.
// Only the newest `cap` entries are built until "Show all" is pressed (`rows()`).
class BookingHistoryCard final : public AppCard {
    Q_OBJECT
public:
    static constexpr qsizetype cap = 5;

    explicit BookingHistoryCard(Booking booking, QWidget *parent = nullptr);

    // The built entries' label texts and muted lines, in the order shown (the newest first).
    QList<AppText *> entryLabels() const;
    QList<AppText *> entryDetails() const;
    CappedRows *rows() const { return m_rows; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeEntry(qsizetype shown);
    void fillEntry(qsizetype shown);
    void retranslate();

    Booking m_booking;
    AppSection *m_section;
    // By shown position (0: the last listed entry); null until built.
    QList<AppText *> m_labels;
    QList<AppText *> m_details;
    CappedRows *m_rows;
};

} // namespace velmora
