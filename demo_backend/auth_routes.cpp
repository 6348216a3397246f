// Accounts: sign-in, sign-up with e-mail verification, one-time codes with their cooldowns and
// attempts, the three steps of a password reset, the profile, password change, account deletion,
// token refresh with rotation and sign-out. The demo members of data/members.json are the first
// accounts; every one-time code is the demo code of the build (demoVerificationCode()), since the
// demo sends no e-mail. Passwords are kept only as salted SHA-256 hashes; nothing here logs them.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_store.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <memory>

namespace velmora::demo {

// Answers account requests from state held in memory by one Accounts object, which
// registerAuthRoutes() builds, gives to the backend as its sign-ins and shares with the handlers.
// A handler that takes a form runs FieldChecks over the body first, then finds the account, tests
// the code, token or password, changes the account and answers. An edited account must pass
// through published(), or the backend's member list falls behind. Sign-up runs registerAccount()
// then verifyEmail(); a reset runs forgotPassword(), verifyResetCode() and resetPassword(), each
// relying on what the step before left in Accounts. Sessions and their tokens belong to the
// backend's DemoSessions.
QString demoVerificationCode()
{
    return QStringLiteral(VELMORA_DEMO_CODE);
}

namespace {

// The server's rules.
constexpr qint64 codeLifetime = 600;      // a code works for ten minutes…
constexpr int wrongCodesAllowed = 5;      // …and until five wrong tries
// In seconds. sendCode() enforces it and cooldownAnswer() reports it to the client, so the
// countdown shown and the rule applied cannot drift apart.
constexpr qint64 codeCooldown = 60;       // between two codes to one address
constexpr int codesPerHour = 5;           // codes to one address in an hour
constexpr qint64 resetGrantLifetime = 900; // a verified reset code allows a new password for 15 min
constexpr int wrongSignInsAllowed = 5;    // wrong passwords for one address…
constexpr qint64 wrongSignInWindow = 900; // …within 15 minutes, then a wait
constexpr int longestName = 100;
constexpr int longestOrganizationName = 200;

// A message of the server in English and Arabic; the request's language chooses.
struct Text {
    // Both pointers refer to string literals, which live as long as the program, so a Text can be
    // copied and kept freely.
    const char16_t *en;
    const char16_t *ar;
};

// Lets a refusal name one Text instead of two strings; the qualified call goes to the
// three-argument say() that takes the English and the Arabic.
QString say(const DemoRequest &request, const Text &text)
{
    return velmora::demo::say(request, text.en, text.ar);
}

// One text for an unknown address and for a wrong password, so the answer does not tell which of
// the two was wrong.
const Text wrongCredentials{u"The email or password is incorrect.", u"البريد الإلكتروني أو كلمة المرور غير صحيحة."};
const Text notVerified{u"Verify your email address before signing in.",
                       u"أكّد بريدك الإلكتروني قبل تسجيل الدخول."};
const Text tooManySignIns{u"Too many wrong passwords. Wait a few minutes and try again.",
                          u"محاولات خاطئة كثيرة لكلمة المرور. انتظر بضع دقائق ثم حاول مرة أخرى."};
const Text requiredText{u"This field is required.", u"هذا الحقل مطلوب."};
const Text invalidEmail{u"Enter a valid email address.", u"أدخل بريدًا إلكترونيًا صحيحًا."};
const Text tooLong{u"This is too long.", u"النص طويل جدًا."};
const Text passwordRules{u"Use at least 8 characters with a letter (A–Z) and a digit (0–9).",
                         u"استخدم ٨ أحرف على الأقل، منها حرف إنجليزي (A–Z) ورقم (0–9)."};
const Text unknownChoice{u"Choose one of the listed options.", u"اختر أحد الخيارات المتاحة."};
const Text emailTaken{u"An account with this email already exists.", u"يوجد حساب بهذا البريد الإلكتروني بالفعل."};
const Text phoneTaken{u"This mobile number is used by another account.", u"رقم الجوال هذا مستخدم في حساب آخر."};
const Text codeFormat{u"Enter the 6-digit code.", u"أدخل الرمز المكوّن من ٦ أرقام."};
const Text codeWrong{u"That code isn’t right. Check it and try again.", u"الرمز غير صحيح. تحقّق منه وحاول مرة أخرى."};
// Also the answer when no code is pending at all, for instance after the code was used.
const Text codeExpired{u"This code has expired. Ask for a new one.", u"انتهت صلاحية هذا الرمز. اطلب رمزًا جديدًا."};
const Text codeAttempts{u"Too many wrong codes. Ask for a new one.", u"محاولات خاطئة كثيرة. اطلب رمزًا جديدًا."};
const Text codeCooldownText{u"A code was sent moments ago. Wait a little before asking for another.",
                            u"أُرسل رمز قبل لحظات. انتظر قليلًا قبل طلب رمز آخر."};
const Text tooManyCodes{u"Too many codes were asked for. Try again later.", u"طُلبت رموز كثيرة. حاول مرة أخرى لاحقًا."};
const Text alreadyVerified{u"This email address is already verified. Sign in instead.",
                           u"هذا البريد الإلكتروني مؤكَّد بالفعل. سجّل الدخول."};
const Text unknownPurpose{u"Unknown code purpose.", u"غرض الرمز غير معروف."};
// Covers an unknown token, a used one, an expired one and one whose account has since gone.
const Text resetExpired{u"This password reset has expired. Start again.",
                        u"انتهت صلاحية إعادة تعيين كلمة المرور. ابدأ من جديد."};
const Text wrongPassword{u"Your current password is incorrect.", u"كلمة المرور الحالية غير صحيحة."};
const Text samePassword{u"Choose a password different from the current one.", u"اختر كلمة مرور مختلفة عن الحالية."};
const Text refreshRequired{u"A refresh token is required.", u"رمز التحديث مطلوب."};
const Text sessionReused{u"This session was ended for your security. Please sign in again.",
                         u"أُنهيت هذه الجلسة حفاظًا على أمانك. يرجى تسجيل الدخول مرة أخرى."};
const Text sessionEnded{u"Your session has ended. Please sign in again.", u"انتهت جلستك. يرجى تسجيل الدخول مرة أخرى."};
const Text accountGone{u"This account no longer exists.", u"هذا الحساب لم يعد موجودًا."};

// --- Accounts ---------------------------------------------------------------------------------

struct Account {
    // The same id as identity.user.id. Sessions and reset grants refer to an account by it, so it
    // stays fixed while the e-mail may change.
    QString memberId;
    // The address that look-ups and code keys go by. The user object in the identity has its own
    // "email" for the answers, so a change of address must write both, as updateProfile() does.
    QString email;
    // Replaced with every new password, together with the hash; one without the other would match
    // no password.
    QByteArray salt;
    QByteArray passwordHash;
    // {"user", "organization", "permissions"} as "/auth/me" answers it (texts may be {"en","ar"}).
    QJsonObject identity;

