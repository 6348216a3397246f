// The account pages on the demo backend, through the program's request pipeline, account
// repository, controllers and a router with the account routes: what a member does on them and
// what they see, in English and Arabic.

#include "kit/design_system/render_support.h"

#include "shared/navigation/routes.h"
#include "features/accounts/providers/auth_providers.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "platform/routing/navigation.h"
#include "features/accounts/presentation/account_pages.h"
#include "features/accounts/presentation/change_password_page.h"
#include "features/accounts/presentation/forgot_password_page.h"
#include "features/accounts/presentation/login_page.h"
#include "features/accounts/presentation/sign_up_page.h"
#include "features/accounts/presentation/verify_email_page.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/brand_panel.h"
#include "features/accounts/presentation/widgets/login_form.h"
#include "features/accounts/presentation/widgets/password_change_fields.h"
#include "features/accounts/presentation/widgets/resend_code_link.h"
#include "features/accounts/presentation/widgets/verification_code_field.h"
#include "shared/legal_links/legal_links.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "platform/routing/route_shell_frame.h"
#include "platform/routing/router_view.h"
#include "platform/state/view_binding.h"
#include "support/app_world.h"
#include "support/network/settle.h"
#include "kit/browser/link_service.h"
#include "kit/browser/outward_links.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "kit/di/kit_providers.h"
#include "kit/language/language_controls.h"
#include "i18n/localization/bidi_text.h"
#include "kit/language/locale_controller.h"
#include "i18n/localization/current_language.h"
#include "kit/widgets/async_views.h"
#include "support/shared_demo_seeds.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::demo;
using namespace velmora::test;

namespace {

const QString demoEmail = QStringLiteral("demo@velmoraevents.com");
const QString demoPassword = QStringLiteral("VelmoraDemo2024");
const QString home = QStringLiteral("/dashboard");

bool isAccountPath(const QString &path)
{
    return path == Routes::login || path == Routes::signUp || path == Routes::verifyEmail
        || path == Routes::forgotPassword || path == Routes::changePassword;
}

// The placeholder of the signed-in area.
QWidget *shellPage(QWidget *host, const RouteMatch &)
{
    auto *page = new QWidget(host);
    page->setObjectName(QStringLiteral("shell"));
    return page;
}

// The program as far as the account pages need it: the program's rows (tests/support/app_world.h)
// on the demo backend, a clock the test moves, and a router whose redirect follows the sign-in
// state as the program's does (a member who must change the password is kept on
// "/change-password"; a signed-in member leaves the account pages for home).
struct Program {
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 30), QTime(9, 0), Qt::UTC));
    std::shared_ptr<DemoBackend> backend;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(*now);
    // The build's settings, with a click-to-chat host of its own: the chat address must come from
    // the configured builder.
    AppConfig config = [] {
        AppConfig compiled = AppWorld::testConfig();
        compiled.whatsAppHost = QStringLiteral("chat.example");
        return compiled;
    }();
    std::unique_ptr<AppWorld> app;
    std::shared_ptr<TestPipeline> net;
    std::shared_ptr<QList<QUrl>> opened;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<Router> router;
    RefreshCounter refresh;
    ProviderSubscription authListener;
    std::unique_ptr<InterfaceLanguageBinding> languageBinding;
    std::unique_ptr<QWidget> window;
    RouterView *view = nullptr;

    explicit Program(const QString &languageCode = QStringLiteral("en"), const QString &start = Routes::login,
                     QSize size = {1280, 860})
    {
        DemoBackend::Options options;
        options.now = [now = now] { return *now; };
        backend = std::make_shared<DemoBackend>(velmora::test::withSharedSeeds(options));
        app = std::make_unique<AppWorld>(languageCode, backend, config);
        net = app->net;
        opened = app->opened;
        container = std::make_unique<ProviderContainer>(app->overrides({
            clockProvider.overrideWithValue(std::shared_ptr<const Clock>(clock)),
            accountNavigatorProvider.overrideWithValue(AccountNavigator([this](const QString &location) { router->go(location); })),
        }));
        useKitTheme(languageCode);
        languageBinding = std::make_unique<InterfaceLanguageBinding>(*container);

        std::vector<RouteDef> routes{
            RouteDef::page(Routes::login, buildLoginPage),
            RouteDef::page(Routes::signUp, buildSignUpPage),
            RouteDef::page(Routes::verifyEmail, buildVerifyEmailPage),
            RouteDef::page(Routes::forgotPassword, buildForgotPasswordPage),
            RouteDef::page(Routes::changePassword, buildChangePasswordPage),
            RouteDef::page(home, shellPage),
        };
        router = std::make_unique<Router>(RouterConfig{routes, start, [this](const RouteUri &target) { return redirect(target); }, 8,
                                                       shellPage});
        router->refreshOn(&refresh);
        authListener = container->listen(authControllerProvider, [this](const AuthState &) { refresh.bump(); });

        window = std::make_unique<QWidget>();
        provideContainer(window.get(), *container);
        auto *fill = new QVBoxLayout(window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        view = new RouterView(*router, window.get());
        fill->addWidget(view);
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), velmora::test::patience(5000)))
            qWarning("The test window was not shown.");
        settle();
    }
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

    std::optional<QString> redirect(const RouteUri &target) const
    {
        const AuthState state = container->read(authControllerProvider);
        const QString path = target.path();
        if (const std::optional<AuthSession> session = state.session()) {
            if (session->user.mustChangePassword)
                return path == Routes::changePassword ? std::nullopt : std::optional<QString>(Routes::changePassword);
            return isAccountPath(path) ? std::optional<QString>(home) : std::nullopt;
        }
        if (!isAccountPath(path) || path == Routes::changePassword)
            return Routes::login;
        return std::nullopt;
    }

    template <typename Page>
    Page *page() const
    {
        return qobject_cast<Page *>(view->currentPage());
    }
    QString location() const { return router->location(); }

    void selectLanguage(const QString &code)
    {
        container->read(localeProvider.notifier()).select(QLocale(code));
        settle();
    }
    // Moves the program's clock (the server's too).
    void wait(int seconds)
    {
        *now = now->addSecs(seconds);
        clock->set(*now);
    }
};

