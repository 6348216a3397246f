// The requests inbox and a request's page on real widgets against the demo backend, driven as a
// member drives them: the tabs and the venue chips (what is asked, what is listed, the empty
// views), a card opening its request, a request accepted as a hold from its page (landing on the
// booking) and another declined with a reason, the inbox and the waiting count following both; a
// request read in one session not kept for the next. Pictures of the inbox and of a request with
// clashes, in both languages.

#include "features/booking_requests/presentation/request_details_page.h"
#include "features/booking_requests/presentation/request_state.h"
#include "features/booking_requests/presentation/requests_page.h"
#include "features/booking_requests/presentation/widgets/request_card.h"
#include "features/booking_requests/presentation/widgets/request_sheets.h"
#include "features/booking_requests/providers/market_request_providers.h"
#include "features/bookings/domain/booking_use_cases.h"
#include "features/bookings/providers/booking_providers.h"
#include "demo_backend/demo_store.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "shared/state/revision.h"
#include "shared/state/shell_counts.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/overlays.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

using namespace velmora;
using namespace velmora::test;


namespace {

// The requests' repository of the program, with every inbox query written down.
class InboxRecorder final : public MarketRequestRepository {
public:
    // The recorder shares ownership of the repository it wraps and passes each call on to it, so
    // the tests still run against the demo data.
    explicit InboxRecorder(std::shared_ptr<MarketRequestRepository> real) : m_real(std::move(real)) {}

    // Oldest first, one entry per list query. Any list read that reaches this repository adds an
    // entry, the tests' own included, so compare last() before making another list call.
    QList<MarketRequestFilter> filters;

    QCoro::Task<Result<Paged<MarketRequest>>> listRequests(MarketRequestFilter filter, PageRequest page) override
    {
        // The copy is taken before the filter is moved into the real call; the other way round a
        // moved-from filter would be recorded. This is a plain function and not a coroutine, so
        // the entry exists as soon as the call is made, not when the task is awaited.
        filters.append(filter);
        return m_real->listRequests(std::move(filter), page);
    }
    QCoro::Task<Result<MarketRequest>> getRequest(QString id) override { return m_real->getRequest(std::move(id)); }
    QCoro::Task<Result<AcceptedRequest>> accept(QString id, AcceptRequestInput input) override
    {
        return m_real->accept(std::move(id), std::move(input));
    }
    QCoro::Task<Result<MarketRequest>> decline(QString id, DeclineRequestInput input) override
    {
        return m_real->decline(std::move(id), std::move(input));
    }
    QCoro::Task<Result<int>> pendingCount() override { return m_real->pendingCount(); }

private:
    std::shared_ptr<MarketRequestRepository> m_real;
};

// Climbs the parents to the nearest scroll area and stops there, so an outer scroll area around it
// is not moved. Without a scroll area it only settles. The widget must not be null.
void inboxScrollTo(QWidget *widget)
{
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
            scroll->ensureWidgetVisible(widget);
            break;
        }
    }
    settle();
}

// Clicks the centre of the widget the way a mouse would, once it is scrolled into view. A failed
// check returns from this helper only: the test is marked as failed, but the calling function goes
// on with its next line.
void inboxClick(QWidget *widget)
{
    // Checked first because the scrolling below dereferences the widget.
    QVERIFY2(widget, "no widget");
    inboxScrollTo(widget);
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// Gives the statuses as their enum numbers, for the failure message of the tab test.
QStringList statusNames(const QList<RequestCard *> &cards)
{
    QStringList names;
    for (const RequestCard *card : cards)
        names.append(QString::number(int(card->request().status)));
    return names;
}

} // namespace

class RequestsPagesTest : public QObject {
    Q_OBJECT
private:
    // The members are declared in the order they depend on each other, so they are destroyed in
    // reverse: window, container, recorder, world. cleanup() keeps the same order.
    std::unique_ptr<WidgetWorld> m_world;
    // The same object that the container is given as its repository, kept here so a test can read
    // the filters.
    std::shared_ptr<InboxRecorder> m_recorder;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through Qt's parent relation, so it is valid only while that window lives;
    // openWorld() sets it anew.
    QHBoxLayout *m_row = nullptr;

