// The account use cases: their checks, in order and with their field keys, and what they send.

#include "features/accounts/domain/account_use_cases.h"
#include "scripted_auth_repository.h"
#include "support/network/settle.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

// Runs account use cases against a scripted repository and compares two things: the failure
// reasons, flattened to "field:reason" text, and the repository's log of calls. Each test queues
// its answers first, runs the use case to its end with settle, then reads the result and the log.
// Input that fails a check must leave no trace in the log, which shows that checking comes before
// any request. The metatype declaration lets an optional reason travel through a QTest data
// column.
Q_DECLARE_METATYPE(std::optional<velmora::ValidationReason>)

namespace {

// "field:reason" of every reason a failure holds, in order.
QStringList reasonsOf(const FailurePtr &failure)
{
    // A null failure and a failure of another kind both end in the marker text, so a wrong outcome
    // shows up as a readable difference in QCOMPARE instead of a null dereference.
    QStringList result;
    const auto *validation = failure ? failure->as<ValidationFailure>() : nullptr;
    if (!validation)
        return {QStringLiteral("<not a validation failure>")};
    // The order of reasons() is kept, so comparing the lists also checks the order in which fields
    // were refused. A short password gives "password:tooShort".
    for (const auto &[field, reason] : validation->reasons())
        result.append(field + QLatin1Char(':') + validationReasonName(reason));
    return result;
}

// Details that pass every check, with spaces around the typed fields so that trimming can be seen.
// The password has them too, so a caller must pass details.password itself, or set a new one, for
// the confirmation to match.
SignUpDetails validDetails()
{
    // Values are given by position and are all strings, so they must follow the member order of
    // SignUpDetails. The password comes fifth here, although its reasons are reported last.
    return SignUpDetails{QStringLiteral(" Layla "), QStringLiteral(" Haddad "), QStringLiteral(" layla@alnoor.sa "),
                         QStringLiteral(" +966 50 123 4567 "), QStringLiteral(" abcdefg1 "), QStringLiteral(" Al Noor "),
                         QStringLiteral("7"), QStringLiteral("SA"), QStringLiteral("SAR")};
}

// Gives nullopt for success, for another kind of failure and for a validation failure that does
// not name the field. A test that expects nullopt therefore needs a second check, as codes() does
// with the call log.
std::optional<ValidationReason> reasonFor(const FailurePtr &failure, const QString &field)
{
    const auto *validation = failure ? failure->as<ValidationFailure>() : nullptr;
    return validation ? validation->reasonFor(field) : std::nullopt;
}

} // namespace

class AccountUseCasesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and again before each data row. The exact
    // call counts below rely on that fresh repository.
    void init() { m_repository = std::make_shared<ScriptedAuthRepository>(); }

    void signUpChecksEveryFieldInOrder()
    {
        // The use case is a temporary, but it lives until the end of the full expression, so it is
        // still there while settle runs the call.
        const auto result = settle(SignUp(m_repository).call(SignUpDetails{}, QString()));
        const FailurePtr failure = result.value->failure();
        // An empty confirmation equals an empty password: no mismatch.
        QCOMPARE(reasonsOf(failure),
                 (QStringList{"firstName:required", "lastName:required", "email:required", "phone:required",
                              "organizationName:required", "organizationType:required", "countryCode:required",
                              "currencyCode:required", "password:required"}));
        // field() names the first reason recorded, so it depends on the order compared above.
        QCOMPARE(*failure->as<ValidationFailure>()->field(), QStringLiteral("firstName"));
        QVERIFY(m_repository->calls.isEmpty());
    }

    void nameLengths_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("organizationName");
        QTest::addColumn<QStringList>("reasons");
        // Length is measured after trimming: 2 + 100 + 2 characters are typed, 100 are counted,
        // and 100 is still allowed.
        QTest::newRow("100 characters with spaces around") << "  " + QString(100, 'a') + "  " << "Al Noor" << QStringList();
        QTest::newRow("101 characters") << QString(101, 'a') << "Al Noor" << QStringList{"firstName:tooLong"};
        QTest::newRow("organization of 200") << "Layla" << QString(200, 'o') << QStringList();
        QTest::newRow("organization of 201") << "Layla" << QString(201, 'o') << QStringList{"organizationName:tooLong"};
    }
    void nameLengths()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, organizationName);
        QFETCH(QStringList, reasons);
        SignUpDetails details = validDetails();
        details.firstName = firstName;
        details.organizationName = organizationName;
        // validate needs neither a repository nor settle. It returns null when nothing is wrong,
        // hence the test before reasonsOf, which would turn null into its marker text. The
        // password confirms itself, so no mismatch can join the reasons.
        const ValidationFailurePtr failure = SignUp::validate(details, details.password);
        QCOMPARE(failure ? reasonsOf(failure) : QStringList(), reasons);
    }

    // The new-password rules, on every form that sets one (here sign-up's "password").
    void passwordRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("reasons");
        // Seven letters and one digit: eight characters are enough.
        QTest::newRow("letters and a digit") << "abcdefg1" << "abcdefg1" << QStringList();
        QTest::newRow("no digit") << "abcdefgh" << "abcdefgh" << QStringList{"password:passwordLetterDigit"};
        QTest::newRow("short, letters and digits") << "abc12" << "abc12" << QStringList{"password:tooShort"};
        // This password lacks a digit too, yet only the length is reported: a field gets one
        // reason, and length is checked before the mix of letters and digits.
        QTest::newRow("six letters: the first reason wins") << "abcdef" << "abcdef" << QStringList{"password:tooShort"};
        // Long enough by count, but a new password of nothing but spaces is treated as missing.
        QTest::newRow("eight spaces") << "        " << "        " << QStringList{"password:required"};
        // Eleven characters including three ASCII digits, so length and digits are fine: what
        // fails is that Arabic letters do not count as letters.
        QTest::newRow("Arabic letters and digits") << QStringLiteral("كلمةالسر123") << QStringLiteral("كلمةالسر123")
                                                   << QStringList{"password:passwordLetterDigit"};
        QTest::newRow("Arabic-Indic digits are no digits") << QStringLiteral("abcdefg١") << QStringLiteral("abcdefg١")
                                                           << QStringList{"password:passwordLetterDigit"};
        // Password and confirmation are compared as typed. Trimming either one first would hide
        // this difference.
        QTest::newRow("confirmation with a trailing space") << "abcdefg1" << "abcdefg1 "
                                                            << QStringList{"confirmPassword:mismatch"};
        // The mismatch is checked apart from the password's own rules, so both reasons are
        // reported, the password's first.
        QTest::newRow("both wrong") << "abc" << "abd"
                                    << QStringList{"password:tooShort", "confirmPassword:mismatch"};
    }
    void passwordRules()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, reasons);
        SignUpDetails details = validDetails();
        details.password = password;
        const ValidationFailurePtr failure = SignUp::validate(details, confirmation);
        QCOMPARE(failure ? reasonsOf(failure) : QStringList(), reasons);

        // The same rules under "newPassword" for a reset.
        m_repository->resetPasswordAnswers.answer(Ok{Unit{}});
        const auto reset = settle(ResetPassword(m_repository).call(password, confirmation, {QStringLiteral("t")}));
        QStringList renamed = reasons;
        // The replacement is case-sensitive, so "password:tooShort" becomes "newPassword:tooShort"
        // while "confirmPassword:mismatch", with its capital P, stays as it is.
        renamed.replaceInStrings(QStringLiteral("password:"), QStringLiteral("newPassword:"));
        QCOMPARE(reset.value->isOk() ? QStringList() : reasonsOf(reset.value->failure()), renamed);
        // The answer is queued for every row, but only a row without reasons may use it.
        QCOMPARE(m_repository->resetPasswordAnswers.calls(), reasons.isEmpty() ? 1 : 0);
    }

    void signUpSendsTrimmedDetails()
    {
        m_repository->signUpAnswers.answer(Ok{CodeSent{QStringLiteral("layla@alnoor.sa"), std::chrono::seconds(60)}});
        SignUpDetails details = validDetails();
        // The trailing space is part of the password. It is repeated in the confirmation below,
        // and the sign-up is accepted.
        details.password = QStringLiteral("abcdefg1 ");
        const auto result = settle(SignUp(m_repository).call(details, QStringLiteral("abcdefg1 ")));
        QVERIFY(result.value->isOk());
        // The log entry shows the first name and address without the spaces validDetails() puts
        // around them.
        QCOMPARE(m_repository->calls, QStringList{"signUp Layla layla@alnoor.sa"});
    }

    void codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<std::optional<ValidationReason>>("reason");
        using R = std::optional<ValidationReason>;
        // An empty optional marks a code that is accepted.
        QTest::newRow("six digits with spaces") << " 123456 " << R();
        QTest::newRow("five digits") << "12345" << R(ValidationReason::invalidFormat);
        QTest::newRow("seven digits") << "1234567" << R(ValidationReason::invalidFormat);
        QTest::newRow("a letter among them") << "12a456" << R(ValidationReason::invalidFormat);
        // Six characters that Unicode counts as digits, but only ASCII digits are taken.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣٤٥٦") << R(ValidationReason::invalidFormat);
        QTest::newRow("empty") << "" << R(ValidationReason::required);
        // After trimming nothing is left, so the reason is `required` and not `invalidFormat`: the
        // empty check comes before the format check.
        QTest::newRow("spaces") << "   " << R(ValidationReason::required);
    }
    void codes()
    {
        QFETCH(QString, code);
        QFETCH(std::optional<ValidationReason>, reason);
        m_repository->verifyEmailAnswers.answer(Ok{memberSession()});
        m_repository->resetCodeAnswers.answer(Ok{PasswordResetTicket{QStringLiteral("ticket")}});
        // The audience admits memberSession(), so the rows differ only by their code.
        const auto audience = std::make_shared<const OrganizationsAudience>(VelmoraProduct::events);
        const auto verified = settle(VerifyEmail(m_repository, audience).call(code, QStringLiteral(" a@b.co ")));
        const auto ticket = settle(VerifyResetCode(m_repository).call(code, QStringLiteral("a@b.co")));
        QCOMPARE(reasonFor(verified.value->failure(), QStringLiteral("otp")), reason);
        QCOMPARE(reasonFor(ticket.value->failure(), QStringLiteral("otp")), reason);
        // In the first entry, the two spaces before the address are the log's separator and the
        // address's own leading space. Trimming the address in VerifyEmail would break this line.
        if (!reason) {
            // The code trimmed, the address as the step before gave it.
            QCOMPARE(m_repository->calls,
                     (QStringList{"verifyEmail 123456  a@b.co ", "verifyResetCode 123456 a@b.co"}));
        } else {
            QVERIFY(m_repository->calls.isEmpty());
        }
    }

    // A verified address whose organization belongs to another product is refused and signed out.
    void verifyEmailAppliesTheAudience()
    {
        // The repository accepts the code here. The refusal comes afterwards, when the returned
        // session is held against the audience.
        m_repository->verifyEmailAnswers.answer(Ok{memberSession(QStringLiteral("usr-t"), VelmoraProduct::tolvane)});
        const auto audience = std::make_shared<const OrganizationsAudience>(VelmoraProduct::events);
        const auto result = settle(VerifyEmail(m_repository, audience).call(QStringLiteral("123456"), QStringLiteral("a@b.co")));
        QCOMPARE(result.value->failure()->kind(), FailureKind::forbidden);
        QCOMPARE(*result.value->failure()->code(), QStringLiteral("WRONG_PRODUCT"));
        QCOMPARE(m_repository->signOuts, 1);
    }

    void passwordResetRequestChecksAndTrims()
    {
        m_repository->resetRequestAnswers.answer(Ok{CodeSent{QStringLiteral("a@b.co"), std::chrono::seconds(60)}});
        // "a@b" is refused for having no dot in its domain. The call never reaches the repository,
        // so the queued answer is left for the second call and the log ends with a single entry.
        const auto bad = settle(RequestPasswordReset(m_repository).call(QStringLiteral("a@b")));
        QCOMPARE(reasonsOf(bad.value->failure()), QStringList{"email:invalidEmail"});
        const auto sent = settle(RequestPasswordReset(m_repository).call(QStringLiteral("  a@b.co ")));
        QVERIFY(sent.value->isOk());
        QCOMPARE(m_repository->calls, QStringList{"requestPasswordReset a@b.co"});
    }

    void profileChecksAndTrims()
    {
        const auto audience = std::make_shared<const OrganizationsAudience>(VelmoraProduct::events);
        const auto empty = settle(UpdateProfile(m_repository, audience).call(ProfileChanges{}));
        QCOMPARE(reasonsOf(empty.value->failure()),
                 (QStringList{"firstName:required", "lastName:required", "email:required", "phone:required"}));
        // A phone of "1" brings no reason: it has to be present, but this short value is accepted.
        // The other two reasons follow field order.
        QCOMPARE(reasonsOf(UpdateProfile::validate({QString(101, 'x'), QStringLiteral("H"), QStringLiteral("bad"),
                                                    QStringLiteral("1")})),
                 (QStringList{"firstName:tooLong", "email:invalidEmail"}));

        m_repository->profileAnswers.answer(Ok{memberSession()});
        const auto saved = settle(UpdateProfile(m_repository, audience)
                                      .call({QStringLiteral(" Layla "), QStringLiteral(" H "), QStringLiteral(" l@a.sa "),
                                             QStringLiteral(" 050 ")}));
        QVERIFY(saved.value->isOk());
        QCOMPARE(m_repository->calls, QStringList{"updateProfile Layla l@a.sa"});
    }

    void changePasswordChecks_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("no current password") << "" << "abcdefg1" << "abcdefg1" << QStringList{"currentPassword:required"};
        // The current password is only checked for being empty, so three spaces pass, whereas a
        // new password of spaces is `required`.
        QTest::newRow("a current password of spaces goes to the server") << "   " << "abcdefg1" << "abcdefg1" << QStringList();
        QTest::newRow("a weak new password") << "old" << "abcdefgh" << "abcdefgh"
                                             << QStringList{"newPassword:passwordLetterDigit"};
        // An empty new password still gets compared with its confirmation, so "x" adds a mismatch
        // to the two missing fields.
        QTest::newRow("nothing") << "" << "" << "x"
                                 << QStringList{"currentPassword:required", "newPassword:required", "confirmPassword:mismatch"};
    }
    void changePasswordChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, reasons);
        m_repository->changePasswordAnswers.answer(Ok{Unit{}});
        const auto result = settle(ChangePassword(m_repository).call(current, next, confirmation));
        QCOMPARE(result.value->isOk() ? QStringList() : reasonsOf(result.value->failure()), reasons);
        // The expected entry is built from the raw inputs, so trimming either password would show.
        // A refused row must leave the log empty.
        QCOMPARE(m_repository->calls,
                 reasons.isEmpty() ? QStringList{"changePassword " + current + " " + next} : QStringList());
    }

    void deleteAccountNeedsAPasswordAsTyped()
    {
        // One answer is enough for both calls, because the empty password is refused before the
        // repository is asked.
        m_repository->deleteAnswers.answer(Ok{Unit{}});
        const auto empty = settle(DeleteAccount(m_repository).call(QString()));
        QCOMPARE(reasonsOf(empty.value->failure()), QStringList{"password:required"});
        const auto spaces = settle(DeleteAccount(m_repository).call(QStringLiteral("   ")));
        QVERIFY(spaces.value->isOk());
        // Four spaces follow the name: one separator and the three that were typed.
        QCOMPARE(m_repository->calls, QStringList{"deleteAccount    "});
    }

    void resendCodeSendsAsGiven()
    {
        m_repository->resendAnswers.answer(Ok{std::chrono::seconds(30)});
        const auto result = settle(ResendCode(m_repository).call(QStringLiteral("a@b.co"), CodePurpose::passwordReset));
        QCOMPARE(result.value->value(), std::chrono::seconds(30));
        // The final 1 is CodePurpose::passwordReset logged as a number, so renumbering that enum
        // changes this text.
        QCOMPARE(m_repository->calls, QStringList{"resendCode a@b.co 1"});
    }

private:
    // Shared with each use case a test builds. The fixture keeps its own share so the log can be
    // read after those temporaries are gone.
    std::shared_ptr<ScriptedAuthRepository> m_repository;
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file.
VELMORA_TEST_CLASS(AccountUseCasesTest)
#include "account_use_cases_test.moc"
