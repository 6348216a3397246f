// The rules of halls and combined spaces, and the use cases that refuse without a request.

#include "features/halls/domain/hall_use_cases.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Checks the validation of halls and combined spaces with tables, then the use cases that stand
// between a form and the repository. A table row holds a change to a valid value and the complete
// map of fields to reasons that validate() must give, so a row also proves that no other field
// complains. The use cases run on a repository in memory that counts calls, which tells a save
// refused beforehand from one that was passed on.
const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};

HallSession session(const char *name, LocalTime start, LocalTime end, qint64 price = 100000)
{
    return HallSession{std::nullopt, QString::fromUtf8(name), DailyTimeRange{start, end}, Money(price, sar)};
}

// The starting point of the hall rows, which rely on its shape: session 0 is the evening and runs
// past midnight, session 1 is the afternoon, and there is no hourly pricing.
HallDetails valid()
{
    HallDetails d;
    d.name = QStringLiteral("Crystal Hall");
    d.guestRange = GuestRange{250, 600};
    d.sessions = {session("Evening", {20, 0}, {1, 0}), session("Afternoon", {13, 0}, {18, 0})};
    d.turnoverBufferMinutes = 90;
    return d;
}

// Sets just the id and the guest range, which is what the capacity and membership checks below
// need; the other details stay at their defaults.
Hall hallWith(const QString &id, GuestRange guests)
{
    Hall hall;
    hall.id = id;
    hall.details.guestRange = guests;
    return hall;
}

using HallChange = std::function<void(HallDetails &)>;
using SpaceChange = std::function<void(CombinedSpaceDetails &)>;

// Counts what reaches the repository; every write succeeds.
class CountingHalls final : public HallRepository {
public:
    // Raised in hall() and space() alone, so lists and deletions leave it unchanged.
    int calls = 0;

    QCoro::Task<Result<QList<Hall>>> listHalls(QString) override { co_return Ok{QList<Hall>{}}; }
    QCoro::Task<Result<Hall>> getHall(QString) override { return hall(); }
    QCoro::Task<Result<Hall>> createHall(QString, HallDetails) override { return hall(); }
    QCoro::Task<Result<Hall>> updateHall(QString, HallDetails) override { return hall(); }
    QCoro::Task<Result<Unit>> deleteHall(QString) override { co_return ok(); }
    QCoro::Task<Result<Hall>> setGallery(QString, QStringList) override { return hall(); }
    QCoro::Task<Result<QList<CombinedSpace>>> listCombinedSpaces(QString) override { co_return Ok{QList<CombinedSpace>{}}; }
    QCoro::Task<Result<CombinedSpace>> createCombinedSpace(QString, CombinedSpaceDetails) override { return space(); }
    QCoro::Task<Result<CombinedSpace>> updateCombinedSpace(QString, CombinedSpaceDetails) override { return space(); }
    QCoro::Task<Result<Unit>> deleteCombinedSpace(QString) override { co_return ok(); }

private:
    // The shared answer of the overrides that return a hall. The hall is a default one, so callers
    // can learn from it only that the call got through.
    QCoro::Task<Result<Hall>> hall()
    {
        ++calls;
        co_return Ok{Hall{}};
    }
    // Does for combined spaces what hall() does for halls, on the same counter.
    QCoro::Task<Result<CombinedSpace>> space()
    {
        ++calls;
        co_return Ok{CombinedSpace{}};
    }
};

} // namespace

// Qt's meta-type system must know these types before they can be test columns. The macro
// specializes a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(HallChange)
Q_DECLARE_METATYPE(velmora::FieldReasons)
Q_DECLARE_METATYPE(SpaceChange)

class HallRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Keys of session fields hold the position in the list, as in "sessions.1.name", so a form can
    // mark the right row.
    void hallRules_data()
    {
        QTest::addColumn<HallChange>("change");
        QTest::addColumn<FieldReasons>("reasons"); // empty: valid
        // The parameter type turns a lambda into a HallChange. Streamed directly, a lambda would
        // have its own type and not match the column.
        const auto row = [](const char *name, HallChange change, FieldReasons reasons) {
            QTest::newRow(name) << change << reasons;
        };
        using R = ValidationReason;
        row("valid", [](HallDetails &) {}, {});
        // The 70 spaces are more than a name may hold, yet the reason is required: blankness is
        // judged before length.
        row("blank name", [](HallDetails &d) { d.name = QString(70, ' '); }, {{"name", R::required}});
        row("name of 61", [](HallDetails &d) { d.name = QString(61, 'a'); }, {{"name", R::tooLong}});
        row("description of 2001", [](HallDetails &d) { d.description = QString(2001, 'a'); }, {{"description", R::tooLong}});
        // A minimum of zero is accepted here; it is the maximum of zero that is refused.
        row("no guests at all", [](HallDetails &d) { d.guestRange = {0, 0}; }, {{"maxGuests", R::invalidRange}});
        row("most below fewest", [](HallDetails &d) { d.guestRange = {50, 40}; }, {{"maxGuests", R::invalidRange}});
        row("negative fewest", [](HallDetails &d) { d.guestRange = {-1, 40}; }, {{"minGuests", R::outOfRange}});
        // The starting hall has no hourly pricing, so clearing the sessions leaves no way to book.
        // The reason is put on the hourly switch, not on the sessions.
        row("neither sessions nor hours", [](HallDetails &d) { d.sessions.clear(); }, {{"hourlyEnabled", R::notEnough}});
        row("hours alone", [](HallDetails &d) { d.sessions.clear(); d.hourly = HourlyPricing{Money(90000, sar), 2, 6}; }, {});
        // The limit is inclusive: 480 minutes pass and 481 do not.
        row("buffer of 480", [](HallDetails &d) { d.turnoverBufferMinutes = 480; }, {});
        row("buffer of 481", [](HallDetails &d) { d.turnoverBufferMinutes = 481; }, {{"turnoverBufferMinutes", R::outOfRange}});
        row("negative buffer", [](HallDetails &d) { d.turnoverBufferMinutes = -1; }, {{"turnoverBufferMinutes", R::outOfRange}});
        // Names are compared without outer spaces and without case, so " evening " equals
        // "Evening". The later of the two sessions gets the reason.
        row("names differing in case and spaces",
            [](HallDetails &d) { d.sessions[1] = session(" evening ", {13, 0}, {18, 0}); },
            {{"sessions.1.name", R::duplicate}});
        row("blank session name", [](HallDetails &d) { d.sessions[1].name = QStringLiteral("  "); },
            {{"sessions.1.name", R::required}});
        row("session name of 41", [](HallDetails &d) { d.sessions[0].name = QString(41, 'a'); },
            {{"sessions.0.name", R::tooLong}});
        // Equal times are refused as a range but still count as a full day in the overlap check.
        // An empty range at 18:00 would not meet the evening, which starts at 20:00.
        row("a session from 18:00 to 18:00", [](HallDetails &d) { d.sessions[1] = session("Day", {18, 0}, {18, 0}); },
            {{"sessions.1.endTime", R::invalidRange}, {"sessions.1.startTime", R::overlapping}});
        row("negative price", [](HallDetails &d) { d.sessions[0].price = Money(-1, sar); },
            {{"sessions.0.price", R::outOfRange}});
        // Late starts at 01:00, which is also 25:00 on the night's clock, and Night runs from
        // 22:00 to 26:00. They share the hour from 01:00 to 02:00.
        row("overlapping past midnight", [](HallDetails &d) {
            d.sessions = {session("Night", {22, 0}, {2, 0}), session("Late", {1, 0}, {3, 0})};
        }, {{"sessions.1.startTime", R::overlapping}});
        // The evening ends at 01:00 the next day, so it shares the hour after midnight with a
        // session that starts at 00:00.
        row("overlapping the form's defaults", [](HallDetails &d) {
            d.sessions = {session("Evening", {20, 0}, {1, 0}), session("Early", {0, 0}, {2, 0})};
        }, {{"sessions.1.startTime", R::overlapping}});
        // An end is not part of its session, so 13:00 can close one and open the next. The hall's
        // buffer of 90 minutes plays no part in this check.
        row("touching sessions", [](HallDetails &d) {
            d.sessions = {session("Morning", {9, 0}, {13, 0}), session("Afternoon", {13, 0}, {18, 0})};
        }, {});
        row("hourly minimum 0", [](HallDetails &d) { d.hourly = HourlyPricing{Money(0, sar), 0, 4}; },
            {{"hourlyMinHours", R::outOfRange}});
        // The maximum equals the minimum, so their order is fine; it is refused because 25 is
        // itself too many hours.
        row("hourly minimum 25", [](HallDetails &d) { d.hourly = HourlyPricing{Money(0, sar), 25, 25}; },
            {{"hourlyMinHours", R::outOfRange}, {"hourlyMaxHours", R::invalidRange}});
        row("hourly maximum below the minimum", [](HallDetails &d) { d.hourly = HourlyPricing{Money(0, sar), 4, 3}; },
            {{"hourlyMaxHours", R::invalidRange}});
        // Only the rate is reported, so 1 and 24 are both accepted as hours.
        row("negative hourly rate", [](HallDetails &d) { d.hourly = HourlyPricing{Money(-100, sar), 1, 24}; },
            {{"hourlyRate", R::outOfRange}});
    }
    void hallRules()
    {
        QFETCH(HallChange, change);
        QFETCH(FieldReasons, reasons);
        HallDetails details = valid();
        change(details);
        // A null failure means the details are valid, which the next line compares as an empty
        // map.
        const ValidationFailurePtr failure = details.validate();
        QCOMPARE(failure ? failure->reasons() : FieldReasons{}, reasons);
    }

    void combinedSpaceRules_data()
    {
        QTest::addColumn<SpaceChange>("change");
        QTest::addColumn<FieldReasons>("reasons");
        using R = ValidationReason;
        QTest::newRow("valid") << SpaceChange([](CombinedSpaceDetails &) {}) << FieldReasons{};
        // Different halls are counted, not entries: "a" twice is one hall, which is too few, and
        // the repetition is not reported as well.
        QTest::newRow("one hall twice") << SpaceChange([](CombinedSpaceDetails &s) { s.hallIds = {"a", "a"}; })
                                        << FieldReasons{{"hallIds", R::notEnough}};
        // Two different halls are enough, so here the repetition itself is the reason.
        QTest::newRow("a hall twice") << SpaceChange([](CombinedSpaceDetails &s) { s.hallIds = {"a", "b", "a"}; })
                                      << FieldReasons{{"hallIds", R::duplicate}};
        QTest::newRow("blank name") << SpaceChange([](CombinedSpaceDetails &s) { s.name = " "; })
                                    << FieldReasons{{"name", R::required}};
        QTest::newRow("name of 61") << SpaceChange([](CombinedSpaceDetails &s) { s.name = QString(61, 'a'); })
                                    << FieldReasons{{"name", R::tooLong}};
        // Both ends are reported together: -5 is below zero, and a maximum of 0 is refused even
        // though it is above the minimum.
        QTest::newRow("guests") << SpaceChange([](CombinedSpaceDetails &s) { s.guestRange = {-5, 0}; })
                                << FieldReasons{{"minGuests", R::outOfRange}, {"maxGuests", R::invalidRange}};
    }
    void combinedSpaceRules()
    {
        QFETCH(SpaceChange, change);
        QFETCH(FieldReasons, reasons);
        // The starting point of these rows: two different halls and a proper guest range.
        CombinedSpaceDetails details{QStringLiteral("Crystal & Pearl"), {"a", "b"}, {250, 900}, true};
        change(details);
        const ValidationFailurePtr failure = details.validate();
        QCOMPARE(failure ? failure->reasons() : FieldReasons{}, reasons);
    }

    // The fewest guests are the larger of the two minimums, 80 and not 130, while the most are the
    // sum, 200 + 150 = 350. Without halls the result is zero to zero.
    void suggestedCapacity()
    {
        QCOMPARE(CombinedSpaceDetails::suggestCapacity({hallWith("a", {50, 200}), hallWith("b", {80, 150})}),
                 (GuestRange{80, 350}));
        QCOMPARE(CombinedSpaceDetails::suggestCapacity({}), (GuestRange{0, 0}));
    }

    // The counter is read after every save: it stays put on a refusal and rises by one on a
    // success, which shows that the refusals are made before the repository is asked.
    void invalidSavesSendNothing()
    {
        auto halls = std::make_shared<CountingHalls>();
        HallDetails noSlots = valid();
        noSlots.sessions.clear();
        const Result<Hall> refused = *settle(SaveHall(halls).call(noSlots, std::nullopt, "ven-palace")).value;
        QCOMPARE(*refused.failure()->as<ValidationFailure>()->field(), QStringLiteral("hourlyEnabled"));
        QCOMPARE(halls->calls, 0);
        // The same use case with a valid hall and an id gets through, so the refusal above was due
        // to the details.
        QVERIFY(settle(SaveHall(halls).call(valid(), QStringLiteral("hall-crystal"), "ven-palace")).value->isOk());
        QCOMPARE(halls->calls, 1);

        // Every hall of a space must be one of the venue's.
        const CombinedSpaceDetails space{QStringLiteral("Crystal & Pearl"), {"a", "z"}, {250, 900}, true};
        // The space names "z", which is not among these halls. Its own rules would accept it, so
        // the venue's halls have to be passed in for the check.
        const QList<Hall> venueHalls{hallWith("a", {50, 200}), hallWith("b", {80, 150})};
        const Result<CombinedSpace> foreign =
            *settle(SaveCombinedSpace(halls).call(space, std::nullopt, venueHalls, "ven-palace")).value;
        const auto *failure = foreign.failure()->as<ValidationFailure>();
        QCOMPARE(*failure->field(), QStringLiteral("hallIds"));
        QCOMPARE(*failure->reason(), ValidationReason::invalidFormat);
        QCOMPARE(halls->calls, 1);
        CombinedSpaceDetails own = space;
        // The order differs from the venue's list, which does not matter; only membership counts.
        own.hallIds = {"b", "a"};
        QVERIFY(settle(SaveCombinedSpace(halls).call(own, std::nullopt, venueHalls, "ven-palace")).value->isOk());
        QCOMPARE(halls->calls, 2);
    }

    // Thirty photos are the most that pass, and the count stays at one after the refused call.
    void aHallGalleryHoldsThirtyPhotos()
    {
        auto halls = std::make_shared<CountingHalls>();
        QList<MediaItem> photos;
        for (int i = 1; i <= 30; ++i)
            photos.append(MediaItem{QStringLiteral("m%1").arg(i), QStringLiteral("https://media/%1.jpg").arg(i), {}});
        QVERIFY(settle(UpdateHallGallery(halls).call("hall-crystal", photos)).value->isOk());
        // The 31st photo repeats the first, and the reason is still the number of photos.
        photos.append(photos.first());
        const Result<Hall> refused = *settle(UpdateHallGallery(halls).call("hall-crystal", photos)).value;
        QCOMPARE(*refused.failure()->as<ValidationFailure>()->reason(), ValidationReason::tooMany);
        QCOMPARE(halls->calls, 1);
    }
};

VELMORA_TEST_CLASS(HallRulesTest)
#include "hall_rules_test.moc"