void type(AppTextField *field, const QString &text)
{
    typeText(field->lineEdit(), text);
}

// Where the focus goes on `count` presses of Tab, starting in `start`.
QList<QWidget *> tabsFrom(QWidget *start, int count)
{
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> stops;
    if (!QTest::qWaitFor([start] { return start->hasFocus(); }))
        return stops;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.append(QApplication::focusWidget());
    }
    return stops;
}

// The sign-in form shows one notice: this message in this tone.
void expectNotice(LoginForm *form, const QString &message, AppTone tone)
{
    QTRY_VERIFY(form->noticeBox()->isVisible());
    QCOMPARE(form->notice()->message(), message);
    QCOMPARE(form->notice()->tone(), tone);
}

// Lets a running wake timer ring now (the clock has already been moved past its time).
void ring(QTimer *timer)
{
    QVERIFY(timer->isActive());
    timer->start(0);
}

void press(AppButton *button)
{
    QVERIFY2(button->isVisible(), qPrintable(button->label()));
    QTest::mouseClick(button, Qt::LeftButton);
}

void signIn(Program &program, const QString &email, const QString &password)
{
    auto *page = program.page<LoginPage>();
    QVERIFY(page);
    type(page->form()->emailField(), email);
    type(page->form()->passwordField(), password);
    press(page->form()->signInButton());
}

// Types a new owner's details; the lists are loaded when it returns.
void fillSignUp(SignUpForm *form, const QString &email)
{
    type(form->firstNameField(), QStringLiteral("Huda"));
    type(form->lastNameField(), QStringLiteral("Al Mansoori"));
    type(form->emailField(), email);
    type(form->phoneField(), QStringLiteral("+971 50 111 2233"));
    type(form->passwordField(), QStringLiteral("Garden2026"));
    type(form->confirmPasswordField(), QStringLiteral("Garden2026"));
    type(form->businessNameField(), QStringLiteral("Palm Events"));
    for (AsyncDropdownField *dropdown : {form->businessTypeField(), form->countryField(), form->currencyField()}) {
        QTRY_VERIFY(dropdown->field()->entries().size() > 0);
    }
}

// Chooses the entry named `name` as a member does: a click opens the list, the arrow keys move to
// the entry and Enter takes it.
void choose(AsyncDropdownField *dropdown, const QString &name)
{
    AppDropdownField *field = dropdown->field();
    const int index = int(field->entries().indexOf(name));
    QVERIFY2(index >= 0, qPrintable(field->entries().join(QStringLiteral(", "))));
    QTest::mouseClick(field->box(), Qt::LeftButton);
    settle();
    auto *list = qobject_cast<AppMenuList *>(QApplication::focusWidget());
    QVERIFY2(list, "the list did not open");
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    QCOMPARE(field->currentText(), name);
}

} // namespace

// Declared before the class: its data-driven tests read these types.
Q_DECLARE_METATYPE(AppTone)

class AccountPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        AppTheme::applyTextScale(1.0);
    }

    // The demo member of the README signs in and lands in the signed-in area.
    void demoMemberSignsInToTheShell()
    {
        Program program;
        LoginForm *form = program.page<LoginPage>()->form();
        type(form->emailField(), demoEmail);
        type(form->passwordField(), demoPassword);
        // Enter in the password field signs in.
        QTest::keyClick(form->passwordField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(program.location(), home);
        QVERIFY(program.view->currentPage()->objectName() == QStringLiteral("shell"));
    }

    // A wrong password: the server's sentence in an error notice; what was typed stays.
    void wrongPasswordShowsTheSignInFailure()
    {
        Program program;
        signIn(program, demoEmail, QStringLiteral("NotMyPassword1"));
        LoginForm *form = program.page<LoginPage>()->form();
        QTRY_VERIFY(!form->signInButton()->isBusy() && form->noticeBox()->isVisible());
        QCOMPARE(form->notice()->message(), QStringLiteral("The email or password is incorrect."));
        QCOMPARE(form->notice()->tone(), AppTone::error);
        QCOMPARE(program.location(), Routes::login);
        QCOMPARE(form->emailField()->text(), demoEmail);
        QVERIFY(form->pendingApprovalButton()->isHidden());
    }

    // A session that the server ended: the sign-in page says why, in its tone.
    void sessionEndNotices_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<AppTone>("tone");
        QTest::newRow("expired") << QStringLiteral("TOKEN_EXPIRED")
                                 << QStringLiteral("Your session expired. Please sign in again.") << AppTone::info;
        QTest::newRow("suspended") << QStringLiteral("ORGANIZATION_SUSPENDED")
                                   << QStringLiteral("This organization is suspended. Contact Velmora support.") << AppTone::error;
        QTest::newRow("disabled") << QStringLiteral("ACCOUNT_DISABLED")
                                  << QStringLiteral("This account has been disabled. Contact Velmora support.") << AppTone::error;
    }
    void sessionEndNotices()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(AppTone, tone);
        Program program;
        signIn(program, demoEmail, demoPassword);
        QTRY_COMPARE(program.location(), home);
        program.net->tokens->expire(code);
        QTRY_COMPARE(program.location(), Routes::login);
        LoginForm *form = program.page<LoginPage>()->form();
        expectNotice(form, message, tone);
        // Typing keeps it; a failed sign-in takes its place.
        type(form->emailField(), QStringLiteral("x"));
        QCOMPARE(form->notice()->message(), message);
    }

    // "/login?reset" with any value (or none) shows the reset notice, in the info tone.
    void resetNoticeByTheKeyAlone_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("no value") << QStringLiteral("/login?reset");
        QTest::newRow("zero") << QStringLiteral("/login?reset=0");
    }
    void resetNoticeByTheKeyAlone()
    {
        QFETCH(QString, location);
        Program program(QStringLiteral("en"), location);
        LoginForm *form = program.page<LoginPage>()->form();
        expectNotice(form, QStringLiteral("Your password has been reset. Sign in with the new one."), AppTone::info);
    }

    // An empty sign-up asks nothing of the server and marks every field, in the form's order.
    void emptySignUpMarksTheFieldsWithoutARequest()
    {
        Program program(QStringLiteral("en"), Routes::signUp);
        SignUpForm *form = program.page<SignUpPage>()->form();
        QVERIFY(form);
        press(form->createButton());
        settle();
        QCOMPARE(program.backend->count("POST", QStringLiteral("/auth/register")), 0);
        QCOMPARE(form->notice()->message(), QStringLiteral("Check the fields marked below."));
        QStringList marked;
        for (const auto &[key, field] : form->fieldsInOrder()) {
            const QString error = qobject_cast<AppTextField *>(field)
                ? qobject_cast<AppTextField *>(field)->error()
                : qobject_cast<AsyncDropdownField *>(field)->field()->error();
            if (!error.isEmpty())
                marked.append(key);
        }
        QCOMPARE(marked, (QStringList{"firstName", "lastName", "email", "phone", "password", "organizationName",
                                      "organizationType", "countryCode", "currencyCode"}));
        QCOMPARE(form->firstNameField()->error(), QStringLiteral("This field is required."));
        // Editing a field clears its own error only.
        type(form->firstNameField(), QStringLiteral("H"));
        QVERIFY(form->firstNameField()->error().isEmpty());
        QVERIFY(!form->lastNameField()->error().isEmpty());
        QCOMPARE(program.location(), Routes::signUp);
    }

    // A refused sign-up whose first error lies below the view (the business, in a short window)
    // focuses that field and scrolls the page to it.
    void aRefusedSignUpShowsItsFirstError()
    {
        Program program(QStringLiteral("en"), Routes::signUp, {1000, 520});
        SignUpForm *form = program.page<SignUpPage>()->form();
        QVERIFY(form);
        type(form->firstNameField(), QStringLiteral("Huda"));
        type(form->lastNameField(), QStringLiteral("Al Mansoori"));
        type(form->emailField(), QStringLiteral("huda@palmevents.ae"));
        type(form->phoneField(), QStringLiteral("+971 50 111 2233"));
        type(form->passwordField(), QStringLiteral("Garden2026"));
        type(form->confirmPasswordField(), QStringLiteral("Garden2026"));
        QScrollArea *page = nullptr;
        for (QWidget *above = form->parentWidget(); above && !page; above = above->parentWidget())
            page = qobject_cast<QScrollArea *>(above);
        QVERIFY(page);
        page->verticalScrollBar()->setValue(0);
        settle();
        const auto inView = [page](const QWidget *view) {
            const QRect shown(view->mapTo(page->viewport(), QPoint(0, 0)), view->size());
            return page->viewport()->rect().contains(shown);
        };
        AppTextField *business = form->businessNameField();
        QVERIFY(!inView(business));
        press(form->createButton());
        QTRY_COMPARE(business->error(), QStringLiteral("This field is required."));
        QVERIFY(business->editor()->hasFocus());
        QVERIFY(inView(business));
        QCOMPARE(program.backend->count("POST", QStringLiteral("/auth/register")), 0);
    }

    // Sign-up, the demo code, signed in: the whole way of a new business.
    void signUpThenVerifySignsIn()
    {
        Program program(QStringLiteral("en"), Routes::signUp);
        SignUpForm *form = program.page<SignUpPage>()->form();
        fillSignUp(form, QStringLiteral("huda@palmevents.ae"));
        choose(form->businessTypeField(), QStringLiteral("Event venue"));
        choose(form->countryField(), QStringLiteral("United Arab Emirates"));
        choose(form->currencyField(), QStringLiteral("UAE dirham"));
        press(form->createButton());
        QTRY_VERIFY(program.location().startsWith(Routes::verifyEmail));
        QCOMPARE(program.location(), Routes::verifyEmailFor(QStringLiteral("huda@palmevents.ae"), std::chrono::seconds(60)));

        VerifyEmailPage *page = program.page<VerifyEmailPage>();
        QVERIFY(page);
        QVERIFY(page->frame()->subtitleText()->text().contains(QStringLiteral("huda@palmevents.ae")));
        QTRY_VERIFY(!page->resendLink()->button()->isEnabled());
        QCOMPARE(page->resendLink()->messageText()->text(), QStringLiteral("You can ask for a new code in 60 seconds."));
        type(page->codeField(), QStringLiteral("12ab345678"));
        QCOMPARE(page->codeField()->text(), QStringLiteral("123456"));
        page->codeField()->setText({});
        type(page->codeField(), demoVerificationCode());
        QTest::keyClick(page->codeField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(program.location(), home);
    }

    // A wait too long to hold (1e16 seconds once overflowed on its way into the address), from the
    // server or written in the address, is kept as the longest wait: the link waits, nothing breaks.
    void anEndlessCooldownIsTheLongestWait()
    {
        {
        Program program(QStringLiteral("en"), Routes::signUp);
        DemoFault endless;
        endless.reply = DemoReply::created(QJsonObject{{"email", "huda@palmevents.ae"}, {"cooldown_seconds", 1e16}});
        program.backend->failNext("POST", QStringLiteral("/auth/register"), endless);
        SignUpForm *form = program.page<SignUpPage>()->form();
        fillSignUp(form, QStringLiteral("huda@palmevents.ae"));
        choose(form->businessTypeField(), QStringLiteral("Event venue"));
        choose(form->countryField(), QStringLiteral("United Arab Emirates"));
        choose(form->currencyField(), QStringLiteral("UAE dirham"));
        press(form->createButton());
        QTRY_VERIFY(program.location().startsWith(Routes::verifyEmail));
        QCOMPARE(program.location(), QStringLiteral("/verify-email?email=huda%40palmevents.ae&resend=31536000"));
        QTRY_VERIFY(!program.page<VerifyEmailPage>()->resendLink()->button()->isEnabled());
        }

        Program typed(QStringLiteral("en"), QStringLiteral("/verify-email?email=a%40b.co&resend=10000000000000000"));
        ResendCodeLink *link = typed.page<VerifyEmailPage>()->resendLink();
        QTRY_VERIFY(!link->button()->isEnabled());
        typed.wait(int(longestWait.count()) - 1);
        link->refresh();
        QVERIFY(!link->button()->isEnabled());
        typed.wait(1);
        link->refresh();
        QVERIFY(link->button()->isEnabled());
    }

    // An address not verified yet: the refusal offers "Send a verification code", which opens the
    // verification page for the trimmed address with the server's wait; the demo code signs in.
    void unverifiedSignInSendsACodeAndVerifies()
    {
        Program program;
        const QString email = QStringLiteral("huda@palmevents.ae");
        const SignUpDetails details{QStringLiteral("Huda"), QStringLiteral("Al Mansoori"), email,
                                    QStringLiteral("+971 50 111 2233"), QStringLiteral("Garden2026"),
                                    QStringLiteral("Palm Events"), QStringLiteral("1"), QStringLiteral("AE"),
                                    QStringLiteral("AED")};
        const auto registered = settle(program.container->read(authRepositoryProvider)->signUp(details));
        QVERIFY(registered.ok() && registered.value->isOk());
        program.wait(61);

        signIn(program, QStringLiteral("  ") + email + QStringLiteral(" "), QStringLiteral("Garden2026"));
        LoginForm *form = program.page<LoginPage>()->form();
        QTRY_VERIFY(form->sendCodeButton()->isVisible());
        QCOMPARE(form->notice()->tone(), AppTone::error);
        QVERIFY(!form->notice()->message().isEmpty());
        QVERIFY(form->pendingApprovalButton()->isHidden());
        press(form->sendCodeButton());
        QTRY_COMPARE(program.location(), Routes::verifyEmailFor(email, std::chrono::seconds(60)));

        VerifyEmailPage *page = program.page<VerifyEmailPage>();
        QVERIFY(page);
        QTRY_VERIFY(!page->resendLink()->button()->isEnabled());
        type(page->codeField(), demoVerificationCode());
        QTest::keyClick(page->codeField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(program.location(), home);
    }

    // After the account was deleted the sign-in page says so, in the success tone.
    void deletedAccountNotice()
    {
        Program program;
        program.container->read(authControllerProvider.notifier()).accountDeleted();
        LoginForm *form = program.page<LoginPage>()->form();
        expectNotice(form, QStringLiteral("Your account has been deleted."), AppTone::success);
    }

    // An address already in use: the server's sentence in the notice, which stays while the first
    // name is edited and goes as soon as the e-mail is.
    void conflictGoesWhenTheEmailIsEdited()
    {
        Program program(QStringLiteral("en"), Routes::signUp);
        SignUpForm *form = program.page<SignUpPage>()->form();
        fillSignUp(form, demoEmail);
        choose(form->businessTypeField(), QStringLiteral("Event venue"));
        choose(form->countryField(), QStringLiteral("United Arab Emirates"));
        choose(form->currencyField(), QStringLiteral("UAE dirham"));
        press(form->createButton());
        QTRY_VERIFY(form->noticeBox()->isVisible());
        QVERIFY(form->notice()->message() != QStringLiteral("Check the fields marked below."));
        QCOMPARE(program.location(), Routes::signUp);
        type(form->firstNameField(), QStringLiteral("a"));
        QVERIFY(form->noticeBox()->isVisible());
        type(form->emailField(), QStringLiteral("x"));
        QVERIFY(form->noticeBox()->isHidden());
    }

    // Tab goes through the sign-up form in the order of its fields; Enter in a field only moves on
    // (no request); in Arabic the form mirrors while the e-mail, phone and password stay left to
    // right.
    void signUpKeyboardAndDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
    }
    void signUpKeyboardAndDirection()
    {
        QFETCH(QString, language);
        Program program(language, Routes::signUp);
        SignUpForm *form = program.page<SignUpPage>()->form();
        QTRY_VERIFY(form->currencyField()->field()->isEnabled());
        // The form starts in its first field.
        QTRY_VERIFY(form->firstNameField()->lineEdit()->hasFocus());
        QStringList order{QStringLiteral("firstName")};
        const auto keyOfFocus = [form] {
            for (const auto &[key, field] : form->fieldsInOrder())
                if (field->isAncestorOf(QApplication::focusWidget()))
                    return key;
            return QApplication::focusWidget() == form->createButton() ? QStringLiteral("create") : QStringLiteral("?");
        };
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(keyOfFocus());
        }
        QCOMPARE(order, (QStringList{"firstName", "lastName", "email", "phone", "password", "confirmPassword",
                                     "organizationName", "organizationType", "countryCode", "currencyCode", "create"}));

        form->confirmPasswordField()->lineEdit()->setFocus();
        QTRY_VERIFY(form->confirmPasswordField()->lineEdit()->hasFocus());
        type(form->confirmPasswordField(), QStringLiteral("x"));
        QTest::keyClick(form->confirmPasswordField()->lineEdit(), Qt::Key_Return);
        QCOMPARE(keyOfFocus(), QStringLiteral("organizationName"));
        settle();
        QCOMPARE(program.backend->count("POST", QStringLiteral("/auth/register")), 0);
        QVERIFY(form->noticeBox()->isHidden());

        const Qt::LayoutDirection page = language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(form->layoutDirection(), page);
        QCOMPARE(form->firstNameField()->lineEdit()->layoutDirection(), page);
        for (AppTextField *field : {form->emailField(), form->phoneField(), form->passwordField(), form->confirmPasswordField()})
            QCOMPARE(field->lineEdit()->layoutDirection(), Qt::LeftToRight);
    }

    // The reset in three steps ends on the sign-in page with its notice, and the new password works.
    void resetInThreeSteps()
    {
        Program program(QStringLiteral("en"), Routes::forgotPassword);
        ForgotPasswordPage *page = program.page<ForgotPasswordPage>();
        QCOMPARE(page->frame()->titleText()->text(), QStringLiteral("Reset your password"));
        type(page->emailField(), QStringLiteral("  ") + demoEmail + QStringLiteral(" "));
        // Enter in the e-mail field sends the code.
        QTest::keyClick(page->emailField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(page->shownStep(), 1);
        QCOMPARE(page->frame()->titleText()->text(), QStringLiteral("Check your email"));
        // The address as sent, without the spaces typed around it.
        QCOMPARE(page->frame()->subtitleText()->text(),
                 QStringLiteral("We sent a 6-digit code to %1.").arg(BidiText::isolated(Qt::LeftToRight, demoEmail)));
        QCOMPARE(page->resendLink()->email(), demoEmail);

        // "Use a different email" goes back with the address kept.
        press(page->differentEmailButton());
        QTRY_COMPARE(page->shownStep(), 0);
        QVERIFY(page->emailField()->text().contains(demoEmail));
        // A new code before the server's wait is over: refused, shown in the notice, same step.
        press(page->sendCodeButton());
        QTRY_VERIFY(page->noticeBox()->isVisible());
        QCOMPARE(page->shownStep(), 0);
        program.wait(60);
        press(page->sendCodeButton());
        QTRY_COMPARE(page->shownStep(), 1);
        QVERIFY(page->noticeBox()->isHidden());

        type(page->codeField(), QStringLiteral("000000"));
        press(page->continueButton());
        QTRY_VERIFY(!page->codeField()->error().isEmpty());
        QCOMPARE(page->shownStep(), 1);
        page->codeField()->setText({});
        type(page->codeField(), demoVerificationCode());
        press(page->continueButton());
        QTRY_COMPARE(page->shownStep(), 2);
        QCOMPARE(page->frame()->titleText()->text(), QStringLiteral("Choose a new password"));

        type(page->newPasswordField(), QStringLiteral("Lantern2027"));
        type(page->confirmField(), QStringLiteral("Lantern2027"));
        press(page->setPasswordButton());
        QTRY_COMPARE(program.location(), QStringLiteral("/login?reset=1"));
        LoginForm *form = program.page<LoginPage>()->form();
        QTRY_VERIFY(form->noticeBox()->isVisible());
        QCOMPARE(form->notice()->message(), QStringLiteral("Your password has been reset. Sign in with the new one."));

        signIn(program, demoEmail, QStringLiteral("Lantern2027"));
        QTRY_COMPARE(program.location(), home);
    }

    // A member with a temporary password stays on "/change-password" until the change is made.
    void forcedChangeKeepsTheMemberOnTheChangePage()
    {
        Program program;
        signIn(program, QStringLiteral("omar@velmoraevents.com"), QStringLiteral("Welcome2026"));
        QTRY_COMPARE(program.location(), Routes::changePassword);
        ChangePasswordPage *page = program.page<ChangePasswordPage>();
        QVERIFY(page);
        QCOMPARE(page->frame()->titleText()->text(), QStringLiteral("Choose your own password"));

        // Anywhere else leads back here.
        program.router->go(home);
        QTRY_COMPARE(program.location(), Routes::changePassword);
        page = program.page<ChangePasswordPage>();

        // A wrong current password shows under its field and keeps the page.
        type(page->fields()->currentField(), QStringLiteral("Wrong2026"));
        type(page->fields()->newPasswordField(), QStringLiteral("Harbour2027"));
        type(page->fields()->confirmField(), QStringLiteral("Harbour2027"));
        press(page->changeButton());
        QTRY_VERIFY(!page->fields()->currentField()->error().isEmpty());
        QCOMPARE(program.location(), Routes::changePassword);
        QCOMPARE(page->notice()->message(), QStringLiteral("Check the fields marked below."));

        page->fields()->currentField()->setText({});
        type(page->fields()->currentField(), QStringLiteral("Welcome2026"));
        QTest::keyClick(page->fields()->confirmField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(program.location(), home);
    }

    // "Sign out" on the forced change page leads to the sign-in page.
    void signOutFromTheForcedChange()
    {
        Program program;
        signIn(program, QStringLiteral("omar@velmoraevents.com"), QStringLiteral("Welcome2026"));
        QTRY_COMPARE(program.location(), Routes::changePassword);
        press(program.page<ChangePasswordPage>()->signOutButton());
        QTRY_COMPARE(program.location(), Routes::login);
    }

    // Resending refused for too many attempts, in Arabic: the minutes sentence in the error colour
    // and the link disabled until the retry time has passed.
    void lockedResendInArabic()
    {
        Program program(QStringLiteral("ar"), Routes::verifyEmailFor(demoEmail, std::chrono::seconds(0)));
        VerifyEmailPage *page = program.page<VerifyEmailPage>();
        QVERIFY(page);
        // The page mirrors; the code is still written left to right.
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(page->codeField()->lineEdit()->layoutDirection(), Qt::LeftToRight);
        ResendCodeLink *link = page->resendLink();
        QTRY_VERIFY(link->button()->isEnabled());
        DemoFault locked;
        locked.reply = DemoReply::error(429, QStringLiteral("TOO_MANY_ATTEMPTS"), QStringLiteral("Too many codes."), {},
                                        QJsonObject{{QStringLiteral("retry_after"), 600}});
        program.backend->failNext("POST", QStringLiteral("/auth/resend-otp"), locked);
        press(link->button());
        QTRY_COMPARE(link->messageText()->text(), QStringLiteral("محاولات كثيرة — حاول مرة أخرى بعد ١٠ دقائق."));
        QVERIFY(link->showsError());
        QCOMPARE(link->messageText()->color(), AppColors::color(AppColors::error));
        QVERIFY(!link->button()->isEnabled());
        QVERIFY(link->wakeTimer()->isActive());
        QCOMPARE(link->wakeTimer()->interval(), 600 * 1000);

        program.wait(599);
        link->refresh();
        QVERIFY(!link->button()->isEnabled());
        program.wait(1);
        ring(link->wakeTimer());
        QTRY_VERIFY(link->button()->isEnabled());
    }

    // A cooldown just started: the waiting sentence in the muted colour and a disabled link, its
    // seconds counting down; when it ends, no sentence and the link works again; a resend then
    // says so.
    void cooldownCountsDownAndEnds()
    {
        // An address the demo does not know is answered like one waiting for verification.
        Program program(QStringLiteral("en"), Routes::verifyEmailFor(QStringLiteral("new.owner@palmevents.ae"),
                                                                     std::chrono::seconds(30)));
        ResendCodeLink *link = program.page<VerifyEmailPage>()->resendLink();
        QTRY_COMPARE(link->messageText()->text(), QStringLiteral("You can ask for a new code in 30 seconds."));
        QCOMPARE(link->messageText()->color(), AppColors::color(AppColors::mutedInk));
        QVERIFY(!link->button()->isEnabled());
        // The number counts down: it drops one second later, and every second after.
        QCOMPARE(link->wakeTimer()->interval(), 1000);
        program.wait(1);
        ring(link->wakeTimer());
        QTRY_COMPARE(link->messageText()->text(), QStringLiteral("You can ask for a new code in 29 seconds."));
        QCOMPARE(link->wakeTimer()->interval(), 1000);

        program.wait(29);
        ring(link->wakeTimer());
        QTRY_VERIFY(link->messageText()->text().isEmpty());
        QVERIFY(link->button()->isEnabled());
        program.wait(60);
        press(link->button());
        QTRY_COMPARE(link->messageText()->text(), QStringLiteral("You can ask for a new code in 60 seconds."));
        program.wait(60);
        link->refresh();
        QCOMPARE(link->messageText()->text(), QStringLiteral("We sent you a new code."));
    }

    // Without the query "resend", or with one that is not a whole number, the link works at once.
    void verificationWithoutAWait_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("none") << QStringLiteral("/verify-email?email=a%40b.co");
        QTest::newRow("not whole") << QStringLiteral("/verify-email?email=a%40b.co&resend=1.5");
        QTest::newRow("no e-mail") << QStringLiteral("/verify-email");
    }
    void verificationWithoutAWait()
    {
        QFETCH(QString, location);
        Program program(QStringLiteral("en"), location);
        VerifyEmailPage *page = program.page<VerifyEmailPage>();
        settle();
        QVERIFY(page->resendLink()->button()->isEnabled());
        QVERIFY(page->resendLink()->messageText()->text().isEmpty());
        press(page->differentEmailButton());
        QTRY_COMPARE(program.location(), Routes::signUp);
    }

    // What was typed, the switch and the focus stay when the language changes; in Arabic the page
    // mirrors and the e-mail and password stay left to right.
    void languageChangeKeepsWhatWasTyped()
    {
        Program program;
        LoginPage *page = program.page<LoginPage>();
        LoginForm *form = page->form();
        type(form->emailField(), demoEmail);
        type(form->passwordField(), QStringLiteral("secret"));
        QTest::mouseClick(form->rememberMeSwitch(), Qt::LeftButton);
        QVERIFY(!form->rememberMe());
        form->passwordField()->lineEdit()->setFocus();
        QTRY_VERIFY(form->passwordField()->lineEdit()->hasFocus());

        program.selectLanguage(QStringLiteral("ar"));
        QTRY_COMPARE(page->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(form->emailField()->label(), QStringLiteral("البريد الإلكتروني للعمل"));
        QCOMPARE(page->frame()->titleText()->text(), QStringLiteral("مرحبًا بعودتك"));
        QCOMPARE(form->emailField()->text(), demoEmail);
        QCOMPARE(form->passwordField()->text(), QStringLiteral("secret"));
        QVERIFY(!form->rememberMe());
        QVERIFY(!form->rememberMeSwitch()->value());
        QVERIFY(form->passwordField()->lineEdit()->hasFocus());
        QCOMPARE(form->emailField()->textDirection(), Qt::LeftToRight);
        QCOMPARE(form->emailField()->lineEdit()->layoutDirection(), Qt::LeftToRight);
        // The brand panel stands at the start side: on the right in Arabic.
        QVERIFY(page->frame()->brandPanel()->geometry().left() > page->frame()->width() / 3);
    }

    // A language change on the sign-up form keeps what was typed and chosen; the lists and the
    // choices are read again in the new language.
    void signUpKeepsTypedAndChosenAcrossALanguageChange()
    {
        Program program(QStringLiteral("en"), Routes::signUp);
        SignUpForm *form = program.page<SignUpPage>()->form();
        fillSignUp(form, QStringLiteral("huda@palmevents.ae"));
        choose(form->countryField(), QStringLiteral("United Arab Emirates"));
        program.selectLanguage(QStringLiteral("ar"));
        QTRY_COMPARE(form->countryField()->field()->currentText(), QStringLiteral("الإمارات العربية المتحدة"));
        QCOMPARE(form->countryField()->field()->label(), QStringLiteral("الدولة"));
        QCOMPARE(form->firstNameField()->text(), QStringLiteral("Huda"));
        QCOMPARE(form->emailField()->text(), QStringLiteral("huda@palmevents.ae"));
        QCOMPARE(form->details().countryCode, QStringLiteral("AE"));
        QVERIFY(form->details().currencyCode.isEmpty());
    }

    // Tab goes through each page in reading order: the form's fields and buttons, the footer, the
    // language toggle at the top, and round again.
    void tabOrderFollowsTheFields()
    {
        {
            Program program;
            LoginPage *page = program.page<LoginPage>();
            LoginForm *form = page->form();
            const QList<AppButton *> &legal = form->legalLinks()->buttons();
            QCOMPARE(legal.size(), 3);
            QCOMPARE(tabsFrom(form->emailField()->lineEdit(), 10),
                     (QList<QWidget *>{form->passwordField()->lineEdit(), form->forgotPasswordButton(),
                                       form->rememberMeSwitch(), form->signInButton(), legal.at(0), legal.at(1),
                                       legal.at(2), page->switchLink()->actionButton(),
                                       page->frame()->languageToggle(), form->emailField()->lineEdit()}));
        }
        {
            Program program(QStringLiteral("en"), Routes::forgotPassword);
            ForgotPasswordPage *page = program.page<ForgotPasswordPage>();
            QCOMPARE(tabsFrom(page->emailField()->lineEdit(), 4),
                     (QList<QWidget *>{page->sendCodeButton(), page->backButton(), page->frame()->languageToggle(),
                                       page->emailField()->lineEdit()}));
        }
        {
            Program program(QStringLiteral("en"), QStringLiteral("/verify-email?email=a%40b.co"));
            VerifyEmailPage *page = program.page<VerifyEmailPage>();
            QCOMPARE(tabsFrom(page->codeField()->lineEdit(), 5),
                     (QList<QWidget *>{page->verifyButton(), page->resendLink()->button(), page->differentEmailButton(),
                                       page->frame()->languageToggle(), page->codeField()->lineEdit()}));
        }
        {
            Program program;
            signIn(program, QStringLiteral("omar@velmoraevents.com"), QStringLiteral("Welcome2026"));
            QTRY_COMPARE(program.location(), Routes::changePassword);
            ChangePasswordPage *page = program.page<ChangePasswordPage>();
            PasswordChangeFields *fields = page->fields();
            QCOMPARE(tabsFrom(fields->currentField()->lineEdit(), 5),
                     (QList<QWidget *>{fields->newPasswordField()->lineEdit(), fields->confirmField()->lineEdit(),
                                       page->changeButton(), page->signOutButton(), page->frame()->languageToggle()}));
        }
    }

    // 900 wide: the brand panel and the form; 899: the form alone, with the logo above the title.
    void twoPanesFrom900_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("900") << 900 << false;
        QTest::newRow("899") << 899 << true;
    }
    void twoPanesFrom900()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        Program program(QStringLiteral("en"), Routes::login, {width, 800});
        AuthLayout *frame = program.page<LoginPage>()->frame();
        settle();
        QCOMPARE(frame->isCompact(), compact);
        QCOMPARE(frame->brandPanel()->isVisible(), !compact);
        QCOMPARE(frame->compactLogo()->isVisible(), compact);
        QVERIFY(frame->column()->width() <= LoginPage::maxFormWidth);
    }

    // Widening past 900 places the brand panel at once, before any other event runs: a frame
    // drawn in between never shows the panel at a size of its own over the form.
    void widerFramePlacesTheBrandPanelAtOnce_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Arabic") << QStringLiteral("ar");
    }
    void widerFramePlacesTheBrandPanelAtOnce()
    {
        QFETCH(QString, language);
        Program program(language, Routes::login, {899, 800});
        AuthLayout *frame = program.page<LoginPage>()->frame();
        QVERIFY(frame->isCompact());
        // Widened while hidden, the frame learns its size as it is shown; nothing else runs before
        // the checks (a picture or a first frame taken then must show the finished layout).
        program.window->hide();
        program.window->resize(1280, 800);
        program.window->show();
        QVERIFY2(!frame->isCompact(), qPrintable(QString::number(frame->width())));
        const QRect brand = frame->brandPanel()->geometry();
        QVERIFY2(std::abs(brand.width() - frame->width() * 5 / 9) <= 1, qPrintable(QString::number(brand.width())));
        QCOMPARE(brand.height(), frame->height());
        QCOMPARE(brand.top(), 0);
        // At the start side: the left in English, the right in Arabic.
        QCOMPARE(brand.left(), language == QLatin1String("ar") ? frame->width() - brand.width() : 0);
    }

    // "Contact us on WhatsApp" under a pending-approval refusal opens the support chat.
    void pendingApprovalOffersTheSupportChat()
    {
        Program program;
        FailurePtr pending = ForbiddenFailure::make(QStringLiteral("ORGANIZATION_PENDING_APPROVAL"));
        QVERIFY(isPendingApproval(pending));
        QVERIFY(!isPendingApproval(ForbiddenFailure::make(QStringLiteral("FORBIDDEN"))));
        QVERIFY(!isPendingApproval(nullptr));
        program.backend->failNext("POST", QStringLiteral("/auth/login"),
                                  DemoFault::status(403, QStringLiteral("ORGANIZATION_PENDING_APPROVAL"), QStringLiteral("Pending.")));
        signIn(program, demoEmail, demoPassword);
        LoginForm *form = program.page<LoginPage>()->form();
        QTRY_VERIFY(form->pendingApprovalButton()->isVisible());
        QVERIFY(form->notice()->message().startsWith(QStringLiteral("Your account is waiting for approval.")));
        press(form->pendingApprovalButton());
        // The configured number's digits on the configured click-to-chat host, nothing else.
        QCOMPARE(program.config.supportWhatsApp, QStringLiteral("+966500000000"));
        QCOMPARE(*program.opened, QList<QUrl>{QUrl(QStringLiteral("https://chat.example/966500000000"))});
    }

    // The terms, privacy and refund pages under the sign-in and sign-up forms, below their
    // buttons, in the page's language; each opens its configured address.
    void legalLinksUnderTheForms_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        const QStringList english{"Terms of Service", "Privacy Policy", "Refund Policy"};
        const QStringList arabic{QStringLiteral("شروط الخدمة"), QStringLiteral("سياسة الخصوصية"), QStringLiteral("سياسة الاسترداد")};
        QTest::newRow("sign-in") << Routes::login << QStringLiteral("en") << english;
        QTest::newRow("sign-up") << Routes::signUp << QStringLiteral("en") << english;
        QTest::newRow("sign-in, Arabic") << Routes::login << QStringLiteral("ar") << arabic;
        QTest::newRow("sign-up, Arabic") << Routes::signUp << QStringLiteral("ar") << arabic;
    }
    void legalLinksUnderTheForms()
    {
        QFETCH(QString, location);
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        Program program(language, location);
        LegalLinks *links = nullptr;
        AppButton *submit = nullptr;
        if (location == Routes::login) {
            links = program.page<LoginPage>()->form()->legalLinks();
            submit = program.page<LoginPage>()->form()->signInButton();
        } else {
            links = program.page<SignUpPage>()->form()->legalLinks();
            submit = program.page<SignUpPage>()->form()->createButton();
        }
        QVERIFY(links && links->isVisible());
        QStringList shown;
        for (AppButton *button : links->buttons())
            shown.append(button->label());
        QCOMPARE(shown, labels);
        QVERIFY(links->mapTo(program.window.get(), QPoint()).y()
                >= submit->mapTo(program.window.get(), QPoint(0, submit->height())).y());

        const LegalPages pages = program.container->read(legalPagesProvider);
        const QList<LegalPage> order{LegalPage::terms, LegalPage::privacy, LegalPage::refundPolicy};
        for (int i = 0; i < order.size(); ++i) {
            press(links->buttons().at(i));
            QVERIFY(pages[order.at(i)].has_value());
            QCOMPARE(program.opened->last(), *pages[order.at(i)]);
        }
        QCOMPARE(program.opened->size(), 3);
        QCOMPARE(program.location(), location);
    }

    // The brand panel's headline is drawn larger than the display style, in both languages and
    // with the text scale.
    void brandHeadlineSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("textScale");
        QTest::newRow("English") << QStringLiteral("en") << 1.0;
        QTest::newRow("Arabic") << QStringLiteral("ar") << 1.0;
        QTest::newRow("English, larger text") << QStringLiteral("en") << 1.25;
    }
    void brandHeadlineSize()
    {
        QFETCH(QString, language);
        QFETCH(double, textScale);
        Program program(language);
        AppTheme::applyTextScale(textScale);
        AppText *headline = program.page<LoginPage>()->frame()->brandPanel()->headline();
        const int expected = int(std::lround(40 * textScale));
        QCOMPARE(headline->textFont().pixelSize(), expected);
        QCOMPARE(headline->textFont().weight(), QFont::Bold);
        QCOMPARE(headline->lineHeight(), expected * AppTypography::metrics(AppTextStyle::displayLarge).height);
        // The page title keeps the style's own size.
        AppText *title = program.page<LoginPage>()->frame()->titleText();
        QCOMPARE(title->textFont().pixelSize(), int(std::lround(32 * textScale)));
    }

    // Pictures of every account page in both languages, just below and well above the two-pane
    // width, under build/…/test-output/authentication.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char *language : {"en", "ar"})
            for (int width : {899, 1280})
                QTest::addRow("%s %d", language, width) << QString::fromLatin1(language) << width;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        const QList<std::pair<QString, QString>> pages{
            {QStringLiteral("login"), QStringLiteral("/login?reset=1")},
            {QStringLiteral("sign_up"), Routes::signUp},
            {QStringLiteral("verify_email"), Routes::verifyEmailFor(demoEmail, std::chrono::seconds(45))},
            {QStringLiteral("forgot_password"), Routes::forgotPassword},
            {QStringLiteral("change_password"), Routes::changePassword},
        };
        for (const auto &[name, location] : pages) {
            Program program(language, name == QLatin1String("change_password") ? Routes::login : location, {width, 900});
            if (name == QLatin1String("change_password")) {
                signIn(program, QStringLiteral("omar@velmoraevents.com"), QStringLiteral("Welcome2026"));
                QTRY_COMPARE(program.location(), Routes::changePassword);
            }
            if (name == QLatin1String("sign_up")) {
                SignUpForm *form = program.page<SignUpPage>()->form();
                QTRY_VERIFY(form->countryField()->field()->entries().size() > 0);
            }
            if (name == QLatin1String("verify_email"))
                QTRY_VERIFY(!program.page<VerifyEmailPage>()->resendLink()->messageText()->text().isEmpty());
            const QString path = savePngIn(QStringLiteral("authentication"), program.window.get(),
                                           name + QLatin1Char('_') + language + QLatin1Char('_') + QString::number(width));
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        }
    }
};

VELMORA_TEST_CLASS(AccountPagesTest)
#include "account_pages_test.moc"
