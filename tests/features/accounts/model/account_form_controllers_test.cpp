// The account forms' controllers over a scripted repository, with a clock the test moves.

#include "features/accounts/providers/auth_providers.h"
#include "scripted_auth_repository.h"
#include "support/network/settle.h"
#include "support/test_support.h"
#include "platform/state/clock_provider.h"

using namespace velmora;
using namespace velmora::test;

// Both types are used as test table columns, which Qt stores by metatype. The optional lets a row
// say "no wait" apart from a wait of 0 seconds.
Q_DECLARE_METATYPE(velmora::FailurePtr)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Expected times below are written as this moment plus seconds. UTC keeps them independent of the
// machine's time zone.
const QDateTime start(QDate(2026, 3, 30), QTime(10, 0), Qt::UTC);

// The world of one test: the repository and the clock are shared with the container, so a test can
// script answers and move time after the controllers have been built. The container is declared
// last and therefore destroyed first, while the other two members still exist.
struct Forms {
    std::shared_ptr<ScriptedAuthRepository> repository = std::make_shared<ScriptedAuthRepository>();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(start);
    std::unique_ptr<ProviderContainer> container;

    Forms()
    {
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            authRepositoryProvider.overrideWithValue(repository),
            sessionAudienceProvider.overrideWithValue(std::make_shared<const OrganizationsAudience>(VelmoraProduct::events)),
            clockProvider.overrideWithValue(clock)});
        // Signed out, as on the account pages.
        repository->restoreAnswers.answer(Ok{std::optional<AuthSession>()});
        // Reading the provider brings the auth controller to life, so the answer to its restore
        // has to be scripted before this line. Processing events then lets queued work run before
        // the test starts.
        container->read(authControllerProvider);
        QCoreApplication::processEvents();
    }

    // Returns a reference to a controller that the container owns. It is good only while the
    // controller lives, so a test that keeps it in a variable also holds a subscription from show.
    template <typename P>
    auto &notifier(const P &provider) { return container->read(provider.notifier()); }
    // Returns a copy, so a state read earlier does not change when the controller moves on and has
    // to be read again after each step.
    template <typename P>
    auto state(const P &provider) { return container->read(provider); }
    AuthState auth() { return container->read(authControllerProvider); }
    // Keeps an auto-dispose controller as a page that shows it would.
    template <typename P>
    ProviderSubscription show(const P &provider)
    {
        // The callback is empty because the subscription itself is what counts. The caller has to
        // keep it in a named variable; a dropped one would no longer hold the controller.
        return container->listen(provider, [](const auto &) {});
    }
};

// A missing wait stays missing and does not turn into 0 seconds: 42 becomes a wait of 42 s,
// nullopt a failure without one. The controllers treat the two differently, as the cooldown rows
// and resendingCodes show.
FailurePtr rateLimited(const QString &code, std::optional<qint64> seconds)
{
    return RateLimitedFailure::make(code, std::nullopt,
                                    seconds ? std::optional<std::chrono::seconds>(*seconds) : std::nullopt);
}

} // namespace

