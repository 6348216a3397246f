// Every organization sees only its own records in the demo backend: an organization made by
// signing up lists nothing of the demo business, cannot read, change or delete its records by id,
// and the demo business still sees all of its own.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::demo;

namespace {

// Default values matter here: a reply whose body is not a JSON object leaves `body` empty, and the
// accessors below then give an undefined value and an empty string. Chains such as
// data().toObject().value("venue") therefore never crash on a refusal; they come out empty, so
// callers check `status` or the extracted value before relying on it.
struct Answer {
    int status = 0;
    QJsonObject body;
    QJsonValue data() const { return body.value("data"); }
    QString code() const { return body.value("error").toObject().value("code").toString(); }
};

// Sends one request straight to the backend, as `token`'s member; `target` may carry a query
// ("/halls?venue_id=ven-palace").
Answer ask(DemoBackend &backend, const QByteArray &method, const QString &target, const QString &token,
           const QJsonObject &body = {}, QueryItems query = {})
{
    // The request is built by hand and goes to handle() directly, so no network client, token
    // storage or retry sits between the test and the status it sees.
    HttpRequest request;
    request.method = method;
    // Everything before the first '?' is the path: "/halls?venue_id=ven-palace" is routed as
    // "/halls".
    request.path = target.section(QLatin1Char('?'), 0, 0);
    // Everything after the first '?' is cut at each '&' and then at the first '='.
    // "venue_id=ven-palace&per_page=100" becomes two pairs, and a target without '?' yields none
    // because empty parts are skipped. Values are taken literally, with no percent-decoding, so
    // targets must be written in plain characters.
    for (const QString &item : target.section(QLatin1Char('?'), 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
        query.append({item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1)});
    // `query` was taken by value, so pairs found in `target` follow the ones the caller passed,
    // and both reach the backend.
    request.query = query;
    // An empty token sends no Authorization header at all. Sign-up, verification and login depend
    // on that, and it is also why init() insists that the two stored tokens are not empty.
    if (!token.isEmpty())
        request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    // An empty object counts as no body, so a row with QJsonObject() leaves the request's body at
    // its default instead of sending "{}".
    if (!body.isEmpty())
        request.body = HttpBody(body);
    // The reply comes back from this call itself, so there is nothing to wait for and requests
    // take effect in the order in which they are written.
    const DemoReply reply = backend.handle(request);
    return Answer{reply.status, QJsonDocument::fromJson(reply.body).object()};
}

// Reads data.access_token, which both the login and the e-mail verification replies carry. A
// refused request gives an empty string, not a failure, so the caller has to check it.
QString accessTokenOf(const Answer &answer)
{
    return answer.data().toObject().value("access_token").toString();
}

// Signs a new organization up and verifies its owner's address; the owner's access token.
QString signUpNewOrganization(DemoBackend &backend)
{
    // Register and verify must name the same e-mail address, because the second request finds the
    // sign-up by it.
    const QJsonObject owner{
        {"first_name", "Huda"},     {"last_name", "Al Mansoori"}, {"email", "huda@palm.ae"},
        {"phone", "+971501112233"}, {"password", "Garden2026"},   {"organization_name", "Palm Events"},
        {"organization_type", 1},   {"country_code", "AE"},       {"currency_code", "AED"}};
    // Registering alone gives no token to work with here; the one that is returned comes from the
    // verification below.
    const Answer made = ask(backend, "POST", "/auth/register", {}, owner);
    // The QtTest check macros return from the enclosing function without a value, so they cannot
    // be used in a function that returns a QString. qFatal() ends the run instead and prints the
    // reply, which shows why the sign-up was refused.
    if (made.status != 201)
        qFatal("sign-up refused: %s", QJsonDocument(made.body).toJson().constData());
    // The code is taken from demoVerificationCode(), so the test keeps working if the demo's code
    // changes.
    const Answer verified = ask(backend, "POST", "/auth/verify-email", {},
                                QJsonObject{{"email", "huda@palm.ae"}, {"otp", demoVerificationCode()}});
    if (verified.status != 200)
        qFatal("verification refused: %s", QJsonDocument(verified.body).toJson().constData());
    // Verification signs the owner in, so no separate login request is needed.
    return accessTokenOf(verified);
}

// Logs in as the first entry of the backend's member list, which must be the demo business's
// owner. init() calls this after the sign-up, so it also relies on the newly registered owner not
// being placed first.
QString demoOwnerToken(DemoBackend &backend)
{
    // The e-mail and password come from the member record itself, so the seeded credentials are
    // not repeated here. first() needs a non-empty list.
    const QJsonObject member = backend.members().first();
    return accessTokenOf(ask(backend, "POST", "/auth/login", {},
                             QJsonObject{{"email", member.value("email")},
                                         {"password", member.value("password")},
                                         {"remember_me", true},
                                         {"device_id_hash", QString(64, QLatin1Char('a'))}}));
}

// Counts the array under data.<key>. A missing key, a wrong key and a refused request all count as
// 0, so an expected 0 proves something only next to a check of the status and of a non-empty list
// under the same key.
qsizetype listed(const Answer &answer, const QString &key)
{
    return answer.data().toObject().value(key).toArray().size();
}

} // namespace

// Each test plays two organizations against one backend: `m_newOwner` acts for the organization
// just signed up, `m_demoOwner` for the seeded demo business. QtTest runs init() and cleanup()
// around every data row as well as every plain test, so a row that edits or deletes cannot
// influence the next one.
class OrganizationScopeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The backend's day is fixed at 10 March 2026, so the results do not depend on the date on
        // which the tests run.
        m_backend = std::make_unique<DemoBackend>(velmora::test::withSharedSeeds(DemoBackend::Options{.today = QDate(2026, 3, 10)}));
        // Both tokens belong to the backend created just above, so they are fetched again for each
        // run and cannot be kept from an earlier one.
        m_newOwner = signUpNewOrganization(*m_backend);
        m_demoOwner = demoOwnerToken(*m_backend);
        // With an empty token ask() would send anonymous requests, and the tests would then be
        // looking at missing sign-ins instead of organization scope.
        QVERIFY(!m_newOwner.isEmpty());
        QVERIFY(!m_demoOwner.isEmpty());
    }
    // Dropping the backend throws away its records and sessions; the next init() builds another.
    void cleanup() { m_backend.reset(); }

    // What each module lists: nothing of the demo business for the new organization, all of it
    // for the demo business.
    void listsShowOnlyTheOrganizationsOwnRecords_data()
    {
        // `path` is the route to list and `key` the array inside "data" that holds the rows. The
        // two differ for some modules: "/combined-spaces" answers under "combined_spaces", and
        // "/inventory/items" under plain "items".
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::newRow("venues") << "/venues"
                                << "venues";
        QTest::newRow("halls") << "/halls"
                               << "halls";
        QTest::newRow("combined spaces") << "/combined-spaces"
                                         << "combined_spaces";
        QTest::newRow("catalog") << "/catalog-items"
                                 << "catalog_items";
        QTest::newRow("stock") << "/inventory/items"
                               << "items";
        QTest::newRow("resources") << "/resources"
                                   << "resources";
        // Bookings.
        QTest::newRow("bookings") << "/bookings"
                                  << "bookings";
        QTest::newRow("booking links") << "/booking-links"
                                       << "booking_links";
    }
    void listsShowOnlyTheOrganizationsOwnRecords()
    {
        QFETCH(QString, path);
        QFETCH(QString, key);
        // Both organizations ask with the same page size, so the two counts come from identical
        // requests that differ only in the token.
        const QueryItems everything{{"per_page", "100"}};
        const Answer theirs = ask(*m_backend, "GET", path, m_newOwner, {}, everything);
        QCOMPARE(theirs.status, 200);
        // The status is checked first because listed() would also give 0 for a refused request.
        QCOMPARE(listed(theirs, key), 0);
        const Answer ours = ask(*m_backend, "GET", path, m_demoOwner, {}, everything);
        QCOMPARE(ours.status, 200);
        // This half keeps the zero above meaningful: with a misspelt key or an empty seed both
        // counts would be 0, and the first check alone would pass.
        QVERIFY(listed(ours, key) > 0);
    }

    // Ids of the demo business are unknown to the new organization, whatever it does with them;
    // the record is unchanged afterwards.
    void anotherOrganizationsIdsAreNotFound_data()
    {
        // Each row is one request by the new organization, plus a `check` target that the demo
        // owner reads before and after it.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("check"); // what the demo owner reads afterwards
        // Shared by the edit rows. If one of them got through, the name "Taken" would show up in
        // the demo owner's second read.
        const QJsonObject rename{{"name", "Taken"}};
        QTest::newRow("read venue") << QByteArray("GET") << "/venues/ven-palace" << QJsonObject()
                                    << "/venues/ven-palace";
        QTest::newRow("edit venue") << QByteArray("PATCH") << "/venues/ven-palace" << rename << "/venues/ven-palace";
        QTest::newRow("delete venue") << QByteArray("DELETE") << "/venues/ven-seaside" << QJsonObject()
                                      << "/venues/ven-seaside";
        QTest::newRow("read hall") << QByteArray("GET") << "/halls/hall-crystal" << QJsonObject()
                                   << "/halls/hall-crystal";
        QTest::newRow("edit hall") << QByteArray("PATCH") << "/halls/hall-crystal" << rename << "/halls/hall-crystal";
        QTest::newRow("delete hall") << QByteArray("DELETE") << "/halls/hall-crystal" << QJsonObject()
                                     << "/halls/hall-crystal";
        // For catalog items the check reads the venue's list instead of a single item. A rename
        // would change an entry and a delete would remove one, so either would make the two bodies
        // differ.
        QTest::newRow("edit catalog item") << QByteArray("PATCH") << "/catalog-items/cat-palace-coffee" << rename
                                           << "/catalog-items?venue_id=ven-palace&per_page=100";
        QTest::newRow("delete catalog item") << QByteArray("DELETE") << "/catalog-items/cat-palace-coffee"
                                             << QJsonObject() << "/catalog-items?venue_id=ven-palace&per_page=100";
        // Filtering by a foreign venue has to answer 404 as well. An empty list with status 200
        // would fail this row, because the venue id itself must be unknown to the new
        // organization.
        QTest::newRow("catalog of a venue") << QByteArray("GET") << "/catalog-items?venue_id=ven-palace"
                                            << QJsonObject() << "/catalog-items?venue_id=ven-palace&per_page=100";
        QTest::newRow("halls of a venue")
            << QByteArray("GET") << "/halls?venue_id=ven-palace" << QJsonObject() << "/halls?venue_id=ven-palace";
        QTest::newRow("read stock item") << QByteArray("GET") << "/inventory/items/stk-palace-juice" << QJsonObject()
                                         << "/inventory/items/stk-palace-juice";
        // Stock items and resources have routes of their own, so their scope is tested separately
        // from the catalog items, even where the ids look related.
        QTest::newRow("edit stock item") << QByteArray("PATCH") << "/inventory/items/stk-palace-juice" << rename
                                         << "/inventory/items/stk-palace-juice";
        QTest::newRow("read resource") << QByteArray("GET") << "/resources/res-palace-chiavari" << QJsonObject()
                                       << "/resources/res-palace-chiavari";
        // The body is filled in with a quantity and a reason, so that the resource id is what the
        // backend has to object to, not the input.
        QTest::newRow("repair resource") << QByteArray("POST") << "/resources/res-palace-round-tables/maintenance"
                                         << QJsonObject{{"quantity", 1}, {"reason", "Broken"}}
                                         << "/resources/res-palace-round-tables";
        // A settings route is scoped by its venue too. The hours are only read, so the venue page
        // serves as the check.
        QTest::newRow("opening hours") << QByteArray("GET") << "/settings/opening-hours?venue_id=ven-palace"
                                       << QJsonObject() << "/venues/ven-palace";
        // Bookings.
        QTest::newRow("read booking") << QByteArray("GET") << "/bookings/bkg-dossari-wedding" << QJsonObject()
                                      << "/bookings/bkg-dossari-wedding";
        QTest::newRow("edit booking") << QByteArray("PATCH") << "/bookings/bkg-dossari-wedding"
                                      << QJsonObject{{"guests", 500}} << "/bookings/bkg-dossari-wedding";
        // Actions below a record, such as cancel here and deposit in the next row, must look the
        // booking up within the organization just as a plain read does.
        QTest::newRow("cancel booking") << QByteArray("POST") << "/bookings/bkg-dossari-wedding/cancel"
                                        << QJsonObject{{"reason", "Taken"}} << "/bookings/bkg-dossari-wedding";
        QTest::newRow("pay for booking") << QByteArray("POST") << "/bookings/bkg-forum-dinner/deposit"
                                         << QJsonObject{{"amount", 100}, {"payment_method", 0}}
                                         << "/bookings/bkg-forum-dinner";
        // Booking links.
        QTest::newRow("turn a link off") << QByteArray("PATCH") << "/booking-links/lnk-faisal"
                                         << QJsonObject{{"is_active", false}} << "/booking-links?kind=1";
        // Links are checked through their list, narrowed by kind: this link is looked for under
        // kind=0, the one in the row above under kind=1.
        QTest::newRow("delete a link") << QByteArray("DELETE") << "/booking-links/lnk-instagram" << QJsonObject()
                                       << "/booking-links?kind=0";
    }
    void anotherOrganizationsIdsAreNotFound()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, check);
        // The first snapshot must be a 200. Otherwise two identical error replies would compare
        // equal below, and the row would pass without having looked at any record.
        const Answer before = ask(*m_backend, "GET", check, m_demoOwner);
        QCOMPARE(before.status, 200);

        const Answer refused = ask(*m_backend, method, path, m_newOwner, body);
        // The answer is 404, not 403, so the reply does not tell the caller that the id exists in
        // another organization.
        QCOMPARE(refused.status, 404);
        QCOMPARE(refused.code(), QStringLiteral("NOT_FOUND"));

        const Answer after = ask(*m_backend, "GET", check, m_demoOwner);
        // Whole bodies are compared, so a change to any field the demo owner can read fails the
        // row, not just a change to the one the request tried to set.
        QCOMPARE(after.body, before.body);
    }

    // The new organization's own records stay its own: the demo business neither lists nor finds
    // them, and cannot build on them (a hall in their venue, their photo in its gallery).
    void recordsMadeByTheNewOrganizationStayItsOwn()
    {
        const Answer venue =
            ask(*m_backend, "POST", "/venues", m_newOwner,
                QJsonObject{
                    {"name", "Palm Garden"}, {"address", "Beach Road 1"}, {"city", "Dubai"}, {"country_code", "AE"}});
        // Creation is confirmed before the id is read, since a refused request would leave
        // `venueId` empty and turn the paths below into "/venues/".
        QCOMPARE(venue.status, 201);
        const QString venueId = venue.data().toObject().value("venue").toObject().value("id").toString();
        // Exactly one: the venue just made is listed and none of the demo business's venues are. A
        // refused request would count 0 and fail here too.
        QCOMPARE(listed(ask(*m_backend, "GET", "/venues", m_newOwner), "venues"), 1);

        // The scope works in both directions: the demo business gets the same 404 for a foreign id
        // as the new organization does.
        QCOMPARE(ask(*m_backend, "GET", "/venues/" + venueId, m_demoOwner).status, 404);
        // A large page is asked for, so that a leaked venue would be less likely to be hidden on a
        // later page.
        const Answer ours = ask(*m_backend, "GET", "/venues", m_demoOwner, {}, {{"per_page", "100"}});
        const QJsonArray ourVenues = ours.data().toObject().value("venues").toArray();
        // Looks for the id, not the name, because another organization may well use the same venue
        // name.
        QVERIFY(std::none_of(ourVenues.begin(), ourVenues.end(), [&venueId](const QJsonValue &v) {
            return v.toObject().value("id").toString() == venueId;
        }));
        // The other fields are filled in with consistent values (10 to 100 guests, 1 to 4 hours),
        // so `venue_id` is the one field left to refuse.
        const Answer hall = ask(*m_backend, "POST", "/halls", m_demoOwner,
                                QJsonObject{{"venue_id", venueId},
                                            {"name", "Borrowed"},
                                            {"min_guests", 10},
                                            {"max_guests", 100},
                                            {"hourly_enabled", true},
                                            {"hourly_rate", 100},
                                            {"hourly_min_hours", 1},
                                            {"hourly_max_hours", 4}});
        // A foreign id inside a body is a validation error that names its field, while a foreign
        // id in the path answers 404.
        QCOMPARE(hall.status, 422);
        QCOMPARE(hall.body.value("error").toObject().value("field").toString(), QStringLiteral("venue_id"));
        // The demo business's seeded photos cannot go into the new organization's gallery.
        const Answer gallery = ask(*m_backend, "PATCH", "/venues/" + venueId, m_newOwner,
                                   QJsonObject{{"media_ids", QJsonArray{"med-crystal-wide"}}});
        // Here the venue belongs to the caller, so the path is found and the refusal concerns the
        // photo id alone.
        QCOMPARE(gallery.status, 422);
        QCOMPARE(gallery.body.value("error").toObject().value("field").toString(), QStringLiteral("media_ids"));
    }

    // An equipment item added to the catalog becomes a resource of its organization: it gets a
    // resource id of its own (not one made from the item's id) as it is added, its page answers,
    // repairs apply to it, and the other organization never sees it.
    void newEquipmentBecomesAResourceOfItsOrganization()
    {
        // The new organization starts without venues, and the catalog item below needs one of its
        // own to belong to.
        const Answer venue =
            ask(*m_backend, "POST", "/venues", m_newOwner,
                QJsonObject{
                    {"name", "Palm Garden"}, {"address", "Beach Road 1"}, {"city", "Dubai"}, {"country_code", "AE"}});
        const QString venueId = venue.data().toObject().value("venue").toObject().value("id").toString();
        // The quantity of 8 given here is what the resource must later report as `quantity_owned`.
        const Answer item = ask(*m_backend, "POST", "/catalog-items", m_newOwner,
                                QJsonObject{{"venue_id", venueId},
                                            {"kind", 4},
                                            {"name", "Garden heaters"},
                                            {"price", 50},
                                            {"price_unit", 3},
                                            {"quantity", 8},
                                            {"is_active", true},
                                            {"hall_prices", QJsonArray()}});
        // On a failure the whole reply is printed, which names the refused field.
        QVERIFY2(item.status == 201, QJsonDocument(item.body).toJson().constData());
        const QString itemId = item.data().toObject().value("catalog_item").toObject().value("id").toString();

        // Its link was made with it: reading the resources writes nothing.
        const quint64 changes = m_backend->store().changeCount();
        const QJsonArray rows =
            ask(*m_backend, "GET", "/resources", m_newOwner).data().toObject().value("resources").toArray();
        QCOMPARE(m_backend->store().changeCount(), changes);
        // One row means that the item produced a single resource and that no demo resource is
        // listed with it.
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        const QString resourceId = row.value("id").toString();
        QVERIFY(!resourceId.isEmpty());
        // The two ids have to be kept apart: the maintenance and resource routes below take
        // `resourceId`, and the last check shows that `itemId` does not work in its place.
        QVERIFY(resourceId != itemId);
        QCOMPARE(row.value("name").toString(), QStringLiteral("Garden heaters"));
        QCOMPARE(row.value("quantity_owned").toInt(), 8);
        // The same id on every later look.
        QCOMPARE(ask(*m_backend, "GET", "/resources", m_newOwner)
                     .data()
                     .toObject()
                     .value("resources")
                     .toArray()
                     .first()
                     .toObject()
                     .value("id")
                     .toString(),
                 resourceId);

        // Two of the eight heaters go out for repair, addressed by the resource id that the list
        // gave.
        const Answer repaired = ask(*m_backend, "POST", "/resources/" + resourceId + "/maintenance", m_newOwner,
                                    QJsonObject{{"quantity", 2}, {"reason", "Igniter"}});
        QCOMPARE(repaired.status, 201);
        // The reply carries the updated resource, so the 2 is read from it without another
        // request.
        QCOMPARE(repaired.data().toObject().value("resource").toObject().value("out_of_service").toInt(), 2);

        QCOMPARE(ask(*m_backend, "GET", "/resources/" + resourceId, m_demoOwner).status, 404);
        // The item's id is not a resource id.
        QCOMPARE(ask(*m_backend, "GET", "/resources/" + itemId, m_newOwner).status, 404);
    }

    // A route that declares its permission refuses a member without it before its rules run, with
    // the module's own message; reading stays open where the route asks for none.
    void routesRefuseMembersWithoutTheirPermission_data()
    {
        // `message` is compared exactly, including the typographic apostrophe in "don’t".
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("catalog write") << QByteArray("POST") << "/catalog-items"
                                       << "You don’t have access to the catalog.";
        // The row names a venue that exists, so only the missing permission stands between this
        // request and a real deletion.
        QTest::newRow("venue write") << QByteArray("DELETE") << "/venues/ven-palace"
                                     << "You don’t have access to venues.";
        QTest::newRow("settings write") << QByteArray("PATCH") << "/settings/organization"
                                        << "You don’t have access to the settings.";
    }
    void routesRefuseMembersWithoutTheirPermission()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, message);
        // The operations member holds neither the catalog, venues nor settings permission.
        const QString operations = accessTokenOf(ask(*m_backend, "POST", "/auth/login", {},
                                                     QJsonObject{{"email", "operations@velmoraevents.com"},
                                                                 {"password", "VelmoraDemo2024"},
                                                                 {"remember_me", true},
                                                                 {"device_id_hash", QString(64, QLatin1Char('a'))}}));
        // An empty token would make the request below anonymous, which is a different refusal from
        // the one under test.
        QVERIFY(!operations.isEmpty());
        // All rows send the same minimal body, which is far from a complete catalog item. Getting
        // 403 instead of 422 shows that the permission is checked before the input is.
        const Answer refused = ask(*m_backend, method, path, operations, QJsonObject{{"name", "x"}});
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.code(), QStringLiteral("FORBIDDEN"));
        // The message stands at the top level of the body, beside "error", whereas the code is
        // inside it.
        QCOMPARE(refused.body.value("message").toString(), message);
        // The same member may still read the venue, so the 403 came from the route's permission
        // and not from a bad session. After the delete row it also shows that the venue is still
        // there.
        QCOMPARE(ask(*m_backend, "GET", "/venues/ven-palace", operations).status, 200);
    }

private:
    // Held by pointer so that init() can build it with its options for each run and cleanup() can
    // destroy it.
    std::unique_ptr<DemoBackend> m_backend;
    QString m_newOwner;
    QString m_demoOwner;
};

// The class is declared in a .cpp file with Q_OBJECT, so the generated .moc file has to be
// included after it; without that the meta-object code is missing at link time.
VELMORA_TEST_CLASS(OrganizationScopeTest)
#include "organization_scope_test.moc"
