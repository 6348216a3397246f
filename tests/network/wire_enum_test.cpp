/*
 * Checks how the numbered enum values of the server are read from JSON objects with an id and a
 * name, and how they are written back. A table maps the wire number, which is a position in its
 * list, to a client value. Reading an unknown number gives the fallback if the table has one and
 * otherwise fails, except in the readers that skip unknown values. The tests use the real role and
 * permission tables and a small local one with a gap.
 */
#include "network/data_exception.h"
#include "network/wire_enum.h"
#include "network/wire_tables.h"
#include "network_test_support.h"
#include "support/test_support.h"

using namespace velmora;
using velmora::test::contractMessage;
using velmora::test::json;

namespace {

// A feature-style table with a hole: number 1 was retired and this client does not know it.
enum class Shade { light, dark, unknown };
// The position in the second list is the wire number: light is 0, 1 is empty and dark is 2. The
// gap has to stay, since removing it would move dark to 1. The static table is built on the first
// call and shared after that.
const WireEnum<Shade> &shadeWire()
{
    static const WireEnum<Shade> table(QStringLiteral("Shade"), QStringLiteral("Shade"),
                                       {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("unknown")},
                                       {Shade::light, std::nullopt, Shade::dark}, Shade::unknown);
    return table;
}

} // namespace

class WireEnumTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Roles hold the numbers 0 to 5, so 6 is the first one past the end, with 9 and -1 further
    // outside. All three read as unknown. The name is reported only for an unknown number that
    // comes with one, so that a caller can still show "Auditor".
    void userRoleWithFallback()
    {
        const QJsonObject o = json(R"({"known":{"id":1,"name":"Admin"},"future":{"id":9,"name":"Auditor"},
            "negative":{"id":-1,"name":"Minus"},"pastEnd":{"id":6,"name":"Six"},"nameless":{"id":9,"name":null},
            "none":null})");
        const auto &roles = userRoleWire();
        QCOMPARE(JsonRead::wire(o, "known", roles), UserRole::admin);
        QVERIFY(!JsonRead::unknownName(o, "known", roles));
        QCOMPARE(JsonRead::wire(o, "future", roles), UserRole::unknown);
        QCOMPARE(*JsonRead::unknownName(o, "future", roles), QStringLiteral("Auditor"));
        QCOMPARE(JsonRead::wire(o, "negative", roles), UserRole::unknown);
        QCOMPARE(*JsonRead::unknownName(o, "negative", roles), QStringLiteral("Minus"));
        QCOMPARE(JsonRead::wire(o, "pastEnd", roles), UserRole::unknown);
        QVERIFY(!JsonRead::unknownName(o, "nameless", roles));
        QVERIFY(!JsonRead::unknownName(o, "none", roles));
        QVERIFY(!JsonRead::unknownName(o, "missing", roles));
        // An empty optional stands for a null object, not for an unknown number, which still gives
        // the fallback.
        QVERIFY(!JsonRead::wireOrNull(o, "none", roles));
        QCOMPARE(*JsonRead::wireOrNull(o, "future", roles), UserRole::unknown);
        // A wrong shape is still an error, fallback or not.
        QCOMPARE(contractMessage([&] { JsonRead::wire(o, "none", roles); }),
                 QStringLiteral("Expected \"none\" to be an object, got null."));
    }

    // Permissions run from 0 to 20, which makes 21 the first unknown number. With no fallback in
    // the table, wire fails on it, and so does wireOrNull, whose empty result does not cover a
    // number that is present but unknown.
    void permissionsWithoutFallback()
    {
        const QJsonObject o = json(R"({"p":{"id":21,"name":"New"},"ok":{"id":20,"name":"Galleries"},
            "list":[{"id":0,"name":"a"},{"id":21,"name":"b"},{"id":2,"name":"c"},{"id":"3","name":"d"},
                    {"name":"no id"},{"id":4.7,"name":"e"},{"id":-1,"name":"f"}],
            "bad":[{"id":0,"name":"a"},7]})");
        const auto &permissions = permissionWire();
        QCOMPARE(JsonRead::wire(o, "ok", permissions), PermissionKey::galleries);
        QCOMPARE(contractMessage([&] { JsonRead::wire(o, "p", permissions); }),
                 QStringLiteral("Expected \"p\" to be a Permission with an unknown value, got object."));
        QCOMPARE(contractMessage([&] { JsonRead::wireOrNull(o, "p", permissions); }),
                 QStringLiteral("Expected \"p\" to be a Permission with an unknown value, got object."));
        // Lists drop what the client does not know instead of failing.
        QCOMPARE(JsonRead::wireList(o, "list", permissions),
                 (QList<PermissionKey>{PermissionKey::dashboard, PermissionKey::bookings, PermissionKey::contracts}));
        QVERIFY(JsonRead::wireList(o, "missing", permissions).isEmpty());
        // Leniency ends at the shape: the 7 is not an object, so the whole list fails, although
        // its first element is valid.
        QCOMPARE(contractMessage([&] { JsonRead::wireList(o, "bad", permissions); }),
                 QStringLiteral("Expected \"bad\" to be a list of objects, got list."));
        // wireIfKnown never falls back and never fails for an unknown number.
        QVERIFY(!JsonRead::wireIfKnown(o, "p", permissions));
        QVERIFY(!JsonRead::wireIfKnown(o, "missing", permissions));
        QCOMPARE(*JsonRead::wireIfKnown(o, "ok", permissions), PermissionKey::galleries);
    }

    // The retired number 1 behaves like one past the end, and its name is still reported. Writing
    // dark gives 2, the same number it is read from, and the known values leave out both the gap
    // and the fallback.
    void emptyPositions()
    {
        const QJsonObject o = json(R"({"retired":{"id":1,"name":"Grey"},"dark":{"id":2,"name":"Dark"}})");
        QCOMPARE(JsonRead::wire(o, "retired", shadeWire()), Shade::unknown);
        QCOMPARE(*JsonRead::unknownName(o, "retired", shadeWire()), QStringLiteral("Grey"));
        QVERIFY(!JsonRead::wireIfKnown(o, "retired", shadeWire()));
        QCOMPARE(JsonRead::wire(o, "dark", shadeWire()), Shade::dark);
        QCOMPARE(shadeWire().toWire(Shade::dark), 2);
        QCOMPARE(shadeWire().known(), (QList<Shade>{Shade::light, Shade::dark}));
    }

    void writing()
    {
        const auto &roles = userRoleWire();
        QCOMPARE(roles.toWire(UserRole::owner), 0);
        QCOMPARE(roles.toWire(UserRole::staff), 5);
        // The fallback has no position, so toWire fails on it instead of sending a made-up number.
        // canSend tells this beforehand.
        QVERIFY(!roles.canSend(UserRole::unknown));
        QVERIFY(roles.canSend(UserRole::sales));
        QCOMPARE(contractMessage([&] { roles.toWire(UserRole::unknown); }),
                 QStringLiteral("UserRole.unknown has no number in UserRole."));
        // An empty optional fails as well and is printed as null in the message.
        QCOMPARE(contractMessage([&] { permissionWire().toWire(std::optional<PermissionKey>()); }),
                 QStringLiteral("PermissionKey.null has no number in Permission."));
        QCOMPARE(permissionWire().toWire(PermissionKey::staffCompensation), 16);
        QCOMPARE(permissionWire().printed(PermissionKey::staffCompensation), QStringLiteral("PermissionKey.staffCompensation"));
        QCOMPARE(appPlatformWire().toWire(StorePlatform::windows), 3);
        // Sets in a query: sorted positions without repeats; values the server lacks are left out.
        QCOMPARE(permissionWire().toWireSet({PermissionKey::payroll, PermissionKey::dashboard, PermissionKey::payroll}),
                 QStringLiteral("0,17"));
        QCOMPARE(roles.toWireSet({UserRole::unknown, UserRole::staff, UserRole::admin}), QStringLiteral("1,5"));
        QCOMPARE(roles.toWireSet({}), QString());
    }

    // The fallback is not counted among the known values. The sizes are fixed numbers, so adding a
    // role or a permission to its table means changing them here.
    void knownValues()
    {
        QCOMPARE(userRoleWire().known(), knownUserRoles());
        QCOMPARE(userRoleWire().known().size(), 6);
        QVERIFY(userRoleWire().isUnknown(UserRole::unknown));
        QVERIFY(!userRoleWire().isUnknown(UserRole::owner));
        QCOMPARE(permissionWire().known().size(), 21);
        QCOMPARE(permissionKeyName(PermissionKey::galleries), QStringLiteral("galleries"));
    }

    // A code without an exact match, the empty one included, gives unknown instead of an error.
    void products()
    {
        QCOMPARE(velmoraProductFromCode(u"events"), VelmoraProduct::events);
        QCOMPARE(velmoraProductFromCode(u"tolvane"), VelmoraProduct::tolvane);
        QCOMPARE(velmoraProductFromCode(u"Events"), VelmoraProduct::unknown); // exact match only
        QCOMPARE(velmoraProductFromCode(u"unknown"), VelmoraProduct::unknown);
        QCOMPARE(velmoraProductFromCode(u""), VelmoraProduct::unknown);
        QCOMPARE(velmoraProductCode(VelmoraProduct::tolvane), QStringLiteral("tolvane"));
        QCOMPARE(storePlatformName(StorePlatform::windows), QStringLiteral("windows"));
    }
};

VELMORA_TEST_CLASS(WireEnumTest)
#include "wire_enum_test.moc"
