// Stock against the demo backend, through the program's request pipeline and repository: the demo
// stock, recording movements and seeing the balance, and the server's refusals.

#include "demo_backend/demo_fixture.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "stock_samples.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo venues the stock belongs to, as the venues' own demo data names them; added only where
// that data is not there.
void ensureDemoVenues(demo::DemoStore &store)
{
    // The ids are the ones the tests below filter and create by, and the names are what they
    // expect back as venueName. A change to a name here has to be made in those expectations too.
    const struct {
        const char *id;
        const char16_t *english;
        const char16_t *arabic;
    } venues[] = {{"ven-palace", u"Al Noor Palace", u"قصر النور"},
                  {"ven-gardens", u"Al Noor Gardens", u"حدائق النور"},
                  {"ven-seaside", u"Al Noor Seaside", u"النور على البحر"}};
    for (const auto &venue : venues) {
        // A venue that the store already holds keeps its own record, so this can run on any demo
        // store without adding an id twice.
        if (store.find(QStringLiteral("venues"), QLatin1String(venue.id)))
            continue;
        // The name is stored as one object with a text per language; answers carry the text of the
        // language the request was made in.
        store.insert(QStringLiteral("venues"),
                     QJsonObject{{"id", QLatin1String(venue.id)},
                                 {"name", QJsonObject{{"en", QString::fromUtf16(venue.english)},
                                                      {"ar", QString::fromUtf16(venue.arabic)}}}},
                     QStringLiteral("ven"));
    }
}

QStringList namesOf(const QList<StockItem> &items)
{
    QStringList names;
    for (const StockItem &item : items)
        names.append(item.name());
    return names;
}

// A movement an hour ago: every demo movement lies in the past.
MovementInput movement(MovementType type, double quantity, const QString &note)
{
    return sampleMovement(type, quantity, QDateTime::currentDateTime(), note);
}

} // namespace