// Slots that need a repository build their own Forms, so no scripted answer, clock setting or
// session passes from one test to the next.
class AccountFormControllersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signingInTwiceSendsOneRequest()
    {
        Forms f;
        const auto page = f.show(signInFormProvider);
        // A held answer keeps the request open until the test completes it, which makes the moment
        // between the two submits observable.
        const auto answer = f.repository->signInAnswers.hold();
        auto first = f.notifier(signInFormProvider).submit(QStringLiteral("a@b.co"), QStringLiteral("pw"), true);
        auto second = f.notifier(signInFormProvider).submit(QStringLiteral("a@b.co"), QStringLiteral("pw"), true);
        // The second submit finishes while the first is still waiting, and the count of one call
        // shows it never reached the repository. ok() speaks of the call having run to its end,
        // not of the sign-in: the first one settles ok as well, although it is refused.
        QVERIFY(settle(std::move(second)).ok());
        QCOMPARE(f.repository->signInAnswers.calls(), 1);
        // The state holds the busy flag and then the failure. The ignored submit must leave both
        // as the first one set them.
        QCOMPARE(f.state(signInFormProvider), (SignInFormState{true, nullptr}));
        const FailurePtr refusal = UnauthorizedFailure::make(QStringLiteral("INVALID_CREDENTIALS"));
        answer->complete(Err{refusal});
        QVERIFY(settle(std::move(first)).ok());
        QCOMPARE(f.state(signInFormProvider), (SignInFormState{false, refusal}));

        // A later submit is accepted again, since the refusal cleared the busy flag. Success also
        // wipes the old failure and moves the auth controller to SignedIn.
        f.repository->signInAnswers.answer(Ok{memberSession()});
        settle(f.notifier(signInFormProvider).submit(QStringLiteral("a@b.co"), QStringLiteral("pw"), true));
        QCOMPARE(f.state(signInFormProvider), (SignInFormState{false, nullptr}));
        QVERIFY(f.auth().is<SignedIn>());
    }

    // Validation failures of the two fields show under them; every other failure in the notice.
    void whereSignInFailuresShow_data()
    {
        // In each row but the last exactly one of the three flags is true: a failure shows in one
        // place, neither twice nor not at all.
        QTest::addColumn<FailurePtr>("failure");
        QTest::addColumn<bool>("underEmail");
        QTest::addColumn<bool>("underPassword");
        QTest::addColumn<bool>("inNotice");
        QTest::newRow("e-mail") << FailurePtr(ValidationFailure::make(QStringLiteral("email"), ValidationReason::invalidEmail))
                                << true << false << false;
        QTest::newRow("password") << FailurePtr(ValidationFailure::make(QStringLiteral("password"), ValidationReason::required))
                                  << false << true << false;
        // This form has no field called "otp", so the failure must go to the notice or the user
        // would see nothing.
        QTest::newRow("another field") << FailurePtr(ValidationFailure::make(QStringLiteral("otp"), std::nullopt))
                                       << false << false << true;
        QTest::newRow("no field") << FailurePtr(ValidationFailure::make(std::nullopt, std::nullopt)) << false << false << true;
        QTest::newRow("forbidden") << FailurePtr(ForbiddenFailure::make(QStringLiteral("EMAIL_NOT_VERIFIED")))
                                   << false << false << true;
        QTest::newRow("none") << FailurePtr() << false << false << false;
    }
    void whereSignInFailuresShow()
    {
        QFETCH(FailurePtr, failure);
        QFETCH(bool, underEmail);
        QFETCH(bool, underPassword);
        QFETCH(bool, inNotice);
        // The state is built by hand, because the placement depends on the stored failure alone
        // and needs no controller.
        const SignInFormState state{false, failure};
        QCOMPARE(state.fieldError(QStringLiteral("email")) != nullptr, underEmail);
        QCOMPARE(state.fieldError(QStringLiteral("password")) != nullptr, underPassword);
        QCOMPARE(state.formError() != nullptr, inNotice);
    }

    void sendingAVerificationCode_data()
    {
        // The number is an index into the answers array of the test function, so rows and array
        // have to be changed together. An empty wait means the call is expected to fail.
        QTest::addColumn<int>("answer");
        QTest::addColumn<std::optional<qint64>>("wait");
        QTest::addColumn<bool>("keepsTheFormFailure");
        QTest::newRow("sent") << 0 << std::optional<qint64>(30) << true;
        // A cooldown means a code went out shortly before, so it counts as sent and returns the
        // remaining 42 seconds. Without a wait in the failure the result is still a success, with
        // 0 seconds.
        QTest::newRow("sent moments ago, 42 s") << 1 << std::optional<qint64>(42) << true;
        QTest::newRow("sent moments ago, no wait given") << 2 << std::optional<qint64>(0) << true;
        // This is a rate limit as well and even carries 900 seconds, but its code is not the
        // cooldown's, so it stays a failure. The code decides, not the failure type.
        QTest::newRow("too many attempts") << 3 << std::optional<qint64>() << false;
        QTest::newRow("no network") << 4 << std::optional<qint64>() << false;
    }
    void sendingAVerificationCode()
    {
        QFETCH(int, answer);
        QFETCH(std::optional<qint64>, wait);
        QFETCH(bool, keepsTheFormFailure);
        const Result<std::chrono::seconds> answers[] = {
            Ok{std::chrono::seconds(30)},
            Err{rateLimited(QStringLiteral("OTP_COOLDOWN"), 42)},
            Err{rateLimited(QStringLiteral("OTP_COOLDOWN"), std::nullopt)},
            Err{rateLimited(QStringLiteral("TOO_MANY_ATTEMPTS"), 900)},
            Err{NetworkFailure::instance()},
        };
        Forms f;
        const auto page = f.show(signInFormProvider);
        // The refused sign-in puts a failure into the form first; without it the last check could
        // not tell a kept failure from one that was never there.
        const FailurePtr notVerified = ForbiddenFailure::make(QStringLiteral("EMAIL_NOT_VERIFIED"));
        f.repository->signInAnswers.answer(Err{notVerified});
        settle(f.notifier(signInFormProvider).submit(QStringLiteral("a@b.co"), QStringLiteral("pw"), true));

        f.repository->resendAnswers.answer(answers[answer]);
        const auto sent = settle(f.notifier(signInFormProvider).sendVerificationCode(QStringLiteral("  a@b.co ")));
        QCOMPARE(sent.value->isOk(), wait.has_value());
        // Only a successful result has a value to read, so rows that expect an error skip this
        // check.
        if (wait)
            QCOMPARE(sent.value->value().count(), *wait);
        // The address was passed with spaces around it and has to reach the repository trimmed.
        QCOMPARE(f.repository->calls.last(), QStringLiteral("resendCode a@b.co 0"));
        const SignInFormState state = f.state(signInFormProvider);
        QVERIFY(!state.busy);
        // When a code is on its way the "not verified" failure stays, since the address is still
        // unverified. When sending fails, the new failure takes its place.
        QCOMPARE(state.failure, keepsTheFormFailure ? notVerified : answers[answer].failure());
    }

    void resendingCodes()
    {
        Forms f;
        const auto page = f.show(resendCodeControllerProvider);
        ResendCodeController &resend = f.notifier(resendCodeControllerProvider);
        // Records a code that was sent elsewhere. The wait is stored as a point in time, now plus
        // 30 seconds, and the last flag stays false because this controller sent nothing itself.
        resend.sent(std::chrono::seconds(30));
        QCOMPARE(f.state(resendCodeControllerProvider), (ResendState{start.addSecs(30), false, nullptr, false}));

        // While a request runs, another is ignored.
        const auto answer = f.repository->resendAnswers.hold();
        // The clock still stands at start, before the stored time of start + 30 s, yet the request
        // goes out: the controller does not hold back a resend on its own because of the wait.
        auto sending = resend.resend(QStringLiteral("a@b.co"), CodePurpose::passwordReset);
        QCOMPARE(f.state(resendCodeControllerProvider), (ResendState{start.addSecs(30), true, nullptr, false}));
        settle(resend.resend(QStringLiteral("a@b.co"), CodePurpose::passwordReset));
        QCOMPARE(f.repository->resendAnswers.calls(), 1);
        // Time moves while the request is open, so the test can tell which moment the wait is
        // counted from. It is the arrival of the answer: 40 + 60 = 100, not 0 + 60.
        f.clock->set(start.addSecs(40));
        answer->complete(Ok{std::chrono::seconds(60)});
        settle(std::move(sending));
        QCOMPARE(f.state(resendCodeControllerProvider), (ResendState{start.addSecs(100), false, nullptr, true}));
        QCOMPARE(f.repository->calls.last(), QStringLiteral("resendCode a@b.co 1"));

        // Refused for too many requests without a wait: 60 seconds from now, and the failure.
        const FailurePtr limited = rateLimited(QStringLiteral("RATE_LIMITED"), std::nullopt);
        // The clock is still at 40, so the default wait gives 40 + 60 = 100, the same time as
        // before. What changes visibly is the failure and the last flag, which goes back to false.
        f.repository->resendAnswers.answer(Err{limited});
        settle(resend.resend(QStringLiteral("a@b.co"), CodePurpose::passwordReset));
        QCOMPARE(f.state(resendCodeControllerProvider), (ResendState{start.addSecs(100), false, limited, false}));

        // Refused for lack of network: the earlier wait stands.
        f.repository->resendAnswers.answer(Err{NetworkFailure::instance()});
        // The clock is now well past the stored time. A wait wrongly set anew would give 560 or
        // so, while the expected 100 shows it was left alone.
        f.clock->set(start.addSecs(500));
        settle(resend.resend(QStringLiteral("a@b.co"), CodePurpose::passwordReset));
        QCOMPARE(f.state(resendCodeControllerProvider),
                 (ResendState{start.addSecs(100), false, NetworkFailure::instance(), false}));

        // With a wait in the failure that wait is used instead of the default: 500 + 900 = 1400.
        const FailurePtr locked = rateLimited(QStringLiteral("TOO_MANY_ATTEMPTS"), 900);
        f.repository->resendAnswers.answer(Err{locked});
        settle(resend.resend(QStringLiteral("a@b.co"), CodePurpose::passwordReset));
        QCOMPARE(f.state(resendCodeControllerProvider), (ResendState{start.addSecs(1400), false, locked, false}));
    }

    void thePasswordResetFlow()
    {
        Forms f;
        const auto page = f.show(passwordResetControllerProvider);
        // sendCode passes its wait on to the resend controller. This subscription keeps that
        // controller, and with it the time checked below, alive through the test.
        const auto link = f.show(resendCodeControllerProvider);
        PasswordResetController &reset = f.notifier(passwordResetControllerProvider);

        // Before a verified code there is nothing to reset with.
        QVERIFY(!settle(reset.reset(QStringLiteral("abcdefg1"), QStringLiteral("abcdefg1"))).value->isOk());
        // The refusal comes from the controller itself; the repository was not asked.
        QCOMPARE(f.repository->resetPasswordAnswers.calls(), 0);

        const auto sent = f.repository->resetRequestAnswers.hold();
        // The held answer keeps the controller busy, so the second sendCode has something to
        // collide with.
        auto sending = reset.sendCode(QStringLiteral(" l@a.sa "));
        QVERIFY(f.state(passwordResetControllerProvider).busy);
        settle(reset.sendCode(QStringLiteral("l@a.sa"))); // ignored while busy
        QCOMPARE(f.repository->resetRequestAnswers.calls(), 1);
        sent->complete(Ok{CodeSent{QStringLiteral("l@a.sa"), std::chrono::seconds(45)}});
        settle(std::move(sending));
        PasswordResetState state = f.state(passwordResetControllerProvider);
        QCOMPARE(state.step, ResetStep::code);
        QCOMPARE(state.email, QStringLiteral("l@a.sa"));
        QVERIFY(!state.busy && !state.failure);
        // The clock has not moved, so the 45 seconds of the answer count from start.
        QCOMPARE(f.state(resendCodeControllerProvider).canResendAt, std::optional<QDateTime>(start.addSecs(45)));

        // A wrong code keeps the step.
        const FailurePtr wrong = ValidationFailure::make(QStringLiteral("otp"), std::nullopt, QStringLiteral("INVALID_OTP"));
        f.repository->resetCodeAnswers.answer(Err{wrong});
        settle(reset.verify(QStringLiteral("111111")));
        QCOMPARE(f.state(passwordResetControllerProvider).step, ResetStep::code);
        QCOMPARE(f.state(passwordResetControllerProvider).failure, wrong);

        f.repository->resetCodeAnswers.answer(Ok{PasswordResetTicket{QStringLiteral("t1")}});
        // verify receives just the code and trims it; the address in the logged call comes from
        // the state that sendCode left behind.
        settle(reset.verify(QStringLiteral(" 246810 ")));
        QCOMPARE(f.repository->calls.last(), QStringLiteral("verifyResetCode 246810 l@a.sa"));
        state = f.state(passwordResetControllerProvider);
        QCOMPARE(state.step, ResetStep::password);
        QCOMPARE(state.ticket, std::optional<PasswordResetTicket>(PasswordResetTicket{QStringLiteral("t1")}));
        QVERIFY(!state.failure);

        // Back from the password step: the e-mail step with the address still there.
        const PasswordResetState back = reset.back();
        QCOMPARE(back.step, ResetStep::email);
        QCOMPARE(back.email, QStringLiteral("l@a.sa"));
        QCOMPARE(f.state(passwordResetControllerProvider), back);

        // The ticket outlives the way back: reset still sends "t1" although the flow shows the
        // e-mail step again.
        f.repository->resetPasswordAnswers.answer(Ok{Unit{}});
        QVERIFY(settle(reset.reset(QStringLiteral("abcdefg1"), QStringLiteral("abcdefg1"))).value->isOk());
        QCOMPARE(f.repository->calls.last(), QStringLiteral("resetPassword abcdefg1 t1"));
        // A check failure is a failed step too.
        QVERIFY(!settle(reset.reset(QStringLiteral("abc"), QStringLiteral("abc"))).value->isOk());
        QCOMPARE(f.state(passwordResetControllerProvider).failure->kind(), FailureKind::validation);
    }

    // The reset flow keeps itself while a step runs; the sign-in form does not, and drops the answer.
    void whoStaysAliveDuringACall()
    {
        // No page subscribes in this test, unlike in the others, so whether a controller survives
        // disposeUnused depends on the controller alone.
        Forms f;
        const auto sent = f.repository->resetRequestAnswers.hold();
        auto sending = f.notifier(passwordResetControllerProvider).sendCode(QStringLiteral("l@a.sa"));
        f.container->disposeUnused();
        QVERIFY(f.container->exists(passwordResetControllerProvider));
        sent->complete(Ok{CodeSent{QStringLiteral("l@a.sa"), std::chrono::seconds(45)}});
        settle(std::move(sending));
        QCOMPARE(f.state(passwordResetControllerProvider).step, ResetStep::code);
        // With the step finished nothing keeps the flow any longer, and the next clean-up removes
        // it.
        f.container->disposeUnused();
        QVERIFY(!f.container->exists(passwordResetControllerProvider));

        const auto signIn = f.repository->signInAnswers.hold();
        auto signingIn = f.notifier(signInFormProvider).submit(QStringLiteral("a@b.co"), QStringLiteral("pw"), true);
        f.container->disposeUnused();
        QVERIFY(!f.container->exists(signInFormProvider));
        // The answer arrives after its controller is gone. The call must still run to its end
        // without an error and must not write into a form opened later.
        signIn->complete(Err{UnauthorizedFailure::make()});
        QVERIFY(settle(std::move(signingIn)).ok());
        // Reading the provider again builds a new controller, so the default state shows that
        // neither the busy flag nor the refusal was carried over.
        QCOMPARE(f.state(signInFormProvider), SignInFormState{}); // a fresh form
    }

    void signUpAndVerification()
    {
        Forms f;
        const auto signUpPage = f.show(signUpControllerProvider);
        f.repository->signUpAnswers.answer(Ok{CodeSent{QStringLiteral("l@a.sa"), std::chrono::seconds(60)}});
        SignUpDetails details{"Layla", "Haddad", "l@a.sa", "050", "abcdefg1", "Al Noor", "0", "SA", "SAR"};
        // The second argument is the repeated password. It equals the one in the details here;
        // with "other" in the next call the submit fails, and the failure names confirmPassword so
        // that it can show under that field.
        const auto sent = settle(f.notifier(signUpControllerProvider).submit(details, QStringLiteral("abcdefg1")));
        QVERIFY(sent.value->isOk());
        QCOMPARE(sent.value->value(), (CodeSent{QStringLiteral("l@a.sa"), std::chrono::seconds(60)}));
        const auto mismatch = settle(f.notifier(signUpControllerProvider).submit(details, QStringLiteral("other")));
        QVERIFY(mismatch.value->isErr());
        QCOMPARE(*f.state(signUpControllerProvider).failure->as<ValidationFailure>()->field(),
                 QStringLiteral("confirmPassword"));

        // A verified address signs the member in at once.
        const auto verifyPage = f.show(verifyEmailControllerProvider);
        // The id "usr-new" proves that the session in the auth controller is the one this answer
        // brought.
        f.repository->verifyEmailAnswers.answer(Ok{memberSession(QStringLiteral("usr-new"))});
        const auto session =
            settle(f.notifier(verifyEmailControllerProvider).verify(QStringLiteral("246810"), QStringLiteral("l@a.sa")));
        QCOMPARE(session.value->value().user.id, QStringLiteral("usr-new"));
        QCOMPARE(f.auth().toString(), QStringLiteral("SignedIn(usr-new)"));
    }

    void accountSettings()
    {
        Forms f;
        // The session is adopted directly, which spares the test a sign-in. The ids usr-1, usr-1b
        // and usr-1c then tell which answer the current session came from.
        f.notifier(authControllerProvider).adopt(memberSession(QStringLiteral("usr-1")));
        const auto profilePage = f.show(profileControllerProvider);
        f.repository->profileAnswers.answer(Ok{memberSession(QStringLiteral("usr-1b"))});
        const auto saved = settle(f.notifier(profileControllerProvider)
                                      .save({QStringLiteral("Layla"), QStringLiteral("H"), QStringLiteral("l@a.sa"),
                                             QStringLiteral("050")}));
        QVERIFY(saved.value->isOk());
        QCOMPARE(f.auth().toString(), QStringLiteral("SignedIn(usr-1b)"));

        // The form stays busy until the session has been reloaded.
        const auto sheet = f.show(changePasswordControllerProvider);
        f.repository->changePasswordAnswers.answer(Ok{Unit{}});
        // The answer scripted in Forms served the first restore; this one holds the reload that
        // follows a changed password, so the form can be seen busy in between.
        const auto reload = f.repository->restoreAnswers.hold();
        auto changing = f.notifier(changePasswordControllerProvider)
                            .change(QStringLiteral("old"), QStringLiteral("abcdefg1"), QStringLiteral("abcdefg1"));
        QVERIFY(f.state(changePasswordControllerProvider).busy);
        reload->complete(Ok{std::optional<AuthSession>(memberSession(QStringLiteral("usr-1c")))});
        QVERIFY(settle(std::move(changing)).value->isOk());
        QVERIFY(!f.state(changePasswordControllerProvider).busy);
        QCOMPARE(f.auth().toString(), QStringLiteral("SignedIn(usr-1c)"));
        // A refused change returns the error and also keeps it in the form's state, where the page
        // can find the code.
        f.repository->changePasswordAnswers.answer(
            Err{ValidationFailure::make(QStringLiteral("currentPassword"), std::nullopt, QStringLiteral("WRONG_PASSWORD"))});
        QVERIFY(settle(f.notifier(changePasswordControllerProvider)
                           .change(QStringLiteral("bad"), QStringLiteral("abcdefg1"), QStringLiteral("abcdefg1")))
                    .value->isErr());
        QCOMPARE(*f.state(changePasswordControllerProvider).failure->code(), QStringLiteral("WRONG_PASSWORD"));

        const auto deletion = f.show(deleteAccountControllerProvider);
        f.repository->deleteAnswers.answer(Ok{Unit{}});
        QVERIFY(settle(f.notifier(deleteAccountControllerProvider).deleteAccount(QStringLiteral("pw"))).value->isOk());
        // The states are compared as text, so the check covers what toString writes out and
        // nothing beyond it.
        QCOMPARE(f.auth().toString(), AuthState(SignedOut{std::nullopt, true, true}).toString());
    }
};

VELMORA_TEST_CLASS(AccountFormControllersTest)
#include "account_form_controllers_test.moc"
