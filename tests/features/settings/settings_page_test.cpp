// The settings page on the demo backend, through the program's request pipeline, repositories,
// controllers and a router: what a member does on it and what they see, in English and Arabic.

#include "kit/design_system/render_support.h"

#include "shared/state/revision.h"
#include "features/accounts/providers/auth_providers.h"
#include "demo_backend/demo_backend.h"
#include "platform/routing/navigation.h"
#include "features/accounts/presentation/account_pages.h"
#include "features/accounts/presentation/login_page.h"
#include "features/accounts/presentation/widgets/account_settings.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/login_form.h"
#include "features/accounts/presentation/widgets/password_change_fields.h"
#include "features/halls/providers/hall_providers.h"
#include "features/halls/presentation/hall_state.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/settings/presentation/settings_page.h"
#include "features/settings/presentation/settings_providers.h"
#include "features/settings/presentation/settings_state.h"
#include "features/settings/presentation/widgets/settings_form.h"
#include "platform/routing/router_view.h"
#include "platform/state/view_binding.h"
#include "support/app_world.h"
#include "support/network/settle.h"
#include "kit/browser/link_service.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/di/kit_providers.h"
#include "kit/language/language_controls.h"
#include "kit/language/locale_controller.h"
#include "i18n/localization/current_language.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::demo;
using namespace velmora::test;

namespace {

// The two demo accounts differ in rights: the owner sees the organization's settings, the sales
// member only the account and language parts. Both sign in with the same password.
const QString ownerEmail = QStringLiteral("demo@velmoraevents.com");
const QString salesEmail = QStringLiteral("sales@velmoraevents.com");
const QString demoPassword = QStringLiteral("VelmoraDemo2024");
const QString settingsPath = QStringLiteral("/settings");
const QString loginPath = QStringLiteral("/login");
const QString myWorkPath = QStringLiteral("/my-work");

// Stands in for pages whose content does not matter here. Its object name is the path it was
// opened for; the tests look at the router's location instead.
QWidget *placeholderPage(QWidget *host, const RouteMatch &match)
{
    auto *page = new QWidget(host);
    page->setObjectName(match.uri.path());
    return page;
}

// The program as far as the settings page needs it: the program's rows (tests/support/app_world.h)
// on the demo backend, and a router whose redirect follows the sign-in state.
struct Program {
    // Shared with the app, so a test can count the requests that reached it, make the next one
    // fail and look at its stored rows.
    std::shared_ptr<DemoBackend> backend;
    std::unique_ptr<AppWorld> app;
    std::shared_ptr<OrganizationContext> context;
    std::unique_ptr<ProviderContainer> container;
    // Created after the container, although the navigator given to the container uses it. That
    // works because the navigator's callback looks up the router when it is called, not when it is
    // made.
    std::unique_ptr<Router> router;
    // Links the sign-in state to the router: the listener bumps it, and the router follows it.
    RefreshCounter refresh;
    ProviderSubscription authListener;
    std::unique_ptr<InterfaceLanguageBinding> languageBinding;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its Qt parent, so it is not to be used once the window is gone.
    RouterView *view = nullptr;

