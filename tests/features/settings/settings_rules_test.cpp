// The settings rules without any request: validation of a record, what a save sends, and the last
// bookable day of the booking horizon.

#include "features/settings/domain/organization_settings.h"
#include "features/settings/domain/settings_use_cases.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

// QTest::addColumn and QFETCH carry row values through QVariant, so both types must be declared as
// metatypes. The macro specialises a Qt template, so it stays at global scope with fully qualified
// names, ahead of the first addColumn.
Q_DECLARE_METATYPE(velmora::OrganizationSettings)
Q_DECLARE_METATYPE(velmora::ValidationReason)

namespace {

const Currency sar{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2};

// Baseline that breaks no rule. The validation rows each change one thing and expect exactly one
// reason, so a value here that became invalid would fail them all.
OrganizationSettings validRecord()
{
    OrganizationSettings settings;
    settings.name = QStringLiteral("Al Noor Event Halls");
    settings.countryCode = QStringLiteral("SA");
    settings.currency = sar;
    settings.organizationType = Lookup{QStringLiteral("0"), QStringLiteral("Wedding hall")};
    settings.timezone = QStringLiteral("Asia/Riyadh");
    // Rates count hundredths of a percent: 1500 is 15 %, and 10000 is the full 100 %.
    settings.policies.tax = Rate{1500};
    settings.policies.deposit = Rate{3000};
    settings.policies.holdHours = 72;
    settings.policies.minimumNoticeHours = 48;
    settings.policies.bookingHorizonMonths = 18;
    settings.policies.balanceDueDays = 14;
    // Two tiers with different days are needed, because rows in validation_data edit index 0 and
    // index 1 and set the second tier to 60 days to collide with the first.
    settings.policies.refundTiers = {RefundTier{60, Rate{10000}}, RefundTier{30, Rate{5000}}};
    return settings;
}

// A repository that records what it was asked to save and answers it back.
class RecordingSettingsRepository final : public SettingsRepository {
public:
    QCoro::Task<Result<OrganizationSettings>> getSettings() override { co_return Ok{validRecord()}; }
    QCoro::Task<Result<OrganizationSettings>> updateSettings(OrganizationSettings settings) override
    {
        sent.append(settings);
        co_return Ok{settings};
    }
    // One entry per updateSettings call, in call order. An empty list therefore proves that no
    // save reached the repository.
    QList<OrganizationSettings> sent;
};

} // namespace

class SettingsRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validation_data()
    {
        QTest::addColumn<OrganizationSettings>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ValidationReason>("reason");

        // Builds a fresh record for each row, so a change made for one row cannot leak into
        // another.
        const auto with = [](const std::function<void(OrganizationSettings &)> &change) {
            OrganizationSettings record = validRecord();
            change(record);
            return record;
        };
        // Spaces alone count as missing, so the required check looks at the trimmed text, unlike
        // the length check below.
        QTest::newRow("blank name") << with([](auto &s) { s.name = QStringLiteral("   "); }) << "name" << ValidationReason::required;
        QTest::newRow("name of 81") << with([](auto &s) { s.name = QString(81, QLatin1Char('a')); }) << "name"
                                    << ValidationReason::tooLong;
        // The length counts the text as typed, spaces included.
        QTest::newRow("name of 79 and two spaces") << with([](auto &s) { s.name = QString(79, QLatin1Char('a')) + "  "; })
                                                   << "name" << ValidationReason::tooLong;
        QTest::newRow("no country") << with([](auto &s) { s.countryCode.clear(); }) << "countryCode" << ValidationReason::required;
        // 10001 is 100.01 %, the smallest step past the limit.
        QTest::newRow("VAT over 100") << with([](auto &s) { s.policies.tax = Rate{10001}; }) << "taxPct" << ValidationReason::outOfRange;
        // The lower bounds differ: a deposit of 0 is refused, while boundsAreInclusive accepts a
        // tax of 0.
        QTest::newRow("deposit 0") << with([](auto &s) { s.policies.deposit = Rate{0}; }) << "depositPct" << ValidationReason::outOfRange;
        // The longest hold is 336 hours, which is 14 days of 24 hours, so 337 is the first refused
        // value.
        QTest::newRow("hold 337") << with([](auto &s) { s.policies.holdHours = 337; }) << "holdHours" << ValidationReason::outOfRange;
        QTest::newRow("hold 0") << with([](auto &s) { s.policies.holdHours = 0; }) << "holdHours" << ValidationReason::outOfRange;
        // 90 days are 90 × 24 = 2160 hours; this is one hour more.
        QTest::newRow("notice 2161") << with([](auto &s) { s.policies.minimumNoticeHours = 2161; }) << "minimumNoticeHours"
                                     << ValidationReason::outOfRange;
        QTest::newRow("horizon 0") << with([](auto &s) { s.policies.bookingHorizonMonths = 0; }) << "bookingHorizonMonths"
                                   << ValidationReason::outOfRange;
        QTest::newRow("horizon 37") << with([](auto &s) { s.policies.bookingHorizonMonths = 37; }) << "bookingHorizonMonths"
                                    << ValidationReason::outOfRange;
        QTest::newRow("balance 366") << with([](auto &s) { s.policies.balanceDueDays = 366; }) << "balanceDueDays"
                                     << ValidationReason::outOfRange;
        QTest::newRow("tax number of 41") << with([](auto &s) { s.taxNumber = QString(41, QLatin1Char('1')); }) << "taxNumber"
                                          << ValidationReason::tooLong;
        QTest::newRow("template of 20001") << with([](auto &s) { s.contractTemplate = QString(20001, QLatin1Char('x')); })
                                           << "contractTemplate" << ValidationReason::tooLong;
        // Tier keys carry the zero-based position in the list, so the second tier reports under
        // refundTiers.1.
        QTest::newRow("tier of 731 days") << with([](auto &s) { s.policies.refundTiers[1].daysBefore = 731; })
                                          << "refundTiers.1.daysBefore" << ValidationReason::outOfRange;
        // Of two tiers with equal days only the later one is the duplicate.
        QTest::newRow("equal days") << with([](auto &s) { s.policies.refundTiers[1].daysBefore = 60; })
                                    << "refundTiers.1.daysBefore" << ValidationReason::duplicate;
        // The percentage has its own key beside daysBefore, so a form can mark the exact field of
        // a tier.
        QTest::newRow("refund over 100") << with([](auto &s) { s.policies.refundTiers[0].refund = Rate{10050}; })
                                         << "refundTiers.0.refundPct" << ValidationReason::outOfRange;
        // Vendors have to be allowed first, or the fee would be skipped and the row would yield no
        // failure.
        QTest::newRow("negative fee") << with([](auto &s) {
            s.policies.outsideVendorsAllowed = true;
            s.policies.outsideVendorFee = Money(-1, sar);
        }) << "outsideVendorFee" << ValidationReason::outOfRange;
    }
    void validation()
    {
        QFETCH(OrganizationSettings, record);
        QFETCH(QString, key);
        QFETCH(ValidationReason, reason);
        const ValidationFailurePtr failure = record.validate();
        // A null pointer means the record is valid. QVERIFY leaves the function when it fails, so
        // the lines below never dereference null.
        QVERIFY(failure);
        // Exactly one reason shows that the changed field did not also trip a rule on another
        // field.
        QCOMPARE(failure->reasons().size(), 1);
        QCOMPARE(failure->reasonFor(key), std::optional<ValidationReason>(reason));
    }

    // The bounds themselves are allowed, and a fee is not checked while vendors are not allowed.
    void boundsAreInclusive()
    {
        OrganizationSettings record = validRecord();
        record.policies.tax = Rate{0};
        record.policies.deposit = Rate{10000};
        record.policies.holdHours = 336;
        record.policies.minimumNoticeHours = 0;
        record.policies.bookingHorizonMonths = 36;
        record.policies.balanceDueDays = 365;
        record.policies.refundTiers = {RefundTier{730, Rate{0}}, RefundTier{0, Rate{10000}}};
        // Passes only because outsideVendorsAllowed is never set here and validRecord leaves it at
        // its default; the same sign is refused in the "negative fee" row.
        record.policies.outsideVendorFee = Money(-500, sar);
        record.name = QString(80, QLatin1Char('n'));
        record.taxNumber = QString(40, QLatin1Char('3'));
        QVERIFY(!record.validate());
    }

    // An out-of-range tier repeated is out of range, not a duplicate; its days still count as seen.
    void outOfRangeWinsOverDuplicate()
    {
        OrganizationSettings record = validRecord();
        // 800 is past the 730-day limit, so both of the first two tiers report outOfRange. The
        // first 14 is fine and the second one repeats it.
        record.policies.refundTiers = {RefundTier{800, Rate{100}}, RefundTier{800, Rate{100}}, RefundTier{14, Rate{100}},
                                       RefundTier{14, Rate{100}}};
        const ValidationFailurePtr failure = record.validate();
        QVERIFY(failure);
        QCOMPARE(failure->reasonFor("refundTiers.0.daysBefore"), std::optional(ValidationReason::outOfRange));
        QCOMPARE(failure->reasonFor("refundTiers.1.daysBefore"), std::optional(ValidationReason::outOfRange));
        QCOMPARE(failure->reasonFor("refundTiers.2.daysBefore"), std::nullopt);
        QCOMPARE(failure->reasonFor("refundTiers.3.daysBefore"), std::optional(ValidationReason::duplicate));
    }

    // A save trims, sorts the tiers most days first, and drops a fee that vendors may not be charged.
    void whatASaveSends()
    {
        // The test keeps its own shared pointer so it can read what was sent after the use case
        // has run.
        auto repository = std::make_shared<RecordingSettingsRepository>();
        UpdateOrganizationSettings update(repository);
        OrganizationSettings record = validRecord();
        record.name = QStringLiteral("  Al Noor  ");
        record.taxNumber = QStringLiteral(" 3102 ");
        // Entered out of order and with different refunds, so the checks can tell whether a refund
        // moved together with its days.
        record.policies.refundTiers = {RefundTier{7, Rate{1000}}, RefundTier{30, Rate{5000}}, RefundTier{14, Rate{2500}}};
        record.policies.outsideVendorsAllowed = false;
        record.policies.outsideVendorFee = Money(50000, sar);
        record.contractTemplate = QStringLiteral("  Terms  ");
        const Result<OrganizationSettings> saved = *settle(update.call(record)).value;
        QVERIFY(saved.isOk());
        QCOMPARE(repository->sent.size(), 1);
        // This reference points into the list. The second save below appends and may move the
        // elements, so later checks read sent.last() instead.
        const OrganizationSettings &sent = repository->sent.first();
        QCOMPARE(sent.name, QStringLiteral("Al Noor"));
        QCOMPARE(sent.taxNumber, std::optional<QString>(QStringLiteral("3102")));
        const QList<int> days{sent.policies.refundTiers.at(0).daysBefore, sent.policies.refundTiers.at(1).daysBefore,
                              sent.policies.refundTiers.at(2).daysBefore};
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(days, (QList<int>{30, 14, 7}));
        // 1000 was entered with 7 days, so the tier was moved whole, not just its days.
        QCOMPARE(sent.policies.refundTiers.at(2).refund, Rate{1000});
        QVERIFY(!sent.policies.outsideVendorFee);
        // The template is trimmed by the writer, not here.
        QCOMPARE(sent.contractTemplate, QStringLiteral("  Terms  "));

        // Allowed, the fee stays; an absent tax number stays absent.
        record.policies.outsideVendorsAllowed = true;
        // The same record is saved again, so the fee found below also shows that the first save
        // left the caller's record untouched.
        record.taxNumber.reset();
        QVERIFY(settle(update.call(record)).value->isOk());
        QCOMPARE(repository->sent.last().policies.outsideVendorFee, std::optional<Money>(Money(50000, sar)));
        QCOMPARE(repository->sent.last().taxNumber, std::nullopt);
    }

    // A record that breaks a rule comes back as its validation failure, nothing sent; the keys name
    // the tiers in the order entered, before any sorting.
    void invalidRecordIsNotSent()
    {
        auto repository = std::make_shared<RecordingSettingsRepository>();
        OrganizationSettings record = validRecord();
        record.policies.refundTiers = {RefundTier{7, Rate{1000}}, RefundTier{30, Rate{5000}}, RefundTier{7, Rate{2500}}};
        // The temporary use case lives until the end of this full expression, so the result is
        // copied out before it is destroyed.
        const Result<OrganizationSettings> saved = *settle(UpdateOrganizationSettings(repository).call(record)).value;
        QVERIFY(saved.isErr());
        QCOMPARE(saved.failure()->as<ValidationFailure>()->reasonFor("refundTiers.2.daysBefore"),
                 std::optional(ValidationReason::duplicate));
        QVERIFY(repository->sent.isEmpty());
    }

    // The same day that many months later, carried as a calendar carries it (not clamped).
    void lastBookableDay_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("last");
        // February 2025 has 28 days, so "31 February" runs 3 days over and lands on 3 March.
        // QDate::addMonths would clamp to 28 February instead.
        QTest::newRow("31 January + 1") << QDate(2025, 1, 31) << 1 << QDate(2025, 3, 3);
        // With 29 days in February only 2 days run over, giving 2 March.
        QTest::newRow("31 January + 1, leap year") << QDate(2024, 1, 31) << 1 << QDate(2024, 3, 2);
        QTest::newRow("29 February + 12") << QDate(2024, 2, 29) << 12 << QDate(2025, 3, 1);
        // Month 11 + 3 = 14 wraps to month 2 and adds a year.
        QTest::newRow("into the next year") << QDate(2025, 11, 15) << 3 << QDate(2026, 2, 15);
        QTest::newRow("36 months") << QDate(2025, 6, 30) << 36 << QDate(2028, 6, 30);
        QTest::newRow("31 August + 1") << QDate(2025, 8, 31) << 1 << QDate(2025, 10, 1);
        // Month 12 + 12 = 24 is a multiple of 12, where a plain remainder gives 0; it must stay
        // December, one year on.
        QTest::newRow("31 December + 12") << QDate(2025, 12, 31) << 12 << QDate(2026, 12, 31);
    }
    void lastBookableDay()
    {
        QFETCH(QDate, today);
        QFETCH(int, months);
        QFETCH(QDate, last);
        // Only the horizon is set, so the result rests on today and the month count, not on other
        // policies.
        BookingPolicies policies;
        policies.bookingHorizonMonths = months;
        QCOMPARE(policies.lastBookableDay(today), last);
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file, and
// it must come after the class definition.
VELMORA_TEST_CLASS(SettingsRulesTest)
#include "settings_rules_test.moc"
