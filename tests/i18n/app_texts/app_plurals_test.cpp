/*
 * Checks the plural texts of the English and Arabic localizations, first by sample counts and then
 * by a sweep over the tables that hold them. A plural method gets the count twice: as a number,
 * which picks the form, and as an already formatted string, which is put into it. The tests
 * therefore write the digits themselves and compare the finished text. The sweep reads
 * appTextAreas directly and needs no counts, so it also reaches texts the samples don't name.
 */
#include "i18n/app_texts/app_localizations.h"
#include "support/test_support.h"

using namespace velmora;

namespace {

const AppLocalizations &english()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("en")));
}
const AppLocalizations &arabic()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("ar")));
}

// The count as the Arabic number formatter writes it.
QString arabicDigits(qint64 count)
{
    // QString::number writes neither group separators nor Arabic digits, so the result matches the
    // Arabic formatter only for 0 to 999. From 1,000 on the separator would be missing, and a
    // minus sign has no digit value.
    QString text = QString::number(count);
    // U+0660 is the Arabic-Indic zero and the other nine digits follow it in order, so '5' becomes
    // U+0665.
    for (QChar &c : text)
        c = QChar(0x0660 + c.digitValue());
    return text;
}

// One character of the Arabic script is enough, so a form that also holds Latin marks such as %n
// still counts. An empty text gives false.
bool hasArabicLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// A null pointer stands for a form the text doesn't have. Those are left out, so callers check
// just the forms that exist, but can't tell from the list which form is which.
QStringList formsOf(const PluralTextForms &forms)
{
    QStringList texts;
    // fromUtf16 gets no length here, so each form has to end in a null character.
    for (const char16_t *form : {forms.zero, forms.one, forms.two, forms.few, forms.many, forms.other}) {
        if (form)
            texts.append(QString::fromUtf16(form));
    }
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data: such a slot fills the
// table for the slot named like it, which then runs once per row.
class AppPluralsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Arabic picks zero, one and two for exactly 0, 1 and 2, then few (3–10 modulo 100), many
    // (11–99 modulo 100) and other (100, 101, 102 …).
    void arabicForms_data()
    {
        // The column names and types have to match what arabicForms fetches, and each row streams
        // its values in this order.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("halls");
        QTest::addColumn<QString>("minutes");
        // The row is named after its count, so a failure shows the number. The qint64 parameter
        // also turns the plain int literals below into the column's type.
        const auto row = [](qint64 count, const QString &halls, const QString &minutes) {
            QTest::newRow(qPrintable(QString::number(count))) << count << halls << minutes;
        };
        const auto n = [](qint64 count) { return arabicDigits(count); };
        // hallsCount has a zero form; holdLeftMinutes has none, so 0 takes its other form.
        row(0, QStringLiteral("لا قاعات"), n(0) + QStringLiteral(" دقيقة"));
        // For 1 and 2 the forms spell the number as a word, so the formatted count passed in
        // doesn't show up in the text.
        row(1, QStringLiteral("قاعة واحدة"), QStringLiteral("دقيقة واحدة"));
        row(2, QStringLiteral("قاعتان"), QStringLiteral("دقيقتين"));
        // 3 and 10 are the two edges of few, 11 and 99 those of many.
        row(3, n(3) + QStringLiteral(" قاعات"), n(3) + QStringLiteral(" دقائق"));
        row(10, n(10) + QStringLiteral(" قاعات"), n(10) + QStringLiteral(" دقائق"));
        row(11, n(11) + QStringLiteral(" قاعة"), n(11) + QStringLiteral(" دقيقة"));
        row(99, n(99) + QStringLiteral(" قاعة"), n(99) + QStringLiteral(" دقيقة"));
        // 101 and 102 leave 1 and 2 modulo 100 but still take other, since one and two stand for
        // the exact counts. Both texts use the same word for many and other, so these rows can't
        // tell those two apart; arabicFewAndManyOfOneText does.
        row(100, n(100) + QStringLiteral(" قاعة"), n(100) + QStringLiteral(" دقيقة"));
        row(101, n(101) + QStringLiteral(" قاعة"), n(101) + QStringLiteral(" دقيقة"));
        row(102, n(102) + QStringLiteral(" قاعة"), n(102) + QStringLiteral(" دقيقة"));
        // The cycle starts again after 100: 103 and 110 leave 3 and 10 and take few, 111 leaves 11
        // and takes many.
        row(103, n(103) + QStringLiteral(" قاعات"), n(103) + QStringLiteral(" دقائق"));
        row(110, n(110) + QStringLiteral(" قاعات"), n(110) + QStringLiteral(" دقائق"));
        row(111, n(111) + QStringLiteral(" قاعة"), n(111) + QStringLiteral(" دقيقة"));
    }
    void arabicForms()
    {
        QFETCH(qint64, count);
        // QTEST compares with the named column of the current row, which is why only the count is
        // fetched.
        QTEST(arabic().hallsCount(count, arabicDigits(count)), "halls");
        QTEST(arabic().holdLeftMinutes(count, arabicDigits(count)), "minutes");
    }

    // The many and few forms differ where the language needs it: "طلبًا" for 11–99, "طلبات" for 3–10.
    void arabicFewAndManyOfOneText()
    {
        // This text has a different word in each of the three forms, so a mix-up shows: 5 takes
        // few, 25 many, and 200, which leaves 0 modulo 100, other.
        QCOMPARE(arabic().requestsWaiting(5, arabicDigits(5)), arabicDigits(5) + QStringLiteral(" طلبات بانتظار ردك"));
        QCOMPARE(arabic().requestsWaiting(25, arabicDigits(25)),
                 arabicDigits(25) + QStringLiteral(" طلبًا بانتظار ردك"));
        QCOMPARE(arabic().requestsWaiting(200, arabicDigits(200)),
                 arabicDigits(200) + QStringLiteral(" طلب بانتظار ردك"));
    }

    void englishForms_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("halls");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("0 with a zero form and without") << qint64(0) << "No halls"
                                                        << "0 minutes";
        QTest::newRow("1") << qint64(1) << "1 hall"
                           << "1 minute";
        QTest::newRow("2") << qint64(2) << "2 halls"
                           << "2 minutes";
        // 21 ends in 1 but takes the plural, because the English one form is for exactly 1.
        QTest::newRow("21") << qint64(21) << "21 halls"
                            << "21 minutes";
        QTest::newRow("1,000") << qint64(1000) << "1,000 halls"
                               << "1,000 minutes";
    }
    void englishForms()
    {
        QFETCH(qint64, count);
        // The group comma of "1,000 halls" comes from here, not from the plural text.
        const QString n = QLocale(QLocale::English).toString(count);
        QTEST(english().hallsCount(count, n), "halls");
        QTEST(english().holdLeftMinutes(count, n), "minutes");
    }

    // Two texts for the same unit are not the same text.
    void lookAlikeTextsKeepTheirOwnForms()
    {
        QCOMPARE(arabic().hoursCount(1, arabicDigits(1)), QStringLiteral("ساعة"));
        QCOMPARE(arabic().holdLeftHours(1, arabicDigits(1)), QStringLiteral("ساعة واحدة"));
        QCOMPARE(arabic().holdLeftDays(2, arabicDigits(2)), QStringLiteral("يومين"));
        QCOMPARE(arabic().timeOffDays(2, arabicDigits(2)), QStringLiteral("يومان"));
        // A zero form only one language has.
        QCOMPARE(arabic().staffAge(0, arabicDigits(0)), QStringLiteral("أقل من عام"));
        QCOMPARE(english().staffAge(0, QStringLiteral("0")), QStringLiteral("0 years old"));
        QCOMPARE(english().catalogItemsIncluded(0, QStringLiteral("0")), QStringLiteral("0 items"));
    }

    // Texts with another value take it where the language puts it, inserted as it is.
    void otherValuesInTheirPlace()
    {
        // The place of the extra value among the arguments differs by method: before the count
        // here, after it in expensesCountAverage. There the count text and the value are
        // neighbouring strings, so swapping them would still compile.
        QCOMPARE(english().navWaitingCount(QStringLiteral("Requests"), 3, QStringLiteral("3")),
                 QStringLiteral("Requests, 3 waiting"));
        QCOMPARE(arabic().navWaitingCount(QStringLiteral("طلبات الحجز"), 3, arabicDigits(3)),
                 QStringLiteral("طلبات الحجز، ") + arabicDigits(3) + QStringLiteral(" طلبات بانتظار الرد"));
        QCOMPARE(english().reportsDueSoonNote(QStringLiteral("SAR 1,200"), 1, QStringLiteral("1")),
                 QStringLiteral("SAR 1,200 due within 1 day"));
        QCOMPARE(english().expensesCountAverage(4, QStringLiteral("4"), QStringLiteral("SAR 50")),
                 QStringLiteral("4 expenses · average SAR 50"));
        // The Arabic two form drops the digit but has to keep the other value.
        QCOMPARE(arabic().maintenanceUnits(2, arabicDigits(2), QStringLiteral("Chairs")),
                 QStringLiteral("وحدتان — Chairs"));
        QCOMPARE(english().bookingLinkRequestsWaiting(1, QStringLiteral("1"), QStringLiteral("1")),
                 QStringLiteral("1 request, 1 waiting"));
        QCOMPARE(english().payrollLinkPeriod(QStringLiteral("1 Jan"), QStringLiteral("31 Jan")),
                 QStringLiteral("Pay slips from 1 Jan to 31 Jan"));
        QCOMPARE(arabic().payrollLinkStarting(QStringLiteral("١ يناير"), QStringLiteral("٣١ يناير")),
                 QStringLiteral("قسائم الرواتب التي تبدأ من ١ يناير إلى ٣١ يناير"));
        // Marks typed inside the inserted values stay as typed.
        QCOMPARE(english().maintenanceUnits(5, QStringLiteral("%1"), QStringLiteral("Tables %n")),
                 QStringLiteral("%1 units — Tables %n"));
    }

    // Every plural text has its one and other forms in both languages, English without Arabic
    // letters and Arabic with them, and the same places for its values in every form.
    void everyPluralTextInBothLanguages()
    {
        for (const AppTextArea &area : appTextAreas) {
            for (int i = 0; i < area.pluralCount; ++i) {
                // The second argument picks the language: false for English, true for Arabic. Both
                // calls use the same index, so the two sets of forms belong to the same text.
                const PluralTextForms &en = area.pluralAt(i, false);
                const PluralTextForms &ar = area.pluralAt(i, true);
                // QVERIFY leaves the slot when it fails, so the first incomplete text ends the
                // sweep.
                QVERIFY(en.complete() && ar.complete());
                const QString other = QString::fromUtf16(en.other);
                // %n is required in the other form only; a form for an exact count may spell it as
                // a word, as "قاعتان" does for 2.
                QVERIFY2(other.contains(QLatin1String("%n")), qPrintable(other));
                QVERIFY2(QString::fromUtf16(ar.other).contains(QLatin1String("%n")), qPrintable(other));
                // The English other form decides whether the text takes a second value. Each form
                // in both languages then has to agree, or the value would vanish for some counts.
                const bool value = other.contains(QLatin1String("%1"));
                for (const QString &form : formsOf(en)) {
                    QVERIFY2(!hasArabicLetter(form), qPrintable(form));
                    QCOMPARE(form.contains(QLatin1String("%1")), value);
                }
                for (const QString &form : formsOf(ar)) {
                    QVERIFY2(hasArabicLetter(form), qPrintable(other));
                    QCOMPARE(form.contains(QLatin1String("%1")), value);
                }
            }
        }
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a source file
// rather than a header.
VELMORA_TEST_CLASS(AppPluralsTest)
#include "app_plurals_test.moc"
