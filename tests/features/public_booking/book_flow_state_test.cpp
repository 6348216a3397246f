// The booking flow's state against the demo server: four or five steps by what the link offers,
// Next held back on each step with the failing fields (the event type only once the choice is
// valid, an unreadable guests text marked alone), Back keeping everything picked and typed, one
// send for two presses, and a send the server refuses keeping the flow with its failure.

#include "book_pages_support.h"
#include "features/public_booking/presentation/book_flow_state.h"
#include "features/public_booking/presentation/book_state.h"
#include "platform/async/fire_and_forget.h"

#include <QSignalSpy>

using namespace velmora;
using namespace velmora::test;

Q_DECLARE_METATYPE(velmora::BookStep)

namespace {

QStringList flowFailureKeys(const FailurePtr &failure)
{
    QStringList keys;
    if (const auto *validation = dynamic_cast<const ValidationFailure *>(failure.get())) {
        for (const auto &[key, reason] : validation->reasons())
            keys.append(key);
        if (keys.isEmpty() && validation->field())
            keys.append(*validation->field());
    }
    keys.sort();
    return keys;
}

} // namespace

class BookFlowStateTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QObject> m_host;

    BookFlowState *openFlow(const QString &code)
    {
        const PublicBookingLink link = openedLink(*m_container, code);
        return new BookFlowState(link, m_host.get());
    }

    // The Crystal Hall link on its when step with a valid choice and, when asked, an event type.
    BookFlowState *validWhen(bool withEventType)
    {
        BookFlowState *flow = openFlow(crystalLinkCode);
        const OfferedHall hall = flow->hall()->second;
        const SpaceSession evening = *hall.space.session(crystalEveningId);
        flow->update(flow->choice().copyWith(
            {.date = freeCrystalEvening(*m_container),
             .slot = BookingSlot(SessionSlot{evening.id, evening.name, evening.range})}));
        flow->edit(&BookFlowTexts::guests, QStringLiteral("400"));
        if (withEventType)
            flow->chooseEventType(QStringLiteral("0"));
        return flow;
    }

    void fillDetails(BookFlowState *flow)
    {
        flow->edit(&BookFlowTexts::firstName, QStringLiteral("Fahad"));
        flow->edit(&BookFlowTexts::lastName, QStringLiteral("Al-Harbi"));
        flow->edit(&BookFlowTexts::phone, QStringLiteral("+966 50 777 1234"));
        flow->edit(&BookFlowTexts::title, QStringLiteral("Al-Harbi wedding"));
    }

    int sends() const { return m_world->app.requests("POST", "/book/" + crystalLinkCode + "/requests"); }

