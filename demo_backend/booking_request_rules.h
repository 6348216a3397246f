#pragma once

// The booking requests of the demo server: what contractors asked for through the booking links
// or the marketplace, and the business's answers. Like a server it derives what changes with the
// clock and the calendar when a request is read (a waiting request past its expiry is expired; the
// clashes of a waiting request are what takes its time now), and accepting one books it through
// the bookings' own rules at today's prices, in the name of the contractor given, the one on file
// with the same phone or e-mail, or the contact added as a new contractor.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_query.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <optional>

namespace velmora::demo {

class BookingRequestRules {
public:
    // As the wire numbers them. A request is stored waiting, accepted, declined or cancelled;
    // `expired` is read from the clock.
    enum Status { pending = 0, accepted, declined, cancelled, expired };
    enum Channel { marketplace = 0, bookingLink };

    explicit BookingRequestRules(DemoBackend &backend) : m_backend(backend) {}

    DemoReply list(const DemoRequest &request);
    DemoReply one(const DemoRequest &request);
    DemoReply accept(const DemoRequest &request);
    DemoReply decline(const DemoRequest &request);
    DemoReply pendingCount(const DemoRequest &request);

    // A stored request's status at `now`: a waiting one whose expiry has come is expired.
    static Status statusOf(const QJsonObject &stored, const QDateTime &now);
    // The same with its expiry already read.
    static Status statusOf(const QJsonObject &stored, const QDateTime &expiry, const QDateTime &now);

    // What a stored request's answers say of its event, for the business's and for the sender's:
    // the times of its session (from the hall, on the requested day in `zone`, an end not after
    // the start on the next day) with the session's name, or its own hours; its event type as a
    // lookup named in both languages; its items named from the catalog.
    struct EventTimes {
        QJsonValue startsAt;
        QJsonValue endsAt;
        QJsonValue sessionName;
    };
    static EventTimes timesOf(const QJsonObject &stored, const std::optional<QJsonObject> &hall, const QTimeZone &zone);
    static QJsonObject eventTypeOf(const QJsonObject &stored);
    static QJsonArray itemsOf(const QJsonObject &stored, const DemoRecords &catalog);

private:
    QJsonObject answer(const QJsonObject &stored, const DemoRequest &request);
    // The booking draft of a request, as the bookings' rules read one.
    QJsonObject draftOf(const QJsonObject &stored, const DemoRequest &request) const;
    // What takes a waiting request's time now (none for a request that is not waiting, or one
    // the bookings' rules cannot price any more).
    QJsonArray conflictsOf(const QJsonObject &stored, const DemoRequest &request);
    // The contractor on file with the contact's phone (digits compared) or e-mail.
    std::optional<QJsonObject> matchOf(const QJsonObject &stored, const DemoRequest &request) const;
    std::optional<DemoReply> refusedAnswer(const QJsonObject &stored, const DemoRequest &request) const;

    // The organization's contractors by their phone's digits and by their e-mail (trimmed, lower
    // case), the first on file of each; kept while the store does not change, so that a page of
    // waiting requests does not read every contractor for each.
    struct Contacts {
        quint64 changeCount = ~quint64(0);
        QHash<QString, QJsonObject> byPhone;
        QHash<QString, QJsonObject> byEmail;
    };
    const Contacts &contactsOf(const DemoRequest &request) const;

    // The requests stored as waiting, by organization, kept while the store does not change: how
    // many never expire, and the expiry of each other one, sorted; the clock then says how many
    // still wait without reading a request.
    struct Waiting {
        int lasting = 0;
        QList<QDateTime> expiries;
    };

    // The organization's requests, the newest first (the stored order among those made at the same
    // instant), each with its expiry, kept while the store does not change: a page of them is
    // filtered from it without reading every request's instants again.
    struct Listed {
        QJsonObject stored;
        QDateTime expiry;
    };

    DemoBackend &m_backend;
    mutable QHash<QString, Contacts> m_contacts; // by organization
    DemoKept<Waiting> m_waiting;
    DemoKept<QList<Listed>> m_newest; // by organization
};

} // namespace velmora::demo
