// The stock rules the use cases check before any request, and what the use cases then ask of the
// repository.

#include "features/inventory/domain/inventory.h"
#include "stock_samples.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include <cmath>
#include <limits>

using namespace velmora;
using namespace velmora::test;

// Runs stock item details and stock movements through their validate methods in table-driven
// QtTest cases, then runs the save and record use cases against an in-memory repository that logs
// its calls. Most tables pair an input with the reason expected for one field, where an empty
// optional means that field passes. Time comes from one fixed instant, given to validate directly
// or through a settable clock, so results do not depend on when the tests run. The metatype
// declarations let the optional reason and the movement type travel as QVariant between a data
// table and QFETCH.
Q_DECLARE_METATYPE(std::optional<velmora::ValidationReason>)
Q_DECLARE_METATYPE(velmora::MovementType)

namespace {

const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc());

// The default note is not blank because waste and corrections are refused without one. With an
// empty default, a row such as a correction of +2.5 would fail on its note and not on its
// quantity.
MovementInput input(MovementType type, double quantity, const QString &note = QStringLiteral("Counted"))
{
    return sampleMovement(type, quantity, now, note);
}

// A null failure means valid input and becomes an empty optional. The answer covers one key only,
// so itemRules and movementQuantities also check the pointer itself when they expect acceptance.
std::optional<ValidationReason> reasonOf(const ValidationFailurePtr &failure, const QString &key)
{
    return failure ? failure->reasonFor(key) : std::nullopt;
}

// Records what reaches it and answers every write with an item.
class RecordingRepository final : public InventoryRepository {
public:
    // Holds one entry per write or getItem, in call order, such as "update stk-1". The two list
    // methods add nothing, so an empty list says nothing about them.
    QStringList calls;

    QCoro::Task<Result<Paged<StockItem>>> listItems(StockFilter, PageRequest) override { co_return Ok{Paged<StockItem>{}}; }
    QCoro::Task<Result<StockItem>> getItem(QString id) override { co_return Ok{item("get " + id)}; }
    QCoro::Task<Result<StockItem>> createItem(StockItemDetails details) override { co_return Ok{item("create " + details.name)}; }
    QCoro::Task<Result<StockItem>> updateItem(QString id, StockItemDetails) override { co_return Ok{item("update " + id)}; }
    QCoro::Task<Result<Unit>> deleteItem(QString id) override
    {
        // Logged directly because a delete answers with a Unit and has no item to carry the call
        // text.
        calls.append("delete " + id);
        co_return ok();
    }
    QCoro::Task<Result<StockItem>> recordMovement(QString itemId, MovementInput) override { co_return Ok{item("record " + itemId)}; }
    QCoro::Task<Result<Paged<StockMovement>>> listMovements(QString, PageRequest) override
    {
        co_return Ok{Paged<StockMovement>{}};
    }

private:
    // The call text doubles as the id of the returned item, so a test can tell from a use case's
    // result alone which operation ran and with which argument.
    StockItem item(const QString &call)
    {
        calls.append(call);
        StockItem result;
        result.id = call;
        return result;
    }
};

} // namespace