// Each test works on a demo backend of its own, reached through a repository that sits on the same
// request pipeline as the signed-in session. The tests therefore write freely: a balance lowered
// in one does not reach the next, which again starts from the demo figures.
class InventoryDemoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data-driven one. If a
    // check in it fails, the test function is not run, so no test meets a null repository.
    void init()
    {
        m_demo = std::make_unique<Demo>();
        // The venues go in before the first request, since the stock answers are checked for the
        // venue's name.
        ensureDemoVenues(m_demo->backend->store());
        QVERIFY(m_demo->signIn().isOk());
        m_repository = std::make_shared<InventoryRepositoryImpl>(
            std::make_shared<RestInventoryRemoteDataSource>(m_demo->net->pipeline->api()));
    }
    void cleanup()
    {
        // The repository goes first because its data source was built on the api that belongs to
        // m_demo's pipeline.
        m_repository.reset();
        m_demo.reset();
    }

    // Every venue keeps drinks, linen and consumables, some of them low, named in both languages.
    void theDemoStock()
    {
        // The page size of 30 in page() is well above the eight items, so this one page is the
        // palace's whole stock.
        const QList<StockItem> palace = page(QStringLiteral("ven-palace")).items;
        QCOMPARE(palace.size(), 8);
        QStringList sorted = namesOf(palace);
        // The expected order is worked out from the names that came back, so this checks the
        // ordering alone; upper and lower case count as equal.
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(namesOf(palace), sorted); // by name
        QStringList low;
        for (const StockItem &item : palace) {
            QCOMPARE(item.venueName, QStringLiteral("Al Noor Palace"));
            // The limit itself counts as low: an item with 5 on hand and a reorder level of 5 is
            // low. The flag comes with the item, and this holds it against the two numbers beside
            // it.
            QCOMPARE(item.isLow, item.onHand <= item.details.reorderLevel);
            QVERIFY(!item.category.name.isEmpty() && !item.unit.name.isEmpty());
            if (item.isLow)
                low.append(item.id);
        }
        // The page is ordered by name, so the collected ids are sorted to make the comparison
        // independent of the names.
        low.sort();
        QCOMPARE(low, (QStringList{"stk-palace-candles", "stk-palace-coffee", "stk-palace-cups", "stk-palace-juice"}));

        const StockItem coffee = valueOf(m_repository->getItem(QStringLiteral("stk-palace-coffee")));
        QCOMPARE(coffee.onHand, 4.5);
        QCOMPARE(coffee.unit.name, QStringLiteral("Kilogram"));
        QCOMPARE(coffee.category.name, QStringLiteral("Beverages"));

        // For the other two venues the exact stock is left open; they need at least one item, and
        // at least one that is low.
        for (const char *venue : {"ven-gardens", "ven-seaside"}) {
            const QList<StockItem> items = page(QLatin1String(venue)).items;
            QVERIFY(!items.isEmpty());
            QVERIFY(std::any_of(items.begin(), items.end(), [](const StockItem &item) { return item.isLow; }));
        }

        // The language is switched after the repository was built and after it has already
        // answered in English, so this also shows that the language is read for each request and
        // not fixed at construction.
        m_demo->net->language = QStringLiteral("ar");
        const StockItem water = valueOf(m_repository->getItem(QStringLiteral("stk-seaside-water")));
        QCOMPARE(water.name(), QStringLiteral("مياه معدنية (كرتونة ١٢)"));
        QCOMPARE(water.venueName, QStringLiteral("النور على البحر"));
        QCOMPARE(water.unit.name, QStringLiteral("صندوق"));
        QVERIFY(water.isLow);
    }

    void lowOnlyAndSearch()
    {
        // The first member is the venue, the third asks for low items and the last is the search
        // text; std::nullopt leaves a condition out.
        StockFilter filter{QStringLiteral("ven-palace"), std::nullopt, true, std::nullopt};
        const QList<StockItem> low = valueOf(m_repository->listItems(filter, PageRequest{1, 30})).items;
        // The same four that theDemoStock finds by their flag, so the server's filter and the flag
        // on the item agree.
        QCOMPARE(low.size(), 4);
        QVERIFY(std::all_of(low.begin(), low.end(), [](const StockItem &item) { return item.isLow; }));

        // With no venue given the search runs over the stock of the three venues. The lower-case
        // word finds "Mineral water (case of 12)", so case does not matter.
        filter = StockFilter{std::nullopt, std::nullopt, false, QStringLiteral("mineral")};
        const QList<StockItem> water = valueOf(m_repository->listItems(filter, PageRequest{1, 30})).items;
        QCOMPARE(water.size(), 3); // one at each venue

        // The Arabic name is searched as well.
        filter = StockFilter{QStringLiteral("ven-gardens"), std::nullopt, false, QStringLiteral("بتلات")};
        // The term is Arabic while the answer is still in English: the request language decides
        // the wording of the answer, not which names are searched.
        QCOMPARE(namesOf(valueOf(m_repository->listItems(filter, PageRequest{1, 30})).items),
                 QStringList{"Rose petals"});
    }

    // Waste lowers what is on hand; the movement leads the list with the balance it left.
    void recordWasteAndSeeTheBalance()
    {
        const QString id = QStringLiteral("stk-palace-water");
        const double before = valueOf(m_repository->getItem(id)).onHand;
        // The starting balance is pinned because the figures below are absolute: 94 - 3 = 91.
        QCOMPARE(before, 94.0);

        // The quantity of a waste movement is passed as a positive number; the minus appears in
        // the recorded change, -3. An adjustment differs, as there the caller gives the sign.
        const StockItem after =
            valueOf(m_repository->recordMovement(id, movement(MovementType::waste, 3, QStringLiteral("Dropped a case"))));
        QCOMPARE(after.onHand, 91.0);
        QVERIFY(!after.isLow);

        const Paged<StockMovement> movements = valueOf(m_repository->listMovements(id, PageRequest{1, 30}));
        // Five movements come with the demo item and the sixth is the one just recorded.
        QCOMPARE(movements.meta.total, 6);
        const StockMovement newest = movements.items.first();
        QCOMPARE(newest.type, MovementType::waste);
        QCOMPARE(newest.change, -3.0);
        QCOMPARE(newest.balanceAfter, 91.0);
        QCOMPARE(newest.note, QStringLiteral("Dropped a case"));
        // Nothing passed to movement() names a person, so the name has to come from the signed-in
        // session.
        QCOMPARE(newest.recordedByName, QStringLiteral("Layla Haddad"));
        QCOMPARE(newest.eventId, std::nullopt);

        // Newest first, every balance the one before it plus the change; the first from nothing.
        for (qsizetype i = 0; i + 1 < movements.items.size(); ++i) {
            // Each movement is held against the older one after it. For the newest that is 91 = 94
            // + (-3). The loop stops one short of the end because the oldest has no neighbour to
            // compare with.
            QVERIFY(movements.items[i].occurredAt >= movements.items[i + 1].occurredAt);
            QCOMPARE(movements.items[i].balanceAfter, movements.items[i + 1].balanceAfter + movements.items[i].change);
        }
        // The oldest movement starts from a balance of zero, so its balance equals its change.
        QCOMPARE(movements.items.last().balanceAfter, movements.items.last().change);

        // Stock an event used comes back with its event.
        const auto used = std::find_if(movements.items.begin(), movements.items.end(),
                                       [](const StockMovement &m) { return m.type == MovementType::consume; });
        // The iterator is dereferenced below, so the test stops here when the demo stock has no
        // consume movement.
        QVERIFY(used != movements.items.end());
        QVERIFY(used->eventId && used->eventReference);
        // The raw name is kept for kinds the client cannot map; a known kind leaves it empty.
        QCOMPARE(used->unknownTypeName, std::nullopt);
    }

    // A count that found fewer than expected is a negative correction; going below the reorder
    // level makes the item low.
    void countCorrectionFoundFewer()
    {
        const QString id = QStringLiteral("stk-gardens-rose-petals"); // 2.5 kg, reorder at 2
        QVERIFY(!valueOf(m_repository->getItem(id)).isLow);
        // An adjustment takes its sign from the quantity passed in: 2.5 - 0.75 = 1.75, which is
        // below the level of 2.
        const StockItem after =
            valueOf(m_repository->recordMovement(id, movement(MovementType::adjust, -0.75, QStringLiteral("Monthly count"))));
        QCOMPARE(after.onHand, 1.75);
        QVERIFY(after.isLow);
        const StockMovement newest = valueOf(m_repository->listMovements(id, PageRequest{1, 30})).items.first();
        QCOMPARE(newest.type, MovementType::adjust);
        QCOMPARE(newest.change, -0.75);
        QCOMPARE(newest.balanceAfter, 1.75);

        // A count that found more raises it again.
        const StockItem more =
            valueOf(m_repository->recordMovement(id, movement(MovementType::adjust, 0.5, QStringLiteral("Second bag found"))));
        // 1.75 + 0.5 = 2.25 is above the level of 2 again, so the low flag follows the balance in
        // both directions and does not stick.
        QCOMPARE(more.onHand, 2.25);
        QVERIFY(!more.isLow);
    }

    // An item with movements stays; the refusal is the server's, in the member's language.
    void deleteRefusedWithMovements()
    {
        const QString id = QStringLiteral("stk-palace-water");
        const FailurePtr refused = failureOf(m_repository->deleteItem(id));
        // The checks below dereference the failure, so the test ends here if the delete went
        // through.
        QVERIFY(refused);
        QCOMPARE(refused->kind(), FailureKind::conflict);
        // The code is the fixed identifier of the refusal; the message beside it is wording and
        // changes with the request language, as the end of this test shows.
        QCOMPARE(refused->code(), QStringLiteral("STOCK_ITEM_HAS_MOVEMENTS"));
        QCOMPARE(refused->message(), QStringLiteral("This item has movements, so it can’t be deleted."));
        // Reading the item again shows that the refused delete left it in place with its stock.
        QVERIFY(valueOf(m_repository->getItem(id)).onHand > 0);

        m_demo->net->language = QStringLiteral("ar");
        QCOMPARE(failureOf(m_repository->deleteItem(id))->message(), QStringLiteral("لهذا الصنف حركات، فلا يمكن حذفه."));
    }

    // A new item has nothing on hand; without movements it can be deleted.
    void createEditAndDelete()
    {
        // The category and the unit are given as ids, and the answer carries their names: unit 4
        // comes back as "Pack".
        StockItemDetails details;
        details.venueId = QStringLiteral("ven-seaside");
        details.name = QStringLiteral("  Ice (bag of 5 kg) ");
        details.category = QStringLiteral("1");
        details.unit = QStringLiteral("4");
        details.reorderLevel = 10;
        details.notes = QStringLiteral("From the fish market's ice plant");
        const StockItem created = valueOf(m_repository->createItem(details));
        // The spaces around the name were sent as typed and are gone from the stored item.
        QCOMPARE(created.name(), QStringLiteral("Ice (bag of 5 kg)"));
        QCOMPARE(created.venueName, QStringLiteral("Al Noor Seaside"));
        QCOMPARE(created.unit.name, QStringLiteral("Pack"));
        QCOMPARE(created.onHand, 0.0);
        // Nothing on hand is at or below the level of 10, so a new item starts out low.
        QVERIFY(created.isLow);

        details.notes = QStringLiteral("   ");
        details.reorderLevel = 2.5;
        // An update sends the full details again, so the fields not changed here, the padded name
        // among them, go along with the new notes and level.
        const StockItem edited = valueOf(m_repository->updateItem(created.id, details));
        // Notes of nothing but spaces are stored as no notes, not as a blank text.
        QCOMPARE(edited.details.notes, std::nullopt);
        QCOMPARE(edited.details.reorderLevel, 2.5);

        // A delete has no value to unwrap, so the settled result itself is asked whether it
        // succeeded.
        QVERIFY(settle(m_repository->deleteItem(created.id)).value->isOk());
        QCOMPARE(failureOf(m_repository->getItem(created.id))->kind(), FailureKind::notFound);
    }

    // The server keeps its own rules; its refusals name the form's fields.
    void serverRefusals_data()
    {
        // The kind travels through the table as an int, which QVariant knows without a metatype
        // declaration, and is turned back into a MovementType in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("field");
        QTest::newRow("more waste than on hand") << int(MovementType::waste) << 500.0 << "quantity";
        // A quantity of 1 is far below the 94 on hand, so this refusal can only be about the kind
        // of movement.
        QTest::newRow("stock use belongs to events") << int(MovementType::consume) << 1.0 << "type";
    }
    void serverRefusals()
    {
        QFETCH(int, type);
        QFETCH(double, quantity);
        QFETCH(QString, field);
        const FailurePtr failure = failureOf(m_repository->recordMovement(
            QStringLiteral("stk-palace-water"), movement(MovementType(type), quantity, QStringLiteral("Why"))));
        // The cast gives null for another kind of failure, and both pointers are checked before
        // the field is read.
        QVERIFY(failure && failure->as<ValidationFailure>());
        QCOMPARE(failure->as<ValidationFailure>()->field(), field);
        QVERIFY(failure->message() && !failure->message()->isEmpty());
        // A refused movement must not touch the balance.
        QCOMPARE(valueOf(m_repository->getItem(QStringLiteral("stk-palace-water"))).onHand, 94.0);
    }

    // Only members who keep stock reach it.
    void membersWithoutStockAccessAreRefused()
    {
        // The session is opened on the backend directly for a user id that is not a member, and
        // its tokens replace the ones init() signed in with, so the next request is made as that
        // user.
        const demo::DemoTokens tokens = m_demo->backend->sessions().signIn(QStringLiteral("usr-not-a-member"));
        settle(m_demo->net->tokens->save(tokens.accessToken, tokens.refreshToken));
        // The item exists and the other tests read it, so the refusal is about access; a missing
        // item would answer notFound instead.
        QCOMPARE(failureOf(m_repository->getItem(QStringLiteral("stk-palace-water")))->kind(), FailureKind::forbidden);
    }

private:
    Paged<StockItem> page(const QString &venueId)
    {
        return valueOf(m_repository->listItems(StockFilter{venueId, std::nullopt, false, std::nullopt}, PageRequest{1, 30}));
    }

    // Declared before the repository so that, with members destroyed in reverse order, the
    // repository is released first here as it is in cleanup().
    std::unique_ptr<Demo> m_demo;
    std::shared_ptr<InventoryRepositoryImpl> m_repository;
};

VELMORA_TEST_CLASS(InventoryDemoTest)
#include "inventory_demo_test.moc"
