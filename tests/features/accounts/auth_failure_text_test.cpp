// The sentences of the accounts' own failures and session ends, in English and Arabic.

#include "features/accounts/presentation/auth_failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "support/test_support.h"

using namespace velmora;

// addColumn and QFETCH work only with types known to Qt's metatype system, so both column types
// are declared here. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(velmora::FailurePtr)
Q_DECLARE_METATYPE(velmora::SessionEnd)

namespace {

// The result is a reference that codeForms keeps across many checks, so the looked-up object has
// to outlive the temporary QLocale.
const VelmoraKitLocalizations &kit(const QString &language)
{
    return lookupVelmoraKitLocalizations(QLocale(language));
}

// The table rows below expect sentences without this number; pendingApprovalNamesTheSupportNumber
// is where it has to show up in the text.
const QString support = QStringLiteral("+966500000000");

} // namespace

class AuthFailureTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Expected sentences are spelled out instead of taken from the kit, so a changed translation
    // fails here. Values must be streamed in column order and with the column's type: a bare
    // literal becomes a QString, and the FailurePtr(...) around each failure gives the pointer
    // type the column was declared with.
    void signInRefusals_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<FailurePtr>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong password, no message") << "en" << FailurePtr(UnauthorizedFailure::make(QStringLiteral("INVALID_CREDENTIALS")))
                                                    << "The email or password is incorrect.";
        // Without a code the failure still reads as a wrong password, so that sentence is the
        // default for an unauthorized answer.
        QTest::newRow("wrong password, Arabic") << "ar" << FailurePtr(UnauthorizedFailure::make())
                                                << "البريد الإلكتروني أو كلمة المرور غير صحيحة.";
        QTest::newRow("a blank message counts as none") << "en" << FailurePtr(UnauthorizedFailure::make(std::nullopt, QStringLiteral("  ")))
                                                        << "The email or password is incorrect.";
        // A message that is not blank replaces the default sentence.
        QTest::newRow("the server's own words") << "en" << FailurePtr(UnauthorizedFailure::make(std::nullopt, QStringLiteral("Nope.")))
                                                << "Nope.";
        QTest::newRow("platform staff") << "en" << FailurePtr(ForbiddenFailure::make(QStringLiteral("PLATFORM_STAFF")))
                                        << "This account is for the Velmora Back Office, the platform team’s portal. It can’t sign in to this app.";
        // The message "x" must not appear: for this code the app's own sentence wins over the
        // server's words, unlike in the row above with "Nope." and the one below with "Verify
        // first."
        QTest::newRow("suspended, Arabic") << "ar" << FailurePtr(ForbiddenFailure::make(QStringLiteral("ORGANIZATION_SUSPENDED"), QStringLiteral("x")))
                                           << "تم إيقاف هذه المؤسسة. تواصل مع دعم Velmora.";
        QTest::newRow("disabled") << "en" << FailurePtr(ForbiddenFailure::make(QStringLiteral("ACCOUNT_DISABLED")))
                                  << "This account has been disabled. Contact Velmora support.";
        // The code counts for an unauthorized failure too; if it were ignored, this would read as
        // a wrong password.
        QTest::newRow("wrong product, unauthorized") << "en" << FailurePtr(UnauthorizedFailure::make(QStringLiteral("WRONG_PRODUCT")))
                                                     << "This sign-in is for another Velmora app. Please sign in again.";
        // A 403 that was not a sign-in refusal reads as the kit says.
        QTest::newRow("plain forbidden") << "en" << FailurePtr(ForbiddenFailure::make(QStringLiteral("FORBIDDEN")))
                                         << "You don’t have permission to do this.";
        QTest::newRow("not verified, with the server's message") << "en"
            << FailurePtr(ForbiddenFailure::make(QStringLiteral("EMAIL_NOT_VERIFIED"), QStringLiteral("Verify first.")))
            << "Verify first.";
        QTest::newRow("network") << "en" << FailurePtr(NetworkFailure::instance())
                                 << "Can’t reach the server. Check your connection and try again.";
    }
    void signInRefusals()
    {
        QFETCH(QString, language);
        QFETCH(FailurePtr, failure);
        QFETCH(QString, text);
        QCOMPARE(AuthFailureText::authFailureMessage(kit(language), failure, support), text);
    }

    void pendingApprovalNamesTheSupportNumber()
    {
        const FailurePtr pending = ForbiddenFailure::make(QStringLiteral("ORGANIZATION_PENDING_APPROVAL"));
        // The English check looks just for the number, so the sentence around it may be reworded;
        // the Arabic one expects the kit's whole sentence with the number filled in.
        QVERIFY(AuthFailureText::authFailureMessage(kit(QStringLiteral("en")), pending, support).contains(support));
        QCOMPARE(AuthFailureText::authFailureMessage(kit(QStringLiteral("ar")), pending, support),
                 kit(QStringLiteral("ar")).awaitingApproval(support));
    }

    // authFormError gives the sentence for the form as a whole, codeFieldError the one for the
    // code field. The second returns an empty optional when the failure is not about the code.
    void codeForms()
    {
        const auto &en = kit(QStringLiteral("en"));
        QCOMPARE(AuthFailureText::authFormError(en, UnauthorizedFailure::make(QStringLiteral("WRONG_PRODUCT")), support),
                 std::optional<QString>(en.otherProductSession()));
        QCOMPARE(AuthFailureText::authFormError(en, NetworkFailure::instance(), support),
                 std::optional<QString>(en.failureNetwork()));
        // A failure of one field gives the form its general sentence; the precise reason comes
        // from codeFieldError, which gets the same kind of failure below.
        QCOMPARE(AuthFailureText::authFormError(en, ValidationFailure::make(QStringLiteral("otp"), ValidationReason::invalidFormat),
                                                support),
                 std::optional<QString>(en.formCheckFields()));

        // An exhausted code reads as expired, whatever field the server named.
        QCOMPARE(AuthFailureText::codeFieldError(
                     kit(QStringLiteral("ar")), ValidationFailure::make(std::nullopt, std::nullopt, QStringLiteral("OTP_ATTEMPTS_EXCEEDED"))),
                 std::optional<QString>(QStringLiteral("انتهت صلاحية هذا الرمز — اطلب رمزًا جديدًا.")));
        QCOMPARE(AuthFailureText::codeFieldError(en, ValidationFailure::make(QStringLiteral("otp"), ValidationReason::invalidFormat)),
                 std::optional<QString>(en.validationInvalidFormat()));
        // A lost connection says nothing about the code, so the field gets no text and the
        // sentence is left to authFormError.
        QCOMPARE(AuthFailureText::codeFieldError(en, NetworkFailure::instance()), std::nullopt);
    }

    // The suspended, disabled and wrong product sentences match those expected in
    // signInRefusals_data, so a member reads the same words whether the sign-in is refused or a
    // running session ends.
    void sessionEnds_data()
    {
        QTest::addColumn<SessionEnd>("end");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("expired") << SessionEnd::expired << "Your session expired. Please sign in again."
                                 << "انتهت جلستك. يرجى تسجيل الدخول مرة أخرى.";
        QTest::newRow("suspended") << SessionEnd::organizationSuspended << "This organization is suspended. Contact Velmora support."
                                   << "تم إيقاف هذه المؤسسة. تواصل مع دعم Velmora.";
        QTest::newRow("disabled") << SessionEnd::accountDisabled << "This account has been disabled. Contact Velmora support."
                                  << "تم تعطيل هذا الحساب. تواصل مع دعم Velmora.";
        QTest::newRow("wrong product") << SessionEnd::wrongProduct << "This sign-in is for another Velmora app. Please sign in again."
                                       << "تسجيل الدخول هذا لتطبيق آخر من Velmora. يرجى تسجيل الدخول مرة أخرى.";
    }
    void sessionEnds()
    {
        QFETCH(SessionEnd, end);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        // A failed QCOMPARE leaves the function, so a wrong English sentence hides the Arabic
        // check of the same row.
        QCOMPARE(AuthFailureText::sessionEndMessage(kit(QStringLiteral("en")), end), english);
        QCOMPARE(AuthFailureText::sessionEndMessage(kit(QStringLiteral("ar")), end), arabic);
    }
};

VELMORA_TEST_CLASS(AuthFailureTextTest)
#include "auth_failure_text_test.moc"
