#pragma once

// The bookings of the demo server: how a draft is priced and checked against the space, the
// organization's policies and what else holds the slot, and how a booking moves through its
// statuses with its money in the shared ledger. `BookingRules` holds the rules; the routes
// (booking_routes.cpp) only hand it the request. The demo organization's bookings are made by the
// same rules on first use (booking_seed.cpp), so every seeded figure is one the server computed.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_ledger.h"
#include "demo_backend/demo_query.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velmora::demo {

class BookingRules {
public:
    // The statuses as the wire numbers them; `inProgress`, `completed` and `expired` are read from
    // the clock, never chosen by a member.
    enum Status { hold = 0, pendingDeposit, confirmed, inProgress, completed, cancelled, expired };
    // The actions as the wire numbers them.
    enum Action {
        edit = 0,
        extendHold,
        commit,
        recordDeposit,
        cancel,
        recordPayment,
        refund,
        editPlan,
        issueInvoice,
        createContract,
        viewEvent
    };

    explicit BookingRules(DemoBackend &backend) : m_backend(backend) {}

    DemoReply quote(const DemoRequest &request);
    DemoReply create(const DemoRequest &request);
    DemoReply update(const DemoRequest &request);
    DemoReply one(const DemoRequest &request);
    DemoReply list(const DemoRequest &request);
    DemoReply bookableSpaces(const DemoRequest &request);
    DemoReply extendHoldOf(const DemoRequest &request);
    DemoReply commitHold(const DemoRequest &request);
    DemoReply deposit(const DemoRequest &request);
    DemoReply payment(const DemoRequest &request);
    DemoReply refundOf(const DemoRequest &request);
    DemoReply cancelBooking(const DemoRequest &request);
    DemoReply cancellationPreview(const DemoRequest &request);
    DemoReply replacePlan(const DemoRequest &request);

    // What the seed (and tests) use: a write at `at` by the request's member, without the wire.
    // Each answers the stored booking, or the reply that refuses the write.
    using Outcome = std::variant<QJsonObject, DemoReply>;
    Outcome createAt(const QJsonObject &draft, const DemoRequest &request, const QDateTime &at, const QString &id = {},
                     const QString &reference = {});
    Outcome commitAt(const QString &id, const DemoRequest &request, const QDateTime &at);
    Outcome payAt(const QString &id, int paymentType, qint64 amount, int method, const DemoRequest &request,
                  const QDateTime &at);
    Outcome cancelAt(const QString &id, const QString &reason, const DemoRequest &request, const QDateTime &at);

    // A draft checked as a quote checks it, at now: its total in minor units and what takes its
    // slot (the quote's conflicts), or the reply that refuses it. The booking requests read the
    // clashes of a requested time with it.
    struct Priced {
        qint64 total = 0;
        QJsonArray conflicts;
    };
    std::variant<Priced, DemoReply> priceDraft(const QJsonObject &draft, const DemoRequest &request);

    // The organization's policies of bookings, and the minor units of its currency.
    struct Policy {
        double taxPct = 15;
        double depositPct = 25;
        int holdHours = 72;
        int noticeHours = 0;
        int horizonMonths = 18;
        int balanceDueDays = 14;
        bool vendorsAllowed = false;
        double vendorFee = 0;
        QList<std::pair<int, double>> tiers; // days before the event, percent refunded; most days first
        int decimals = 2;
    };
    Policy policyOf(const DemoRequest &request);

