/*
 * Checks the wording that turns stock data into text: the name of a movement kind, a quantity
 * together with its unit, and a number as an edit field shows it. The functions are called
 * directly with the localizations and formatters of a language, so neither a window nor a backend
 * is involved. Each test is a table: the function ending in _data fills the rows, and Qt Test runs
 * the function of the same name once for each row.
 */
#include "features/inventory/presentation/inventory_labels.h"
#include "support/test_support.h"

using namespace velmora;

// A test column holds its values in QVariant, which needs the type declared. The macro has to
// stand outside any namespace and before the first addColumn<MovementType>.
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
        // A null QString() in the second column means that no name was sent; the test turns it
        // into std::nullopt.
        QTest::newRow("purchase") << MovementType::purchase << QString() << "Bought" << "شراء";
        QTest::newRow("consume") << MovementType::consume << QString() << "Used" << "استهلاك";
        QTest::newRow("adjust") << MovementType::adjust << QString() << "Count correction" << "تصحيح جرد";
        QTest::newRow("waste") << MovementType::waste << QString() << "Waste" << "هالك";
        // The server's name is trimmed and shown as it is in both languages, since there is no
        // translation for it.
        QTest::newRow("unknown with a name") << MovementType::unknown << " Transfer " << "Transfer" << "Transfer";
        // A name of spaces counts as no name, so the translated word for unknown takes its place.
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

    // A quantity in its unit: the reference units take the plural form of the quantity in both
    // languages (a fraction the other form); another unit keeps the server's name.
    void quantitiesInTheirUnits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<QString>("text");
        QTest::newRow("en one") << "en" << 1.0 << "0" << "Piece" << "1 piece";
        QTest::newRow("en many") << "en" << 14.0 << "0" << "Piece" << "14 pieces";
        QTest::newRow("en hundreds") << "en" << 588.0 << "0" << "Piece" << "588 pieces";
        QTest::newRow("en none") << "en" << 0.0 << "4" << "Pack" << "0 packs";
        // A fraction never takes the singular form, not even 1.5 in the next row.
        QTest::newRow("en fraction") << "en" << 2.5 << "1" << "Kilogram" << "2.5 kilograms";
        QTest::newRow("en one fraction") << "en" << 1.5 << "2" << "Litre" << "1.5 litres";
        QTest::newRow("en boxes") << "en" << 3.0 << "3" << "Box" << "3 boxes";
        QTest::newRow("en metres") << "en" << 12.0 << "5" << "Metre" << "12 metres";
        // Unit 9 has no text of its own in the localizations, so the name from the server follows
        // the number without a plural: "14 Crate".
        QTest::newRow("en other unit") << "en" << 14.0 << "9" << "Crate" << "14 Crate";
        // The Arabic forms for one and two say the number in the word itself, so no digit appears
        // in this row or the next.
        QTest::newRow("ar one") << "ar" << 1.0 << "0" << "قطعة" << "قطعة واحدة";
        QTest::newRow("ar two") << "ar" << 2.0 << "0" << "قطعة" << "قطعتان";
        QTest::newRow("ar few") << "ar" << 3.0 << "0" << "قطعة" << "٣ قطع";
        QTest::newRow("ar many") << "ar" << 14.0 << "0" << "قطعة" << "١٤ قطعة";
        // The Arabic plural rules look at the last two digits: 588 ends in 88 and takes the same
        // form as 14, while 3 and 5 take the few form.
        QTest::newRow("ar hundreds") << "ar" << 588.0 << "0" << "قطعة" << "٥٨٨ قطعة";
        QTest::newRow("ar none") << "ar" << 0.0 << "4" << "عبوة" << "٠ عبوة";
        QTest::newRow("ar few boxes") << "ar" << 5.0 << "3" << "صندوق" << "٥ صناديق";
        QTest::newRow("ar many litres") << "ar" << 20.0 << "2" << "لتر" << "٢٠ لترًا";
        QTest::newRow("ar other unit") << "ar" << 14.0 << "9" << "صفيحة" << "١٤ صفيحة";
    }
    void quantitiesInTheirUnits()
    {
        QFETCH(QString, language);
        QFETCH(double, quantity);
        QFETCH(QString, unitId);
        QFETCH(QString, unitName);
        QFETCH(QString, text);
        // The unit's id chooses the plural text; its name is used when the id is not one of the
        // reference units.
        QCOMPARE(InventoryLabels::quantity(lookupAppLocalizations(QLocale(language)), AppFormatters::forLanguage(language),
                                           quantity, Lookup{unitId, unitName}),
                 text);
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
        // Negative zero equals zero but would print with a minus sign under plain formatting, so
        // it has a row of its own.
        QTest::newRow("negative zero") << -0.0 << "0";
        // Large values must appear in plain digits, without an exponent or grouping marks, because
        // the text is put into a field for editing.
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
