// Reading numbers from form fields: what reads, what marks the field, when the mark goes, the text
// under a field, and the start text of a percent field.

#include "shared/widgets/number_reader.h"
#include "i18n/app_texts/app_localizations.h"
#include "support/test_support.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

using namespace velmora;

namespace {

// Runs NumberReader under Qt Test, mostly from tables: a slot ending in _data fills the rows, and
// the slot of the same name runs once for each row and fetches the columns by name. A reading
// returns an optional and, when it fails, marks the field key passed with it; allRead(),
// unreadable() and error() then answer from those marks. As marks outlive the call that set them,
// each test of reading starts with a reader of its own. This accessor gives the English strings
// the error texts are checked against.
const AppLocalizations &english()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("en")));
}

} // namespace

class NumberReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("read"); // invalid: unreadable
        QTest::newRow("spaces around") << "  42 " << QVariant(qint64(42));
        QTest::newRow("negative") << "-7" << QVariant(qint64(-7));
        QTest::newRow("plus") << "+3" << QVariant(qint64(3));
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٤٢") << QVariant(qint64(42));
        // The largest value a qint64 holds, 2^63 - 1; the next row goes past it and must be
        // unreadable, not wrapped or cut down to this limit.
        QTest::newRow("largest") << "9223372036854775807" << QVariant(qint64(9223372036854775807LL));
        QTest::newRow("past the range") << "99999999999999999999" << QVariant();
        QTest::newRow("a fraction") << "4.2" << QVariant();
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("spaces") << "   " << QVariant();
        // Grouping is refused as a whole: "1,000" gives neither 1000 nor the 1 before the comma.
        QTest::newRow("grouped") << "1,000" << QVariant();
        QTest::newRow("hexadecimal") << "0x1F" << QVariant();
        QTest::newRow("inner space") << "4 2" << QVariant();
    }
    void integers()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, read);
        NumberReader reader;
        const std::optional<qint64> value = reader.integer(text, QStringLiteral("capacity"));
        // The validity of the expected QVariant stands for "readable", so one column carries both
        // the value and the case without one.
        QCOMPARE(value.has_value(), read.isValid());
        if (value)
            QCOMPARE(*value, read.toLongLong());
        QCOMPARE(reader.allRead(), read.isValid());
        // A failed reading must mark the very key it was given, and a successful one must leave
        // that key out.
        QCOMPARE(reader.unreadable().contains(QStringLiteral("capacity")), !read.isValid());
    }

    void decimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("fraction") << "12.5" << QVariant(12.5);
        QTest::newRow("whole") << " 3 " << QVariant(3.0);
        QTest::newRow("leading point") << ".5" << QVariant(0.5);
        QTest::newRow("trailing point") << "3." << QVariant(3.0);
        QTest::newRow("negative") << "-0.25" << QVariant(-0.25);
        // The Arabic decimal separator counts as a point, while the Latin comma in the next row
        // does not, so "12,5" is refused and never taken for 12.5 or 125.
        QTest::newRow("Arabic decimal separator") << QStringLiteral("١٢٫٥") << QVariant(12.5);
        QTest::newRow("comma") << "12,5" << QVariant();
        QTest::newRow("exponent") << "1e5" << QVariant();
        QTest::newRow("not a number") << "NaN" << QVariant();
        QTest::newRow("infinite") << "inf" << QVariant();
        QTest::newRow("a lone point") << "." << QVariant();
        // Four hundred nines are about 1e400, past the largest double of about 1.8e308; the
        // reading must fail and not return infinity.
        QTest::newRow("past every double") << QString(400, QLatin1Char('9')) << QVariant();
    }
    void decimals()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, read);
        NumberReader reader;
        const std::optional<double> value = reader.decimal(text, QStringLiteral("rate"));
        QCOMPARE(value.has_value(), read.isValid());
        // The optional is opened only when it holds a value; the unreadable rows end with the
        // check of the mark below.
        if (value)
            QCOMPARE(*value, read.toDouble());
        QCOMPARE(reader.allRead(), read.isValid());
    }

    void moneyReadsAsTheMoneyField()
    {
        NumberReader reader;
        const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        // Money is counted in minor units: with 2 decimal places, 1500.5 becomes 1500.5 * 100 =
        // 150050. The spaces around the text are ignored.
        QCOMPARE(reader.money(QStringLiteral(" 1500.5 "), sar, QStringLiteral("price")), std::optional<Money>(Money(150050, sar)));
        QVERIFY(reader.allRead());
        QCOMPARE(reader.money(QStringLiteral("abc"), sar, QStringLiteral("price")), std::nullopt);
        QVERIFY(!reader.allRead());
    }

    // A mark stays until the field is edited (or the reader reset), also when a later reading of
    // the field succeeds; the text under the field says so until then.
    void aMarkStaysUntilTheFieldIsEdited()
    {
        NumberReader reader;
        const QString capacity = QStringLiteral("capacity");
        const QString minimum = QStringLiteral("minGuests");
        QCOMPARE(reader.integer(QStringLiteral("4.2"), capacity), std::nullopt);
        QCOMPARE(reader.error(english(), nullptr, capacity), std::optional<QString>(QStringLiteral("Enter a number.")));
        // The value is returned although the mark stays, so a caller has to ask allRead() as well
        // and not go by the optional alone.
        QCOMPARE(reader.integer(QStringLiteral("42"), capacity), std::optional<qint64>(42));
        QVERIFY(!reader.allRead());
        QCOMPARE(reader.error(english(), nullptr, capacity), std::optional<QString>(QStringLiteral("Enter a number.")));

        // Reports the edit by field key; this, not the good reading above, takes the mark away.
        reader.edited(capacity);
        QVERIFY(reader.allRead());
        QCOMPARE(reader.error(english(), nullptr, capacity), std::nullopt);

        // Empty text counts as unreadable too, so both fields are marked here, for different
        // reasons.
        reader.integer(QString(), capacity);
        reader.integer(QStringLiteral("x"), minimum);
        QCOMPARE(reader.unreadable(), (QSet<QString>{capacity, minimum}));
        reader.reset();
        QVERIFY(reader.allRead());
    }

    // An unmarked field shows the kit's field error of the form's failure (in the language of the
    // app strings), with the form's own texts for reasons.
    void anUnmarkedFieldShowsTheFailuresError()
    {
        NumberReader reader;
        const FailurePtr failure = ValidationFailure::make(QStringLiteral("capacity"), ValidationReason::outOfRange);
        // The map is looked up by the failure's reason: outOfRange has an entry, so that text wins
        // over the kit's.
        const auto own = reader.error(english(), failure, QStringLiteral("capacity"),
                                      {{ValidationReason::outOfRange, QStringLiteral("Up to 5000 guests.")}});
        QCOMPARE(own, std::optional<QString>(QStringLiteral("Up to 5000 guests.")));
        const auto kitText = reader.error(lookupAppLocalizations(QLocale(QStringLiteral("ar"))), failure,
                                          QStringLiteral("capacity"));
        QVERIFY(kitText.has_value());
        // Compared with what the kit gives for the same failure and field, so the test holds
        // whatever the Arabic wording is.
        QCOMPARE(kitText, FailureText::fieldError(lookupVelmoraKitLocalizations(QLocale(QStringLiteral("ar"))), failure,
                                                  QStringLiteral("capacity")));
        // The failure names "capacity" alone, so another field shows nothing.
        QCOMPARE(reader.error(english(), failure, QStringLiteral("name")), std::nullopt);
        // Now the field has both a mark and a failure; the mark's text must come first.
        reader.integer(QStringLiteral("many"), QStringLiteral("capacity"));
        QCOMPARE(reader.error(english(), failure, QStringLiteral("capacity")),
                 std::optional<QString>(QStringLiteral("Enter a number.")));
    }

    void percentInputs_data()
    {
        QTest::addColumn<int>("hundredths"); // -1: no rate
        QTest::addColumn<QString>("text");
        QTest::newRow("15 %") << 1500 << "15";
        // A rate with a fraction keeps two decimals, so 1250 hundredths give "12.50" and not
        // "12.5"; a whole percent such as 1500 drops them and gives "15".
        QTest::newRow("12.5 %") << 1250 << "12.50";
        QTest::newRow("0.05 %") << 5 << "0.05";
        QTest::newRow("100 %") << 10000 << "100";
        QTest::newRow("0 %") << 0 << "0";
        QTest::newRow("7.25 %") << 725 << "7.25";
        QTest::newRow("no rate") << -1 << "";
    }
    void percentInputs()
    {
        QFETCH(int, hundredths);
        QFETCH(QString, text);
        // A negative number in the table becomes an absent rate, whose start text is empty; a rate
        // of 0 is a real rate and gives "0".
        QCOMPARE(percentInput(hundredths < 0 ? std::nullopt : std::optional<Rate>(Rate{hundredths})), text);
    }
};

VELMORA_TEST_CLASS(NumberReaderTest)
#include "number_reader_test.moc"