    // What the neighbouring rules (calendar, events, customers, contracts, invoices, payments) read
    // of the bookings: the organization's bookings, the demo organization's seeded on first use.
    // Read each through `settled` for its status by the clock.
    DemoRecords seededBookings(const DemoRequest &request);
    QJsonObject settled(QJsonObject booking, const DemoRequest &request);
    int statusOf(const QJsonObject &booking) const;
    // A booking as the bookings list and the booking's own answer show it to the request's member.
    QJsonObject row(const QJsonObject &booking, const DemoRequest &request);
    QJsonObject answer(const QJsonObject &booking, const DemoRequest &request);
    // The booking's payment plan as its answer holds it (`payment_plan.installments`, before the
    // answer's language is applied): lists of dues sort and page on it before answering.
    QJsonArray paymentPlanOf(const QJsonObject &booking, const DemoRequest &request);
    // The same from the booking's totals and the organization's policy already read (a list of
    // every booking's plan reads them once).
    QJsonArray paymentPlanOf(const QJsonObject &booking, const DemoLedger::Totals &totals, const Policy &policy);
    // The booking's payments and refunds as its answer lists them (`payments`, before the answer's
    // language is applied): its ledger entries in order, voided ones and charges left out.
    QJsonArray paymentsOf(const QString &bookingId, const DemoRequest &request);
    // What the money views show of a booking beside each instalment or payment, as its answer
    // gives it (id, reference, customer name and phone, event day, space name, the couple), in the
    // request's language; without the rest of the answer.
    QJsonObject moneyHeadOf(const QJsonObject &booking, const DemoRequest &request);
    // The next instant after now at which the clock alone changes the (settled) booking's status
    // (its hold lapses, its event starts or ends); invalid when nothing is left to change. What is
    // derived from a booking's status by the clock stays true until then.
    QDateTime clockChangeOf(const QJsonObject &booking) const;

    // When figures derived from the settled bookings were made (the store's change count, the
    // clock) and until when they hold: no write since, and the clock has not reached a booking's
    // next status change nor the next day in the demo zone (late instalments turn with the day).
    struct Freshness {
        bool made = false;
        // The changes the store had taken when they were made: of the collections in `reads`
        // when it names any (figures read from those alone), else of every collection.
        quint64 changeCount = 0;
        QStringList reads;
        QDateTime since;
        QDateTime until; // invalid: nothing left for the clock to change
    };
    // Made now over `settled` (every booking the figures read, settled first: settling writes),
    // from the collections `reads` alone when it names any.
    Freshness freshnessOf(const QList<QJsonObject> &settled, const QStringList &reads = {}) const;
    bool holds(const Freshness &freshness) const;
    // The clock alone has not ended them (only the count may have moved since): what was kept can
    // take single writes in (`DemoStore::writesSince`) instead of being made again.
    bool clockHolds(const Freshness &freshness) const;
    // The changes of the collections `reads` together (of every collection when empty).
    quint64 changesOf(const QStringList &reads) const;

    // The organization's bookings settled, sorted by start (stable: as stored at equal starts),
    // each with its start and its status by the clock; kept while they hold (`Freshness`), so a
    // list filters a sorted run instead of settling, reading and sorting every booking.
    struct ByStart {
        Freshness freshness;
        QList<QJsonObject> bookings;
        QList<QDateTime> starts;
        QList<QDateTime> ends;
        QList<int> statuses;
        QList<QDate> days; // each one's event day (`dayOf`), for the lists' date filters
        // Each one's venue and customer, for the lists' filters: reading a stored booking's field
        // is a search of its keys, once per booking kept for every page asked.
        QList<QString> venueIds;
        QList<QString> customerIds;
        QList<qsizetype> positions; // where each stands in the stored order
        QList<QString> ids;
        // The bookings without a start, sorted first; and the longest time from a start to its end
        // among the others, so that a look for what is still under way at an instant starts at the
        // bookings that began at most that long before it.
        qsizetype undated = 0;
        qint64 longestSeconds = 0;
    };
    const ByStart &byStart(const DemoRequest &request);

    // The day of a booking's event.
    static QDate dayOf(const QJsonObject &booking);
    // What a search of bookings (or of their events) reads of a booking: its reference, title and
    // couple, its customer's name and, `withPhones`, the couple's and the customer's phones.
    static QStringList searchTextsOf(const QJsonObject &booking, DemoRecords &customers, bool withPhones);

private:
    // A hall or combined space as a booking prices it.
    struct Space {
        int kind = 0;
        QString id;
        QString venueId;
        QJsonValue name;
        QStringList hallIds;
        int minGuests = 0;
        int maxGuests = 0;
        int bufferMinutes = 0;
        QJsonArray sessions; // {id, name, start_time, end_time, price}
        bool hourly = false;
        double hourlyRate = 0;
        int minHours = 0;
        int maxHours = 0;
        bool active = true;
    };
    struct Checked;
    friend class BookingSeed;

    DemoStore &store() { return m_backend.store(); }
    QDateTime now() const { return m_backend.now(); }
    DemoRecords bookings(const DemoRequest &request);
    void ensureSeeded(const DemoRequest &request);

