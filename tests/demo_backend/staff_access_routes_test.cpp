// Team members' sign-in through the program's request pipeline: the role presets each member may
// give, a grant whose one-time password signs the new member in (who must then choose their own),
// a change, a reset and a removal with the sessions they end, the refusals of bad input and of every
// forged escalation, and no log line that carries a one-time password.

#include "demo_backend/demo_features.h"
#include "demo_fixture.h"
#include "features/staff/data/staff_repository_impl.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QMutex>

using namespace velmora;
using namespace velmora::test;

namespace {


// Keeps the order of the array, so comparisons with the result check the order of the ids as well
// as their values. An entry without an id reads as 0, which is also a real permission number.
QList<int> idsIn(const QJsonArray &lookups)
{
    QList<int> ids;
    for (const QJsonValue &lookup : lookups)
        ids.append(lookup.toObject().value("id").toInt());
    return ids;
}

// Builds the body for both a grant and a change. A grant names the team member in it, while a
// change passes an empty `staffId` because the account is already in the path. An empty `email` is
// left out too, which leaves the backend to use the address on the member's record.
QJsonObject accessBody(const QString &staffId, int role, const QList<int> &permissions, const QString &email = {})
{
    QJsonArray numbers;
    // The numbers are sent in the order given, so a test can pass {11, 8, 7} and see what order
    // comes back.
    for (int number : permissions)
        numbers.append(number);
    QJsonObject body{{"role", role}, {"permissions", numbers}};
    if (!staffId.isEmpty())
        body.insert("staff_id", staffId);
    if (!email.isEmpty())
        body.insert("email", email);
    return body;
}

// Every message logged while it lives, whatever its category.
class LogCapture {
public:
    // A message handler is a plain function pointer and cannot carry an object, so the target list
    // is reached through the static `s_lines`. Only one capture may therefore live at a time.
    LogCapture()
    {
        // Turns every category on, debug output included, so that a line that is normally filtered
        // out is still examined.
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        // The target is set before the handler is installed, so the first message already has
        // somewhere to go.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&LogCapture::record);
    }
    ~LogCapture()
    {
        // The earlier handler comes back first, and only then is the target cleared, since
        // `m_lines` is about to be destroyed.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList lines() const
    {
        // Other threads may log while this runs, so the copy is made under the same lock that
        // record() holds when it appends.
        QMutexLocker lock(&s_mutex);
        return m_lines;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // Qt may call the handler from any thread, and QStringList is not safe for concurrent
        // appends.
        QMutexLocker lock(&s_mutex);
        // The category is stored in front of the text, so a search covers both. Messages are only
        // collected here and are not passed on to the earlier handler.
        if (s_lines)
            s_lines->append(QString::fromUtf8(context.category ? context.category : "") + QLatin1Char(' ') + message);
    }

    // Being static, the mutex can be locked from the const lines() without being declared mutable.
    static inline QMutex s_mutex;
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// The fixture's client has one signed-in member at a time, and call() acts as whoever signed in
// last. The tests therefore switch identity by calling login() for the new member and signIn() to
// return to the member who manages access; the order of those calls decides what each request may
// do.
class StaffAccessRoutesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new demo for every test and data row means that accounts granted in one are unknown in
        // the next.
        m_demo = std::make_unique<Demo>();
        QVERIFY(m_demo->signIn().isOk());
    }
    void cleanup() { m_demo.reset(); }

    // Owners and admins are offered admin and every preset as it is; anyone else no admin, and
    // presets cut down to what they hold themselves.
    void thePresetsFollowWhoAsks()
    {
        const QList<QJsonObject> presets = call("GET", "/staff-roles").value().list();
        QList<int> roles;
        for (const QJsonObject &preset : presets)
            roles.append(preset.value("id").toInt());
        // Role 0, which the refusal rows below use for an owner, is not offered even to the
        // highest member.
        QCOMPARE(roles, (QList<int>{1, 2, 3, 4, 5}));
        // Index 1 is role 2, the same preset that is seen cut down further below.
        QCOMPARE(idsIn(presets.at(1).value("default_permissions").toArray()), (QList<int>{0, 1, 2, 3, 4, 7, 18}));

        const QString password = grant("stf-palace-rania", 4, {7, 8, 11});
        // From here on the requests are made by the new member, who holds permissions 7, 8 and 11
        // only.
        QVERIFY(m_demo->login("rania@alnoorhalls.sa", password).isOk());
        const QList<QJsonObject> hers = call("GET", "/staff-roles").value().list();
        // The list now starts at role 2, because role 1, the admin, is left out for her.
        QCOMPARE(hers.first().value("id").toInt(), 2);
        // The full preset {0, 1, 2, 3, 4, 7, 18} shares only 7 with her own {7, 8, 11}, so 7 is
        // all that remains.
        QCOMPARE(idsIn(hers.first().value("default_permissions").toArray()), (QList<int>{7}));
        QCOMPARE(idsIn(hers.last().value("default_permissions").toArray()), (QList<int>{8}));
    }

