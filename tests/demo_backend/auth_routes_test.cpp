// The demo backend's accounts through the program's account repository and request pipeline: the
// journeys a member makes, and the server rules they meet on the way.

#include "features/accounts/data/auth_repository_impl.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

using namespace velmora;
using namespace velmora::demo;
using namespace velmora::test;

namespace {

// Every Device gets this same fixed value, so two devices in one test differ by their pipelines
// and tokens, not by the hash.
QCoro::Task<QString> deviceHash()
{
    co_return QString(64, QLatin1Char('e'));
}

// The address and password of the member in the shared seeds. Tests that change the password do so
// on a backend of their own, so the next test finds it unchanged.
const QString demoEmail = QStringLiteral("demo@velmoraevents.com");
const QString demoPassword = QStringLiteral("VelmoraDemo2024");

// One running program: the pipeline over the shared demo backend, and its account repository.
struct Device {
    // Declared first and therefore destroyed last: the repository below is built on this
    // pipeline's api and tokens.
    std::unique_ptr<TestPipeline> net;
    // Shared with the repository, which sets the organization's time zone here on sign-in; tests
    // read it from this pointer.
    std::shared_ptr<OrganizationContext> context = std::make_shared<OrganizationContext>();
    std::shared_ptr<AuthRepositoryImpl> repository;

    // The backend is shared, so several Devices in one test are several clients of the same
    // server, each with its own tokens. The language decides the wording of the server's messages.
    explicit Device(std::shared_ptr<DemoBackend> backend, const QString &language = QStringLiteral("en"))
        : net(std::make_unique<TestPipeline>(std::move(backend)))
    {
        net->language = language;
        auto remote = std::make_shared<RestAuthRemoteDataSource>(net->pipeline->api(), [] { return deviceHash(); });
        repository = std::make_shared<AuthRepositoryImpl>(remote, net->tokens, context);
    }

    // Waits for the task and hands back the whole result, so a test can look at a refusal as
    // easily as at a session.
    Result<AuthSession> signIn(const QString &email, const QString &password)
    {
        return *settle(repository->signIn({email, password, true})).value;
    }
    // Two layers: the result tells whether restoring worked, the optional whether there is a
    // session. A session that was ended elsewhere comes back as a success with nothing in it.
    Result<std::optional<AuthSession>> restore() { return *settle(repository->restoreSession()).value; }
};

// Details that pass each sign-up rule as they stand; signUpRules() spoils one field at a time. The
// phone is the same by default, and a phone can belong to one account only, so a second sign-up in
// the same test needs another.
SignUpDetails newOwner(const QString &email, const QString &phone = QStringLiteral("+971501112233"))
{
    return SignUpDetails{QStringLiteral("Huda"), QStringLiteral("Al Mansoori"), email, phone, QStringLiteral("Garden2026"),
                         QStringLiteral("Palm Events"), QStringLiteral("1"), QStringLiteral("AE"), QStringLiteral("AED")};
}

QString codeOf(const FailurePtr &failure)
{
    return failure ? failure->code().value_or(QString()) : QStringLiteral("<none>");
}

} // namespace

