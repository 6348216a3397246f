// The public booking page's state against the demo server, through the program's request
// pipeline: the live estimate (numbered calls, only the latest answer kept whatever order the
// answers come in, an incomplete choice blanking it at once, a repeated choice not asked again),
// the request's sender (one send at a time, a failure leaving it ready again), the link, the items
// grouped by kind, a hall's month on the venue's clock and a request by its token, each failing
// with its failure. The demo's answers to estimates and requests are held until the test lets
// each one through, in the order it chooses.

#include "demo_backend/demo_fixture.h"
#include "features/public_booking/data/public_booking_repository_impl.h"
#include "features/public_booking/presentation/book_state.h"
#include "features/public_booking/providers/public_booking_providers.h"
#include "network/http_types.h"
#include "platform/async/shared_future.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

using namespace velmora;
using namespace velmora::test;

Q_DECLARE_METATYPE(velmora::ClientChoice)
Q_DECLARE_METATYPE(velmora::ClientDetails)
Q_DECLARE_METATYPE(QList<velmora::CatalogItem>)

namespace {

// Tuesday 10 March 2026, 09:00 in Riyadh; the demo business takes bookings 48 hours ahead.
const QDate stateToday(2026, 3, 10);
const QDateTime stateNow(stateToday, QTime(6, 0), Qt::UTC);
const Currency stateSar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// The demo's answer, given to the client once `gate` lets it through (true), or replaced by a
// lost connection (false).
QCoro::Task<TransportResponse> heldDemoAnswer(std::shared_ptr<demo::DemoBackend> backend,
                                              std::optional<SharedFuture<bool>> gate, HttpRequest request)
{
    HttpRequest sent = request;
    TransportResponse response = co_await backend->send(std::move(request));
    if (gate) {
        const bool through = co_await *gate;
        if (!through)
            throw HttpError(HttpErrorKind::connectionError, std::move(sent), QStringLiteral("connection lost"));
    }
    co_return response;
}

// The demo server as the transport: every request kept as it arrived, and while `held` names a
// path ending, the answers to those paths held until let through.
class HeldDemo final : public HttpTransport {
public:
    explicit HeldDemo(std::shared_ptr<demo::DemoBackend> backend) : m_backend(std::move(backend)) {}

    QCoro::Task<TransportResponse> send(HttpRequest request) override
    {
        requests.append(request);
        std::optional<SharedFuture<bool>> gate;
        if (!held.isEmpty() && request.path.endsWith(held)) {
            gates.append(std::make_shared<Completer<bool>>());
            gate = gates.last()->future();
        }
        return heldDemoAnswer(m_backend, gate, std::move(request));
    }

    int count(const QByteArray &method, const QString &ending) const
    {
        return int(std::count_if(requests.cbegin(), requests.cend(), [&](const HttpRequest &request) {
            return request.method == method && request.path.endsWith(ending);
        }));
    }