    // Returns a copy: changing it does nothing to the account until it is handed back through
    // setUser().
    QJsonObject user() const { return identity.value(QStringLiteral("user")).toObject(); }
    // A missing or non-boolean flag reads as false, so such an account cannot sign in until an
    // e-mail or reset code confirms it.
    bool verified() const { return user().value(QStringLiteral("email_verified")).toBool(); }
    // Changes this account only; call published() afterwards so that the backend's member list
    // gets the new user too.
    void setUser(const QJsonObject &user) { identity.insert(QStringLiteral("user"), user); }
};

// A one-time code that went out to an address for a purpose.
struct PendingCode {
    // The last moment the code still works: useCode() refuses only when the clock is past it.
    QDateTime expiresAt;
    int wrongTries = 0;
};

// A verified reset code: the new password may be set until `expiresAt`.
struct ResetGrant {
    // An id and not a pointer, because the account may be deleted, or moved within its list,
    // before the token is used.
    QString memberId;
    QDateTime expiresAt;
};

// The salt goes in front of the UTF-8 bytes, so equal passwords of two accounts give different
// hashes. Checking and storing must both use this function, since a different order or encoding
// would match nothing.
QByteArray passwordHash(const QByteArray &salt, const QString &password)
{
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray newSalt()
{
    // The bytes can start uninitialized because the next line overwrites them all: 16 / 4 = 4
    // random 32-bit words. Another size must stay a multiple of 4, or the last bytes would be left
    // unset.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return salt;
}

QString newResetToken()
{
    // 16 random bytes make 24 Base64 characters with padding and 22 without. The URL alphabet
    // leaves out "+" and "/", so the token can travel in a URL unescaped.
    return QStringLiteral("demo-reset.") + QString::fromLatin1(newSalt().toBase64(QByteArray::Base64UrlEncoding
                                                                                  | QByteArray::OmitTrailingEquals));
}

QString addressKey(const QString &email)
{
    // Shared by account look-ups, code keys and the count of wrong passwords, so different
    // capitals or stray spaces reach the same account and the same limits.
    return email.trimmed().toLower();
}

// Phone numbers compared without spaces, dashes, dots and brackets.
QString phoneKey(const QString &phone)
{
    QString digits;
    // "(050) 123-4567" and "050.123.4567" both become "0501234567". Other characters stay, so a
    // number with a leading plus differs from the same digits without one.
    for (QChar c : phone) {
        if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('(')
            && c != QLatin1Char(')'))
            digits.append(c);
    }
    return digits;
}

// The accounts' state, shared by the handlers and reached by the staff access rules.
class Accounts final : public DemoSignIns {
public:
    // Keeps a reference to the backend, which must outlive this object, and takes over the members
    // listed at this moment. Their plain passwords from the data are hashed here, each with its
    // own salt.
    explicit Accounts(DemoBackend &backend) : m_backend(backend)
    {
        for (const QJsonObject &member : backend.members()) {
            const QJsonObject identity = member.value(QStringLiteral("identity")).toObject();
            Account account;
            account.memberId = identity.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
            account.email = member.value(QStringLiteral("email")).toString();
            account.identity = identity;
            setPassword(account, member.value(QStringLiteral("password")).toString());
            // Appended directly and not through add(): the backend's list already holds these
            // members, and add() would write to that list while this loop walks it.
            m_accounts.append(account);
        }
        // The reference lists (countries, currencies, organization types) that a sign-up is
        // checked against and filled in from.
        m_lists = readDemoData(QStringLiteral("lookups.json")).toObject();
    }

    // Expiry times, cooldowns and waits in this class are all taken from the backend's clock, so
    // they can be compared with one another.
    QDateTime now() const { return m_backend.now(); }
    DemoSessions &sessions() { return m_backend.sessions(); }
    DemoBackend &backend() { return m_backend; }
    const QJsonObject &lists() const { return m_lists; }

    // Returns a pointer into m_accounts, null when there is no such account. It is good only until
    // an account is added or removed, because the list may then move its elements.
    Account *byEmail(const QString &email)
    {
        for (Account &account : m_accounts) {
            if (addressKey(account.email) == addressKey(email))
                return &account;
        }
        return nullptr;
    }
    // Null when the account is gone, which can happen while a session or a reset grant still names
    // it. The pointer has the same short life as that of byEmail().
    Account *byMember(const QString &memberId)
    {
        for (Account &account : m_accounts) {
            if (account.memberId == memberId)
                return &account;
        }
        return nullptr;
    }
    // Another account (not `memberId`) that uses the e-mail or the phone.
    bool emailUsed(const QString &email, const QString &memberId = {}) const
    {
        // Leaving out `memberId` lets members save their profile with an unchanged address without
        // colliding with themselves. A sign-up passes no id.
        return std::any_of(m_accounts.cbegin(), m_accounts.cend(), [&](const Account &account) {
            return account.memberId != memberId && addressKey(account.email) == addressKey(email);
        });
    }
    bool phoneUsed(const QString &phone, const QString &memberId = {}) const
    {
        return std::any_of(m_accounts.cbegin(), m_accounts.cend(), [&](const Account &account) {
            // Only a phone stored as text is compared; an account with a null phone is passed over
            // instead of being compared as an empty number.
            const QJsonValue own = account.user().value(QStringLiteral("phone"));
            return account.memberId != memberId && own.isString() && phoneKey(own.toString()) == phoneKey(phone);
        });
    }

    // Makes a new salt each time, so setting the same password again still changes the stored
    // hash. It does not end sessions: handlers that need that do it themselves.
    static void setPassword(Account &account, const QString &password)
    {
        account.salt = newSalt();
        account.passwordHash = passwordHash(account.salt, password);
    }
    // Hashes the typed password with the account's own salt and compares the results; the stored
    // password cannot be read back.
    static bool passwordMatches(const Account &account, const QString &password)
    {
        return passwordHash(account.salt, password) == account.passwordHash;
    }

    // ---- DemoSignIns ----