// Each test sends calls from a Device's repository through its pipeline to one backend held in
// memory, then checks the answer and what the device has stored. Time stands still unless a test
// moves m_now, so waits of minutes cost nothing and cooldowns have exact values.
class AuthRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before each test and each table row, so accounts, attempt counts and sent
    // codes do not carry over.
    void init()
    {
        m_now = std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 30), QTime(9, 0), Qt::UTC));
        DemoBackend::Options options;
        // Captures the pointer and not the time, so writing to *m_now later moves the backend's
        // clock as well.
        options.now = [now = m_now] { return *now; };
        m_backend = std::make_shared<DemoBackend>(velmora::test::withSharedSeeds(options));
    }
    void cleanup() { m_backend.reset(); }

    // The demo member of the README signs in (the address in any case, with spaces around it).
    void theDemoMemberSignsIn()
    {
        Device device(m_backend, QStringLiteral("ar"));
        // Both the capitals and the surrounding spaces have to be ignored for the address to match
        // the stored one.
        const Result<AuthSession> session = device.signIn(QStringLiteral("  DEMO@velmoraevents.com "), demoPassword);
        QVERIFY2(session.isOk(), qPrintable(session.toString()));
        QCOMPARE(session.value().user.name(), QStringLiteral("Layla Haddad"));
        QCOMPARE(session.value().organization->name, QStringLiteral("Al Noor Event Halls"));
        QCOMPARE(session.value().role, std::optional<UserRole>(UserRole::owner));
        QCOMPARE(session.value().permissions.size(), 21);
        // Signing in also sets the zone of the shared context, taken from the member's
        // organization.
        QCOMPARE(device.context->zone(), WireZone::named(QStringLiteral("Asia/Riyadh")));
        // The next run restores from the stored refresh token.
        Device nextRun(m_backend);
        // A new Device starts without tokens. Copying just the refresh token over stands for a
        // restart, after which the access token is gone.
        nextRun.net->storeRefreshToken(*device.net->storedRefreshToken());
        QCOMPARE(nextRun.restore().value()->user.id, QStringLiteral("usr-demo-owner"));
    }

    void wrongPasswordsAreRefusedInTheRequestsLanguage()
    {
        Device arabic(m_backend, QStringLiteral("ar"));
        // This counts as the first wrong password for the demo address, and the loop below builds
        // on it.
        const Result<AuthSession> refused = arabic.signIn(demoEmail, QStringLiteral("wrong"));
        QCOMPARE(refused.failure()->kind(), FailureKind::unauthorized);
        QCOMPARE(*refused.failure()->message(), QStringLiteral("البريد الإلكتروني أو كلمة المرور غير صحيحة."));
        // An address without an account is answered with a code about the credentials, not one
        // saying that the account is missing.
        QCOMPARE(*arabic.signIn(QStringLiteral("nobody@x.co"), QStringLiteral("wrong")).failure()->code(),
                 QStringLiteral("INVALID_CREDENTIALS"));

        // Five wrong passwords within 15 minutes: a wait, even for the right one.
        Device english(m_backend);
        // Together with the attempt from the Arabic device these make five. The count belongs to
        // the account, not to the device, and the next attempt is refused although its password is
        // right.
        for (int i = 0; i < 4; ++i)
            QVERIFY(english.signIn(demoEmail, QStringLiteral("wrong")).isErr());
        const Result<AuthSession> locked = english.signIn(demoEmail, demoPassword);
        QCOMPARE(codeOf(locked.failure()), QStringLiteral("TOO_MANY_ATTEMPTS"));
        QVERIFY(locked.failure()->as<RateLimitedFailure>()->retryAfter()->count() > 0);
        *m_now = m_now->addSecs(901);
        // 15 minutes are 900 seconds, so at 901 the earlier attempts no longer block the account.
        QVERIFY(english.signIn(demoEmail, demoPassword).isOk());
    }

    // A code that is not six digits is refused in the request's language; the Arabic sentence
    // writes its number in Arabic-Indic digits, as the program's own Arabic texts do.
    void aMalformedCodeIsRefusedInTheRequestsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << "en" << "Enter the 6-digit code.";
        QTest::newRow("ar") << "ar" << "أدخل الرمز المكوّن من ٦ أرقام.";
    }
    void aMalformedCodeIsRefusedInTheRequestsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        Device device(m_backend, language);
        // Four characters, two of them letters, so the code fails on its form whichever code was
        // sent.
        const auto refused = *settle(device.repository->verifyResetCode(QStringLiteral("12ab"), demoEmail)).value;
        QVERIFY(refused.isErr());
        const auto *validation = refused.failure()->as<ValidationFailure>();
        // as<>() gives null for another kind of failure, so this has to come before the message is
        // read.
        QVERIFY(validation);
        QCOMPARE(validation->message(), std::optional<QString>(message));
    }

    // Sign up → verify → signed in, with the rules met on the way.
    void signUpVerifyAndSignIn()
    {
        Device device(m_backend);
        const Result<CodeSent> sent = *settle(device.repository->signUp(newOwner(QStringLiteral("huda@palm.ae")))).value;
        QVERIFY2(sent.isOk(), qPrintable(sent.toString()));
        // The answer repeats the address and gives the wait before another code may be sent.
        QCOMPARE(sent.value(), (CodeSent{QStringLiteral("huda@palm.ae"), std::chrono::seconds(60)}));

        // Not verified yet: sign-in is refused with the rewritten code and the server's words.
        const Result<AuthSession> early = device.signIn(QStringLiteral("huda@palm.ae"), QStringLiteral("Garden2026"));
        QCOMPARE(codeOf(early.failure()), QStringLiteral("EMAIL_NOT_VERIFIED"));
        QVERIFY(early.failure()->message());

        // A new code moments later is held back for the rest of the cooldown.
        const auto resend = *settle(device.repository->resendCode(QStringLiteral("huda@palm.ae"), CodePurpose::emailVerification)).value;
        // The clock has not moved since the sign-up, so the full 60 seconds are left.
        QCOMPARE(codeOf(resend.failure()), QStringLiteral("OTP_COOLDOWN"));
        QCOMPARE(resend.failure()->as<RateLimitedFailure>()->retryAfter(), std::optional<std::chrono::seconds>(60));

        // One wrong code does not use up the real one, which still works right below.
        const auto wrong = *settle(device.repository->verifyEmail(QStringLiteral("000000"), QStringLiteral("huda@palm.ae"))).value;
        QCOMPARE(codeOf(wrong.failure()), QStringLiteral("INVALID_OTP"));
        QCOMPARE(*wrong.failure()->as<ValidationFailure>()->field(), QStringLiteral("otp"));

        // A successful check of the code returns a full session, so no separate sign-in follows;
        // the tokens are already stored.
        const auto verified =
            *settle(device.repository->verifyEmail(demoVerificationCode(), QStringLiteral("huda@palm.ae"))).value;
        QVERIFY2(verified.isOk(), qPrintable(verified.toString()));
        const AuthSession &session = verified.value();
        QCOMPARE(session.user.name(), QStringLiteral("Huda Al Mansoori"));
        QCOMPARE(session.role, std::optional<UserRole>(UserRole::owner));
        QCOMPARE(session.organization->name, QStringLiteral("Palm Events"));
        QCOMPARE(session.organization->countryCode, QStringLiteral("AE"));
        // The sign-up sends a country but no time zone; for AE the organization is given
        // Asia/Dubai.
        QCOMPARE(session.organization->timeZone, std::optional<QString>(QStringLiteral("Asia/Dubai")));
        QCOMPARE(session.organization->currency, (Currency{QStringLiteral("AED"), QStringLiteral("AED"), 2}));
        QVERIFY(session.can(PermissionKey::payroll));
        QVERIFY(device.net->tokens->accessToken());
        QCOMPARE(device.context->zone(), WireZone::named(QStringLiteral("Asia/Dubai")));

        // The code worked once; the address is verified and signs in from now on.
        const auto again = *settle(device.repository->verifyEmail(demoVerificationCode(), QStringLiteral("huda@palm.ae"))).value;
        // Sending the same code again is answered by the state of the address, not as a wrong
        // code.
        QCOMPARE(codeOf(again.failure()), QStringLiteral("EMAIL_ALREADY_VERIFIED"));
        // A separate Device without stored tokens, so this session can only come from the e-mail
        // and password.
        Device laptop(m_backend);
        QVERIFY(laptop.signIn(QStringLiteral("HUDA@palm.ae"), QStringLiteral("Garden2026")).isOk());

        // The other features know the new member through the backend's member list.
        const auto listed = std::find_if(m_backend->members().cbegin(), m_backend->members().cend(), [&](const QJsonObject &m) {
            return m.value("identity").toObject().value("user").toObject().value("id").toString() == session.user.id;
        });
        QVERIFY(listed != m_backend->members().cend());
        // The member list is open to the other features, so the password must not be part of the
        // record.
        QVERIFY(!listed->contains("password"));
        QCOMPARE(listed->value("identity").toObject().value("user").toObject().value("email_verified"), QJsonValue(true));
    }

    void signUpRules_data()
    {
        // Picks which field signUpRules() changes in otherwise valid details, so each row breaks
        // one rule.
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        QTest::newRow("e-mail in use") << 0 << "EMAIL_TAKEN" << "email";
        QTest::newRow("phone in use") << 1 << "PHONE_TAKEN" << "";
        QTest::newRow("no phone") << 2 << "VALIDATION_ERROR" << "phone";
        QTest::newRow("weak password") << 3 << "VALIDATION_ERROR" << "password";
        QTest::newRow("unknown organization type") << 4 << "VALIDATION_ERROR" << "organizationType";
        QTest::newRow("unknown country") << 5 << "VALIDATION_ERROR" << "countryCode";
        QTest::newRow("unknown currency") << 6 << "VALIDATION_ERROR" << "currencyCode";
    }
    void signUpRules()
    {
        QFETCH(int, change);
        QFETCH(QString, code);
        QFETCH(QString, field);
        SignUpDetails details = newOwner(QStringLiteral("new@palm.ae"));
        switch (change) {
        // Differs from the demo address only in its capitals, and must still count as taken.
        case 0: details.email = QStringLiteral("Demo@VelmoraEvents.com"); break;
        case 1: details.phone = QStringLiteral("+966 50 123 4567"); break; // the demo member's, written apart
        case 2: details.phone.clear(); break;
        // Seven letters and no digit.
        case 3: details.password = QStringLiteral("gardens"); break;
        case 4: details.organizationType = QStringLiteral("99"); break;
        case 5: details.countryCode = QStringLiteral("XX"); break;
        case 6: details.currencyCode = QStringLiteral("XXX"); break;
        }
        Device device(m_backend);
        const auto refused = *settle(device.repository->signUp(details)).value;
        QCOMPARE(codeOf(refused.failure()), code);
        // For a ValidationFailure the field column is compared. Another failure has to be a
        // conflict, and the field column is then not looked at.
        if (const auto *validation = refused.failure()->as<ValidationFailure>())
            QCOMPARE(validation->field().value_or(QString()), field);
        else
            QCOMPARE(refused.failure()->kind(), FailureKind::conflict);
    }

    // Wrong codes use the code up; time does too; a new one comes after the cooldown, at most five
    // an hour.
    void codesRunOut()
    {
        Device device(m_backend);
        QVERIFY(settle(device.repository->signUp(newOwner(QStringLiteral("c@palm.ae")))).value->isOk());
        // The first four wrong codes are refused one by one; the fifth reports that the attempts
        // are used up.
        for (int i = 0; i < 4; ++i) {
            const auto wrong = *settle(device.repository->verifyEmail(QStringLiteral("111111"), QStringLiteral("c@palm.ae"))).value;
            QCOMPARE(codeOf(wrong.failure()), QStringLiteral("INVALID_OTP"));
        }
        const auto fifth = *settle(device.repository->verifyEmail(QStringLiteral("111111"), QStringLiteral("c@palm.ae"))).value;
        QCOMPARE(codeOf(fifth.failure()), QStringLiteral("OTP_ATTEMPTS_EXCEEDED"));
        // Even the right code no longer helps, because the limit belongs to the code that was
        // sent. Only a new code gets past it.
        const auto right = *settle(device.repository->verifyEmail(demoVerificationCode(), QStringLiteral("c@palm.ae"))).value;
        QCOMPARE(codeOf(right.failure()), QStringLiteral("OTP_ATTEMPTS_EXCEEDED"));

        *m_now = m_now->addSecs(61);
        // 61 seconds is just past the 60-second cooldown. The value returned is the wait that now
        // applies after this new code.
        QCOMPARE(settle(device.repository->resendCode(QStringLiteral("c@palm.ae"), CodePurpose::emailVerification)).value->value(),
                 std::chrono::seconds(60));
        *m_now = m_now->addSecs(601); // past the new code's ten minutes
        const auto late = *settle(device.repository->verifyEmail(demoVerificationCode(), QStringLiteral("c@palm.ae"))).value;
        // Ten minutes are 600 seconds and 601 have passed, so the right code is refused for its
        // age and not as a wrong one.
        QCOMPARE(codeOf(late.failure()), QStringLiteral("OTP_EXPIRED"));

        // The sign-up's code and the resend are two of this hour's five; three more reach the limit.
        for (int i = 0; i < 3; ++i) {
            *m_now = m_now->addSecs(61);
            // Each round moves 61 seconds on, so the cooldown is not what stops a request here.
            // Counted from the sign-up, these codes are sent at 723, 784 and 845 seconds.
            QVERIFY(settle(device.repository->resendCode(QStringLiteral("c@palm.ae"), CodePurpose::emailVerification))
                        .value->isOk());
        }
        *m_now = m_now->addSecs(61);
        const auto capped = *settle(device.repository->resendCode(QStringLiteral("c@palm.ae"), CodePurpose::emailVerification)).value;
        QCOMPARE(codeOf(capped.failure()), QStringLiteral("TOO_MANY_ATTEMPTS"));
        // At 906 seconds the cooldown is over, so a wait longer than 60 seconds must come from the
        // hourly limit.
        QVERIFY(capped.failure()->as<RateLimitedFailure>()->retryAfter()->count() > 60);
        // The limit stops new codes, not the last one sent: it is 61 seconds old, well within its
        // ten minutes, and its attempts are untouched.
        QVERIFY(settle(device.repository->verifyEmail(demoVerificationCode(), QStringLiteral("c@palm.ae"))).value->isOk());
    }

    // Reset in three steps; the old password and every signed-in device are then refused.
    void aPasswordResetInThreeSteps()
    {
        // Signed in before the reset, so that there is an open session for the reset to end.
        Device office(m_backend);
        QVERIFY(office.signIn(demoEmail, demoPassword).isOk());

        Device device(m_backend);
        const auto sent = *settle(device.repository->requestPasswordReset(demoEmail)).value;
        QCOMPARE(sent.value(), (CodeSent{demoEmail, std::chrono::seconds(60)}));
        const auto wrong = *settle(device.repository->verifyResetCode(QStringLiteral("123456"), demoEmail)).value;
        // As with sign-up, one wrong code leaves the real one usable for the next step.
        QCOMPARE(codeOf(wrong.failure()), QStringLiteral("INVALID_OTP"));
        // The code is exchanged for a ticket, and the ticket, not the code, allows the new
        // password to be set.
        const auto ticket = *settle(device.repository->verifyResetCode(demoVerificationCode(), demoEmail)).value;
        QVERIFY2(ticket.isOk(), qPrintable(ticket.toString()));
        QVERIFY(settle(device.repository->resetPassword(QStringLiteral("NewDemo2026"), ticket.value())).value->isOk());
        // A ticket works once.
        QCOMPARE(codeOf(settle(device.repository->resetPassword(QStringLiteral("Other2026"), ticket.value())).value->failure()),
                 QStringLiteral("RESET_TOKEN_INVALID"));

        QCOMPARE(device.signIn(demoEmail, demoPassword).failure()->kind(), FailureKind::unauthorized);
        QVERIFY(device.signIn(demoEmail, QStringLiteral("NewDemo2026")).isOk());
        // The office's session ended with the reset: its reload finds no session.
        const auto restored = office.restore();
        // The ended session is reported as a success without a session, so the program can show
        // the sign-in page and not an error.
        QVERIFY(restored.isOk() && !restored.value());
    }

    // Neither step may tell whether an account exists. The first answers with the same 60 seconds
    // as for a real account, and the second refuses even the code that works for real accounts,
    // with the code used for a wrong one.
    void anUnknownAddressGetsTheSameAnswer()
    {
        Device device(m_backend);
        QCOMPARE(settle(device.repository->requestPasswordReset(QStringLiteral("nobody@x.co"))).value->value().cooldown,
                 std::chrono::seconds(60));
        QCOMPARE(codeOf(settle(device.repository->verifyResetCode(demoVerificationCode(), QStringLiteral("nobody@x.co")))
                            .value->failure()),
                 QStringLiteral("INVALID_OTP"));
    }

    void aProfileChangeReturnsNewTokens()
    {
        Device device(m_backend);
        QVERIFY(device.signIn(demoEmail, demoPassword).isOk());
        // Taken before the change so that the new access token can be compared with it.
        const QString before = *device.net->tokens->accessToken();
        // The member's own unchanged address is sent along and must not count as taken.
        const auto saved = *settle(device.repository->updateProfile(
                                       {QStringLiteral("Layla"), QStringLiteral("Haddad-Nasser"), demoEmail,
                                        QStringLiteral("+966501234568")}))
                                .value;
        QVERIFY2(saved.isOk(), qPrintable(saved.toString()));
        QCOMPARE(saved.value().user.name(), QStringLiteral("Layla Haddad-Nasser"));
        QVERIFY(*device.net->tokens->accessToken() != before);
        // The device can still restore with the tokens it now holds, and the user that comes back
        // has the new phone.
        QCOMPARE(device.restore().value()->user.phone, std::optional<QString>(QStringLiteral("+966501234568")));

        // Another account's address is taken.
        QVERIFY(settle(device.repository->signUp(newOwner(QStringLiteral("p@palm.ae")))).value->isOk());
        // The address differs from the other account's only in its capitals. That account has not
        // been verified, yet it already holds the address.
        const auto taken = *settle(device.repository->updateProfile(
                                       {QStringLiteral("Layla"), QStringLiteral("H"), QStringLiteral("P@palm.ae"),
                                        QStringLiteral("+966501234568")}))
                                .value;
        QCOMPARE(codeOf(taken.failure()), QStringLiteral("EMAIL_TAKEN"));
        QCOMPARE(taken.failure()->kind(), FailureKind::conflict);
    }

    void changingThePassword()
    {
        // A second signed-in device of the same member, used at the end to see what the change
        // does to other sessions.
        Device phone(m_backend);
        QVERIFY(phone.signIn(demoEmail, demoPassword).isOk());
        Device device(m_backend);
        QVERIFY(device.signIn(demoEmail, demoPassword).isOk());

        const auto wrong = *settle(device.repository->changePassword(QStringLiteral("nope"), QStringLiteral("Changed2026"))).value;
        QCOMPARE(codeOf(wrong.failure()), QStringLiteral("WRONG_PASSWORD"));
        // The failure names the form field to mark, so the current password is shown as wrong and
        // not the new one.
        QCOMPARE(*wrong.failure()->as<ValidationFailure>()->field(), QStringLiteral("currentPassword"));
        QVERIFY(device.net->tokens->accessToken()); // a field error, not the end of the session
        // The current password is right here, so the refusal is about the new one being the same.
        const auto same = *settle(device.repository->changePassword(demoPassword, demoPassword)).value;
        QCOMPARE(codeOf(same.failure()), QStringLiteral("PASSWORD_UNCHANGED"));

        QVERIFY(settle(device.repository->changePassword(demoPassword, QStringLiteral("Changed2026"))).value->isOk());
        // This device goes on; the other one is signed out.
        QVERIFY(device.restore().value().has_value());
        // The same sign of an ended session as after a reset: restoring succeeds but finds none.
        QVERIFY(!phone.restore().value().has_value());
        QVERIFY(device.signIn(demoEmail, QStringLiteral("Changed2026")).isOk());
    }

    void aDeletedAccountCannotSignIn()
    {
        Device device(m_backend);
        QVERIFY(settle(device.repository->signUp(newOwner(QStringLiteral("gone@palm.ae")))).value->isOk());
        // Verifying also signs the device in, which it must be to delete its own account.
        QVERIFY(settle(device.repository->verifyEmail(demoVerificationCode(), QStringLiteral("gone@palm.ae"))).value->isOk());

        // The sign-up used Garden2026, so this password is wrong by one digit. The refusal names a
        // field and leaves the session as it was.
        const auto wrong = *settle(device.repository->deleteAccount(QStringLiteral("Garden2025"))).value;
        QCOMPARE(*wrong.failure()->as<ValidationFailure>()->field(), QStringLiteral("password"));
        QVERIFY(device.net->tokens->accessToken());

        // Counted after the sign-up and the refused deletion, so the difference below comes from
        // the successful deletion alone.
        const int members = int(m_backend->members().size());
        QVERIFY(settle(device.repository->deleteAccount(QStringLiteral("Garden2026"))).value->isOk());
        QCOMPARE(int(m_backend->members().size()), members - 1);
        QVERIFY(!device.net->tokens->accessToken());
        // Both tokens have to go. A refresh token left in storage would be tried at the next
        // start.
        QCOMPARE(device.net->storedRefreshToken(), std::nullopt);
        // With the account gone, the old password gets the same kind of refusal as a wrong one.
        QCOMPARE(device.signIn(QStringLiteral("gone@palm.ae"), QStringLiteral("Garden2026")).failure()->kind(),
                 FailureKind::unauthorized);
        // The address and phone are free again.
        QVERIFY(settle(device.repository->signUp(newOwner(QStringLiteral("gone@palm.ae")))).value->isOk());
    }

    // Nothing the demo backend or the pipeline writes to the log carries a password or a code.
    void passwordsStayOutOfTheLog()
    {
        // Static because the message handler is a plain function pointer and its lambda cannot
        // capture a local. It keeps its content between calls, hence the clear.
        static QStringList logged;
        logged.clear();
        // Replaces the handler for the whole process, so the previous one is kept and put back
        // after the calls.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            logged.append(text);
        });
        Device device(m_backend);
        // The wrong and the new password both contain "Secret", so one search in the log covers
        // both; the demo password is searched for separately.
        QVERIFY(device.signIn(demoEmail, QStringLiteral("Secret-Wrong-1")).isErr());
        QVERIFY(device.signIn(demoEmail, demoPassword).isOk());
        QVERIFY(settle(device.repository->changePassword(demoPassword, QStringLiteral("Secret-New-2"))).value->isOk());
        settle(device.repository->signOut());
        // Gives work still queued after signing out a moment in the event loop, so that its log
        // lines are caught as well.
        QTest::qWait(10);
        // Put back before the checks, since a failing QVERIFY2 leaves the method at once and
        // writes a message of its own.
        qInstallMessageHandler(previous);
        for (const QString &line : std::as_const(logged)) {
            QVERIFY2(!line.contains(QStringLiteral("Secret")) && !line.contains(demoPassword), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("demo-access.")), qPrintable(line));
        }
    }

private:
    // The backend's clock reads this same object. Tests change the time in place, because pointing
    // m_now at a new object would leave the backend on the old one.
    std::shared_ptr<QDateTime> m_now;
    std::shared_ptr<DemoBackend> m_backend;
};

VELMORA_TEST_CLASS(AuthRoutesTest)
#include "auth_routes_test.moc"