    std::optional<Space> spaceOf(int kind, const QString &id, const DemoRequest &request);
    QList<Space> spacesOf(const QString &venueId, const DemoRequest &request);
    // What a check of a draft holds it to. A saved draft (not a quote) needs a reason for its
    // discount. A draft whose slot changed (its day, space, session or hours) must meet the notice
    // and the horizon and book a space and items that take bookings; one whose slot stayed keeps
    // what it booked even when that was since switched off.
    struct CheckMode {
        bool saving = false;
        bool windowChanged = true;
    };
    std::variant<Checked, DemoReply> check(const QJsonObject &draft, const DemoRequest &request, const QDateTime &at,
                                           const QString &bookingId, CheckMode mode);
    // The steps of `check`, each filling `checked` or refusing.
    std::optional<DemoReply> checkSlot(const QJsonObject &draft, const DemoRequest &request, const QDateTime &at,
                                       CheckMode mode, const Policy &policy, Checked &checked);
    std::optional<DemoReply> priceItems(const QJsonObject &draft, const DemoRequest &request, CheckMode mode,
                                        const Policy &policy, Checked &checked);
    std::optional<DemoReply> priceRest(const QJsonObject &draft, const DemoRequest &request, CheckMode mode,
                                       const Policy &policy, Checked &checked);
    QJsonArray conflictsOf(const Checked &checked, const QJsonArray &items, const DemoRequest &request,
                           const QString &bookingId);

    QList<int> actionsOf(const QJsonObject &booking, const DemoRequest &request);
    bool allows(const QJsonObject &booking, Action action, const DemoRequest &request);
    std::variant<QJsonObject, DemoReply> writable(const DemoRequest &request, Action action);

    QJsonArray planOf(const QJsonObject &booking, const DemoLedger::Totals &totals, const Policy &policy);
    int paymentStatusOf(const QJsonObject &booking, const DemoLedger::Totals &totals, const QJsonArray &plan);
    // Days before the event, the percent refunded and what that gives back.
    struct Refund {
        int days = 0;
        double pct = 0;
        qint64 due = 0;
    };
    Refund refundFor(const QJsonObject &booking, const DemoRequest &request, const QDateTime &at);

    void apply(QJsonObject &booking, const Checked &checked, const QJsonObject &draft, const DemoRequest &request);
    static QJsonObject quoteObject(const Checked &checked, const Policy &policy, const QJsonArray &conflicts);
    std::optional<DemoReply> clashOf(const QJsonObject &booking, const DemoRequest &request);
    void addHistory(QJsonObject &booking, int kind, const QDateTime &at, const DemoRequest &request,
                    const QJsonValue &note = QJsonValue());
    void holdEquipment(const QJsonObject &booking, const DemoRequest &request);
    void releaseEquipment(const QString &bookingId, const DemoRequest &request);
    QString nextReference();
    DemoReply conflictReply(const QJsonArray &conflicts, const DemoRequest &request);
    DemoReply moneyReply(const DemoRequest &request, Action action, int paymentType);
    Outcome money(const QString &id, int paymentType, const QJsonObject &body, const DemoRequest &request,
                  const QDateTime &at);

    DemoBackend &m_backend;
    QHash<QString, ByStart> m_byStart; // by organization
    // Takes the bookings written one at a time since `kept` was made into it, in their places;
    // false when it must be made again (another kind of change, the clock moved past it).
    bool takeWritesInto(ByStart &kept, const DemoRequest &request);
    // Puts the settled `booking` (stored at `position`) in its place by start.
    void placeByStart(ByStart &kept, const QJsonObject &booking, qsizetype position);
    // A venue's bookable spaces, each with its entry written out, by organization, language and
    // venue.
    struct BookableSpace {
        QString id;
        bool active = true;
        QByteArray entry;
    };
    DemoKept<QList<BookableSpace>> m_bookableSpaces;
    // The organization's blocked times by their venue's id, each venue's in the stored order, with
    // their instants read once: a quote, or every waiting request on a page of them, looks only at
    // its own venue's.
    struct Block {
        QJsonObject record;
        QDateTime start;
        QDateTime end;
    };
    DemoKept<QHash<QString, QList<Block>>> m_blocks;
};

// Makes the demo organization's bookings (booking_seed.cpp).
void seedDemoBookings(BookingRules &rules, DemoBackend &backend);

} // namespace velmora::demo