    bool emailTaken(const QString &email, const QString &memberId) const override { return emailUsed(email, memberId); }
    // Opens an account for an identity built elsewhere. The member id is taken from
    // identity.user.id, so the identity must already carry it.
    void open(const QString &email, const QJsonObject &identity, const QString &password) override
    {
        Account account;
        account.memberId = identity.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
        account.email = email;
        account.identity = identity;
        setPassword(account, password);
        add(std::move(account));
    }
    // Replaces the whole identity but leaves the sign-in address, the salt and the hash alone.
    // Returns false, with nothing changed, when the member has no account.
    bool setIdentity(const QString &memberId, const QJsonObject &identity) override
    {
        Account *account = byMember(memberId);
        if (!account)
            return false;
        account->identity = identity;
        published(*account);
        return true;
    }
    // Marks the user with "must_change_password" along with the new hash; changePassword() clears
    // the mark once the member picks a password of their own. False means that the member has no
    // account here.
    bool setOneTimePassword(const QString &memberId, const QString &password) override
    {
        Account *account = byMember(memberId);
        if (!account)
            return false;
        setPassword(*account, password);
        QJsonObject user = account->user();
        user.insert(QStringLiteral("must_change_password"), true);
        account->setUser(user);
        published(*account);
        return true;
    }
    // Removes the account and its member record, but ends no sessions; deleteAccount() does that
    // as a separate step.
    void close(const QString &memberId) override { remove(memberId); }

    // Stores the account and publishes it in one step, so that the two lists grow together. The
    // returned reference is into the list and good only until the next add() or remove().
    Account &add(Account account)
    {
        m_accounts.append(std::move(account));
        published(m_accounts.last());
        return m_accounts.last();
    }
    // Takes the member out of both lists, so other features stop seeing them too. Pass an id that
    // is not the removed account's own field: the string is still read while accounts are being
    // destroyed.
    void remove(const QString &memberId)
    {
        m_accounts.removeIf([&](const Account &account) { return account.memberId == memberId; });
        m_backend.members().removeIf([&](const QJsonObject &member) { return memberIdOf(member) == memberId; });
    }
    // The other features know the members through the backend's member list: keep it the same as
    // the accounts (e-mail and identity; passwords stay here, hashed).
    void published(const Account &account)
    {
        QList<QJsonObject> &members = m_backend.members();
        // A known member is updated in place and keeps its position in the list. An id that is not
        // found, as after a sign-up, gets a new record at the end.
        for (QJsonObject &member : members) {
            if (memberIdOf(member) == account.memberId) {
                member.insert(QStringLiteral("email"), account.email);
                member.insert(QStringLiteral("identity"), account.identity);
                return;
            }
        }
        members.append(QJsonObject{{QStringLiteral("email"), account.email},
                                   {QStringLiteral("identity"), account.identity}});
    }
    static QString memberIdOf(const QJsonObject &member)
    {
        return member.value(QStringLiteral("identity")).toObject().value(QStringLiteral("user")).toObject()
            .value(QStringLiteral("id")).toString();
    }
    // One counter serves every prefix: the first sign-up gets usr-1 and org-2, the second usr-3
    // and org-4. It starts at 1 again with each new Accounts object.
    QString nextId(const char *prefix) { return QString::fromLatin1(prefix) + QString::number(m_nextId++); }

    // --- one-time codes ---

    static QString codeKey(const QString &email, int purpose)
    {
        // The purpose comes first, as in "1:" and then the address, so an e-mail verification and
        // a password reset for one address have separate codes, tries and cooldowns.
        return QString::number(purpose) + QLatin1Char(':') + addressKey(email);
    }
    // Sends a code unless one went out too recently or too many went out this hour: then the
    // refusal (429 with retry_after). The first code of a new account always goes out.
    std::optional<DemoReply> sendCode(const DemoRequest &request, const QString &email, int purpose,
                                      bool firstCode = false)
    {
        const QString key = codeKey(email, purpose);
        const QDateTime now = this->now();
        // Creates an empty list for a new key. Times are appended as they happen, so the first is
        // the oldest and the last the newest, which the two waits below depend on.
        QList<QDateTime> &sent = m_sent[key];
        // Forgets sends an hour old or older. For a first code it forgets every send, so leftovers
        // of a deleted account with the same address cannot hold back a new sign-up.
        sent.removeIf([&](const QDateTime &at) { return firstCode || at.secsTo(now) >= 3600; });
        // With the last code sent 20 seconds ago, 20 < 60 refuses and retry_after is 60 - 20 = 40.
        // At exactly 60 seconds the request passes.
        if (!sent.isEmpty() && sent.last().secsTo(now) < codeCooldown)
            return DemoReply::error(429, QStringLiteral("OTP_COOLDOWN"), say(request, codeCooldownText), std::nullopt,
                                    {{QStringLiteral("retry_after"), codeCooldown - sent.last().secsTo(now)}});
        // Codes sent at 0, 60, 120, 180 and 240 seconds fill the hour. A sixth request at 300 is
        // told to wait 3600 - 300 = 3300 seconds, until the oldest send drops out of the list.
        if (sent.size() >= codesPerHour)
            return DemoReply::error(429, QStringLiteral("TOO_MANY_ATTEMPTS"), say(request, tooManyCodes), std::nullopt,
                                    {{QStringLiteral("retry_after"), 3600 - sent.first().secsTo(now)}});
        // Reached only when a code goes out, so refused requests do not lengthen the wait.
        sent.append(now);
        // Replaces a pending code for the same key: the new one starts with its full ten minutes
        // and no wrong tries, which is also the way out after too many wrong codes.
        m_codes.insert(key, PendingCode{now.addSecs(codeLifetime), 0});
        return std::nullopt;
    }
    // Checks a code; it works once. The refusal is a 422 on "otp".
    std::optional<DemoReply> useCode(const DemoRequest &request, const QString &email, int purpose, const QString &code)
    {
        const QString key = codeKey(email, purpose);
        const auto pending = m_codes.find(key);
        // No code sent, a used code and an expired code all get this answer. The missing entry
        // must be tested first, since an end iterator cannot be read.
        if (pending == m_codes.end() || now() > pending->expiresAt)
            return DemoReply::error(422, QStringLiteral("OTP_EXPIRED"), say(request, codeExpired), QStringLiteral("otp"));
        // Comes before the comparison, so once the tries are used up even the right code is
        // refused until a new one is sent.
        if (pending->wrongTries >= wrongCodesAllowed)
            return DemoReply::error(422, QStringLiteral("OTP_ATTEMPTS_EXCEEDED"), say(request, codeAttempts),
                                    QStringLiteral("otp"));
        if (code != demoVerificationCode()) {
            pending->wrongTries += 1;
            // The first wrong code leaves 5 - 1 = 4 attempts. The fifth leaves 0 and is answered
            // as too many at once, not as a wrong code with none left.
            const int left = wrongCodesAllowed - pending->wrongTries;
            if (left == 0)
                return DemoReply::error(422, QStringLiteral("OTP_ATTEMPTS_EXCEEDED"), say(request, codeAttempts),
                                        QStringLiteral("otp"));
            return DemoReply::error(422, QStringLiteral("INVALID_OTP"), say(request, codeWrong), QStringLiteral("otp"),
                                    {{QStringLiteral("attempts_left"), left}});
        }
        // Erasing the entry is what makes a code work only once; the time it was sent stays in
        // m_sent, so using a code does not shorten the cooldown.
        m_codes.erase(pending);
        return std::nullopt;
    }