    // A grant answers the account and a one-time password once; the member signs in with it and
    // must choose their own; a change, a reset (the old password and sessions end) and a removal
    // (the sessions end, the member stays on the team) follow.
    void aSignInFromGrantToRemoval()
    {
        // No e-mail is sent, and the permissions are deliberately out of order: the reply must use
        // the address on the member's record and list the numbers as 7, 8, 11.
        const Result<ApiResponse> granted =
            call("POST", "/accounts", accessBody("stf-palace-rania", 4, {11, 8, 7}));
        QVERIFY2(granted.isOk(), qPrintable(granted.toString()));
        const QJsonObject account = granted.value().one("account");
        const QString accountId = account.value("id").toString();
        const QString password = granted.value().data().toObject().value("password").toString();
        // The account has an id of its own. The account routes take this one, while the staff
        // routes take the member's.
        QVERIFY(accountId != QStringLiteral("stf-palace-rania"));
        QCOMPARE(account.value("email").toString(), QStringLiteral("rania@alnoorhalls.sa"));
        QCOMPARE(account.value("role").toObject().value("id").toInt(), 4);
        QCOMPARE(idsIn(account.value("permissions").toArray()), (QList<int>{7, 8, 11}));
        QCOMPARE(password.size(), 12);
        // The staff record must point at the same account, which shows that the grant linked the
        // two.
        QCOMPARE(rania().value("account").toObject().value("id").toString(), accountId);

        QVERIFY(m_demo->login("rania@alnoorhalls.sa", password).isOk());
        const QJsonObject me = m_demo->me().value().data().toObject();
        QCOMPARE(me.value("user").toObject().value("must_change_password").toBool(), true);
        QCOMPARE(me.value("user").toObject().value("role").toObject().value("name").toString(), QStringLiteral("Operations"));
        // The token is kept now because the next signIn() replaces it in the client, and it is
        // needed later to ask the backend whether this session has ended.
        const QString firstToken = m_demo->net->tokens->accessToken().value_or(QString());

        // The new member is signed in at this point, so the managing member has to return before
        // the account can be changed.
        QVERIFY(m_demo->signIn().isOk());
        // The change replaces the permissions instead of adding to them: after {7, 8, 11} the
        // reply holds just 12 and 13, sorted again.
        const Result<ApiResponse> changed = call("PATCH", "/accounts/" + accountId, accessBody({}, 3, {13, 12}));
        QVERIFY2(changed.isOk(), qPrintable(changed.toString()));
        QCOMPARE(idsIn(changed.value().one("account").value("permissions").toArray()), (QList<int>{12, 13}));
        QCOMPARE(rania().value("account").toObject().value("role").toObject().value("id").toInt(), 3);

        const Result<ApiResponse> reset = call("POST", "/accounts/" + accountId + "/reset-password");
        QVERIFY2(reset.isOk(), qPrintable(reset.toString()));
        const QString newPassword = reset.value().data().toObject().value("password").toString();
        QVERIFY(newPassword != password);
        QCOMPARE(reset.value().one("account").value("id").toString(), accountId);
        // Asked of the backend's session store directly, since the client has long since moved on
        // to another token. `missing` means that the reset removed the session.
        QCOMPARE(m_demo->backend->sessions().check(firstToken), demo::DemoSessions::AccessCheck::missing);
        QCOMPARE(m_demo->login("rania@alnoorhalls.sa", password).failure()->kind(), FailureKind::unauthorized);
        QVERIFY(m_demo->login("rania@alnoorhalls.sa", newPassword).isOk());
        // A second session, opened with the new password, so that the removal has something of its
        // own to end.
        const QString secondToken = m_demo->net->tokens->accessToken().value_or(QString());

        QVERIFY(m_demo->signIn().isOk());
        QVERIFY(call("DELETE", "/accounts/" + accountId).isOk());
        QCOMPARE(m_demo->backend->sessions().check(secondToken), demo::DemoSessions::AccessCheck::missing);
        // isNull() is true for an explicit JSON null but not for an absent key, so the record must
        // still carry "account" with null in it.
        QVERIFY(rania().value("account").isNull());
        // Only the sign-in is gone; the person stays an active member of the team.
        QVERIFY(rania().value("is_active").toBool());
        QCOMPARE(m_demo->login("rania@alnoorhalls.sa", newPassword).failure()->kind(), FailureKind::unauthorized);
        // Signs the managing member in again, so that the refusal below is about the missing
        // account and not about who is asking.
        QVERIFY(m_demo->signIn().isOk());
        QCOMPARE(call("DELETE", "/accounts/" + accountId).failure()->kind(), FailureKind::notFound);
    }

