#include "features/inventory/presentation/inventory_labels.h"
#include "support/test_support.h"

using namespace velmora;

Q_DECLARE_METATYPE(velmora::MovementType)

class InventoryLabelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void movementTypes_data()
    {
        QTest::addColumn<MovementType>("type");
        QTest::addColumn<QString>("unknownName");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("purchase") << MovementType::purchase << QString() << "Bought" << "شراء";
        QTest::newRow("consume") << MovementType::consume << QString() << "Used" << "استهلاك";
        QTest::newRow("adjust") << MovementType::adjust << QString() << "Count correction" << "تصحيح جرد";
        QTest::newRow("waste") << MovementType::waste << QString() << "Waste" << "هالك";
        QTest::newRow("unknown with a name") << MovementType::unknown << " Transfer " << "Transfer" << "Transfer";
        QTest::newRow("unknown without one") << MovementType::unknown << "  " << "Unknown" << "غير معروف";
    }
    void movementTypes()
    {
        QFETCH(MovementType, type);
        QFETCH(QString, unknownName);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        const std::optional<QString> raw = unknownName.isNull() ? std::nullopt : std::optional(unknownName);
        QCOMPARE(InventoryLabels::movementType(lookupAppLocalizations(QLocale("en")), type, raw), english);
        QCOMPARE(InventoryLabels::movementType(lookupAppLocalizations(QLocale("ar")), type, raw), arabic);
    }

    // What a number field shows for editing, in both languages.
    void quantityTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("quarter") << 0.25 << "0.25";
        QTest::newRow("one decimal") << 2.5 << "2.5";
        QTest::newRow("negative") << -3.0 << "-3";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("large whole") << 250000.0 << "250000";
        QTest::newRow("two decimals of a large number") << 1234567.89 << "1234567.89";
    }
    void quantityTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(quantityText(value), text);
    }
};

VELMORA_TEST_CLASS(InventoryLabelsTest)
#include "inventory_labels_test.moc"
