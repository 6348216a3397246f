/*
 * Checks that the English and Arabic texts are complete, match each other and are chosen by
 * language. A locale leads to a text set either directly or through a widget, for the whole
 * application or for a single area, and the tests compare these ways with one another. The tables
 * behind the areas are also walked entry by entry, so a new text is covered without a test of its
 * own. A locale without texts, or a missing widget, has to raise a logic_error and must not fall
 * back to some language.
 */
#include "i18n/app_texts/app_localizations.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

using namespace velmora;

namespace {

// Looks at the Unicode script of each character. The Arabic comma belongs to the Common script, so
// Arabic punctuation alone does not count as a letter.
bool hasArabicLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// Hands on the reference it gets, so it relies on the lookup returning a set that outlives the
// call.
const AppLocalizations &english()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("en")));
}
const AppLocalizations &arabic()
{
    return lookupAppLocalizations(QLocale(QStringLiteral("ar")));
}

} // namespace

class AppLocalizationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows with a region expect the same set as the bare language: ar_EG gives "ar" and en_US
    // gives "en".
    void lookupByLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << "en"
                            << "en";
        QTest::newRow("en_US") << "en_US"
                               << "en";
        QTest::newRow("ar") << "ar"
                            << "ar";
        QTest::newRow("ar_EG") << "ar_EG"
                               << "ar";
    }
    void lookupByLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(locale));
        QCOMPARE(texts.localeName(), name);
        QCOMPARE(texts.isArabic(), name == QLatin1String("ar"));
    }

    void unsupportedLocaleIsAProgrammingError()
    {
        try {
            (void)lookupAppLocalizations(QLocale(QStringLiteral("fr_FR")));
            // Reached only when the lookup did not throw; an exception skips to the handler.
            QFAIL("no error for an unsupported locale");
        } catch (const std::logic_error &error) {
            // The message has to name the refused locale in quotes, so that the mistake can be
            // found from the log alone.
            QVERIFY2(QString::fromUtf8(error.what()).contains(QLatin1String("\"fr_FR\"")), error.what());
        }
    }

    // Every fixed text exists in both languages: English without Arabic letters, Arabic with them.
    void everyTextInBothLanguages()
    {
        // Counted in the inner loop's step, across all areas, for the check on the total at the
        // end.
        int texts = 0;
        for (const AppTextArea &area : appTextAreas) {
            for (int i = 0; i < area.textCount; ++i, ++texts) {
                const QString en = area.textAt(i, false);
                const QString ar = area.textAt(i, true);
                QVERIFY2(!en.isEmpty() && !hasArabicLetter(en),
                         qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(area.name)).arg(i)));
                // A sample address is written alike in both languages.
                const bool address = en == ar && en.contains(QLatin1Char('@')) && !en.contains(QLatin1Char(' '));
                // A text made only of places and punctuation ("%1, %2.") has no words to translate; its
                // Arabic differs only in its punctuation.
                QString words = en;
                // From "%1, %2." this leaves ", .", which has no letter and so needs no Arabic.
                // From "Remove %1" it leaves "Remove ", so the Arabic text must contain Arabic
                // letters.
                words.remove(QRegularExpression(QStringLiteral("%[0-9]")));
                const bool onlyPlaces =
                    std::none_of(words.cbegin(), words.cend(), [](QChar c) { return c.isLetter(); });
                QVERIFY2(address || onlyPlaces || hasArabicLetter(ar), qPrintable(en));
                // A text that inserts values has the same places in both languages.
                for (const QString &mark : {QStringLiteral("%1"), QStringLiteral("%2")})
                    QVERIFY2(en.contains(mark) == ar.contains(mark), qPrintable(en));
            }
        }
        // Every area's file was read: the tables hold well over a thousand texts.
        QVERIFY2(texts > 1000, qPrintable(QString::number(texts)));
    }

    // An area's own set is the whole set's part of the same language, chosen the same way.
    void anAreaFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en") << "en_US";
        QTest::newRow("ar") << "ar_EG";
    }
    // Reaches the same texts by three routes: the whole set through the widget, an area through
    // the widget, and an area through the locale. They must agree for plain texts, for counted
    // ones and for the forms of a count.
    void anAreaFollowsTheLanguage()
    {
        QFETCH(QString, locale);
        QWidget widget;
        widget.setLocale(QLocale(locale));
        const AppLocalizations &all = AppLocalizations::of(&widget);
        const BookingsTexts &bookings = BookingsTexts::of(&widget);
        QCOMPARE(bookings.isArabic(), all.isArabic());
        QCOMPARE(bookings.bookingStatusHold(), all.bookingStatusHold());
        QCOMPARE(BookingsTexts::in(QLocale(locale)).bookingStatusHold(), all.bookingStatusHold());
        // The count is passed twice, as the number and as its written digits. Two is a telling
        // value because Arabic has a dual form for it.
        QCOMPARE(bookings.bookingHoldHours(2, QStringLiteral("2")), all.bookingHoldHours(2, QStringLiteral("2")));
        QCOMPARE(ParameterisedTexts::of(&widget).hoursCountForms().other, all.hoursCountForms().other);
    }

    // Covers both ways to have no language: a locale without texts and a null widget. An area and
    // the whole set must refuse alike.
    void anAreaRefusesWhatHasNoLanguage()
    {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)BookingsTexts::in(QLocale(QStringLiteral("fr_FR"))));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)BookingsTexts::of(nullptr));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)AppLocalizations::of(nullptr));
    }

    // Inserted values are taken as they are: a "%2" inside a name stays.
    void insertedValuesStayAsTyped()
    {
        // Filling places one after another with QString::arg would treat the "%2" in the name as a
        // further place. Here it must come out unchanged.
        QCOMPARE(english().commonRemoveItem(QStringLiteral("Table 100%2")), QStringLiteral("Remove Table 100%2"));
        QCOMPARE(arabic().commonRemoveItem(QStringLiteral("طاولة")), QStringLiteral("إزالة طاولة"));
    }

    // The child never gets a locale of its own, so Qt passes the parent's on to it. The second
    // lookup must give English, so the set may not be remembered from the first.
    void ofFollowsTheWidgetLocale()
    {
        QWidget parent;
        QWidget child(&parent);
        parent.setLocale(QLocale(QStringLiteral("ar_EG")));
        QCOMPARE(AppLocalizations::of(&child).localeName(), QStringLiteral("ar"));
        parent.setLocale(QLocale(QStringLiteral("en_US")));
        QCOMPARE(AppLocalizations::of(&child).localeName(), QStringLiteral("en"));
    }
};

VELMORA_TEST_CLASS(AppLocalizationsTest)
#include "app_localizations_test.moc"
