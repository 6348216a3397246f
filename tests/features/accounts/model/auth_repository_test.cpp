// The account repository through the program's request pipeline on a scripted transport: what goes
// on the wire, what is stored, what the organization context learns, and how failures come back.

#include "features/accounts/data/auth_repository_impl.h"
#include "features/accounts/domain/session_use_cases.h"
#include "features/accounts/providers/auth_providers.h"
#include "network/data_exception.h"
#include "support/network/test_pipeline.h"
#include "support/storage/switchable_secure_storage.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace velmora;
using namespace velmora::test;

// QTest::addColumn and QFETCH move table cells by metatype, and value<SessionEnd>() takes the
// reason out of the QVariant that QSignalSpy recorded. A new column type or signal argument in
// these tests has to be usable as a metatype in the same way.
Q_DECLARE_METATYPE(velmora::SessionEnd)
Q_DECLARE_METATYPE(std::optional<velmora::UserRole>)
Q_DECLARE_METATYPE(std::optional<velmora::VelmoraProduct>)

namespace {

// Passed to the data source in place of a real device lookup. The result is the same on each call,
// so the tests can compare whole request bodies, including device_id_hash, for equality.
QCoro::Task<QString> deviceHash()
{
    co_return QString(64, QLatin1Char('d'));
}

// The user part of a valid answer. Tests copy it and change one key, so what they see can be
// traced to that key. Role id 2 is what the sign-in test expects to read as UserRole::sales.
QJsonObject userJson()
{
    return QJsonObject{{"id", "usr-1"},
                       {"first_name", "Layla"},
                       {"last_name", "Haddad"},
                       {"email", "layla@alnoor.sa"},
                       {"phone", "+966501234567"},
                       {"photo_url", QJsonValue::Null},
                       {"role", QJsonObject{{"id", 2}, {"name", "Sales"}}},
                       {"email_verified", true},
                       {"must_change_password", false},
                       {"staff_id", "stf-4"},
                       {"is_platform_admin", false}};
}

// The organization part of a valid answer, complete enough to parse. Tests overwrite a single key,
// such as product, default_timezone or currency, and leave the rest valid.
QJsonObject organizationJson()
{
    return QJsonObject{{"id", "org-1"},
                       {"name", "Al Noor Event Halls"},
                       {"country_code", "SA"},
                       {"default_timezone", "Asia/Riyadh"},
                       {"currency", QJsonObject{{"id", "SAR"}, {"symbol", "ر.س"}, {"decimal_places", 2}}},
                       {"product", "events"},
                       {"organization_type", 0}};
}

// What /auth/me answers: user, organization and permissions without tokens. The ids 2 and 3 come
// back as PermissionKey(2) and PermissionKey(3), because the enum's numbers are the server's ids.
QJsonObject identityJson()
{
    return QJsonObject{{"user", userJson()},
                       {"organization", organizationJson()},
                       {"permissions", QJsonArray{QJsonObject{{"id", 2}}, QJsonObject{{"id", 3}}}}};
}

// An answer that starts a session is an identity with both tokens beside it at the same level. The
// identity is taken by value, so the inserts do not change the caller's object.
QJsonObject loginJson(const QString &access = QStringLiteral("a1"), const QString &refresh = QStringLiteral("r1"),
                      QJsonObject identity = identityJson())
{
    identity.insert("access_token", access);
    identity.insert("refresh_token", refresh);
    return identity;
}

// The contract message of an `UnknownFailure`.
QString contractMessage(const FailurePtr &failure)
{
    // Falls back to a marker text when there is no failure, when it is of another kind, or when it
    // has no cause. A comparison against the expected message then fails readably instead of
    // dereferencing null.
    const auto *unknown = failure ? failure->as<UnknownFailure>() : nullptr;
    return unknown && unknown->cause() ? unknown->cause()->message() : QStringLiteral("<no contract failure>");
}

// A request without a JSON body gives an empty object, the same as a body of {}. A test that cares
// about the difference, such as the one for signing out, has to look at request.body itself.
QJsonObject bodyOf(const HttpRequest &request)
{
    return request.body.json() ? request.body.json()->toObject() : QJsonObject();
}

// The program's pipeline and the repository over a scripted transport.
struct Accounts {
    // Members are initialized in declaration order and the later ones are built from the earlier:
    // storage, then tokens, then the pipeline, then the data source, then the repository. Moving
    // one above something it uses would read an unconstructed member.
    std::shared_ptr<SwitchableSecureStorage> storage = std::make_shared<SwitchableSecureStorage>();
    // One token store is shared by the pipeline and the repository. A token the repository keeps
    // after sign-in is the one the pipeline sends, and a pair the pipeline refreshes is the one
    // the repository later forgets.
    std::shared_ptr<TokenStore> tokens =
        std::make_shared<TokenStore>(std::make_shared<const SecureRefreshTokenStorage>(storage, StorageKeys()));
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    // Built from the shared transport and token store, so a test scripts answers through transport
    // and sees the effects through tokens, with the program's own request handling in between.
    ApiPipeline pipeline{ApiPipelineInputs{TestPipeline::testOptions(), transport, [] { return QStringLiteral("en"); },
                                           TestPipeline::defaultApp(), tokens}};
    // Held here as well as in the repository, so tests can seed it before a call and read
    // afterwards what the call left in it.
    std::shared_ptr<OrganizationContext> context = std::make_shared<OrganizationContext>();
    std::shared_ptr<RestAuthRemoteDataSource> remote =
        std::make_shared<RestAuthRemoteDataSource>(pipeline.api(), [] { return deviceHash(); });
    std::shared_ptr<AuthRepositoryImpl> repository = std::make_shared<AuthRepositoryImpl>(remote, tokens, context);

