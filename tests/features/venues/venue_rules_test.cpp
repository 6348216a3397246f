// The checks of a venue profile, and the use cases that refuse without a request.

#include "features/venues/domain/venue_use_cases.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include <cmath>

using namespace velmora;
using namespace velmora::test;

namespace {

// The baseline that each test here starts from: it has to pass validate() untouched, otherwise a
// row that breaks one field would report more than the one reason profileChecks expects.
VenueProfile valid()
{
    VenueProfile p;
    p.name = QStringLiteral("Al Noor Palace");
    p.address = Address{QStringLiteral("King Fahd Road"), QStringLiteral("Riyadh"), QStringLiteral("SA")};
    p.timeZone = QStringLiteral("Asia/Riyadh");
    // Opening hours are keyed by day number, here day 1 from 16:00 to 23:00. The tests put their
    // own ranges on days 2, 4 and 7, so this one stays as it is.
    p.hours = WeeklyHours({{1, {{16, 0}, {23, 0}}}});
    return p;
}

using Change = std::function<void(VenueProfile &)>;

// Counts what reaches the repository; every write succeeds.
class CountingVenues final : public VenueRepository {
public:
    // Goes up by one for each repository call, whether through venue() or directly, so 0 after a
    // use case means that it refused before asking for anything.
    int calls = 0;
    // The ids handed to the latest setGallery call, in the order given; stays empty until then.
    QStringList lastMediaIds;

    QCoro::Task<Result<Paged<VenueSummary>>> listVenues(PageRequest, std::optional<QString>) override
    {
        ++calls;
        co_return Ok{Paged<VenueSummary>{}};
    }
    QCoro::Task<Result<Venue>> getVenue(QString) override { return venue(); }
    QCoro::Task<Result<Venue>> createVenue(VenueProfile) override { return venue(); }
    QCoro::Task<VenueWrite> updateVenue(QString, VenueProfile, std::optional<VenueProfile>) override
    {
        Result<Venue> read = co_await venue();
        // The flag tells whether the server changed anything. It is true here because the write
        // succeeded, and anInvalidProfileSendsNothing reads it back from the result.
        co_return VenueWrite{read, true};
    }
    QCoro::Task<Result<Unit>> deleteVenue(QString) override
    {
        ++calls;
        co_return ok();
    }
    QCoro::Task<VenueWrite> setGallery(QString, QStringList mediaIds) override
    {
        lastMediaIds = mediaIds;
        Result<Venue> read = co_await venue();
        co_return VenueWrite{read, true};
    }

private:
    // Shared by the reads and writes that answer with a venue, so that each of them counts exactly
    // once. The callers must not raise the counter themselves.
    QCoro::Task<Result<Venue>> venue()
    {
        ++calls;
        co_return Ok{Venue{}};
    }
};

} // namespace

// Lets QTest keep a Change in a data column. The macro specialises a Qt template, so it has to
// stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Change)

class VenueRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each key keeps the first reason found for it.
    void profileChecks_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("field"); // empty: valid
        // The reason travels as an int, so the enum needs no metatype of its own; profileChecks
        // casts the actual reason the same way before comparing.
        QTest::addColumn<int>("reason");
        // The three values are streamed in the order of the columns above, so a new column needs a
        // new value at the same position here.
        const auto row = [](const char *name, Change change, const QString &field, ValidationReason reason) {
            QTest::newRow(name) << change << field << int(reason);
        };
        // With an empty field profileChecks returns before it looks at the reason, so "required"
        // in this and the other valid rows only fills the column.
        row("valid", [](VenueProfile &) {}, {}, ValidationReason::required);
        // Ninety blanks are both blank and too long. The row expects "required", so the blank
        // check has to win over the length check.
        row("blank name of 90", [](VenueProfile &p) { p.name = QString(90, ' '); }, "name", ValidationReason::required);
        row("name of 90", [](VenueProfile &p) { p.name = QString(90, 'a'); }, "name", ValidationReason::tooLong);
        // Together with the row above this brackets the limit: 80 characters pass and 90 do not.
        row("name of 80", [](VenueProfile &p) { p.name = QString(80, 'a'); }, {}, ValidationReason::required);
        row("description of 2001", [](VenueProfile &p) { p.description = QString(2001, 'a'); }, "description",
            ValidationReason::tooLong);
        // A single space counts as no address, just as blanks count as no name.
        row("no address", [](VenueProfile &p) { p.address.line = " "; }, "address", ValidationReason::required);
        row("address of 201", [](VenueProfile &p) { p.address.line = QString(201, 'a'); }, "address",
            ValidationReason::tooLong);
        row("no city", [](VenueProfile &p) { p.address.city.clear(); }, "city", ValidationReason::required);
        row("no country", [](VenueProfile &p) { p.address.countryCode.clear(); }, "countryCode",
            ValidationReason::required);
        row("phone of 41", [](VenueProfile &p) { p.contacts.phone = QString(41, '1'); }, "phone", ValidationReason::tooLong);
        row("e-mail", [](VenueProfile &p) { p.contacts.email = "events.alnoor.sa"; }, "email", ValidationReason::invalidEmail);
        // An empty e-mail passes although a malformed one fails: the format is checked only when
        // something was entered.
        row("empty e-mail", [](VenueProfile &p) { p.contacts.email = ""; }, {}, ValidationReason::required);
        row("website", [](VenueProfile &p) { p.contacts.website = "alnoor halls"; }, "website", ValidationReason::invalidUrl);
        // A bare handle is refused with the same reason as a malformed website, so this field
        // takes a link and not an account name.
        row("instagram", [](VenueProfile &p) { p.contacts.instagram = "@alnoor"; }, "instagram", ValidationReason::invalidUrl);
        row("parking of 2001", [](VenueProfile &p) { p.parking = QString(2001, 'a'); }, "parking", ValidationReason::tooLong);
        row("latitude 91", [](VenueProfile &p) { p.location = GeoPoint{91, 46}; }, "latitude", ValidationReason::outOfRange);
        row("longitude -181", [](VenueProfile &p) { p.location = GeoPoint{24, -181}; }, "longitude",
            ValidationReason::outOfRange);
        // NaN compares false with both bounds, so a check written as "below -90 or above 90" would
        // let it through. This row makes sure it is refused.
        row("not a number", [](VenueProfile &p) { p.location = GeoPoint{std::nan(""), 46}; }, "latitude",
            ValidationReason::outOfRange);
        // Both limits are inclusive: exactly -90 and exactly 180 are accepted.
        row("the edges of the map", [](VenueProfile &p) { p.location = GeoPoint{-90, 180}; }, {}, ValidationReason::required);
        // A range that ends when it starts is refused, and the key carries the day number so that
        // the message can be shown at that day.
        row("a day from 10:00 to 10:00", [](VenueProfile &p) { p.hours = p.hours.withDay(4, DailyTimeRange{{10, 0}, {10, 0}}); },
            "openingHours.4", ValidationReason::invalidRange);
        // An end before the start is accepted and means the next morning, here 20:00 to 02:00.
        // Only equal times are an invalid range.
        row("a day past midnight", [](VenueProfile &p) { p.hours = p.hours.withDay(7, DailyTimeRange{{20, 0}, {2, 0}}); },
            {}, ValidationReason::required);
    }
    void profileChecks()
    {
        QFETCH(Change, change);
        QFETCH(QString, field);
        QFETCH(int, reason);
        VenueProfile p = valid();
        change(p);
        const ValidationFailurePtr failure = p.validate();
        if (field.isEmpty()) {
            // On a passing row failure is null, so the message must not call toString() on it.
            QVERIFY2(!failure, failure ? qPrintable(failure->toString()) : "");
            return;
        }
        QVERIFY(failure);
        // One change must give one reason; a second would mean that the change, or the baseline,
        // broke another field as well.
        QCOMPARE(failure->reasons().size(), 1);
        QCOMPARE(*failure->field(), field);
        QCOMPARE(int(*failure->reason()), reason);
    }

    // Breaks three unrelated fields at once and compares the whole map, so validation may neither
    // stop at the first fault nor add a key that is not expected.
    void everyFailingKeyIsReported()
    {
        VenueProfile p = valid();
        p.name.clear();
        p.address.city.clear();
        p.hours = p.hours.withDay(2, DailyTimeRange{{9, 0}, {9, 0}});
        const ValidationFailurePtr failure = p.validate();
        QCOMPARE(failure->reasons(), (FieldReasons{{"name", ValidationReason::required},
                                                   {"city", ValidationReason::required},
                                                   {"openingHours.2", ValidationReason::invalidRange}}));
    }

    // Runs the same use case twice on one repository: a blank name with an id leaves the counter
    // at 0, then a valid profile without an id takes it to 1. The second half shows that the
    // counter would have noticed a request.
    void anInvalidProfileSendsNothing()
    {
        auto venues = std::make_shared<CountingVenues>();
        const SaveVenue save(venues);
        VenueProfile p = valid();
        p.name = QStringLiteral("  ");
        const VenueWrite refused = *settle(save.call(p, QStringLiteral("v1"))).value;
        QCOMPARE(*refused.result.failure()->as<ValidationFailure>()->field(), QStringLiteral("name"));
        QVERIFY(!refused.changed);
        QCOMPARE(venues->calls, 0);
        const VenueWrite created = *settle(save.call(valid())).value;
        QVERIFY(created.result.isOk() && created.changed);
        QCOMPARE(venues->calls, 1);
    }

    // Tests both sides of the limit on one list: 30 photos are written, and a 31st gets the whole
    // list refused.
    void aGalleryHoldsThirtyPhotos()
    {
        auto venues = std::make_shared<CountingVenues>();
        const UpdateVenueGallery update(venues);
        QList<MediaItem> photos;
        for (int i = 1; i <= 30; ++i)
            photos.append(MediaItem{QStringLiteral("m%1").arg(i), QStringLiteral("https://media/%1.jpg").arg(i), {}});
        QVERIFY(settle(update.call(QStringLiteral("v1"), photos)).value->result.isOk());
        QCOMPARE(venues->calls, 1);
        // The use case reduces the photos to their ids. The first id and the count show that the
        // list arrives complete and still starts with the same photo.
        QCOMPARE(venues->lastMediaIds.first(), QStringLiteral("m1"));
        QCOMPARE(venues->lastMediaIds.size(), 30);

        photos.append(MediaItem{QStringLiteral("m31"), QStringLiteral("https://media/31.jpg"), {}});
        const VenueWrite refused = *settle(update.call(QStringLiteral("v1"), photos)).value;
        const auto *failure = refused.result.failure()->as<ValidationFailure>();
        QCOMPARE(*failure->field(), QStringLiteral("mediaIds"));
        QCOMPARE(*failure->reason(), ValidationReason::tooMany);
        // Still the one call of the accepted gallery, so the longer list was turned away before
        // the repository.
        QCOMPARE(venues->calls, 1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included below, after the
// definition it needs.
VELMORA_TEST_CLASS(VenueRulesTest)
#include "venue_rules_test.moc"