private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<WidgetWorld>(QStringLiteral("en"), pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_host = std::make_unique<QObject>();
        provideContainer(m_host.get(), *m_container);
    }
    void cleanup()
    {
        m_host.reset();
        m_container.reset();
        m_world.reset();
    }

    void stepsByLink_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("steps");
        QTest::addColumn<BookStep>("first");
        QTest::addColumn<QString>("hallId");
        QTest::addColumn<QString>("venueId");
        QTest::newRow("one hall") << crystalLinkCode << 4 << BookStep::when << "hall-crystal" << "ven-palace";
        QTest::newRow("one venue, several halls") << palaceLinkCode << 5 << BookStep::place << "" << "ven-palace";
        QTest::newRow("several venues") << everyVenueCode << 5 << BookStep::place << "" << "";
    }
    // A single hall skips the place step and is chosen from the start; a single venue is open.
    void stepsByLink()
    {
        QFETCH(QString, code);
        QFETCH(int, steps);
        QFETCH(BookStep, first);
        QFETCH(QString, hallId);
        QFETCH(QString, venueId);
        BookFlowState *flow = openFlow(code);
        QCOMPARE(flow->steps().size(), steps);
        QCOMPARE(flow->step(), first);
        QCOMPARE(flow->position(), 0);
        QCOMPARE(flow->choice().hallId.value_or(QString()), hallId);
        QCOMPARE(flow->venueId().value_or(QString()), venueId);
        QCOMPARE(flow->month(), QDate(2026, 12, 1));
        flow->back();
        QCOMPARE(flow->step(), first);
    }

    void nextHeldBack_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("guestsUnreadable");
        QTest::addColumn<BookStep>("after");
        QTest::newRow("place without a hall") << "place" << QStringList{"hallId"} << false << BookStep::place;
        QTest::newRow("when without a day: the choice's errors only")
            << "when-empty" << QStringList{"eventDate", "guests", "sessionId"} << false << BookStep::when;
        QTest::newRow("when valid without an event type") << "when-no-type" << QStringList{"eventType"} << false
                                                          << BookStep::when;
        QTest::newRow("guests not a number") << "guests-letters" << QStringList{} << true << BookStep::when;
        QTest::newRow("guests too long to read") << "guests-long" << QStringList{} << true << BookStep::when;
        QTest::newRow("menu left empty moves on") << "menu" << QStringList{} << false << BookStep::details;
        QTest::newRow("details without a phone")
            << "details-no-phone" << QStringList{"contactPhone"} << false << BookStep::details;
        QTest::newRow("details blank") << "details-blank"
                                       << QStringList{"contactFirstName", "contactLastName", "contactPhone"} << false
                                       << BookStep::details;
    }
    void nextHeldBack()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, keys);
        QFETCH(bool, guestsUnreadable);
        QFETCH(BookStep, after);
        BookFlowState *flow = nullptr;
        if (setup == "place") {
            flow = openFlow(palaceLinkCode);
        } else if (setup == "when-empty") {
            flow = openFlow(crystalLinkCode);
        } else if (setup == "when-no-type") {
            flow = validWhen(false);
        } else if (setup.startsWith("guests")) {
            flow = validWhen(true);
            flow->edit(&BookFlowTexts::guests, setup == "guests-letters" ? QStringLiteral("12x")
                                                                         : QStringLiteral("123456789012345678901234"));
        } else {
            flow = validWhen(true);
            flow->next();
            QCOMPARE(flow->step(), BookStep::menu);
            if (setup.startsWith("details")) {
                flow->next();
                if (setup == "details-no-phone") {
                    fillDetails(flow);
                    flow->edit(&BookFlowTexts::phone, QStringLiteral("   "));
                }
            }
        }
        const ClientChoice before = flow->choice();
        flow->next();
        QCOMPARE(flow->step(), after);
        QCOMPARE(flowFailureKeys(flow->localFailure()), keys);
        QCOMPARE(flow->reader().unreadable().contains(PublicBookingFields::guests), guestsUnreadable);
        if (guestsUnreadable)
            QCOMPARE(flow->choice(), before);
    }

    // An edit clears the check's failure; the marks of the guests go at the next Next.
    // The hours the when step offers: the hall's range, never a whole day (a 24-hour span starts
    // where it ends, which a request cannot say), and none when only a whole day would do.
    void hourBounds_data()
    {
        QTest::addColumn<int>("minHours");
        QTest::addColumn<int>("maxHours");
        QTest::addColumn<int>("lowest");  // 0: no hourly booking offered
        QTest::addColumn<int>("highest");
        QTest::newRow("two to six") << 2 << 6 << 2 << 6;
        QTest::newRow("up to a whole day") << 1 << 24 << 1 << 23;
        QTest::newRow("a whole day only") << 24 << 24 << 0 << 0;
        QTest::newRow("23 exactly") << 23 << 23 << 23 << 23;
        QTest::newRow("no minimum") << 0 << 3 << 1 << 3;
        QTest::newRow("minimum above maximum") << 5 << 3 << 0 << 0;
    }
    void hourBounds()
    {
        QFETCH(int, minHours);
        QFETCH(int, maxHours);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        const std::optional<std::pair<int, int>> bounds =
            bookHourBounds(HourlyPricing{Money(), minHours, maxHours});
        QCOMPARE(bounds.has_value(), lowest > 0);
        if (bounds)
            QCOMPARE(*bounds, std::pair(lowest, highest));
        QVERIFY(!bookHourBounds(std::nullopt));
    }

    // Every slot the when step makes from a start hour and a length stays valid against the
    // hall's hourly range, crossing midnight when it must.
    void hourlySlots_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("range");
        QTest::newRow("evening") << 18 << 2 << "18:00–20:00";
        QTest::newRow("past midnight") << 23 << 4 << "23:00–03:00";
        QTest::newRow("eight from six") << 18 << 8 << "18:00–02:00";
        QTest::newRow("longest") << 0 << 23 << "00:00–23:00";
        QTest::newRow("longest across") << 7 << 23 << "07:00–06:00";
    }
    void hourlySlots()
    {
        QFETCH(int, start);
        QFETCH(int, hours);
        QFETCH(QString, range);
        const HourlySlot slot = bookHourlySlot(start, hours);
        QCOMPARE(slot.range.toString(), range);
        QCOMPARE(slot.hours(), hours);
        QVERIFY(slot.isWholeHours());

        OfferedHall hall = openedLink(*m_container, crystalLinkCode).venues.constFirst().halls.constFirst();
        hall.space.hourly = HourlyPricing{Money(), 1, 24};
        ClientChoice choice;
        choice.hallId = hall.id();
        choice.date = QDate(2027, 3, 1);
        choice.slot = BookingSlot(slot);
        choice.guests = hall.space.guests.minGuests;
        QVERIFY(!choice.validate(hall));
    }

    // A session's state comes from the day; a day that does not list it, or no day, is unknown.
    void sessionStates()
    {
        CalendarDay day;
        day.date = QDate(2027, 3, 1);
        day.state = DayState::partlyBooked;
        day.sessions = {{QStringLiteral("a"), DayState::free}, {QStringLiteral("b"), DayState::booked}};
        QCOMPARE(bookSessionState(day, QStringLiteral("a")), DayState::free);
        QCOMPARE(bookSessionState(day, QStringLiteral("b")), DayState::booked);
        QCOMPARE(bookSessionState(day, QStringLiteral("c")), DayState::unknown);
        QCOMPARE(bookSessionState(std::nullopt, QStringLiteral("a")), DayState::unknown);
    }

    // Tapping a hall: the one already chosen keeps the whole choice; another keeps only the guests,
    // since the day's state, the sessions and the items were the other hall's.
    void choiceForHall_data()
    {
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the chosen hall") << "hall-a" << true;
        QTest::newRow("another hall") << "hall-b" << false;
    }
    void choiceForHall()
    {
        QFETCH(QString, tapped);
        QFETCH(bool, kept);
        ClientChoice choice;
        choice.hallId = QStringLiteral("hall-a");
        choice.date = QDate(2027, 3, 1);
        choice.slot = BookingSlot(bookHourlySlot(18, 4));
        choice.guests = 120;
        choice.items = {ItemSelection{QStringLiteral("item-1"), 2, std::nullopt, {}, std::nullopt}};
        const ClientChoice next = bookChoiceForHall(choice, tapped);
        QCOMPARE(next.hallId, std::optional(tapped));
        QCOMPARE(next.guests, 120);
        if (kept) {
            QCOMPARE(next, choice);
            return;
        }
        QVERIFY(!next.date);
        QVERIFY(!next.slot);
        QVERIFY(next.items.isEmpty());
    }

    // The menu's selections go into the choice without drawing the step again; the same list twice
    // asks nothing more.
    void itemsEdited()
    {
        BookFlowState *flow = openFlow(crystalLinkCode);
        QSignalSpy redraws(flow, &BookFlowState::changed);
        QSignalSpy edits(flow, &BookFlowState::choiceEdited);
        const QList<ItemSelection> items{ItemSelection{QStringLiteral("item-1"), 3, std::nullopt, {}, std::nullopt}};
        flow->editItems(items);
        QCOMPARE(flow->choice().items, items);
        QCOMPARE(redraws.count(), 0);
        QCOMPARE(edits.count(), 1);
        flow->editItems(items);
        QCOMPARE(edits.count(), 1);
    }

    // Typing the guests reads them into the choice at once (0 for an empty or unreadable text),
    // keeps the text as typed and never draws the step again.
    void guestsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("guests");
        QTest::newRow("number") << "250" << 250;
        QTest::newRow("spaces") << " 40 " << 40;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("too large") << "99999999999" << 0;
    }
    void guestsTyped()
    {
        QFETCH(QString, text);
        QFETCH(int, guests);
        BookFlowState *flow = openFlow(crystalLinkCode);
        flow->update(flow->choice().copyWith({.guests = 7}));
        QSignalSpy redraws(flow, &BookFlowState::changed);
        QSignalSpy edits(flow, &BookFlowState::choiceEdited);
        flow->editGuests(text);
        QCOMPARE(flow->choice().guests, guests);
        QCOMPARE(flow->texts().guests, text);
        QCOMPARE(redraws.count(), 0);
        QCOMPARE(edits.count(), 1);
    }

    void editClearsTheFailure()
    {
        BookFlowState *flow = validWhen(false);
        flow->next();
        QVERIFY(flow->localFailure());
        QSignalSpy errors(flow, &BookFlowState::errorsChanged);
        flow->edit(&BookFlowTexts::title, QStringLiteral("T"));
        QVERIFY(!flow->localFailure());
        QCOMPARE(errors.size(), 1);
    }

    // Going back from the review to the when step and on again keeps the day, slot, guests and
    // every detail; entering the review asks for the estimate again.
    void backKeepsEverything()
    {
        BookFlowState *flow = validWhen(true);
        flow->next();
        flow->next();
        fillDetails(flow);
        flow->edit(&BookFlowTexts::groomName, QStringLiteral("  Fahad  "));
        flow->next();
        QCOMPARE(flow->step(), BookStep::review);
        const ClientChoice choice = flow->choice();
        const ClientDetails details = flow->readDetails();
        QCOMPARE(details.couple.groomName, QStringLiteral("Fahad"));
        QCOMPARE(choice.guests, 400);
        flow->back();
        flow->back();
        flow->back();
        QCOMPARE(flow->step(), BookStep::when);
        QCOMPARE(flow->position(), 0);
        QCOMPARE(flow->texts().guests, QStringLiteral("400"));
        flow->next();
        flow->next();
        QCOMPARE(flow->texts().phone, QStringLiteral("+966 50 777 1234"));
        // A blank estimate: only entering the review can bring one back.
        m_container->invalidate(linkQuoteProvider);
        QVERIFY(!m_container->read(linkQuoteProvider).quote);
        flow->next();
        QCOMPARE(flow->step(), BookStep::review);
        QCOMPARE(flow->choice(), choice);
        QCOMPARE(flow->readDetails(), details);
        QTRY_VERIFY_WITH_TIMEOUT(m_container->read(linkQuoteProvider).quote.has_value(), patience(10000));
    }

    // Two presses while the first send runs send one request; the flow then holds the answer.
    void sendsOnce()
    {
        BookFlowState *flow = validWhen(true);
        flow->next();
        flow->next();
        fillDetails(flow);
        flow->next();
        QCOMPARE(flow->step(), BookStep::review);
        const int before = sends();
        fireAndForget(flow->send(), "the first press");
        QVERIFY(flow->sending());
        fireAndForget(flow->send(), "the second press");
        QTRY_VERIFY_WITH_TIMEOUT(flow->sent().has_value(), patience(10000));
        QCOMPARE(sends(), before + 1);
        QVERIFY(!flow->sent()->statusToken.isEmpty());
        QCOMPARE(flow->sent()->status, MarketRequestStatus::pending);
        QVERIFY(!flow->sending());
    }

    // A day already gone is refused by the server: the flow stays on the review step with the
    // failure shown, and the when step finds it under the day.
    void refusedSendKeepsTheFlow()
    {
        BookFlowState *flow = validWhen(true);
        flow->update(flow->choice().copyWith({.date = m_container->read(clockProvider)->today().addDays(-3)}));
        flow->next();
        flow->next();
        fillDetails(flow);
        flow->next();
        QCOMPARE(flow->step(), BookStep::review);
        const ClientChoice choice = flow->choice();
        fireAndForget(flow->send(), "the send");
        QTRY_VERIFY_WITH_TIMEOUT(!flow->sending(), patience(10000));
        QVERIFY(!flow->sent());
        QCOMPARE(flow->step(), BookStep::review);
        QVERIFY(flow->shownFailure());
        QCOMPARE(flow->choice(), choice);
        const FailurePtr refused = flow->shownFailure();
        flow->back();
        flow->back();
        flow->back();
        QCOMPARE(flow->step(), BookStep::when);
        // Not the flow's own check: the sender's failure stays until the next send.
        QVERIFY(!flow->localFailure());
        QCOMPARE(flow->shownFailure(), refused);
        flow->edit(&BookFlowTexts::guests, QStringLiteral("401"));
        QCOMPARE(flow->shownFailure(), refused);
    }
};

VELMORA_TEST_CLASS(BookFlowStateTest)
#include "book_flow_state_test.moc"