    // Looks in the inner storage rather than through the token store, so it shows what was really
    // written. Checking for the key first keeps a missing entry (nullopt) apart from a stored
    // empty text.
    std::optional<QString> storedRefreshToken() const
    {
        const QString key = StorageKeys().refreshToken();
        return storage->inner.all().contains(key) ? std::optional<QString>(storage->inner.all().value(key))
                                                  : std::nullopt;
    }
    // Plants a refresh token as an earlier run of the program would have left it. It writes to the
    // inner storage directly, so the token store holds no access token yet.
    void storeRefreshToken(const QString &token) { settle(storage->inner.write(StorageKeys().refreshToken(), token)); }

    // settle drives the coroutine to its end, and the Result is copied out before the temporary
    // goes away. A transport answer must be scripted before this is called.
    Result<AuthSession> signIn(bool rememberMe = true)
    {
        return *settle(repository->signIn({QStringLiteral("layla@alnoor.sa"), QStringLiteral("pw 1"), rememberMe})).value;
    }
    // Signed in with the access token "a1" and the refresh token "r1".
    void signedIn()
    {
        // The names a1 and r1 come from the default arguments of loginJson. Tests that later
        // expect "Bearer a1" rely on them.
        transport->reply("POST", "/auth/login", 200, envelope(loginJson()));
        QVERIFY(signIn().isOk());
    }
    // The two layers mean different things: an error says the restore could not be decided, while
    // success with an empty optional says there is no session and the member is signed out.
    Result<std::optional<AuthSession>> restore() { return *settle(repository->restoreSession()).value; }
};

} // namespace