    // The failure kind travels as an int and is compared as one. `field` counts only for
    // validation failures; the other rows leave it empty and it is not looked at.
    void badGrantsAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        // The body says "staff_id" but the failure is expected to name "staffId", so the client's
        // failure uses the camel-case form.
        QTest::newRow("no such member") << accessBody("stf-nobody", 5, {8}) << int(FailureKind::validation) << "staffId";
        QTest::newRow("a member who signs in already")
            << accessBody("stf-palace-khalid", 5, {8}) << int(FailureKind::conflict) << "";
        QTest::newRow("no e-mail anywhere") << accessBody("stf-palace-yousef", 5, {8}) << int(FailureKind::validation) << "email";
        // The capitals are intended: an address that differs from an existing one only in case
        // still counts as in use.
        QTest::newRow("an e-mail in use")
            << accessBody("stf-palace-yousef", 5, {8}, "SALES@velmoraevents.com") << int(FailureKind::conflict) << "";
        QTest::newRow("an e-mail that is not one")
            << accessBody("stf-palace-yousef", 5, {8}, "yousef@") << int(FailureKind::validation) << "email";
        QTest::newRow("a role without a permission")
            << accessBody("stf-palace-rania", 2, {}) << int(FailureKind::validation) << "permissions";
        QTest::newRow("an unknown permission")
            << accessBody("stf-palace-rania", 2, {21}) << int(FailureKind::validation) << "permissions";
        QTest::newRow("an unknown role") << accessBody("stf-palace-rania", 6, {8}) << int(FailureKind::validation) << "role";
        // The permissions are empty here as well, yet the answer is `forbidden` and not
        // `validation`: the rank of the role is judged before the list is.
        QTest::newRow("an owner") << accessBody("stf-palace-rania", 0, {}) << int(FailureKind::forbidden) << "";
    }
    void badGrantsAreRefused()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, kind);
        QFETCH(QString, field);
        const Result<ApiResponse> refused = call("POST", "/accounts", body);
        QVERIFY(refused.isErr());
        QCOMPARE(int(refused.failure()->kind()), kind);
        // The cast is valid only for this kind, because a static cast does not check the type of
        // the failure.
        if (kind == int(FailureKind::validation))
            QCOMPARE(std::static_pointer_cast<const ValidationFailure>(refused.failure())->field(),
                     std::optional<QString>(field));
    }

    // A member who may manage the team but is not an owner or admin cannot forge a wider grant:
    // admin, a permission they lack, their own access, an admin's account, or an owner.
    void forgedEscalationsAreRefused_data()
    {
        // "{self}" in a path stands for the new member's own account id, which exists only once
        // the test body has made the grant.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("make an admin") << QByteArray("POST") << "/accounts" << accessBody("stf-palace-ahmed", 1, {});
        // She holds 8 but not 17, so a single permission beyond her own is enough to refuse the
        // whole grant.
        QTest::newRow("give payroll they lack")
            << QByteArray("POST") << "/accounts" << accessBody("stf-palace-ahmed", 5, {8, 17});
        QTest::newRow("make an owner") << QByteArray("POST") << "/accounts" << accessBody("stf-palace-ahmed", 0, {8});
        // Role 4 with {8, 11} lies within what she already holds, so the refusal comes from its
        // being her own account.
        QTest::newRow("widen their own access") << QByteArray("PATCH") << "/accounts/{self}" << accessBody({}, 4, {8, 11});
        QTest::newRow("reset their own password") << QByteArray("POST") << "/accounts/{self}/reset-password" << QJsonObject();
        // The permission asked for is one she may give; it is the admin rank of the target account
        // that must stop her.
        QTest::newRow("demote an admin") << QByteArray("PATCH") << "/accounts/usr-demo-manager" << accessBody({}, 5, {8});
        QTest::newRow("remove an admin") << QByteArray("DELETE") << "/accounts/usr-demo-manager" << QJsonObject();
        QTest::newRow("change the owner") << QByteArray("PATCH") << "/accounts/usr-demo-owner" << accessBody({}, 5, {8});
    }
    void forgedEscalationsAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        // The owner's own account is not linked to a team member: link it so only privilege refuses.
        m_demo->backend->store()
            .records(demo::collections::staff, QStringLiteral("org-demo"))
            .update([](QJsonObject &member) {
                // Gives the owner's account a team member to belong to, so that the "change the
                // owner" row gets as far as the rank check.
                if (member.value("id").toString() == QLatin1String("stf-palace-tariq"))
                    member.insert("member_id", "usr-demo-owner");
            });
        const QString password = grant("stf-palace-rania", 4, {7, 8, 11});
        // Read while the managing member is still signed in, and before the login below changes
        // who is asking.
        const QString self = rania().value("account").toObject().value("id").toString();
        QVERIFY(m_demo->login("rania@alnoorhalls.sa", password).isOk());
        // replace() edits in place, so it works on a copy of `path`; rows without the placeholder
        // pass through unchanged.
        const Result<ApiResponse> refused = call(method, QString(path).replace("{self}", self), body);
        QVERIFY(refused.isErr());
        // The kind has to be `forbidden`: a not-found or validation failure would mean that the
        // request stopped for some other reason. The grant after it shows that she can still use
        // the route within her own permissions.
        QCOMPARE(refused.failure()->kind(), FailureKind::forbidden);
        // What she holds herself she may give.
        QVERIFY(call("POST", "/accounts", accessBody("stf-palace-ahmed", 5, {8})).isOk());
    }

    // The client's repository over the demo: a grant and a reset log nothing that holds either
    // one-time password, whatever the logging categories let through.
    void noLogLineCarriesAPassword()
    {
        const auto repository = std::make_shared<StaffRepositoryImpl>(
            std::make_shared<RestStaffRemoteDataSource>(m_demo->net->pipeline->api()), std::make_shared<OrganizationContext>());
        // Declared outside the inner block, because the capture is destroyed at its end and the
        // checks run afterwards, with normal logging restored.
        QStringList logged;
        QString granted;
        QString reset;
        {
            LogCapture capture;
            AccessInput input{UserRole::staff, {PermissionKey::tasks}, QStringLiteral("rania@alnoorhalls.sa")};
            // settle() brings the asynchronous call to its result, so its log lines are written
            // while the capture is alive.
            const Result<AccessGranted> grant = *settle(repository->grantAccess("stf-palace-rania", input)).value;
            QVERIFY(grant.isOk());
            granted = grant.value().password;
            // The reset uses the account id returned by the grant and produces a second password,
            // so both calls that hand one out are covered.
            const Result<AccessGranted> again = *settle(repository->resetPassword(grant.value().access.accountId)).value;
            QVERIFY(again.isOk());
            reset = again.value().password;
            logged = capture.lines();
        }
        // Without this check an empty capture would let the loop below pass without comparing
        // anything.
        QVERIFY(!logged.isEmpty()); // the network's own lines came through
        for (const QString &line : logged) {
            QVERIFY2(!line.contains(granted), "a log line carries the one-time password");
            QVERIFY2(!line.contains(reset), "a log line carries the reset password");
        }
    }

