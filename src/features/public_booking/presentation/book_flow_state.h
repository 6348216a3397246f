#pragma once

// What the visitor of an open booking link has picked and typed so far, and where they are in the
// steps. It sits above the views that draw it, so a view can be rebuilt (a language switch, a
// window growing past the expanded width) without losing anything; it lives as long as the book
// page and goes with it. Nothing is stored anywhere until the request is sent.

#include "features/public_booking/domain/hall_calendar.h"
#include "features/public_booking/domain/public_booking.h"
#include "kit/design_system/app_number_field.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace velmora {

// The steps in their fixed order.
enum class BookStep { place, when, menu, details, review };

// The texts of the flow's fields exactly as typed.
struct BookFlowTexts {
    QString guests;
    QString firstName;
    QString lastName;
    QString phone;
    QString email;
    QString title;
    QString message;
    QString groomName;
    QString groomPhone;
    QString brideName;
    QString bridePhone;
};

// The hours an hourly slot of a hall may last, as the when step offers them: the hall's minimum
// and maximum, at most 23. A slot of 24 hours would start where it ends, which a request cannot
// say, so it is never offered. Nothing when the hall cannot be booked by the hour, or not for
// less than a whole day.
std::optional<std::pair<int, int>> bookHourBounds(const std::optional<HourlyPricing> &pricing);
// An hourly slot starting on the hour `startHour` that lasts `hours` whole hours (at most 23),
// ending past midnight when it must.
HourlySlot bookHourlySlot(int startHour, int hours);
// A session's state on a day of the hall's calendar: unknown without the day or when the day does
// not list the session.
DayState bookSessionState(const std::optional<CalendarDay> &day, const QString &sessionId);
// The choice after `hallId` is tapped: unchanged for the hall already chosen; for another hall,
// only the guests stay (the day, the slot and the items were the other hall's).
ClientChoice bookChoiceForHall(const ClientChoice &choice, const QString &hallId);

class BookFlowState final : public QObject {
    Q_OBJECT
public:
    // `context` finds the container (the estimate and the sender live there, and the clock gives
    // the first month); the state keeps the estimate and the sender alive while it lives.
    BookFlowState(PublicBookingLink link, QObject *context);

    const PublicBookingLink &link() const { return m_link; }
    // The same link read again (a reload keeps what was picked).
    void setLink(PublicBookingLink link);

    // The hall's id when all the link's venues together offer exactly one hall.
    std::optional<QString> onlyHall() const;
    // place (only without a single hall), when, menu, details, review.
    QList<BookStep> steps() const;
    BookStep step() const { return m_step; }
    int position() const { return int(steps().indexOf(m_step)); }
    // The venue and offered hall of the choice; none without a hall or when the link lacks it.
    std::optional<std::pair<OfferedVenue, OfferedHall>> hall() const { return m_link.hall(m_choice.hallId); }

    const ClientChoice &choice() const { return m_choice; }
    const ClientDetails &details() const { return m_details; }
    const std::optional<QString> &venueId() const { return m_venueId; }
    void setVenueId(std::optional<QString> venueId);
    QDate month() const { return m_month; }
    void setMonth(QDate month);
    const BookFlowTexts &texts() const { return m_texts; }
    NumberReader &reader() { return m_reader; }
    const NumberReader &reader() const { return m_reader; }
    const std::optional<SentRequest> &sent() const { return m_sent; }

    // The failure of the last check Next made, if it has not been cleared since.
    const ValidationFailurePtr &localFailure() const { return m_local; }
    // What the steps show: the local failure, else the failure of the last send.
    FailurePtr shownFailure() const;
    // Whether the request is being sent.
    bool sending() const;

    // Replaces the choice, clears the local failure and asks for a fresh estimate.
    void update(ClientChoice choice);
    // Shows `step`, clearing the local failure; the review step asks for the estimate once more.
    void go(BookStep step);
    // Checks the step on screen and moves on when it passes.
    void next();
    // The step before, if any.
    void back();
    // Sends the request once; a press while it is being sent sends nothing.
    QCoro::Task<void> send();

    // A field edited by the visitor: its text kept as typed, the local failure cleared.
    void edit(QString BookFlowTexts::*field, const QString &text);
    // The guests text typed: kept as typed and read into the choice's guests at once (0 when empty
    // or unreadable), without drawing the step again.
    void editGuests(const QString &text);
    // The menu's selections changed: the choice follows at once and the estimate is asked again,
    // without drawing the step again (the picker shows them itself).
    void editItems(QList<ItemSelection> items);
    // An event type chosen.
    void chooseEventType(const QString &eventTypeId);
    // The details with the typed texts (the couple's trimmed).
    ClientDetails readDetails() const;

Q_SIGNALS:
    // Something the views draw changed: the step, the choice, a failure, the sent request.
    void changed();
    // Only the local failure went (a field edited): the views update the errors under fields.
    void errorsChanged();
    // The choice changed without the step being drawn again (the guests typed): the views beside
    // the step follow it.
    void choiceEdited();

private:
    void askEstimate();
    void fail(ValidationFailurePtr failure);
    void clearLocal();

    PublicBookingLink m_link;
    QPointer<QObject> m_context;
    BookStep m_step = BookStep::place;
    std::optional<QString> m_venueId;
    ClientChoice m_choice;
    ClientDetails m_details;
    QDate m_month;
    BookFlowTexts m_texts;
    NumberReader m_reader;
    std::optional<SentRequest> m_sent;
    ValidationFailurePtr m_local;
};

} // namespace velmora
