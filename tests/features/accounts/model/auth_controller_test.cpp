// The sign-in state machine over a scripted repository and its expiry stream.

#include "features/accounts/providers/auth_providers.h"
#include "scripted_auth_repository.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

// Runs the sign-in controller in a provider container where only the repository and the audience
// are replaced. A Session listens from the start and records each state as text, so a test can
// compare the whole path and not just its end. Answers are queued with answer(), or taken with
// hold() and completed later, which lets a test put another event between a request and its reply.
// The first restore is only scheduled at creation, so its answer must be scripted before the event
// queue runs. Audiences, permissions and reason codes are checked directly, without a container.
Q_DECLARE_METATYPE(velmora::SessionEnd)
Q_DECLARE_METATYPE(std::optional<velmora::SessionEnd>)
Q_DECLARE_METATYPE(std::optional<velmora::VelmoraProduct>)
Q_DECLARE_METATYPE(velmora::PermissionKey)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The program's container over the scripted repository, with the audience of this program.
struct Session {
    // Members are destroyed in reverse order: the subscription goes before the container, and the
    // container before this share of the repository.
    std::shared_ptr<ScriptedAuthRepository> repository = std::make_shared<ScriptedAuthRepository>();
    std::unique_ptr<ProviderContainer> container;
    ProviderSubscription subscription;
    QStringList states;

    // The audience defaults to events. Passing std::nullopt gives an audience that is not tied to
    // one product.
    explicit Session(std::optional<VelmoraProduct> audience = VelmoraProduct::events)
    {
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            authRepositoryProvider.overrideWithValue(repository),
            sessionAudienceProvider.overrideWithValue(std::make_shared<const OrganizationsAudience>(audience))});
        // Listening creates the controller, and fireImmediately records its first state, so
        // `states` begins with "AuthRestoring". The callback captures `this`, so a Session must
        // not be moved after it is built.
        subscription = container->listen(
            authControllerProvider, [this](const AuthState &state) { states.append(state.toString()); },
            {.fireImmediately = true});
    }

    // The reference belongs to the container and must not be used once the container is reset.
    // state() returns a copy instead.
    AuthController &controller() { return container->read(authControllerProvider.notifier()); }
    AuthState state() { return container->read(authControllerProvider); }
    // Lets the restore scheduled at creation run (and every other queued step).
    void runQueued() { QCoreApplication::processEvents(); }

    // Started and settled: signed in as `session`.
    void signedIn(const AuthSession &session)
    {
        // The answer must be queued before runQueued(), because that is when the scheduled restore
        // asks for it. The session must also be one the audience admits, or the restore ends
        // signed out.
        repository->restoreAnswers.answer(Ok{std::optional<AuthSession>(session)});
        runQueued();
        QVERIFY(state().is<SignedIn>());
    }
};

// The expected text comes from the same toString() the recorder uses, so the tests do not depend
// on how SignedOut is printed.
QString signedOut(std::optional<SessionEnd> end, bool byUser, bool deleted)
{
    return AuthState(SignedOut{end, byUser, deleted}).toString();
}

} // namespace

