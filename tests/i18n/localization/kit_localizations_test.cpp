/*
 * Tests the localization objects themselves: how a locale or a widget leads to one, and which
 * texts it then returns. Lookup goes by language and refuses a locale it has no texts for. A loop
 * over all text ids guards against gaps or swapped languages, while tables compare selected texts
 * word for word. The last parts cover texts with inserted values, where Arabic plural forms and
 * writing direction matter.
 */
#include "i18n/localization/kit_localizations.h"
#include "support/test_support.h"

#include <QWidget>

#include <stdexcept>

using namespace velmora;

namespace {

// A single character of Arabic script is enough, so a sentence with a Latin name in it still
// counts as Arabic. An empty text gives false.
bool hasArabicLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

} // namespace

class KitLocalizationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The region plays no part: ar_EG and ar_SA both lead to the one Arabic localization, whose
    // name is the bare language.
    void lookupByLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << "en" << "en";
        QTest::newRow("en_GB") << "en_GB" << "en";
        QTest::newRow("ar") << "ar" << "ar";
        QTest::newRow("ar_EG") << "ar_EG" << "ar";
        QTest::newRow("ar_SA") << "ar_SA" << "ar";
    }
    void lookupByLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        const auto &kit = lookupVelmoraKitLocalizations(QLocale(locale));
        QCOMPARE(kit.localeName(), name);
        QVERIFY(VelmoraKitLocalizations::isSupported(QLocale(locale)));
        // The name alone could be right on the wrong object, so the concrete class is checked too.
        // A dynamic_cast of a pointer gives null on a mismatch, which QVERIFY reports as a
        // failure.
        if (name == QLatin1String("ar"))
            QVERIFY(dynamic_cast<const VelmoraKitLocalizationsAr *>(&kit));
        else
            QVERIFY(dynamic_cast<const VelmoraKitLocalizationsEn *>(&kit));
    }

    // There is no silent fallback to English: the lookup throws a logic_error, and isSupported is
    // the way to ask beforehand.
    void unsupportedLocaleIsAProgrammingError()
    {
        QVERIFY(!VelmoraKitLocalizations::isSupported(QLocale(QStringLiteral("fr_FR"))));
        try {
            (void)lookupVelmoraKitLocalizations(QLocale(QStringLiteral("fr_FR")));
            // Reached only if the lookup returned normally. QFAIL records the failure and returns
            // from the slot.
            QFAIL("no error for an unsupported locale");
        } catch (const std::logic_error &error) {
            // The message must quote the locale that was asked for, so that a log shows which one
            // was wrong.
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(QLatin1String("\"fr_FR\"")), qPrintable(message));
            QVERIFY2(message.contains(QLatin1String("unsupported locale")), qPrintable(message));
        }
    }

    // Every fixed text exists in both languages: English without Arabic letters, Arabic with them
    // (a few Arabic texts keep a Latin name such as Velmora, but all have Arabic words).
    void everyTextInBothLanguages()
    {
        const auto &en = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("en")));
        const auto &ar = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("ar")));
        // Relies on the ids running from 0 to kitTextCount - 1 without gaps; a text added within
        // that range is covered with no change here.
        for (int i = 0; i < kitTextCount; ++i) {
            const auto id = KitText(i);
            const QString english = en.text(id);
            const QString arabic = ar.text(id);
            // English needs its own check for emptiness, because an empty text has no Arabic
            // letters either. For Arabic the letter check already rules out an empty text. The
            // index in the report identifies the text that failed.
            QVERIFY2(!english.isEmpty() && !hasArabicLetter(english), qPrintable(QString::number(i)));
            QVERIFY2(hasArabicLetter(arabic), qPrintable(english));
        }
    }

    // Ids travel through the table as int and are cast back in the test, which spares a metatype
    // declaration for KitText.
    void fixedTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("network") << int(KitText::failureNetwork)
                                 << "Can’t reach the server. Check your connection and try again."
                                 << "تعذّر الوصول إلى الخادم. تحقّق من اتصالك وحاول مرة أخرى.";
        QTest::newRow("loading") << int(KitText::loading) << "Loading…" << "جارٍ التحميل…";
        QTest::newRow("password rules") << int(KitText::passwordRules)
                                        << "At least 8 characters, with a letter (A–Z) and a digit (0–9)."
                                        << "8 أحرف على الأقل، منها حرف إنجليزي (A–Z) ورقم (0–9).";
        QTest::newRow("code expired") << int(KitText::codeExpired) << "This code has expired — request a new one."
                                      << "انتهت صلاحية هذا الرمز — اطلب رمزًا جديدًا.";
        QTest::newRow("back office") << int(KitText::backOfficeAccount)
                                     << "This account is for the Velmora Back Office, the platform team’s portal. "
                                        "It can’t sign in to this app."
                                     << "هذا الحساب مخصص لمنصة Velmora Back Office الخاصة بفريق المنصة، ولا يمكنه "
                                        "تسجيل الدخول إلى هذا التطبيق.";
        QTest::newRow("admin") << int(KitText::roleAdmin) << "Admin" << "مدير النظام";
    }
    void fixedTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        QCOMPARE(lookupVelmoraKitLocalizations(QLocale(QStringLiteral("en"))).text(KitText(id)), english);
        QCOMPARE(lookupVelmoraKitLocalizations(QLocale(QStringLiteral("ar"))).text(KitText(id)), arabic);
    }

    void parameterisedTexts()
    {
        const auto &en = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("en")));
        const auto &ar = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("ar")));
        QCOMPARE(en.failureUpdateRequired(KitProduct::product()),
                 QStringLiteral("This version of Velmora Events is no longer supported. Update the app to continue."));
        QCOMPARE(ar.failureUpdateRequired(KitProduct::product()),
                 QStringLiteral("لم يعد هذا الإصدار من Velmora Events مدعومًا. حدّث التطبيق للمتابعة."));
        // Plain digits in both languages.
        QCOMPARE(en.resendCodeIn(45), QStringLiteral("You can ask for a new code in 45 seconds."));
        QCOMPARE(ar.resendCodeIn(45), QStringLiteral("يمكنك طلب رمز جديد بعد 45 ثانية."));
        QCOMPARE(en.awaitingApproval(QStringLiteral("+201000000000")),
                 QStringLiteral("Your account is waiting for approval. Contact us on WhatsApp +201000000000 to "
                                "speed it up."));
        // The invisible left-to-right marks around the number are part of the expected text. In a
        // right-to-left sentence the plus sign could otherwise be displayed on the wrong side of
        // the digits.
        QCOMPARE(ar.awaitingApproval(QStringLiteral("+201000000000")),
                 QStringLiteral("حسابك في انتظار الموافقة. تواصل معنا على واتساب \u200E+201000000000\u200E لتسريع الأمر."));
    }

    // The count selects the plural form, and the formatted string is what gets inserted, so the
    // caller decides on the digits. Arabic 1 and 2 name the number in words and leave the string
    // out.
    void tooManyAttemptsWait_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("text");
        QTest::newRow("en 1") << "en" << qint64(1) << "1" << "Too many attempts — try again in 1 minute.";
        QTest::newRow("en 2") << "en" << qint64(2) << "2" << "Too many attempts — try again in 2 minutes.";
        QTest::newRow("ar 1") << "ar" << qint64(1) << "١" << "محاولات كثيرة — حاول مرة أخرى بعد دقيقة واحدة.";
        QTest::newRow("ar 2") << "ar" << qint64(2) << "٢" << "محاولات كثيرة — حاول مرة أخرى بعد دقيقتين.";
        QTest::newRow("ar 3") << "ar" << qint64(3) << "٣" << "محاولات كثيرة — حاول مرة أخرى بعد ٣ دقائق.";
        QTest::newRow("ar 10") << "ar" << qint64(10) << "١٠" << "محاولات كثيرة — حاول مرة أخرى بعد ١٠ دقائق.";
        // 11 belongs to the Arabic "many" category, but this text has no such form and reads with
        // the general one, as 99 does.
        QTest::newRow("ar 11 many reads other") << "ar" << qint64(11) << "١١"
                                                << "محاولات كثيرة — حاول مرة أخرى بعد ١١ دقيقة.";
        QTest::newRow("ar 99") << "ar" << qint64(99) << "٩٩" << "محاولات كثيرة — حاول مرة أخرى بعد ٩٩ دقيقة.";
        QTest::newRow("ar 100") << "ar" << qint64(100) << "١٠٠" << "محاولات كثيرة — حاول مرة أخرى بعد ١٠٠ دقيقة.";
        QTest::newRow("ar 101") << "ar" << qint64(101) << "١٠١" << "محاولات كثيرة — حاول مرة أخرى بعد ١٠١ دقيقة.";
        // Only exactly 2 takes the dual; 102 ends in 2 but reads with the general form.
        QTest::newRow("ar 102") << "ar" << qint64(102) << "١٠٢" << "محاولات كثيرة — حاول مرة أخرى بعد ١٠٢ دقيقة.";
        // 103 % 100 = 3, so the plural used for 3 to 10 comes back after the hundred.
        QTest::newRow("ar 103 few") << "ar" << qint64(103) << "١٠٣" << "محاولات كثيرة — حاول مرة أخرى بعد ١٠٣ دقائق.";
        QTest::newRow("ar 0 zero reads other") << "ar" << qint64(0) << "٠" << "محاولات كثيرة — حاول مرة أخرى بعد ٠ دقيقة.";
    }
    void tooManyAttemptsWait()
    {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, formatted);
        QFETCH(QString, text);
        QCOMPARE(lookupVelmoraKitLocalizations(QLocale(language)).failureTooManyAttempts(count, formatted), text);
    }

    void ofFollowsTheWidgetLocale()
    {
        // Declared before the child so that it is destroyed after it. The other way round, the
        // parent would try to delete a child that lives on the stack.
        QWidget parent;
        QWidget child(&parent);
        // Set on the parent only, after the child exists: a widget without a locale of its own
        // takes over its parent's.
        parent.setLocale(QLocale(QStringLiteral("ar_EG")));
        QCOMPARE(VelmoraKitLocalizations::of(&child).localeName(), QStringLiteral("ar"));
        // A second change shows that the locale is read at each call and not remembered from the
        // first.
        parent.setLocale(QLocale(QStringLiteral("en_US")));
        QCOMPARE(VelmoraKitLocalizations::of(&child).localeName(), QStringLiteral("en"));
    }
};

// Qt needs a QApplication before a QWidget is created, so the runner has to provide one for
// ofFollowsTheWidgetLocale().
VELMORA_TEST_CLASS(KitLocalizationsTest)
#include "kit_localizations_test.moc"
