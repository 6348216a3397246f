// The booking request repository and use cases against the demo server, through the program's
// request pipeline: the seeded requests in every status with the clashes of those waiting on a
// booked time, accepting as a hold and as a booking awaiting its deposit (the booking made with its
// status and hold), a clash refused with its conflicts, declining, the waiting count following
// each answer, and a member without the bookings permission refused.

#include "demo_backend/demo_fixture.h"
#include "features/booking_requests/data/market_request_repository_impl.h"
#include "features/booking_requests/domain/market_request_use_cases.h"
#include "features/bookings/data/booking_repository_impl.h"
#include "features/bookings/domain/booking_use_cases.h"
#include "features/venues/data/venue_remote_data_source.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Tuesday 10 March 2026, 09:00 in Riyadh.
const QDate requestsToday(2026, 3, 10);
const QDateTime requestsNow(requestsToday, QTime(6, 0), Qt::UTC);
const Currency requestsSar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

} // namespace

class BookingRequestsDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = requestsToday, .now = [] { return requestsNow; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        QVERIFY(m_demo->signIn().isOk());
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(requestsSar);
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->setVenueZoneLoader(std::make_shared<RestVenueRemoteDataSource>(m_demo->net->pipeline->api()));
        m_requests = std::make_shared<MarketRequestRepositoryImpl>(
            std::make_shared<RestMarketRequestRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
        m_bookings = std::make_shared<BookingRepositoryImpl>(
            std::make_shared<RestBookingRemoteDataSource>(m_demo->net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        m_requests.reset();
        m_bookings.reset();
        m_demo.reset();
    }

    // About thirty requests in every status; the waiting ones on a time a demo booking holds list
    // that booking as their clash, read when asked.
    void seededRequests()
    {
        const QList<MarketRequest> all = everyRequest();
        QCOMPARE(all.size(), 27);
        QMap<MarketRequestStatus, int> statuses;
        QMap<RequestChannel, int> channels;
        for (const MarketRequest &request : all) {
            ++statuses[request.status];
            ++channels[request.channel];
            QCOMPARE(request.can(MarketRequestAction::accept), request.status == MarketRequestStatus::pending);
            QCOMPARE(request.bookingId.has_value(), request.status == MarketRequestStatus::accepted);
            QVERIFY(!request.hallName.isEmpty());
        }
        QCOMPARE(statuses.value(MarketRequestStatus::pending), 12);
        QCOMPARE(statuses.value(MarketRequestStatus::expired), 4);
        QCOMPARE(statuses.value(MarketRequestStatus::accepted), 3);
        QCOMPARE(statuses.value(MarketRequestStatus::declined), 5);
        QCOMPARE(statuses.value(MarketRequestStatus::cancelled), 3);
        QVERIFY(channels.value(RequestChannel::velmora) > 5);
        QVERIFY(channels.value(RequestChannel::bookingLink) > 10);
        QCOMPARE(valueOf(CountPendingRequests(m_requests).call()), 12);

        const MarketRequest hamdan = requestNamed(QStringLiteral("req-hamdan-wedding"));
        QCOMPARE(hamdan.window.range.start, LocalTime(19, 0));
        QCOMPARE(hamdan.window.range.end, LocalTime(1, 0));
        QCOMPARE(hamdan.sessionName, std::optional<QString>("Evening"));
        QCOMPARE(hamdan.linkName, std::optional<QString>("Crystal Hall weddings"));
        QVERIFY(!hamdan.conflicts.isEmpty());
        QCOMPARE(hamdan.conflicts.first().kind, ConflictKind::booking);
        QVERIFY(hamdan.conflicts.first().label.startsWith("BK-1071 "));
        // A contact whose phone is a contractor's on file is matched.
        QCOMPARE(requestNamed(QStringLiteral("req-faisal-anniversary")).customerMatch->customerId, "cus-faisal-qahtani");
        // The accepted ones name the demo's bookings.
        QCOMPARE(requestNamed(QStringLiteral("req-dossari-wedding")).bookingReference, std::optional<QString>("BK-1071"));

        // In Arabic, as the people wrote.
        m_demo->net->language = QStringLiteral("ar");
        const MarketRequest arabic = valueOf(GetMarketRequest(m_requests).call(QStringLiteral("req-lama-subaie")));
        QCOMPARE(arabic.contact.name(), "لمى السبيعي");
        QCOMPARE(arabic.hallName, "قاعة الورد");
        QCOMPARE(arabic.language, "ar");
    }

    void listFilters()
    {
        const Paged<MarketRequest> expired = valueOf(ListMarketRequests(m_requests).call(
            MarketRequestFilter{{MarketRequestStatus::expired}, std::nullopt, {}}, PageRequest{1, 100}));
        QCOMPARE(expired.meta.total, 4);
        const Paged<MarketRequest> seaside = valueOf(ListMarketRequests(m_requests).call(
            MarketRequestFilter{{MarketRequestStatus::pending}, QString("ven-seaside"), {RequestChannel::bookingLink}},
            PageRequest{1, 100}));
        QVERIFY(seaside.meta.total > 0);
        for (const MarketRequest &request : seaside.items) {
            QCOMPARE(request.venueName, "Al Noor Seaside");
            QCOMPARE(request.channel, RequestChannel::bookingLink);
            QCOMPARE(request.status, MarketRequestStatus::pending);
        }
        // Pages of ten, the newest first.
        const Paged<MarketRequest> first = valueOf(ListMarketRequests(m_requests).call({}, PageRequest{1, 10}));
        QCOMPARE(first.items.size(), 10);
        QCOMPARE(first.meta.totalPages, 3);
        QVERIFY(first.items.at(0).createdAt >= first.items.at(1).createdAt);
    }

    // A waiting link request accepted as a hold: a hold of the hours asked, in the contractor on
    // file's name, and the request accepted with it.
    void acceptAsHold()
    {
        const MarketRequest request = freeRequest(RequestChannel::bookingLink);
        const AcceptedRequest accepted =
            valueOf(AcceptMarketRequest(m_requests).call(request.id, AcceptRequestInput{5, std::nullopt, false}));
        const Booking booking = valueOf(GetBooking(m_bookings).call(accepted.bookingId));
        QCOMPARE(booking.reference, accepted.bookingReference);
        QCOMPARE(booking.status, BookingStatus::hold);
        QCOMPARE(booking.holdExpiresAt, std::optional<QDateTime>(requestsNow.addSecs(5 * 3600)));
        QCOMPARE(booking.window, request.window);
        QCOMPARE(booking.guests, request.guests);
        if (request.customerMatch)
            QCOMPARE(booking.customer.id, request.customerMatch->customerId);
        const MarketRequest answered = valueOf(GetMarketRequest(m_requests).call(request.id));
        QCOMPARE(answered.status, MarketRequestStatus::accepted);
        QCOMPARE(answered.bookingId, std::optional<QString>(accepted.bookingId));
        QCOMPARE(answered.decidedByName, std::optional<QString>("Layla Haddad"));
        QVERIFY(!answered.can(MarketRequestAction::accept));
        QCOMPARE(valueOf(CountPendingRequests(m_requests).call()), 11);
        // Answered once only.
        const FailurePtr again = failureOf(AcceptMarketRequest(m_requests).call(request.id, {}));
        QCOMPARE(again->kind(), FailureKind::conflict);
    }

    // Committed: a booking awaiting its deposit, no hold; a contact not on file becomes a contractor.
    void acceptAsCommit()
    {
        const MarketRequest request = freeRequest(RequestChannel::bookingLink, false);
        const AcceptedRequest accepted =
            valueOf(AcceptMarketRequest(m_requests).call(request.id, AcceptRequestInput{std::nullopt, std::nullopt, true}));
        const Booking booking = valueOf(GetBooking(m_bookings).call(accepted.bookingId));
        QCOMPARE(booking.status, BookingStatus::pendingDeposit);
        QCOMPARE(booking.holdExpiresAt, std::nullopt);
        QCOMPARE(booking.customer.name, request.contact.name());
        QCOMPARE(booking.customer.phone, request.contact.phone);
    }

    // A marketplace request without hours: the organization's hold policy, never past the start.
    void acceptMarketplaceOnPolicy()
    {
        const MarketRequest request = freeRequest(RequestChannel::velmora);
        const AcceptedRequest accepted = valueOf(AcceptMarketRequest(m_requests).call(request.id, {}));
        const Booking booking = valueOf(GetBooking(m_bookings).call(accepted.bookingId));
        QCOMPARE(booking.status, BookingStatus::hold);
        QVERIFY(booking.holdExpiresAt.has_value());
        QVERIFY(*booking.holdExpiresAt > requestsNow);
        // Never booked now awaiting its deposit.
        const MarketRequest other = freeRequest(RequestChannel::velmora);
        const FailurePtr committed =
            failureOf(AcceptMarketRequest(m_requests).call(other.id, AcceptRequestInput{std::nullopt, std::nullopt, true}));
        QCOMPARE(committed->kind(), FailureKind::validation);
        QCOMPARE(std::static_pointer_cast<const ValidationFailure>(committed)->field(), std::optional<QString>("commit"));
    }

    // A request on a booked time is refused with the clash listed, and stays waiting.
    void acceptClashing()
    {
        valueOf(GetMarketRequest(m_requests).call(QStringLiteral("req-hamdan-wedding")));
        const FailurePtr failure = failureOf(AcceptMarketRequest(m_requests).call(QStringLiteral("req-hamdan-wedding"), {}));
        QCOMPARE(failure->kind(), FailureKind::conflict);
        QCOMPARE(failure->code(), std::optional<QString>("BOOKING_CONFLICT"));
        const QList<SlotConflict> conflicts =
            std::static_pointer_cast<const ConflictFailure>(failure)->details().value<QList<SlotConflict>>();
        QVERIFY(!conflicts.isEmpty());
        QVERIFY(conflicts.first().label.startsWith("BK-1071 "));
        QCOMPARE(valueOf(GetMarketRequest(m_requests).call(QStringLiteral("req-hamdan-wedding"))).status,
                 MarketRequestStatus::pending);
        QCOMPARE(valueOf(CountPendingRequests(m_requests).call()), 12);
    }

    void decline()
    {
        const MarketRequest declined = valueOf(DeclineMarketRequest(m_requests).call(
            QStringLiteral("req-terrace-birthday"), DeclineRequestInput{QStringLiteral("  The terrace is closed that week.  ")}));
        QCOMPARE(declined.status, MarketRequestStatus::declined);
        QCOMPARE(declined.declineReason, std::optional<QString>("The terrace is closed that week."));
        QCOMPARE(declined.decidedByName, std::optional<QString>("Layla Haddad"));
        QCOMPARE(valueOf(CountPendingRequests(m_requests).call()), 11);
        // No reason is none; an expired request cannot be declined any more.
        const MarketRequest plain = valueOf(
            DeclineMarketRequest(m_requests).call(QStringLiteral("req-graduation-pearl"), DeclineRequestInput{QStringLiteral("   ")}));
        QCOMPARE(plain.declineReason, std::nullopt);
        const FailurePtr late =
            failureOf(DeclineMarketRequest(m_requests).call(QStringLiteral("req-late-henna"), DeclineRequestInput{}));
        QCOMPARE(late->kind(), FailureKind::conflict);
        QCOMPARE(late->code(), std::optional<QString>("REQUEST_EXPIRED"));
        QCOMPARE(failureOf(GetMarketRequest(m_requests).call(QStringLiteral("req-none")))->kind(), FailureKind::notFound);
    }

    // A member without the bookings permission reads no request and no count.
    void withoutBookingsPermission()
    {
        QVERIFY(m_demo->signInAs(QStringLiteral("operations@velmoraevents.com")).isOk());
        QCOMPARE(failureOf(CountPendingRequests(m_requests).call())->kind(), FailureKind::forbidden);
        QCOMPARE(failureOf(ListMarketRequests(m_requests).call({}, PageRequest{}))->kind(), FailureKind::forbidden);
        QCOMPARE(failureOf(AcceptMarketRequest(m_requests).call(QStringLiteral("req-faisal-anniversary"), {}))->kind(),
                 FailureKind::forbidden);
    }

private:
    QList<MarketRequest> everyRequest()
    {
        return valueOf(ListMarketRequests(m_requests).call({}, PageRequest{1, 100})).items;
    }
    MarketRequest requestNamed(const QString &id)
    {
        for (const MarketRequest &request : everyRequest()) {
            if (request.id == id)
                return request;
        }
        qFatal("no request %s", qPrintable(id));
    }
    // A waiting request of the channel that nothing clashes with; `matched`: one whose contact is a
    // contractor on file (or, false, one who is not).
    MarketRequest freeRequest(RequestChannel channel, std::optional<bool> matched = std::nullopt)
    {
        for (const MarketRequest &request : everyRequest()) {
            if (request.status == MarketRequestStatus::pending && request.channel == channel && request.conflicts.isEmpty()
                && (!matched || request.customerMatch.has_value() == *matched))
                return valueOf(GetMarketRequest(m_requests).call(request.id));
        }
        qFatal("no free request");
    }

    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<MarketRequestRepositoryImpl> m_requests;
    std::shared_ptr<BookingRepositoryImpl> m_bookings;
};

VELMORA_TEST_CLASS(BookingRequestsDemoTest)
#include "booking_requests_demo_test.moc"