// Tests that need a container build their own Session, so no state passes from one test or data
// row to the next.
class AuthControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No stored session: restoring, then signed out without a reason; the restore runs right after
    // the current step, not inside the first read.
    void restoresOnceTheCurrentStepEnds()
    {
        Session s;
        s.repository->restoreAnswers.answer(Ok{std::optional<AuthSession>()});
        // Reading the state again must not start the restore either: the call count is still 0
        // until the queue runs.
        QVERIFY(s.state().is<AuthRestoring>());
        QCOMPARE(s.repository->restoreAnswers.calls(), 0);
        s.runQueued();
        QCOMPARE(s.repository->restoreAnswers.calls(), 1);
        // Comparing the full history rules out a repeated state or an extra one between the two.
        QCOMPARE(s.states, (QStringList{"AuthRestoring", signedOut(std::nullopt, false, false)}));
    }

    void restoreOutcomes_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("expected");
        // The number is an index into `answers` in the test below, so rows and array must keep the
        // same order.
        QTest::newRow("a session") << 0 << "SignedIn(usr-7)";
        QTest::newRow("no session") << 1 << signedOut(std::nullopt, false, false);
        QTest::newRow("a failure") << 2 << "AuthRestoreFailed(NetworkFailure())";
        // A session this program does not serve is signed out by the use case: no session.
        QTest::newRow("another product") << 3 << signedOut(std::nullopt, false, false);
    }
    void restoreOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(QString, expected);
        Session s;
        const Result<std::optional<AuthSession>> answers[] = {
            Ok{std::optional<AuthSession>(memberSession(QStringLiteral("usr-7")))},
            Ok{std::optional<AuthSession>()},
            Err{NetworkFailure::instance()},
            Ok{std::optional<AuthSession>(memberSession(QStringLiteral("usr-7"), VelmoraProduct::tolvane))},
        };
        s.repository->restoreAnswers.answer(answers[outcome]);
        s.runQueued();
        QCOMPARE(s.state().toString(), expected);
        // Only the session of another product is signed out on the repository. Finding no session,
        // or failing to look, makes no such call.
        QCOMPARE(s.repository->signOuts, outcome == 3 ? 1 : 0);
    }

    // An end reported while restoring waits for the restore's outcome; `expired` is not carried.
    void anEndWhileRestoringIsKeptForItsOutcome_data()
    {
        QTest::addColumn<SessionEnd>("end");
        QTest::addColumn<std::optional<SessionEnd>>("kept");
        // `end` is what the repository reports, and `kept` is what the controller should remember
        // until the restore is done.
        QTest::newRow("suspended") << SessionEnd::organizationSuspended
                                   << std::optional<SessionEnd>(SessionEnd::organizationSuspended);
        QTest::newRow("disabled") << SessionEnd::accountDisabled << std::optional<SessionEnd>(SessionEnd::accountDisabled);
        QTest::newRow("wrong product") << SessionEnd::wrongProduct << std::optional<SessionEnd>(SessionEnd::wrongProduct);
        QTest::newRow("expired") << SessionEnd::expired << std::optional<SessionEnd>();
    }
    void anEndWhileRestoringIsKeptForItsOutcome()
    {
        QFETCH(SessionEnd, end);
        QFETCH(std::optional<SessionEnd>, kept);
        Session s;
        // Holding the answer before the queue runs keeps the restore open, so the end below
        // arrives while the state is still AuthRestoring.
        const auto restore = s.repository->restoreAnswers.hold();
        s.runQueued();
        s.repository->endSession(end);
        QVERIFY(s.state().is<AuthRestoring>());
        QCOMPARE(s.controller().pendingEnd(), kept);
        restore->complete(Ok{std::optional<AuthSession>()});
        // No turn of the event loop is needed here: the new state can be read as soon as
        // complete() returns. For `expired`, `kept` is empty and the sign-out carries no reason.
        QCOMPARE(s.state().toString(), signedOut(kept, false, false));
        // The outcome uses up the pending end, so it cannot colour a later restore.
        QCOMPARE(s.controller().pendingEnd(), std::nullopt);

        // A retry starts without it.
        s.repository->restoreAnswers.answer(Ok{std::optional<AuthSession>()});
        // Unlike the first restore, this one is called directly and settled, without waiting for
        // the queue.
        settle(s.controller().restore());
        QCOMPARE(s.state().toString(), signedOut(std::nullopt, false, false));
    }

    // A restore's outcome is applied even after a sign-in made meanwhile (the last state set wins).
    void aRestoreOutcomeIsAppliedWhateverHappenedMeanwhile()
    {
        Session s;
        const auto restore = s.repository->restoreAnswers.hold();
        s.runQueued();
        // adopt() signs in usr-2 while the first restore is still open. The failure completed next
        // replaces that state, although it belongs to an older request.
        s.controller().adopt(memberSession(QStringLiteral("usr-2")));
        restore->complete(Err{ServerFailure::make()});
        QCOMPARE(s.state().toString(), QStringLiteral("AuthRestoreFailed(ServerFailure())"));
    }

    void endsWhileSignedIn_data()
    {
        QTest::addColumn<SessionEnd>("end");
        QTest::newRow("disabled") << SessionEnd::accountDisabled;
        // Here `expired` is kept as the reason, whereas an `expired` that arrives during a restore
        // is dropped.
        QTest::newRow("expired") << SessionEnd::expired;
    }
    void endsWhileSignedIn()
    {
        QFETCH(SessionEnd, end);
        Session s;
        s.signedIn(memberSession());
        s.repository->endSession(end);
        QCOMPARE(s.state().toString(), signedOut(end, false, false));
        // Further ends change nothing once signed out, nor after a failed restore.
        s.repository->endSession(SessionEnd::wrongProduct);
        // The first end stays: a later wrongProduct does not overwrite the reason already shown.
        QCOMPARE(s.state().toString(), signedOut(end, false, false));
        // Moves the controller from signed out to a failed restore, the second state in which an
        // end must be ignored.
        s.repository->restoreAnswers.answer(Err{NetworkFailure::instance()});
        settle(s.controller().restore());
        s.repository->endSession(SessionEnd::accountDisabled);
        QVERIFY(s.state().is<AuthRestoreFailed>());
    }

    void signInSetsTheSessionOrReturnsTheRefusal()
    {
        Session s;
        s.repository->restoreAnswers.answer(Ok{std::optional<AuthSession>()});
        s.runQueued();

        const FailurePtr refusal = UnauthorizedFailure::make(QStringLiteral("INVALID_CREDENTIALS"));
        s.repository->signInAnswers.answer(Err{refusal});
        const auto refused = settle(s.controller().signIn({QStringLiteral(" a@b.co "), QStringLiteral("pw"), true}));
        // signIn() hands back the repository's failure and leaves the state alone, so a refused
        // sign-in does not appear in AuthState.
        QCOMPARE(*refused.value, refusal);
        QCOMPARE(s.state().toString(), signedOut(std::nullopt, false, false));
        QCOMPARE(s.repository->calls.last(), QStringLiteral("signIn a@b.co pw")); // the e-mail trimmed

        s.repository->signInAnswers.answer(Ok{memberSession(QStringLiteral("usr-3"))});
        const auto accepted = settle(s.controller().signIn({QStringLiteral("a@b.co"), QStringLiteral("pw"), false}));
        // Null means accepted. The session itself is not returned; it is found in the state.
        QCOMPARE(*accepted.value, nullptr);
        QCOMPARE(s.state().toString(), QStringLiteral("SignedIn(usr-3)"));
    }

    // Checked before any request: an e-mail of spaces is `required`, the first field recorded.
    void signInChecksFirst()
    {
        Session s;
        s.repository->restoreAnswers.answer(Ok{std::optional<AuthSession>()});
        s.runQueued();
        // Both fields are wrong at once, and both reasons are recorded in the one failure. field()
        // then gives the e-mail, which is checked first.
        const auto refused = settle(s.controller().signIn({QStringLiteral("   "), QString(), true}));
        const auto *validation = (*refused.value)->as<ValidationFailure>();
        QVERIFY(validation);
        QCOMPARE(*validation->field(), QStringLiteral("email"));
        QCOMPARE(validation->reasonFor(QStringLiteral("email")), ValidationReason::required);
        QCOMPARE(validation->reasonFor(QStringLiteral("password")), ValidationReason::required);
        // A password of spaces passes; a malformed address does not.
        QCOMPARE(SignIn::validate({QStringLiteral("a@b.co"), QStringLiteral("  "), true}), nullptr);
        QCOMPARE(SignIn::validate({QStringLiteral("a@b"), QStringLiteral("x"), true})->reason(),
                 ValidationReason::invalidEmail);
        QCOMPARE(s.repository->signInAnswers.calls(), 0);
    }

    // Platform staff and another product's members sign in on the server but are refused here and
    // signed out again.
    void theAudienceRefuses_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("code");
        QTest::newRow("platform staff") << 0 << "PLATFORM_STAFF";
        QTest::newRow("another product") << 1 << "WRONG_PRODUCT";
        // An unknown product is refused with the same code as a known but different one.
        QTest::newRow("an unknown product") << 2 << "WRONG_PRODUCT";
    }
    void theAudienceRefuses()
    {
        QFETCH(int, account);
        QFETCH(QString, code);
        const AuthSession sessions[] = {staffSession(), memberSession(QStringLiteral("usr-t"), VelmoraProduct::tolvane),
                                        memberSession(QStringLiteral("usr-u"), VelmoraProduct::unknown)};
        Session s;
        s.repository->restoreAnswers.answer(Ok{std::optional<AuthSession>()});
        s.runQueued();
        // The repository accepts the sign-in, so the refusal below can only come from the audience
        // check that follows the answer.
        s.repository->signInAnswers.answer(Ok{sessions[account]});
        const auto refused = settle(s.controller().signIn({QStringLiteral("a@b.co"), QStringLiteral("pw"), true}));
        const FailurePtr failure = *refused.value;
        QVERIFY(failure && failure->is<ForbiddenFailure>());
        QCOMPARE(*failure->code(), code);
        // The refusal is told by its code alone; the message is left unset.
        QVERIFY(!failure->message());
        // The session the repository had just accepted is signed out once, and the state stays
        // signed out.
        QCOMPARE(s.repository->signOuts, 1);
        QVERIFY(s.state().is<SignedOut>());
    }

    // Without a product in the audience every organization member is admitted; staff never.
    void audiences_data()
    {
        QTest::addColumn<std::optional<VelmoraProduct>>("audience");
        QTest::addColumn<int>("account");
        QTest::addColumn<bool>("admitted");
        using P = std::optional<VelmoraProduct>;
        // An empty optional is an audience without a product. The account number is an index into
        // `sessions` below: 0 staff, 1 tolvane, 2 events.
        QTest::newRow("any product, staff") << P() << 0 << false;
        QTest::newRow("any product, tolvane") << P() << 1 << true;
        QTest::newRow("events, events") << P(VelmoraProduct::events) << 2 << true;
        QTest::newRow("events, tolvane") << P(VelmoraProduct::events) << 1 << false;
        QTest::newRow("tolvane, tolvane") << P(VelmoraProduct::tolvane) << 1 << true;
    }
    void audiences()
    {
        QFETCH(std::optional<VelmoraProduct>, audience);
        QFETCH(int, account);
        QFETCH(bool, admitted);
        const AuthSession sessions[] = {staffSession(), memberSession(QStringLiteral("t"), VelmoraProduct::tolvane),
                                        memberSession(QStringLiteral("e"), VelmoraProduct::events)};
        QCOMPARE(OrganizationsAudience(audience).admits(sessions[account]), admitted);
        // Two audiences built separately for the same product must be equal, so they are compared
        // by value and not by address.
        QVERIFY(OrganizationsAudience(audience) == OrganizationsAudience(audience));
    }

    void signOutAndAccountDeletion()
    {
        Session s;
        s.signedIn(memberSession());
        settle(s.controller().signOut());
        QCOMPARE(s.repository->signOuts, 1);
        // A sign-out by the user sets byUser and carries no SessionEnd, which keeps it apart from
        // an end the repository reports.
        QCOMPARE(s.state().toString(), signedOut(std::nullopt, true, false));

        s.controller().adopt(memberSession(QStringLiteral("usr-9")));
        QCOMPARE(s.state().toString(), QStringLiteral("SignedIn(usr-9)"));
        // There is nothing to settle: the state is already signed out when accountDeleted()
        // returns, with both byUser and deleted set.
        s.controller().accountDeleted();
        QCOMPARE(s.state().toString(), signedOut(std::nullopt, true, true));
    }

    void refreshSessionWhileSignedIn_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a new session") << 0 << "SignedIn(usr-new)";
        // A reload that finds no session ends as `expired`, while the same answer to the first
        // restore gives a sign-out without a reason.
        QTest::newRow("no session") << 1 << signedOut(SessionEnd::expired, false, false);
        // usr-1 is the user of the default memberSession(), so this row expects the session from
        // before the reload.
        QTest::newRow("a failure keeps the session") << 2 << "SignedIn(usr-1)";
    }
    void refreshSessionWhileSignedIn()
    {
        QFETCH(int, outcome);
        QFETCH(QString, expected);
        Session s;
        s.signedIn(memberSession());
        const Result<std::optional<AuthSession>> answers[] = {
            Ok{std::optional<AuthSession>(memberSession(QStringLiteral("usr-new")))},
            Ok{std::optional<AuthSession>()},
            Err{NetworkFailure::instance()},
        };
        // refreshSession() draws on the same scripted answers as the first restore. This one must
        // be queued after signedIn(), which uses the earlier answer.
        s.repository->restoreAnswers.answer(answers[outcome]);
        settle(s.controller().refreshSession());
        QCOMPARE(s.state().toString(), expected);
    }

    // A reload applies only while still signed in: not after a sign-out made meanwhile, not while
    // signed out, even when it finds a session.
    void refreshSessionNeverUndoesASignOut()
    {
        Session s;
        s.signedIn(memberSession());
        // signedIn() has already used its own answer, so this hold applies to the reload started
        // next.
        const auto reload = s.repository->restoreAnswers.hold();
        // The task is kept in a variable because it is still waiting while the sign-out runs. It
        // is settled only after its answer has been completed.
        auto refreshing = s.controller().refreshSession();
        settle(s.controller().signOut());
        reload->complete(Ok{std::optional<AuthSession>(memberSession(QStringLiteral("usr-back")))});
        settle(std::move(refreshing));
        QCOMPARE(s.state().toString(), signedOut(std::nullopt, true, false));

        // The second case: the user is signed out before the reload starts, and a session found
        // then must not sign them in.
        s.repository->restoreAnswers.answer(Ok{std::optional<AuthSession>(memberSession(QStringLiteral("usr-back")))});
        settle(s.controller().refreshSession());
        QCOMPARE(s.state().toString(), signedOut(std::nullopt, true, false));
    }

    // Answers that arrive after the container (and the controller) went away are dropped.
    void answersAfterDisposalAreDropped()
    {
        Session s;
        const auto restore = s.repository->restoreAnswers.hold();
        s.runQueued();
        // The hold must be in place before signIn() is called, so that both requests are open when
        // the container goes away.
        const auto signIn = s.repository->signInAnswers.hold();
        auto signingIn = s.controller().signIn({QStringLiteral("a@b.co"), QStringLiteral("pw"), true});
        const QStringList before = s.states;
        s.subscription.close();
        // Destroys the controller while two requests wait. The repository outlives it through the
        // Session's own share, so the held answers can still be completed.
        s.container.reset();
        restore->complete(Ok{std::optional<AuthSession>(memberSession())});
        signIn->complete(Ok{memberSession(QStringLiteral("usr-late"))});
        const auto outcome = settle(std::move(signingIn));
        QVERIFY(outcome.ok());
        // The waiting task still finishes, and gives null. That is also the value of an accepted
        // sign-in, so after disposal null does not mean that a session was set.
        QCOMPARE(*outcome.value, nullptr);
        QCOMPARE(s.states, before);
        // The stream is no longer listened to.
        s.repository->endSession(SessionEnd::accountDisabled);
        QCOMPARE(s.states, before);
    }

    void theSessionProviderFollowsTheState()
    {
        Session s;
        const auto restore = s.repository->restoreAnswers.hold();
        // While the restore is open there is no session to give, just as after a sign-out.
        QCOMPARE(s.container->read(sessionProvider), std::nullopt);
        s.runQueued();
        restore->complete(Ok{std::optional<AuthSession>(memberSession(QStringLiteral("usr-5")))});
        QCOMPARE(s.container->read(sessionProvider)->user.id, QStringLiteral("usr-5"));
        // Adopting a second session without signing out in between must replace the first in the
        // provider as well.
        s.controller().adopt(memberSession(QStringLiteral("usr-6")));
        QCOMPARE(s.container->read(sessionProvider)->user.id, QStringLiteral("usr-6"));
        settle(s.controller().signOut());
        QCOMPARE(s.container->read(sessionProvider), std::nullopt);
    }

    void permissions_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<PermissionKey>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("no organization") << 0 << PermissionKey::dashboard << false;
        // Owner and admin are allowed everything tested here with an empty permission set. The
        // remaining roles depend on the set alone.
        QTest::newRow("owner, empty set") << 1 << PermissionKey::payroll << true;
        QTest::newRow("admin, empty set") << 2 << PermissionKey::settings << true;
        QTest::newRow("sales, granted") << 3 << PermissionKey::bookings << true;
        QTest::newRow("sales, not granted") << 3 << PermissionKey::payroll << false;
        // A role the program does not know neither grants nor blocks: the key is in the set, so it
        // is allowed.
        QTest::newRow("unknown role, granted") << 4 << PermissionKey::bookings << true;
        // This member has no role and holds only `bookings`, so `reports` is refused.
        QTest::newRow("no role, not granted") << 5 << PermissionKey::reports << false;
    }
    void permissions()
    {
        QFETCH(int, account);
        QFETCH(PermissionKey, key);
        QFETCH(bool, allowed);
        AuthSession staff = staffSession();
        staff.permissions = {PermissionKey::dashboard}; // never counts without an organization
        const QSet<PermissionKey> bookings{PermissionKey::bookings};
        const AuthSession sessions[] = {
            staff,
            memberSession(QStringLiteral("o"), VelmoraProduct::events, UserRole::owner),
            memberSession(QStringLiteral("a"), VelmoraProduct::events, UserRole::admin),
            memberSession(QStringLiteral("s"), VelmoraProduct::events, UserRole::sales, bookings),
            memberSession(QStringLiteral("u"), VelmoraProduct::events, UserRole::unknown, bookings),
            memberSession(QStringLiteral("n"), VelmoraProduct::events, std::nullopt, bookings),
        };
        QCOMPARE(sessions[account].can(key), allowed);
        // permissionTest() returns a callable, which must give the same answer as can() for the
        // same session and key.
        QCOMPARE(sessions[account].permissionTest()(key), allowed);
    }

    void namesAndKinds()
    {
        // The full name is the first and last name joined by one space.
        QCOMPARE(memberSession().user.name(), QStringLiteral("Layla Haddad"));
        QCOMPARE(staffSession().user.name(), QStringLiteral("Omar"));
        QCOMPARE(staffSession().kind(), SessionKind::platformStaff);
        QVERIFY(staffSession().isPlatformStaff());
        QCOMPARE(memberSession().kind(), SessionKind::member);
    }

    void sessionEndsFromReasonCodes_data()
    {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<SessionEnd>("end");
        using C = std::optional<QString>;
        QTest::newRow("suspended") << C("ORGANIZATION_SUSPENDED") << SessionEnd::organizationSuspended;
        QTest::newRow("disabled") << C("ACCOUNT_DISABLED") << SessionEnd::accountDisabled;
        QTest::newRow("wrong product") << C("WRONG_PRODUCT") << SessionEnd::wrongProduct;
        // A code outside the three named ones falls back to `expired`, as does having no code at
        // all.
        QTest::newRow("another code") << C("REFRESH_TOKEN_REUSED") << SessionEnd::expired;
        // Codes are matched with their case, so this spelling does not count as ACCOUNT_DISABLED.
        QTest::newRow("lower case is another code") << C("account_disabled") << SessionEnd::expired;
        QTest::newRow("none") << C() << SessionEnd::expired;
    }
    void sessionEndsFromReasonCodes()
    {
        QFETCH(std::optional<QString>, code);
        QFETCH(SessionEnd, end);
        QCOMPARE(sessionEndFromCode(code), end);
    }
};

// As this Q_OBJECT class is also defined in a .cpp file, its .moc file has to be included after
// it.
VELMORA_TEST_CLASS(AuthControllerTest)
#include "auth_controller_test.moc"