// Each slot, and each row of a table, builds its own Accounts, so no token, scripted answer or
// context value carries over. A slot ending in _data fills the table for the slot of the same
// name, and its column names and types must match the QFETCH lines there. Results are awaited with
// settle; requests sent in the background are polled for with QTRY_COMPARE.
class AuthRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The refresh token is kept whatever "Keep me signed in" says; the choice goes to the server.
    void signInStoresTheTokensAndTheOrganization()
    {
        Accounts a;
        a.transport->reply("POST", "/auth/login", 200, envelope(loginJson()));
        const Result<AuthSession> result = a.signIn(false);
        QVERIFY(result.isOk());
        const AuthSession &session = result.value();
        QCOMPARE(session.user.name(), QStringLiteral("Layla Haddad"));
        QCOMPARE(session.user.staffId, std::optional<QString>(QStringLiteral("stf-4")));
        QCOMPARE(session.organization->currency, (Currency{QStringLiteral("SAR"), QStringLiteral("ر.س"), 2}));
        // Checked on its own, so the number of decimals is covered whatever fields the comparison
        // of Currency looks at.
        QCOMPARE(session.organization->currency.decimals, 2);
        QCOMPARE(session.role, std::optional<UserRole>(UserRole::sales));
        // From the permission ids 2 and 3 in identityJson. The result is a set, so the order in
        // the answer does not matter.
        QCOMPARE(session.permissions, (QSet<PermissionKey>{PermissionKey::bookings, PermissionKey::customers}));

        QCOMPARE(a.tokens->accessToken(), std::optional<QString>(QStringLiteral("a1")));
        QCOMPARE(a.storedRefreshToken(), std::optional<QString>(QStringLiteral("r1")));
        // The context is a separate object from the returned session. Signing in has to fill it as
        // well, or code that reads currency and zone from the context would miss the new
        // organization.
        QCOMPARE(a.context->currency()->currencyCode, QStringLiteral("SAR"));
        QCOMPARE(a.context->zone(), WireZone::named(QStringLiteral("Asia/Riyadh")));

        const HttpRequest request = a.transport->requests("POST", "/auth/login").first();
        // Comparing the whole object also catches a key that should not be sent, which checks of
        // single values would let through.
        QCOMPARE(bodyOf(request), (QJsonObject{{"email", "layla@alnoor.sa"},
                                               {"password", "pw 1"},
                                               {"remember_me", false},
                                               {"device_id_hash", QString(64, QLatin1Char('d'))}}));
        QVERIFY(!request.headers.contains("Authorization"));
        QCOMPARE(a.transport->count("POST", "/auth/refresh"), 0); // public: no refresh first
    }

    void forbiddenAnswers_data()
    {
        // The rows show that the code depends on both path and answer: FORBIDDEN becomes
        // EMAIL_NOT_VERIFIED at sign-in only, a more precise code such as ACCOUNT_DISABLED passes
        // through, and the same FORBIDDEN from verification stays as it is.
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("serverCode");
        QTest::addColumn<QString>("code");
        QTest::newRow("sign-in, FORBIDDEN") << QByteArray("/auth/login") << "FORBIDDEN" << "EMAIL_NOT_VERIFIED";
        QTest::newRow("sign-in, ACCOUNT_DISABLED") << QByteArray("/auth/login") << "ACCOUNT_DISABLED" << "ACCOUNT_DISABLED";
        QTest::newRow("verification, FORBIDDEN") << QByteArray("/auth/verify-email") << "FORBIDDEN" << "FORBIDDEN";
    }
    void forbiddenAnswers()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, serverCode);
        QFETCH(QString, code);
        Accounts a;
        a.transport->reply("POST", QString::fromLatin1(path), 403, errorBody(serverCode, QStringLiteral("Not yet.")));
        // Verifying an e-mail address yields a session just as signing in does, so both calls
        // share one result type and the same checks.
        const Result<AuthSession> result =
            path == "/auth/login" ? a.signIn()
                                  : *settle(a.repository->verifyEmail(QStringLiteral("123456"), QStringLiteral("l@a.sa"))).value;
        QVERIFY(result.failure()->is<ForbiddenFailure>());
        QCOMPARE(*result.failure()->code(), code);
        // The server's text is kept even in the row where the code is replaced.
        QCOMPARE(*result.failure()->message(), QStringLiteral("Not yet."));
        QVERIFY(!a.tokens->accessToken());
        QCOMPARE(a.storedRefreshToken(), std::nullopt);
    }

    void identities_data()
    {
        // Each row is one login answer and what must be read from it. These are answers the parser
        // tolerates; the ones it must refuse are in brokenAnswers_data.
        QTest::addColumn<QJsonObject>("identity");
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<QString>("roleName");
        QTest::addColumn<QList<int>>("permissions");
        QTest::addColumn<std::optional<VelmoraProduct>>("product");
        using R = std::optional<UserRole>;
        using P = std::optional<VelmoraProduct>;

        // A missing permissions key means no permissions, not a broken answer.
        QJsonObject noPermissions = identityJson();
        noPermissions.remove("permissions");
        QTest::newRow("no permissions key") << noPermissions << R(UserRole::sales) << "" << QList<int>() << P(VelmoraProduct::events);
        QJsonObject repeated = identityJson();
        // The ids 3, 3 and 25 come out as the single key 3: the repeat collapses in the set and
        // the unknown id is dropped without failing the sign-in.
        repeated.insert("permissions", QJsonArray{QJsonObject{{"id", 3}}, QJsonObject{{"id", 3}}, QJsonObject{{"id", 25}}});
        QTest::newRow("repeated and unknown ids") << repeated << R(UserRole::sales) << "" << QList<int>{3} << P(VelmoraProduct::events);

        // A missing role and an unfamiliar one are told apart. Without a role the member counts as
        // staff; id 9 gives UserRole::unknown and keeps the server's name "Supervisor" for
        // display.
        QJsonObject user = userJson();
        user.remove("role");
        QJsonObject noRole = identityJson();
        noRole.insert("user", user);
        QTest::newRow("no role") << noRole << R(UserRole::staff) << "" << QList<int>{2, 3} << P(VelmoraProduct::events);
        user.insert("role", QJsonObject{{"id", 9}, {"name", "Supervisor"}});
        QJsonObject unknownRole = identityJson();
        unknownRole.insert("user", user);
        QTest::newRow("unknown role") << unknownRole << R(UserRole::unknown) << "Supervisor" << QList<int>{2, 3}
                                      << P(VelmoraProduct::events);
        // The user here still carries role 9 and the answer still lists permissions 2 and 3, yet
        // the session has neither. Without an organization, role, role name and permissions are
        // all left out.
        QJsonObject staff = unknownRole;
        staff.insert("organization", QJsonValue::Null);
        QTest::newRow("platform staff") << staff << R() << "" << QList<int>() << P();

        // A missing product or one that is not text, such as 7, counts as events. A text that is
        // present must match exactly: "tolvane" is recognized, but "Events" with a capital is
        // unknown.
        for (const auto &[product, expected] :
             {std::pair<QJsonValue, VelmoraProduct>{QJsonValue(""), VelmoraProduct::events},
              {QJsonValue(QJsonValue::Undefined), VelmoraProduct::events},
              {QJsonValue(7), VelmoraProduct::events},
              {QJsonValue("tolvane"), VelmoraProduct::tolvane},
              {QJsonValue("Events"), VelmoraProduct::unknown}}) {
            QJsonObject organization = organizationJson();
            // Undefined stands for an absent key in this table, so the key is taken out instead of
            // being set.
            if (product.isUndefined())
                organization.remove("product");
            else
                organization.insert("product", product);
            QJsonObject identity = identityJson();
            identity.insert("organization", organization);
            // QJsonDocument writes only objects and arrays at the top level, so the value is
            // wrapped in an array to get a row name such as "product [7]". Undefined becomes null
            // inside an array, which gives "product [null]" and keeps the names distinct.
            QTest::newRow(qPrintable("product " + QJsonDocument(QJsonArray{product}).toJson(QJsonDocument::Compact)))
                << identity << R(UserRole::sales) << "" << QList<int>{2, 3} << P(expected);
        }
    }
    void identities()
    {
        QFETCH(QJsonObject, identity);
        QFETCH(std::optional<UserRole>, role);
        QFETCH(QString, roleName);
        QFETCH(QList<int>, permissions);
        QFETCH(std::optional<VelmoraProduct>, product);
        Accounts a;
        // Seeds a currency from an earlier organization. Without it the platform staff row would
        // pass on a context that was empty from the start, and would not show that signing in
        // clears it.
        a.context->setCurrency(Currency{QStringLiteral("EGP"), QStringLiteral("E£"), 2});
        a.transport->reply("POST", "/auth/login", 200, envelope(loginJson(QStringLiteral("a1"), QStringLiteral("r1"), identity)));
        const Result<AuthSession> result = a.signIn();
        // Prints the failure itself, since with this many rows a bare "not ok" would not tell
        // which field the parser refused.
        QVERIFY2(result.isOk(), qPrintable(result.toString()));
        const AuthSession &session = result.value();
        QCOMPARE(session.role, role);
        // Only the unknown role sets a name. value_or lets the other rows, which have none, be
        // written with an empty text in the table.
        QCOMPARE(session.roleName.value_or(QString()), roleName);
        QSet<PermissionKey> keys;
        // Turns the listed ids into keys by a plain cast, which works because the enum's values
        // are the ids on the wire.
        for (int id : permissions)
            keys.insert(PermissionKey(id));
        QCOMPARE(session.permissions, keys);
        QCOMPARE(session.organization ? std::optional<VelmoraProduct>(session.organization->product) : std::nullopt, product);
        // A session without an organization leaves no organization behind.
        QCOMPARE(a.context->currency().has_value(), session.organization.has_value());
    }

    // A zone the database does not know, or none, leaves the context on the device's zone.
    void organizationZones_data()
    {
        // The column holds a QJsonValue and not a QString, so that a row can put a JSON null into
        // the answer.
        QTest::addColumn<QJsonValue>("zone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Riyadh") << QJsonValue("Asia/Riyadh") << "Asia/Riyadh";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("unknown") << QJsonValue("Mars/Olympus") << "";
    }
    void organizationZones()
    {
        QFETCH(QJsonValue, zone);
        QFETCH(QString, expected);
        Accounts a;
        // Starts from another zone, so the null and unknown rows prove that the old organization's
        // zone is dropped and not merely left untouched.
        a.context->setTimeZone(QStringLiteral("Africa/Cairo"));
        QJsonObject organization = organizationJson();
        organization.insert("default_timezone", zone);
        QJsonObject identity = identityJson();
        identity.insert("organization", organization);
        a.transport->reply("POST", "/auth/login", 200, envelope(loginJson(QStringLiteral("a"), QStringLiteral("r"), identity)));
        QVERIFY(a.signIn().isOk());
        QCOMPARE(a.context->zone(), WireZone::named(expected));
    }

    // A broken answer fails the whole call and stores nothing.
    void brokenAnswers_data()
    {
        // Each row damages one part of an otherwise valid answer and names the exact message,
        // which states the key, the type expected and the type found.
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("message");
        QTest::newRow("data not an object") << QJsonValue(QJsonArray{}) << "Expected \"data\" to be an object.";
        // A required flag that is missing is reported as null, so an absent key and an explicit
        // null need no separate messages.
        QJsonObject noVerified = loginJson();
        QJsonObject user = userJson();
        user.remove("email_verified");
        noVerified.insert("user", user);
        QTest::newRow("no email_verified") << QJsonValue(noVerified) << "Expected \"email_verified\" to be a boolean, got null.";
        QJsonObject badPermission = loginJson();
        // The id is the text "2". It is not converted to the number 2, and one bad entry fails the
        // whole answer, unlike an unknown numeric id, which is only skipped.
        badPermission.insert("permissions", QJsonArray{QJsonObject{{"id", "2"}}});
        QTest::newRow("a permission without a numeric id") << QJsonValue(badPermission)
                                                           << "Expected \"id\" to be a number, got string.";
        QJsonObject noRefresh = loginJson();
        // The access token a1 is still in this answer, so the row also shows that it is not kept
        // when its partner is missing.
        noRefresh.remove("refresh_token");
        QTest::newRow("no refresh token") << QJsonValue(noRefresh) << "Expected \"refresh_token\" to be a string, got null.";
        QJsonObject organization = organizationJson();
        // 40 is a number but lies outside 0 to 18, so the message says "got number": it names the
        // type found, not the value.
        organization.insert("currency", QJsonObject{{"id", "X"}, {"symbol", "X"}, {"decimal_places", 40}});
        QJsonObject wideCurrency = loginJson();
        wideCurrency.insert("organization", organization);
        QTest::newRow("40 decimal places") << QJsonValue(wideCurrency)
                                           << "Expected \"decimal_places\" to be a whole number from 0 to 18, got number.";
    }
    void brokenAnswers()
    {
        QFETCH(QJsonValue, data);
        QFETCH(QString, message);
        Accounts a;
        a.transport->reply("POST", "/auth/login", 200, envelope(data));
        const Result<AuthSession> result = a.signIn();
        // If the sign-in wrongly succeeds, the comparison shows the marker text of contractMessage
        // in place of the message.
        QCOMPARE(contractMessage(result.failure()), message);
        // The answer has to be read completely before anything is kept. If the tokens were stored
        // first, a fault found later, for instance in the currency, would leave a session half
        // started.
        QVERIFY(!a.tokens->accessToken());
        QCOMPARE(a.storedRefreshToken(), std::nullopt);
        QVERIFY(!a.context->currency());
    }

    // Having nothing stored is the normal state of a fresh start, so it gives success without a
    // session and not a failure.
    void restoreWithoutAStoredTokenMakesNoRequest()
    {
        Accounts a;
        const auto restored = a.restore();
        QVERIFY(restored.isOk() && !restored.value());
        QVERIFY(a.transport->requests().isEmpty());
    }

    // The reload refreshes first; a refusal of the reload forgets the tokens, anything else keeps
    // them.
    void restoreAnswers_data()
    {
        // session tells whether one is returned, failure names the error kind if there is one, and
        // kept tells whether both tokens survive. For 401 and 403 the restore succeeds with no
        // session, so failure stays empty.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("kept");
        QTest::newRow("200") << 200 << "" << true << "" << true;
        QTest::newRow("401") << 401 << "UNAUTHORIZED" << false << "" << false;
        QTest::newRow("403") << 403 << "FORBIDDEN" << false << "" << false;
        // A server error says nothing about whether the session is valid. It is reported as a
        // failure and the tokens stay, so a later attempt can still succeed.
        QTest::newRow("500") << 500 << "INTERNAL" << false << "ServerFailure" << true;
    }
    void restoreAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(bool, session);
        QFETCH(QString, failure);
        QFETCH(bool, kept);
        Accounts a;
        a.storeRefreshToken(QStringLiteral("r0"));
        // Answers for one path are given in the order they were scripted. In the 401 row the path
        // is r0 to a1 and r1, a refused reload, then a2 and r2, a second refusal, and only then
        // are the tokens forgotten.
        a.transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a1"), QStringLiteral("r1")));
        // A 401 is retried once after another refresh, which finds the same answer.
        a.transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a2"), QStringLiteral("r2")));
        // The last argument lets this answer serve twice, which the 401 row needs for its retry.
        a.transport->reply("GET", "/auth/me", status, status == 200 ? envelope(identityJson()) : errorBody(code), {}, 2);
        // The spy has to be connected before the restore, as it records only signals sent while it
        // exists.
        QSignalSpy ends(a.repository->sessionExpired().get(), &SessionEndStream::ended);
        const auto restored = a.restore();
        QCOMPARE(restored.isOk() && restored.value().has_value(), session);
        QCOMPARE(restored.isErr() ? restored.failure()->kindName() : QString(), failure);
        QCOMPARE(a.storedRefreshToken().has_value(), kept);
        QCOMPARE(a.tokens->accessToken().has_value(), kept);
        QCOMPARE(a.context->currency().has_value(), session);
        // The first reload already carries a1. The stored r0 was therefore exchanged before
        // /auth/me was asked, not after a refused attempt without a token.
        QCOMPARE(*a.transport->requests("GET", "/auth/me").first().headers.value("Authorization"), QStringLiteral("Bearer a1"));
        // A plain refusal names no reason: the member simply signs in again.
        QCOMPARE(ends.count(), 0);
    }

    // A 403 whose code is a session end ends the session with that reason, so the member reads why.
    void restoreRefusedForASessionEnd_data()
    {
        // The same status 403 as the plain refusal in restoreAnswers, but with codes that name a
        // reason. These must reach the stream, where FORBIDDEN does not.
        QTest::addColumn<QString>("code");
        QTest::addColumn<SessionEnd>("end");
        QTest::newRow("suspended") << "ORGANIZATION_SUSPENDED" << SessionEnd::organizationSuspended;
        QTest::newRow("disabled") << "ACCOUNT_DISABLED" << SessionEnd::accountDisabled;
        QTest::newRow("wrong product") << "WRONG_PRODUCT" << SessionEnd::wrongProduct;
    }
    void restoreRefusedForASessionEnd()
    {
        QFETCH(QString, code);
        QFETCH(SessionEnd, end);
        Accounts a;
        a.storeRefreshToken(QStringLiteral("r0"));
        a.transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a1"), QStringLiteral("r1")));
        a.transport->reply("GET", "/auth/me", 403, errorBody(code, QStringLiteral("Closed.")));
        QSignalSpy ends(a.repository->sessionExpired().get(), &SessionEndStream::ended);
        const auto restored = a.restore();
        // The returned value looks the same as for a plain refusal. The reason travels only
        // through the stream, so a caller that wants to show it must be listening before the
        // restore.
        QVERIFY(restored.isOk() && !restored.value());
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.first().first().value<SessionEnd>(), end);
        QCOMPARE(a.storedRefreshToken(), std::nullopt);
        QVERIFY(!a.tokens->accessToken());
    }

    // A refresh refused at start publishes the server's reason before the reload's own 401 comes.
    void aRefusedRefreshAtStartTellsWhy()
    {
        Accounts a;
        a.storeRefreshToken(QStringLiteral("r0"));
        a.transport->reply("POST", "/auth/refresh", 403, errorBody(QStringLiteral("ORGANIZATION_SUSPENDED")));
        a.transport->reply("GET", "/auth/me", 401, errorBody(QStringLiteral("UNAUTHORIZED")));
        QSignalSpy ends(a.repository->sessionExpired().get(), &SessionEndStream::ended);
        const auto restored = a.restore();
        QVERIFY(restored.isOk() && !restored.value());
        // One end, not two: the 401 from the reload that follows adds nothing and does not replace
        // the reason from the refresh.
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.first().first().value<SessionEnd>(), SessionEnd::organizationSuspended);
        // With the refresh refused there is no access token, and the reload still goes out,
        // without the header. That is why its own answer is a 401.
        QVERIFY(!a.transport->requests("GET", "/auth/me").first().headers.contains("Authorization"));
    }

    void signOutForgetsAndTellsTheServerWithoutWaiting()
    {
        Accounts a;
        a.signedIn();
        // The gate holds back the logout answer until release() is called. signOut finishing while
        // it is closed proves that it does not wait for the server.
        AnswerGate never = a.transport->replyLater("POST", "/auth/logout", 200, envelope());
        QVERIFY(settle(a.repository->signOut()).ok());
        QVERIFY(!a.tokens->accessToken());
        QCOMPARE(a.storedRefreshToken(), std::nullopt);
        QVERIFY(!a.context->currency());
        // The logout goes out in the background, so it may not have reached the transport when
        // signOut returns. It is polled for instead of being counted at once.
        QTRY_COMPARE(a.transport->count("POST", "/auth/logout"), 1);
        const HttpRequest logout = a.transport->requests("POST", "/auth/logout").first();
        // The store was already empty a few lines above, yet the request carries a1. The access
        // token has to be taken before it is forgotten, or the server could not tell which session
        // to close.
        QCOMPARE(*logout.headers.value("Authorization"), QStringLiteral("Bearer a1"));
        QVERIFY(logout.body.isEmpty());

        // Signed out already (or after a failed restore): no access token, no logout.
        QVERIFY(settle(a.repository->signOut()).ok());
        // That no request is sent cannot be polled for, so the event loop gets a moment in which a
        // wrong second logout would show up.
        QTest::qWait(10);
        QCOMPARE(a.transport->count("POST", "/auth/logout"), 1);
        // Lets the held request finish before the transport and the pipeline are destroyed.
        never.release();
    }

    // A session the audience refuses is signed out again: logout sent, no refresh token left.
    void theAudienceSignsARefusedSessionOut()
    {
        Accounts a;
        QJsonObject organization = organizationJson();
        // An unfamiliar product still parses, as a session with an unknown product, so the sign-in
        // itself succeeds. It is the audience for events that turns it down afterwards.
        organization.insert("product", "somethingelse");
        QJsonObject identity = identityJson();
        identity.insert("organization", organization);
        a.transport->reply("POST", "/auth/login", 200, envelope(loginJson(QStringLiteral("a9"), QStringLiteral("r9"), identity)));
        a.transport->reply("POST", "/auth/logout", 200, envelope());
        const SignIn signIn(a.repository, std::make_shared<const OrganizationsAudience>(VelmoraProduct::events));
        // The spaces around the address are deliberate: the use case trims them, and the last
        // check of this test looks at what was really sent.
        const auto result = *settle(signIn.call({QStringLiteral(" layla@alnoor.sa "), QStringLiteral("pw"), true})).value;
        QCOMPARE(*result.failure()->code(), QStringLiteral("WRONG_PRODUCT"));
        // By the time the audience decides, the repository has finished a full sign-in with a9 and
        // r9. Signing out therefore has to undo the stored token, the access token and the
        // context.
        QCOMPARE(a.storedRefreshToken(), std::nullopt);
        QVERIFY(!a.tokens->accessToken());
        QVERIFY(!a.context->currency());
        QTRY_COMPARE(a.transport->count("POST", "/auth/logout"), 1);
        QCOMPARE(*a.transport->requests("POST", "/auth/logout").first().headers.value("Authorization"),
                 QStringLiteral("Bearer a9"));
        QCOMPARE(bodyOf(a.transport->requests("POST", "/auth/login").first()).value("email"), QJsonValue("layla@alnoor.sa"));
    }

    void signUpBodies_data()
    {
        // The form gives the organization type as text. "7" is sent as the number 7 and "hall" as
        // a text, while an empty choice is not sent at all, which Undefined marks here.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonValue>("sent");
        QTest::newRow("an integer") << "7" << QJsonValue(7);
        QTest::newRow("a text") << "hall" << QJsonValue("hall");
        QTest::newRow("none") << "" << QJsonValue(QJsonValue::Undefined);
    }
    void signUpBodies()
    {
        QFETCH(QString, type);
        QFETCH(QJsonValue, sent);
        Accounts a;
        a.transport->reply("POST", "/auth/register", 201,
                           envelope(QJsonObject{{"email", "layla@alnoor.sa"}, {"cooldown_seconds", 45}}));
        // The fields are filled by position, so the order must follow the declaration of
        // SignUpDetails. Swapping two texts would still compile.
        const SignUpDetails details{"Layla", "Haddad", "layla@alnoor.sa", "+966501234567", "abcdefg1",
                                    "Al Noor", type, "SA", "SAR"};
        const auto result = *settle(a.repository->signUp(details)).value;
        QCOMPARE(result.value(), (CodeSent{QStringLiteral("layla@alnoor.sa"), std::chrono::seconds(45)}));
        QJsonObject expected{{"first_name", "Layla"},   {"last_name", "Haddad"},
                             {"email", "layla@alnoor.sa"}, {"phone", "+966501234567"},
                             {"password", "abcdefg1"},  {"organization_name", "Al Noor"},
                             {"country_code", "SA"},    {"currency_code", "SAR"},
                             {"device_id_hash", QString(64, QLatin1Char('d'))}};
        // For the row without a type the expected body stays without the key. As whole objects are
        // compared, sending null or an empty text would fail too.
        if (!sent.isUndefined())
            expected.insert("organization_type", sent);
        QCOMPARE(bodyOf(a.transport->requests("POST", "/auth/register").first()), expected);
    }

    void codesAndResets()
    {
        Accounts a;
        // One scripted answer serves both calls below, which differ only in the purpose of the
        // code.
        a.transport->reply("POST", "/auth/resend-otp", 200, envelope(QJsonObject{{"cooldown_seconds", 30}}), {}, 2);
        QCOMPARE(settle(a.repository->resendCode(QStringLiteral("l@a.sa"), CodePurpose::emailVerification)).value->value(),
                 std::chrono::seconds(30));
        QVERIFY(settle(a.repository->resendCode(QStringLiteral("l@a.sa"), CodePurpose::passwordReset)).value->isOk());
        const auto resends = a.transport->requests("POST", "/auth/resend-otp");
        // The purpose travels as a number: 0 for e-mail verification and 1 for a password reset.
        // Changing the order or values of CodePurpose must not change these.
        QCOMPARE(bodyOf(resends.at(0)).value("action"), QJsonValue(0));
        QCOMPARE(bodyOf(resends.at(1)).value("action"), QJsonValue(1));
        QCOMPARE(bodyOf(resends.at(1)).value("device_id_hash"), QJsonValue(QString(64, QLatin1Char('d'))));

        // The address of the result is the one asked for, whatever the answer names.
        a.transport->reply("POST", "/auth/forgot-password", 200,
                           envelope(QJsonObject{{"email", "other@x.co"}, {"cooldown_seconds", 60}}));
        QCOMPARE(settle(a.repository->requestPasswordReset(QStringLiteral("l@a.sa"))).value->value(),
                 (CodeSent{QStringLiteral("l@a.sa"), std::chrono::seconds(60)}));
        // Unlike the resend above, this request carries only the address and no device hash.
        QCOMPARE(bodyOf(a.transport->requests("POST", "/auth/forgot-password").first()), (QJsonObject{{"email", "l@a.sa"}}));

        a.transport->reply("POST", "/auth/verify-reset-otp", 200,
                           envelope(QJsonObject{{"reset_token", "t1"}, {"expires_at", "2026-03-30T10:15:00Z"}}));
        // The ticket compared here is made of the reset token alone, but expires_at is still
        // checked when reading, as the next answer shows.
        QCOMPARE(settle(a.repository->verifyResetCode(QStringLiteral("123456"), QStringLiteral("l@a.sa"))).value->value(),
                 PasswordResetTicket{QStringLiteral("t1")});
        // The token is as good as before. Only the date cannot be read, and that alone fails the
        // call.
        a.transport->reply("POST", "/auth/verify-reset-otp", 200,
                           envelope(QJsonObject{{"reset_token", "t1"}, {"expires_at", "soon"}}));
        QCOMPARE(contractMessage(settle(a.repository->verifyResetCode(QStringLiteral("123456"), QStringLiteral("l@a.sa")))
                                     .value->failure()),
                 QStringLiteral("Expected \"expires_at\" to be an ISO 8601 date, got string."));

        a.transport->reply("POST", "/auth/reset-password", 200, envelope());
        QVERIFY(settle(a.repository->resetPassword(QStringLiteral("abcdefg1"), {QStringLiteral("t1")})).value->isOk());
        QCOMPARE(bodyOf(a.transport->requests("POST", "/auth/reset-password").first()),
                 (QJsonObject{{"reset_token", "t1"}, {"new_password", "abcdefg1"},
                              {"device_id_hash", QString(64, QLatin1Char('d'))}}));

        // Server validation keeps the field for the form, in camelCase.
        a.transport->reply("POST", "/auth/reset-password", 422,
                           errorBody(QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Too weak."), QStringLiteral("new_password")));
        const auto refused = *settle(a.repository->resetPassword(QStringLiteral("abcdefg1"), {QStringLiteral("t1")})).value;
        // The server names the field new_password, and the failure carries newPassword, so a form
        // can match it to its own field names.
        QCOMPARE(*refused.failure()->as<ValidationFailure>()->field(), QStringLiteral("newPassword"));
    }

    void profilePasswordAndDeletion()
    {
        Accounts a;
        a.signedIn();
        // A changed profile is answered like a sign-in, with a whole identity and a new pair of
        // tokens.
        a.transport->reply("PATCH", "/auth/profile", 200, envelope(loginJson(QStringLiteral("a2"), QStringLiteral("r2"))));
        QVERIFY(settle(a.repository->updateProfile({"Layla", "Haddad", "l@a.sa", "050"})).value->isOk());
        const HttpRequest patch = a.transport->requests("PATCH", "/auth/profile").first();
        // The request itself still goes out with the old token a1. Only its answer brings a2 and
        // r2, which must replace both the held and the stored token.
        QCOMPARE(*patch.headers.value("Authorization"), QStringLiteral("Bearer a1"));
        QCOMPARE(bodyOf(patch), (QJsonObject{{"first_name", "Layla"}, {"last_name", "Haddad"}, {"email", "l@a.sa"},
                                             {"phone", "050"}}));
        QCOMPARE(a.tokens->accessToken(), std::optional<QString>(QStringLiteral("a2")));
        QCOMPARE(a.storedRefreshToken(), std::optional<QString>(QStringLiteral("r2")));

        a.transport->reply("POST", "/auth/change-password", 200, envelope());
        QVERIFY(settle(a.repository->changePassword(QStringLiteral("old 1"), QStringLiteral("abcdefg1"))).value->isOk());
        QCOMPARE(bodyOf(a.transport->requests("POST", "/auth/change-password").first()),
                 (QJsonObject{{"current_password", "old 1"}, {"new_password", "abcdefg1"}}));

        // A refused deletion keeps everything; an accepted one forgets the session.
        a.transport->reply("POST", "/auth/delete-account", 422,
                           errorBody(QStringLiteral("WRONG_PASSWORD"), QStringLiteral("No."), QStringLiteral("password")));
        QVERIFY(settle(a.repository->deleteAccount(QStringLiteral("x"))).value->isErr());
        // Checks all three places, so that a refusal for a wrong password does not sign the member
        // out by accident.
        QVERIFY(a.tokens->accessToken() && a.storedRefreshToken() && a.context->currency());
        a.transport->reply("POST", "/auth/delete-account", 200, envelope());
        QVERIFY(settle(a.repository->deleteAccount(QStringLiteral("pw"))).value->isOk());
        // The refused attempt with "x" was recorded for the same path, so the accepted one is the
        // last request and not the first.
        QCOMPARE(bodyOf(a.transport->requests("POST", "/auth/delete-account").last()), (QJsonObject{{"password", "pw"}}));
        QVERIFY(!a.tokens->accessToken());
        QCOMPARE(a.storedRefreshToken(), std::nullopt);
        QVERIFY(!a.context->currency());
    }

    void theExpiryStreamNamesTheReason()
    {
        Accounts a;
        QSignalSpy ends(a.repository->sessionExpired().get(), &SessionEndStream::ended);
        // Calls the token store directly, with no request involved. This tests only the step from
        // the store's server code to the SessionEnd on the repository's stream.
        settle(a.tokens->expire(QStringLiteral("ACCOUNT_DISABLED")));
        settle(a.tokens->expire(std::nullopt));
        // Both calls are passed on although no session was held. The stream reports each expiry
        // and does not merge them.
        QCOMPARE(ends.count(), 2);
        QCOMPARE(ends.at(0).first().value<SessionEnd>(), SessionEnd::accountDisabled);
        QCOMPARE(ends.at(1).first().value<SessionEnd>(), SessionEnd::expired);
    }

    // --- Secure storage that cannot be used ---

    void anUnreadableKeyringFailsTheRestore()
    {
        Accounts a;
        // Writing goes to the inner storage and comes before the switch is set, so a token really
        // is there and only reading it fails.
        a.storeRefreshToken(QStringLiteral("r0"));
        a.storage->failReads = true;
        const auto restored = a.restore();
        QVERIFY(restored.isErr());
        // An unreadable keyring must not look like having no token, which would silently sign the
        // member out. The kind is the general one, so callers recognize the case by its code.
        QCOMPARE(restored.failure()->kind(), FailureKind::unknown);
        QCOMPARE(*restored.failure()->code(), QStringLiteral("SECURE_STORAGE_UNAVAILABLE"));
        QVERIFY(a.transport->requests().isEmpty());
    }

    // The reload's refresh reads the keyring too: a failure there is the same failure.
    void aKeyringThatFailsDuringTheReload()
    {
        Accounts a;
        a.storeRefreshToken(QStringLiteral("r0"));
        // The first read finds r0 and the server accepts it. The failure comes later, when r1
        // should be written, and it has to pass through the reload up to the caller of restore.
        a.transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a1"), QStringLiteral("r1")));
        a.storage->failWrites = true; // the refresh cannot keep its new refresh token
        const auto restored = a.restore();
        QVERIFY(restored.isErr());
        QCOMPARE(*restored.failure()->code(), QStringLiteral("SECURE_STORAGE_UNAVAILABLE"));
    }

    // A session that cannot be kept is not started: an error, nothing held, the server told.
    void anUnwritableKeyringRefusesTheSignIn()
    {
        Accounts a;
        a.storage->failWrites = true;
        a.transport->reply("POST", "/auth/login", 200, envelope(loginJson()));
        // The server has already opened the session when the write fails, so it has to be closed
        // there as well.
        a.transport->reply("POST", "/auth/logout", 200, envelope());
        const Result<AuthSession> result = a.signIn();
        QVERIFY(result.isErr());
        QCOMPARE(*result.failure()->code(), QStringLiteral("SECURE_STORAGE_UNAVAILABLE"));
        QVERIFY(!a.tokens->accessToken());
        QVERIFY(!a.context->currency());
        QTRY_COMPARE(a.transport->count("POST", "/auth/logout"), 1);
        // The token comes from the login answer itself, as the store holds none after the failed
        // write.
        QCOMPARE(*a.transport->requests("POST", "/auth/logout").first().headers.value("Authorization"),
                 QStringLiteral("Bearer a1"));
    }

    // What the member meets at start: the sign-in state over the real repository.
    void theStartUpStateTellsWhy_data()
    {
        // The number picks a branch of the switch in the test below. Both have to be changed
        // together when a row is added.
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("state");
        // States are compared as text, which lets rows of different state types share one column.
        QTest::newRow("an unreadable keyring") << 0 << "AuthRestoreFailed(UnknownFailure(SECURE_STORAGE_UNAVAILABLE))";
        QTest::newRow("a suspended organization on /auth/me")
            << 1 << AuthState(SignedOut{SessionEnd::organizationSuspended, false, false}).toString();
        QTest::newRow("a disabled account refusing the refresh")
            << 2 << AuthState(SignedOut{SessionEnd::accountDisabled, false, false}).toString();
        // Differs from the row above only in the refusal's missing code. With no reason to show,
        // the state must equal a default SignedOut.
        QTest::newRow("a refresh refused without a reason") << 3 << AuthState(SignedOut{}).toString();
    }
    void theStartUpStateTellsWhy()
    {
        QFETCH(int, situation);
        QFETCH(QString, state);
        Accounts a;
        // A stored token is needed in all four situations. Without it the restore would end early
        // as signed out and reach none of the branches.
        a.storeRefreshToken(QStringLiteral("r0"));
        switch (situation) {
        case 0: a.storage->failReads = true; break;
        case 1:
            a.transport->reply("POST", "/auth/refresh", 200, tokensBody(QStringLiteral("a1"), QStringLiteral("r1")));
            a.transport->reply("GET", "/auth/me", 403, errorBody(QStringLiteral("ORGANIZATION_SUSPENDED")));
            break;
        // Both cases have the refresh refused and then the reload without a token answered by 401.
        // Only the body of the first refusal differs, so any difference in the state comes from
        // its code.
        case 2:
        case 3:
            a.transport->reply("POST", "/auth/refresh", 401,
                               situation == 2 ? errorBody(QStringLiteral("ACCOUNT_DISABLED")) : errorBody());
            a.transport->reply("GET", "/auth/me", 401, errorBody(QStringLiteral("UNAUTHORIZED")));
            break;
        }
        // The controller under test is the program's own. Only its repository and audience are
        // replaced, so the restore runs over the scripted transport.
        ProviderContainer container({authRepositoryProvider.overrideWithValue(a.repository),
                                     sessionAudienceProvider.overrideWithValue(
                                         std::make_shared<const OrganizationsAudience>(VelmoraProduct::events))});
        // Declared before the subscription, whose callback refers to it. Locals are destroyed in
        // reverse order, so the list outlives the callback.
        QStringList states;
        const ProviderSubscription subscription = container.listen(
            authControllerProvider, [&states](const AuthState &next) { states.append(next.toString()); },
            {.fireImmediately = true});
        // Two states are expected: the one delivered on listening and the outcome of the restore.
        // Waiting for exactly two makes sure the last one is the outcome.
        QTRY_COMPARE(states.size(), 2);
        QCOMPARE(states.last(), state);
    }

    void aKeyringThatCannotDeleteStillSignsOut()
    {
        Accounts a;
        a.signedIn();
        a.transport->reply("POST", "/auth/logout", 200, envelope());
        // Set only after signing in. The member must get out even so: the result is fine, the
        // access token and the context are gone and the server is told. The stored refresh token
        // is not checked, as its removal was made to fail.
        a.storage->failRemoves = true;
        QVERIFY(settle(a.repository->signOut()).ok());
        QVERIFY(!a.tokens->accessToken());
        QVERIFY(!a.context->currency());
        QTRY_COMPARE(a.transport->count("POST", "/auth/logout"), 1);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc file has to be included after
// it. Without that include the meta-object that Qt Test uses to find the slots would be undefined.
VELMORA_TEST_CLASS(AuthRepositoryTest)
#include "auth_repository_test.moc"
