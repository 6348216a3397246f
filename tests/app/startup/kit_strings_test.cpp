/*
 * Sets the default locale to one language and asks for texts in the other, in both directions, so
 * a lookup that read the default locale would fail.
 */
#include "i18n/app_texts/kit_strings.h"
#include "support/test_support.h"

using namespace velmora;

class KitStringsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The default locale is shared by the whole process, so it is reset even when a comparison
    // ends a test early.
    void cleanup() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // The kit's texts in the language of the app strings at hand, not of the surrounding locale.
    void followTheAppStrings()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        const AppLocalizations &arabic = lookupAppLocalizations(QLocale(QStringLiteral("ar")));
        QCOMPARE(kitStrings(arabic).signOut(), lookupVelmoraKitLocalizations(QLocale(QStringLiteral("ar"))).signOut());
        // Guards the comparison above, which would prove nothing if both languages had the same
        // text.
        QVERIFY(kitStrings(arabic).signOut() != lookupVelmoraKitLocalizations(QLocale(QStringLiteral("en"))).signOut());

        QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
        const AppLocalizations &english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        QCOMPARE(kitStrings(english).signOut(), QStringLiteral("Sign out"));
    }
};

VELMORA_TEST_CLASS(KitStringsTest)
#include "kit_strings_test.moc"
