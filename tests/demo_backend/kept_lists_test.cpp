// What the list handlers keep between requests (each row's answer written out, per language, and
// while the clock passes no hold's start or end) follows every change: after a change the answer is
// the one a backend that never answered before gives (whose business is copied from the same
// seeding: demo_seeds_test.cpp checks that a copy answers as a seeding of its own).

#include "demo_backend/demo_backend.h"
#include "demo_backend/booking_rules.h"
#include "demo_backend/demo_collections.h"
#include "support/test_support.h"
#include "list_answers_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::demo;
using namespace velmora::test::list_answers_fixture;

class KeptListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a list keeps between requests (its records in its order, what every stock item holds,
    // each row's answer written out) follows a change made in the store behind the routes' back:
    // after a read, the change and the same read again, the answer is the one a backend that
    // never read before the change gives, and it did change.
    void keptListsFollowTheStore_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("change");
        QTest::newRow("a hall renamed") << "/halls" << "venue_id=ven-palace" << "hall renamed";
        QTest::newRow("a hall's photo taken off") << "/halls" << "" << "hall photo";
        QTest::newRow("stock moved") << "/inventory/items" << "venue_id=ven-palace&per_page=100" << "stock moved";
        QTest::newRow("stock low after a move") << "/inventory/items" << "is_low=true&per_page=100" << "stock moved";
        QTest::newRow("a stock item renamed") << "/inventory/items" << "per_page=100" << "stock renamed";
        QTest::newRow("a task due earlier") << "/tasks" << "per_page=100" << "task due";
        QTest::newRow("a task retitled, searched") << "/tasks" << "search=zz-retitled" << "task retitled";
        QTest::newRow("time off added") << "/time-off" << "per_page=100" << "time off added";
        QTest::newRow("a blocked time added") << "/calendar" << "venue_id=ven-palace&date_from=2026-06-01&date_to=2026-07-12"
                                               << "blocked";
        QTest::newRow("a venue's hall removed") << "/venues" << "per_page=100" << "hall removed";
        QTest::newRow("a venue renamed, searched") << "/venues" << "search=zz" << "venue renamed";
        QTest::newRow("a waiting request declined") << "/booking-requests/pending-count" << "" << "request declined";
        QTest::newRow("a notification read") << "/notifications/unread-count" << "" << "notification read";
        QTest::newRow("a catalog item moved") << "/catalog-items" << "venue_id=ven-seaside&per_page=100" << "item moved";
        QTest::newRow("a repair recorded") << "/resources" << "venue_id=ven-palace" << "repair";
        QTest::newRow("equipment moved to another venue") << "/resources" << "venue_id=ven-seaside" << "item moved";
        QTest::newRow("a bookable hall renamed") << "/bookable-spaces" << "venue_id=ven-palace" << "hall renamed";
    }

    void keptListsFollowTheStore()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, change);
        const auto changeIn = [&](DemoStore &store) {
            const auto changed = [&](const DemoCollection &collection, const QString &id,
                                     const std::function<void(QJsonObject &)> &edit) {
                std::optional<QJsonObject> record = store.find(QLatin1String(collection.name), id);
                QVERIFY2(record, qPrintable(id));
                edit(*record);
                QVERIFY(store.replace(QLatin1String(collection.name), *record));
            };
            if (change == "hall renamed") {
                changed(collections::halls, "hall-pearl", [](QJsonObject &hall) { hall.insert("name", "Aaa Hall"); });
            } else if (change == "hall photo") {
                changed(collections::halls, "hall-pearl", [](QJsonObject &hall) { hall.insert("media_ids", QJsonArray()); });
            } else if (change == "stock moved") {
                store.insert(QLatin1String(collections::stockMovements.name),
                             {{"item_id", "stk-palace-water"}, {"type", 1}, {"change", -500}, {"occurred_at", "2026-06-15T08:00:00Z"},
                              {"recorded_at", "2026-06-15T08:00:00Z"}},
                             QLatin1String(collections::stockMovements.idPrefix));
            } else if (change == "stock renamed") {
                changed(collections::stockItems, "stk-palace-water",
                        [](QJsonObject &item) { item.insert("name", QJsonObject{{"en", "Zz water"}, {"ar", "ماء"}}); });
            } else if (change == "task due") {
                changed(collections::tasks, "tsk-florist-arrival",
                        [](QJsonObject &task) { task.insert("due_at", "2026-01-01T08:00:00.000Z"); });
            } else if (change == "task retitled") {
                changed(collections::tasks, "tsk-florist-arrival",
                        [](QJsonObject &task) { task.insert("title", "Call the florist zz-retitled"); });
            } else if (change == "time off added") {
                store.insert(QLatin1String(collections::timeOff.name),
                             {{"staff_id", "stf-palace-yousef"}, {"type", 1}, {"start_date", "2026-06-01"}, {"end_date", "2026-06-02"},
                              {"created_at", "2026-06-14T08:00:00Z"}},
                             QLatin1String(collections::timeOff.idPrefix));
            } else if (change == "hall removed") {
                QVERIFY(store.remove(QLatin1String(collections::halls.name), "hall-terrace"));
            } else if (change == "venue renamed") {
                changed(collections::venues, "ven-seaside",
                        [](QJsonObject &venue) { venue.insert("name", QJsonObject{{"en", "Zz Seaside"}, {"ar", "الشاطئ"}}); });
            } else if (change == "request declined") {
                changed(collections::bookingRequests, "req-hamdan-wedding", [](QJsonObject &asked) { asked.insert("status", 2); });
            } else if (change == "notification read") {
                changed(collections::notifications, "ntf-101", [](QJsonObject &notification) { notification.insert("is_read", true); });
            } else if (change == "item moved") {
                changed(collections::catalogItems, "cat-palace-led-screen",
                        [](QJsonObject &item) { item.insert("venue_id", "ven-seaside"); });
            } else if (change == "repair") {
                store.insert(QLatin1String(collections::resourceMaintenance.name),
                             {{"resource_id", "res-palace-led-screen"}, {"quantity", 1}, {"reason", "Dead pixels"},
                              {"since", "2026-06-15T08:00:00Z"}, {"until_date", QJsonValue()}, {"returned_at", QJsonValue()}},
                             QLatin1String(collections::resourceMaintenance.idPrefix));
            } else if (change == "blocked") {
                store.insert(QLatin1String(collections::blockedTimes.name),
                             {{"venue_id", "ven-palace"}, {"hall_ids", QJsonArray{"hall-pearl"}}, {"starts_at", "2026-06-20T06:00:00Z"},
                              {"ends_at", "2026-06-20T10:00:00Z"}, {"reason", "Floor polishing"}},
                             QLatin1String(collections::blockedTimes.idPrefix));
            }
        };
        const auto answerOf = [&](DemoBackend &backend, const QString &token) {
            const DemoReply reply = askAs(backend, token, "GET", path, queryOf(query));
            return QByteArray::number(reply.status) + ' ' + reply.body;
        };
        const std::unique_ptr<DemoBackend> reading = answersBackend();
        const QString token = reading->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        askAs(*reading, token, "GET", QStringLiteral("/bookings/bkg-palace-gala")); // the bookings seeded
        const QByteArray before = answerOf(*reading, token);
        QVERIFY2(before.startsWith("200 "), before.left(300).constData());
        changeIn(reading->store());
        const QByteArray after = answerOf(*reading, token);

        const std::unique_ptr<DemoBackend> fresh = answersBackend();
        const QString freshToken = fresh->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        askAs(*fresh, freshToken, "GET", QStringLiteral("/bookings/bkg-palace-gala"));
        changeIn(fresh->store());
        QCOMPARE(after, answerOf(*fresh, freshToken));
        QVERIFY2(after != before, "the answer kept what the change made stale");
    }

    // The resources' rows are kept written out between two starts or ends of their holds: when the
    // clock passes one (or goes back before one), the list answers as one made afresh at that
    // instant, and while it passes none, as before.
    void resourcesFollowTheClock_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("changed");
        QTest::newRow("before the next start or end") << "before" << false;
        QTest::newRow("at a hold's start") << "start" << true;
        QTest::newRow("at that hold's end") << "end" << true;
        QTest::newRow("back before the last start or end") << "back" << true;
    }
    void resourcesFollowTheClock()
    {
        QFETCH(QString, moment);
        QFETCH(bool, changed);
        const QDateTime reading(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        const auto clock = std::make_shared<QDateTime>(reading);
        const std::unique_ptr<DemoBackend> backend = answersBackend(clock);
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        askAs(*backend, token, "GET", QStringLiteral("/bookings/bkg-palace-gala")); // the bookings' holds made
        // The holds' starts and ends around the reading, and the first hold to start after it.
        QDateTime next;
        QDateTime last;
        QDateTime start;
        QDateTime end;
        for (const QJsonObject &hold :
             backend->store().readCollection(QLatin1String(collections::resourceReservations.name))) {
            const QDateTime starts = QDateTime::fromString(hold.value("starts_at").toString(), Qt::ISODate);
            const QDateTime ends = QDateTime::fromString(hold.value("ends_at").toString(), Qt::ISODate);
            for (const QDateTime &at : {starts, ends}) {
                if (reading < at && (!next.isValid() || at < next))
                    next = at;
                if (!(reading < at) && (!last.isValid() || last < at))
                    last = at;
            }
            if (reading < starts && starts < ends && hold.value("quantity").toInt() > 0 && (!start.isValid() || starts < start)) {
                start = starts;
                end = ends;
            }
        }
        QVERIFY(next.isValid() && last.isValid() && start.isValid());
        const auto answer = [&] {
            const DemoReply reply = askAs(*backend, token, "GET", QStringLiteral("/resources"));
            return QByteArray::number(reply.status) + ' ' + reply.body;
        };
        const QByteArray before = answer();
        QVERIFY2(before.startsWith("200 "), before.left(300).constData());
        *clock = moment == "before" ? reading.addMSecs(reading.msecsTo(next) / 2)
            : moment == "start"     ? start
            : moment == "end"       ? end
                                    : last.addSecs(-1);
        const QByteArray kept = answer();
        backend->store().change(QStringLiteral("clock_checks"), [](QList<QJsonObject> &) {}); // nothing kept stays
        QCOMPARE(kept, answer());
        QCOMPARE(kept != before, changed);
    }

    // What the resources and the bookable spaces keep written out is kept per language: a backend
    // that answered in English answers in Arabic as one that never did.
    void keptRowsArePerLanguage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("resources") << "/resources";
        QTest::newRow("bookable spaces") << "/bookable-spaces";
    }
    void keptRowsArePerLanguage()
    {
        QFETCH(QString, path);
        const auto answerIn = [&](DemoBackend &backend, const QString &language) {
            HttpRequest request("GET", path, BaseOptions{});
            request.query = queryOf(QStringLiteral("venue_id=ven-palace"));
            request.headers.set(QStringLiteral("Authorization"),
                                QStringLiteral("Bearer ") + backend.sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken);
            request.headers.set(QStringLiteral("Accept-Language"), language);
            const DemoReply reply = backend.handle(request);
            return QByteArray::number(reply.status) + ' ' + reply.body;
        };
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QByteArray english = answerIn(*backend, QStringLiteral("en"));
        QVERIFY2(english.startsWith("200 "), english.left(300).constData());
        const QByteArray arabic = answerIn(*backend, QStringLiteral("ar"));
        QVERIFY(arabic != english);
        const std::unique_ptr<DemoBackend> fresh = answersBackend();
        QCOMPARE(arabic, answerIn(*fresh, QStringLiteral("ar")));
        QCOMPARE(answerIn(*backend, QStringLiteral("en")), english);
    }

    // A space switched off is no longer offered, except to the booking on it being edited; the
    // spaces kept for the venue serve both.
    void bookableSpacesKeepTheEditedBookingsSpace()
    {
        const std::unique_ptr<DemoBackend> backend = answersBackend();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        const auto offered = [&](const QueryItems &query) {
            const DemoReply reply = askAs(*backend, token, "GET", QStringLiteral("/bookable-spaces"), query);
            QStringList ids;
            for (const QJsonValue &space :
                 QJsonDocument::fromJson(reply.body).object().value("data").toObject().value("spaces").toArray())
                ids.append(space.toObject().value("space_id").toString());
            return ids;
        };
        const QueryItems palace{{QStringLiteral("venue_id"), QStringLiteral("ven-palace")}};
        QVERIFY(offered(palace).contains("hall-pearl"));
        QString booking;
        for (const QJsonObject &record : backend->store().readCollection(QLatin1String(collections::bookings.name))) {
            if (record.value("space_id").toString() == QStringLiteral("hall-pearl"))
                booking = record.value("id").toString();
        }
        QVERIFY(!booking.isEmpty());
        std::optional<QJsonObject> hall = backend->store().find(QLatin1String(collections::halls.name), "hall-pearl");
        QVERIFY(hall);
        hall->insert("is_active", false);
        QVERIFY(backend->store().replace(QLatin1String(collections::halls.name), *hall));
        QVERIFY(!offered(palace).contains("hall-pearl"));
        QVERIFY(offered(palace + QueryItems{{QStringLiteral("booking_id"), booking}}).contains("hall-pearl"));
        QVERIFY(!offered(palace).contains("hall-pearl"));
        QVERIFY(offered(palace).contains("hall-crystal"));
    }

    // The bookings kept by start take a few bookings written one at a time (added, moved, given a
    // start, a hold found lapsed and settled, another organization's left out) in their places,
    // without being made again, and hold what making them again from every booking gives.
    void bookingsKeptByStartTakeWritesInTheirPlaces()
    {
        const auto clock = std::make_shared<QDateTime>(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
        const std::unique_ptr<DemoBackend> backend = answersBackend(clock);
        DemoStore &store = backend->store();
        const QString name = QLatin1String(collections::bookings.name);
        DemoRequest request;
        request.organizationId = DemoStore::seedOrganization();
        request.memberId = QStringLiteral("usr-demo-owner");
        BookingRules &rules = *backend->bookingRules();
        const QString token = backend->sessions().signIn(QStringLiteral("usr-demo-owner")).accessToken;
        // The events list reads what it keeps of each booking (its stage, venue and day) as the
        // bookings kept by start do.
        QString eventsQuery = QStringLiteral("per_page=100");
        const auto events = [&] {
            const DemoReply reply = askAs(*backend, token, "GET", QStringLiteral("/events"), queryOf(eventsQuery));
            return QByteArray::number(reply.status) + ' ' + reply.body;
        };
        QVERIFY(events().startsWith("200 "));
        const BookingRules::ByStart before = rules.byStart(request);
        QVERIFY(before.bookings.size() > 100);
        *clock = clock->addSecs(1);
        QVERIFY(before.freshness.until > *clock);

        // A second booking at the same start as a confirmed one kept (it goes after it: stored
        // later), an event of its own.
        qsizetype confirmed = before.bookings.size() / 2;
        while (confirmed < before.bookings.size() && before.statuses.at(confirmed) != BookingRules::confirmed)
            ++confirmed;
        QVERIFY(confirmed < before.bookings.size());
        const QJsonObject twinOf = before.bookings.at(confirmed);
        const QString twinDay = before.days.at(confirmed).toString(Qt::ISODate);
        eventsQuery = QStringLiteral("per_page=100&date_from=%1&date_to=%1").arg(twinDay);
        // The calendar keeps its entries written out: those of the twin's day are written now.
        const auto calendar = [&] {
            const DemoReply reply =
                askAs(*backend, token, "GET", QStringLiteral("/calendar"),
                      queryOf(QStringLiteral("venue_id=%1&date_from=%2&date_to=%2")
                                  .arg(twinOf.value("venue_id").toString(), twinDay)));
            return QByteArray::number(reply.status) + ' ' + reply.body;
        };
        // The money views keep every owing booking's instalments and every payment in order.
        const auto money = [&](const char *path) {
            const DemoReply reply =
                askAs(*backend, token, "GET", QLatin1String(path),
                      queryOf(QStringLiteral("per_page=100&venue_id=") + twinOf.value("venue_id").toString()));
            return QByteArray::number(reply.status) + ' ' + reply.body;
        };
        const QByteArray duesBefore = money("/payments/dues");
        const QByteArray paymentsBefore = money("/payments");
        QVERIFY2(duesBefore.startsWith("200 ") && paymentsBefore.startsWith("200 "),
                 (duesBefore.left(200) + paymentsBefore.left(200)).constData());
        const QByteArray calendarBefore = calendar();
        QVERIFY2(calendarBefore.startsWith("200 ") && calendarBefore.contains(twinOf.value("id").toString().toUtf8()),
                 calendarBefore.left(300).constData());
        QJsonObject twin = twinOf;
        twin.insert("id", "bk-twin");
        store.records(collections::bookings, request.organizationId).insert(twin);
        // One moved a month later.
        QJsonObject moved = before.bookings.at(3);
        const auto later = [](const QJsonValue &instant) {
            return QDateTime::fromString(instant.toString(), Qt::ISODate).addDays(30).toString(Qt::ISODateWithMs);
        };
        moved.insert("starts_at", later(moved.value("starts_at")));
        moved.insert("ends_at", later(moved.value("ends_at")));
        QVERIFY(store.replace(name, moved));
        // One without a start yet, then given one.
        QJsonObject undated = twinOf;
        undated.insert("id", "bk-undated");
        undated.remove("starts_at");
        store.records(collections::bookings, request.organizationId).insert(undated);
        QJsonObject otherUndated = undated;
        otherUndated.insert("id", "bk-undated-2");
        store.records(collections::bookings, request.organizationId).insert(otherUndated);
        QCOMPARE(rules.byStart(request).undated, before.undated + 2);
        QVERIFY(calendar().contains("bk-undated-2"));
        QVERIFY(money("/payments/dues").startsWith("200 "));
        // The booking the twin copies paid in full: its calendar entry and its money are
        // written again.
        store.records(collections::ledgerEntries, request.organizationId)
            .insert(QJsonObject{{"record_id", twinOf.value("id")},
                                {"kind", 2},
                                {"amount", 1e9}, // more than it owes: paid whatever it was
                                {"at", clock->toString(Qt::ISODateWithMs)},
                                {"details", QJsonObject()},
                                {"voided_at", QJsonValue()}});
        // The first booking due in the money views paid in full: its instalments go.
        const QString dueFirst = QJsonDocument::fromJson(duesBefore.mid(4))
                                     .object().value("data").toObject().value("dues").toArray()
                                     .first().toObject().value("booking_id").toString();
        QVERIFY(!dueFirst.isEmpty());
        store.records(collections::ledgerEntries, request.organizationId)
            .insert(QJsonObject{{"record_id", dueFirst},
                                {"kind", 2},
                                {"amount", 1e9},
                                {"at", clock->toString(Qt::ISODateWithMs)},
                                {"details", QJsonObject()},
                                {"voided_at", QJsonValue()}});
        undated.insert("starts_at", twinOf.value("starts_at"));
        QVERIFY(store.replace(name, undated));
        // A hold whose time ran out an hour ago: reading it settles it (a further write).
        QJsonObject lapsed = twinOf;
        lapsed.insert("id", "bk-lapsed");
        lapsed.insert("status", int(BookingRules::hold));
        lapsed.insert("hold_expires_at", clock->addSecs(-3600).toString(Qt::ISODate));
        store.records(collections::bookings, request.organizationId).insert(lapsed);
        // Another organization's booking, not this one's.
        QJsonObject foreign = twinOf;
        foreign.insert("id", "bk-foreign");
        store.records(collections::bookings, QStringLiteral("org-other")).insert(foreign);

        const BookingRules::ByStart taken = rules.byStart(request);
        QCOMPARE(taken.freshness.since, before.freshness.since); // taken in, not made again
        QCOMPARE(taken.bookings.size(), before.bookings.size() + 4);
        const qsizetype lapsedAt = taken.ids.indexOf("bk-lapsed");
        QVERIFY(lapsedAt >= 0);
        QCOMPARE(taken.statuses.at(lapsedAt), int(BookingRules::expired));
        QVERIFY(!taken.ids.contains("bk-foreign"));
        QCOMPARE(taken.ids.indexOf("bk-twin"), taken.ids.indexOf(twinOf.value("id").toString()) + 1);
        const QByteArray eventsTaken = events();
        QVERIFY2(eventsTaken.contains("bk-twin"), eventsTaken.left(300).constData());
        const QByteArray calendarTaken = calendar();
        QVERIFY(calendarTaken.contains("bk-twin"));
        QVERIFY(calendarTaken != calendarBefore);
        const QByteArray duesTaken = money("/payments/dues");
        const QByteArray paymentsTaken = money("/payments");
        QVERIFY(!duesTaken.contains(dueFirst.toUtf8()));
        QVERIFY(paymentsTaken != paymentsBefore);

        // Made again from every booking: the same.
        store.change(name, [](QList<QJsonObject> &) {});
        QCOMPARE(events(), eventsTaken);
        QCOMPARE(calendar(), calendarTaken);
        QCOMPARE(money("/payments/dues"), duesTaken);
        QCOMPARE(money("/payments"), paymentsTaken);
        const BookingRules::ByStart made = rules.byStart(request);
        QVERIFY(made.freshness.since != before.freshness.since);
        QCOMPARE(taken.ids, made.ids);
        QCOMPARE(taken.positions, made.positions);
        QCOMPARE(taken.bookings, made.bookings);
        QCOMPARE(taken.starts, made.starts);
        QCOMPARE(taken.ends, made.ends);
        QCOMPARE(taken.statuses, made.statuses);
        QCOMPARE(taken.days, made.days);
        QCOMPARE(taken.venueIds, made.venueIds);
        QCOMPARE(taken.customerIds, made.customerIds);
        QCOMPARE(taken.undated, made.undated);
        QCOMPARE(taken.undated, before.undated + 1);
        QVERIFY(taken.longestSeconds >= made.longestSeconds);
    }
};

VELMORA_TEST_CLASS(KeptListsTest)

#include "kept_lists_test.moc"