    // Builds the world, wraps its repository in the recorder, and makes a container and a window
    // on top of them. Call it once per test, after cleanup(): the first assignment would otherwise
    // destroy the old world while the old window and container still use it.
    void openWorld(const QString &language, int width = 1100, int height = 900)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        // The real repository is taken from the world before the override below is made, so the
        // recorder wraps the world's own binding and not itself.
        m_recorder = std::make_shared<InboxRecorder>(m_world->app.bound(marketRequestRepositoryProvider));
        m_container = std::make_unique<ProviderContainer>(m_world->overrides(
            {marketRequestRepositoryProvider.overrideWithValue(std::shared_ptr<MarketRequestRepository>(m_recorder))}));
        m_window = windowWith(*m_container, language, width, height);
        m_row = new QHBoxLayout(m_window.get());
        m_row->setContentsMargins(0, 0, 0, 0);
    }

    // Returns null when the inbox does not load in time, so callers check the result before using
    // it. The window owns the page.
    RequestsPage *addInbox()
    {
        auto *page = new RequestsPage(m_window.get());
        // Pages added later get the same stretch and stand beside this one, which is why the tests
        // that keep two pages open ask for a window 2000 wide.
        m_row->addWidget(page, 1);
        settle();
        if (!waitForInbox(page))
            return nullptr;
        return page;
    }
    // Waits on the inbox provider in the container, not on the page, which is only checked for
    // null. The settling afterwards gives the widgets time to show the new value.
    bool waitForInbox(RequestsPage *page) const
    {
        const bool loaded = QTest::qWaitFor([this] {
            const auto inbox = m_container->read(requestInboxProvider);
            // Both conditions are needed: a value alone could be the one from before a reload that
            // is still running.
            return inbox.hasValue() && !inbox.isLoading();
        });
        settle();
        return loaded && page;
    }
    // Puts a request's page to the right of what the row already holds. Returns null if the page
    // has no request before the wait runs out.
    RequestDetailsPage *addDetails(const QString &id)
    {
        auto *page = new RequestDetailsPage(id, m_window.get());
        m_row->addWidget(page, 1);
        settle();
        if (!QTest::qWaitFor([page] { return page->request().has_value(); }))
            return nullptr;
        settle();
        return page;
    }

    MarketRequest requestNamed(const QString &id) const
    {
        return valueOf(m_container->read(getMarketRequestProvider).call(id));
    }
    // Counts what the filter matches by asking for one page of 100, so the result is right only
    // while there are no more matches than that.
    int listedCount(const MarketRequestFilter &filter) const
    {
        return int(valueOf(m_container->read(listMarketRequestsProvider).call(filter, PageRequest{1, 100})).items.size());
    }
    // A waiting link request that nothing clashes with.
    MarketRequest freeRequest(const QString &except = {}) const
    {
        // The list gives the candidates in its own order, and the first that fits is read again by
        // its id, so the caller gets the single-request answer and not the list's entry.
        const Paged<MarketRequest> waiting = valueOf(m_container->read(listMarketRequestsProvider)
                                                         .call(MarketRequestFilter{{MarketRequestStatus::pending}, {}, {}},
                                                               PageRequest{1, 100}));
        for (const MarketRequest &request : waiting.items) {
            if (request.channel == RequestChannel::bookingLink && request.conflicts.isEmpty() && request.id != except)
                return requestNamed(request.id);
        }
        // Ends the whole test program, since no test that needs such a request could go on; it
        // also means no value has to be returned here.
        qFatal("no free request");
    }
    // Gives -1 until the count is known, so that an unloaded count is not mistaken for zero and a
    // wait for a count above 0 keeps polling.
    int waiting() const
    {
        const AsyncValue<int> count = m_container->read(pendingRequestsProvider);
        return count.hasValue() ? count.value() : -1;
    }

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // The window goes first because its widgets use the container, and the container before the
    // world its overrides come from.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_recorder.reset();
        m_world.reset();
        // A row may have run in another language, as the Arabic picture does, so the theme is put
        // back for the next one.
        useKitTheme(QStringLiteral("en"));
    }

    // Each tab asks for its statuses (none for All) of the chosen venue and lists only those; the
    // chips show the demo's three venues.
    void tabsAndVenues_data()
    {
        QTest::addColumn<int>("tab");
        // Chip 0 stands for all venues; chip n is the venue at index n - 1 of the entries.
        QTest::addColumn<int>("venueChip");
        QTest::addColumn<QSet<MarketRequestStatus>>("asked");
        using S = MarketRequestStatus;
        // An empty set means no restriction by status, not that nothing is asked for.
        QTest::newRow("all") << 0 << 0 << QSet<S>{};
        QTest::newRow("waiting") << 1 << 0 << QSet<S>{S::pending};
        QTest::newRow("accepted") << 2 << 0 << QSet<S>{S::accepted};
        QTest::newRow("declined, second venue") << 3 << 2 << QSet<S>{S::declined};
        QTest::newRow("cancelled or expired") << 4 << 0 << QSet<S>{S::cancelled, S::expired};
        QTest::newRow("all, first venue") << 0 << 1 << QSet<S>{};
    }
    void tabsAndVenues()
    {
        QFETCH(int, tab);
        QFETCH(int, venueChip);
        QFETCH(QSet<MarketRequestStatus>, asked);
        openWorld(QStringLiteral("en"));
        RequestsPage *page = addInbox();
        QVERIFY(page);
        QCOMPARE(page->tabBar()->count(), 5);
        QCOMPARE(page->tabBar()->tabAt(0)->label(), "All");
        QCOMPARE(page->tabBar()->tabAt(4)->label(), "Cancelled or expired");
        QVERIFY(page->venueChips()->isShowing());
        QCOMPARE(page->venueChips()->venueCount(), 3);
        // Before any click, the first load must have asked for everything.
        QCOMPARE(m_recorder->filters.last(), MarketRequestFilter{});

        inboxClick(page->tabBar()->tabAt(tab));
        if (venueChip > 0)
            inboxClick(page->venueChips()->chips().at(venueChip));
        // The clicks may start a new query, so the cards and the recorded filter are looked at
        // only after it has finished.
        QVERIFY(waitForInbox(page));
        std::optional<QString> venueId;
        QString venueName;
        if (venueChip > 0) {
            // The entries leave out the chip for all venues, hence the shift by one: with
            // venueChip 2 the chip clicked is chips().at(2) and its venue is entries().at(1).
            const FilterChipRow::Entry venue = page->venueChips()->entries().at(venueChip - 1);
            venueId = venue.id;
            venueName = venue.label;
        }
        const MarketRequestFilter expected{asked, venueId, {}};
        // Compared before listedCount() below, whose own list query could otherwise become the
        // last one recorded.
        QCOMPARE(m_recorder->filters.last(), expected);
        const QList<RequestCard *> cards = page->cards();
        // Without this an empty list would pass the loop below with nothing checked.
        QVERIFY(!cards.isEmpty());
        QCOMPARE(cards.size(), listedCount(expected));
        for (const RequestCard *card : cards) {
            QVERIFY2(asked.isEmpty() || asked.contains(card->request().status), qPrintable(statusNames(cards).join(u',')));
            if (venueChip > 0)
                QCOMPARE(card->request().venueName, venueName);
        }
        // A fixed number for the unfiltered row, so the page and listedCount() cannot agree on a
        // wrong total. Change it when the demo's requests change.
        if (tab == 0 && venueChip == 0)
            QCOMPARE(cards.size(), 27);
    }

    // An inbox with nothing to list says why: filtered by a tab and a venue that have none, or
    // nothing at all when the organization has no requests.
    void emptyInbox()
    {
        openWorld(QStringLiteral("en"));
        RequestsPage *page = addInbox();
        QVERIFY(page);
        // The seaside venue has accepted nothing.
        inboxClick(page->tabBar()->tabAt(2));
        QWidget *seaside = nullptr;
        const QList<FilterChipRow::Entry> venues = page->venueChips()->entries();
        // The chip is found by the venue's id, so the test does not depend on the order of the
        // venues. Again the chip is one further than the entry: index 1 is chip 2.
        for (int i = 0; i < venues.size(); ++i) {
            if (venues.at(i).id == QLatin1String("ven-seaside"))
                seaside = page->venueChips()->chips().at(i + 1);
        }
        QVERIFY(seaside);
        inboxClick(seaside);
        QVERIFY(waitForInbox(page));
        QVERIFY(page->cards().isEmpty());
        // Polled, because the view may become visible a little after the provider has its value.
        QTRY_VERIFY(page->emptyView()->isVisible());
        QCOMPARE(page->emptyView()->titleText()->text(), "No requests here");
        QCOMPARE(page->emptyView()->messageText()->text(), "No request has this status for this venue.");

        // No requests at all, on no tab and no venue.
        m_world->demo->backend->store().change(QStringLiteral("booking_requests"),
                                               [](QList<QJsonObject> &requests) { requests.clear(); });
        // The store is emptied before these clicks, so the unfiltered inbox they return to has
        // nothing to list. Both filters have to be cleared: the text expected below is the one for
        // an inbox without any.
        inboxClick(page->venueChips()->chips().at(0));
        inboxClick(page->tabBar()->tabAt(0));
        QVERIFY(waitForInbox(page));
        QTRY_VERIFY(page->emptyView()->isVisible());
        QCOMPARE(page->emptyView()->titleText()->text(), "No requests yet");
        QCOMPARE(page->emptyView()->messageText()->text(), "When a contractor sends a request through one of your booking links, it "
                                               "arrives here. Make a link from Bookings → Booking links.");
    }

    // A card opens its request's page.
    void aCardOpensItsRequest()
    {
        openWorld(QStringLiteral("en"));
        RequestsPage *page = addInbox();
        QVERIFY(page);
        RequestCard *card = page->cards().at(2);
        // Copied before the click, as the card may not outlive what the click sets off.
        const QString id = card->request().id;
        inboxClick(card);
        // The whole list is compared, so a second navigation would fail as well.
        QCOMPARE(*m_world->app.visited, QStringList{"/requests/" + id});
    }

    // Accepted as a hold from its page: the sheet places it, the page goes to the booking, and the
    // request, the waiting tab and the waiting count follow.
    void acceptedFromItsPage()
    {
        openWorld(QStringLiteral("en"), 2000, 1000);
        RequestsPage *inbox = addInbox();
        QVERIFY(inbox);
        inboxClick(inbox->tabBar()->tabAt(1));
        QVERIFY(waitForInbox(inbox));
        QTRY_VERIFY(waiting() > 0);
        const int waitingBefore = waiting();
        const int cardsBefore = int(inbox->cards().size());
        // On the waiting tab there is one card for each request in the count, which lets both be
        // expected to drop by one further down.
        QCOMPARE(cardsBefore, waitingBefore);
        // It has no conflicts, so the sheet can be submitted just as it opens, with no choice to
        // make about a clash.
        const MarketRequest request = freeRequest();
        RequestDetailsPage *page = addDetails(request.id);
        QVERIFY(page);
        QVERIFY(page->statusSentence()->text().startsWith("Nothing is booked yet. Answer by "));

        inboxClick(page->actionBar()->acceptButton());
        auto *sheet = topContent<AcceptRequestSheet>(m_window.get());
        QVERIFY(sheet);
        // The sheet loads the policy hours after it opens; submitting earlier would not test a
        // complete form.
        QVERIFY(QTest::qWaitFor([sheet] { return sheet->policyHours().has_value(); }));
        inboxClick(sheet->submitButton());
        // The sheet is looked up again rather than asked through the pointer, which may dangle
        // once it has closed.
        QTRY_VERIFY(!topContent<AcceptRequestSheet>(m_window.get()));
        QCOMPARE(m_world->app.visited->size(), 1);
        // Takes everything after the second slash: "/bookings/b1" splits into an empty part,
        // "bookings" and "b1". The next line then proves the prefix, and reading the booking
        // proves the id.
        const QString bookingId = m_world->app.visited->first().section(QLatin1Char('/'), 2);
        QCOMPARE(m_world->app.visited->first(), "/bookings/" + bookingId);
        const Booking booking = valueOf(GetBooking(m_container->read(bookingRepositoryProvider)).call(bookingId));
        QCOMPARE(booking.status, BookingStatus::hold);

        // From here on the values are polled, because the count, the page and the inbox each catch
        // up in their own time after the acceptance.
        QTRY_COMPARE(waiting(), waitingBefore - 1);
        QTRY_COMPARE(page->request()->status, MarketRequestStatus::accepted);
        QCOMPARE(page->statusSentence()->text(), "Accepted: booking " + booking.reference + " holds the date.");
        QVERIFY(!page->actionBar()->acceptButton()->isVisible());
        QTRY_VERIFY(page->actionBar()->openBookingButton()->isVisible());
        QVERIFY(waitForInbox(inbox));
        // The inbox is still on the waiting tab, so the accepted request leaves the list instead
        // of changing its badge.
        QTRY_COMPARE(int(inbox->cards().size()), cardsBefore - 1);
        QTRY_COMPARE(inbox->pageHeader()->subtitleText()->text(),
                     QString::number(waitingBefore - 1) + " waiting for your answer");
    }

    // Declined with a reason from its page: the status card says so with the reason, and the
    // waiting count and the inbox follow.
    void declinedFromItsPage()
    {
        openWorld(QStringLiteral("en"), 2000, 1000);
        RequestsPage *inbox = addInbox();
        QVERIFY(inbox);
        // The inbox stays on the All tab here, so the request remains listed after it is declined
        // and its card can be checked.
        QTRY_VERIFY(waiting() > 0);
        const int waitingBefore = waiting();
        const MarketRequest request = requestNamed(QStringLiteral("req-subaie-reception"));
        // Makes sure the demo's record can still be answered before the page and its decline
        // button are used.
        QCOMPARE(request.status, MarketRequestStatus::pending);
        RequestDetailsPage *page = addDetails(request.id);
        QVERIFY(page);

        inboxClick(page->actionBar()->declineButton());
        auto *sheet = topContent<DeclineRequestSheet>(m_window.get());
        QVERIFY(sheet);
        QWidget *editor = sheet->reasonField()->editor();
        editor->setFocus();
        // Typed with spaces around it; the check below looks for the words inside the line,
        // whatever becomes of the spaces.
        QTest::keyClicks(editor, QStringLiteral("  Fully booked that week "));
        settle();
        inboxClick(sheet->submitButton());
        QTRY_VERIFY(!topContent<DeclineRequestSheet>(m_window.get()));

        QTRY_COMPARE(page->request()->status, MarketRequestStatus::declined);
        QCOMPARE(page->statusSentence()->text(), "Declined, and they’ve been told.");
        // The prefix and the typed words must be in the same text of the status card, so a reason
        // shown elsewhere on the page does not count.
        bool reasonShown = false;
        for (const AppText *text : page->statusCard()->findChildren<AppText *>())
            reasonShown = reasonShown || (text->text().startsWith("Reason: ") && text->text().contains("Fully booked that week"));
        QVERIFY(reasonShown);
        // An answered request leaves no action to take.
        QVERIFY(page->actionBar()->shown().isEmpty());
        QTRY_COMPARE(waiting(), waitingBefore - 1);
        QVERIFY(waitForInbox(inbox));
        // Stays false both when the request is missing from the inbox and when its badge says
        // something else.
        bool listedDeclined = false;
        for (const RequestCard *card : inbox->cards()) {
            if (card->request().id == request.id)
                listedDeclined = card->statusBadge()->label() == QLatin1String("Declined");
        }
        QVERIFY(listedDeclined);
    }

    // A request read in one session is not kept for the next: signed out, nothing is shown and
    // nothing asked; another member signed in reads it afresh.
    void keptRequestsGoAtSignOut()
    {
        openWorld(QStringLiteral("en"));
        const QString id = QStringLiteral("req-hamdan-wedding");
        const QString path = QStringLiteral("/booking-requests/") + id;
        {
            // The subscription ends with this block, so what follows shows whether the request is
            // kept once nobody listens.
            ProviderSubscription shown =
                m_container->listen(marketRequestProvider(id), [](const AsyncValue<MarketRequest> &) {});
            QTRY_VERIFY(m_container->read(marketRequestProvider(id)).hasValue());
        }
        settle();
        // Counted after settling, so a read still under way is included and cannot be taken for a
        // new one later.
        const int reads = m_world->app.requests("GET", path);
        // Reading without a listener still gives the value, and the unchanged number of GETs shows
        // it was not fetched again.
        QVERIFY(m_container->read(marketRequestProvider(id)).hasValue());
        QCOMPARE(m_world->app.requests("GET", path), reads);

        m_container->read(widgetSessionForTest.notifier()).set(std::nullopt);
        settle();
        {
            ProviderSubscription shown =
                m_container->listen(marketRequestProvider(id), [](const AsyncValue<MarketRequest> &) {});
            settle();
            // Checked while something listens, so the missing value comes from the ended session
            // and not from a provider nobody has started.
            QVERIFY(!m_container->read(marketRequestProvider(id)).hasValue());
        }
        settle();
        QCOMPARE(m_world->app.requests("GET", path), reads);

        m_container->read(widgetSessionForTest.notifier()).set(demoSession(QStringLiteral("usr-other")));
        settle();
        ProviderSubscription shown = m_container->listen(marketRequestProvider(id), [](const AsyncValue<MarketRequest> &) {});
        // Has to come straight after listening, before events are processed: a value present
        // already at this point could only be one kept from the first member. The wait on the next
        // line then lets the new read arrive.
        QVERIFY(!m_container->read(marketRequestProvider(id)).hasValue());
        QTRY_VERIFY(m_container->read(marketRequestProvider(id)).hasValue());
        // Exactly one more read, so the second member's request is fetched, and fetched once.
        QCOMPARE(m_world->app.requests("GET", path), reads + 1);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    // The inbox, and a waiting link request whose time a booking takes.
    void pictures()
    {
        QFETCH(QString, language);
        openWorld(language, 1100, 1000);
        RequestsPage *inbox = addInbox();
        QVERIFY(inbox);
        // The count is waited for so that the picture is not taken before it is known.
        QTRY_VERIFY(waiting() > 0);
        settle();
        // An empty result means that no picture was written.
        QVERIFY(!savePngIn(QStringLiteral("booking_requests"), m_window.get(), "requests_inbox_" + language).isEmpty());
        // Deleting the page also takes it out of the row, so the request's page has the whole
        // window in the second picture.
        delete inbox;
        RequestDetailsPage *page = addDetails(QStringLiteral("req-hamdan-wedding"));
        QVERIFY(page);
        // These cards must exist before the picture is taken, or it would not show a request with
        // clashes.
        QVERIFY(page->conflictsCard());
        QVERIFY(page->choiceCard());
        QVERIFY(page->messageCard());
        QVERIFY(page->contractorCard());
        QVERIFY(!savePngIn(QStringLiteral("booking_requests"), m_window.get(), "request_conflicts_" + language).isEmpty());
    }
};

// The moc file is included after this because a class with Q_OBJECT defined in a .cpp file needs
// its generated code in the same file.
VELMORA_TEST_CLASS(RequestsPagesTest)
#include "requests_pages_test.moc"