    QString held;
    QList<std::shared_ptr<Completer<bool>>> gates;
    QList<HttpRequest> requests;

private:
    std::shared_ptr<demo::DemoBackend> m_backend;
};

// The Crystal Hall's evening on `day` for `guests`, with the royal dinner for each guest (285 a
// guest), so that every guest count has its own total.
ClientChoice crystalDinner(QDate day, int guests)
{
    return ClientChoice{QString("hall-crystal"), day,
                        BookingSlot(SessionSlot{"ses-crystal-evening", "Evening",
                                                DailyTimeRange{LocalTime(19, 0), LocalTime(1, 0)}}),
                        guests,
                        {ItemSelection{"cat-palace-royal-dinner", 1, std::nullopt, {}, std::nullopt}}};
}

// The dinner's line of a quote: the guests at 285.
Money dinnerOf(int guests)
{
    return Money(qint64(guests) * 28500, stateSar);
}

ClientDetails stateVisitor()
{
    ClientDetails details;
    details.eventTypeId = QStringLiteral("0");
    details.firstName = QStringLiteral("Fahad");
    details.lastName = QStringLiteral("Al-Harbi");
    details.phone = QStringLiteral("+966 50 777 1234");
    return details;
}

CatalogItem itemOfKind(const QString &id, CatalogSpecifics specifics)
{
    CatalogItem item;
    item.id = id;
    item.details.name = id;
    item.details.specifics = std::move(specifics);
    return item;
}

QStringList idsOf(const QList<LinkItemGroup> &groups)
{
    QStringList ids;
    for (const LinkItemGroup &group : groups) {
        ids.append(QStringLiteral("[%1]").arg(toString(group.kind).section(QLatin1Char('.'), 1)));
        for (const CatalogItem &item : group.items)
            ids.append(item.id);
    }
    return ids;
}

// The settled value of an asynchronous provider member, held while it loads.
template <typename T, typename Arg>
AsyncValue<T> loadedIn(ProviderContainer &container, const FamilyMember<FutureProviderFamily<T, Arg>> &member)
{
    auto held = container.listen(member, [](const AsyncValue<T> &) {});
    [&] { VELMORA_TRY_VERIFY(!container.read(member).isLoading()); }();
    return container.read(member);
}

// Lets the answers let through reach the controller.
void letThrough()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class BookStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = stateToday, .now = [] { return stateNow; }}));
        m_server = std::make_shared<HeldDemo>(backend);
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(m_server));
        auto repository = std::make_shared<PublicBookingRepositoryImpl>(
            std::make_shared<RestPublicBookingRemoteDataSource>(m_demo->net->pipeline->api()));
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            publicBookingRepositoryProvider.overrideWithValue(std::shared_ptr<PublicBookingRepository>(repository))});
        m_link = linkOf("CRYSTAL5W");
    }
    void cleanup()
    {
        m_quote = {};
        m_sender = {};
        m_container.reset();
        m_demo.reset();
        m_server.reset();
    }

    // Three estimates asked one after another and answered in the order of the table: only the
    // third call's answer is applied, and a failure of an older call never replaces it. The last
    // quote stays, marked loading, while a newer call is on its way.
    void latestEstimateWins_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<bool>("thirdFails");
        QTest::newRow("answered 3, 1, 2") << QList<int>{2, 0, 1} << QList<int>{} << false;
        QTest::newRow("answered 1, 2, 3") << QList<int>{0, 1, 2} << QList<int>{} << false;
        QTest::newRow("answered 2, 3, 1") << QList<int>{1, 2, 0} << QList<int>{} << false;
        QTest::newRow("older ones fail after the third") << QList<int>{2, 0, 1} << QList<int>{0, 1} << false;
        QTest::newRow("the third fails, older ones succeed later") << QList<int>{2, 1, 0} << QList<int>{2} << true;
    }
    void latestEstimateWins()
    {
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, failing);
        QFETCH(bool, thirdFails);
        listenToQuote();
        // A first answer on screen, so the held calls show it while they load.
        settleEstimate(crystalDinner(QDate(2026, 4, 8), 250));
        QCOMPARE(quoteState().quote->lines.at(1).amount, dinnerOf(250));

        m_server->held = QStringLiteral("/quote");
        const QList<int> guests{300, 400, 500};
        std::vector<QCoro::Task<void>> calls;
        for (const int count : guests)
            calls.push_back(controller().estimate(m_link, crystalDinner(QDate(2026, 4, 8), count)));
        VELMORA_TRY_COMPARE(m_server->gates.size(), 3);
        QVERIFY(quoteState().loading);
        QCOMPARE(quoteState().quote->lines.at(1).amount, dinnerOf(250));
        QCOMPARE(controller().requestCount(), 4);

        for (const int index : order) {
            m_server->gates.at(index)->complete(!failing.contains(index));
            letThrough();
        }
        for (QCoro::Task<void> &call : calls)
            QVERIFY(settle(std::move(call)).ok());
        const LinkQuoteState shown = quoteState();
        QVERIFY(!shown.loading);
        if (thirdFails) {
            QVERIFY(!shown.quote);
            QVERIFY(shown.failure);
            QCOMPARE(shown.failure->kind(), FailureKind::network);
        } else {
            QVERIFY(!shown.failure);
            QVERIFY(shown.quote);
            QCOMPARE(shown.quote->lines.at(1).amount, dinnerOf(500));
        }
        QCOMPARE(m_server->count("POST", "/quote"), 4);
    }

    // A choice that cannot be priced yet blanks the estimate at once, asks nothing, shows no
    // failure, and drops the answer still on its way.
    void incompleteChoiceBlanks_data()
    {
        QTest::addColumn<ClientChoice>("incomplete");
        const ClientChoice full = crystalDinner(QDate(2026, 4, 8), 300);
        QTest::newRow("no slot") << full.copyWith({.clearSlot = true});
        QTest::newRow("no guests") << full.copyWith({.guests = 0});
        QTest::newRow("guests below zero") << full.copyWith({.guests = -3});
        ClientChoice noDay = full;
        noDay.date.reset();
        QTest::newRow("no day") << noDay;
        ClientChoice noHall = full;
        noHall.hallId.reset();
        QTest::newRow("no hall") << noHall;
    }
    void incompleteChoiceBlanks()
    {
        QFETCH(ClientChoice, incomplete);
        listenToQuote();
        settleEstimate(crystalDinner(QDate(2026, 4, 8), 250));
        QVERIFY(quoteState().quote);

        m_server->held = QStringLiteral("/quote");
        QCoro::Task<void> onItsWay = controller().estimate(m_link, crystalDinner(QDate(2026, 4, 8), 300));
        VELMORA_TRY_COMPARE(m_server->gates.size(), 1);
        QVERIFY(settle(controller().estimate(m_link, incomplete)).ok());
        QCOMPARE(quoteState(), LinkQuoteState());

        m_server->gates.first()->complete(true);
        QVERIFY(settle(std::move(onItsWay)).ok());
        QCOMPARE(quoteState(), LinkQuoteState());
        QCOMPARE(m_server->count("POST", "/quote"), 2);
    }

    // While an estimate loads the last quote stays, marked loading; a failure then clears it. A
    // choice the hall refuses is a failure too, found without a request.
    void failureClearsQuote()
    {
        listenToQuote();
        settleEstimate(crystalDinner(QDate(2026, 4, 8), 250));
        const std::optional<Quote> first = quoteState().quote;
        QVERIFY(first);

        m_server->held = QStringLiteral("/quote");
        QCoro::Task<void> failing = controller().estimate(m_link, crystalDinner(QDate(2026, 4, 9), 250));
        VELMORA_TRY_COMPARE(m_server->gates.size(), 1);
        QCOMPARE(quoteState(), (LinkQuoteState{first, true, nullptr}));
        m_server->gates.first()->complete(false);
        QVERIFY(settle(std::move(failing)).ok());
        QVERIFY(!quoteState().quote);
        QVERIFY(!quoteState().loading);
        QCOMPARE(quoteState().failure->kind(), FailureKind::network);

        // More guests than the Crystal Hall holds (600).
        m_server->held.clear();
        settleEstimate(crystalDinner(QDate(2026, 4, 8), 601));
        QCOMPARE(quoteState().failure->kind(), FailureKind::validation);
        const auto *refused = dynamic_cast<const ValidationFailure *>(quoteState().failure.get());
        QVERIFY(refused);
        QCOMPARE(refused->reasonFor(PublicBookingFields::guests), std::optional(ValidationReason::outOfRange));
        QCOMPARE(m_server->count("POST", "/quote"), 2);
    }

    // The same link and choice as the call before is not asked again while its answer is on its
    // way or shown; after a failure it is; any change asks at once.
    void repeatedChoiceNotAskedAgain()
    {
        listenToQuote();
        const ClientChoice choice = crystalDinner(QDate(2026, 4, 8), 300);
        m_server->held = QStringLiteral("/quote");
        QCoro::Task<void> first = controller().estimate(m_link, choice);
        QVERIFY(settle(controller().estimate(m_link, choice)).ok());
        VELMORA_TRY_COMPARE(m_server->gates.size(), 1);
        m_server->gates.first()->complete(true);
        QVERIFY(settle(std::move(first)).ok());
        QCOMPARE(quoteState().quote->lines.at(1).amount, dinnerOf(300));
        const int calls = controller().requestCount();

        QVERIFY(settle(controller().estimate(m_link, choice)).ok());
        QCOMPARE(m_server->count("POST", "/quote"), 1);
        QCOMPARE(controller().requestCount(), calls);
        QCOMPARE(quoteState().quote->lines.at(1).amount, dinnerOf(300));

        // Another guest count is asked at once; its failure lets the same choice be asked again.
        QCoro::Task<void> other = controller().estimate(m_link, choice.copyWith({.guests = 310}));
        VELMORA_TRY_COMPARE(m_server->gates.size(), 2);
        m_server->gates.last()->complete(false);
        QVERIFY(settle(std::move(other)).ok());
        QVERIFY(quoteState().failure);
        m_server->held.clear();
        settleEstimate(choice.copyWith({.guests = 310}));
        QVERIFY(!quoteState().failure);
        QCOMPARE(quoteState().quote->lines.at(1).amount, dinnerOf(310));
        QCOMPARE(m_server->count("POST", "/quote"), 3);
    }

    // A controller released while its estimate is on its way drops the answer; the next one
    // starts blank.
    void releasedControllerDropsAnswer()
    {
        listenToQuote();
        settleEstimate(crystalDinner(QDate(2026, 4, 8), 250));
        m_server->held = QStringLiteral("/quote");
        QCoro::Task<void> late = controller().estimate(m_link, crystalDinner(QDate(2026, 4, 8), 300));
        VELMORA_TRY_COMPARE(m_server->gates.size(), 1);
        m_quote = {};
        m_container->disposeUnused();
        QVERIFY(!m_container->exists(linkQuoteProvider));
        m_server->gates.first()->complete(true);
        QVERIFY(settle(std::move(late)).ok());
        listenToQuote();
        QCOMPARE(quoteState(), LinkQuoteState());
    }

    // Pressing send twice sends once: the second press is not run while the first is on its way.
    // The sent request comes back, and the sender is ready again without a failure.
    void doublePressSendsOnce()
    {
        m_sender = m_container->listen(clientRequestSenderProvider, [](const SubmitState &) {});
        m_server->held = QStringLiteral("/requests");
        ClientRequestSender &sender = m_container->read(clientRequestSenderProvider.notifier());
        const ClientChoice choice = crystalDinner(QDate(2026, 4, 8), 300);
        QCoro::Task<Outcome<SentRequest>> first = sender.send(m_link, choice, stateVisitor());
        VELMORA_TRY_COMPARE(m_server->gates.size(), 1);
        QVERIFY(m_container->read(clientRequestSenderProvider).busy);
        auto second = settle(sender.send(m_link, choice, stateVisitor()));
        QVERIFY(second.ok());
        QVERIFY(!second.value->ran());

        m_server->gates.first()->complete(true);
        auto sent = settle(std::move(first));
        QVERIFY(sent.ok() && sent.value->isOk());
        QVERIFY(sent.value->value().number.startsWith("RQ-"));
        QCOMPARE(sent.value->value().guests, 300);
        QCOMPARE(m_server->count("POST", "/requests"), 1);
        QCOMPARE(m_container->read(clientRequestSenderProvider), SubmitState());
        // The server has it, by its token.
        QCOMPARE(loadedIn(*m_container, requestStatusProvider(sent.value->value().statusToken)).value().number,
                 sent.value->value().number);
    }

    // A refused or failed send keeps its failure and sends nothing more; the sender is then ready
    // to send again, and the mended request goes through.
    void failedSendReadyAgain_data()
    {
        QTest::addColumn<ClientChoice>("choice");
        QTest::addColumn<ClientDetails>("details");
        QTest::addColumn<bool>("connectionLost");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("named");
        QTest::addColumn<int>("sentFirst");
        const ClientChoice good = crystalDinner(QDate(2026, 4, 8), 300);
        QTest::newRow("no phone") << good << stateVisitor().copyWith({.phone = QString()}) << false
                                  << int(FailureKind::validation) << PublicBookingFields::contactPhone << 0;
        QTest::newRow("too many guests") << good.copyWith({.guests = 700}) << stateVisitor() << false
                                         << int(FailureKind::validation) << PublicBookingFields::guests << 0;
        QTest::newRow("a taken evening") << crystalDinner(QDate(2026, 3, 16), 300) << stateVisitor() << false
                                         << int(FailureKind::conflict) << QString("SLOT_CONFLICT") << 1;
        QTest::newRow("connection lost") << good << stateVisitor() << true << int(FailureKind::network) << QString()
                                         << 1;
    }
    void failedSendReadyAgain()
    {
        QFETCH(ClientChoice, choice);
        QFETCH(ClientDetails, details);
        QFETCH(bool, connectionLost);
        QFETCH(int, kind);
        QFETCH(QString, named);
        QFETCH(int, sentFirst);
        m_sender = m_container->listen(clientRequestSenderProvider, [](const SubmitState &) {});
        ClientRequestSender &sender = m_container->read(clientRequestSenderProvider.notifier());
        if (connectionLost)
            m_server->held = QStringLiteral("/requests");
        QCoro::Task<Outcome<SentRequest>> sending = sender.send(m_link, choice, details);
        if (connectionLost) {
            VELMORA_TRY_COMPARE(m_server->gates.size(), 1);
            m_server->gates.first()->complete(false);
        }
        auto refused = settle(std::move(sending));
        QVERIFY(refused.ok() && refused.value->isErr());
        const SubmitState after = m_container->read(clientRequestSenderProvider);
        QVERIFY(!after.busy);
        QCOMPARE(after.failure, refused.value->failure());
        QCOMPARE(int(after.failure->kind()), kind);
        if (kind == int(FailureKind::validation)) {
            const auto *validation = dynamic_cast<const ValidationFailure *>(after.failure.get());
            QVERIFY(validation && validation->reasonFor(named));
        } else if (!named.isEmpty()) {
            QCOMPARE(after.failure->code(), std::optional(named));
        }
        QCOMPARE(m_server->count("POST", "/requests"), sentFirst);

        m_server->held.clear();
        auto mended = settle(sender.send(m_link, crystalDinner(QDate(2026, 4, 8), 300), stateVisitor()));
        QVERIFY(mended.ok() && mended.value->isOk());
        QCOMPARE(m_container->read(clientRequestSenderProvider), SubmitState());
        QCOMPARE(m_server->count("POST", "/requests"), sentFirst + 1);
    }

    // Items are grouped food, drinks, services, packages, equipment, each in the answer's order;
    // a kind without items has no group.
    void itemGroups_data()
    {
        QTest::addColumn<QList<CatalogItem>>("items");
        QTest::addColumn<QStringList>("grouped");
        QTest::newRow("services and food") << QList<CatalogItem>{itemOfKind("svc-dj", ServiceSpecifics{}),
                                                                 itemOfKind("food-a", FoodSpecifics{}),
                                                                 itemOfKind("svc-photo", ServiceSpecifics{}),
                                                                 itemOfKind("food-b", FoodSpecifics{})}
                                           << QStringList{"[food]", "food-a", "food-b", "[services]", "svc-dj", "svc-photo"};
        QTest::newRow("every kind, last first")
            << QList<CatalogItem>{itemOfKind("eq", EquipmentSpecifics{}), itemOfKind("pkg", PackageSpecifics{}),
                                  itemOfKind("svc", ServiceSpecifics{}), itemOfKind("drink", DrinkSpecifics{}),
                                  itemOfKind("food", FoodSpecifics{})}
            << QStringList{"[food]", "food", "[drinks]", "drink", "[services]", "svc", "[packages]", "pkg", "[equipment]", "eq"};
        QTest::newRow("none") << QList<CatalogItem>{} << QStringList{};
    }
    void itemGroups()
    {
        QFETCH(QList<CatalogItem>, items);
        QFETCH(QStringList, grouped);
        QCOMPARE(idsOf(groupLinkItems(items)), grouped);
    }

    // Through the providers against the demo: the items of a hall are its items grouped; a month
    // is the hall's month with its busy evening ending past midnight on the venue's clock (the
    // device runs in another zone); two months are two loads; each failure is the provider's error.
    void providersAgainstTheDemo()
    {
        const AsyncValue<QList<LinkItemGroup>> items = loadedIn(*m_container, linkItemsProvider(LinkHallKey{"CRYSTAL5W", "hall-crystal"}));
        const QList<CatalogItem> answered = valueOf(LoadLinkItems(m_container->read(publicBookingRepositoryProvider))
                                                        .call(m_link, "hall-crystal"));
        QVERIFY(!answered.isEmpty());
        QCOMPARE(items.value(), groupLinkItems(answered));

        const AsyncValue<HallCalendar> march = loadedIn(*m_container, hallCalendarProvider(HallMonthKey::of("CRYSTAL5W", "hall-crystal", QDate(2026, 3, 20))));
        QCOMPARE(march.value().days.size(), 31);
        const CalendarDay wedding = *march.value().day(QDate(2026, 3, 16));
        QCOMPARE(wedding.state, DayState::booked);
        QVERIFY(wedding.busy.contains(
            (WallClockSpan{WallClock(QDate(2026, 3, 16), QTime(19, 0)), WallClock(QDate(2026, 3, 17), QTime(1, 0))})));
        QCOMPARE(march.value().day(QDate(2026, 3, 5))->state, DayState::unavailable);
        const AsyncValue<HallCalendar> april = loadedIn(*m_container, hallCalendarProvider(HallMonthKey::of("CRYSTAL5W", "hall-crystal", QDate(2026, 4, 1))));
        QCOMPARE(april.value().days.first().date, QDate(2026, 4, 1));
        QCOMPARE(m_server->count("GET", "/calendar"), 2);

        QCOMPARE(loadedIn(*m_container, bookingLinkProvider(QString("NO-SUCH"))).error()->kind(), FailureKind::notFound);
        QCOMPARE(loadedIn(*m_container, hallCalendarProvider(HallMonthKey::of("NO-SUCH", "hall-crystal", QDate(2026, 4, 1)))).error()->kind(),
                 FailureKind::notFound);
        QCOMPARE(loadedIn(*m_container, linkItemsProvider(LinkHallKey{"NO-SUCH", "hall-crystal"})).error()->kind(), FailureKind::notFound);
        QCOMPARE(loadedIn(*m_container, requestStatusProvider(QString("st-nothing"))).error()->kind(), FailureKind::notFound);
        // A hall the link does not offer has no known zone: refused before any request.
        QCOMPARE(loadedIn(*m_container, hallCalendarProvider(HallMonthKey::of("CRYSTAL5W", "hall-pearl", QDate(2026, 4, 1)))).error()->code(),
                 std::optional<QString>("VENUE_ZONE_UNKNOWN"));
        QCOMPARE(m_server->count("GET", "/calendar"), 2);
    }

private:
    PublicBookingLink linkOf(const QString &code)
    {
        auto repository = m_container->read(publicBookingRepositoryProvider);
        return valueOf(repository->open(code));
    }
    void listenToQuote()
    {
        m_quote = m_container->listen(linkQuoteProvider, [](const LinkQuoteState &) {});
    }
    LinkQuoteController &controller() { return m_container->read(linkQuoteProvider.notifier()); }
    LinkQuoteState quoteState() { return m_container->read(linkQuoteProvider); }
    void settleEstimate(const ClientChoice &choice) { QVERIFY(settle(controller().estimate(m_link, choice)).ok()); }

    std::shared_ptr<HeldDemo> m_server;
    std::unique_ptr<Demo> m_demo;
    std::unique_ptr<ProviderContainer> m_container;
    PublicBookingLink m_link;
    ProviderSubscription m_quote;
    ProviderSubscription m_sender;
};

VELMORA_TEST_CLASS(BookStateTest)
#include "book_state_test.moc"