    // Builds everything from the backend up to the window and then signs in, so a test starts on
    // the settings page with a member signed in. The window size decides the page's layout and
    // what lies outside the view.
    explicit Program(const QString &email = ownerEmail, const QString &languageCode = QStringLiteral("en"),
                     QSize size = {1280, 900})
    {
        DemoBackend::Options options;
        // A fixed day keeps the demo data the same whenever the tests run.
        options.today = QDate(2026, 3, 30);
        backend = std::make_shared<DemoBackend>(velmora::test::withSharedSeeds(options));
        app = std::make_unique<AppWorld>(languageCode, backend);
        context = app->context();
        // Navigation from the account pages is led to this router instead of the app's own
        // navigator.
        container = std::make_unique<ProviderContainer>(app->overrides({
            accountNavigatorProvider.overrideWithValue(AccountNavigator([this](const QString &location) { router->go(location); })),
        }));
        useKitTheme(languageCode);
        languageBinding = std::make_unique<InterfaceLanguageBinding>(*container);

        std::vector<RouteDef> routes{
            RouteDef::page(loginPath, buildLoginPage),
            RouteDef::page(settingsPath, [](QWidget *host, const RouteMatch &) { return buildSettingsPage(host); }),
            RouteDef::page(myWorkPath, placeholderPage),
        };
        // The redirect captures this Program, which therefore has to stay where it is while the
        // router lives. The placeholder page also serves as the page given with the router's
        // settings.
        router = std::make_unique<Router>(RouterConfig{routes, loginPath, [this](const RouteUri &target) { return redirect(target); },
                                                       8, placeholderPage});
        // A sign-in or sign-out changes the auth state, the listener bumps the counter, and the
        // router asks redirect again. This lets the location follow the session without a test
        // navigating.
        router->refreshOn(&refresh);
        authListener = container->listen(authControllerProvider, [this](const AuthState &) { refresh.bump(); });

        window = std::make_unique<QWidget>();
        // The container is attached to the window before the router view is created, since the
        // pages built inside it look for their providers there.
        provideContainer(window.get(), *container);
        auto *fill = new QVBoxLayout(window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        view = new RouterView(*router, window.get());
        fill->addWidget(view);
        window->resize(size);
        window->show();
        // A window that does not appear only gives a warning here; the visibility checks in the
        // tests are what would then fail.
        if (!QTest::qWaitForWindowExposed(window.get(), velmora::test::patience(5000)))
            qWarning("The test window was not shown.");
        // signIn expects the login page as the current page, so the first navigation has to finish
        // first.
        settle();
        signIn(email);
    }
    // Takes things down in the reverse order of their use: the widgets first, as they use router
    // and container, then the language binding and the listener, and the container last. The
    // default locale and the layout direction belong to the whole process, so they are put back,
    // or an Arabic run would change the tests after it.
    ~Program()
    {
        window.reset();
        languageBinding.reset();
        authListener.close();
        router.reset();
        container.reset();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Signed out, every path but the login page leads to it; signed in, the login page leads to
    // the settings. Both targets are accepted as they stand when asked about again, so the
    // redirect cannot go round in circles.
    std::optional<QString> redirect(const RouteUri &target) const
    {
        const bool signedIn = container->read(sessionProvider).has_value();
        const QString path = target.path();
        if (!signedIn && path != loginPath)
            return loginPath;
        if (signedIn && path == loginPath)
            return settingsPath;
        return std::nullopt;
    }

    // Signs in through the real form with typed keys and a click. A failing check returns from
    // this helper only, not from the test, so tests check for the page or form before they use it.
    void signIn(const QString &email)
    {
        auto *login = qobject_cast<LoginPage *>(view->currentPage());
        QVERIFY(login);
        typeText(login->form()->emailField()->lineEdit(), email);
        typeText(login->form()->passwordField()->lineEdit(), demoPassword);
        QTest::mouseClick(login->form()->signInButton(), Qt::LeftButton);
        // The form answers later, so the location is polled until the redirect has moved on from
        // the login page.
        QTRY_COMPARE(router->location(), settingsPath);
    }

    // Null while a page of another type is shown, for example the login page after the account is
    // deleted.
    SettingsPage *page() const { return qobject_cast<SettingsPage *>(view->currentPage()); }
    // Looks the form up anew on each call, because a reload after a save puts a new form in place
    // of the old one. Null for a member without the organization section and while the record is
    // still loading.
    SettingsForm *form() const
    {
        SettingsPage *shown = page();
        if (!shown || !shown->generalTab() || !shown->generalTab()->organizationSection())
            return nullptr;
        return shown->findChild<SettingsForm *>();
    }
    // The form once its record and every reference list have loaded.
    SettingsForm *loadedForm() const
    {
        // The record and the lists of currencies, countries, types and zones arrive separately. A
        // test that read a dropdown's text or chose an entry too early would find it empty. The
        // form is fetched again at each poll in case it is replaced meanwhile; null means the wait
        // ran out.
        if (!QTest::qWaitFor([this] {
                SettingsForm *shown = form();
                return shown && shown->isVisible() && shown->currencyField()->field()->entries().size() > 0
                    && shown->countryField()->field()->entries().size() > 0
                    && shown->typeField()->field()->entries().size() > 0 && shown->zoneField()->field()->entries().size() > 0;
            }))
            return nullptr;
        return form();
    }
    // Reads the row straight from the backend's store, so it shows what was really saved, whatever
    // the app has cached. The row must exist, as the result is dereferenced.
    QJsonObject storedSettings() const { return *backend->store().find(QStringLiteral("organization_settings"), "org-demo"); }

    void selectLanguage(const QString &code)
    {
        container->read(localeProvider.notifier()).select(QLocale(code));
        settle();
    }
};

// Replaces the field's text through key events, so that whatever reacts to an edit, such as
// removing an error message, runs as it does for a member.
void type(AppTextField *field, const QString &text)
{
    QWidget *editor = field->editor();
    editor->setFocus();
    if (auto *line = field->lineEdit()) {
        line->selectAll();
        // Typing an empty text would send no key and leave the old text selected but in place, so
        // clearing needs a Backspace.
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            typeText(line, text);
    }
    settle();
}

// The checks for a missing or hidden button end this helper, not the calling test. They are needed
// because a simulated click would otherwise go to a button no member could press.
void press(QAbstractButton *button)
{
    QVERIFY(button);
    QVERIFY2(button->isVisible(), qPrintable(button->text()));
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// Chooses an entry by its visible name through the opened list, with mouse and keys. The entries
// must have loaded, so call it on a form from loadedForm.
void choose(AsyncDropdownField *dropdown, const QString &name)
{
    AppDropdownField *field = dropdown->field();
    // An unknown name gives -1 and fails with the names that are there.
    const int index = int(field->entries().indexOf(name));
    QVERIFY2(index >= 0, qPrintable(field->entries().join(QStringLiteral(", "))));
    // Scrolled into view first, as a member would.
    for (QWidget *above = dropdown->parentWidget(); above; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
            scroll->ensureWidgetVisible(dropdown);
            break;
        }
    }
    settle();
    QTest::mouseClick(field->box(), Qt::LeftButton);
    settle();
    AppMenuList *list = nullptr;
    // The open list is not looked for under the dropdown but among all widgets of the application,
    // and only a visible one counts, as a closed list may still exist.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *shown = qobject_cast<AppMenuList *>(widget); shown && shown->isVisible())
            list = shown;
    }
    QVERIFY2(list, "the list did not open");
    // Home puts the highlight on the first entry whatever was chosen before, so the number of Down
    // presses equals the index: entry 2 takes two.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    // Confirms that the keys reached the intended entry; a wrong choice fails here and not in a
    // later check.
    QCOMPARE(field->currentText(), name);
}

// An empty text means that no message is shown, which lets a test compare for both cases.
QString snackOn(const QWidget *page)
{
    const AppSnackBar *snack = AppSnackBar::shownOn(page);
    return snack ? snack->message() : QString();
}

// Waits for a visible sheet of the given type. It searches all widgets, since the test has no
// pointer to a sheet opened by the page, and skips hidden ones that may be left from before. Null
// when none appears in time, so the caller has to check.
template <typename Sheet>
Sheet *openSheet()
{
    Sheet *found = nullptr;
    (void)QTest::qWaitFor([&found] {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *sheet = qobject_cast<Sheet *>(widget); sheet && sheet->isVisible()) {
                found = sheet;
                return true;
            }
        }
        return false;
    });
    return found;
}