// QtTest fills each test from the slot of the same name ending in _data and runs it once per row.
// The class has no fields, so every test builds its own state.
class InventoryRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("whole") << 5.0 << true;
        QTest::newRow("two decimals") << 1.25 << true;
        // In binary, 0.1 + 0.2 gives 0.30000000000000004, so the rule has to tolerate rounding
        // error; an exact comparison with 0.3 would refuse it.
        QTest::newRow("a sum that drifts") << (0.1 + 0.2) << true;
        QTest::newRow("negative") << -3.75 << true;
        QTest::newRow("three decimals") << 2.555 << false;
        // 0.005 is half of one hundredth, as far from a whole hundredth as a value can be, so the
        // tolerance must stay well below that.
        QTest::newRow("half a hundredth") << 0.005 << false;
        // Comparisons with NaN are false, so a rule written only as "refuse when the difference is
        // too large" would let it through.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    }
    void twoDecimals()
    {
        QFETCH(double, value);
        QFETCH(bool, accepted);
        QCOMPARE(hasAtMostTwoDecimals(value), accepted);
    }

    void itemRules_data()
    {
        // A small command that itemRules turns into one edit of the valid sample. The empty
        // command matches no branch and leaves the sample as it is, so a new command needs its own
        // branch there.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        const std::optional<ValidationReason> passes;
        QTest::newRow("valid") << "" << "reorderLevel" << passes;
        QTest::newRow("level 2.5") << "level 2.5" << "reorderLevel" << passes;
        QTest::newRow("level 0") << "level 0" << "reorderLevel" << passes;
        QTest::newRow("level 2.555") << "level 2.555" << "reorderLevel" << std::optional(ValidationReason::outOfRange);
        QTest::newRow("level -1") << "level -1" << "reorderLevel" << std::optional(ValidationReason::outOfRange);
        QTest::newRow("level not a number") << "level nan" << "reorderLevel" << std::optional(ValidationReason::outOfRange);
        QTest::newRow("no venue") << "no venue" << "venueId" << std::optional(ValidationReason::required);
        QTest::newRow("blank name") << "name    " << "name" << std::optional(ValidationReason::required);
        QTest::newRow("name of 121") << "name 121" << "name" << std::optional(ValidationReason::tooLong);
        // 124 characters as typed but 120 once trimmed, so the name's limit applies to the trimmed
        // text.
        QTest::newRow("name of 120 in blanks") << "name 120 padded" << "name" << passes;
        QTest::newRow("no category") << "no category" << "category" << std::optional(ValidationReason::required);
        QTest::newRow("blank unit") << "blank unit" << "unit" << std::optional(ValidationReason::required);
        QTest::newRow("notes of 1001") << "notes 1001" << "notes" << std::optional(ValidationReason::tooLong);
        QTest::newRow("notes of 1000") << "notes 1000" << "notes" << passes;
    }
    void itemRules()
    {
        QFETCH(QString, change);
        QFETCH(QString, key);
        QFETCH(std::optional<ValidationReason>, reason);
        StockItemDetails details = sampleDetails();
        // Skipping the six characters of "level " leaves the number, so "level 2.555" sets 2.555.
        // The blank name is cut after four characters, which keeps only the spaces.
        if (change.startsWith("level "))
            details.reorderLevel = change == "level nan" ? std::nan("") : change.mid(6).toDouble();
        else if (change == "no venue")
            details.venueId.reset();
        else if (change.startsWith("name ") && change.trimmed() == "name")
            details.name = change.mid(4);
        else if (change == "name 121")
            details.name = QString(121, QLatin1Char('n'));
        else if (change == "name 120 padded")
            details.name = "  " + QString(120, QLatin1Char('n')) + "  ";
        else if (change == "no category")
            details.category.reset();
        else if (change == "blank unit")
            details.unit = QStringLiteral("  ");
        else if (change == "notes 1001")
            details.notes = QString(1001, QLatin1Char('x'));
        else if (change == "notes 1000")
            details.notes = QString(1000, QLatin1Char('x'));
        // For a row with no reason the whole failure must be null, so a passing row also proves
        // that the untouched fields of the sample are valid.
        const ValidationFailurePtr failure = details.validate();
        QCOMPARE(reasonOf(failure, key), reason);
        if (!reason)
            QVERIFY(!failure);
    }

    // Every broken rule is reported at once, the first reason per field kept.
    void itemRulesReportEveryField()
    {
        StockItemDetails details;
        details.name = QStringLiteral("   ");
        details.reorderLevel = -1;
        // Blanks count towards the notes limit, unlike the padding around a name: 1001 spaces are
        // too long even though trimming would leave nothing.
        details.notes = QString(1001, QLatin1Char(' '));
        const ValidationFailurePtr failure = details.validate();
        QVERIFY(failure);
        const FieldReasons expected{{"venueId", ValidationReason::required},
                                    {"name", ValidationReason::required},
                                    {"category", ValidationReason::required},
                                    {"unit", ValidationReason::required},
                                    {"reorderLevel", ValidationReason::outOfRange},
                                    {"notes", ValidationReason::tooLong}};
        QCOMPARE(failure->reasons(), expected);
        // Six fields fail, yet the single field reported is the venue, the first in the expected
        // list.
        QCOMPARE(failure->field(), QStringLiteral("venueId"));
    }

    void movementQuantities_data()
    {
        QTest::addColumn<MovementType>("type");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("accepted");
        // Only a correction may be negative. Zero is refused for all three types, and purchases
        // and waste must be above it.
        QTest::newRow("correction of -3") << MovementType::adjust << -3.0 << true;
        QTest::newRow("correction of +2.5") << MovementType::adjust << 2.5 << true;
        QTest::newRow("correction of 0") << MovementType::adjust << 0.0 << false;
        // Exact in binary but with three decimals, so it is the decimal rule that refuses it, not
        // the sign.
        QTest::newRow("correction of -0.125") << MovementType::adjust << -0.125 << false;
        QTest::newRow("purchase of 0") << MovementType::purchase << 0.0 << false;
        QTest::newRow("purchase of -1") << MovementType::purchase << -1.0 << false;
        QTest::newRow("purchase of 0.005") << MovementType::purchase << 0.005 << false;
        QTest::newRow("purchase of 1.25") << MovementType::purchase << 1.25 << true;
        QTest::newRow("waste of 0") << MovementType::waste << 0.0 << false;
        QTest::newRow("waste of 4") << MovementType::waste << 4.0 << true;
    }
    void movementQuantities()
    {
        QFETCH(MovementType, type);
        QFETCH(double, quantity);
        QFETCH(bool, accepted);
        const ValidationFailurePtr failure = input(type, quantity).validate(now);
        QCOMPARE(reasonOf(failure, "quantity"),
                 accepted ? std::nullopt : std::optional(ValidationReason::outOfRange));
        // Catches a failure on another field, which the comparison for the quantity key alone
        // would miss.
        QCOMPARE(failure == nullptr, accepted);
    }

    void movementDates_data()
    {
        QTest::addColumn<int>("secondsAfterNow");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a year ago") << -365 * 86400 << true;
        QTest::newRow("exactly now") << 0 << true;
        // The limit is inclusive and has no grace period: the instant itself passes and one second
        // more does not.
        QTest::newRow("a second later") << 1 << false;
        QTest::newRow("a minute later") << 60 << false;
    }
    void movementDates()
    {
        QFETCH(int, secondsAfterNow);
        QFETCH(bool, accepted);
        MovementInput movement = input(MovementType::purchase, 1);
        movement.occurredAt = now.addSecs(secondsAfterNow);
        QCOMPARE(reasonOf(movement.validate(now), "occurredAt"),
                 accepted ? std::nullopt : std::optional(ValidationReason::outOfRange));
    }

    // Compared as instants: the same moment in another zone is not "later".
    void movementDateInAnotherZone()
    {
        MovementInput movement = input(MovementType::purchase, 1);
        // The offset is 10800 seconds, so 12:00 UTC reads as 15:00. Comparing wall-clock times
        // would place the movement three hours ahead and refuse it.
        movement.occurredAt = now.toTimeZone(QTimeZone(3 * 3600)); // 15:00 in Riyadh
        QVERIFY(!movement.validate(now));
    }

    void movementNotes_data()
    {
        QTest::addColumn<MovementType>("type");
        QTest::addColumn<QString>("note");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        const std::optional<ValidationReason> passes;
        QTest::newRow("waste without a note") << MovementType::waste << "" << std::optional(ValidationReason::required);
        QTest::newRow("correction with blanks") << MovementType::adjust << "   " << std::optional(ValidationReason::required);
        QTest::newRow("purchase without a note") << MovementType::purchase << "" << passes;
        QTest::newRow("note of 300") << MovementType::waste << QString(300, QLatin1Char('x')) << passes;
        // 298 characters and three blanks make 301, one over the limit, so the note is measured
        // untrimmed. The required rule does ignore blanks, as the correction row shows.
        QTest::newRow("note of 301 with blanks")
            << MovementType::purchase << (QString(298, QLatin1Char('x')) + "   ") << std::optional(ValidationReason::tooLong);
    }
    void movementNotes()
    {
        QFETCH(MovementType, type);
        QFETCH(QString, note);
        QFETCH(std::optional<ValidationReason>, reason);
        // A quantity of 1 is valid for every type and the date is not in the future, which leaves
        // the note as the only thing that varies.
        QCOMPARE(reasonOf(input(type, 1, note).validate(now), "note"), reason);
    }

    // A refused input never reaches the repository; a valid one goes to the operation it names.
    void useCasesCheckFirst()
    {
        auto repository = std::make_shared<RecordingRepository>();
        const SaveStockItem save(repository);
        StockItemDetails invalid = sampleDetails();
        invalid.reorderLevel = -1;
        const auto refused = settle(save(invalid, std::nullopt));
        // Two layers are checked in order: that settle got a value at all, then that the value is
        // an error result. The second is read only if the first holds.
        QVERIFY(refused.ok() && refused.value->isErr());
        QCOMPARE(refused.value->failure()->kind(), FailureKind::validation);
        // Has to come before the saves below, which add to the same list.
        QVERIFY(repository->calls.isEmpty());

        // Without an id the save creates; with one, as in the next line, it updates that item.
        QCOMPARE(settle(save(sampleDetails(), std::nullopt)).value->value().id, QStringLiteral("create Mineral water"));
        QCOMPARE(settle(save(sampleDetails(), QStringLiteral("stk-1"))).value->value().id, QStringLiteral("update stk-1"));

        auto clock = std::make_shared<FixedClock>(now);
        const RecordMovement record(repository, clock);
        MovementInput later = input(MovementType::purchase, 2);
        later.occurredAt = now.addSecs(60);
        const auto future = settle(record(QStringLiteral("stk-1"), later));
        QCOMPARE(future.value->failure()->as<ValidationFailure>()->reasonFor("occurredAt"), ValidationReason::outOfRange);
        // The two entries are the create and the update above, so the refused movement added none.
        QCOMPARE(repository->calls.size(), 2);

        // The same movement once the clock has moved on.
        clock->set(now.addSecs(120));
        // The movement is dated 60 seconds after the start and the clock now stands at 120. The
        // same use case object accepts it, so the clock is read on each call and not once at
        // construction.
        QVERIFY(settle(record(QStringLiteral("stk-1"), later)).value->isOk());
        QCOMPARE(repository->calls.last(), QStringLiteral("record stk-1"));
    }
};

// The moc output is included below because a Q_OBJECT class defined in a source file needs its
// generated code in the same translation unit, after the class.
VELMORA_TEST_CLASS(InventoryRulesTest)
#include "inventory_rules_test.moc"
