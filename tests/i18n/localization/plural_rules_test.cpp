/*
 * Tests the choice of a plural form in two stages: pluralCategory maps a language and a count to a
 * category, and pluralText uses a count to pick one of the forms it is given. Not every text
 * supplies all forms, so much of the work is in the fallbacks, which end at `other`. The form sets
 * here leave out different members to reach each fallback.
 */
#include "i18n/localization/plural_rules.h"
#include "support/test_support.h"

using namespace velmora;

// Needed at global scope so that QTest can store the category in a table column and fetch it
// again.
Q_DECLARE_METATYPE(velmora::PluralCategory)

class PluralRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In Arabic 0, 1 and 2 count only as whole numbers, and the rest goes by the last two digits:
    // 110 % 100 = 10 is few, 111 % 100 = 11 is many, and 102 % 100 = 2 is other. English has one
    // for exactly 1 and other for everything else.
    void categories_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<PluralCategory>("category");
        const QString ar = QStringLiteral("ar");
        const QString en = QStringLiteral("en");
        QTest::newRow("ar 0") << ar << qint64(0) << PluralCategory::zero;
        QTest::newRow("ar 1") << ar << qint64(1) << PluralCategory::one;
        QTest::newRow("ar 2") << ar << qint64(2) << PluralCategory::two;
        QTest::newRow("ar 3") << ar << qint64(3) << PluralCategory::few;
        QTest::newRow("ar 10") << ar << qint64(10) << PluralCategory::few;
        QTest::newRow("ar 11") << ar << qint64(11) << PluralCategory::many;
        QTest::newRow("ar 99") << ar << qint64(99) << PluralCategory::many;
        QTest::newRow("ar 100") << ar << qint64(100) << PluralCategory::other;
        QTest::newRow("ar 101") << ar << qint64(101) << PluralCategory::other;
        QTest::newRow("ar 102") << ar << qint64(102) << PluralCategory::other;
        QTest::newRow("ar 103") << ar << qint64(103) << PluralCategory::few;
        QTest::newRow("ar 110") << ar << qint64(110) << PluralCategory::few;
        QTest::newRow("ar 111") << ar << qint64(111) << PluralCategory::many;
        QTest::newRow("ar 1000") << ar << qint64(1000) << PluralCategory::other;
        QTest::newRow("en 0") << en << qint64(0) << PluralCategory::other;
        QTest::newRow("en 1") << en << qint64(1) << PluralCategory::one;
        QTest::newRow("en 2") << en << qint64(2) << PluralCategory::other;
        // 21 ends in 1, but English looks at the whole number, so it is not singular.
        QTest::newRow("en 21") << en << qint64(21) << PluralCategory::other;
    }
    void categories()
    {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(PluralCategory, category);
        QCOMPARE(pluralCategory(language, count), category);
    }

    // Exact 0, 1 and 2 take their own forms first, whatever the language's category.
    void exactFormsComeFirst_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        const QString ar = QStringLiteral("ar");
        const QString en = QStringLiteral("en");
        QTest::newRow("en 0 has a zero form") << en << qint64(0) << "zero";
        // The English category of 2 is other, yet the two form is taken because the count matches
        // it exactly.
        QTest::newRow("en 2 has a two form") << en << qint64(2) << "two";
        QTest::newRow("en 5") << en << qint64(5) << "other";
        QTest::newRow("ar 3") << ar << qint64(3) << "few";
        QTest::newRow("ar 11 without many") << ar << qint64(11) << "other";
        QTest::newRow("ar 102 is not exactly 2") << ar << qint64(102) << "other";
    }
    void exactFormsComeFirst()
    {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        // The many form is left out on purpose: the row for Arabic 11 depends on it to end at
        // other. Each form's text is its own name, so a result shows directly which form was
        // picked.
        const PluralForms forms{.zero = QStringLiteral("zero"),
                                .one = QStringLiteral("one"),
                                .two = QStringLiteral("two"),
                                .few = QStringLiteral("few"),
                                .other = QStringLiteral("other")};
        QCOMPARE(pluralText(language, count, forms), text);
    }

    // Arabic 2 without a two form reads with the few form, and with other when there is no few.
    void twoWithoutItsFormFallsBackToFewThenOther()
    {
        const QString ar = QStringLiteral("ar");
        // Few is preferred to other for 2, since a plural is closer to a pair than the general
        // form is.
        QCOMPARE(pluralText(ar, 2, {.one = QStringLiteral("one"), .few = QStringLiteral("few"), .other = QStringLiteral("other")}),
                 QStringLiteral("few"));
        // A many form is present but isn't considered for 2; the fallback passes over it to other.
        QCOMPARE(pluralText(ar, 2, {.one = QStringLiteral("one"), .many = QStringLiteral("many"), .other = QStringLiteral("other")}),
                 QStringLiteral("other"));
        // In this overload the forms are templates, and %n is replaced by the number text passed
        // in. The form is still chosen by the count, never by that text.
        const PluralTextForms forms{.one = u"one", .few = u"%n few", .other = u"%n other"};
        QCOMPARE(pluralText(ar, 2, forms, QStringLiteral("٢")), QStringLiteral("٢ few"));
        // The step to few is for 2 alone: 11 lacks its many form and goes straight to other
        // although few is there.
        QCOMPARE(pluralText(ar, 11, forms, QStringLiteral("١١")), QStringLiteral("١١ other"));
    }

    void missingCategoryFallsBackToOther()
    {
        // Arabic 0 is in the zero category; without a zero form the text reads with `other`.
        QCOMPARE(pluralText(QStringLiteral("ar"), 0, {.one = QStringLiteral("one"), .other = QStringLiteral("other")}),
                 QStringLiteral("other"));
    }
};

VELMORA_TEST_CLASS(PluralRulesTest)
#include "plural_rules_test.moc"