// Keeps the stored order, so a comparison checks the order of the tiers as well as their days.
QList<int> tierDays(const QJsonObject &settings)
{
    QList<int> days;
    for (const QJsonValue &tier : settings.value("refund_tiers").toArray())
        days.append(tier.toObject().value("days_before").toInt());
    return days;
}

} // namespace

// Each test builds its own Program, which signs in and lands on the settings page, so a change
// saved by one test is not seen by the next. A test then acts through fields, buttons and sheets
// and checks three places: the widgets, the providers and context, and the backend's rows and
// request counts. Results that depend on a request are polled with QTRY checks; plain comparisons
// mark what must hold at once. Pointers to a SettingsForm are valid only until the record is
// loaded again.
class SettingsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // The owner changes the deposit and the refund tiers: saved, announced, and the form starts
    // again from the reloaded record, tiers in the backend's order.
    void ownerSavesDepositAndTiers()
    {
        Program program;
        SettingsPage *page = program.page();
        QVERIFY(page);
        QCOMPARE(page->pageHeader()->titleText()->text(), QStringLiteral("Settings"));
        QCOMPARE(page->pageHeader()->subtitleText()->text(), QStringLiteral("Al Noor Event Halls"));
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        QCOMPARE(form->taxField()->text(), QStringLiteral("15"));
        QCOMPARE(form->depositField()->text(), QStringLiteral("30"));
        QCOMPARE(form->currencyField()->field()->currentText(), QStringLiteral("Saudi riyal (SAR)"));
        QCOMPARE(form->tiers().size(), 3);
        // Remembered before the save, to show afterwards that this save did not raise it.
        const int currencyRevision = program.container->read(currencyRevisionProvider);

        type(form->depositField(), QStringLiteral("35"));
        // A new tier is added at the end, so it has index 3 after the three loaded ones.
        press(form->addTierButton());
        QCOMPARE(form->tiers().size(), 4);
        type(form->tiers().at(3).days, QStringLiteral("90"));
        type(form->tiers().at(3).refund, QStringLiteral("100"));
        // The tiers behind the removed one move up. The list is therefore read again for each
        // access instead of being kept.
        press(form->tiers().at(1).remove); // the 30-day tier
        QCOMPARE(form->tiers().size(), 3);
        press(form->saveButton());

        QTRY_COMPARE(snackOn(page), QStringLiteral("Settings saved"));
        const QJsonObject stored = program.storedSettings();
        QCOMPARE(stored.value("deposit_pct").toDouble(), 35.0);
        // On the form the order was 60, 14, 90, so the descending order comes from the backend.
        QCOMPARE(tierDays(stored), (QList<int>{90, 60, 14}));
        // Neither the currency nor the zone changed: the caches of amounts stay.
        QCOMPARE(program.container->read(currencyRevisionProvider), currencyRevision);
        // A fresh form read from the reloaded record.
        QTRY_VERIFY(program.form() && program.form() != form);
        // The old form pointer must not be used from here on; the values are read from the form
        // that replaced it.
        SettingsForm *reloaded = program.loadedForm();
        QCOMPARE(reloaded->depositField()->text(), QStringLiteral("35"));
        QCOMPARE(reloaded->tiers().first().days->text(), QStringLiteral("90"));
        QVERIFY(!reloaded->saveButton()->isBusy());
    }

    // An empty VAT field stops the save before any request; typing in it removes the message.
    void unreadableNumberStopsTheSave()
    {
        Program program;
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        // An empty text is not read as 0 percent, which would be a valid rate and would be saved
        // silently.
        type(form->taxField(), QString());
        press(form->saveButton());
        // Compared without waiting: the check is made in the form itself, before anything is sent.
        QCOMPARE(form->taxField()->error(), QStringLiteral("Enter a number."));
        QCOMPARE(program.backend->count("PATCH", QStringLiteral("/settings/organization")), 0);
        type(form->taxField(), QStringLiteral("5"));
        QCOMPARE(form->taxField()->error(), QString());
    }

    // Two tiers with the same days: the later one is marked; editing either days field clears it.
    void duplicateTierDays()
    {
        Program program;
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        // The tiers load as 60, 30 and 14 days, so the last one now repeats the first.
        type(form->tiers().at(2).days, QStringLiteral("60"));
        press(form->saveButton());
        QTRY_COMPARE(form->tiers().at(2).days->error(), QStringLiteral("Another tier already uses this number of days."));
        // Only the later of the two is marked; the first one keeps its place without a message.
        QCOMPARE(form->tiers().at(0).days->error(), QString());
        QVERIFY(form->banner()->isVisibleTo(form));
        QCOMPARE(form->banner()->message(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(program.backend->count("PATCH", QStringLiteral("/settings/organization")), 0);
        // The edit is made in the tier that carries no message. With 61 against 60 the two no
        // longer collide, so the mark on the other tier and the banner must both go.
        type(form->tiers().at(0).days, QStringLiteral("61"));
        QCOMPARE(form->tiers().at(2).days->error(), QString());
        QVERIFY(!form->banner()->isVisibleTo(form));
    }

    // A refused save whose error lies below the view focuses the marked tier and scrolls the page
    // to it, in both languages; the terms start twelve lines tall, and in Arabic a unit stands at
    // the end of the line, on the left of its number.
    void aFailedSaveShowsTheMarkedTier_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void aFailedSaveShowsTheMarkedTier()
    {
        QFETCH(QString, language);
        // The window is small on purpose, so that the tiers lie below the visible part of the
        // page.
        Program program(ownerEmail, language, {1000, 600});
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        AppTextField *terms = form->templateField();
        // The height is measured in lines of the field's own font, so the check holds for both
        // languages whatever font each one uses.
        const double line = QFontMetricsF(terms->textEdit()->font()).lineSpacing();
        QVERIFY(terms->box()->height() >= int(12 * line));
        const QWidget *hours = form->holdField()->box()->suffixText();
        // One comparison covers both languages: the unit is left of the input in Arabic and must
        // not be in English.
        QCOMPARE(hours->x() < form->holdField()->lineEdit()->x(), language == QLatin1String("ar"));

        QScrollArea *page = nullptr;
        // The nearest scroll area above the form is the one that scrolls the page.
        for (QWidget *above = form->parentWidget(); above && !page; above = above->parentWidget())
            page = qobject_cast<QScrollArea *>(above);
        QVERIFY(page);
        AppTextField *days = form->tiers().at(2).days;
        type(days, QStringLiteral("60"));
        // Typing has put the focus in the tier. The page goes back to the top and the focus to the
        // name, so that what is seen later is the work of the save.
        page->verticalScrollBar()->setValue(0);
        form->nameField()->editor()->setFocus();
        settle();
        // True only when the whole widget lies inside the viewport; a field cut off at the edge
        // does not count.
        const auto inView = [page](const QWidget *view) {
            const QRect shown(view->mapTo(page->viewport(), QPoint(0, 0)), view->size());
            return page->viewport()->rect().contains(shown);
        };
        // Without this the last check could pass on a window tall enough to show the tier with no
        // scrolling at all.
        QVERIFY(!inView(days));
        press(form->saveButton());
        QTRY_VERIFY(!days->error().isEmpty());
        // Asks the window for its focus widget instead of asking the editor whether it has the
        // focus, as the latter also depends on the window being the active one.
        QCOMPARE(form->window()->focusWidget(), days->editor());
        QVERIFY(inView(days));
    }

    // With outside vendors off the fee is hidden and not read, even when it is not a number.
    void vendorsOffSendsNoFee()
    {
        Program program;
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        // The stored record has to allow outside vendors at first, or the click below would turn
        // them on instead of off.
        QVERIFY(form->vendorFeeField()->isVisible());
        // A single point is no number and would stop the save if the field were read. It is set
        // directly, while the field is still visible.
        form->vendorFeeField()->setText(QStringLiteral("."));
        auto *toggle = form->vendorsSwitch()->findChild<AppSwitch *>();
        QVERIFY(toggle);
        QTest::mouseClick(toggle, Qt::LeftButton);
        settle();
        QVERIFY(!form->vendorFeeField()->isVisible());
        press(form->saveButton());
        // The save goes through although the hidden field still holds the unreadable text.
        QTRY_COMPARE(snackOn(program.page()), QStringLiteral("Settings saved"));
        const QJsonObject stored = program.storedSettings();
        QCOMPARE(stored.value("outside_vendors_allowed"), QJsonValue(false));
        // The request sends an empty string for a missing fee, as the data tests show; the backend
        // stores that as null.
        QVERIFY(stored.value("outside_vendor_fee").isNull());
    }

    // A new currency: the fee follows it at once, the save puts it in the context and the session,
    // and the halls read before the change load again in the new currency.
    void currencyChangeReachesHallPrices()
    {
        Program program;
        ProviderContainer &container = *program.container;
        // The halls are listened to for the whole test, so that their provider stays in use and
        // the currency change has a loaded value to renew.
        ProviderSubscription halls =
            container.listen(hallsProvider(QStringLiteral("ven-palace")), [](const AsyncValue<QList<Hall>> &) {});
        QTRY_VERIFY(container.read(hallsProvider(QStringLiteral("ven-palace"))).hasValue());
        // 4500000 minor units at two decimals are 45,000 riyals. This is the starting point for
        // the comparison after the change.
        QCOMPARE(container.read(hallsProvider(QStringLiteral("ven-palace"))).value().first().details.sessions.first().price,
                 Money(4500000, Currency{QStringLiteral("SAR"), QString(), 2}));
        const int revision = container.read(currencyRevisionProvider);

        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        choose(form->currencyField(), QStringLiteral("Kuwaiti dinar (KWD)"));
        // The form's own currency changes with the choice, before any save, because the fee typed
        // next has to be read with three decimals.
        QCOMPARE(form->currency().currencyCode, QStringLiteral("KWD"));
        type(form->vendorFeeField(), QStringLiteral("12.5"));
        press(form->saveButton());
        QTRY_COMPARE(snackOn(program.page()), QStringLiteral("Settings saved"));

        QCOMPARE(program.storedSettings().value("currency_code"), QJsonValue("KWD"));
        QCOMPARE(program.storedSettings().value("outside_vendor_fee").toDouble(), 12.5);
        QCOMPARE(program.context->currency()->currencyCode, QStringLiteral("KWD"));
        // The context and the session each hold the currency, and both have to follow the save.
        QCOMPARE(container.read(sessionProvider)->organization->currency.currencyCode, QStringLiteral("KWD"));
        QVERIFY(container.read(currencyRevisionProvider) > revision);
        // While the halls load again the old value is still available, so waiting for a value
        // alone could read the price in riyals.
        QTRY_VERIFY(container.read(hallsProvider(QStringLiteral("ven-palace"))).hasValue()
                    && !container.read(hallsProvider(QStringLiteral("ven-palace"))).isReloading());
        const Money price = container.read(hallsProvider(QStringLiteral("ven-palace"))).value().first().details.sessions.first().price;
        QCOMPARE(price.currency().currencyCode, QStringLiteral("KWD"));
        QCOMPARE(price.currency().decimals, 3);
        // The price stays 45,000 and is not converted. At three decimals this is 45,000 × 1000 =
        // 45000000 minor units, where the riyal had 4500000.
        QCOMPARE(price.amount(), 45000000);
        QTRY_VERIFY(program.loadedForm() && program.loadedForm()->currencyField()->field()->currentText()
                                                == QStringLiteral("Kuwaiti dinar (KWD)"));
        halls.close();
    }

    // A zone the list lacks still shows as chosen, as the last entry; percentages with a fraction
    // show two decimals.
    void recordValuesTheListsLack()
    {
        Program program;
        // The first load has to be complete before the stored row is changed, so that the new
        // values can only come from the reload.
        QVERIFY(program.loadedForm());
        QJsonObject stored = program.storedSettings();
        stored.insert("timezone", "Europe/Istanbul");
        stored.insert("tax_pct", 12.5);
        // Written directly into the store, past the app, so nothing in the app knows of it until
        // the provider is invalidated below.
        program.backend->store().replace(QStringLiteral("organization_settings"), stored);
        SettingsForm *before = program.form();
        program.container->invalidate(organizationSettingsProvider);
        // The old form may still be shown for a moment; a different pointer tells that the new
        // record has arrived.
        QTRY_VERIFY(program.form() && program.form() != before);
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        QCOMPARE(form->zoneField()->field()->entries().last(), QStringLiteral("Europe/Istanbul"));
        QCOMPARE(form->zoneField()->field()->currentText(), QStringLiteral("Europe/Istanbul"));
        // A whole rate shows without decimals, as the 15 in ownerSavesDepositAndTiers does, while
        // 12.5 is filled up to two.
        QCOMPARE(form->taxField()->text(), QStringLiteral("12.50"));
    }

    // A refused save shows the server's message under its field and the banner above the cards.
    void refusedSaveShowsTheServersField()
    {
        Program program;
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        // The backend answers the next save with an error naming tax_number. It has to be matched
        // to the form's tax number field on its way through the repository.
        program.backend->failNext("PATCH", QStringLiteral("/settings/organization"),
                                  DemoFault{DemoFault::Kind::answer,
                                            DemoReply::error(422, "VALIDATION_ERROR", "Tax number already registered.",
                                                             QStringLiteral("tax_number"))});
        press(form->saveButton());
        QTRY_COMPARE(form->taxNumberField()->error(), QStringLiteral("Tax number already registered."));
        QCOMPARE(form->banner()->message(), QStringLiteral("Check the fields marked below."));
        // The save button must be free again, so that the member can correct the field and try
        // once more.
        QVERIFY(!form->saveButton()->isBusy());
        type(form->taxNumberField(), QStringLiteral("310245678900004"));
        QCOMPARE(form->taxNumberField()->error(), QString());
    }

    // A failed load shows the failure with "Try again", which loads the settings again.
    void failedLoadRetries()
    {
        Program program;
        program.backend->failNext("GET", QStringLiteral("/settings/organization"),
                                  DemoFault::status(500, "SERVER_ERROR", "The server is resting."));
        // Leaving the page and coming back builds it again, and with it starts a new load that
        // meets the prepared fault.
        program.router->go(QStringLiteral("/my-work"));
        settle();
        program.router->go(settingsPath);
        auto *loader = program.page()->findChild<OrganizationSettingsForm *>();
        QVERIFY(loader);
        // The error appears once the failed answer has come back, so the state is polled.
        QTRY_COMPARE(loader->asyncView()->shown(), AsyncView::Shown::error);
        // The account block stays usable beside it.
        QVERIFY(program.page()->generalTab()->accountSettings()->isVisible());
        // The fault was prepared for a single request, so the second one is answered normally and
        // the form appears.
        press(loader->asyncView()->errorView()->actionButton());
        QVERIFY(program.loadedForm());
    }

    // The password change from its sheet; closing with the change shows the message.
    void changesThePassword()
    {
        Program program;
        AccountSettings *account = program.page()->generalTab()->accountSettings();
        QCOMPARE(account->nameText()->text(), QStringLiteral("Layla Haddad"));
        QCOMPARE(account->detailsText()->text(), QStringLiteral("Owner · Al Noor Event Halls"));
        // The owner's text speaks of the whole organization; memberDeletesTheAccount expects a
        // different one for a member.
        QCOMPARE(account->deleteSection()->subtitleText()->text(), QStringLiteral("Deletes your organization and everything in it."));
        account->openChangePassword();
        auto *sheet = openSheet<ChangePasswordSheet>();
        QVERIFY(sheet);
        typeText(sheet->fields()->currentField()->lineEdit(), demoPassword);
        typeText(sheet->fields()->newPasswordField()->lineEdit(), QStringLiteral("NewSecret2026"));
        typeText(sheet->fields()->confirmField()->lineEdit(), QStringLiteral("NewSecret2026"));
        // The sheet may be deleted when it closes. The guarded pointer turns null then, where a
        // plain one would be left dangling for the check below.
        const QPointer<ChangePasswordSheet> watched(sheet);
        press(sheet->submitButton());
        QTRY_COMPARE(snackOn(program.page()), QStringLiteral("Password changed."));
        QTRY_VERIFY(!watched || !watched->isVisible());
        // Changing the password does not end the session or lead away from the page.
        QCOMPARE(program.router->location(), settingsPath);
    }

    // A saved profile: the message, and the block shows the new name from the adopted session.
    void savesTheProfile()
    {
        Program program;
        AccountSettings *account = program.page()->generalTab()->accountSettings();
        AccountProfileForm *profile = account->profileForm();
        QVERIFY(profile);
        type(profile->firstNameField(), QStringLiteral("Laila"));
        press(profile->saveButton());
        QTRY_COMPARE(snackOn(program.page()), QStringLiteral("Profile saved."));
        // The name above the form follows the session, while the account block and the profile
        // form stay the same widgets, so their pointers remain good.
        QTRY_COMPARE(account->nameText()->text(), QStringLiteral("Laila Haddad"));
        QCOMPARE(profile->firstNameField()->text(), QStringLiteral("Laila"));
        QVERIFY(!profile->hasUnsavedChanges()); // saved: the page may be kept again
        // The saved state is the new basis: a further edit counts as unsaved again.
        type(profile->lastNameField(), QStringLiteral("Haddad-Noor"));
        QVERIFY(profile->hasUnsavedChanges());
    }

    // An address in use: the banner stays while the name is edited and goes with an edit of the
    // e-mail.
    void profileConflictGoesWithTheAddress()
    {
        Program program;
        AccountProfileForm *profile = program.page()->generalTab()->accountSettings()->profileForm();
        // This address belongs to the other demo account, so the backend refuses it.
        type(profile->emailField(), salesEmail);
        press(profile->saveButton());
        QTRY_VERIFY(profile->banner()->isVisibleTo(profile));
        QVERIFY(!profile->banner()->message().isEmpty());
        // Typing a name changes nothing about the conflict, so the banner has to stay.
        type(profile->firstNameField(), QStringLiteral("Layla"));
        QVERIFY(profile->banner()->isVisibleTo(profile));
        type(profile->emailField(), ownerEmail);
        QVERIFY(!profile->banner()->isVisibleTo(profile));
    }

    // A wrong current password: the server's message under the field, the sheet stays open.
    void wrongCurrentPasswordStaysInTheSheet()
    {
        Program program;
        program.page()->generalTab()->accountSettings()->openChangePassword();
        auto *sheet = openSheet<ChangePasswordSheet>();
        QVERIFY(sheet);
        typeText(sheet->fields()->currentField()->lineEdit(), QStringLiteral("NotMine2026"));
        typeText(sheet->fields()->newPasswordField()->lineEdit(), QStringLiteral("NewSecret2026"));
        typeText(sheet->fields()->confirmField()->lineEdit(), QStringLiteral("NewSecret2026"));
        press(sheet->submitButton());
        QTRY_VERIFY(!sheet->fields()->currentField()->error().isEmpty());
        QVERIFY(sheet->isVisible());
        // No message on the page either, since success is announced there only after the sheet has
        // done its work.
        QCOMPARE(snackOn(program.page()), QString());
    }

    // A member without the settings permission: account and language only, no settings request;
    // deleting the account ends on the sign-in page, which says so.
    void memberDeletesTheAccount()
    {
        Program program(salesEmail);
        SettingsGeneralTab *tab = program.page()->generalTab();
        QVERIFY(tab);
        QVERIFY(!tab->organizationSection());
        QVERIFY(!program.page()->findChild<SettingsForm *>());
        // Hiding the section is not enough: the page must not even ask for a record that this
        // member may not see.
        QCOMPARE(program.backend->count("GET", QStringLiteral("/settings/organization")), 0);
        QCOMPARE(tab->accountSettings()->deleteSection()->subtitleText()->text(),
                 QStringLiteral("Removes your sign-in. The business keeps its records."));

        // The sheet is opened by a click on the row here, while ownerDeletionNotice calls the
        // opening method directly.
        QTest::mouseClick(tab->accountSettings()->deleteRow(), Qt::LeftButton);
        auto *sheet = openSheet<DeleteAccountSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->notice()->tone(), AppTone::warning);
        QCOMPARE(sheet->notice()->message(),
                 QStringLiteral("This deletes your sign-in. Your organization’s records stay with the business."));
        typeText(sheet->passwordField()->lineEdit(), demoPassword);
        // Return in the password field submits the sheet, so the button is not needed.
        QTest::keyClick(sheet->passwordField()->lineEdit(), Qt::Key_Return);

        // With the session gone the redirect no longer allows the settings page, and the router
        // ends on the login page.
        QTRY_COMPARE(program.router->location(), loginPath);
        auto *login = qobject_cast<LoginPage *>(program.view->currentPage());
        QVERIFY(login);
        QTRY_COMPARE(login->form()->notice()->message(), QStringLiteral("Your account has been deleted."));
        // Without signing in again the settings page cannot be reached.
        program.router->go(settingsPath);
        settle();
        QCOMPARE(program.router->location(), loginPath);
    }

    // The owner's deletion sheet warns of the organization in the error tone.
    void ownerDeletionNotice()
    {
        Program program;
        program.page()->generalTab()->accountSettings()->openDeleteAccount();
        auto *sheet = openSheet<DeleteAccountSheet>();
        QVERIFY(sheet);
        QCOMPARE(sheet->notice()->tone(), AppTone::error);
        // Only the start is compared; the error tone above is what sets this case apart from the
        // member's warning.
        QVERIFY(sheet->notice()->message().startsWith(QStringLiteral("This permanently deletes your organization")));
        // A wrong password stays in the sheet with the server's message under the field.
        typeText(sheet->passwordField()->lineEdit(), QStringLiteral("NotMine2026"));
        press(sheet->submitButton());
        QTRY_VERIFY(!sheet->passwordField()->error().isEmpty());
        // A refused deletion leaves the member signed in and on the page.
        QCOMPARE(program.router->location(), settingsPath);
    }

    // The language switched from the page: every text follows in place, typed text stays.
    void switchesTheLanguageInPlace()
    {
        Program program;
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        // Unsaved text in two separate forms, the organization's and the profile's, has to survive
        // the switch.
        type(form->nameField(), QStringLiteral("Al Noor Palace"));
        type(program.page()->generalTab()->accountSettings()->profileForm()->firstNameField(), QStringLiteral("Laila"));
        QRadioButton *arabic = program.page()->generalTab()->languageSelector()->row(QStringLiteral("ar"));
        QVERIFY(arabic);
        QTest::mouseClick(arabic, Qt::LeftButton);
        settle();
        // The locale's name can carry a territory after the language, so only the first two
        // letters are compared.
        QCOMPARE(program.container->read(localeProvider).name().left(2), QStringLiteral("ar"));
        QCOMPARE(program.page()->pageHeader()->titleText()->text(), QStringLiteral("الإعدادات"));
        // The same form object must still be there. A page built anew would show the right
        // language too, but would lose what was typed.
        QCOMPARE(program.form(), form);
        QCOMPARE(form->nameField()->label(), QStringLiteral("اسم النشاط"));
        QCOMPARE(form->saveButton()->label(), QStringLiteral("حفظ الإعدادات"));
        QCOMPARE(form->nameField()->text(), QStringLiteral("Al Noor Palace"));
        QCOMPARE(program.page()->generalTab()->accountSettings()->profileForm()->firstNameField()->text(), QStringLiteral("Laila"));
        QCOMPARE(program.page()->generalTab()->organizationSection()->titleText()->text(), QStringLiteral("المؤسسة"));
        // The direction has to turn with the texts, without the page being opened again.
        QCOMPARE(program.page()->layoutDirection(), Qt::RightToLeft);
    }

    // Sections by rights and width: side by side from 960, one column in order below it; the My
    // work card first in the account section, leading to the member's own work page.
    void sectionsByWidth_data()
    {
        // The two widths lie on either side of the point where the layout changes, 1280 above 960
        // and 720 below it.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("wide") << 1280 << true;
        QTest::newRow("narrow") << 720 << false;
    }
    void sectionsByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        Program program(ownerEmail, QStringLiteral("en"), QSize(width, 900));
        // The test makes its own tab with both flags set, so that it has the organization section
        // and the My work card whatever the signed-in member's rights give the page.
        auto *tab = new SettingsGeneralTab(*program.container, true, true);
        program.page()->addContent(tab);
        settle();
        QVERIFY(tab->myWorkCard());
        // The sections may have different parents, so their positions are compared only after
        // being mapped to the tab.
        const auto top = [tab](QWidget *widget) { return widget->mapTo(tab, QPoint()).y(); };
        const auto left = [tab](QWidget *widget) { return widget->mapTo(tab, QPoint()).x(); };
        if (twoColumns) {
            QCOMPARE(top(tab->organizationSection()), top(tab->accountSection()));
            // In English the account section stands to the right of the organization. The language
            // is fixed by the Program above; in Arabic the sides would be the other way round.
            QVERIFY(left(tab->accountSection()) > left(tab->organizationSection()));
        } else {
            QVERIFY(top(tab->accountSection()) > top(tab->organizationSection()));
            QCOMPARE(left(tab->accountSection()), left(tab->organizationSection()));
        }
        // Holds at both widths: the language section comes below the account section.
        QVERIFY(top(tab->languageSection()) > top(tab->accountSection()));
        QVERIFY(tab->myWorkCard()->mapTo(tab, QPoint()).y() < tab->accountSettings()->mapTo(tab, QPoint()).y());
        QTest::mouseClick(tab->myWorkCard(), Qt::LeftButton);
        QTRY_COMPARE(program.router->location(), myWorkPath);
    }

    // Pictures of the page at two widths in both languages, the whole page tall.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        // Two languages at two widths make four rows, named for example "ar narrow".
        for (const char *language : {"en", "ar"}) {
            QTest::addRow("%s wide", language) << QString::fromLatin1(language) << 1280;
            QTest::addRow("%s narrow", language) << QString::fromLatin1(language) << 720;
        }
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        Program program(ownerEmail, language, QSize(width, 900));
        // Waiting for the loaded form keeps empty dropdowns out of the picture.
        SettingsForm *form = program.loadedForm();
        QVERIFY(form);
        QWidget *content = program.page()->scrollArea()->widget();
        // Wrapped texts make the height depend on the width, so the height for the current width
        // is used where the layout offers one, and the size hint otherwise.
        const int height = content->hasHeightForWidth() ? content->heightForWidth(content->width()) : content->sizeHint().height();
        // The window grows to the content's height plus 40, so that the page fits without
        // scrolling, but not beyond 6000: content of 2500 gives 2540.
        program.window->resize(width, std::min(height + 40, 6000));
        settle();
        // The test fails only when no picture could be saved; the picture itself is not compared
        // with anything. The name holds language and width, as in settings_en_1280, so the four
        // rows do not overwrite each other.
        QVERIFY(!savePngIn(QStringLiteral("settings"), program.window.get(),
                           QStringLiteral("settings_%1_%2").arg(language).arg(width))
                     .isEmpty());
    }
};

VELMORA_TEST_CLASS(SettingsPageTest)
#include "settings_page_test.moc"
