// The stock wire format and endpoints, through the program's request pipeline over a scripted
// server.

#include "features/inventory/data/inventory_repository_impl.h"
#include "network/data_exception.h"
#include "stock_samples.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace velmora;
using namespace velmora::test;

namespace {

// Every call builds a new object, so a test can change or remove keys without touching the sample
// of another. The category id is a number and the unit id is text, which covers both forms of
// lookup id. "notes" is present as null, not left out.
QJsonObject itemJson()
{
    return QJsonObject{
        {"id", "stk-1"},
        {"venue_id", "ven-palace"},
        {"venue_name", "Al Noor Palace"},
        {"name", "Mineral water"},
        {"category", QJsonObject{{"id", 1}, {"name", "Beverages"}}},
        {"unit", QJsonObject{{"id", "box"}, {"name", "Box"}}},
        {"on_hand", 14.5},
        {"reorder_level", 20},
        {"is_low", true},
        {"notes", QJsonValue()},
    };
}

// The type is a parameter because the tests vary it. The two times are one minute apart, so a
// reader that took "recorded_at" for "occurred_at" would fail the check for 09:30.
QJsonObject movementJson(const QJsonValue &type)
{
    return QJsonObject{
        {"id", "mov-1"},
        {"type", type},
        {"change", -2.5},
        {"balance_after", 12},
        {"occurred_at", "2025-03-01T09:30:00Z"},
        {"recorded_at", "2025-03-01T09:31:00Z"},
        {"note", "Broken"},
        {"event_id", QJsonValue()},
        {"event_reference", QJsonValue()},
        {"recorded_by_name", "Layla Haddad"},
    };
}

// The body as it went on the wire.
QJsonObject sentBody(const HttpRequest &request)
{
    // Encodes the body and parses it again, so tests look at what was serialized rather than at
    // the object handed in. Anything that is not a JSON object comes back as an empty one.
    return QJsonDocument::fromJson(request.body.encode()).object();
}

// Digs out the message of a broken contract, which sits in the cause of an UnknownFailure. A null
// failure, another kind or a missing cause gives the placeholder text, so a comparison fails
// readably instead of crashing.
QString contractMessage(const FailurePtr &failure)
{
    const auto *unknown = failure ? failure->as<UnknownFailure>() : nullptr;
    return unknown && unknown->cause() ? unknown->cause()->message() : QStringLiteral("<no contract failure>");
}

// The sample with blanks around its name: bodies carry it trimmed.
StockItemDetails validDetails()
{
    StockItemDetails details = sampleDetails();
    details.name = QStringLiteral("  Mineral water ");
    return details;
}

} // namespace

// Lets a StockFilter travel through the data table's column and QFETCH.
Q_DECLARE_METATYPE(velmora::StockFilter)

class InventoryDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test and data row. Tests script replies on the transport, call the
    // repository, let settle() drive the task to its end, and then check the typed result or the
    // request that went out. The tokens are stored first, so each test starts with a saved pair.
    void init()
    {
        m_net = std::make_unique<TestPipeline>();
        settle(m_net->tokens->save(QStringLiteral("a1"), QStringLiteral("r1")));
        m_repository = std::make_shared<InventoryRepositoryImpl>(
            std::make_shared<RestInventoryRemoteDataSource>(m_net->pipeline->api()));
    }
    void cleanup()
    {
        // A request that no reply was scripted for fails the test here, even if the test itself
        // looked only at other requests.
        QVERIFY2(m_net->transport->unscripted().isEmpty(), qPrintable(m_net->transport->unscripted().join(", ")));
        // The repository's data source uses the pipeline's api, so it is let go before the
        // pipeline.
        m_repository.reset();
        m_net.reset();
    }

    // Absent and empty values are left out: a plain list asks only for the venue and the page.
    void listQuery_data()
    {
        QTest::addColumn<StockFilter>("filter");
        QTest::addColumn<QueryItems>("query");
        // The false in the filter means no restriction on low stock, and it is left out of the
        // query. Only true is sent, as in the third row.
        QTest::newRow("venue only") << StockFilter{QStringLiteral("ven-palace"), std::nullopt, false, std::nullopt}
                                    << QueryItems{{"venue_id", "ven-palace"}, {"page", "2"}, {"per_page", "30"}};
        QTest::newRow("no venue") << StockFilter{} << QueryItems{{"page", "2"}, {"per_page", "30"}};
        QTest::newRow("low, searched, one category")
            << StockFilter{QStringLiteral("ven-palace"), QStringLiteral("4"), true, QStringLiteral("water")}
            << QueryItems{{"venue_id", "ven-palace"}, {"category", "4"}, {"is_low", "true"},
                          {"search", "water"}, {"page", "2"}, {"per_page", "30"}};
        // The search is set but holds an empty string. It must vanish from the query just like an
        // absent one.
        QTest::newRow("empty search") << StockFilter{std::nullopt, std::nullopt, false, QString()}
                                      << QueryItems{{"page", "2"}, {"per_page", "30"}};
    }
    void listQuery()
    {
        QFETCH(StockFilter, filter);
        QFETCH(QueryItems, query);
        m_net->transport->reply("GET", "/inventory/items", 200,
                                envelope(QJsonObject{{"items", QJsonArray{}}}, pageMetaJson(2, 30, 2)));
        const auto result = settle(m_repository->listItems(filter, PageRequest{2, 30}));
        // result.ok() is checked first because it tells whether the task gave a value at all;
        // value->isOk() then tells whether that value is a success or a failure. The other tests
        // follow the same two steps.
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(ownQuery(m_net->transport->requests("GET", "/inventory/items").first()), query);
    }

    void listReadsItemsAndMeta()
    {
        // The second item differs in id, notes and low flag, so one page covers null and text
        // notes as well as both values of the flag.
        QJsonObject second = itemJson();
        second["id"] = "stk-2";
        second["notes"] = "Cold room";
        second["is_low"] = false;
        // The meta claims 31 items on 2 pages while the body holds only two items. The totals must
        // therefore come from the envelope and not from counting the list.
        m_net->transport->reply("GET", "/inventory/items", 200,
                                envelope(QJsonObject{{"items", QJsonArray{itemJson(), second}}}, pageMetaJson(1, 31, 2)));
        const auto result = settle(m_repository->listItems(StockFilter{}, PageRequest{1, 30}));
        QVERIFY(result.ok() && result.value->isOk());
        const Paged<StockItem> page = result.value->value();
        QCOMPARE(page.meta, (PageMeta{1, 31, 2}));
        QCOMPARE(page.items.size(), 2);
        const StockItem &item = page.items[0];
        QCOMPARE(item.id, QStringLiteral("stk-1"));
        QCOMPARE(item.name(), QStringLiteral("Mineral water"));
        QCOMPARE(item.venueName, QStringLiteral("Al Noor Palace"));
        QCOMPARE(item.details.venueId, QStringLiteral("ven-palace"));
        QCOMPARE(item.category.id, QStringLiteral("1")); // a numeric id becomes its text
        QCOMPARE(item.category.name, QStringLiteral("Beverages"));
        // One lookup on the wire fills two places: item.category keeps id and name, while
        // details.category keeps the id alone. The unit is split the same way.
        QCOMPARE(item.details.category, QStringLiteral("1"));
        QCOMPARE(item.details.unit, QStringLiteral("box"));
        QCOMPARE(item.unit.name, QStringLiteral("Box"));
        QCOMPARE(item.onHand, 14.5);
        QCOMPARE(item.details.reorderLevel, 20.0);
        QVERIFY(item.isLow);
        QCOMPARE(item.details.notes, std::nullopt);
        QCOMPARE(page.items[1].details.notes, QStringLiteral("Cold room"));
        QVERIFY(!page.items[1].isLow);
    }

    // One broken item fails the whole page, with the readers' message.
    void brokenItemFailsThePage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        // Undefined stands for a key that is missing altogether. The readers report a missing key
        // as null, hence "got null" in the message.
        QTest::newRow("no venue name") << "venue_name" << QJsonValue(QJsonValue::Undefined)
                                       << "Expected \"venue_name\" to be a string, got null.";
        QTest::newRow("on hand as text") << "on_hand" << QJsonValue("3") << "Expected \"on_hand\" to be a number, got string.";
        QTest::newRow("category without name") << "category" << QJsonValue(QJsonObject{{"id", 1}})
                                               << "Expected \"category\" to be a { id, name } lookup.";
        // Types are checked strictly: 1 is not taken for true, just as "3" above is not taken for
        // a number.
        QTest::newRow("low as number") << "is_low" << QJsonValue(1) << "Expected \"is_low\" to be a boolean, got number.";
        QTest::newRow("notes as number") << "notes" << QJsonValue(4) << "Expected \"notes\" to be a string or null, got number.";
    }
    void brokenItemFailsThePage()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        QJsonObject broken = itemJson();
        if (value.isUndefined())
            broken.remove(key);
        else
            broken.insert(key, value);
        // The intact item comes first, so the test also shows that the broken one is neither
        // skipped nor cut off to save the rest.
        m_net->transport->reply("GET", "/inventory/items", 200,
                                envelope(QJsonObject{{"items", QJsonArray{itemJson(), broken}}}, pageMetaJson(1, 2, 1)));
        const auto result = settle(m_repository->listItems(StockFilter{}, PageRequest{1, 30}));
        // The task itself ends normally. A broken contract arrives as an Err of kind unknown, not
        // as an exception the caller would have to catch.
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(result.value->failure()->kind(), FailureKind::unknown);
        QCOMPARE(contractMessage(result.value->failure()), message);
    }

    void movementsReadTheirKinds_data()
    {
        // "position" is the number on the wire. The kind is stored as an int, which needs no
        // meta-type declaration. A null "unknownName" means that no name may be kept.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("unknownName");
        QTest::newRow("0 purchase") << 0 << int(MovementType::purchase) << QString();
        QTest::newRow("1 consume") << 1 << int(MovementType::consume) << QString();
        QTest::newRow("2 adjust") << 2 << int(MovementType::adjust) << QString();
        QTest::newRow("3 waste") << 3 << int(MovementType::waste) << QString();
        // No kind has the number 7, so it reads as unknown and the server's name for it is kept
        // for display.
        QTest::newRow("7 unknown") << 7 << int(MovementType::unknown) << "Transfer";
    }
    void movementsReadTheirKinds()
    {
        QFETCH(int, position);
        QFETCH(int, type);
        QFETCH(QString, unknownName);
        // The name is "Transfer" for every row, even for the known numbers. Rows 0 to 3 therefore
        // prove that the number alone decides the kind and that the name is dropped once the kind
        // is known.
        const QJsonObject kind{{"id", position}, {"name", "Transfer"}};
        m_net->transport->reply("GET", "/inventory/items/stk-1/movements", 200,
                                envelope(QJsonObject{{"movements", QJsonArray{movementJson(kind)}}}, pageMetaJson(1, 1, 1)));
        const auto result = settle(m_repository->listMovements(QStringLiteral("stk-1"), PageRequest{1, 30}));
        QVERIFY(result.ok() && result.value->isOk());
        const StockMovement movement = result.value->value().items.first();
        QCOMPARE(int(movement.type), type);
        QCOMPARE(movement.unknownTypeName, unknownName.isNull() ? std::nullopt : std::optional<QString>(unknownName));
        QCOMPARE(movement.change, -2.5);
        QCOMPARE(movement.balanceAfter, 12.0);
        QCOMPARE(movement.occurredAt, QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::utc()));
        // Two QDateTime values are equal when they mean the same instant, whatever their zone.
        // This extra check makes sure that the time is also held in UTC.
        QCOMPARE(movement.occurredAt.timeSpec(), Qt::UTC);
        QCOMPARE(movement.note, QStringLiteral("Broken"));
        QCOMPARE(movement.eventId, std::nullopt);
        QCOMPARE(movement.recordedByName, QStringLiteral("Layla Haddad"));
        const HttpRequest sent = m_net->transport->requests("GET", "/inventory/items/stk-1/movements").first();
        QCOMPARE(ownQuery(sent), (QueryItems{{"page", "1"}, {"per_page", "30"}}));
    }

    // "recorded_at" is not kept, but a movement without it breaks the contract.
    void movementWithoutRecordedAtFailsThePage()
    {
        QJsonObject broken = movementJson(QJsonObject{{"id", 0}, {"name", "Bought"}});
        broken.remove("recorded_at");
        // The first movement is complete, so only the missing key in the second can fail the page.
        m_net->transport->reply("GET", "/inventory/items/stk-1/movements", 200,
                                envelope(QJsonObject{{"movements", QJsonArray{movementJson(QJsonObject{{"id", 0}, {"name", "Bought"}}), broken}}},
                                         pageMetaJson(1, 2, 1)));
        const auto result = settle(m_repository->listMovements(QStringLiteral("stk-1"), PageRequest{1, 30}));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(contractMessage(result.value->failure()), QStringLiteral("Expected \"recorded_at\" to be a string, got null."));
    }

    // Whole numbers go as JSON integers, ids as lookup ids, notes by the create and update rules.
    void itemBodies_data()
    {
        // "update" chooses between the two body shapes. A create carries "venue_id", and an update
        // leaves it out.
        QTest::addColumn<bool>("update");
        QTest::addColumn<double>("level");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QByteArray>("expected");
        // On create, blank notes are left out of the body, since there is nothing to clear. The
        // name loses the blanks that validDetails() put around it, and 5.0 is written as 5.
        QTest::newRow("create, whole level, blank notes")
            << false << 5.0 << "1" << "   "
            << QByteArray(R"({"category":1,"name":"Mineral water","reorder_level":5,"unit":3,"venue_id":"ven-palace"})");
        // On update, blank notes go out as an empty string, because leaving the key out would not
        // tell the server to clear them.
        QTest::newRow("update, blank notes clear them")
            << true << 2.5 << "1" << "  "
            << QByteArray(R"({"category":1,"name":"Mineral water","notes":"","reorder_level":2.5,"unit":3})");
        // A category id that is not a number stays text, so "drinks" keeps its quotes where "1"
        // becomes 1.
        QTest::newRow("update, notes trimmed, text category")
            << true << 0.0 << "drinks" << " Cold room "
            << QByteArray(R"({"category":"drinks","name":"Mineral water","notes":"Cold room","reorder_level":0,"unit":3})");
        // "007" reads as a number and goes out as 7, so leading zeros in an id do not survive.
        QTest::newRow("create, notes kept")
            << false << 12.0 << "007" << "Top shelf"
            << QByteArray(R"({"category":7,"name":"Mineral water","notes":"Top shelf","reorder_level":12,"unit":3,"venue_id":"ven-palace"})");
    }
    void itemBodies()
    {
        QFETCH(bool, update);
        QFETCH(double, level);
        QFETCH(QString, category);
        QFETCH(QString, notes);
        QFETCH(QByteArray, expected);
        // Only level, category and notes vary by row. The unit and venue in the expected bodies
        // come from sampleDetails(), so changing that sample changes these rows too.
        StockItemDetails details = validDetails();
        details.reorderLevel = level;
        details.category = category;
        details.notes = notes;
        const QJsonObject body = InventoryMapper().detailsToJson(details, update);
        // The text is compared byte by byte. QJsonObject keeps its keys sorted, which is why the
        // expected bodies list them alphabetically.
        QCOMPARE(QJsonDocument(body).toJson(QJsonDocument::Compact), expected);
    }

    void absentCategoryAndUnitGoAsNull()
    {
        StockItemDetails details = validDetails();
        details.category.reset();
        details.unit.reset();
        const QJsonObject body = InventoryMapper().detailsToJson(details, true);
        // value() gives Undefined for a missing key, and isNull() is false for that. The check
        // therefore demands that the key is present and holds null.
        QVERIFY(body.value("category").isNull());
        QVERIFY(body.value("unit").isNull());
        QVERIFY(!body.contains("venue_id"));
    }

    void createAndUpdateGoToTheirEndpoints()
    {
        // Both endpoints answer with the same item, so the difference between the two calls is
        // looked for in the bodies that were sent.
        m_net->transport->reply("POST", "/inventory/items", 201, envelope(QJsonObject{{"item", itemJson()}}));
        m_net->transport->reply("PATCH", "/inventory/items/stk-1", 200, envelope(QJsonObject{{"item", itemJson()}}));
        const auto created = settle(m_repository->createItem(validDetails()));
        QVERIFY(created.ok() && created.value->isOk());
        QCOMPARE(created.value->value().id, QStringLiteral("stk-1"));
        const auto updated = settle(m_repository->updateItem(QStringLiteral("stk-1"), validDetails()));
        QVERIFY(updated.ok() && updated.value->isOk());
        QVERIFY(sentBody(m_net->transport->requests("POST", "/inventory/items").first()).contains("venue_id"));
        QVERIFY(!sentBody(m_net->transport->requests("PATCH", "/inventory/items/stk-1").first()).contains("venue_id"));
    }

    // All five keys travel, null included.
    void movementBodies_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<QByteArray>("expected");
        // An adjustment carries its sign, so three fewer found goes out as -3. The note is
        // trimmed, and the missing event is written as null.
        QTest::newRow("count correction, fewer found")
            << int(MovementType::adjust) << -3.0 << " Monthly count " << QString()
            << QByteArray(R"({"event_id":null,"note":"Monthly count","occurred_at":"2025-03-01T06:30:00Z","quantity":-3,"type":2})");
        // A blank note becomes null here, unlike blank item notes, which are left out on create
        // and sent empty on update.
        QTest::newRow("purchase without a note")
            << int(MovementType::purchase) << 1.25 << "   " << QString()
            << QByteArray(R"({"event_id":null,"note":null,"occurred_at":"2025-03-01T06:30:00Z","quantity":1.25,"type":0})");
        QTest::newRow("waste of an event")
            << int(MovementType::waste) << 2.0 << "Spilt" << "evt-9"
            << QByteArray(R"({"event_id":"evt-9","note":"Spilt","occurred_at":"2025-03-01T06:30:00Z","quantity":2,"type":3})");
    }
    void movementBodies()
    {
        QFETCH(int, type);
        QFETCH(double, quantity);
        QFETCH(QString, note);
        QFETCH(QString, eventId);
        QFETCH(QByteArray, expected);
        MovementInput input;
        input.type = MovementType(type);
        input.quantity = quantity;
        // 09:30 in Riyadh (+03:00) is 06:30 UTC; the body carries the instant in UTC.
        input.occurredAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone(3 * 3600));
        input.note = note;
        // A null string in the row leaves the event unset. The mapper must still write the key,
        // with null as its value.
        if (!eventId.isNull())
            input.eventId = eventId;
        QCOMPARE(QJsonDocument(InventoryMapper().movementToJson(input)).toJson(QJsonDocument::Compact), expected);
    }

    // A kind without a wire number cannot be written: a failure, and nothing is sent.
    void unknownKindIsNeverSent()
    {
        // Everything but the kind is filled in, so the failure can only come from the kind.
        MovementInput input;
        input.type = MovementType::unknown;
        input.quantity = 1;
        input.occurredAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::utc());
        const auto result = settle(m_repository->recordMovement(QStringLiteral("stk-1"), input));
        QVERIFY(result.ok() && result.value->isErr());
        QCOMPARE(result.value->failure()->kind(), FailureKind::unknown);
        QCOMPARE(contractMessage(result.value->failure()),
                 QStringLiteral("MovementType.unknown has no number in MovementType."));
        // The mapping fails before the transport is reached, so not a single request may be
        // recorded, to this endpoint or another.
        QCOMPARE(m_net->transport->requests().size(), 0);
    }

    // An id is one path segment: "/", "?", "#" and "%" in it cannot reach another endpoint.
    void idsAreOnePathSegment()
    {
        // The id holds each character that could end or split a path segment, plus a space.
        // Encoded, "/" becomes %2F, "?" %3F, "#" %23, "%" %25 and the space %20.
        const QString id = QStringLiteral("a/b?c#d%e f");
        const QString path = QStringLiteral("/inventory/items/a%2Fb%3Fc%23d%25e%20f");
        m_net->transport->reply("GET", path, 200, envelope(QJsonObject{{"item", itemJson()}}));
        m_net->transport->reply("PATCH", path, 200, envelope(QJsonObject{{"item", itemJson()}}));
        m_net->transport->reply("DELETE", path, 200, envelope());
        // The slash before "movements" is a real separator and stays unescaped; only the id is
        // encoded.
        m_net->transport->reply("POST", path + "/movements", 201, envelope(QJsonObject{{"item", itemJson()}}));
        m_net->transport->reply("GET", path + "/movements", 200,
                                envelope(QJsonObject{{"movements", QJsonArray{}}}, pageMetaJson(1, 0, 1)));
        MovementInput input;
        // The kind is left at its default. That default must have a wire number, or recordMovement
        // would fail without sending anything, as in unknownKindIsNeverSent.
        input.quantity = 1;
        input.occurredAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::utc());
        QVERIFY(settle(m_repository->getItem(id)).value->isOk());
        QVERIFY(settle(m_repository->updateItem(id, validDetails())).value->isOk());
        QVERIFY(settle(m_repository->deleteItem(id)).value->isOk());
        QVERIFY(settle(m_repository->recordMovement(id, input)).value->isOk());
        QVERIFY(settle(m_repository->listMovements(id, PageRequest{1, 30})).value->isOk());
        // Five calls make five requests, so the loop below looks at one from each method that
        // takes an id.
        QCOMPARE(m_net->transport->requests().size(), 5);
        // The path is compared in its encoded form. Decoded, %2F would turn into a plain slash and
        // the escaping could no longer be seen.
        for (const HttpRequest &request : m_net->transport->requests())
            QVERIFY2(request.url().path(QUrl::FullyEncoded).startsWith("/functions/v1/api" + path),
                     qPrintable(request.url().toString(QUrl::FullyEncoded)));
    }

    // The recorded movement answers with the item after it.
    void recordingGivesTheItemAfterIt()
    {
        // The sample has 14.5 on hand and 3 are wasted, which leaves 11.5. That figure is scripted
        // into the answer, and the repository has to read it from there rather than work it out.
        QJsonObject after = itemJson();
        after["on_hand"] = 11.5;
        m_net->transport->reply("POST", "/inventory/items/stk-1/movements", 201, envelope(QJsonObject{{"item", after}}));
        MovementInput input;
        input.type = MovementType::waste;
        // Waste is given as a positive quantity; the kind says that stock goes down.
        input.quantity = 3;
        input.note = QStringLiteral("Broken");
        input.occurredAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::utc());
        const auto result = settle(m_repository->recordMovement(QStringLiteral("stk-1"), input));
        QVERIFY(result.ok() && result.value->isOk());
        QCOMPARE(result.value->value().onHand, 11.5);
    }

    // Refusals come back as the server words them, validation fields as the form's keys.
    void refusals()
    {
        // Three refusals are scripted up front, each with its own status: 409 must come back as a
        // conflict, 422 as a validation failure and 404 as not found. The same path can serve
        // DELETE and PATCH because replies are scripted by method and path.
        m_net->transport->reply("DELETE", "/inventory/items/stk-1", 409,
                                errorBody(QStringLiteral("STOCK_ITEM_HAS_MOVEMENTS"),
                                          QStringLiteral("This item has movements, so it can’t be deleted.")));
        m_net->transport->reply("PATCH", "/inventory/items/stk-1", 422,
                                errorBody(QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Too low."),
                                          QStringLiteral("reorder_level")));
        m_net->transport->reply("GET", "/inventory/items/stk-9", 404, errorBody(QStringLiteral("NOT_FOUND")));

        const auto deleted = settle(m_repository->deleteItem(QStringLiteral("stk-1")));
        QCOMPARE(deleted.value->failure()->kind(), FailureKind::conflict);
        QCOMPARE(deleted.value->failure()->message(), QStringLiteral("This item has movements, so it can’t be deleted."));

        const auto updated = settle(m_repository->updateItem(QStringLiteral("stk-1"), validDetails()));
        // as() gives null for a failure of another type, so the pointer is verified before it is
        // used. It points into the failure held by "updated", which has to stay alive for the
        // checks that follow.
        const auto *validation = updated.value->failure()->as<ValidationFailure>();
        QVERIFY(validation);
        // The server names the field "reorder_level", and the form knows it as "reorderLevel". The
        // translation lets the message appear at the right input.
        QCOMPARE(validation->field(), QStringLiteral("reorderLevel"));
        QCOMPARE(validation->message(), QStringLiteral("Too low."));

        const auto missing = settle(m_repository->getItem(QStringLiteral("stk-9")));
        QCOMPARE(missing.value->failure()->kind(), FailureKind::notFound);
    }

private:
    std::unique_ptr<TestPipeline> m_net;
    // Declared after m_net so that it is also destroyed before it, the same order cleanup() uses.
    std::shared_ptr<InventoryRepositoryImpl> m_repository;
};

// Q_OBJECT is used in a .cpp file here, so the generated .moc file has to be included at the end,
// after the class is complete.
VELMORA_TEST_CLASS(InventoryDataTest)
#include "inventory_data_test.moc"
