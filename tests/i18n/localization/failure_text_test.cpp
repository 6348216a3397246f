/*
 * Checks how failures become the sentences a user reads, in English and in Arabic. A table drives
 * one failure and one language at a time through failureMessage; later tests go down to a single
 * field's error, a form's banner, role labels and file sizes. Field and banner work as a pair: a
 * covered key gets its own error while the banner merely points to it, and a key the form doesn't
 * show sends its sentence to the banner. Expected texts are written out in full, so a change of
 * wording in the localizations has to be repeated here.
 */
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "support/test_support.h"

#include <stdexcept>

using namespace velmora;
using namespace std::chrono_literals;

// QTest keeps table cells by metatype, so addColumn and QFETCH need this declaration for
// FailurePtr. The macro specialises a Qt template and therefore stands at global scope, with the
// qualified name.
Q_DECLARE_METATYPE(velmora::FailurePtr)

namespace {

// Hands on the reference that the lookup returns, so callers rely on an object that outlives the
// call; labels() holds one for its whole length. A language without a localization would make the
// lookup throw instead of falling back.
const VelmoraKitLocalizations &kit(const QString &language)
{
    return lookupVelmoraKitLocalizations(QLocale(language));
}
const VelmoraKitLocalizations &en() { return kit(QStringLiteral("en")); }

// The code that lets a rate limit's wait show up as minutes. One row below pairs another code with
// a 600 s wait to prove that the wait alone is not enough.
const QString tooManyAttempts = QStringLiteral("TOO_MANY_ATTEMPTS");

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data only fills the table for the
// slot of the same name without the suffix, which then runs once per row.
class FailureTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows pin down an order of choice: a validation reason or a stated wait beats the
    // message, a message beats the general sentence for that kind of failure, and a blank message
    // counts as none.
    void failureMessage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<FailurePtr>("failure");
        QTest::addColumn<QString>("text");
        // A cell must have exactly its column's type, which QTest checks only at run time. The
        // parameters do the converting: the different failure classes and nullptr become
        // FailurePtr, and the UTF-8 literals become QString.
        const auto row = [](const char *name, const char *language, FailurePtr failure, const QString &text) {
            QTest::newRow(name) << QString::fromLatin1(language) << failure << text;
        };
        // Differs from every fixed text expected below, so a row that gets it back shows that the
        // failure's own message was used.
        const QString message = QStringLiteral("The hall is closed that day.");