    // --- password reset ---

    QString grantReset(const QString &memberId, QDateTime *expiresAt)
    {
        // Each verified code adds a grant under a new token and leaves earlier grants of the
        // member in place until they are taken.
        const QString token = newResetToken();
        *expiresAt = now().addSecs(resetGrantLifetime);
        m_grants.insert(token, ResetGrant{memberId, *expiresAt});
        return token;
    }
    // The member a reset token allows, once.
    std::optional<QString> takeReset(const QString &token)
    {
        const auto grant = m_grants.constFind(token);
        if (grant == m_grants.constEnd())
            return std::nullopt;
        // Copied before the erase, which makes the iterator invalid.
        const ResetGrant taken = *grant;
        // Erased before the expiry is looked at, so a token is gone after one use whether it was
        // still good or not.
        m_grants.erase(grant);
        if (now() > taken.expiresAt)
            return std::nullopt;
        return taken.memberId;
    }

    // --- wrong passwords at sign-in ---

    // The seconds to wait before this address may try again; none while tries are left.
    std::optional<qint64> signInWait(const QString &email)
    {
        // Counted by the address typed, whether or not an account has it, so unknown addresses run
        // into the same wait as known ones.
        QList<QDateTime> &wrong = m_wrongSignIns[addressKey(email)];
        const QDateTime now = this->now();
        wrong.removeIf([&](const QDateTime &at) { return at.secsTo(now) >= wrongSignInWindow; });
        if (wrong.size() < wrongSignInsAllowed)
            return std::nullopt;
        // The wait lasts until the oldest wrong try leaves the window: if that was 200 seconds
        // ago, 900 - 200 = 700. login() records nothing during the wait, so asking again does not
        // extend it.
        return wrongSignInWindow - wrong.first().secsTo(now);
    }
    void wrongSignIn(const QString &email) { m_wrongSignIns[addressKey(email)].append(now()); }
    // A right password clears the count, so earlier typing mistakes do not add up across
    // successful sign-ins.
    void rightSignIn(const QString &email) { m_wrongSignIns.remove(addressKey(email)); }

private:
    DemoBackend &m_backend;
    // byEmail(), byMember() and add() hand out pointers or references into this list, so do not
    // keep one across an add() or remove().
    QList<Account> m_accounts;
    QJsonObject m_lists;
    // At most one pending code per address and purpose, keyed by codeKey().
    QHash<QString, PendingCode> m_codes;
    // When codes went out, under the same keys as m_codes. Kept apart from it because a code's
    // entry vanishes when used, while its send must still count towards the cooldown and the
    // hourly limit.
    QHash<QString, QList<QDateTime>> m_sent;
    // Reset grants keyed by their token; takeReset() removes an entry at its first use.
    QHash<QString, ResetGrant> m_grants;
    QHash<QString, QList<QDateTime>> m_wrongSignIns;
    int m_nextId = 1;
};

// --- Reading requests ---------------------------------------------------------------------------

// The text of a body field, trimmed; empty when absent or not a text.
QString textOf(const QJsonObject &body, const char *key)
{
    const QJsonValue value = body.value(QLatin1String(key));
    // A number, object or null counts as missing, so a wrong type is refused as a required field
    // instead of being converted.
    return value.isString() ? value.toString().trimmed() : QString();
}

// A password as typed (never trimmed).
QString passwordOf(const QJsonObject &body, const char *key)
{
    const QJsonValue value = body.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

bool looksLikeEmail(const QString &email)
{
    // Wants one "@" with text before it and a dot with text on both sides after it, and no spaces
    // anywhere. Static, so the pattern is built only once.
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)"));
    return pattern.match(email).hasMatch();
}

bool passwordAllowed(const QString &password)
{
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    // "abcdefg1" passes with exactly 8 characters, while "abcdefgh" lacks a digit. Only A–Z
    // letters and 0–9 digits satisfy the two patterns; other characters are allowed and count
    // towards the length.
    return password.size() >= 8 && letter.match(password).hasMatch() && digit.match(password).hasMatch();
}

// The first field of a form the server refuses, checked in order.
class FieldChecks {
public:
    // Keeps a reference to the request, so a checker must not outlive it. The calls can be
    // chained; read refusal() once the chain is done.
    explicit FieldChecks(const DemoRequest &request) : m_request(request), m_body(request.body()) {}

    // With `longest` left at 0 there is no upper limit. The length is taken after trimming, so a
    // name of 100 characters with a space behind it still fits a limit of 100.
    FieldChecks &required(const char *field, int longest = 0)
    {
        const QString value = textOf(m_body, field);
        if (value.isEmpty())
            refuse(field, requiredText);
        else if (longest > 0 && value.size() > longest)
            refuse(field, tooLong);
        return *this;
    }
    FieldChecks &email(const char *field = "email")
    {
        const QString value = textOf(m_body, field);
        if (value.isEmpty())
            refuse(field, requiredText);
        else if (!looksLikeEmail(value))
            refuse(field, invalidEmail);
        return *this;
    }
    FieldChecks &newPassword(const char *field)
    {
        const QString value = passwordOf(m_body, field);
        // A password of nothing but spaces counts as missing. Trimming serves this test only: the
        // rules below see the password as typed.
        if (value.trimmed().isEmpty())
            refuse(field, requiredText);
        else if (!passwordAllowed(value))
            refuse(field, passwordRules);
        return *this;
    }
    // For a password that already exists: it must be there, but the rules for new passwords are
    // not applied. The comparison with the stored hash decides.
    FieldChecks &password(const char *field)
    {
        if (passwordOf(m_body, field).isEmpty())
            refuse(field, requiredText);
        return *this;
    }
    FieldChecks &code(const char *field = "otp")
    {
        static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
        const QString value = textOf(m_body, field);
        if (value.isEmpty())
            refuse(field, requiredText);
        else if (!sixDigits.match(value).hasMatch())
            refuse(field, codeFormat);
        return *this;
    }
    // The value must be the "id" of an entry of one of the reference lists.
    FieldChecks &listed(const char *field, const QJsonArray &entries)
    {
        const QJsonValue value = m_body.value(QLatin1String(field));
        if (value.isNull() || value.isUndefined() || (value.isString() && value.toString().trimmed().isEmpty())) {
            refuse(field, requiredText);
            return *this;
        }
        // Both sides are compared as text, so the number 2 and the text "2" both pick the entry
        // whose id is 2.
        const QString wanted = value.isDouble() ? QString::number(value.toDouble()) : value.toString().trimmed();
        for (const QJsonValue &entry : entries) {
            const QJsonValue id = entry.toObject().value(QStringLiteral("id"));
            if ((id.isDouble() ? QString::number(id.toDouble()) : id.toString()) == wanted)
                return *this;
        }
        refuse(field, unknownChoice);
        return *this;
    }