private:
    // Sends one request through the client's API as the current member and waits for the outcome.
    // GET and DELETE ignore `body`, and any method other than the three named is sent as a POST.
    Result<ApiResponse> call(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        const ApiClient &api = m_demo->net->api();
        if (method == "GET")
            return *settle(guard(api.get(path))).value;
        if (method == "PATCH")
            return *settle(guard(api.patch(path, HttpBody(body)))).value;
        if (method == "DELETE")
            return *settle(guard(api.del(path))).value;
        return *settle(guard(api.post(path, HttpBody(body)))).value;
    }
    // Gives the member a sign-in as the one signed in now; the one-time password.
    QString grant(const QString &staffId, int role, const QList<int> &permissions)
    {
        const Result<ApiResponse> granted = call("POST", "/accounts", accessBody(staffId, role, permissions));
        // As this returns a string, the QtTest macros cannot be used here; a refused grant ends
        // the run and prints the reason.
        if (!granted.isOk())
            qFatal("grant refused: %s", qPrintable(granted.toString()));
        return granted.value().data().toObject().value("password").toString();
    }
    // Fetches the record afresh on each call, so checks after a change see the stored state. The
    // member signed in at that moment must be allowed to read the team.
    QJsonObject rania()
    {
        return call("GET", "/staff/stf-palace-rania").value().one("staff");
    }

    std::unique_ptr<Demo> m_demo;
};

VELMORA_TEST_CLASS(StaffAccessRoutesTest)

#include "staff_access_routes_test.moc"