        row("en network", "en", NetworkFailure::instance(), "Can’t reach the server. Check your connection and try again.");
        row("ar network", "ar", NetworkFailure::instance(), "تعذّر الوصول إلى الخادم. تحقّق من اتصالك وحاول مرة أخرى.");
        row("en server without message", "en", ServerFailure::make(), "Something went wrong on our side. Please try again.");
        row("en server with empty message", "en", ServerFailure::make(std::nullopt, QString()),
            "Something went wrong on our side. Please try again.");
        // Two spaces are not an empty string, so this row passes only if whitespace alone is
        // treated as no message.
        row("en server with blank message", "en", ServerFailure::make(std::nullopt, QStringLiteral("  ")),
            "Something went wrong on our side. Please try again.");
        row("ar server", "ar", ServerFailure::make(), "حدث خطأ من جهتنا. يرجى المحاولة مرة أخرى.");
        row("en server's own sentence", "en", ServerFailure::make(QStringLiteral("HALL_CLOSED"), message), message);
        // The message is English and the language Arabic: the sentence is shown as it came,
        // neither translated nor replaced by the Arabic conflict text.
        row("ar server's own sentence unchanged", "ar", ConflictFailure::make(std::nullopt, message), message);
        row("en unknown", "en", UnknownFailure::make(), "Something went wrong. Please try again.");
        row("ar unknown", "ar", UnknownFailure::make(), "حدث خطأ ما. يرجى المحاولة مرة أخرى.");
        row("en rate limited", "en", RateLimitedFailure::make(), "Too many attempts. Please wait a moment and try again.");
        row("ar rate limited", "ar", RateLimitedFailure::make(), "محاولات كثيرة. انتظر قليلًا ثم حاول مرة أخرى.");
        row("en conflict", "en", ConflictFailure::make(), "This clashes with existing data.");
        row("ar conflict", "ar", ConflictFailure::make(), "يتعارض هذا مع بيانات موجودة.");
        row("en not found", "en", NotFoundFailure::make(), "We couldn’t find that.");
        row("ar not found", "ar", NotFoundFailure::make(), "لم نتمكن من العثور على ذلك.");
        row("en forbidden", "en", ForbiddenFailure::make(), "You don’t have permission to do this.");
        row("ar forbidden", "ar", ForbiddenFailure::make(), "ليست لديك صلاحية لتنفيذ هذا الإجراء.");
        row("en unauthorized", "en", UnauthorizedFailure::make(), "Your session has ended. Please sign in again.");
        row("ar unauthorized", "ar", UnauthorizedFailure::make(), "انتهت جلستك. يرجى تسجيل الدخول مرة أخرى.");
        row("en update required", "en", UpdateRequiredFailure::make(),
            "This version of Velmora Events is no longer supported. Update the app to continue.");
        row("ar update required", "ar", UpdateRequiredFailure::make(),
            "لم يعد هذا الإصدار من Velmora Events مدعومًا. حدّث التطبيق للمتابعة.");
        // Both a reason and a message are given. The reason wins because it has a text in the
        // user's language, while the message exists only in the words it was sent in.
        row("en validation reason wins over message", "en",
            ValidationFailure::make(QStringLiteral("name"), ValidationReason::tooLong, std::nullopt, message),
            "This is too long.");
        row("ar validation reason", "ar", ValidationFailure::make(QStringLiteral("name"), ValidationReason::duplicate),
            "هذا الاسم مستخدم بالفعل.");
        // With nothing to go on, the whole-failure text is the general one. For the same kind of
        // failure fieldError answers "This field is required." instead, as fieldErrorFallbacks()
        // checks.
        row("en validation without reason or message", "en", ValidationFailure::make(QStringLiteral("name"), std::nullopt),
            "Something went wrong. Please try again.");
        row("en server validation message", "en",
            ValidationFailure::make(QStringLiteral("email"), std::nullopt, QStringLiteral("VALIDATION"), message), message);
        // The wait outranks the message here. 0 s would come to zero minutes, so the text has a
        // floor of one.
        row("en too many attempts, 0 s is one minute", "en", RateLimitedFailure::make(tooManyAttempts, message, 0s),
            "Too many attempts — try again in 1 minute.");
        // 61 s is one second past a full minute and counts as 2. Rounding down would invite a
        // retry before the wait is over.
        row("en too many attempts, 61 s", "en", RateLimitedFailure::make(tooManyAttempts, std::nullopt, 61s),
            "Too many attempts — try again in 2 minutes.");
        // 600 / 60 = 10, which takes the Arabic plural used for 3 to 10 and is written in
        // Arabic-Indic digits.
        row("ar too many attempts, 600 s", "ar", RateLimitedFailure::make(tooManyAttempts, std::nullopt, 600s),
            "محاولات كثيرة — حاول مرة أخرى بعد ١٠ دقائق.");
        // 120 / 60 = 2, and the Arabic dual already holds the number in the word itself, so no
        // digit appears.
        row("ar too many attempts, 120 s", "ar", RateLimitedFailure::make(tooManyAttempts, std::nullopt, 120s),
            "محاولات كثيرة — حاول مرة أخرى بعد دقيقتين.");
        // Without a wait there are no minutes to state, so the choice moves on to the message, and
        // in the next row, which has no message either, to the general rate limit sentence.
        row("en too many attempts without a wait: message", "en", RateLimitedFailure::make(tooManyAttempts, message),
            message);
        row("en too many attempts without a wait or message", "en", RateLimitedFailure::make(tooManyAttempts),
            "Too many attempts. Please wait a moment and try again.");
        // The same 600 s gave 10 minutes above, but under a different code the wait is left out of
        // the text.
        row("en another rate limit ignores the wait", "en", RateLimitedFailure::make(QStringLiteral("SLOW_DOWN"), std::nullopt, 600s),
            "Too many attempts. Please wait a moment and try again.");
        // A null failure is accepted and reads like an unknown one.
        row("en no failure", "en", nullptr, "Something went wrong. Please try again.");
    }
    void failureMessage()
    {
        QFETCH(QString, language);
        QFETCH(FailurePtr, failure);
        QFETCH(QString, text);
        QCOMPARE(FailureText::failureMessage(kit(language), failure), text);
    }

    // The overload for exception pointers. A FailureError is unwrapped to the failure it carries;
    // a foreign exception gives the general sentence, so its technical text ("boom") stays out of
    // the user's sight.
    void exceptions()
    {
        const auto failureError = std::make_exception_ptr(FailureError(NotFoundFailure::make()));
        QCOMPARE(FailureText::failureMessage(en(), failureError), QStringLiteral("We couldn’t find that."));
        const auto other = std::make_exception_ptr(std::runtime_error("boom"));
        QCOMPARE(FailureText::failureMessage(en(), other), QStringLiteral("Something went wrong. Please try again."));
    }

    void tooManyAttemptsRoundsUpToMinutes()
    {
        QCOMPARE(FailureText::tooManyAttemptsMessage(en(), 60s), QStringLiteral("Too many attempts — try again in 1 minute."));
        // Over a minute, yet still 1: part seconds are dropped before the minutes are rounded up,
        // so 60,999 ms becomes 60 s and then 1 minute. Rounding up straight from milliseconds
        // would give 2.
        QCOMPARE(FailureText::tooManyAttemptsMessage(en(), 60999ms),
                 QStringLiteral("Too many attempts — try again in 1 minute."));
        // A negative wait, such as one whose end has already passed, meets the same floor of one
        // minute as 0 s.
        QCOMPARE(FailureText::tooManyAttemptsMessage(en(), -5s), QStringLiteral("Too many attempts — try again in 1 minute."));
        // 86,400 s / 60 = 1,440. Long waits stay in minutes, with the thousands grouped, and are
        // not turned into hours.
        QCOMPARE(FailureText::tooManyAttemptsMessage(en(), 3600s * 24),
                 QStringLiteral("Too many attempts — try again in 1,440 minutes."));
    }

    // The position in each list is the numeric value of the reason, because the loop casts its
    // index to ValidationReason. A reason inserted in the middle of the enum needs its text at the
    // same place in both lists.
    void validationMessagesInOrder()
    {
        const QStringList english{
            "This field is required.", "Enter a valid email address.", "Enter a full web address starting with https://.",
            "This doesn’t look right. Check the format.", "This is too short.", "This is too long.",
            "This value is out of range.", "The minimum can’t be more than the maximum.", "This overlaps with another entry.",
            "This name is already used.", "Add more to continue.", "That’s more than allowed.", "These don’t match.",
            "Include at least one letter (A–Z) and one digit (0–9)."};
        const QStringList arabic{
            "هذا الحقل مطلوب.", "أدخل بريدًا إلكترونيًا صحيحًا.", "أدخل عنوانًا كاملًا يبدأ بـ https://.",
            "يبدو أن الصيغة غير صحيحة. تحقّق منها.", "القيمة قصيرة جدًا.", "النص طويل جدًا.", "القيمة خارج النطاق المسموح.",
            "لا يمكن أن يكون الحد الأدنى أكبر من الحد الأقصى.", "يتداخل هذا مع إدخال آخر.", "هذا الاسم مستخدم بالفعل.",
            "أضف المزيد للمتابعة.", "هذا أكثر من المسموح.", "القيمتان غير متطابقتين.",
            "استخدم حرفًا إنجليزيًا (A–Z) ورقمًا (0–9) على الأقل."};
        // QCOMPARE leaves the test when it fails, so a newly added reason is reported here before
        // the loop could index past the end of the English list.
        QCOMPARE(english.size(), validationReasonCount);
        for (int i = 0; i < validationReasonCount; ++i) {
            QCOMPARE(FailureText::validationMessage(en(), ValidationReason(i)), english[i]);
            QCOMPARE(FailureText::validationMessage(kit(QStringLiteral("ar")), ValidationReason(i)), arabic[i]);
        }
    }

    // A server's validation error names one field and carries its sentence, without a reason.
    void serverFieldError()
    {
        const QString message = QStringLiteral("This email is already registered.");
        const FailurePtr failure =
            ValidationFailure::make(QStringLiteral("email"), std::nullopt, QStringLiteral("VALIDATION"), message);
        // The sentence belongs to email alone; nullopt for password means that this field stays
        // unmarked.
        QCOMPARE(FailureText::fieldError(en(), failure, QStringLiteral("email")), message);
        QCOMPARE(FailureText::fieldError(en(), failure, QStringLiteral("password")), std::nullopt);
        // The form shows email, which already carries the sentence, so the banner only points to
        // the marked fields and doesn't say the same thing twice.
        QCOMPARE(FailureText::formError(en(), failure, {QStringLiteral("email"), QStringLiteral("password")}),
                 QStringLiteral("Check the fields marked below."));
        // This form has no email field to mark. The banner takes over the sentence, since
        // otherwise the user would see no cause at all.
        QCOMPARE(FailureText::formError(en(), failure, {QStringLiteral("name")}), message);
    }

    void localListItemErrors()
    {
        // One failure can hold several keys, each with its own reason, and fieldError has to pick
        // the reason by key.
        const FailurePtr failure = ValidationFailure::of(
            {{QStringLiteral("items.0.name"), ValidationReason::duplicate}, {QStringLiteral("date"), ValidationReason::required}});
        QCOMPARE(FailureText::fieldError(en(), failure, QStringLiteral("items.0.name")),
                 QStringLiteral("This name is already used."));
        QCOMPARE(FailureText::fieldError(en(), failure, QStringLiteral("date")), QStringLiteral("This field is required."));
        // The index is part of the key: an error in item 0 must not mark the same field of item 1.
        QCOMPARE(FailureText::fieldError(en(), failure, QStringLiteral("items.1.name")), std::nullopt);
        // The list's key covers its items' fields.
        QCOMPARE(FailureText::formError(en(), ValidationFailure::make(QStringLiteral("items.0.name"), ValidationReason::duplicate),
                                        {QStringLiteral("items")}),
                 QStringLiteral("Check the fields marked below."));
        // "item" is not a prefix of "items" followed by a dot.
        QCOMPARE(FailureText::formError(en(), ValidationFailure::make(QStringLiteral("items"), ValidationReason::tooMany),
                                        {QStringLiteral("item")}),
                 QStringLiteral("That’s more than allowed."));
    }

    // Absent and empty messages differ when there is no reason: nullopt leads to the required
    // text, while an empty QString leads to no mark.
    void fieldErrorFallbacks()
    {
        // Neither a reason nor a message: the field is required.
        const FailurePtr bare = ValidationFailure::make(QStringLiteral("name"), std::nullopt);
        QCOMPARE(FailureText::fieldError(en(), bare, QStringLiteral("name")), QStringLiteral("This field is required."));
        // An item key under the field's key is covered, with the failure's sentence.
        const FailurePtr server = ValidationFailure::make(QStringLiteral("extras.2.name"), std::nullopt, std::nullopt,
                                                          QStringLiteral("Name taken"));
        QCOMPARE(FailureText::fieldError(en(), server, QStringLiteral("extras")), QStringLiteral("Name taken"));
        // An empty sentence marks nothing.
        const FailurePtr empty = ValidationFailure::make(QStringLiteral("name"), std::nullopt, std::nullopt, QString());
        QCOMPARE(FailureText::fieldError(en(), empty, QStringLiteral("name")), std::nullopt);
        // Only validation failures have field errors.
        QCOMPARE(FailureText::fieldError(en(), ConflictFailure::make(), QStringLiteral("name")), std::nullopt);
        // No failure means nothing to mark, so a form can pass its current failure without testing
        // for null first.
        QCOMPARE(FailureText::fieldError(en(), nullptr, QStringLiteral("name")), std::nullopt);
    }

    void formSpecificMessages()
    {
        // Replaces the fixed text for just the reasons it lists. Field and banner calls both take
        // it, so the same wording appears wherever the error ends up.
        const ReasonMessages messages{{ValidationReason::mismatch, QStringLiteral("The passwords don’t match.")}};
        const FailurePtr mismatch = ValidationFailure::make(QStringLiteral("confirm"), ValidationReason::mismatch);
        QCOMPARE(FailureText::fieldError(en(), mismatch, QStringLiteral("confirm"), messages),
                 QStringLiteral("The passwords don’t match."));
        // The form's own text for a reason of a field it does not show goes to the banner.
        QCOMPARE(FailureText::formError(en(), mismatch, {QStringLiteral("password")}, messages),
                 QStringLiteral("The passwords don’t match."));
        // The same failure and fields without the form's texts: the reason falls back to its fixed
        // sentence.
        QCOMPARE(FailureText::formError(en(), mismatch, {QStringLiteral("password")}), QStringLiteral("These don’t match."));
        // Null gives no banner here, unlike failureMessage, which has a sentence even for null.
        QCOMPARE(FailureText::formError(en(), nullptr, {QStringLiteral("password")}), std::nullopt);
        // A network failure has no keys to match against the form's fields, so the banner shows
        // its ordinary sentence.
        QCOMPARE(FailureText::formError(en(), NetworkFailure::instance(), {QStringLiteral("password")}),
                 QStringLiteral("Can’t reach the server. Check your connection and try again."));
    }

    void labels()
    {
        const auto &ar = kit(QStringLiteral("ar"));
        QCOMPARE(UnknownValueLabels::unknownLabel(en(), std::nullopt), QStringLiteral("Unknown"));
        QCOMPARE(UnknownValueLabels::unknownLabel(ar, QStringLiteral("   ")), QStringLiteral("غير معروف"));
        // A name that is not recognised is still shown, trimmed, since it tells the user more than
        // "Unknown" would.
        QCOMPARE(UnknownValueLabels::unknownLabel(en(), QStringLiteral("  Auditor ")), QStringLiteral("Auditor"));
        const QStringList english{"Owner", "Admin", "Sales", "Finance", "Operations", "Staff"};
        const QStringList arabic{"المالك", "مدير النظام", "المبيعات", "المالية", "التشغيل", "موظف"};
        // Roles are also accepted as plain numbers, 0 to 5 here. The index serves as that number,
        // so both lists must keep this order; the extra name is ignored whenever the number is
        // known.
        for (int i = 0; i < english.size(); ++i) {
            QCOMPARE(AccessLabels::roleLabel(en(), i, QStringLiteral("ignored")), english[i]);
            QCOMPARE(AccessLabels::roleLabel(ar, i), arabic[i]);
        }
        QCOMPARE(AccessLabels::roleLabel(en(), UserRole::finance), QStringLiteral("Finance"));
        QCOMPARE(AccessLabels::roleLabel(ar, UserRole::staff), QStringLiteral("موظف"));
        QCOMPARE(AccessLabels::roleLabel(en(), UserRole::unknown, QStringLiteral(" ")), QStringLiteral("Unknown"));
        QCOMPARE(AccessLabels::roleLabel(en(), UserRole::unknown, QStringLiteral(" Auditor ")), QStringLiteral("Auditor"));
        // 6 is the first number past the known roles and behaves like UserRole::unknown: the
        // trimmed name if there is one, otherwise "Unknown".
        QCOMPARE(AccessLabels::roleLabel(en(), 6, QStringLiteral(" ")), QStringLiteral("Unknown"));
        QCOMPARE(AccessLabels::roleLabel(en(), 6, QStringLiteral(" Auditor")), QStringLiteral("Auditor"));
    }

    // Kilobytes are rounded up and never read below 1, so a small file doesn't seem empty. From
    // 1,048,576 bytes on, the size is in megabytes with at most one decimal.
    void fileSizes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0 bytes") << "en" << qint64(0) << "1 KB";
        QTest::newRow("1 byte") << "en" << qint64(1) << "1 KB";
        // 1025 / 1024 is just over 1, which rounds up to 2.
        QTest::newRow("1025 bytes round up") << "en" << qint64(1025) << "2 KB";
        // 1,048,575 / 1,024 is about 1,023.999, and plain rounding up would give 1,024 KB, a full
        // megabyte. The expected figure stops at 1,023, the last one before the unit changes.
        QTest::newRow("largest kilobytes, grouped") << "en" << qint64(1048575) << "1,023 KB";
        QTest::newRow("one megabyte") << "en" << qint64(1048576) << "1 MB";
        QTest::newRow("one and a half") << "en" << qint64(1572864) << "1.5 MB";
        // 1,153,434 / 1,048,576 is about 1.1000004; unlike kilobytes, megabytes are not rounded
        // up, or this would read 1.2.
        QTest::newRow("rounded to one decimal") << "en" << qint64(1153434) << "1.1 MB";
        QTest::newRow("ar kilobytes") << "ar" << qint64(2048) << "٢ كيلوبايت";
        QTest::newRow("ar megabytes") << "ar" << qint64(1572864) << "١٫٥ ميغابايت";
    }
    void fileSizes()
    {
        QFETCH(QString, language);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The unit's wording comes from the localization and the digits and separators from the
        // formatters, so both must be chosen for the same language.
        QCOMPARE(FileSizeLabels::fileSize(kit(language), AppFormatters::forLanguage(language), bytes), text);
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output is included by hand, after the class it
// describes. Without it the class's meta-object would be missing when linking.
VELMORA_TEST_CLASS(FailureTextTest)
#include "failure_text_test.moc"
