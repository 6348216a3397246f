/*
 * Follows a language choice from its starting point to everything that shows it. The start comes
 * from the stored choice, the platform's locale or English. After that the controller behind
 * localeProvider takes a new choice, tells its listeners and updates both the CurrentLanguage
 * holder and the preferences. InterfaceLanguageBinding carries the provider's language on to the
 * application: default locale, layout direction, theme and texts. The tests run against a fresh
 * container with in-memory preferences, and the language and theme they apply outlive that
 * container, so they are put back afterwards.
 */
#include "platform/state/view_binding.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_theme_binding.h"
#include "kit/di/kit_providers.h"
#include "kit/language/interface_language.h"
#include "kit/language/language_controls.h"
#include "kit/language/locale_controller.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/responsive/text_scale_provider.h"
#include "l10n_test_support.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace velmora;

class LocaleControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no stored choice or
    // holder value carries over.
    void init()
    {
        m_preferences = std::make_shared<InMemoryPreferences>();
        m_language = std::make_shared<CurrentLanguage>(QStringLiteral("en"));
        // The container gets the same objects the fixture keeps, so a test can look straight into
        // the store and the holder that the controller writes to.
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            preferencesProvider.overrideWithValue(m_preferences),
            currentLanguageProvider.overrideWithValue(m_language),
        });
    }
    void cleanup()
    {
        // The container goes first, so that nothing in it is still there to react when the
        // language and scale are put back below.
        m_container.reset();
        m_interface.apply(QStringLiteral("en"));
        AppTheme::applyTextScale(1.0);
        // Lets the switch back to English finish here instead of in the middle of the next test.
        test::settleLanguageChange();
    }

    void initialLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("language");
        // A supported stored choice wins over the platform, in both directions: Arabic over fr_FR
        // here, English over ar_SA below.
        QTest::newRow("stored Arabic, French platform") << QVariant(QStringLiteral("ar")) << "fr_FR" << "ar";
        QTest::newRow("stored English, Arabic platform") << QVariant(QStringLiteral("en")) << "ar_SA" << "en";
        // With nothing stored the platform's language counts only if the interface has it: fr_FR
        // ends at English, while ar_EG gives Arabic.
        QTest::newRow("nothing stored, French platform") << QVariant() << "fr_FR" << "en";
        QTest::newRow("nothing stored, Arabic platform") << QVariant() << "ar_EG" << "ar";
        QTest::newRow("nothing stored, British platform") << QVariant() << "en_GB" << "en";
        // Another language in storage must not start an interface that has no strings for it.
        QTest::newRow("stored French, Arabic platform") << QVariant(QStringLiteral("fr")) << "ar_EG" << "ar";
        QTest::newRow("stored French, German platform") << QVariant(QStringLiteral("fr")) << "de_DE" << "en";
        // A stored value of the wrong type is passed over like a missing one, so the Arabic
        // platform decides.
        QTest::newRow("stored number") << QVariant(7) << "ar_EG" << "ar";
    }
    void initialLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, platform);
        QFETCH(QString, language);
        InMemoryPreferences preferences;
        // An invalid QVariant stands for "nothing stored": the key is then left out altogether,
        // not written with an empty value.
        if (stored.isValid())
            preferences.setValue(localeStorageKey, stored);
        QCOMPARE(LocaleController::initialLanguage(preferences, localeStorageKey, QLocale(platform)), language);
    }

    void startsFromTheLanguageHolder()
    {
        // Set before localeProvider is first read in this container, so the value read below is
        // the one the provider starts with.
        m_language->setCode(QStringLiteral("ar"));
        QCOMPARE(languageCodeOf(m_container->read(localeProvider)), QStringLiteral("ar"));
        QCOMPARE(m_container->read(localeKeyProvider), QStringLiteral("velmora_events.locale"));
    }

    void selectSwitchesAndStores()
    {
        QList<QString> seen;
        // Only changes are collected: the list is still empty after the first choice below, so
        // listening does not report the present value.
        const auto subscription = m_container->listen(
            localeProvider, [&](const QLocale &locale) { seen.append(languageCodeOf(locale)); });
        LocaleController &controller = m_container->read(localeProvider.notifier());

        controller.select(QLocale(QStringLiteral("en")));
        QVERIFY(m_preferences->all().isEmpty()); // the current language: nothing written
        QVERIFY(seen.isEmpty());

        // The region is dropped on the way: ar_SA is announced, held and stored as plain "ar".
        controller.select(QLocale(QStringLiteral("ar_SA")));
        QCOMPARE(seen, QStringList{QStringLiteral("ar")});
        QCOMPARE(m_language->code(), QStringLiteral("ar"));
        QCOMPARE(m_preferences->string(localeStorageKey), std::optional<QString>(QStringLiteral("ar")));

        // Must be registered before the call that logs it. Qt Test also fails the test if the
        // warning never comes, so this line checks the warning as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, "Ignoring the choice of the unsupported language \"fr\"");
        controller.select(QLocale(QStringLiteral("fr")));
        QCOMPARE(m_language->code(), QStringLiteral("ar"));
        QCOMPARE(m_preferences->string(localeStorageKey), std::optional<QString>(QStringLiteral("ar")));
    }

    void unboundUntilTheCompositionRootBindsThem()
    {
        // No overrides at all, unlike the fixture's container.
        ProviderContainer bare;
        const auto message = [](const char *name) {
            return QString::fromLatin1(name)
                + QStringLiteral(" is not bound. Bind it in the app's composition root (app/di/composition_root), "
                                 "or override it in the test.");
        };
        // The read has to throw. If it returns, QFAIL records the failure and leaves the test, so
        // the catch block is the only way on.
        try {
            (void)bare.read(currentLanguageProvider);
            QFAIL("the language holder was readable unbound");
        } catch (const UnboundProviderError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message("CurrentLanguage"));
        }
        try {
            (void)bare.read(preferencesProvider);
            QFAIL("the preferences store was readable unbound");
        } catch (const UnboundProviderError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message("Preferences"));
        }
        // The contrast to the two above: the clock has a default of its own and can be read
        // without being bound.
        QVERIFY(bare.read(clockProvider)->today().isValid());
    }

    // One owner: the binding puts the language the locale provider holds into effect, whatever was
    // applied before it and in whichever order the theme's other setting comes.
    void theBindingMakesEverythingFollowTheLocaleProvider_data()
    {
        QTest::addColumn<bool>("textScaleFirst");
        QTest::newRow("text scale bound first") << true;
        QTest::newRow("language bound first") << false;
    }
    void theBindingMakesEverythingFollowTheLocaleProvider()
    {
        QFETCH(bool, textScaleFirst);
        // Something else had left another language in effect.
        m_interface.apply(QStringLiteral("en"));
        AppTheme::apply(AppTheme::light(QStringLiteral("en"), 1.0));
        // The language and the scale are both changed before anything follows them. The bindings
        // must therefore apply the values they find, not just later changes.
        m_language->setCode(QStringLiteral("ar"));
        m_container->read(textScaleProvider.notifier()).set(1.3);

        // Optionals let the row decide which binding is built first, and let the language binding
        // be ended before the test is over.
        std::optional<ProviderSubscription> textScale;
        std::optional<InterfaceLanguageBinding> binding;
        if (textScaleFirst)
            textScale.emplace(followTextScale(*m_container));
        binding.emplace(*m_container);
        if (!textScaleFirst)
            textScale.emplace(followTextScale(*m_container));
        test::settleLanguageChange();

        // A failed QCOMPARE in here returns from the lambda only. The test is marked as failed,
        // but the steps after the call still run.
        const auto expect = [this](const QString &code) {
            const bool arabic = code == QLatin1String("ar");
            QCOMPARE(languageCodeOf(m_container->read(localeProvider)), code);
            QCOMPARE(languageCodeOf(QLocale()), code);
            QCOMPARE(QGuiApplication::layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            QCOMPARE(AppTheme::current().language, code);
            QCOMPARE(AppTheme::current().fontFamily, AppTypography::fontFamilyFor(code));
            // Checked after both switches: a change of language must leave the text scale at 1.3
            // and not fall back to the 1.0 applied at the start.
            QCOMPARE(AppTheme::current().textScale, 1.3);
            // A new widget without parent or container, so its texts and number format can only
            // come from what is in effect for the application.
            QWidget view;
            QCOMPARE(VelmoraKitLocalizations::of(&view).localeName(), code);
            QCOMPARE(AppFormatters::of(&view).number(12), arabic ? QStringLiteral("١٢") : QStringLiteral("12"));
        };
        expect(QStringLiteral("ar"));
        QCOMPARE(binding->code(), QStringLiteral("ar"));

        m_container->read(localeProvider.notifier()).select(QLocale(QStringLiteral("en")));
        test::settleLanguageChange();
        expect(QStringLiteral("en"));
        QCOMPARE(m_language->code(), QStringLiteral("en"));

        // Without the binding the choice no longer reaches the application.
        binding.reset();
        m_container->read(localeProvider.notifier()).select(QLocale(QStringLiteral("ar")));
        // The provider has moved to Arabic, but the default locale stays at the English set while
        // the binding was alive.
        QCOMPARE(languageCodeOf(QLocale()), QStringLiteral("en"));
    }

    // The whole road: a press on the toggle in a window switches the window in place, the holder
    // the requests read, and the stored choice.
    void theToggleSwitchesTheWindow()
    {
        const InterfaceLanguageBinding following(*m_container);
        QWidget window;
        provideContainer(&window, *m_container);
        auto *layout = new QVBoxLayout(&window);
        auto *toggle = new LanguageToggle(&window);
        auto *field = new QLineEdit(&window);
        auto *selector = new LanguageSelector(&window);
        layout->addWidget(toggle);
        layout->addWidget(field);
        layout->addWidget(selector);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test::patience(5000)));
        // Typed text works as a marker: it would be lost if the switch rebuilt the window's
        // widgets instead of retranslating them.
        QTest::keyClicks(field, QStringLiteral("Layla"));

        QTest::mouseClick(toggle, Qt::LeftButton);
        test::settleLanguageChange();
        QCOMPARE(m_language->code(), QStringLiteral("ar"));
        QCOMPARE(m_preferences->string(localeStorageKey), std::optional<QString>(QStringLiteral("ar")));
        QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
        // The toggle names the language a press would bring, not the current one: "English" while
        // Arabic is shown, and the Arabic name after the way back.
        QCOMPARE(toggle->text(), QStringLiteral("English"));
        QCOMPARE(selector->selectedLanguage(), QStringLiteral("ar"));
        QCOMPARE(field->text(), QStringLiteral("Layla"));
        // An empty result from writePicture counts as a failure, so the picture is a checked
        // product of the test.
        QVERIFY(!test::writePicture(window.grab().toImage(), QStringLiteral("l10n"), QStringLiteral("window_ar")).isEmpty());

        // The way back goes through the other control. The toggle's text must follow a choice that
        // it did not make itself.
        selector->row(QStringLiteral("en"))->click();
        test::settleLanguageChange();
        QCOMPARE(m_language->code(), QStringLiteral("en"));
        QCOMPARE(window.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(toggle->text(), QStringLiteral("العربية"));
        QCOMPARE(m_preferences->string(localeStorageKey), std::optional<QString>(QStringLiteral("en")));
        QVERIFY(!test::writePicture(window.grab().toImage(), QStringLiteral("l10n"), QStringLiteral("window_en")).isEmpty());
    }

private:
    std::shared_ptr<InMemoryPreferences> m_preferences;
    std::shared_ptr<CurrentLanguage> m_language;
    std::unique_ptr<ProviderContainer> m_container;
    // Lives as long as the test object, unlike the three members above, so cleanup can still apply
    // English once the container is gone.
    InterfaceLanguage m_interface;
};

VELMORA_TEST_CLASS(LocaleControllerTest)
#include "locale_controller_test.moc"
