// The calendar's repository over the program's request pipeline and a scripted server: the query
// of a range, entries read key by key in the venue's zone (unknown kinds skipped), the block body,
// a refused block's affected bookings, and broken answers.

#include "features/calendar/data/calendar_repository_impl.h"
#include "features/calendar/domain/calendar_use_cases.h"
#include "network/network_test_support.h"
#include "support/network/settled_result.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

#include <QJsonArray>

using namespace velmora;
using namespace velmora::test;

namespace {

// The id alone tells the kinds apart in these tests: 0 stands for a booking, 1 for a block and 2
// for a kind the repository doesn't know. The name is the same for each id, so it can't be what
// the reading depends on.
QJsonObject typeJson(int id)
{
    return QJsonObject{{"id", id}, {"name", "kind"}};
}

// An overnight wedding on 14 March in Riyadh (UTC+3): 20:00 to 01:00.
QJsonObject bookingEntryJson()
{
    // The instants are UTC: 17:00Z is 20:00 in Riyadh and 22:00Z is 01:00 on the 15th. The null
    // customer name and the fractional guest count are deliberate, and
    // entriesAreReadInTheVenuesZone() checks what each becomes. Other tests copy this object and
    // change single keys, so a change here reaches them too.
    return QJsonObject{{"entry_type", typeJson(0)},
                       {"id", "bkg-1"},
                       {"reference", "BK-1042"},
                       {"status", QJsonObject{{"id", 2}, {"name", "Confirmed"}}},
                       {"hall_ids", QJsonArray{"hall-pearl"}},
                       {"space_name", "Pearl Hall"},
                       {"event_date", "2026-03-14"},
                       {"starts_at", "2026-03-14T17:00:00Z"},
                       {"ends_at", "2026-03-14T22:00:00Z"},
                       {"session_name", "Evening"},
                       {"customer_name", QJsonValue()},
                       {"title", "Al-Harbi wedding"},
                       {"groom_name", "Omar"},
                       {"bride_name", "Sara"},
                       {"guests", 250.7},
                       {"has_event", true}};
}

// A block from 08:00 to 17:00 on 15 March in Riyadh. It has no hall_ids key and a null reason, so
// it covers both a missing and a null value; a test that needs another value overrides the key.
QJsonObject blockEntryJson()
{
    return QJsonObject{{"entry_type", typeJson(1)},
                       {"id", "blk-1"},
                       {"starts_at", "2026-03-15T05:00:00Z"},
                       {"ends_at", "2026-03-15T14:00:00Z"},
                       {"reason", QJsonValue()}};
}

// Puts the list under the "entries" key that the repository reads; the brokenAnswers() rows show
// that its error for a wrong type there names the path "data.entries".
QByteArray entriesAnswer(const QJsonArray &entries)
{
    return envelope(QJsonObject{{"entries", entries}});
}

// The span is wall-clock time at the venue, so 09:00 to 17:00 must leave as 06:00Z to 14:00Z. The
// default reason has spaces around it so that trimming shows in the sent body.
BlockTimeRequest twoHallsFor(QString reason = QStringLiteral("  Maintenance  "))
{
    return BlockTimeRequest{QStringLiteral("ven-seaside"),
                            {QStringLiteral("hall-pearl"), QStringLiteral("hall-coral")},
                            WallClockSpan{WallClock::of(2026, 3, 14, 9), WallClock::of(2026, 3, 14, 17)},
                            std::move(reason)};
}

// The space name is a QJsonValue rather than a string so that a row can also send null.
QJsonObject affectedJson(const char *reference, const QJsonValue &spaceName)
{
    return QJsonObject{{"reference", reference}, {"starts_at", "2026-03-14T15:00:00Z"},
                       {"ends_at", "2026-03-14T20:00:00Z"}, {"space_name", spaceName}};
}

} // namespace

