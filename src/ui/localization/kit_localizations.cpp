/*
 * Supplies the kit's interface strings in English and Arabic. Fixed texts come from one table that
 * pairs both languages, and a flag set when a language set is constructed picks the column;
 * sentences with an inserted value are built by overrides in the English and Arabic classes.
 * Callers reach a set through a widget or a locale, and either way the locale is reduced to its
 * language code, which selects one of two shared instances. Those instances hold no changing
 * state, so the calls need no particular order. A language other than English or Arabic ends in an
 * exception, not a fallback, so a locale of unknown origin has to be tested first.
 */
#include "ui/localization/kit_localizations.h"

#include "ui/localization/plural_rules.h"

#include <QWidget>

#include <stdexcept>

namespace velmora {
namespace {

// One table row. The returns below fill it by position, English first and Arabic second; swapped
// strings would still compile and show the wrong language. The pointers refer to string literals,
// which live as long as the program, so returning a row by value leaves nothing dangling.
struct Forms {
    const char16_t *english;
    const char16_t *arabic;
};

// Every fixed kit text in English and Arabic. Typographic apostrophes, dashes and the ellipsis are
// part of the texts.
Forms forms(KitText id)
{
    // There is no default case on purpose of checking: a compiler that checks switches over enums
    // can then name a KitText value that has no row. Adding a default would silence that.
    switch (id) {
    case KitText::failureNetwork:
        return {u"Can’t reach the server. Check your connection and try again.",
                u"تعذّر الوصول إلى الخادم. تحقّق من اتصالك وحاول مرة أخرى."};
    case KitText::failureServer:
        return {u"Something went wrong on our side. Please try again.",
                u"حدث خطأ من جهتنا. يرجى المحاولة مرة أخرى."};
    case KitText::failureUnknown:
        return {u"Something went wrong. Please try again.", u"حدث خطأ ما. يرجى المحاولة مرة أخرى."};
    // This wording gives no waiting time. When the number of minutes is known,
    // failureTooManyAttempts builds the sentence that names it.
    case KitText::failureRateLimited:
        return {u"Too many attempts. Please wait a moment and try again.",
                u"محاولات كثيرة. انتظر قليلًا ثم حاول مرة أخرى."};
    case KitText::failureConflict:
        return {u"This clashes with existing data.", u"يتعارض هذا مع بيانات موجودة."};
    case KitText::failureNotFound:
        return {u"We couldn’t find that.", u"لم نتمكن من العثور على ذلك."};
    case KitText::failureForbidden:
        return {u"You don’t have permission to do this.", u"ليست لديك صلاحية لتنفيذ هذا الإجراء."};
    case KitText::failureUnauthorized:
        return {u"Your session has ended. Please sign in again.",
                u"انتهت جلستك. يرجى تسجيل الدخول مرة أخرى."};

    // The order of the cases has no effect, since the lookup goes by enumerator. It is the order
    // inside the KitText enum that mirrors ValidationReason.
    case KitText::validationRequired:
        return {u"This field is required.", u"هذا الحقل مطلوب."};
    case KitText::validationInvalidEmail:
        return {u"Enter a valid email address.", u"أدخل بريدًا إلكترونيًا صحيحًا."};
    case KitText::validationInvalidUrl:
        return {u"Enter a full web address starting with https://.",
                u"أدخل عنوانًا كاملًا يبدأ بـ https://."};
    case KitText::validationInvalidFormat:
        return {u"This doesn’t look right. Check the format.", u"يبدو أن الصيغة غير صحيحة. تحقّق منها."};
    case KitText::validationTooShort:
        return {u"This is too short.", u"القيمة قصيرة جدًا."};
    case KitText::validationTooLong:
        return {u"This is too long.", u"النص طويل جدًا."};
    case KitText::validationOutOfRange:
        return {u"This value is out of range.", u"القيمة خارج النطاق المسموح."};
    case KitText::validationInvalidRange:
        return {u"The minimum can’t be more than the maximum.",
                u"لا يمكن أن يكون الحد الأدنى أكبر من الحد الأقصى."};
    case KitText::validationOverlapping:
        return {u"This overlaps with another entry.", u"يتداخل هذا مع إدخال آخر."};
    case KitText::validationDuplicate:
        return {u"This name is already used.", u"هذا الاسم مستخدم بالفعل."};
    case KitText::validationNotEnough:
        return {u"Add more to continue.", u"أضف المزيد للمتابعة."};
    case KitText::validationTooMany:
        return {u"That’s more than allowed.", u"هذا أكثر من المسموح."};
    case KitText::validationMismatch:
        return {u"These don’t match.", u"القيمتان غير متطابقتين."};
    case KitText::validationPasswordLetterDigit:
        return {u"Include at least one letter (A–Z) and one digit (0–9).",
                u"استخدم حرفًا إنجليزيًا (A–Z) ورقمًا (0–9) على الأقل."};

    case KitText::formCheckFields:
        return {u"Check the fields marked below.", u"راجِع الحقول المشار إليها أدناه."};
    case KitText::save:
        return {u"Save", u"حفظ"};
    case KitText::cancel:
        return {u"Cancel", u"إلغاء"};
    case KitText::remove:
        return {u"Remove", u"إزالة"};
    case KitText::edit:
        return {u"Edit", u"تعديل"};
    case KitText::done:
        return {u"Done", u"تم"};
    case KitText::clear:
        return {u"Clear", u"مسح"};
    case KitText::continueAction:
        return {u"Continue", u"متابعة"};
    case KitText::tryAgain:
        return {u"Try again", u"حاول مرة أخرى"};
    case KitText::loading:
        return {u"Loading…", u"جارٍ التحميل…"};
    case KitText::loadFailed:
        return {u"Couldn’t load this", u"تعذّر التحميل"};
    case KitText::reason:
        return {u"Reason", u"السبب"};
    case KitText::noMatches:
        return {u"No matches", u"لا توجد نتائج"};
    case KitText::noMatchesHint:
        return {u"Try a different word or clear the search.", u"جرّب كلمة أخرى أو امسح البحث."};
    case KitText::unknown:
        return {u"Unknown", u"غير معروف"};

    case KitText::roleOwner:
        return {u"Owner", u"المالك"};
    case KitText::roleAdmin:
        return {u"Admin", u"مدير النظام"};
    case KitText::roleSales:
        return {u"Sales", u"المبيعات"};
    case KitText::roleFinance:
        return {u"Finance", u"المالية"};
    case KitText::roleOperations:
        return {u"Operations", u"التشغيل"};
    case KitText::roleStaff:
        return {u"Staff", u"موظف"};

    case KitText::pageNotFoundTitle:
        return {u"Page not found", u"الصفحة غير موجودة"};
    case KitText::pageNotFoundMessage:
        return {u"The page you’re looking for doesn’t exist or has moved.",
                u"الصفحة التي تبحث عنها غير موجودة أو تم نقلها."};
    case KitText::account:
        return {u"Account", u"الحساب"};
    case KitText::language:
        return {u"Language", u"اللغة"};
    case KitText::signOut:
        return {u"Sign out", u"تسجيل الخروج"};
    case KitText::signOutConfirmTitle:
        return {u"Sign out?", u"تسجيل الخروج؟"};
    case KitText::signOutConfirmMessage:
        return {u"You’ll need your email and password to sign in again.",
                u"ستحتاج إلى بريدك الإلكتروني وكلمة المرور لتسجيل الدخول مرة أخرى."};
    case KitText::sessionRestoreFailed:
        return {u"Couldn’t restore your session", u"تعذّرت استعادة جلستك"};

    case KitText::signIn:
        return {u"Sign in", u"تسجيل الدخول"};
    case KitText::workEmail:
        return {u"Work email", u"البريد الإلكتروني للعمل"};
    case KitText::password:
        return {u"Password", u"كلمة المرور"};
    case KitText::passwordHint:
        return {u"Your password", u"كلمة المرور الخاصة بك"};
    // The two forms need not match word for word: the Arabic one here says "remember me on this
    // device".
    case KitText::keepSignedIn:
        return {u"Keep me signed in", u"تذكرني على هذا الجهاز"};
    case KitText::showPassword:
        return {u"Show password", u"إظهار كلمة المرور"};
    case KitText::hidePassword:
        return {u"Hide password", u"إخفاء كلمة المرور"};
    case KitText::currentPassword:
        return {u"Current password", u"كلمة المرور الحالية"};
    case KitText::newPassword:
        return {u"New password", u"كلمة المرور الجديدة"};
    case KitText::confirmNewPassword:
        return {u"Confirm new password", u"تأكيد كلمة المرور الجديدة"};
    case KitText::setPassword:
        return {u"Set password", u"حفظ كلمة المرور"};
    case KitText::changePassword:
        return {u"Change password", u"تغيير كلمة المرور"};
    case KitText::changePasswordNote:
        return {u"Changing it signs you out on your other devices.", u"تغييرها يُخرجك من أجهزتك الأخرى."};
    case KitText::passwordChanged:
        return {u"Password changed.", u"تم تغيير كلمة المرور."};
    // The length of 8 and the character rule are plain words in both forms, so a change to the
    // password rule has to be carried into each of them, and into validationPasswordLetterDigit
    // where it concerns letters or digits.
    case KitText::passwordRules:
        return {u"At least 8 characters, with a letter (A–Z) and a digit (0–9).",
                u"8 أحرف على الأقل، منها حرف إنجليزي (A–Z) ورقم (0–9)."};
    case KitText::temporaryPassword:
        return {u"Your account was set up with a temporary password. Choose a new one to continue.",
                u"أُنشئ حسابك بكلمة مرور مؤقتة. اختر كلمة مرور جديدة للمتابعة."};
    case KitText::checkYourEmail:
        return {u"Check your email", u"تحقق من بريدك الإلكتروني"};
    case KitText::backToSignIn:
        return {u"Back to sign in", u"العودة لتسجيل الدخول"};
    case KitText::useDifferentEmail:
        return {u"Use a different email", u"استخدام بريد آخر"};
    case KitText::sendCode:
        return {u"Send code", u"إرسال الرمز"};
    case KitText::sendNewCode:
        return {u"Send a new code", u"إرسال رمز جديد"};
    case KitText::newCodeSent:
        return {u"We sent you a new code.", u"أرسلنا لك رمزًا جديدًا."};
    case KitText::verificationCode:
        return {u"Verification code", u"رمز التحقق"};
    case KitText::codeExpired:
        return {u"This code has expired — request a new one.", u"انتهت صلاحية هذا الرمز — اطلب رمزًا جديدًا."};
    // The Arabic form is identical to the one of failureUnauthorized, while the English forms
    // differ slightly. Rewording one in Arabic leaves the other as it was.
    case KitText::sessionExpired:
        return {u"Your session expired. Please sign in again.", u"انتهت جلستك. يرجى تسجيل الدخول مرة أخرى."};
    // The compiler joins adjacent literals without a separator, so the space that ends the first
    // piece of each form is what keeps the words apart, as in "sign " followed by "in".
    case KitText::backOfficeAccount:
        return {u"This account is for the Velmora Back Office, the platform team’s portal. It can’t sign "
                u"in to this app.",
                u"هذا الحساب مخصص لمنصة Velmora Back Office الخاصة بفريق المنصة، ولا يمكنه تسجيل الدخول إلى "
                u"هذا التطبيق."};
    case KitText::organizationSuspended:
        return {u"This organization is suspended. Contact Velmora support.",
                u"تم إيقاف هذه المؤسسة. تواصل مع دعم Velmora."};
    case KitText::accountDisabled:
        return {u"This account has been disabled. Contact Velmora support.",
                u"تم تعطيل هذا الحساب. تواصل مع دعم Velmora."};
    case KitText::otherProductSession:
        return {u"This sign-in is for another Velmora app. Please sign in again.",
                u"تسجيل الدخول هذا لتطبيق آخر من Velmora. يرجى تسجيل الدخول مرة أخرى."};
    }
    // Reached only by a value that matches no case, such as an integer cast to KitText. Both
    // pointers still refer to valid empty strings, so text() returns an empty QString and never
    // reads a null pointer.
    return {u"", u""};
}

// U+200E is invisible in an editor, so it gets a name here instead of being buried inside a
// literal.
const QChar leftToRightMark(0x200E);

} // namespace

// Not virtual: both language classes share this lookup, and only the m_arabic flag given to the
// base constructor decides the column. For KitText::save the English set returns "Save" and the
// Arabic set "حفظ".
QString VelmoraKitLocalizations::text(KitText id) const
{
    const Forms f = forms(id);
    // Without a length, fromUtf16 reads up to the terminating zero. It copies the characters, so
    // the result is independent of the table.
    return QString::fromUtf16(m_arabic ? f.arabic : f.english);
}

// Reads the widget's locale on every call and keeps no link to the widget. A returned reference
// therefore stays with its language; after a language change, call this again to get the other
// set.
const VelmoraKitLocalizations &VelmoraKitLocalizations::of(const QWidget *widget)
{
    // The check comes before widget->locale(), so a null pointer gives a catchable exception
    // instead of undefined behaviour.
    if (!widget)
        throw std::logic_error("VelmoraKitLocalizations::of needs a widget.");
    return lookupVelmoraKitLocalizations(widget->locale());
}

// Accepts the same two codes as lookupVelmoraKitLocalizations, so a true result means that the
// lookup will not throw for this locale. For example ar_EG gives "ar" and true, fr_FR gives "fr"
// and false. A new language has to be added in both places.
bool VelmoraKitLocalizations::isSupported(const QLocale &locale)
{
    const QString code = languageCodeOf(locale);
    return code == QLatin1String("en") || code == QLatin1String("ar");
}

// English

QString VelmoraKitLocalizationsEn::failureUpdateRequired(const QString &product) const
{
    // The pieces are concatenated and not run through arg(), so a "%1" inside the product name
    // would appear as it stands.
    return QStringLiteral("This version of ") + product
        + QStringLiteral(" is no longer supported. Update the app to continue.");
}

// `count` only selects the plural form, while `formatted` supplies the visible digits, so both
// must stand for the same number. With 1 the wait is "1 minute" and `formatted` goes unused; with
// 5 and "5" it is "5 minutes".
QString VelmoraKitLocalizationsEn::failureTooManyAttempts(qint64 count, const QString &formatted) const
{
    const QString wait = pluralText(localeName(), count,
                                    {.one = QStringLiteral("1 minute"),
                                     .other = formatted + QStringLiteral(" minutes")});
    return QStringLiteral("Too many attempts — try again in ") + wait + QLatin1Char('.');
}

// The number is inserted untouched: rounding, separators and the choice between kilobytes and
// megabytes are up to the caller.
QString VelmoraKitLocalizationsEn::fileSizeKilobytes(const QString &number) const
{
    return number + QStringLiteral(" KB");
}

QString VelmoraKitLocalizationsEn::fileSizeMegabytes(const QString &number) const
{
    return number + QStringLiteral(" MB");
}

QString VelmoraKitLocalizationsEn::resendCodeIn(int seconds) const
{
    // QString::number ignores the locale, so 45 is written "45" whatever the language; no number
    // formatter is involved, unlike in the minutes text above.
    return QStringLiteral("You can ask for a new code in ") + QString::number(seconds)
        + QStringLiteral(" seconds.");
}

QString VelmoraKitLocalizationsEn::awaitingApproval(const QString &supportNumber) const
{
    return QStringLiteral("Your account is waiting for approval. Contact us on WhatsApp ") + supportNumber
        + QStringLiteral(" to speed it up.");
}

// Arabic

QString VelmoraKitLocalizationsAr::failureUpdateRequired(const QString &product) const
{
    return QStringLiteral("لم يعد هذا الإصدار من ") + product + QStringLiteral(" مدعومًا. حدّث التطبيق للمتابعة.");
}

// The forms for one and two are complete words that already contain the quantity, so `formatted`
// appears only in the few and other forms. With 2 the wait is "دقيقتين"; with 5 and "5" it is "5
// دقائق".
QString VelmoraKitLocalizationsAr::failureTooManyAttempts(qint64 count, const QString &formatted) const
{
    // zero and many are not given: 0 and 11 to 99 minutes read with the other form.
    const QString wait = pluralText(localeName(), count,
                                    {.one = QStringLiteral("دقيقة واحدة"),
                                     .two = QStringLiteral("دقيقتين"),
                                     .few = formatted + QStringLiteral(" دقائق"),
                                     .other = formatted + QStringLiteral(" دقيقة")});
    return QStringLiteral("محاولات كثيرة — حاول مرة أخرى بعد ") + wait + QLatin1Char('.');
}

QString VelmoraKitLocalizationsAr::fileSizeKilobytes(const QString &number) const
{
    return number + QStringLiteral(" كيلوبايت");
}

QString VelmoraKitLocalizationsAr::fileSizeMegabytes(const QString &number) const
{
    return number + QStringLiteral(" ميغابايت");
}

QString VelmoraKitLocalizationsAr::resendCodeIn(int seconds) const
{
    return QStringLiteral("يمكنك طلب رمز جديد بعد ") + QString::number(seconds) + QStringLiteral(" ثانية.");
}

QString VelmoraKitLocalizationsAr::awaitingApproval(const QString &supportNumber) const
{
    // The "+" that opens the number has no strong direction of its own, so within Arabic text it
    // could be displayed on the wrong side of the digits. The first mark ties it to the
    // left-to-right run, and the second closes that run before the Arabic words continue.
    return QStringLiteral("حسابك في انتظار الموافقة. تواصل معنا على واتساب ") + leftToRightMark + supportNumber
        + leftToRightMark + QStringLiteral(" لتسريع الأمر.");
}

// Only the language is passed on, which is how country and script drop out. A language without a
// two-letter code can give a longer one; that matches neither "en" nor "ar" and so counts as
// unsupported.
QString languageCodeOf(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

// Expects a bare code and compares it exactly: "ar_EG" would give "English". Callers that hold a
// QLocale should use the overload that goes through languageCodeOf.
QString languageName(const QString &languageCode)
{
    return languageCode == QLatin1String("ar") ? QStringLiteral("العربية") : QStringLiteral("English");
}

// The result is a reference to a shared object that callers neither own nor can copy, because the
// base class deletes copying.
const VelmoraKitLocalizations &lookupVelmoraKitLocalizations(const QLocale &locale)
{
    // Both sets are built on the first call, whichever language is asked for, and live until the
    // program ends, so references stay valid meanwhile. The language guarantees that this
    // initialisation runs once even with several threads calling.
    static const VelmoraKitLocalizationsEn english;
    static const VelmoraKitLocalizationsAr arabic;
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("ar"))
        return arabic;
    if (code == QLatin1String("en"))
        return english;
    // The message carries the full locale name, such as "fr_FR", although the decision rested on
    // the language code alone; this shows which setting brought the locale in.
    throw std::logic_error(
        QStringLiteral("The kit localizations delegate failed to load the unsupported locale \"%1\": "
                       "only \"en\" and \"ar\" are supported.")
            .arg(locale.name())
            .toStdString());
}

} // namespace velmora
