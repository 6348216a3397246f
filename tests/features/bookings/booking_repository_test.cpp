// The booking repository and use cases over the program's request pipeline and a scripted server:
// the zone each call reads and writes in, the slot conflicts of a refused write, the venue memory
// of one session, and the checks that stop a call before any request.

#include "booking_samples.h"
#include "features/bookings/data/booking_repository_impl.h"
#include "features/bookings/domain/booking_use_cases.h"
#include "network/network_test_support.h"
#include "support/network/hostile_answers.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

QByteArray bookingAnswer(const QJsonObject &booking)
{
    return envelope(QJsonObject{{"booking", booking}});
}

const DailyTimeRange acrossMidnight{LocalTime(22, 0), LocalTime(2, 0)};

// A complete draft in the venue "ven-seaside", by the hour.
BookingRequest hourlyDraft(const QDate &day, const DailyTimeRange &range = acrossMidnight)
{
    BookingRequest draft;
    draft.venueId = QStringLiteral("ven-seaside");
    draft.space = SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")};
    draft.date = day;
    draft.slot = HourlySlot{range};
    draft.guests = 150;
    draft.customerId = QStringLiteral("cus-noura");
    draft.eventTypeId = QStringLiteral("3");
    return draft;
}

QJsonObject conflictJson(const char *label)
{
    return QJsonObject{{"type", lookupJson(0, "Booking")}, {"label", label}, {"starts_at", "2026-03-14T15:00:00Z"},
                       {"ends_at", "2026-03-14T20:00:00Z"}, {"space_name", "Crystal Hall"}};
}

QByteArray clashBody(const QJsonObject &details)
{
    return errorBody(QStringLiteral("SLOT_CONFLICT"), QStringLiteral("The slot is taken."), std::nullopt, details);
}

} // namespace

class BookingRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(sar);
        // The organization in Cairo, its seaside venue in Riyadh: a paid day and an event time
        // read in the wrong one of the two come out a day or hours off.
        m_context->setTimeZone(QStringLiteral("Africa/Cairo"));
        m_context->venueZone(QStringLiteral("ven-seaside"), QStringLiteral("Asia/Riyadh"));
        m_repository = std::make_shared<BookingRepositoryImpl>(
            std::make_shared<RestBookingRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        m_repository.reset();
        m_net.reset();
    }

    // Whatever value a hostile server puts in place of any of a booking's or a quote's, the
    // repository gives the booking or a typed failure: no reader lets another exception out.
    void hostileBookingAnswer_data() { addHostileAnswerRows(bookingJson()); }
    void hostileBookingAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/bookings/bkg-1", 200, bookingAnswer(answer));
        QVERIFY(isTypedOutcome(settle(m_repository->getBooking(QStringLiteral("bkg-1")))));
    }
    void hostileQuoteAnswer_data() { addHostileAnswerRows(quoteJson()); }
    void hostileQuoteAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("POST", "/quotes", 200, envelope(QJsonObject{{"quote", answer}}));
        QVERIFY(isTypedOutcome(settle(m_repository->quote(hourlyDraft(QDate(2026, 3, 14)), std::nullopt))));
    }

    // A booking across midnight: the draft's times go out as instants of the venue's zone, the
    // answer's come back as wall-clock times of that zone, its payments' days in the
    // organization's zone.
    void zonesPerCall_data()
    {
        QTest::addColumn<QString>("venueZone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<DailyTimeRange>("range");
        QTest::addColumn<QString>("startsAt");
        QTest::addColumn<QString>("endsAt");
        const DailyTimeRange tillFour{LocalTime(22, 0), LocalTime(4, 0)};
        QTest::newRow("Riyadh, UTC+3") << "Asia/Riyadh" << QDate(2026, 3, 14) << acrossMidnight
                                       << "2026-03-14T19:00:00Z" << "2026-03-14T23:00:00Z";
        // Berlin's clocks change in these nights: five hours of UTC one night, seven the other.
        QTest::newRow("Berlin, into summer time") << "Europe/Berlin" << QDate(2026, 3, 28) << tillFour
                                                  << "2026-03-28T21:00:00Z" << "2026-03-29T02:00:00Z";
        QTest::newRow("Berlin, out of summer time") << "Europe/Berlin" << QDate(2026, 10, 24) << tillFour
                                                    << "2026-10-24T20:00:00Z" << "2026-10-25T03:00:00Z";
    }
    void zonesPerCall()
    {
        QFETCH(QString, venueZone);
        QFETCH(QDate, day);
        QFETCH(DailyTimeRange, range);
        QFETCH(QString, startsAt);
        QFETCH(QString, endsAt);
        m_context->venueZone(QStringLiteral("ven-seaside"), venueZone);
        QJsonObject answer = bookingJson();
        answer["event_date"] = day.toString(Qt::ISODate);
        answer["starts_at"] = startsAt;
        answer["ends_at"] = endsAt;
        m_net->transport->reply("POST", "/bookings", 200, bookingAnswer(answer));

        const Booking booking = valueOf(m_repository->createBooking(hourlyDraft(day, range), false));

        const QJsonObject sent = m_net->transport->requests("POST", "/bookings").first().body.json()->toObject();
        QCOMPARE(sent["starts_at"].toString(), startsAt);
        QCOMPARE(sent["ends_at"].toString(), endsAt);
        QVERIFY(!sent.contains("commit"));
        QCOMPARE(booking.window, (EventWindow{day, range}));
        // 21:30 UTC on the 9th is 23:30 in Cairo: still the 9th (in Riyadh it would be the 10th).
        QCOMPARE(booking.payments.first().paidAt, QDate(2026, 3, 9));
    }

    // Lists read each row in its own venue's zone; money days are written in the organization's.
    void rowsInTheirVenueZoneAndPaidDaysInTheOrganizations()
    {
        QJsonObject inCairo = summaryJson();
        inCairo["id"] = "bkg-2";
        inCairo["venue_id"] = "ven-cairo"; // no zone of its own: the organization's
        m_net->transport->reply("GET", "/bookings", 200,
                                envelope(QJsonObject{{"bookings", QJsonArray{summaryJson(), inCairo}}},
                                         pageMetaJson(1, 2, 1)));
        const Paged<BookingSummary> page = valueOf(m_repository->listBookings(BookingFilter{}, PageRequest{1, 30}));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(0).window.range, (DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}));
        QCOMPARE(page.items.at(1).window.range, (DailyTimeRange{LocalTime(17, 0), LocalTime(22, 0)}));

        const DepositInput money{sr(300000), QStringLiteral("2"), QDate(2026, 3, 10), QString(), QString()};
        m_net->transport->reply("POST", "/bookings/bkg-1/deposit", 200, bookingAnswer(bookingJson()));
        m_net->transport->reply("POST", "/bookings/bkg-1/refunds", 200, bookingAnswer(bookingJson()));
        QVERIFY(settle(m_repository->recordDeposit("bkg-1", money)).value->isOk());
        QVERIFY(settle(m_repository->refund("bkg-1", money)).value->isOk());
        for (const char *path : {"/bookings/bkg-1/deposit", "/bookings/bkg-1/refunds"}) {
            const QJsonObject sent = m_net->transport->requests("POST", path).first().body.json()->toObject();
            // Midnight of the 10th in Cairo (UTC+2), not in Riyadh (UTC+3).
            QCOMPARE(sent["paid_at"].toString(), QStringLiteral("2026-03-09T22:00:00Z"));
        }
    }

    // A 409 to a write that can clash carries the slot conflicts of the answer; entries that are
    // no objects are skipped; without a "conflicts" list the failure has no details; a 409 to a
    // payment never carries any.
    void conflictsOfARefusedWrite()
    {
        m_net->transport->reply("POST", "/bookings", 409,
                                clashBody(QJsonObject{{"conflicts", QJsonArray{conflictJson("BK-1002"), 3,
                                                                               conflictJson("BK-1003")}}}));
        const FailurePtr refused = failureOf(m_repository->createBooking(hourlyDraft(QDate(2026, 3, 14)), true));
        QCOMPARE(refused->kind(), FailureKind::conflict);
        QCOMPARE(refused->code(), std::optional<QString>(QStringLiteral("SLOT_CONFLICT")));
        const QVariant details = refused->as<ConflictFailure>()->details();
        QVERIFY(details.canConvert<QList<SlotConflict>>());
        const QList<SlotConflict> conflicts = details.value<QList<SlotConflict>>();
        QCOMPARE(conflicts.size(), 2);
        QCOMPARE(conflicts.at(0).label, QStringLiteral("BK-1002"));
        QCOMPARE(conflicts.at(1).label, QStringLiteral("BK-1003"));
        QCOMPARE(conflicts.at(0).kind, ConflictKind::booking);
        QVERIFY(m_net->transport->requests("POST", "/bookings").first().body.json()->toObject()["commit"].toBool());

        m_net->transport->reply("POST", "/bookings/bkg-1/commit", 409, clashBody({}));
        const FailurePtr bare = failureOf(m_repository->commit("bkg-1"));
        QCOMPARE(bare->kind(), FailureKind::conflict);
        QVERIFY(!bare->as<ConflictFailure>()->details().isValid());

        // An entry of the wrong shape leaves the conflict failure without details.
        m_net->transport->reply("POST", "/bookings/bkg-1/cancel", 409,
                                clashBody(QJsonObject{{"conflicts", QJsonArray{QJsonObject{{"type", "booking"}}}}}));
        const FailurePtr broken = failureOf(m_repository->cancel("bkg-1", QStringLiteral("Moved")));
        QCOMPARE(broken->kind(), FailureKind::conflict);
        QVERIFY(!broken->as<ConflictFailure>()->details().isValid());

        m_net->transport->reply("POST", "/bookings/bkg-1/payments", 409,
                                clashBody(QJsonObject{{"conflicts", QJsonArray{conflictJson("BK-1002")}}}));
        const PaymentInput money{sr(1000), QStringLiteral("2"), QDate(2026, 3, 10), QString(), QString()};
        const FailurePtr payment = failureOf(m_repository->recordPayment("bkg-1", money));
        QCOMPARE(payment->kind(), FailureKind::conflict);
        QVERIFY(!payment->as<ConflictFailure>()->details().isValid());
    }

    // Every booking answer records its venue; the memory is one session's, dropped when the
    // organization context is cleared at sign-out.
    void theVenueMemoryLastsOneSession()
    {
        QCOMPARE(m_repository->rememberedVenue("bkg-1"), std::nullopt);
        m_net->transport->reply("GET", "/bookings/bkg-1", 200, bookingAnswer(bookingJson()));
        QVERIFY(settle(m_repository->getBooking("bkg-1")).value->isOk());
        QCOMPARE(m_repository->rememberedVenue("bkg-1"), std::optional<QString>(QStringLiteral("ven-seaside")));

        m_context->clear();
        QCOMPARE(m_repository->rememberedVenue("bkg-1"), std::nullopt);

        // An answer asked for before sign-out and arriving after it is not the next session's.
        m_context->setCurrency(sar);
        AnswerGate late = m_net->transport->replyLater("GET", "/bookings/bkg-1", 200, bookingAnswer(bookingJson()));
        auto reading = std::make_shared<Settled<Result<Booking>>>();
        QCoro::Task<void> running = velmora::test::detail::capture(m_repository->getBooking("bkg-1"), reading);
        QTRY_COMPARE(m_net->transport->count("GET", "/bookings/bkg-1"), 2);
        m_context->clear();
        m_context->setCurrency(sar);
        late.release();
        QTRY_VERIFY(reading->finished);
        QCOMPARE(m_repository->rememberedVenue("bkg-1"), std::nullopt);
    }

    void noCurrencyNoBooking()
    {
        m_context->clear();
        m_net->transport->reply("GET", "/bookings/bkg-1", 200, bookingAnswer(bookingJson()));
        const FailurePtr failure = failureOf(m_repository->getBooking("bkg-1"));
        QCOMPARE(failure->kind(), FailureKind::unknown);
        QCOMPARE(failure->as<UnknownFailure>()->cause()->message(),
                 QStringLiteral("No organization currency: not signed in."));
    }

    // A use case whose input fails its checks gives the validation failure and sends nothing.
    void refusedInputSendsNothing_data()
    {
        QTest::addColumn<int>("useCase");
        QTest::addColumn<QString>("field");
        QTest::addColumn<ValidationReason>("reason");
        QTest::newRow("quote without a slot") << 0 << "sessionId" << ValidationReason::required;
        QTest::newRow("save without a customer") << 1 << "customerId" << ValidationReason::required;
        QTest::newRow("deposit below the deposit outstanding") << 2 << "amount" << ValidationReason::outOfRange;
        QTest::newRow("payment dated tomorrow") << 3 << "paidAt" << ValidationReason::outOfRange;
        QTest::newRow("refund without a note") << 4 << "note" << ValidationReason::required;
        QTest::newRow("cancel with blanks") << 5 << "reason" << ValidationReason::required;
        QTest::newRow("plan short of the total") << 6 << "installments" << ValidationReason::invalidRange;
    }
    void refusedInputSendsNothing()
    {
        QFETCH(int, useCase);
        QFETCH(QString, field);
        QFETCH(ValidationReason, reason);
        const auto clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        Booking booking;
        booking.id = QStringLiteral("bkg-1");
        booking.window = EventWindow{QDate(2026, 3, 14), DailyTimeRange{LocalTime(22, 0), LocalTime(2, 0)}};
        booking.balance = sr(1000000);
        booking.depositOutstanding = sr(300000);
        booking.paid = sr(0);
        booking.totals.total = sr(1000000);
        const QDate today(2026, 3, 10);
        const PaymentInput money{sr(200000), QStringLiteral("2"), today, QString(), QString()};
        FailurePtr failure;
        switch (useCase) {
        case 0: {
            BookingRequest draft = hourlyDraft(today);
            draft.slot.reset();
            failure = failureOf(QuoteBooking(m_repository).call(draft, std::nullopt));
            break;
        }
        case 1: {
            BookingRequest draft = hourlyDraft(today);
            draft.customerId.reset();
            failure = failureOf(SaveBooking(m_repository).call(draft, true, std::nullopt, std::nullopt));
            break;
        }
        case 2:
            failure = failureOf(RecordDeposit(m_repository, clock).call(booking, money));
            break;
        case 3: {
            PaymentInput tomorrow = money;
            tomorrow.paidAt = today.addDays(1);
            failure = failureOf(RecordPayment(m_repository, clock).call(booking, tomorrow));
            break;
        }
        case 4:
            booking.refundOutstanding = sr(500000);
            failure = failureOf(RefundPayment(m_repository, clock).call(booking, money));
            break;
        case 5:
            failure = failureOf(CancelBooking(m_repository).call(booking.id, QStringLiteral("   ")));
            break;
        case 6:
            failure = failureOf(UpdatePaymentPlan(m_repository).call(
                booking, {PlanItem{QDate(2026, 3, 1), sr(500000)}, PlanItem{QDate(2026, 3, 14), sr(499999)}}));
            break;
        }
        QCOMPARE(failure->kind(), FailureKind::validation);
        QCOMPARE(failure->as<ValidationFailure>()->field(), std::optional<QString>(field));
        QCOMPARE(failure->as<ValidationFailure>()->reason(), std::optional<ValidationReason>(reason));
        QVERIFY(m_net->transport->requests().isEmpty());
    }

    // Inputs that pass go to the repository: an update with the commit flag only updates, and a
    // cancellation reason is sent trimmed.
    void inputsThatPassAreSent()
    {
        m_net->transport->reply("PATCH", "/bookings/bkg-1", 200, bookingAnswer(bookingJson()));
        QVERIFY(settle(SaveBooking(m_repository).call(hourlyDraft(QDate(2026, 3, 14)), true, QStringLiteral("bkg-1"),
                                                      std::nullopt))
                    .value->isOk());
        QVERIFY(!m_net->transport->requests("PATCH", "/bookings/bkg-1").first().body.json()->toObject().contains("commit"));

        m_net->transport->reply("POST", "/bookings/bkg-1/cancel", 200, bookingAnswer(bookingJson()));
        QVERIFY(settle(CancelBooking(m_repository).call("bkg-1", QStringLiteral("  Moved abroad "))).value->isOk());
        QCOMPARE(m_net->transport->requests("POST", "/bookings/bkg-1/cancel").first().body.json()->toObject(),
                 (QJsonObject{{"reason", "Moved abroad"}}));
    }

private:
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<BookingRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(BookingRepositoryTest)
#include "booking_repository_test.moc"