// Each test scripts its reply before it calls the repository or a use case, then checks the result
// and, where it matters, the request that was sent. Slots ending in _data supply the rows for the
// slot of the same name.
class CalendarWireTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so replies and
    // recorded requests don't carry over from one row to the next.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        m_net->transport->reply("POST", "/auth/refresh", 200, tokensBody("access", "refresh2"), {}, -1);
        m_net->storeRefreshToken(QStringLiteral("refresh"));
        m_context = std::make_shared<OrganizationContext>();
        // The organization in Cairo, the venue in Riyadh: a time read in the wrong zone is an hour off.
        m_context->setTimeZone(QStringLiteral("Africa/Cairo"));
        // The venue id has to match the one the tests pass. With Cairo's zone instead, 17:00Z
        // would read as 19:00 rather than 20:00.
        m_context->venueZone(QStringLiteral("ven-seaside"), QStringLiteral("Asia/Riyadh"));
        m_repository = std::make_shared<CalendarRepositoryImpl>(
            std::make_shared<RestCalendarRemoteDataSource>(m_net->pipeline->api()), m_context);
    }
    void cleanup()
    {
        // A request that no test scripted a reply for fails the test here and is listed by name,
        // even when the test's own checks passed.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository goes first because its data source was built on the pipeline's api().
        m_repository.reset();
        m_net.reset();
    }

    // Whatever value a hostile server puts in place of any of a booking's or a block's entry, the
    // repository gives the entries or a typed failure.
    void hostileEntryAnswer_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        const QList<std::pair<QString, QJsonObject>> entries{{"booking", bookingEntryJson()}, {"block", blockEntryJson()}};
        for (const auto &[kind, entry] : entries) {
            // The kind is put before the row name, so the same hostile change made to a booking
            // and to a block gives two distinct rows.
            for (const HostileAnswer &hostile : hostileAnswers(entry))
                QTest::newRow(qPrintable(kind + ": " + hostile.name)) << hostile.answer;
        }
    }
    void hostileEntryAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("GET", "/calendar", 200, entriesAnswer(QJsonArray{answer}));
        QVERIFY(isTypedOutcome(
            settle(m_repository->entries(QStringLiteral("ven-seaside"), QDate(2026, 3, 13), QDate(2026, 3, 14)))));
    }

    // Both kinds read in the venue's zone, in the answer's order; an unknown kind is skipped.
    void entriesAreReadInTheVenuesZone()
    {
        // The unknown kind stands between the two known ones and carries only an id. Two results
        // with the block at index 1 show that it is dropped without stopping the reading or
        // needing the fields of a known kind.
        m_net->transport->reply("GET", "/calendar", 200,
                                entriesAnswer(QJsonArray{bookingEntryJson(),
                                                         QJsonObject{{"entry_type", typeJson(2)}, {"id", "x"}},
                                                         blockEntryJson()}));
        const QList<CalendarEntry> entries = valueOf(
            LoadCalendar(m_repository).call(QStringLiteral("ven-seaside"), QDate(2026, 3, 13), QDate(2026, 3, 14)));

        const HttpRequest sent = m_net->transport->requests("GET", "/calendar").first();
        QCOMPARE(ownQuery(sent), (QueryItems{{"venue_id", "ven-seaside"}, {"date_from", "2026-03-13"},
                                             {"date_to", "2026-03-14"}}));
        QCOMPARE(entries.size(), 2);
        const BookingEntry *booking = entries.at(0).booking();
        // A failed QVERIFY returns from the test, so the pointer is not dereferenced below when
        // the entry isn't a booking.
        QVERIFY(booking);
        QCOMPARE(booking->reference, QStringLiteral("BK-1042"));
        QCOMPARE(booking->status, BookingStatus::confirmed);
        // The end, 01:00, is earlier than the start, 20:00, which means that the window runs past
        // midnight. The next check shows span() placing that end on 15 March.
        QCOMPARE(booking->window, (EventWindow{QDate(2026, 3, 14), DailyTimeRange{LocalTime(20, 0), LocalTime(1, 0)}}));
        QCOMPARE(booking->span().end, WallClock::of(2026, 3, 15, 1));
        QCOMPARE(booking->customerName, QString());
        // The 250.7 sent is cut to 250, not rounded to 251.
        QCOMPARE(booking->guests, 250);
        QVERIFY(booking->hasEvent);
        QCOMPARE(booking->couple.brideName, QStringLiteral("Sara"));
        QCOMPARE(booking->sessionName, std::optional<QString>(QStringLiteral("Evening")));
        const BlockEntry *block = entries.at(1).block();
        QVERIFY(block);
        QVERIFY(block->hallIds.isEmpty()); // no key: the whole venue
        // 05:00Z and 14:00Z plus three hours.
        QCOMPARE(block->span, (WallClockSpan{WallClock::of(2026, 3, 15, 8), WallClock::of(2026, 3, 15, 17)}));
        QCOMPARE(block->reason, QString());
    }

    // The window's day is the server's event day; an unknown status keeps the server's name; only
    // the literal true makes an event.
    void bookingDetailsAsSent()
    {
        QJsonObject entry = bookingEntryJson();
        entry["event_date"] = "2026-03-13"; // the server's day, whatever the instants say
        entry["status"] = QJsonObject{{"id", 41}, {"name", "On review"}};
        entry["has_event"] = "true";
        entry.remove("hall_ids");
        entry["guests"] = QJsonValue();
        m_net->transport->reply("GET", "/calendar", 200, entriesAnswer(QJsonArray{entry}));
        const QList<CalendarEntry> entries =
            valueOf(m_repository->entries(QStringLiteral("ven-seaside"), QDate(2026, 3, 13), QDate(2026, 3, 14)));
        const BookingEntry &booking = *entries.first().booking();
        // The instants still start on 14 March in Riyadh, so the 13th can only have come from
        // event_date.
        QCOMPARE(booking.window.date, QDate(2026, 3, 13));
        // Status id 41 matches no known status. The value falls back to unknown, and statusName is
        // what still lets the server's wording be shown.
        QCOMPARE(booking.status, BookingStatus::unknown);
        QCOMPARE(booking.statusName, std::optional<QString>(QStringLiteral("On review")));
        QVERIFY(!booking.hasEvent);
        QVERIFY(booking.hallIds.isEmpty());
        QCOMPARE(booking.guests, 0);
    }

    // Each row pairs an answer with the exact message expected, so rewording a parser message
    // means changing it here too.
    void brokenAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QJsonObject noReference = bookingEntryJson();
        noReference.remove("reference");
        QJsonObject numericReason = blockEntryJson();
        numericReason["reason"] = 4;
        // A missing key is reported as null. A required field that is absent fails the whole call,
        // unlike an unknown kind, which is skipped.
        QTest::newRow("a booking without its reference")
            << entriesAnswer(QJsonArray{noReference}) << R"(Expected "reference" to be a string, got null.)";
        QTest::newRow("a reason that is a number")
            << entriesAnswer(QJsonArray{numericReason}) << R"(Expected "reason" to be a string or null, got number.)";
        // The entry kind must be an object before its id can be looked at, so text here is a
        // broken answer and not an unknown kind.
        QTest::newRow("an entry kind that is text")
            << entriesAnswer(QJsonArray{QJsonObject{{"entry_type", "booking"}}})
            << R"(Expected "entry_type" to be an object, got string.)";
        QTest::newRow("entries that are not a list")
            << envelope(QJsonObject{{"entries", 3}}) << R"(Expected "data.entries" to be a list.)";
    }
    void brokenAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/calendar", 200, answer);
        const FailurePtr failure =
            failureOf(m_repository->entries(QStringLiteral("ven-seaside"), QDate(2026, 3, 13), QDate(2026, 3, 14)));
        // This check has to come before the cast: the downcast to UnknownFailure is only valid for
        // a failure of that kind.
        QCOMPARE(failure->kind(), FailureKind::unknown);
        const auto &cause = static_cast<const UnknownFailure &>(*failure).cause();
        QVERIFY(cause);
        QCOMPARE(cause->message(), message);
    }

    // The body: the halls always sent, the span as UTC instants of the venue's zone, the reason
    // trimmed; the answer's own keys (start_at, end_at) read back.
    void blockingSendsTheVenuesInstants()
    {
        m_net->transport->reply("POST", "/settings/blocked-times", 201,
                                envelope(QJsonObject{{"blocked_time",
                                                      QJsonObject{{"id", "blk-9"},
                                                                  {"hall_ids", QJsonArray{"hall-pearl", "hall-coral"}},
                                                                  {"start_at", "2026-03-14T06:00:00Z"},
                                                                  {"end_at", "2026-03-14T14:00:00Z"},
                                                                  {"reason", "Maintenance"}}}}));
        const BlockEntry block = valueOf(BlockTime(m_repository).call(twoHallsFor()));
        const QJsonObject sent =
            m_net->transport->requests("POST", "/settings/blocked-times").first().body.json()->toObject();
        // The whole object is compared, so an extra key fails as surely as a missing one. 09:00
        // and 17:00 in Riyadh are 06:00Z and 14:00Z.
        QCOMPARE(sent, (QJsonObject{{"venue_id", "ven-seaside"},
                                    {"hall_ids", QJsonArray{"hall-pearl", "hall-coral"}},
                                    {"start_at", "2026-03-14T06:00:00Z"},
                                    {"end_at", "2026-03-14T14:00:00Z"},
                                    {"reason", "Maintenance"}}));
        QCOMPARE(block, (BlockEntry{QStringLiteral("blk-9"), {QStringLiteral("hall-pearl"), QStringLiteral("hall-coral")},
                                    WallClockSpan{WallClock::of(2026, 3, 14, 9), WallClock::of(2026, 3, 14, 17)},
                                    QStringLiteral("Maintenance")}));

        // The whole venue: an empty list is sent, not left out.
        BlockTimeRequest whole = twoHallsFor();
        whole.hallIds.clear();
        // This answer has no hall_ids, and the block read from it must have an empty hall list.
        m_net->transport->reply("POST", "/settings/blocked-times", 201,
                                envelope(QJsonObject{{"blocked_time",
                                                      QJsonObject{{"id", "blk-10"}, {"start_at", "2026-03-14T06:00:00Z"},
                                                                  {"end_at", "2026-03-14T14:00:00Z"},
                                                                  {"reason", "Maintenance"}}}}));
        QVERIFY(valueOf(m_repository->blockTime(whole)).hallIds.isEmpty());
        // The pipeline has now recorded two of these requests, so the second body is the last one.
        const QJsonObject second =
            m_net->transport->requests("POST", "/settings/blocked-times").last().body.json()->toObject();
        // For a key that isn't there, value() returns an undefined value, which is not equal to an
        // empty array. The comparison therefore tells an empty list from one left out.
        QCOMPARE(second.value("hall_ids"), QJsonValue(QJsonArray{}));
    }

    // A failed check sends nothing.
    void anInvalidBlockSendsNothing()
    {
        // The halls and the span are the same as in the accepted block; only the reason, blank
        // once trimmed, makes this request invalid.
        const FailurePtr failure = failureOf(BlockTime(m_repository).call(twoHallsFor(QStringLiteral("  "))));
        QCOMPARE(failure->kind(), FailureKind::validation);
        QCOMPARE(m_net->transport->count("POST", "/settings/blocked-times"), 0);
    }

    void refusedBlocks_data()
    {
        QTest::addColumn<QJsonObject>("details");
        QTest::addColumn<int>("conflicts"); // -1: no details
        // Three elements give two conflicts: the bare 7 is passed over, and the booking with a
        // null space name is kept.
        QTest::newRow("two affected bookings")
            << QJsonObject{{"affected_bookings",
                            QJsonArray{affectedJson("BK-1042", "Pearl Hall"), 7, affectedJson("BK-1043", QJsonValue())}}}
            << 2;
        QTest::newRow("no list") << QJsonObject{} << -1;
        // Here the element is an object but lacks its reference, and the failure then carries no
        // details.
        QTest::newRow("an affected booking without its reference")
            << QJsonObject{{"affected_bookings", QJsonArray{QJsonObject{{"starts_at", "2026-03-14T15:00:00Z"},
                                                                         {"ends_at", "2026-03-14T20:00:00Z"}}}}}
            << -1;
    }
    // Each row must give a conflict failure; the rows differ only in whether the affected bookings
    // can be read from it.
    void refusedBlocks()
    {
        QFETCH(QJsonObject, details);
        QFETCH(int, conflicts);
        m_net->transport->reply("POST", "/settings/blocked-times", 409,
                                errorBody(QStringLiteral("BOOKINGS_AFFECTED"), QStringLiteral("Bookings hold this time."),
                                          std::nullopt, details));
        const FailurePtr failure = failureOf(m_repository->blockTime(twoHallsFor()));
        QCOMPARE(failure->kind(), FailureKind::conflict);
        const QVariant read = static_cast<const ConflictFailure &>(*failure).details();
        if (conflicts < 0) {
            QVERIFY(!read.isValid());
            return;
        }
        // If the variant held another type, value() would give an empty list, and the size check
        // would stop the test before first() and last() are reached.
        const auto list = read.value<QList<SlotConflict>>();
        QCOMPARE(list.size(), conflicts);
        QCOMPARE(list.first(), (SlotConflict{ConflictKind::booking, std::nullopt, QStringLiteral("BK-1042"),
                                             QStringLiteral("Pearl Hall"), std::nullopt}));
        // A null space name becomes an empty optional, not an empty string.
        QCOMPARE(list.last().spaceName, std::nullopt);
    }

    // The id goes into the path as one segment.
    void removingABlock()
    {
        // The slash in "blk/1" must arrive as %2F. Sent as it is, it would split the id into two
        // segments and miss this scripted path.
        m_net->transport->reply("DELETE", "/settings/blocked-times/blk%2F1", 200, envelope());
        QVERIFY(valueOf(RemoveBlock(m_repository).call(QStringLiteral("blk/1"))) == Unit{});
    }

private:
    // Members are destroyed in reverse order, so the repository goes before the pipeline here as
    // well, just as in cleanup().
    std::unique_ptr<TestPipeline> m_net;
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<CalendarRepositoryImpl> m_repository;
};

// Because the Q_OBJECT class is defined in a .cpp file, its generated moc code has to be included
// here, after the class.
VELMORA_TEST_CLASS(CalendarWireTest)
#include "calendar_wire_test.moc"