    const std::optional<DemoReply> &refusal() const { return m_refusal; }

private:
    void refuse(const char *field, const Text &message)
    {
        // Only the first refusal is kept. Later checks in the chain still run but change nothing,
        // so the order of the calls decides which field the client hears about.
        if (!m_refusal)
            m_refusal = DemoReply::invalid(QLatin1String(field), say(m_request, message));
    }

    const DemoRequest &m_request;
    QJsonObject m_body;
    std::optional<DemoReply> m_refusal;
};

// Finds the entry behind an id that listed() has accepted. An id that is a number in the list is
// also found by its text, 3 by "3"; with no match the result is an empty object.
QJsonObject entryOf(const QJsonArray &entries, const QJsonValue &id)
{
    for (const QJsonValue &entry : entries) {
        const QJsonValue own = entry.toObject().value(QStringLiteral("id"));
        if (own == id || (own.isDouble() && id.isString() && QString::number(own.toDouble()) == id.toString().trimmed()))
            return entry.toObject();
    }
    return {};
}

QString bearerOf(const DemoRequest &request)
{
    // The 7 skipped characters are "Bearer " with its space. A missing header or another scheme
    // gives an empty token, which logout takes as nothing to end.
    const QString value = request.headers.value(QStringLiteral("Authorization")).value_or(QString());
    return value.startsWith(QStringLiteral("Bearer ")) ? value.mid(7) : QString();
}

// --- Answers ----------------------------------------------------------------------------------

// The user's "staff_id" is the team member whose record names this sign-in (none when no member
// does), as the team's records say now: giving or removing a member's sign-in changes it.
QJsonObject withStaffLink(DemoBackend &backend, QJsonObject identity)
{
    QJsonObject user = identity.value(QStringLiteral("user")).toObject();
    const QString userId = user.value(QStringLiteral("id")).toString();
    const QString organizationId =
        identity.value(QStringLiteral("organization")).toObject().value(QStringLiteral("id")).toString();
    // Null stays in place when nobody on the team is linked, so "staff_id" is present in the
    // answer either way and replaces whatever the stored identity said.
    QJsonValue staffId = QJsonValue::Null;
    if (!userId.isEmpty() && !organizationId.isEmpty()) {
        // Through the team's index by sign-in; the first on file.
        const QList<QJsonObject> linked =
            backend.store().records(collections::staff, organizationId).where(QStringLiteral("member_id"), userId);
        if (!linked.isEmpty())
            staffId = linked.first().value(QStringLiteral("id"));
    }
    // `identity` is the caller's copy, so the link goes into this answer only and the stored
    // account is untouched. The changed user must be put back because toObject() also returned a
    // copy.
    user.insert(QStringLiteral("staff_id"), staffId);
    identity.insert(QStringLiteral("user"), user);
    return identity;
}

// The organization part follows the organization's saved settings (name, currency, zone).
QJsonObject identityFor(Accounts &accounts, const DemoRequest &request, const Account &account)
{
    // Works from the inside out: first the saved organization, then the staff link, which reads
    // the organization's id, and last the choice of language over the finished object.
    return request.localized(withStaffLink(accounts.backend(), withSavedOrganization(accounts.backend(), account.identity)));
}

// The same body as "/auth/me" with the two tokens added, so a client can read the member from
// either answer in the same way.
DemoReply sessionAnswer(Accounts &accounts, const DemoRequest &request, const DemoTokens &tokens, const Account &account)
{
    QJsonObject answer = identityFor(accounts, request, account);
    answer.insert(QStringLiteral("access_token"), tokens.accessToken);
    answer.insert(QStringLiteral("refresh_token"), tokens.refreshToken);
    return DemoReply::ok(answer);
}

QJsonArray everyPermission()
{
    QJsonArray permissions;
    // The bounds are inclusive: ids 0 to 20, 21 entries in all.
    for (int id = 0; id <= 20; ++id)
        permissions.append(QJsonObject{{QStringLiteral("id"), id}});
    return permissions;
}

// A new organization and its owner from a sign-up; the zone is the country's, the currency the
// chosen one.
Account newAccount(Accounts &accounts, const QJsonObject &body)
{
    // The body must have passed registerAccount()'s checks. Without a match in the lists the entry
    // would be empty, and the organization would end up without a country, zone or currency.
    const QJsonObject country = entryOf(accounts.lists().value(QStringLiteral("countries")).toArray(),
                                        body.value(QStringLiteral("country_code")));
    const QJsonObject currency = entryOf(accounts.lists().value(QStringLiteral("currencies")).toArray(),
                                         body.value(QStringLiteral("currency_code")));
    Account account;
    account.memberId = accounts.nextId("usr-");
    account.email = textOf(body, "email");
    // Starts unverified, so login() answers 403 until verifyEmail() or a password reset sets the
    // flag. Role 0 is the owner, with its name in both languages.
    const QJsonObject user{
        {QStringLiteral("id"), account.memberId},
        {QStringLiteral("first_name"), textOf(body, "first_name")},
        {QStringLiteral("last_name"), textOf(body, "last_name")},
        {QStringLiteral("email"), account.email},
        {QStringLiteral("phone"), textOf(body, "phone")},
        {QStringLiteral("photo_url"), QJsonValue::Null},
        {QStringLiteral("role"), QJsonObject{{QStringLiteral("id"), 0},
                                             {QStringLiteral("name"), QJsonObject{{QStringLiteral("en"), QStringLiteral("Owner")},
                                                                                  {QStringLiteral("ar"), QStringLiteral("المالك")}}}}},
        {QStringLiteral("email_verified"), false},
        {QStringLiteral("must_change_password"), false},
        {QStringLiteral("staff_id"), QJsonValue::Null},
        {QStringLiteral("is_platform_admin"), false}};
    // The zone comes from the country's list entry and the symbol and decimal places from the
    // currency's, so the client's ids decide them and not values it sends.
    const QJsonObject organization{
        {QStringLiteral("id"), accounts.nextId("org-")},
        {QStringLiteral("name"), textOf(body, "organization_name")},
        {QStringLiteral("country_code"), country.value(QStringLiteral("id"))},
        {QStringLiteral("default_timezone"), country.value(QStringLiteral("timezone"))},
        {QStringLiteral("organization_type"), body.value(QStringLiteral("organization_type"))},
        {QStringLiteral("currency"), QJsonObject{{QStringLiteral("id"), currency.value(QStringLiteral("id"))},
                                                 {QStringLiteral("symbol"), currency.value(QStringLiteral("symbol"))},
                                                 {QStringLiteral("decimal_places"), currency.value(QStringLiteral("decimal_places"))}}},
        {QStringLiteral("product"), QStringLiteral("events")}};
    account.identity = QJsonObject{{QStringLiteral("user"), user},
                                   {QStringLiteral("organization"), organization},
                                   {QStringLiteral("permissions"), everyPermission()}};
    // Read untrimmed, as at sign-in; trimming in one place only would lock out a password with a
    // space at either end. The account is only built here and becomes known through add().
    Accounts::setPassword(account, passwordOf(body, "password"));
    return account;
}

// The purpose of a code as its "action" number: 0 e-mail verification, 1 password reset.
std::optional<int> purposeOf(const QJsonObject &body)
{
    const QJsonValue action = body.value(QStringLiteral("action"));
    // Accepts JSON numbers only: "1" as text, 1.5 and 2 all give no purpose.
    if (!action.isDouble() || (action.toDouble() != 0 && action.toDouble() != 1))
        return std::nullopt;
    return int(action.toDouble());
}

// These must stay equal to the "action" numbers: resendCode() passes the client's number straight
// to sendCode(), while the other handlers find the code by these names.
constexpr int verification = 0;
constexpr int passwordReset = 1;

QJsonObject cooldownAnswer()
{
    return QJsonObject{{QStringLiteral("cooldown_seconds"), codeCooldown}};
}

// --- Handlers ---------------------------------------------------------------------------------

DemoReply login(Accounts &accounts, const DemoRequest &request)
{
    const QJsonObject body = request.body();
    FieldChecks checks(request);
    // Only presence is checked here, not the form of the address, so a mistyped one simply matches
    // no account and gets the 401.
    checks.required("email").password("password");
    if (checks.refusal())
        return *checks.refusal();
    const QString email = textOf(body, "email");
    // Comes before the password is looked at, so during the wait the right password is refused as
    // well.
    if (const std::optional<qint64> wait = accounts.signInWait(email))
        return DemoReply::error(429, QStringLiteral("TOO_MANY_ATTEMPTS"), say(request, tooManySignIns), std::nullopt,
                                {{QStringLiteral("retry_after"), *wait}});
    Account *account = accounts.byEmail(email);
    if (!account || !Accounts::passwordMatches(*account, passwordOf(body, "password"))) {
        accounts.wrongSignIn(email);
        return DemoReply::error(401, QStringLiteral("INVALID_CREDENTIALS"), say(request, wrongCredentials));
    }
    accounts.rightSignIn(email);
    // Checked after the password, so only someone who knows it learns that the address is
    // unverified. The wrong tries are already cleared by then.
    if (!account->verified())
        return DemoReply::error(403, QStringLiteral("FORBIDDEN"), say(request, notVerified));
    return sessionAnswer(accounts, request, accounts.sessions().signIn(account->memberId), *account);
}

DemoReply registerAccount(Accounts &accounts, const DemoRequest &request)
{
    const QJsonObject body = request.body();
    FieldChecks checks(request);
    checks.required("first_name", longestName)
        .required("last_name", longestName)
        .email()
        .required("phone")
        .newPassword("password")
        .required("organization_name", longestOrganizationName)
        .listed("organization_type", accounts.lists().value(QStringLiteral("organization_types")).toArray())
        .listed("country_code", accounts.lists().value(QStringLiteral("countries")).toArray())
        .listed("currency_code", accounts.lists().value(QStringLiteral("currencies")).toArray());
    if (checks.refusal())
        return *checks.refusal();
    // Runs after the form checks, because two empty or malformed values could otherwise be
    // reported as a conflict. The e-mail goes first, so a clash of both is reported on the e-mail.
    if (accounts.emailUsed(textOf(body, "email")))
        return DemoReply::error(409, QStringLiteral("EMAIL_TAKEN"), say(request, emailTaken), QStringLiteral("email"));
    if (accounts.phoneUsed(textOf(body, "phone")))
        return DemoReply::error(409, QStringLiteral("PHONE_TAKEN"), say(request, phoneTaken), QStringLiteral("phone"));
    // A reference into the account list; it stays good below because sending a code adds and
    // removes no account.
    const Account &account = accounts.add(newAccount(accounts, body));
    // The result can be ignored: `true` empties the list of earlier sends, so neither the cooldown
    // nor the hourly limit can refuse.
    accounts.sendCode(request, account.email, verification, true);
    QJsonObject answer = cooldownAnswer();
    answer.insert(QStringLiteral("email"), account.email);
    return DemoReply::created(answer);
}

DemoReply verifyEmail(Accounts &accounts, const DemoRequest &request)
{
    const QJsonObject body = request.body();
    FieldChecks checks(request);
    checks.email().code();
    if (checks.refusal())
        return *checks.refusal();
    Account *account = accounts.byEmail(textOf(body, "email"));
    if (!account)
        return DemoReply::error(422, QStringLiteral("INVALID_OTP"), say(request, codeWrong), QStringLiteral("otp"));
    // Comes before the code is checked, so a verified account loses no code and no tries over a
    // repeated request.
    if (account->verified())
        return DemoReply::error(409, QStringLiteral("EMAIL_ALREADY_VERIFIED"), say(request, alreadyVerified));
    if (std::optional<DemoReply> refusal = accounts.useCode(request, account->email, verification, textOf(body, "otp")))
        return *refusal;
    QJsonObject user = account->user();
    user.insert(QStringLiteral("email_verified"), true);
    account->setUser(user);
    // Publish before answering, so features that read the backend's member list see the address as
    // verified as soon as the client does.
    accounts.published(*account);
    // A verified code signs the member in straight away, without asking for the password again.
    return sessionAnswer(accounts, request, accounts.sessions().signIn(account->memberId), *account);
}

DemoReply resendCode(Accounts &accounts, const DemoRequest &request)
{
    const QJsonObject body = request.body();
    FieldChecks checks(request);
    checks.email();
    if (checks.refusal())
        return *checks.refusal();
    const std::optional<int> purpose = purposeOf(body);
    if (!purpose)
        return DemoReply::invalid(QStringLiteral("action"), say(request, unknownPurpose));
    const Account *account = accounts.byEmail(textOf(body, "email"));
    // An unknown address is answered like a known one: the answer tells nobody who has an account.
    if (!account)
        return DemoReply::ok(cooldownAnswer());
    // Applies to verification codes only; a verified account may still ask for a reset code.
    if (*purpose == verification && account->verified())
        return DemoReply::error(409, QStringLiteral("EMAIL_ALREADY_VERIFIED"), say(request, alreadyVerified));
    if (std::optional<DemoReply> refusal = accounts.sendCode(request, account->email, *purpose))
        return *refusal;
    return DemoReply::ok(cooldownAnswer());
}

DemoReply forgotPassword(Accounts &accounts, const DemoRequest &request)
{
    FieldChecks checks(request);
    checks.email();
    if (checks.refusal())
        return *checks.refusal();
    const Account *account = accounts.byEmail(textOf(request.body(), "email"));
    // Nothing is recorded for an unknown address, yet the answer is the one given after a code was
    // sent.
    if (!account)
        return DemoReply::ok(cooldownAnswer());
    if (std::optional<DemoReply> refusal = accounts.sendCode(request, account->email, passwordReset))
        return *refusal;
    return DemoReply::ok(cooldownAnswer());
}

DemoReply verifyResetCode(Accounts &accounts, const DemoRequest &request)
{
    const QJsonObject body = request.body();
    FieldChecks checks(request);
    checks.email().code();
    if (checks.refusal())
        return *checks.refusal();
    const Account *account = accounts.byEmail(textOf(body, "email"));
    if (!account)
        return DemoReply::error(422, QStringLiteral("INVALID_OTP"), say(request, codeWrong), QStringLiteral("otp"));
    // Uses up the reset code. From here on the grant's token stands in for it, so the code cannot
    // be turned into a second grant.
    if (std::optional<DemoReply> refusal = accounts.useCode(request, account->email, passwordReset, textOf(body, "otp")))
        return *refusal;
    QDateTime expiresAt;
    const QString token = accounts.grantReset(account->memberId, &expiresAt);
    return DemoReply::ok(QJsonObject{{QStringLiteral("reset_token"), token},
                                     {QStringLiteral("expires_at"), expiresAt.toString(Qt::ISODate)}});
}

DemoReply resetPassword(Accounts &accounts, const DemoRequest &request)
{
    const QJsonObject body = request.body();
    FieldChecks checks(request);
    checks.required("reset_token").newPassword("new_password");
    if (checks.refusal())
        return *checks.refusal();
    // Taken only after the form checks, so a new password that breaks the rules does not cost the
    // member their token. Once taken it is gone, whatever follows.
    const std::optional<QString> memberId = accounts.takeReset(textOf(body, "reset_token"));
    Account *account = memberId ? accounts.byMember(*memberId) : nullptr;
    if (!account)
        return DemoReply::error(422, QStringLiteral("RESET_TOKEN_INVALID"), say(request, resetExpired),
                                QStringLiteral("reset_token"));
    Accounts::setPassword(*account, passwordOf(body, "new_password"));
    // The code reached the address: it is verified now, and every device signs in again.
    QJsonObject user = account->user();
    user.insert(QStringLiteral("email_verified"), true);
    account->setUser(user);
    accounts.published(*account);
    // No token is passed along: the caller has only a reset token, so there is no session of
    // theirs to name.
    accounts.sessions().endMemberSessions(account->memberId);
    return DemoReply::ok();
}

DemoReply me(Accounts &accounts, const DemoRequest &request)
{
    // The access rule supplies the member id from the session, but the account may have been
    // removed meanwhile, so it must still be looked up.
    const Account *account = accounts.byMember(request.memberId);
    if (!account)
        return DemoReply::error(401, QStringLiteral("UNAUTHORIZED"), say(request, accountGone));
    return DemoReply::ok(identityFor(accounts, request, *account));
}

DemoReply updateProfile(Accounts &accounts, const DemoRequest &request)
{
    const QJsonObject body = request.body();
    FieldChecks checks(request);
    checks.required("first_name", longestName).required("last_name", longestName).email().required("phone");
    if (checks.refusal())
        return *checks.refusal();
    Account *account = accounts.byMember(request.memberId);
    if (!account)
        return DemoReply::error(401, QStringLiteral("UNAUTHORIZED"), say(request, accountGone));
    // The member's own id is passed here and for the phone, so that unchanged values are not taken
    // for a conflict.
    if (accounts.emailUsed(textOf(body, "email"), account->memberId))
        return DemoReply::error(409, QStringLiteral("EMAIL_TAKEN"), say(request, emailTaken), QStringLiteral("email"));
    if (accounts.phoneUsed(textOf(body, "phone"), account->memberId))
        return DemoReply::error(409, QStringLiteral("PHONE_TAKEN"), say(request, phoneTaken), QStringLiteral("phone"));
    QJsonObject user = account->user();
    for (const char *key : {"first_name", "last_name", "email", "phone"})
        user.insert(QLatin1String(key), textOf(body, key));
    account->setUser(user);
    // The user object already has the new address; without this line sign-in and codes would still
    // go by the old one.
    account->email = textOf(body, "email");
    accounts.published(*account);
    // The answer carries a new session in place of the one that asked.
    accounts.sessions().signOut(bearerOf(request));
    return sessionAnswer(accounts, request, accounts.sessions().signIn(account->memberId), *account);
}

DemoReply changePassword(Accounts &accounts, const DemoRequest &request)
{
    const QJsonObject body = request.body();
    FieldChecks checks(request);
    checks.password("current_password").newPassword("new_password");
    if (checks.refusal())
        return *checks.refusal();
    Account *account = accounts.byMember(request.memberId);
    if (!account)
        return DemoReply::error(401, QStringLiteral("UNAUTHORIZED"), say(request, accountGone));
    // A wrong current password is a field error, never a 401: that would end the member's session.
    if (!Accounts::passwordMatches(*account, passwordOf(body, "current_password")))
        return DemoReply::error(422, QStringLiteral("WRONG_PASSWORD"), say(request, wrongPassword),
                                QStringLiteral("current_password"));
    // Needs the current password to have been confirmed first, or this answer would tell a caller
    // whether a guess was right. Hashing with the present salt works because the new salt is made
    // only afterwards.
    if (Accounts::passwordMatches(*account, passwordOf(body, "new_password")))
        return DemoReply::error(422, QStringLiteral("PASSWORD_UNCHANGED"), say(request, samePassword),
                                QStringLiteral("new_password"));
    Accounts::setPassword(*account, passwordOf(body, "new_password"));
    // The password is the member's own now: a temporary one no longer holds them back.
    QJsonObject user = account->identity.value(QStringLiteral("user")).toObject();
    user.insert(QStringLiteral("must_change_password"), false);
    account->identity.insert(QStringLiteral("user"), user);
    accounts.published(*account);
    accounts.sessions().endMemberSessions(account->memberId, bearerOf(request));
    return DemoReply::ok();
}

DemoReply deleteAccount(Accounts &accounts, const DemoRequest &request)
{
    FieldChecks checks(request);
    checks.password("password");
    if (checks.refusal())
        return *checks.refusal();
    const Account *account = accounts.byMember(request.memberId);
    if (!account)
        return DemoReply::error(401, QStringLiteral("UNAUTHORIZED"), say(request, accountGone));
    if (!Accounts::passwordMatches(*account, passwordOf(request.body(), "password")))
        return DemoReply::error(422, QStringLiteral("WRONG_PASSWORD"), say(request, wrongPassword),
                                QStringLiteral("password"));
    // A copy is needed, since remove() destroys the account that `account` points to and the id is
    // used once more after that.
    const QString memberId = account->memberId;
    accounts.remove(memberId);
    accounts.sessions().endMemberSessions(memberId);
    return DemoReply::ok();
}

// Works on sessions alone, without Accounts, and is therefore registered apart from the table of
// handlers.
DemoReply refresh(DemoSessions &sessions, const DemoRequest &request)
{
    const QJsonValue token = request.body().value(QStringLiteral("refresh_token"));
    if (!token.isString() || token.toString().isEmpty())
        return DemoReply::invalid(QStringLiteral("refresh_token"), say(request, refreshRequired));
    const auto outcome = sessions.refresh(token.toString());
    // The outcome holds either a refusal or new tokens. Both refusals are 401, but a reused token
    // has its own code and text so that the client can tell the member why the session ended.
    if (const auto *refusal = std::get_if<DemoSessions::Refusal>(&outcome)) {
        if (*refusal == DemoSessions::Refusal::reused)
            return DemoReply::error(401, QStringLiteral("REFRESH_TOKEN_REUSED"), say(request, sessionReused));
        return DemoReply::error(401, QStringLiteral("INVALID_REFRESH_TOKEN"), say(request, sessionEnded));
    }
    // Both branches above return, so the outcome holds tokens here. The client must replace both
    // of its tokens with these.
    const DemoTokens &tokens = std::get<DemoTokens>(outcome);
    return DemoReply::ok(QJsonObject{{QStringLiteral("access_token"), tokens.accessToken},
                                     {QStringLiteral("refresh_token"), tokens.refreshToken}});
}

} // namespace

void registerAuthRoutes(DemoBackend &backend)
{
    // Build this after the backend's members are loaded, since the constructor reads them once.
    // The route functions share ownership, so the accounts live as long as a route can be called.
    const auto accounts = std::make_shared<Accounts>(backend);
    backend.setSignIns(accounts);
    using Handler = DemoReply (*)(Accounts &, const DemoRequest &);
    // The handlers listed here share one signature, so a new one needs just a row with its method,
    // path and access. Member rows rely on request.memberId; anonymous ones must find the account
    // from the body.
    const struct {
        const char *method;
        const char *path;
        Handler handler;
        DemoAccess access;
    } routes[] = {
        {"POST", "/auth/login", &login, DemoAccess::anonymous},
        {"POST", "/auth/register", &registerAccount, DemoAccess::anonymous},
        {"POST", "/auth/verify-email", &verifyEmail, DemoAccess::anonymous},
        {"POST", "/auth/resend-otp", &resendCode, DemoAccess::anonymous},
        {"POST", "/auth/forgot-password", &forgotPassword, DemoAccess::anonymous},
        {"POST", "/auth/verify-reset-otp", &verifyResetCode, DemoAccess::anonymous},
        {"POST", "/auth/reset-password", &resetPassword, DemoAccess::anonymous},
        {"GET", "/auth/me", &me, DemoAccess::member},
        {"PATCH", "/auth/profile", &updateProfile, DemoAccess::member},
        {"POST", "/auth/change-password", &changePassword, DemoAccess::member},
        {"POST", "/auth/delete-account", &deleteAccount, DemoAccess::member},
    };
    for (const auto &route : routes) {
        // The handler pointer is copied into the function because the table is local and gone once
        // registration returns.
        backend.route(route.method, QLatin1String(route.path),
                      [accounts, handler = route.handler](const DemoRequest &request) { return handler(*accounts, request); },
                      route.access);
    }

    // Anonymous because the refresh token in the body is the proof here; a client usually calls
    // this when its access token has run out.
    backend.route("POST", QStringLiteral("/auth/refresh"),
                  [&backend](const DemoRequest &request) { return refresh(backend.sessions(), request); },
                  DemoAccess::anonymous);

    // Sent without waiting by a signing-out client, with the token it held.
    backend.route("POST", QStringLiteral("/auth/logout"), [&backend](const DemoRequest &request) {
        const QString token = bearerOf(request);
        // Without a token there is nothing to end, and the answer is still a success, so a client
        // can sign out whatever state it is in.
        if (!token.isEmpty())
            backend.sessions().signOut(token);
        return DemoReply::ok();
    }, DemoAccess::anonymous);

    // The team's index by sign-in (a session's "staff_id"), made at once for data seeded in bulk.
    backend.keepFigures([&backend] {
        // The result is dropped; the look-up itself is the point. The collection and field must
        // match those in withStaffLink(), or a different index would be prepared.
        backend.store().records(collections::staff, DemoStore::seedOrganization()).where(QStringLiteral("member_id"), QString());
    });
}

} // namespace velmora::demo
