// The staff wire format and endpoints, through the program's request pipeline over a scripted
// server: the member, schedule, time-off, pay and adjustment readers (wrong types and unknown values
// read as typed failures), paths with their ids as one segment, queries, bodies as parsed JSON, the
// organization currency, and the use cases that refuse before any request.

#include "features/staff/data/staff_pay_repository_impl.h"
#include "features/staff/data/staff_repository_impl.h"
#include "features/staff/domain/staff_access.h"
#include "network/data_exception.h"
#include "support/network/test_pipeline.h"
#include "support/network/hostile_answers.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;

namespace {

// Two minor digits, so a wire amount of 6500.5 becomes Money(650050, riyal) and Money(15000,
// riyal) goes out as 150. init() gives this currency to every test; a test that needs another one,
// or none, sets it on m_context itself.
const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
// Zero minor digits, so amounts with a fraction have to be rounded when they are read: 12.5 is
// expected as 13 and 4650.5 as 4651. Both halves sit above an even number, so rounding half to
// even would give 12 and 4650 and be caught.
const Currency kwdLike{QStringLiteral("JPY"), QStringLiteral("JPY"), 0};

// The id is a QJsonValue rather than an int so that a row can send a text id such as "x" in a
// place where the reader expects a number. The default name serves the cases where the name plays
// no part in the check.
QJsonObject lookupJson(const QJsonValue &id, const QString &name = QStringLiteral("Name"))
{
    return QJsonObject{{"id", id}, {"name", name}};
}

// A complete pay record that reads without failure, used as the base that other tests break one
// key at a time through withKey(). The rate has a fraction and the commission is not a whole
// percentage, so a reader that cut either to an integer would show up in the comparisons.
QJsonObject payJson()
{
    return QJsonObject{
        {"id", "cmp-1"},
        {"staff_id", "stf-sara"},
        {"effective_from", "2026-01-01"},
        {"pay_type", lookupJson(0, "Monthly")},
        {"rate", 6500.5},
        {"commission_pct", 2.5},
        {"allowances", 300},
        {"bonus_target", QJsonValue()},
        {"bonus_amount", QJsonValue()},
        {"note", QJsonValue()},
        {"is_current", true},
        {"changed_by_name", "Omar"},
        {"created_at", "2026-01-01T08:00:00Z"},
    };
}

// A member answer that already mixes usable and unusable entries: among the permissions 99 is
// unknown and "x" is no number, and among the allowed actions 9 is unknown. The spaces around the
// first name and the empty last name exercise name(), which must give "Sara" alone. Changing a
// value here changes what listReadsMembers() expects.
QJsonObject memberJson()
{
    return QJsonObject{
        {"account", QJsonObject{{"id", "acc-1"},
                                {"email", "sara@example.com"},
                                {"role", lookupJson(2, "Sales")},
                                {"permissions", QJsonArray{lookupJson(2), lookupJson(99), lookupJson("x")}},
                                {"last_sign_in_at", "2026-03-01T09:00:00Z"}}},
        {"id", "stf-sara"},
        {"first_name", " Sara "},
        {"last_name", ""},
        {"phone", "+966501234567"},
        {"email", "sara@example.com"},
        {"position", lookupJson(3, "Coordinator")},
        {"venue_ids", QJsonArray{"ven-palace"}},
        {"venue_names", QJsonArray{"Al Noor Palace"}},
        {"notes", QJsonValue()},
        {"is_active", true},
        {"allowed_actions", QJsonArray{lookupJson(0), lookupJson(9), lookupJson(4)}},
        {"hire_date", "2024-05-01"},
        {"birth_date", QJsonValue()},
        {"gender", lookupJson(2)},
        {"photo", QJsonValue()},
        {"compensation", payJson()},
        {"on_leave_today", true},
        {"works_today", false},
    };
}

// Takes the day items as given, in their order and with any duplicates, because the order decides
// the result when two items name the same day. "is_set" is true here; the test for its absence
// removes it with withKey().
QJsonObject scheduleJson(QJsonArray days)
{
    return QJsonObject{{"is_set", true}, {"days", days}, {"updated_by_name", "Omar"}, {"updated_at", QJsonValue()}};
}

// The day is the number used on the wire, where 0 is the day that the model keeps under 7. Times
// are left as null by default and accept any JSON value, so a row can describe a working day
// without an end or an off day whose start is a number.
QJsonObject dayJson(int wireDay, bool working, const QJsonValue &start = QJsonValue(), const QJsonValue &end = QJsonValue())
{
    return QJsonObject{{"day", lookupJson(wireDay, "Day")}, {"is_working", working}, {"start_time", start}, {"end_time", end}};
}

// The default type is one the reader knows; callers pass another lookup, or a value that is no
// lookup, to leave that path. The nulls for the staff name and the recorder are part of the valid
// answer, so reading must not insist on them.
QJsonObject timeOffJson(const QJsonValue &type = lookupJson(1, "Sick"))
{
    return QJsonObject{{"id", "tof-1"},       {"staff_id", "stf-sara"},     {"staff_name", QJsonValue()},
                       {"type", type},        {"start_date", "2026-03-01"}, {"end_date", "2026-03-03"},
                       {"note", "Flu"},       {"recorded_by_name", QJsonValue()},
                       {"created_at", "2026-02-28T10:00:00Z"}};
}

// Bonuses and deductions share this shape and differ in the key that holds them and in their type
// tables. The type has no default because the same id means different things: 3 is overtime for a
// bonus and an advance for a deduction.
QJsonObject adjustmentJson(const QJsonValue &type)
{
    return QJsonObject{{"id", "ded-1"},         {"staff_id", "stf-sara"},  {"type", type},
                       {"amount", 150},         {"date", "2026-03-05"},    {"note", QJsonValue()},
                       {"payslip_id", "pay-3"}, {"payslip_number", "PS-3"}, {"recorded_by_name", "Omar"},
                       {"recorded_at", "2026-03-05T10:00:00Z"}};
}

// Encodes the body and parses it again, so tests compare JSON values and not text, and the order
// of keys cannot matter. A body that is empty or holds no object comes back as an empty object,
// which does not equal an expected body with keys.
QJsonObject sentBody(const HttpRequest &request)
{
    return QJsonDocument::fromJson(request.body.encode()).object();
}

// Gives the reader's message from inside an UnknownFailure. A null failure, another kind of
// failure or one without a cause gives a marker text instead of a null dereference, so the
// comparison in the test fails with something readable.
QString contractMessage(const FailurePtr &failure)
{
    const auto *unknown = failure ? failure->as<UnknownFailure>() : nullptr;
    return unknown && unknown->cause() ? unknown->cause()->message() : QStringLiteral("<no contract failure>");
}

// Takes the object by value, so the caller's base record stays as it was and can be used for the
// next row. Undefined and null are kept apart on purpose: Undefined removes the key, while null
// stays in the object as an explicit null.
QJsonObject withKey(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// The venue id picks the clock that the call time is read on, and the call time is an instant in
// UTC, so these two are the parts that callers vary together. The position here differs from the
// member's own, which shows whether a shift reads its own position.
QJsonObject shiftJson(const QString &venueId, const QString &callAt, const QJsonValue &warnings)
{
    return QJsonObject{{"event_id", "evt-7"},         {"event_reference", "EV-7"},
                       {"event_title", "Huda's wedding"}, {"call_at", callAt},
                       {"position", lookupJson(1, "Waiter")}, {"venue_id", venueId},
                       {"venue_name", "Hall"},            {"warnings", warnings}};
}

// A profile answer is a member answer with two more keys in the same object, not an object around
// a member. Passing Undefined for either argument leaves that key out, because both go through
// withKey().
QJsonObject profileJson(const QJsonValue &openTasks, const QJsonValue &shifts)
{
    QJsonObject json = withKey(memberJson(), "open_tasks", openTasks);
    return withKey(json, "shifts", shifts);
}

} // namespace

// Lets the rows of readsAProfileShift() carry a WallClock in a test column. The macro belongs
// outside any namespace and needs the qualified type name, which is why it stands after the
// anonymous namespace is closed.
Q_DECLARE_METATYPE(velmora::WallClock)

class StaffDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no reply,
    // request or currency passes from one row to the next. The pipeline comes first because both
    // remote sources are built on its api().
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        // One context is shared by the staff and the pay repository, so a test that clears or
        // swaps the currency on m_context changes how both read amounts from then on. The schedule
        // repository is given no context.
        m_context = std::make_shared<OrganizationContext>();
        m_context->setCurrency(riyal);
        m_staff = std::make_shared<StaffRepositoryImpl>(
            std::make_shared<RestStaffRemoteDataSource>(m_net->pipeline->api()), m_context);
        // The schedule and the compensation repository use the same remote source, so the
        // schedule, time-off, pay and adjustment calls in these tests all go through this one
        // object to the same scripted transport.
        const auto pay = std::make_shared<RestStaffPayRemoteDataSource>(m_net->pipeline->api());
        m_schedules = std::make_shared<WorkScheduleRepositoryImpl>(pay);
        m_pay = std::make_shared<CompensationRepositoryImpl>(pay, m_context);
    }
    void cleanup()
    {
        // A request that no test scripted is reported here even when the test itself passed, with
        // the requests named in the message. This has to run while m_net still exists. A failed
        // check returns at once, so the resets are skipped and the next init() replaces the
        // objects.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repositories go before the pipeline because their remote sources were made from its
        // api(). Keep m_net last when another repository is added.
        m_staff.reset();
        m_schedules.reset();
        m_pay.reset();
        m_net.reset();
    }

    // Every field of a member as read, the filter's query with the page, and the page meta.
    void listReadsMembers()
    {
        // The meta describes page 2 of 101 records at 50 a page, which makes 3 pages, although the
        // answer carries a single member. The numbers are read from the meta and are not derived
        // from the items.
        m_net->transport->reply("GET", "/staff", 200,
                                envelope(QJsonObject{{"staff", QJsonArray{memberJson()}}}, pageMetaJson(2, 101, 3, 50)));
        StaffFilter filter;
        filter.venueId = QStringLiteral("ven-palace");
        const auto result = settle(m_staff->listStaff(filter, PageRequest{2, 50}));
        // settle() wraps what the call returned: the outer ok() has to hold before value is used,
        // and the inner isOk() is the repository's own outcome. The same pair of checks comes back
        // throughout the class.
        QVERIFY(result.ok() && result.value->isOk());
        // The filter sets only the venue, yet "is_active" is sent as true, so a default
        // StaffFilter asks for active members. Page and page size go out as text, like every other
        // item in a query.
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/staff").first()),
                 (QueryItems{{"venue_id", "ven-palace"}, {"is_active", "true"}, {"page", "2"}, {"per_page", "50"}}));
        const Paged<StaffMember> page = result.value->value();
        QCOMPARE(page.meta, (PageMeta{2, 101, 3}));
        QCOMPARE(page.items.size(), 1);
        const StaffMember member = page.items.first();
        QCOMPARE(member.id, QStringLiteral("stf-sara"));
        // " Sara " with an empty last name must give "Sara": neither the spaces nor a separator in
        // front of the missing last name may remain.
        QCOMPARE(member.name(), QStringLiteral("Sara"));
        // The wire sends the position's id as the number 3 and the model keeps it as text.
        // savingMembers() checks the way back, where "3" is sent as a number again.
        QCOMPARE(member.details.positionId, QStringLiteral("3"));
        QCOMPARE(member.position.name, QStringLiteral("Coordinator"));
        QCOMPARE(member.details.venueIds, (QSet<QString>{"ven-palace"}));
        QCOMPARE(member.venueNames, (QStringList{"Al Noor Palace"}));
        QCOMPARE(member.details.hireDate, QDate(2024, 5, 1));
        // The answer carries a gender lookup with id 2, and it is still read as no gender. An id
        // without a meaning here neither fails the member nor survives as a value.
        QCOMPARE(member.details.gender, std::nullopt);
        // Of the ids 0, 9 and 4 only 0 and 4 name an action. The 9 is skipped without failing the
        // member, so a server that adds an action does not make the list unreadable.
        QCOMPARE(member.allowedActions, (QSet<StaffAction>{StaffAction::edit, StaffAction::changeAccess}));
        QVERIFY(member.access);
        QCOMPARE(member.access->role, UserRole::sales);
        // The server did send the name "Sales", but a name is kept only for a role the reader does
        // not know. optionalMemberKeys() covers the other case, where "Chef" is kept.
        QCOMPARE(member.access->roleName, std::nullopt);
        // Permissions 2, 99 and "x" leave bookings alone: an unknown id and an id that is not a
        // number are both dropped. This is more lenient than the role presets' own ids, where text
        // in place of a number fails the answer.
        QCOMPARE(member.access->permissions, (QSet<PermissionKey>{PermissionKey::bookings}));
        QVERIFY(member.payVisible);
        QVERIFY(member.compensation);
        // 6500.5 with two minor digits is 650050 minor units. The commission in the next check
        // counts hundredths of a percent, so 2.5 % is Rate{250}.
        QCOMPARE(member.compensation->rate, Money(650050, riyal));
        QCOMPARE(member.compensation->commission, Rate{250});
        QCOMPARE(member.compensation->payType, PayType::monthly);
        QVERIFY(member.onLeaveToday);
        // The value is compared as an optional because false and absent mean different things:
        // here the server said that the member does not work today, while a missing key has to
        // read as nullopt.
        QCOMPARE(member.worksToday, std::optional<bool>(false));
    }

    // What the server may leave out, and unknown values kept by name.
    void optionalMemberKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        // This row and the next differ only in Undefined against null, and they must give
        // different answers: a missing key means that the pay is not visible, a null that it is
        // visible and there is none.
        QTest::newRow("no compensation key") << "compensation" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null compensation") << "compensation" << QJsonValue();
        QTest::newRow("no leave, no works today") << "on_leave_today" << QJsonValue(QJsonValue::Undefined);
        // The account also lacks its permissions and its last sign-in, so this row shows that
        // those keys may be absent as well as that role 7 is kept by its name.
        QTest::newRow("unknown role") << "account" << QJsonValue(QJsonObject{{"id", "acc-1"}, {"email", "a@b.co"}, {"role", lookupJson(7, "Chef")}});
    }
    void optionalMemberKeys()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject json = withKey(memberJson(), key, value);
        // Removed in each row, not only in the one about leave, because the check that worksToday
        // is nullopt stands before the branches and applies to them all.
        json.remove("works_today");
        m_net->transport->reply("GET", "/staff", 200,
                                envelope(QJsonObject{{"staff", QJsonArray{json}}}, pageMetaJson(1, 1, 1)));
        const auto result = settle(m_staff->listStaff(StaffFilter{}, PageRequest{}));
        QVERIFY(result.ok() && result.value->isOk());
        const StaffMember member = result.value->value().items.first();
        QCOMPARE(member.worksToday, std::nullopt);
        if (key == QLatin1String("compensation")) {
            // value.isNull() is true for the null row and false for the Undefined one, so this
            // single comparison expects payVisible true in the first case and false in the second.
            // In both the compensation itself is empty.
            QCOMPARE(member.payVisible, value.isNull());
            QCOMPARE(member.compensation, std::nullopt);
        } else if (key == QLatin1String("on_leave_today")) {
            QVERIFY(!member.onLeaveToday);
        } else {
            // An unknown role must not be mistaken for one with rights: it becomes
            // UserRole::unknown, carries the server's name for display, and the permissions stay
            // empty because the answer sent none.
            QCOMPARE(member.access->role, UserRole::unknown);
            QCOMPARE(member.access->roleName, QStringLiteral("Chef"));
            QVERIFY(member.access->permissions.isEmpty());
        }
    }

    // A value of the wrong type fails the whole answer with the reader's message.
    void brokenMemberFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        // A key that is left out is reported the same way as one sent as null: the message says
        // "got null" although there was no value at all.
        QTest::newRow("no first name") << "first_name" << QJsonValue(QJsonValue::Undefined)
                                       << "Expected \"first_name\" to be a string, got null.";
        QTest::newRow("hire date not a day") << "hire_date" << QJsonValue("01/05/2024")
                                             << "Expected \"hire_date\" to be YYYY-MM-DD.";
        QTest::newRow("active as text") << "is_active" << QJsonValue("true")
                                        << "Expected \"is_active\" to be a boolean, got string.";
        // The message names the type of the whole value, a list, and not that of the element that
        // broke it. One wrong element is enough to refuse the list, unlike the permission list,
        // where it would be skipped.
        QTest::newRow("a venue id that is a number") << "venue_ids" << QJsonValue(QJsonArray{7})
                                                     << "Expected \"venue_ids\" to be a list of strings, got list.";
        QTest::newRow("position not a lookup") << "position" << QJsonValue(3)
                                               << "Expected \"position\" to be an object, got number.";
        QTest::newRow("on leave as a number") << "on_leave_today" << QJsonValue(1)
                                              << "Expected \"on_leave_today\" to be a boolean, got number.";
        // The wrong value sits one level down, inside the pay record. It fails the whole member
        // list, because reading a member includes reading the pay that comes with it.
        QTest::newRow("a rate sent as text") << "compensation" << QJsonValue(withKey(payJson(), "rate", "6500"))
                                             << "Expected \"rate\" to be a number, got string.";
    }
    void brokenMemberFails()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/staff", 200,
                                envelope(QJsonObject{{"staff", QJsonArray{withKey(memberJson(), key, value)}}},
                                         pageMetaJson(1, 1, 1)));
        const auto result = settle(m_staff->listStaff(StaffFilter{}, PageRequest{}));
        // The task itself settles and the failure is in the Result, so a broken answer reaches the
        // caller as a value to handle and not as an exception.
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(result.value->failure()->kind(), FailureKind::unknown);
        // Only the start of the message is compared, since the reader may add more after it. The
        // second argument prints the actual message when the check fails.
        QVERIFY2(contractMessage(result.value->failure()).startsWith(message),
                 qPrintable(contractMessage(result.value->failure())));
    }

    // The presets in the server's order: positions outside the role list skipped, owner kept,
    // absent or null permissions none, unknown permissions skipped, non-objects skipped.
    void readsRolePresets()
    {
        // Six entries give three presets. Ids 6 and -1 are outside the role list and "not an
        // object" is no object, so they drop out. For id 3 the permission 40 is skipped and the
        // other two stay. Ids 0 and 5 stay with no permissions, one from a null and one from an
        // absent key.
        m_net->transport->reply(
            "GET", "/staff-roles", 200,
            envelope(QJsonArray{
                QJsonObject{{"id", 3}, {"default_permissions", QJsonArray{lookupJson(17), lookupJson(12), lookupJson(40)}}},
                QJsonObject{{"id", 6}, {"default_permissions", QJsonArray{lookupJson(1)}}},
                QJsonObject{{"id", -1}},
                QJsonObject{{"id", 0}, {"default_permissions", QJsonValue()}},
                "not an object",
                QJsonObject{{"id", 5}},
            }));
        const auto presets = settle(m_staff->rolePresets());
        QVERIFY(presets.ok() && presets.value->isOk());
        // The outer value is a list, so the order counts: finance, owner, staff is the order in
        // which ids 3, 0 and 5 were sent, not the order of the ids.
        QCOMPARE(presets.value->value(),
                 (QList<RolePreset>{{UserRole::finance, {PermissionKey::payroll, PermissionKey::payments}},
                                    {UserRole::owner, {}},
                                    {UserRole::staff, {}}}));

        // A number that names no role is skipped, but an id of the wrong type fails the whole
        // list, here for the text "2", which would be a known role as a number.
        m_net->transport->reply("GET", "/staff-roles", 200, envelope(QJsonArray{QJsonObject{{"id", "2"}}}));
        const auto broken = settle(m_staff->rolePresets());
        QCOMPARE(broken.value->failure()->kind(), FailureKind::unknown);
        QCOMPARE(contractMessage(broken.value->failure()), QStringLiteral("Expected \"id\" to be a number, got string."));
    }

    // A grant posts the body and reads the account with its password; a change, a removal and a
    // reset go to the account's id as one path segment, never the member's.
    void accessWrites()
    {
        // The id contains a slash so that each path below proves the encoding: it has to appear as
        // %2F, since a bare slash would split it into two segments and address something else. It
        // also differs clearly from the member's id.
        const QJsonObject account{{"id", "usr/9"},
                                  {"email", "sara@example.com"},
                                  {"role", lookupJson(2, "Sales")},
                                  {"permissions", QJsonArray{lookupJson(2)}},
                                  {"last_sign_in_at", QJsonValue()}};
        StaffMember sara;
        sara.id = QStringLiteral("stf-sara");
        sara.details.email = QStringLiteral("sara@example.com");
        // No sign-in address is given, so the grant has to rely on the address in the member's
        // details, which is set just above.
        const AccessInput input{UserRole::sales, {PermissionKey::bookings}, std::nullopt};

        m_net->transport->reply("POST", "/accounts", 201,
                                envelope(QJsonObject{{"account", account}, {"password", "Kp7wQ2xr9TzM"}}));
        const auto granted = settle(GrantAccess(m_staff).call(sara, input));
        QVERIFY(granted.ok() && granted.value->isOk());
        QCOMPARE(granted.value->value().password, QStringLiteral("Kp7wQ2xr9TzM"));
        QCOMPARE(granted.value->value().access.accountId, QStringLiteral("usr/9"));
        QCOMPARE(granted.value->value().access.permissions, QSet<PermissionKey>{PermissionKey::bookings});
        // The member's own e-mail signs in: the body names none.
        QCOMPARE(sentBody(m_net->transport->requests("POST", "/accounts").first()),
                 (QJsonObject{{"staff_id", "stf-sara"}, {"role", 2}, {"permissions", QJsonArray{2}}}));

        // The later calls take the account's id from the member's access. Without this assignment
        // sara would have none, and the change and the reset would settle as not found before any
        // request.
        sara.access = granted.value->value().access;
        m_net->transport->reply("PATCH", "/accounts/usr%2F9", 200, envelope(QJsonObject{{"account", account}}));
        m_net->transport->reply("POST", "/accounts/usr%2F9/reset-password", 200,
                                envelope(QJsonObject{{"account", account}, {"password", "N3wOneTime45"}}));
        m_net->transport->reply("DELETE", "/accounts/usr%2F9", 200, envelope());
        // The input names another e-mail, and the body checked below holds only the role and the
        // permissions: a change does not send the address. The empty permission set still goes out
        // as an empty list, so it takes all permissions away instead of leaving them as they are.
        QVERIFY(settle(ChangeAccess(m_staff).call(sara, AccessInput{UserRole::admin, {}, QStringLiteral("x@y.z")}))
                    .value->isOk());
        QCOMPARE(sentBody(m_net->transport->requests("PATCH", "/accounts/usr%2F9").first()),
                 (QJsonObject{{"role", 1}, {"permissions", QJsonArray{}}}));
        const auto reset = settle(ResetAccessPassword(m_staff).call(sara));
        QCOMPARE(reset.value->value().password, QStringLiteral("N3wOneTime45"));
        // A reset needs nothing but the account in the path, so the request must have no body at
        // all. The raw body is checked because sentBody() gives an empty object both for no body
        // and for an empty one.
        QVERIFY(m_net->transport->requests("POST", "/accounts/usr%2F9/reset-password").first().body.isEmpty());
        QVERIFY(settle(RevokeAccess(m_staff).call(sara)).value->isOk());
        // One grant, one change, one reset and one removal. A use case that read the account
        // first, or sent something twice, would raise the count.
        QCOMPARE(m_net->transport->requests().size(), 4);
    }

    // What the use cases settle without a request.
    void accessRefusedBeforeAnyRequest()
    {
        StaffMember crew;
        crew.id = QStringLiteral("stf-crew");
        // Both addresses hold only spaces: this one and the one in the input below. A check for an
        // empty string alone would let them through, so the refusal shows that blank text counts
        // as missing.
        crew.details.email = QStringLiteral("  ");
        const AccessInput staff{UserRole::staff, {PermissionKey::tasks}, QStringLiteral("   ")};

        const auto noEmail = settle(GrantAccess(m_staff).call(crew, staff));
        const auto *invalid = noEmail.value->failure()->as<ValidationFailure>();
        QVERIFY(invalid);
        QCOMPARE(invalid->field(), std::optional<QString>("email"));
        QCOMPARE(invalid->reason(), std::optional<ValidationReason>(ValidationReason::required));
        // This call lacks an e-mail too, yet the reason is outOfRange and not required, so the
        // owner role is what gets reported. The owner role cannot be granted, whatever else the
        // input holds.
        const auto owner = settle(GrantAccess(m_staff).call(crew, AccessInput{UserRole::owner, {}, std::nullopt}));
        QCOMPARE(owner.value->failure()->as<ValidationFailure>()->reason(),
                 std::optional<ValidationReason>(ValidationReason::outOfRange));
        // Without access there is no account to change or reset, so both are not found. Removing
        // access that does not exist succeeds instead, since the wanted state is already there.
        QCOMPARE(settle(ChangeAccess(m_staff).call(crew, staff)).value->failure()->kind(), FailureKind::notFound);
        QCOMPARE(settle(ResetAccessPassword(m_staff).call(crew)).value->failure()->kind(), FailureKind::notFound);
        QVERIFY(settle(RevokeAccess(m_staff).call(crew)).value->isOk());
        // Looks at the whole transport and not at one path, so it covers all five calls above.
        QVERIFY(m_net->transport->requests().isEmpty());
    }

    // A grant or reset answer without its account or password fails as a contract break whose
    // message never holds a password.
    void brokenPasswordAnswersFail_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("message");
        // This account is complete, so in the rows that use it the password is the only thing that
        // can break the answer.
        const QJsonObject account{{"id", "usr-9"}, {"email", "s@x.io"}, {"role", lookupJson(5)}, {"permissions", QJsonArray{}}};
        QTest::newRow("data a list") << QJsonValue(QJsonArray{}) << "Expected \"data\" to be an object.";
        QTest::newRow("no password") << QJsonValue(QJsonObject{{"account", account}})
                                     << "Expected \"password\" to be a string, got null.";
        QTest::newRow("a password that is a number")
            << QJsonValue(QJsonObject{{"account", account}, {"password", 12345678}})
            << "Expected \"password\" to be a string, got number.";
        // The row that gives the last check its weight: the password is present and well formed,
        // and the failure comes from the missing account. A message that quoted the data it could
        // not read would print the password here.
        QTest::newRow("no account") << QJsonValue(QJsonObject{{"password", "Kp7wQ2xr9TzM"}})
                                    << "Expected \"account\" to be an object, got null.";
    }
    void brokenPasswordAnswersFail()
    {
        QFETCH(QJsonValue, data);
        QFETCH(QString, message);
        m_net->transport->reply("POST", "/accounts/usr-9/reset-password", 200, envelope(data));
        // Goes to the repository directly. The use case takes a member and needs an access with an
        // account id, which has nothing to do with how the answer is read.
        const auto reset = settle(m_staff->resetPassword(QStringLiteral("usr-9")));
        QCOMPARE(reset.value->failure()->kind(), FailureKind::unknown);
        QCOMPARE(contractMessage(reset.value->failure()), message);
        QVERIFY(!reset.value->failure()->toString().contains(QStringLiteral("Kp7wQ2xr9TzM")));
    }

    // Without an organization currency a member cannot be read; an empty page needs none.
    void membersNeedTheCurrency()
    {
        // init() has set the riyal, so it has to be taken away again before the first read.
        m_context->setCurrency(std::nullopt);
        m_net->transport->reply("GET", "/staff", 200,
                                envelope(QJsonObject{{"staff", QJsonArray{}}}, pageMetaJson(1, 0, 0)));
        const auto empty = settle(m_staff->listStaff(StaffFilter{}, PageRequest{}));
        QVERIFY(empty.ok() && empty.value->isOk());
        // The answer holds a member with pay, and its amounts cannot become Money without a
        // currency. The empty list above had nothing to convert and so passed.
        m_net->transport->reply("PATCH", "/staff/stf-sara/status", 200, envelope(QJsonObject{{"staff", memberJson()}}));
        const auto status = settle(m_staff->setActive(QStringLiteral("stf-sara"), false));
        QVERIFY(status.ok() && status.value->isErr());
        QCOMPARE(contractMessage(status.value->failure()), QStringLiteral("No organization currency: not signed in."));
        // The request went out with its body before the answer could not be read. The Err above
        // therefore does not mean that the server left the member's status as it was.
        QCOMPARE(sentBody(m_net->transport->requests("PATCH", "/staff/stf-sara/status").first()),
                 (QJsonObject{{"is_active", false}}));
    }

    // One member's page: each call time on its venue's wall clock (the organization's for a venue
    // without a known zone), across midnight too; warnings outside the list skipped; the member's
    // id one path segment, so "/" and "?" cannot change the request.
    void readsAProfileShift_data()
    {
        QTest::addColumn<QString>("venueId");
        QTest::addColumn<QString>("callAt");
        QTest::addColumn<QJsonValue>("warnings");
        QTest::addColumn<WallClock>("wall");
        // The warnings travel as ints and are turned back into CrewWarning in the test, so the
        // enum needs no metatype declaration of its own.
        QTest::addColumn<QList<int>>("expectedWarnings");
        // 21:30 UTC is 01:30 in Dubai, four hours ahead, and so falls on 11 March. Reading the
        // date from the UTC text would give the 10th.
        QTest::newRow("venue zone, after midnight there")
            << "ven-dubai" << "2026-03-10T21:30:00Z" << QJsonValue(QJsonArray{lookupJson(0, "On leave")})
            << WallClock::of(2026, 3, 11, 1, 30) << QList<int>{int(CrewWarning::onLeave)};
        // This venue has no zone in the context, so the organization's Riyadh clock applies: 21:30
        // UTC plus three hours is 00:30 on the 11th. The one hour between this row and the one
        // before tells which zone was used. The null warnings read as none.
        QTest::newRow("unknown venue zone: the organization's")
            << "ven-other" << "2026-03-10T21:30:00Z" << QJsonValue()
            << WallClock::of(2026, 3, 11, 0, 30) << QList<int>{};
        // Id 5 is past the list and "x" is no number; both go, and the valid id between them has
        // to survive. The skipping is for each entry and does not end at the first bad one.
        QTest::newRow("ids out of range or not numbers skipped")
            << "ven-dubai" << "2026-03-10T10:00:00Z"
            << QJsonValue(QJsonArray{lookupJson(5, "?"), lookupJson(1, "Off schedule"), lookupJson("x", "?")})
            << WallClock::of(2026, 3, 10, 14, 0) << QList<int>{int(CrewWarning::offSchedule)};
        QTest::newRow("no warnings key") << "ven-dubai" << "2026-03-10T10:00:00Z" << QJsonValue(QJsonValue::Undefined)
                                         << WallClock::of(2026, 3, 10, 14, 0) << QList<int>{};
    }
    void readsAProfileShift()
    {
        QFETCH(QString, venueId);
        QFETCH(QString, callAt);
        QFETCH(QJsonValue, warnings);
        QFETCH(WallClock, wall);
        QFETCH(QList<int>, expectedWarnings);
        // The zones have to be in the context before the profile is loaded, because the shift is
        // turned into a wall clock while the answer is read. Only one venue is given a zone, which
        // leaves "ven-other" to the fallback.
        m_context->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_context->everyVenueZone({{QStringLiteral("ven-dubai"), QStringLiteral("Asia/Dubai")}});
        // shiftJson() first puts a null under the key and withKey() then replaces or removes it,
        // so that the row with Undefined really sends no "warnings" key.
        QJsonObject shift = withKey(shiftJson(venueId, callAt, QJsonValue()), "warnings", warnings);
        m_net->transport->reply("GET", "/staff/a%2Fb%3Fc", 200,
                                envelope(QJsonObject{{"staff", profileJson(3, QJsonArray{shift})}}));
        const auto result = settle(GetStaff(m_staff).call(QStringLiteral("a/b?c")));
        QVERIFY(result.ok() && result.value->isOk());
        const StaffProfile profile = result.value->value();
        // The member's id comes from the answer, not from the id that was asked for: "a/b?c" went
        // into the path and "stf-sara" comes back.
        QCOMPARE(profile.member.id, QStringLiteral("stf-sara"));
        QCOMPARE(profile.member.position.name, QStringLiteral("Coordinator"));
        QCOMPARE(profile.openTasks, 3);
        QCOMPARE(profile.shifts.size(), 1);
        const Shift read = profile.shifts.first();
        // Compared as a wall clock, not as an instant, so the result does not depend on the time
        // zone of the machine that runs the test.
        QCOMPARE(read.callAt, wall);
        QCOMPARE(read.eventId, QStringLiteral("evt-7"));
        QCOMPARE(read.eventTitle, QStringLiteral("Huda's wedding"));
        QCOMPARE(read.position.name, QStringLiteral("Waiter"));
        QCOMPARE(read.venueName, QStringLiteral("Hall"));
        QSet<CrewWarning> expected;
        for (int warning : expectedWarnings)
            expected.insert(CrewWarning(warning));
        QCOMPARE(read.warnings, expected);
        QCOMPARE(m_net->transport->count("GET", "/staff/a%2Fb%3Fc"), 1);
    }

    // Open tasks and shifts that the answer leaves out or sends as null read as none.
    void profileCountsDefault_data()
    {
        QTest::addColumn<QJsonValue>("openTasks");
        QTest::addColumn<QJsonValue>("shifts");
        QTest::addColumn<int>("expectedTasks");
        QTest::newRow("nulls") << QJsonValue() << QJsonValue() << 0;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined) << 0;
        // Keeps the two defaults apart: 12 tasks with an empty list shows that the count is read
        // from its own key and not worked out from the shifts.
        QTest::newRow("empty shifts, some tasks") << QJsonValue(12) << QJsonValue(QJsonArray{}) << 12;
    }
    void profileCountsDefault()
    {
        QFETCH(QJsonValue, openTasks);
        QFETCH(QJsonValue, shifts);
        QFETCH(int, expectedTasks);
        m_net->transport->reply("GET", "/staff/stf-sara", 200,
                                envelope(QJsonObject{{"staff", profileJson(openTasks, shifts)}}));
        const auto result = settle(m_staff->getStaff(QStringLiteral("stf-sara")));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(result.value->value().openTasks, expectedTasks);
        QVERIFY(result.value->value().shifts.isEmpty());
    }

    // A wrong type or a missing required key anywhere fails the whole load as a contract break; so
    // does a load without the organization's currency.
    void brokenProfileFails_data()
    {
        QTest::addColumn<QJsonValue>("staff");
        QTest::addColumn<bool>("withCurrency");
        QTest::addColumn<QString>("message");
        // A valid shift, from which each row takes or replaces one key. Its null warnings are
        // allowed, so they cannot be the cause of a failure in any row.
        const QJsonObject shift = shiftJson("ven-dubai", "2026-03-10T10:00:00Z", QJsonValue());
        QTest::newRow("no event reference")
            << QJsonValue(profileJson(0, QJsonArray{withKey(shift, "event_reference", QJsonValue::Undefined)})) << true
            << "Expected \"event_reference\" to be a string";
        QTest::newRow("shifts an object") << QJsonValue(profileJson(0, QJsonObject{{"a", 1}})) << true
                                          << "Expected \"shifts\" to be a list";
        // "tomorrow" is a string, so the type is right and the format is what fails. The row after
        // the call time breaks a count in the same way by its type, with the text "2".
        QTest::newRow("call time not an instant")
            << QJsonValue(profileJson(0, QJsonArray{withKey(shift, "call_at", "tomorrow")})) << true
            << "Expected \"call_at\"";
        QTest::newRow("open tasks as text") << QJsonValue(profileJson("2", QJsonValue())) << true
                                            << "Expected \"open_tasks\"";
        QTest::newRow("staff not an object") << QJsonValue(QJsonArray{}) << true << "Expected \"staff\"";
        // Staff and shift are valid in this row, so the missing currency is the only thing that
        // can fail it. The message is the one that membersNeedTheCurrency() expects from another
        // endpoint.
        QTest::newRow("no currency") << QJsonValue(profileJson(0, QJsonArray{shift})) << false
                                     << "No organization currency: not signed in.";
    }
    void brokenProfileFails()
    {
        QFETCH(QJsonValue, staff);
        QFETCH(bool, withCurrency);
        QFETCH(QString, message);
        // The currency stays in place for the other rows, where its absence would hide the message
        // about the broken key.
        if (!withCurrency)
            m_context->setCurrency(std::nullopt);
        m_context->everyVenueZone({});
        m_net->transport->reply("GET", "/staff/stf-sara", 200, envelope(QJsonObject{{"staff", staff}}));
        const auto result = settle(m_staff->getStaff(QStringLiteral("stf-sara")));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(result.value->failure()->kind(), FailureKind::unknown);
        QVERIFY2(contractMessage(result.value->failure()).startsWith(message),
                 qPrintable(contractMessage(result.value->failure())));
    }

    // Create posts, update patches the member's one-segment path; the details rule runs first.
    void savingMembers()
    {
        StaffDetails details;
        details.firstName = QStringLiteral("Sara");
        details.lastName = QStringLiteral("Al-Harbi");
        details.phone = QStringLiteral("0501234567");
        details.positionId = QStringLiteral("3");
        // The notes are set and empty, which is treated differently by the two calls: creating
        // leaves the key out, as the full body below shows, while updating sends "" so that notes
        // the member had before can be cleared.
        details.notes = QString();
        const SaveStaff save(m_staff);
        m_net->transport->reply("POST", "/staff", 200, envelope(QJsonObject{{"staff", memberJson()}}));
        m_net->transport->reply("PATCH", "/staff/a%2Fb", 200, envelope(QJsonObject{{"staff", memberJson()}}));
        const auto created = settle(save.call(details));
        QVERIFY(created.ok() && created.value->isOk());
        // The whole body is compared, so it also proves what is left out: no notes and no e-mail,
        // dates or gender that were never filled in. The position "3" goes out as the number 3,
        // and the venues are sent even when there are none.
        QCOMPARE(sentBody(m_net->transport->requests("POST", "/staff").first()),
                 (QJsonObject{{"first_name", "Sara"}, {"last_name", "Al-Harbi"}, {"phone", "0501234567"},
                              {"position", 3}, {"venue_ids", QJsonArray{}}}));
        // The second argument decides between the two requests: with an id the same use case
        // patches, without one it posts.
        const auto updated = settle(save.call(details, QStringLiteral("a/b")));
        QVERIFY(updated.ok() && updated.value->isOk());
        QCOMPARE(sentBody(m_net->transport->requests("PATCH", "/staff/a%2Fb").first()).value("notes"), QJsonValue(""));

        // A member without a position is refused by the use case. The count of 2 below is the
        // create and the update from before, so this third call reached no endpoint.
        details.positionId.reset();
        const auto refused = settle(save.call(details));
        QVERIFY(refused.ok() && refused.value->isErr());
        QCOMPARE(refused.value->failure()->kind(), FailureKind::validation);
        QCOMPARE(m_net->transport->requests().size(), 2);
    }

    // Day items in their order: id 7 dropped, a working day missing a time is off, a later item
    // for a day replaces an earlier one, an off day's times are not read.
    void readsASchedule()
    {
        // What remains, in model days: day 1 as sent; 7 is no wire day and goes; day 2 has no end
        // and is off; day 5 keeps the second item, 19:00 to 03:00; wire day 0 becomes 7; day 3 is
        // off, so the number 12 in place of its start is not looked at.
        const QJsonArray days{dayJson(1, true, "09:00", "17:00"), dayJson(7, true, "09:00", "17:00"),
                              dayJson(2, true, "10:00", QJsonValue()), dayJson(5, true, "18:00", "02:00"),
                              dayJson(5, true, "19:00", "03:00"), dayJson(0, true, "10:00", "10:00"),
                              dayJson(3, false, 12, QJsonValue())};
        m_net->transport->reply("GET", "/staff/stf%201/schedule", 200, envelope(QJsonObject{{"schedule", scheduleJson(days)}}));
        const auto result = settle(m_schedules->schedule(QStringLiteral("stf 1")));
        QVERIFY(result.ok() && result.value->isOk());
        const WorkSchedule schedule = result.value->value();
        // Days that are off have no entry, so the keys alone show which days were dropped. The 7
        // here comes from wire day 0, not from the item that was sent with 7.
        QCOMPARE(schedule.hours.keys(), (QList<int>{1, 5, 7}));
        QCOMPARE(schedule.on(1), (DailyTimeRange{LocalTime(9, 0), LocalTime(17, 0)}));
        QCOMPARE(schedule.on(5), (DailyTimeRange{LocalTime(19, 0), LocalTime(3, 0)}));
        // Equal start and end mean a full day, not an empty one. Such a range is accepted when it
        // is read, and validate() lets it pass because the earlier week it is given already has
        // it; savingASchedule() shows that it is refused when it is new.
        QCOMPARE(schedule.on(7), (DailyTimeRange{LocalTime(10, 0), LocalTime(10, 0)}));
        QVERIFY(schedule.set);
        QCOMPARE(schedule.updatedBy, QStringLiteral("Omar"));
        // The 24-hour Sunday read from the server saves again as it is.
        QVERIFY(schedule.validate(schedule) == nullptr);
    }

    void brokenScheduleFails_data()
    {
        QTest::addColumn<QJsonObject>("schedule");
        QTest::addColumn<QString>("message");
        QTest::newRow("no is_set") << withKey(scheduleJson({}), "is_set", QJsonValue(QJsonValue::Undefined))
                                   << "Expected \"is_set\" to be a boolean, got null.";
        // The day here is a correct lookup, so only the flag can fail. Text is not turned into a
        // boolean, even when its meaning would be plain.
        QTest::newRow("is_working as text")
            << scheduleJson({QJsonObject{{"day", lookupJson(1)}, {"is_working", "yes"}}})
            << "Expected \"is_working\" to be a boolean, got string.";
        QTest::newRow("day not a lookup") << scheduleJson({QJsonObject{{"day", 1}, {"is_working", false}}})
                                          << "Expected \"day\" to be an object, got number.";
        // Compare this with the missing end in readsASchedule(): a time that is absent makes the
        // day off, but one that is present and not written as HH:mm fails the whole schedule.
        // "9:00" lacks the leading zero.
        QTest::newRow("malformed time") << scheduleJson({dayJson(1, true, "9:00", "17:00")})
                                        << "Expected a working day\u2019s times as HH:mm.";
        QTest::newRow("a day that is no object") << scheduleJson({7}) << "Expected \"days\" to be a list of objects, got list.";
    }
    void brokenScheduleFails()
    {
        QFETCH(QJsonObject, schedule);
        QFETCH(QString, message);
        m_net->transport->reply("GET", "/staff/stf-1/schedule", 200, envelope(QJsonObject{{"schedule", schedule}}));
        const auto result = settle(m_schedules->schedule(QStringLiteral("stf-1")));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(result.value->failure()->kind(), FailureKind::unknown);
        // Compared in full, where the member tests look only at the start, so each message in the
        // rows above has to be exact.
        QCOMPARE(contractMessage(result.value->failure()), message);
    }

    // PUT with all seven days; a day given equal ends anew is refused without a request.
    void savingASchedule()
    {
        WorkSchedule week;
        // The range ends before it starts because it runs overnight, from 22:00 to 06:00 on the
        // next day. It has to pass the rule that refuses equal ends further down.
        week.hours = {{2, DailyTimeRange{LocalTime(22, 0), LocalTime(6, 0)}}};
        const SaveWorkSchedule save(m_schedules);
        m_net->transport->reply("PUT", "/staff/stf-1/schedule", 200,
                                envelope(QJsonObject{{"schedule", scheduleJson({dayJson(2, true, "22:00", "06:00")})}}));
        const auto saved = settle(save.call(QStringLiteral("stf-1"), week));
        QVERIFY(saved.ok() && saved.value->isOk());
        QCOMPARE(saved.value->value().on(2), week.on(2));
        const QJsonArray days = sentBody(m_net->transport->requests("PUT", "/staff/stf-1/schedule").first()).value("days").toArray();
        // Only one day is set, yet the body lists the whole week, with the days that are off
        // included. Index 2 holding day 2 fits a list that starts with wire day 0.
        QCOMPARE(days.size(), 7);
        QCOMPARE(days.at(2).toObject(),
                 (QJsonObject{{"day", 2}, {"is_working", true}, {"start_time", "22:00"}, {"end_time", "06:00"}}));

        // This week was not read from the server and had other hours for the day, so 10:00 to
        // 10:00 counts as a new entry. The failure names the field by the wire day,
        // "days.2.endTime", which a form needs to mark the right row.
        week.hours.insert(2, DailyTimeRange{LocalTime(10, 0), LocalTime(10, 0)});
        const auto refused = settle(save.call(QStringLiteral("stf-1"), week));
        QVERIFY(refused.ok() && refused.value->isErr());
        const auto *validation = refused.value->failure()->as<ValidationFailure>();
        QVERIFY(validation);
        QCOMPARE(validation->reasonFor(QStringLiteral("days.2.endTime")), ValidationReason::invalidRange);
        // Still the one request from the first save, so the refusal came before the repository
        // sent anything.
        QCOMPARE(m_net->transport->count("PUT", "/staff/stf-1/schedule"), 1);
    }

    // A time-off type that the reader does not know keeps its record in the list, under
    // TimeOffType::unknown and with the server's name for it.
    void listingTimeOff()
    {
        QJsonObject unknownType = timeOffJson(lookupJson(9, " Hajj "));
        unknownType["id"] = "tof-2";
        m_net->transport->reply("GET", "/time-off", 200,
                                envelope(QJsonObject{{"time_off", QJsonArray{timeOffJson(), unknownType}}},
                                         pageMetaJson(1, 2, 1)));
        TimeOffFilter filter;
        filter.from = QDate(2026, 3, 1);
        filter.to = QDate(2026, 3, 31);
        const auto result = settle(m_schedules->listTimeOff(filter, PageRequest{1, 100}));
        QVERIFY(result.ok() && result.value->isOk());
        // No staff id was set in the filter and none appears in the query, so the request covers
        // all members. Both dates go out as plain days without a time.
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/time-off").first()),
                 (QueryItems{{"date_from", "2026-03-01"}, {"date_to", "2026-03-31"}, {"page", "1"}, {"per_page", "100"}}));
        const QList<TimeOff> records = result.value->value().items;
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0], (TimeOff{"tof-1", "stf-sara", TimeOffType::sick, std::nullopt, QDate(2026, 3, 1),
                                      QDate(2026, 3, 3), QStringLiteral("Flu"), std::nullopt}));
        QCOMPARE(records[1].type, TimeOffType::unknown);
        // The name is kept exactly as sent, with the spaces around it. Code that shows it has to
        // trim it if it wants it trimmed.
        QCOMPARE(records[1].typeName, QStringLiteral(" Hajj "));
    }

    // The member's own endpoints: no staff id anywhere, the schedule read as a member's, and the
    // time off from a first day only (no "date_to" key at all) or over a span.
    void myOwnScheduleAndTimeOff()
    {
        // The path has no id in it: whose schedule is meant follows from who is signed in. The
        // overnight range checks that the reading is the same as for the member endpoint.
        m_net->transport->reply("GET", "/me/schedule", 200,
                                envelope(QJsonObject{{"schedule", scheduleJson({dayJson(1, true, "22:00", "06:00")})}}));
        const auto schedule = settle(m_schedules->mySchedule());
        QVERIFY(schedule.ok() && schedule.value->isOk());
        QCOMPARE(schedule.value->value().on(1), (DailyTimeRange{LocalTime(22, 0), LocalTime(6, 0)}));

        m_net->transport->reply("GET", "/me/time-off", 200,
                                envelope(QJsonObject{{"time_off", QJsonArray{timeOffJson()}}}, pageMetaJson(2, 101, 2, 100)));
        // Leaving out the last argument means no last day. The comparison of the whole query then
        // proves that "date_to" is missing, not sent empty.
        const auto open = settle(m_schedules->myTimeOff(QDate(2026, 12, 2), PageRequest{2, 100}));
        QVERIFY(open.ok() && open.value->isOk());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/me/time-off").last()),
                 (QueryItems{{"date_from", "2026-12-02"}, {"page", "2"}, {"per_page", "100"}}));
        QCOMPARE(open.value->value().items.size(), 1);
        QCOMPARE(open.value->value().items.first().id, QStringLiteral("tof-1"));

        m_net->transport->reply("GET", "/me/time-off", 200,
                                envelope(QJsonObject{{"time_off", QJsonArray{}}}, pageMetaJson(1, 0, 1, 100)));
        const auto span = settle(m_schedules->myTimeOff(QDate(2026, 12, 28), PageRequest{1, 100}, QDate(2027, 1, 3)));
        QVERIFY(span.ok() && span.value->isOk());
        // last() and not first(), because the request without a last day went to the same path
        // earlier in this test.
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/me/time-off").last()),
                 (QueryItems{{"date_from", "2026-12-28"}, {"date_to", "2027-01-03"}, {"page", "1"}, {"per_page", "100"}}));

        // A broken record fails the whole page.
        m_net->transport->reply("GET", "/me/time-off", 200,
                                envelope(QJsonObject{{"time_off", QJsonArray{withKey(timeOffJson(), "start_date", "1 Dec")}}},
                                         pageMetaJson(1, 1, 1, 100)));
        // One unreadable start date gives an Err for the page, so a caller that gathers pages does
        // not get a list from which a record has silently gone missing.
        const auto broken = settle(m_schedules->myTimeOff(QDate(2026, 12, 2), PageRequest{1, 100}));
        QVERIFY(broken.ok() && broken.value->isErr());
    }

    // The single-record answer of a create goes through the same kind of checks as the lists. Each
    // row breaks one key of a valid record, so the message can only come from that key.
    void brokenTimeOffFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no created_at") << "created_at" << QJsonValue(QJsonValue::Undefined)
                                       << "Expected \"created_at\" to be a string, got null.";
        QTest::newRow("type not a lookup") << "type" << QJsonValue(1) << "Expected \"type\" to be an object, got number.";
        // The text could be understood as a date, but month and day without leading zeros do not
        // fit the fixed format and are refused.
        QTest::newRow("start not a day") << "start_date" << QJsonValue("2026-3-1")
                                         << "Expected \"start_date\" to be YYYY-MM-DD.";
    }
    void brokenTimeOffFails()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        m_net->transport->reply("POST", "/time-off", 200,
                                envelope(QJsonObject{{"time_off", withKey(timeOffJson(), key, value)}}));
        // A valid input, sent straight to the repository, so the only possible source of a failure
        // is the answer.
        const TimeOffInput input{QStringLiteral("stf-sara"), TimeOffType::sick, QDate(2026, 3, 1), QDate(2026, 3, 3), QString()};
        const auto result = settle(m_schedules->createTimeOff(input));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(contractMessage(result.value->failure()), message);
    }

    // Create posts with the member's id; update patches the record's one-segment path with the
    // note always sent; a record longer than 366 days is refused without a request.
    void savingTimeOff()
    {
        const SaveTimeOff save(m_schedules);
        m_net->transport->reply("POST", "/time-off", 200, envelope(QJsonObject{{"time_off", timeOffJson()}}));
        m_net->transport->reply("PATCH", "/time-off/tof%3F1", 200, envelope(QJsonObject{{"time_off", timeOffJson()}}));
        // The empty note shows the difference between the two bodies below: the create leaves
        // "note" out, while the update sends it as "" so that an earlier note can be removed.
        TimeOffInput input{QStringLiteral("stf-sara"), TimeOffType::annual, QDate(2026, 3, 1), QDate(2026, 3, 3), QString()};
        const auto created = settle(save.call(input));
        QVERIFY(created.ok() && created.value->isOk());
        QCOMPARE(sentBody(m_net->transport->requests("POST", "/time-off").first()),
                 (QJsonObject{{"staff_id", "stf-sara"}, {"type", 0}, {"start_date", "2026-03-01"}, {"end_date", "2026-03-03"}}));
        const auto updated = settle(save.call(input, QStringLiteral("tof?1")));
        QVERIFY(updated.ok() && updated.value->isOk());
        // "staff_id" is absent here, although the input holds one: an update does not move a
        // record to another member.
        QCOMPARE(sentBody(m_net->transport->requests("PATCH", "/time-off/tof%3F1").first()),
                 (QJsonObject{{"type", 0}, {"start_date", "2026-03-01"}, {"end_date", "2026-03-03"}, {"note", ""}}));

        // From 1 March 2026 to 2 March 2027 is 367 days with both ends counted, one more than the
        // 366 allowed. An end on 1 March would still fit, so this is the first day that has to be
        // refused.
        input.lastDay = QDate(2027, 3, 2);
        const auto refused = settle(save.call(input));
        QVERIFY(refused.ok() && refused.value->isErr());
        QCOMPARE(refused.value->failure()->as<ValidationFailure>()->reasonFor(QStringLiteral("endDate")),
                 ValidationReason::outOfRange);
        QCOMPARE(m_net->transport->requests().size(), 2);

        // Removing sends the record's id as one path segment; a refusal comes back as a failure.
        m_net->transport->reply("DELETE", "/time-off/tof%3F1", 200, envelope());
        // Reuses the created record and changes only its id, since DeleteTimeOff takes a whole
        // record. The "?" must go out as %3F; left bare it would start a query and cut the id to
        // "tof".
        TimeOff record = created.value->value();
        record.id = QStringLiteral("tof?1");
        const auto removed = settle(DeleteTimeOff(m_schedules).call(record));
        QVERIFY(removed.ok() && removed.value->isOk());
        QCOMPARE(m_net->transport->count("DELETE", "/time-off/tof%3F1"), 1);
        m_net->transport->reply("DELETE", "/time-off/tof-gone", 404, envelope());
        record.id = QStringLiteral("tof-gone");
        const auto missing = settle(DeleteTimeOff(m_schedules).call(record));
        QVERIFY(missing.ok() && missing.value->isErr());
    }

    // The whole pay after a change, in the organization's currency (rounded to its minor units).
    void changingPay()
    {
        // With no minor digits the amounts in payJson() and the 12.5 below have to be rounded,
        // which the riyal would not show.
        m_context->setCurrency(kwdLike);
        QJsonObject old = withKey(payJson(), "is_current", false);
        old["rate"] = 12.5;
        // The answer to a change is not the new record alone but the current pay with the whole
        // history, so the caller has no need to load it again.
        m_net->transport->reply("POST", "/staff/stf-sara/compensation", 200,
                                envelope(QJsonObject{{"compensation", QJsonObject{{"current", payJson()},
                                                                                  {"history", QJsonArray{payJson(), old}}}}}));
        CompensationInput input;
        input.effectiveFrom = QDate(2026, 4, 1);
        input.payType = PayType::hourly;
        input.rate = Money(45, kwdLike);
        const auto result = settle(ChangeCompensation(m_pay).call(QStringLiteral("stf-sara"), input));
        QVERIFY(result.ok() && result.value->isOk());
        // Money(45, kwdLike) is sent as 45, because with zero minor digits units and minor units
        // are the same. The commission was never set and still goes out as 0, while allowances,
        // bonus and note are left out.
        QCOMPARE(sentBody(m_net->transport->requests("POST", "/staff/stf-sara/compensation").first()),
                 (QJsonObject{{"effective_from", "2026-04-01"}, {"pay_type", 2}, {"rate", 45}, {"commission_pct", 0}}));
        const CompensationHistory history = result.value->value();
        QVERIFY(history.current && history.current->current);
        QCOMPARE(history.history.size(), 2);
        // 12.5 in a currency without decimals becomes 13. The record is found at index 1, the
        // place it had in the answer, so the order of the history is kept.
        QCOMPARE(history.history[1].rate, Money(13, kwdLike));
        QVERIFY(!history.history[1].current);

        // No history key reads as none; a null current as none.
        m_net->transport->reply("POST", "/staff/stf-sara/compensation", 200,
                                envelope(QJsonObject{{"compensation", QJsonObject{{"current", QJsonValue()}}}}));
        // Calls the repository itself with the same input, as this part is only about the answer.
        // A null "current" and a missing "history" together must equal a default
        // CompensationHistory.
        const auto bare = settle(m_pay->addCompensation(QStringLiteral("stf-sara"), input));
        QVERIFY(bare.ok() && bare.value->isOk());
        QCOMPARE(bare.value->value(), CompensationHistory{});
    }

    // A pay type outside the known ones does not fail the record. It is read as unknown, and the
    // server's name is kept with its spaces, as for time-off types.
    void unknownPayType()
    {
        m_net->transport->reply("POST", "/staff/stf-sara/compensation", 200,
                                envelope(QJsonObject{{"compensation",
                                                      QJsonObject{{"current", withKey(payJson(), "pay_type", lookupJson(7, " Piecework "))}}}}));
        CompensationInput input;
        input.payType = PayType::monthly;
        input.rate = Money(100, riyal);
        const auto result = settle(m_pay->addCompensation(QStringLiteral("stf-sara"), input));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(result.value->value().current->payType, PayType::unknown);
        QCOMPARE(result.value->value().current->payTypeName, QStringLiteral(" Piecework "));
    }

    // Bonuses and deductions read with their own tables; a deduction's removal; no currency fails.
    void adjustments()
    {
        m_net->transport->reply("POST", "/staff/stf-sara/bonuses", 200,
                                envelope(QJsonObject{{"bonus", adjustmentJson(lookupJson(3, "Overtime"))}}));
        // The answer carries type 5 while the request below sends an advance. The mismatch is
        // deliberate in effect: the result has to come from the answer and not be copied from the
        // input.
        m_net->transport->reply("POST", "/staff/stf-sara/deductions", 200,
                                envelope(QJsonObject{{"deduction", adjustmentJson(lookupJson(5, "Fine"))}}));
        m_net->transport->reply("DELETE", "/staff/stf-sara/deductions/ded%2F1", 200, envelope());
        const auto bonus = settle(AddBonus(m_pay).call(QStringLiteral("stf-sara"),
                                                       BonusInput{BonusType::overtime, Money(15000, riyal), QDate(2026, 3, 5), QString()}));
        QVERIFY(bonus.ok() && bonus.value->isOk());
        // Id 3 is overtime in the bonus table. The deduction that is sent further down has the
        // same id 3 for an advance, so using one table for both would break one of the two checks.
        QCOMPARE(bonus.value->value().type, BonusType::overtime);
        QCOMPARE(bonus.value->value().amount, Money(15000, riyal));
        QCOMPARE(bonus.value->value().payslipNumber, QStringLiteral("PS-3"));
        const auto deduction = settle(AddDeduction(m_pay).call(
            QStringLiteral("stf-sara"), DeductionInput{DeductionType::advance, Money(15000, riyal), QDate(2026, 3, 5), QString()}));
        QVERIFY(deduction.ok() && deduction.value->isOk());
        QCOMPARE(deduction.value->value().type, DeductionType::unknown);
        QCOMPARE(deduction.value->value().typeName, QStringLiteral("Fine"));
        // 15000 minor units of a currency with two digits travel as 150, as a positive number. The
        // empty note is left out.
        QCOMPARE(sentBody(m_net->transport->requests("POST", "/staff/stf-sara/deductions").first()),
                 (QJsonObject{{"type", 3}, {"amount", 150}, {"date", "2026-03-05"}}));

        // The deletion builds its path from the record alone: the member's id came with the
        // answer, and the record's id is replaced by one with a slash to check its encoding.
        Deduction recorded = deduction.value->value();
        recorded.id = QStringLiteral("ded/1");
        const auto removed = settle(DeleteDeduction(m_pay).call(recorded));
        QVERIFY(removed.ok() && removed.value->isOk());
        QCOMPARE(m_net->transport->count("DELETE", "/staff/stf-sara/deductions/ded%2F1"), 1);

        // An amount of zero is refused by the use case. The count below stays at 3, which is the
        // bonus, the deduction and the removal.
        const auto refused = settle(AddBonus(m_pay).call(QStringLiteral("stf-sara"),
                                                         BonusInput{BonusType::overtime, Money(0, riyal), QDate(2026, 3, 5), QString()}));
        QVERIFY(refused.ok() && refused.value->isErr());
        QCOMPARE(m_net->transport->requests().size(), 3);

        m_context->setCurrency(std::nullopt);
        m_net->transport->reply("POST", "/staff/stf-sara/bonuses", 200,
                                envelope(QJsonObject{{"bonus", adjustmentJson(lookupJson(3, "Overtime"))}}));
        // Goes to the repository directly and with a valid amount, so that the use case's own
        // checks play no part and the missing currency is what fails the reading.
        const auto noCurrency = settle(m_pay->addBonus(QStringLiteral("stf-sara"),
                                                       BonusInput{BonusType::overtime, Money(1, riyal), QDate(2026, 3, 5), QString()}));
        QVERIFY(noCurrency.ok() && noCurrency.value->isErr());
        QCOMPARE(contractMessage(noCurrency.value->failure()), QStringLiteral("No organization currency: not signed in."));
    }

    // A month's list asks for its first to its last day (a leap February ends on the 29th) with the
    // page; the page carries the items, its meta and the summary of the whole range, in the
    // organization's currency.
    void listingAMonthsAdjustments_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QString>("lastDay");
        QTest::newRow("leap February") << QDate(2028, 2, 1) << "2028-02-29";
        QTest::newRow("common February") << QDate(2027, 2, 1) << "2027-02-28";
        QTest::newRow("December") << QDate(2026, 12, 1) << "2026-12-31";
    }
    void listingAMonthsAdjustments()
    {
        QFETCH(QDate, month);
        QFETCH(QString, lastDay);
        m_context->setCurrency(kwdLike);
        // A second item with its own id and type, so that the order of the items and the type of
        // each can be told apart in the checks below.
        QJsonObject second = adjustmentJson(lookupJson(1, "Attendance"));
        second["id"] = "bon-2";
        m_net->transport->reply("GET", "/staff/stf-sara/bonuses", 200,
                                envelope(QJsonObject{{"bonuses", QJsonArray{adjustmentJson(lookupJson(0)), second}},
                                                     {"summary", QJsonObject{{"total", 4650.5}, {"count", 31}}}},
                                         pageMetaJson(2, 31, 2)));
        // The last day is worked out by the row and handed in as the final argument. The query is
        // compared with the row's text, so it also checks that the date is written in the ISO
        // form.
        const QDate end = QDate::fromString(lastDay, Qt::ISODate);
        const auto result =
            settle(ListBonuses(m_pay).call(QStringLiteral("stf-sara"), month, PageRequest{2, 30}, end));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/staff/stf-sara/bonuses").first()),
                 (QueryItems{{"date_from", month.toString(Qt::ISODate)},
                             {"date_to", lastDay},
                             {"page", "2"},
                             {"per_page", "30"}}));
        const BonusPage page = result.value->value();
        QCOMPARE(page.page.items.size(), 2);
        // Id 0 is a real type and must not be taken for a missing or unknown one.
        QCOMPARE(page.page.items[0].type, BonusType::performance);
        QCOMPARE(page.page.items[1].id, QStringLiteral("bon-2"));
        QCOMPARE(page.page.meta.page, 2);
        // The summary counts the whole month, past this page; rounded to the currency's units.
        QCOMPARE(page.count, 31);
        // 4650.5 is rounded once, as a total, to 4651. It cannot be the sum of the items on this
        // page, which holds two of 150 each, so the figure has to come from the summary.
        QCOMPARE(page.total, Money(4651, kwdLike));
    }

    // A list without its summary, or with a summary that is not figures, fails as a broken answer.
    void brokenAdjustmentSummaryFails_data()
    {
        QTest::addColumn<QJsonValue>("summary");
        QTest::addColumn<QString>("message");
        // The null stands for a summary that is left out, see the check for it in the test; the
        // message says "got null" all the same.
        QTest::newRow("no summary") << QJsonValue() << "Expected \"summary\" to be an object, got null.";
        QTest::newRow("total as text") << QJsonValue(QJsonObject{{"total", "150"}, {"count", 1}})
                                       << "Expected \"total\" to be a number, got string.";
        // The sign is checked apart from the type: -1 is a number, but a total has to be zero or
        // more. The count in the next row follows the same rule with its own wording.
        QTest::newRow("negative total") << QJsonValue(QJsonObject{{"total", -1}, {"count", 1}})
                                        << "Expected \"total\" to be an amount of zero or more.";
        QTest::newRow("negative count") << QJsonValue(QJsonObject{{"total", 0}, {"count", -1}})
                                        << "Expected \"count\" to be a count, got number.";
    }
    void brokenAdjustmentSummaryFails()
    {
        QFETCH(QJsonValue, summary);
        QFETCH(QString, message);
        // The list holds a valid deduction, so the failure comes from the summary alone and shows
        // that readable items are not returned without it.
        QJsonObject data{{"deductions", QJsonArray{adjustmentJson(lookupJson(3, "Advance"))}}};
        if (!summary.isNull())
            data.insert("summary", summary);
        m_net->transport->reply("GET", "/staff/stf-sara/deductions", 200, envelope(data, pageMetaJson(1, 1, 1)));
        const auto result = settle(ListDeductions(m_pay).call(QStringLiteral("stf-sara"), QDate(2026, 3, 1),
                                                              PageRequest{1, 1}, QDate(2026, 3, 31)));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(contractMessage(result.value->failure()), message);
    }

    // A member's pay is read from its own endpoint; a bonus is removed by its id as one segment.
    void readingPayAndRemovingABonus()
    {
        // A record that begins later and is not the current one. It stands first in the history,
        // so a reader that took the first entry for the current pay would pick the wrong one.
        QJsonObject scheduled = withKey(payJson(), "is_current", false);
        scheduled["id"] = "cmp-2";
        scheduled["effective_from"] = "2026-05-01";
        m_net->transport->reply("GET", "/staff/stf%2Fsara/compensation", 200,
                                envelope(QJsonObject{{"compensation", QJsonObject{{"current", payJson()},
                                                                                  {"history", QJsonArray{scheduled, payJson()}}}}}));
        const auto pay = settle(LoadCompensation(m_pay).call(QStringLiteral("stf/sara")));
        QVERIFY(pay.ok() && pay.value->isOk());
        QCOMPARE(pay.value->value().history.size(), 2);
        // The history stays in the server's order, with the coming change before the pay that
        // applies today.
        QCOMPARE(pay.value->value().history[0].id, QStringLiteral("cmp-2"));
        QCOMPARE(pay.value->value().current->commission, Rate{250});

        // The server refuses to remove a bonus that is on a pay slip. The count below shows that
        // the request was made once: the use case leaves this rule to the server and passes its
        // refusal on as an Err.
        m_net->transport->reply("DELETE", "/staff/stf-sara/bonuses/bon%2F1", 409,
                                errorBody(QStringLiteral("ADJUSTMENT_IN_PAYSLIP"), QStringLiteral("On a pay slip.")));
        Bonus bonus;
        bonus.id = QStringLiteral("bon/1");
        bonus.staffId = QStringLiteral("stf-sara");
        const auto refused = settle(DeleteBonus(m_pay).call(bonus));
        QVERIFY(refused.ok() && refused.value->isErr());
        QCOMPARE(m_net->transport->count("DELETE", "/staff/stf-sara/bonuses/bon%2F1"), 1);

        // The pay above was read with a currency in place. The same kind of answer without one
        // must fail on loading too, not only after a change as in adjustments().
        m_context->setCurrency(std::nullopt);
        m_net->transport->reply("GET", "/staff/stf-sara/compensation", 200,
                                envelope(QJsonObject{{"compensation", QJsonObject{{"current", payJson()}}}}));
        const auto noCurrency = settle(m_pay->compensation(QStringLiteral("stf-sara")));
        QVERIFY(noCurrency.ok() && noCurrency.value->isErr());
        QCOMPARE(contractMessage(noCurrency.value->failure()), QStringLiteral("No organization currency: not signed in."));
    }

    // Whatever value a hostile server puts in place of any of a pay record's or an adjustment's,
    // the repository gives its value or a typed failure.
    void hostilePayAnswer_data() { addHostileAnswerRows(payJson()); }
    void hostilePayAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("POST", "/staff/stf-sara/compensation", 200,
                                envelope(QJsonObject{{"compensation", QJsonObject{{"current", answer}}}}));
        CompensationInput input;
        input.payType = PayType::monthly;
        input.rate = Money(100, riyal);
        // Either outcome is accepted, a value or a typed failure, since some replaced values are
        // still readable. What the check rules out is an outcome outside the Result, such as an
        // exception that escapes from the reader.
        QVERIFY(isTypedOutcome(settle(m_pay->addCompensation(QStringLiteral("stf-sara"), input))));
    }
    // The rows start from a deduction that reads without failure, so each one differs from a good
    // answer only in what addHostileAnswerRows() changed.
    void hostileDeductionAnswer_data() { addHostileAnswerRows(adjustmentJson(lookupJson(3, "Advance"))); }
    void hostileDeductionAnswer()
    {
        QFETCH(QJsonObject, answer);
        m_net->transport->reply("POST", "/staff/stf-sara/deductions", 200, envelope(QJsonObject{{"deduction", answer}}));
        QVERIFY(isTypedOutcome(settle(m_pay->addDeduction(
            QStringLiteral("stf-sara"), DeductionInput{DeductionType::advance, Money(15000, riyal), QDate(2026, 3, 5), QString()}))));
    }

    // A bonus or deduction is a positive amount (a deduction shows negated, but travels as what
    // is taken off).
    void brokenAdjustmentFails_data()
    {
        QTest::addColumn<QJsonValue>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("a text") << QJsonValue("150") << "Expected \"amount\" to be a number, got string.";
        // The minus sign is what breaks this row: the same figure without it is the amount that
        // adjustmentJson() sends and other tests read as Money.
        QTest::newRow("below zero") << QJsonValue(-150) << "Expected \"amount\" to be an amount of zero or more.";
        // 1e300 is a valid JSON number and above zero, but far past what a 64-bit count of minor
        // units could hold, so it has to be caught before the conversion to an integer.
        QTest::newRow("past the largest") << QJsonValue(1e300) << "Expected \"amount\" to be an amount within range.";
    }
    void brokenAdjustmentFails()
    {
        QFETCH(QJsonValue, amount);
        QFETCH(QString, message);
        m_net->transport->reply("POST", "/staff/stf-sara/bonuses", 200,
                                envelope(QJsonObject{{"bonus", withKey(adjustmentJson(lookupJson(0)), "amount", amount)}}));
        // The amount in the input is valid and unrelated to the row, so the message can only be
        // about the amount in the answer.
        const auto result = settle(m_pay->addBonus(QStringLiteral("stf-sara"),
                                                   BonusInput{BonusType::performance, Money(1, riyal), QDate(2026, 3, 5), QString()}));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(contractMessage(result.value->failure()), message);
    }

    // A pay record's rate, allowances and bonus figures are zero or more and its commission a
    // percentage within range: a commission of 1e12 % once left the repository as a raw
    // std::out_of_range.
    void brokenPayFails_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        // Both ends of the range share one message, unlike the amounts, where a value below zero
        // and one that is too large are worded differently.
        const QString rate = QStringLiteral("Expected \"commission_pct\" to be a percentage within range.");
        QTest::newRow("commission 1e12 %") << "commission_pct" << QJsonValue(1e12) << rate;
        QTest::newRow("commission -5 %") << "commission_pct" << QJsonValue(-5) << rate;
        QTest::newRow("rate below zero") << "rate" << QJsonValue(-1) << "Expected \"rate\" to be an amount of zero or more.";
        // Half a unit below zero is enough to be refused. A check made after cutting the value to
        // a whole number would see zero and let it pass.
        QTest::newRow("allowances below zero")
            << "allowances" << QJsonValue(-0.5) << "Expected \"allowances\" to be an amount of zero or more.";
        QTest::newRow("bonus 1e300") << "bonus_amount" << QJsonValue(1e300) << "Expected \"bonus_amount\" to be an amount within range.";
    }
    void brokenPayFails()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        // The broken record is sent as the "current" pay and no history is given, so only one
        // record is read and the message belongs to the key of the row.
        m_net->transport->reply("POST", "/staff/stf-sara/compensation", 200,
                                envelope(QJsonObject{{"compensation", QJsonObject{{"current", withKey(payJson(), key, value)}}}}));
        CompensationInput input;
        input.payType = PayType::monthly;
        input.rate = Money(100, riyal);
        const auto result = settle(m_pay->addCompensation(QStringLiteral("stf-sara"), input));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(contractMessage(result.value->failure()), message);
    }

private:
    // Owned here alone, while the repositories hold sources built on its api(). It is therefore
    // created before them in init() and released after them in cleanup().
    std::unique_ptr<TestPipeline> m_net;
    // Kept as a member, beside the repositories that share it, so that a test can change the
    // currency or the zones after they have been built.
    std::shared_ptr<OrganizationContext> m_context;
    std::shared_ptr<StaffRepositoryImpl> m_staff;
    std::shared_ptr<WorkScheduleRepositoryImpl> m_schedules;
    std::shared_ptr<CompensationRepositoryImpl> m_pay;
};

// The .moc file included after this line holds the meta-object code for the class. It is needed
// because a Q_OBJECT class is declared in a source file and not in a header; without it the
// program would not link.
VELMORA_TEST_CLASS(StaffDataTest)

#include "staff_data_test.moc"
