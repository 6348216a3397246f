/*
 * Checks that switching the interface language updates a living form without rebuilding it: its
 * own texts, number format, layout direction and Qt's standard buttons. Applying a language posts
 * change events; settling delivers them, the form's changeEvent then fetches its texts again, and
 * only after that are the widgets read. The tests share one language object and the application's
 * language, so the cleanup returns both to English.
 */
#include "kit/language/interface_language.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "assets/assets.h"
#include "l10n_test_support.h"
#include "support/test_support.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>

using namespace velmora;

namespace {

// A small form as the pages build them: texts applied from the kit strings of the widget's own
// locale, again on every language change.
class SmallForm : public QWidget {
public:
    // The texts are filled in last because retranslate() uses the labels and the line edit.
    // Construction therefore already counts as one retranslation.
    SmallForm()
    {
        auto *layout = new QVBoxLayout(this);
        m_title = new QLabel(this);
        m_email = new QLineEdit(this);
        m_count = new QLabel(this);
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        layout->addWidget(m_title);
        layout->addWidget(m_email);
        layout->addWidget(m_count);
        layout->addWidget(m_buttons);
        retranslate();
    }

    QLabel *m_title;
    QLineEdit *m_email;
    QLabel *m_count;
    QDialogButtonBox *m_buttons;
    // Lets a test tell a real language change from a repeated one, which looks the same on screen.
    int m_retranslations = 0;

protected:
    // The base class still gets each event, so Qt's own handling of changes goes on.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QWidget::changeEvent(event);
    }

private:
    // The button box is left out on purpose: its Cancel text comes from Qt's translations and not
    // from the kit strings.
    void retranslate()
    {
        ++m_retranslations;
        const auto &kit = VelmoraKitLocalizations::of(this);
        m_title->setText(kit.signIn());
        m_email->setPlaceholderText(kit.workEmail());
        // Above a thousand, so the grouping sign shows as well as the digits: 1,250 in English and
        // ١٬٢٥٠ in Arabic.
        m_count->setText(AppFormatters::of(this).number(1250));
    }
};

// Registers one regular font for each script, from the bundled assets.
void loadFonts()
{
    for (const char *path : {"fonts/poppins/Poppins-Regular.ttf", "fonts/vazirmatn/Vazirmatn-Regular.ttf"})
        QFontDatabase::addApplicationFontFromData(assets::read(QString::fromLatin1(path)));
}

} // namespace

class InterfaceLanguageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { loadFonts(); }

    // Qt Test also runs this after a test that stopped early at a failed check.
    void cleanup()
    {
        // Leave the application in English for the next test.
        m_language.apply(QStringLiteral("en"));
        test::settleLanguageChange();
    }

    void switchesTextsAndDirectionInPlace()
    {
        m_language.apply(QStringLiteral("en"));
        SmallForm form;
        form.resize(360, 200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, test::patience(5000)));
        QTest::keyClicks(form.m_email, QStringLiteral("layla@example.com"));
        // Puts the cursor between "layla" and "@". Setting the text again would move it to the
        // end, position 17, so a form that was refilled or rebuilt would be noticed.
        form.m_email->setCursorPosition(5);
        QCOMPARE(form.m_title->text(), QStringLiteral("Sign in"));
        QCOMPARE(form.m_count->text(), QStringLiteral("1,250"));
        // Kept as the baseline: Arabic must differ from it, and the return to English must restore
        // it.
        const QString englishCancel = form.m_buttons->button(QDialogButtonBox::Cancel)->text();
        QVERIFY(!test::writePicture(form.grab().toImage(), QStringLiteral("l10n"), QStringLiteral("language_en")).isEmpty());

        m_language.apply(QStringLiteral("ar"));
        test::settleLanguageChange();
        QCOMPARE(form.m_title->text(), QStringLiteral("تسجيل الدخول"));
        QCOMPARE(form.m_email->placeholderText(), QStringLiteral("البريد الإلكتروني للعمل"));
        QCOMPARE(form.m_count->text(), QStringLiteral("١٬٢٥٠"));
        QCOMPARE(form.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(form.m_email->layoutDirection(), Qt::RightToLeft);
        // The same widgets, with what the user typed and where the cursor was.
        QCOMPARE(form.m_email->text(), QStringLiteral("layla@example.com"));
        QCOMPARE(form.m_email->cursorPosition(), 5);
        // Qt's own standard button now speaks Arabic.
        const QString arabicCancel = form.m_buttons->button(QDialogButtonBox::Cancel)->text();
        QVERIFY(m_language.qtTranslationInstalled());
        QVERIFY2(arabicCancel != englishCancel, qPrintable(arabicCancel));
        // One Arabic letter is enough, since the text may also hold a mnemonic sign or other
        // characters of no script.
        QVERIFY(std::any_of(arabicCancel.begin(), arabicCancel.end(),
                            [](QChar c) { return c.script() == QChar::Script_Arabic; }));
        QVERIFY(!test::writePicture(form.grab().toImage(), QStringLiteral("l10n"), QStringLiteral("language_ar")).isEmpty());

        m_language.apply(QStringLiteral("en"));
        test::settleLanguageChange();
        QCOMPARE(form.m_title->text(), QStringLiteral("Sign in"));
        QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(form.m_buttons->button(QDialogButtonBox::Cancel)->text(), englishCancel);
        QCOMPARE(form.m_email->text(), QStringLiteral("layla@example.com"));
        QVERIFY(!m_language.qtTranslationInstalled());
    }

    void qtStringsFollowTheLanguage()
    {
        m_language.apply(QStringLiteral("ar"));
        test::settleLanguageChange();
        // The line edit's context menu and the file dialog take their texts from here.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&تراجع"));
        m_language.apply(QStringLiteral("en"));
        test::settleLanguageChange();
        // With no translation installed, translate() returns the source text itself.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Undo"));
    }

    void sameLanguageAgainChangesNothing()
    {
        m_language.apply(QStringLiteral("ar"));
        SmallForm form;
        // The form may still receive the event posted by the first apply. It is delivered before
        // counting, or it would be mistaken for an effect of the second apply.
        test::settleLanguageChange();
        const int before = form.m_retranslations;
        m_language.apply(QStringLiteral("ar"));
        test::settleLanguageChange();
        QCOMPARE(form.m_retranslations, before);
        // A default-constructed QLocale is the application's default, so applying Arabic set that
        // too.
        QCOMPARE(QLocale().name(), QStringLiteral("ar_EG"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    }

private:
    // Shared by the tests of this class, so the language outlasts a single test until cleanup()
    // resets it.
    InterfaceLanguage m_language;
};

VELMORA_TEST_CLASS(InterfaceLanguageTest)
#include "interface_language_test.moc"
