/*
 * Drives the language toggle and the language selector with clicks and checks that each shows the
 * language in force. The controls only announce a choice through a signal; a connected
 * InterfaceLanguage applies it, and the resulting change event brings the control up to date.
 * Events must therefore be settled after a click before texts or selection are read, while the
 * signal itself can be counted at once.
 */
#include "kit/language/interface_language.h"
#include "kit/language/language_controls.h"
#include "l10n_test_support.h"
#include "support/test_support.h"

#include <QRadioButton>
#include <QSignalSpy>

using namespace velmora;

class LanguageControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test assumes English at the start; settling keeps a leftover change event from reaching
    // the controls it builds.
    void init()
    {
        m_language.apply(QStringLiteral("en"));
        test::settleLanguageChange();
    }
    void cleanupTestCase() { m_language.apply(QStringLiteral("en")); }

    void toggleOffersTheOtherLanguage()
    {
        LanguageToggle toggle;
        // Closes the loop from click to applied language. Without this connection the toggle would
        // emit its signal and keep its label.
        QObject::connect(&toggle, &LanguageToggle::languageChosen, &m_language, &InterfaceLanguage::apply);
        QCOMPARE(toggle.text(), QStringLiteral("العربية"));
        // The label is written in the language on offer, so its font is that language's and not
        // the one of the current interface.
        QCOMPARE(toggle.labelFont().family(), languageFontFamily(QStringLiteral("ar"), toggle.labelFont().weight()));
        QSignalSpy chosen(&toggle, &LanguageToggle::languageChosen);
        toggle.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toggle, test::patience(5000)));
        QVERIFY(!test::writePicture(toggle.grab().toImage(), QStringLiteral("l10n"), QStringLiteral("toggle_en")).isEmpty());

        QTest::mouseClick(&toggle, Qt::LeftButton);
        test::settleLanguageChange();
        QVERIFY(!test::writePicture(toggle.grab().toImage(), QStringLiteral("l10n"), QStringLiteral("toggle_ar")).isEmpty());
        QCOMPARE(chosen.size(), 1);
        // The first index picks the emission, the second its argument.
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("ar"));
        QCOMPARE(toggle.text(), QStringLiteral("English"));
        QCOMPARE(toggle.labelFont().family(), languageFontFamily(QStringLiteral("en"), toggle.labelFont().weight()));

        // The second click goes back, showing that the toggle offers the opposite of the current
        // language each time.
        QTest::mouseClick(&toggle, Qt::LeftButton);
        test::settleLanguageChange();
        QCOMPARE(chosen.at(1).at(0).toString(), QStringLiteral("en"));
        QCOMPARE(toggle.text(), QStringLiteral("العربية"));
    }

    // Goes through the initial state, a click on the language already selected, and a click on the
    // other one.
    void selectorShowsAndChoosesTheLanguage()
    {
        LanguageSelector selector;
        QObject::connect(&selector, &LanguageSelector::languageChosen, &m_language, &InterfaceLanguage::apply);
        QSignalSpy chosen(&selector, &LanguageSelector::languageChosen);
        selector.resize(320, 110);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector, test::patience(5000)));
        QCOMPARE(selector.selectedLanguage(), QStringLiteral("en"));
        QCOMPARE(selector.row(QStringLiteral("en"))->text(), QStringLiteral("English"));
        QCOMPARE(selector.row(QStringLiteral("ar"))->text(), QStringLiteral("العربية"));
        // Each row is laid out in the direction of its own language, whatever the interface uses.
        QCOMPARE(selector.row(QStringLiteral("ar"))->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(selector.row(QStringLiteral("en"))->layoutDirection(), Qt::LeftToRight);
        QVERIFY(!test::writePicture(selector.grab().toImage(), QStringLiteral("l10n"), QStringLiteral("selector_en")).isEmpty());

        // Choosing the current language again chooses nothing.
        QTest::mouseClick(selector.row(QStringLiteral("en")), Qt::LeftButton);
        QCOMPARE(chosen.size(), 0);

        QTest::mouseClick(selector.row(QStringLiteral("ar")), Qt::LeftButton);
        test::settleLanguageChange();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("ar"));
        QCOMPARE(selector.selectedLanguage(), QStringLiteral("ar"));
        // The rows keep their own directions when the interface turns right to left.
        QCOMPARE(selector.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(selector.row(QStringLiteral("en"))->layoutDirection(), Qt::LeftToRight);
        QVERIFY(!test::writePicture(selector.grab().toImage(), QStringLiteral("l10n"), QStringLiteral("selector_ar")).isEmpty());
    }

    // The selection shows the applied language and not the last click: the click emits once, yet
    // the selection moves only after the language is applied separately.
    void selectorWaitsForTheChoiceToTakeEffect()
    {
        // Without anything applying the choice the selection stays on the current language.
        LanguageSelector selector;
        QSignalSpy chosen(&selector, &LanguageSelector::languageChosen);
        // click() emits before it returns, so neither a shown window nor event processing is
        // needed here.
        selector.row(QStringLiteral("ar"))->click();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(selector.selectedLanguage(), QStringLiteral("en"));
        m_language.apply(QStringLiteral("ar"));
        test::settleLanguageChange();
        QCOMPARE(selector.selectedLanguage(), QStringLiteral("ar"));
    }

private:
    // Receives the choices in the first two tests; in the last it is left unconnected and called
    // directly.
    InterfaceLanguage m_language;
};

VELMORA_TEST_CLASS(LanguageControlsTest)
#include "language_controls_test.moc"
