// The requests pages' words and views on requests made here: the WhatsApp message in the request's
// language (whatever its code looks like), the card of each status, the waiting count under the
// inbox's title in both languages, the details page's action bar by what the server allows, the
// contact's launches, and a request whose typed texts look like markup shown as plain text.

#include "features/booking_requests/presentation/request_details_page.h"
#include "features/booking_requests/presentation/request_labels.h"
#include "features/booking_requests/presentation/requests_page.h"
#include "features/booking_requests/presentation/widgets/request_card.h"
#include "features/booking_requests/providers/market_request_providers.h"
#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/date_tile.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "shared/state/shell_counts.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"

#include <QUrlQuery>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;


namespace {

// The instant the cards and pages of this test are drawn at.
QDateTime viewsNow()
{
    // Fixed in UTC so that the time left on a card doesn't depend on the machine's clock. Expiry,
    // creation and decision times below are offsets from it: the default expiry, 5 h 20 min later,
    // is 14:20 UTC on the same day.
    return QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC);
}

// The base request: a test takes one, changes the fields it is about and leaves the rest. The
// expected texts further down spell out its number, hall, venue, session and date as literals, so
// a value changed here has to be changed in those rows too.
MarketRequest madeRequest(MarketRequestStatus status = MarketRequestStatus::pending)
{
    MarketRequest request;
    request.id = QStringLiteral("req-made");
    request.number = QStringLiteral("RQ-4100");
    request.status = status;
    request.venueName = QStringLiteral("Al Noor Palace");
    request.hallName = QStringLiteral("Crystal Hall");
    // 24 December 2026 is a Thursday; the rows expect this window as "Thu, 24 Dec 2026 · 8:00 PM –
    // 11:00 PM" in the message, and its hours alone on the card.
    request.window = EventWindow{QDate(2026, 12, 24), DailyTimeRange{LocalTime(20, 0), LocalTime(23, 0)}};
    request.sessionId = QStringLiteral("ses-evening");
    request.sessionName = QStringLiteral("Evening");
    request.eventType = Lookup{QStringLiteral("0"), QStringLiteral("Wedding")};
    request.guests = 250;
    // The phone is in local form, with a leading 0 and no country code. The tests about launches
    // replace both the phone and the e-mail.
    request.contact = RequestContact{QStringLiteral("Huda"), QStringLiteral("Al-Mansour"),
                                     QStringLiteral("0551234567"), QStringLiteral("huda@example.sa")};
    request.expiresAt = viewsNow().addSecs(5 * 3600 + 20 * 60);
    request.createdAt = viewsNow().addDays(-1);
    request.channel = RequestChannel::bookingLink;
    request.linkName = QStringLiteral("Crystal weddings");
    request.language = QStringLiteral("en");
    // Other statuses keep an empty set, so a test that wants actions on them has to add them
    // itself, as `actionBar` does.
    if (status == MarketRequestStatus::pending)
        request.allowedActions = {MarketRequestAction::accept, MarketRequestAction::decline};
    return request;
}

// The program's rows with one request read from a repository of its own, a waiting count, and the
// clock at `viewsNow`.
class MadeRequests final : public MarketRequestRepository {
public:
    // Served by both the list and the single read, whatever id is asked for. Set it before the
    // page opens, since the page reads it on loading.
    MarketRequest shown;
    int waiting = 0;
    // Wins over `waiting`, so a row can hold a count of 7 and still fail; the page must then not
    // show the 7.
    bool countFails = false;

    // The filter is ignored and the asked page number is echoed back, with a total of one request
    // on one page, so any page asked for looks like the last one.
    QCoro::Task<Result<Paged<MarketRequest>>> listRequests(MarketRequestFilter, PageRequest page) override
    {
        Paged<MarketRequest> one;
        one.items = {shown};
        one.meta.page = page.page;
        one.meta.total = 1;
        one.meta.totalPages = 1;
        co_return Ok(std::move(one));
    }
    QCoro::Task<Result<MarketRequest>> getRequest(QString) override { co_return Ok(shown); }
    // Answering fails here and leaves `shown` as it was. The tests of this class check which
    // buttons are offered and never press Accept or Decline.
    QCoro::Task<Result<AcceptedRequest>> accept(QString, AcceptRequestInput) override
    {
        co_return Err{UnknownFailure::make(QStringLiteral("NOT_HERE"))};
    }
    QCoro::Task<Result<MarketRequest>> decline(QString, DeclineRequestInput) override
    {
        co_return Err{UnknownFailure::make(QStringLiteral("NOT_HERE"))};
    }
    // Read through `pendingRequestsProvider` for the inbox's subtitle; the failure is checked
    // before the number is looked at.
    QCoro::Task<Result<int>> pendingCount() override
    {
        if (countFails)
            co_return Err{UnknownFailure::make(QStringLiteral("COUNT_FAILED"))};
        co_return Ok(waiting);
    }
};

// Whether a shown text of `view` says `text`.
bool viewSays(const QWidget *view, const QString &text)
{
    // Looks at texts at any depth below `view`. `isVisible` also needs each parent up to the
    // window to be shown, so a text in a hidden section doesn't count. The comparison is exact,
    // direction marks included.
    for (const AppText *shown : view->findChildren<AppText *>()) {
        if (shown->isVisible() && shown->text() == text)
            return true;
    }
    return false;
}

// The texts of `view`'s detail rows, "label: value".
QStringList rowsOf(const QWidget *view)
{
    // Rows come in the order `findChildren` gives them, hidden ones too. A row without a label
    // gives a text that starts with ": ", which the expected rows of `choiceCard` rely on.
    QStringList rows;
    for (const AppDetailRow *row : view->findChildren<AppDetailRow *>())
        rows.append(row->labelText()->text() + QStringLiteral(": ") + row->valueText()->text());
    return rows;
}

// What a text says once its direction marks are left out.
QString withoutMarks(QString text)
{
    // These are invisible Unicode characters: isolates (2066–2069), embeddings with their closing
    // mark (202A–202C) and the two single marks (200E, 200F). A text that carries them would not
    // equal the same words typed in a test. The line separator, U+2028, is not among them and
    // stays.
    for (const char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u202A', u'\u202B', u'\u202C', u'\u200E',
                                u'\u200F'})
        text.remove(QChar(mark));
    return text;
}

} // namespace

// Each `_data` slot fills a table and the slot of the same name runs once per row. `open` builds a
// new world, container and window for each run, and `cleanup` takes them down after it, also when
// a check has failed and returned early.
class RequestViewsTest : public QObject {
    Q_OBJECT
private:
    // Holds the language and the clock, and records what the page did: links in `opened`, routes
    // in `app.visited`. Made anew by `open`, so the records start empty for each row.
    std::unique_ptr<WidgetWorld> m_world;
    // Shared with the provider override, so a test can set its fields and the page's providers see
    // them. A test that needs its own values assigns this before `open`.
    std::shared_ptr<MadeRequests> m_requests;
    // The widgets in `m_window` read their providers from here, so it must outlive the window.
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;

    // Builds in the order of dependence: world, container from the world's overrides, window on
    // the container. The returned layout belongs to the window, and widgets added to it are owned
    // by the window as well.
    QVBoxLayout *open(const QString &language, int width = 1100, int height = 900)
    {
        m_world = std::make_unique<WidgetWorld>(language, viewsNow());
        // Keeps a repository the caller has already prepared; only a test that sets none, such as
        // `cardByStatus`, gets a default one.
        if (!m_requests)
            m_requests = std::make_shared<MadeRequests>();
        // The pointer is converted to the interface's type so that the override hands the program
        // a `MarketRequestRepository` and not the class of this test.
        m_container = std::make_unique<ProviderContainer>(m_world->overrides(
            {marketRequestRepositoryProvider.overrideWithValue(std::shared_ptr<MarketRequestRepository>(m_requests))}));
        m_window = windowWith(*m_container, language, width, height);
        auto *column = new QVBoxLayout(m_window.get());
        // Without margins the page gets the full width and height asked for, and a layout that
        // depends on the width sees that number.
        column->setContentsMargins(0, 0, 0, 0);
        return column;
    }

    // Opens the details page on `request` and returns it once the request has loaded, or null if
    // it never does. Callers check the pointer with QVERIFY before using it. The page belongs to
    // the window, so it is valid until `cleanup`.
    RequestDetailsPage *openDetails(const MarketRequest &request, const QString &language = QStringLiteral("en"))
    {
        // Assigned before `open`, which would otherwise make an empty repository of its own and
        // the page would load a request without any values.
        m_requests = std::make_shared<MadeRequests>();
        m_requests->shown = request;
        QVBoxLayout *column = open(language);
        auto *page = new RequestDetailsPage(request.id, m_window.get());
        column->addWidget(page);
        settle();
        // The read ends through the event loop, so the wait turns it until the request is there.
        // The second `settle` below lets the views built from that request be laid out before a
        // test reads or clicks them.
        if (!QTest::qWaitFor([page] { return page->request().has_value(); }))
            return nullptr;
        settle();
        return page;
    }

private Q_SLOTS:
    void cleanup()
    {
        // The window goes first because its widgets use the container, and the container goes
        // before the world whose overrides it was built from. The theme is then set back to
        // English, so that an Arabic row doesn't decide how the next test starts.
        m_window.reset();
        m_container.reset();
        m_world.reset();
        m_requests.reset();
        useKitTheme(QStringLiteral("en"));
    }

    // The message in the request's language, whatever the program's: a code that is not Arabic (a
    // third language, none, upper case, with a region) never fails and reads as English; the status
    // page's line only with a token; an accepted request without a reference names its number.
    void whatsAppText_data()
    {
        // An empty `reference` or `token` stands for a field left unset, not for an empty text;
        // `whatsAppText` assigns them only when they have content.
        QTest::addColumn<QString>("language");
        QTest::addColumn<MarketRequestStatus>("status");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        // The token "t/1?" is chosen for its two special characters: they must arrive as %2F and
        // %3F, otherwise the slash would split the path and the question mark would start a query.
        const QString follow = QStringLiteral("\nFollow your request here: https://velmora.example/book/status/t%2F1%3F");
        const QString when = QStringLiteral("Thu, 24 Dec 2026 · 8:00 PM – 11:00 PM");
        // Shared by the English pending rows, so rows with different language codes must give the
        // very same message, letter for letter.
        const QString pendingEn = "Hello Huda, this is Al Noor Event Halls. We’ve received your booking request RQ-4100 for "
                                  "Crystal Hall on " + when + ", and we’ll answer you soon.";
        QTest::newRow("pending en") << "en" << MarketRequestStatus::pending << "" << "t/1?" << pendingEn + follow;
        QTest::newRow("pending no token") << "en" << MarketRequestStatus::pending << "" << "" << pendingEn;
        QTest::newRow("upper case English") << "EN" << MarketRequestStatus::pending << "" << "" << pendingEn;
        QTest::newRow("no language") << "" << MarketRequestStatus::pending << "" << "" << pendingEn;
        QTest::newRow("a third language") << "fr" << MarketRequestStatus::pending << "" << "" << pendingEn;
        QTest::newRow("English with a region") << "en_GB" << MarketRequestStatus::pending << "" << "" << pendingEn;
        QTest::newRow("accepted with reference")
            << "en" << MarketRequestStatus::accepted << "BK-2207" << ""
            << "Hello Huda, good news from Al Noor Event Halls: we’ve accepted your booking request RQ-4100 for Crystal Hall "
               "on " + when + ". Your booking is BK-2207.";
        QTest::newRow("accepted without reference")
            << "en" << MarketRequestStatus::accepted << "" << ""
            << "Hello Huda, good news from Al Noor Event Halls: we’ve accepted your booking request RQ-4100 for Crystal Hall "
               "on " + when + ". Your booking is RQ-4100.";
        QTest::newRow("declined") << "en" << MarketRequestStatus::declined << "" << ""
                                  << "Hello Huda, this is Al Noor Event Halls. We’re sorry, we can’t take your booking "
                                     "request RQ-4100 for Crystal Hall on " + when + ".";
        // The three statuses share one neutral sentence that gives only the request's number, with
        // no hall and no date. The row's name carries the status as a number to keep the three
        // apart.
        for (const MarketRequestStatus status :
             {MarketRequestStatus::cancelled, MarketRequestStatus::expired, MarketRequestStatus::unknown})
            QTest::newRow(qPrintable(QStringLiteral("closed %1").arg(int(status))))
                << "en" << status << "" << ""
                << "Hello Huda, this is Al Noor Event Halls, about your booking request RQ-4100.";
        const QString whenAr = QStringLiteral("الخميس، ٢٤ ديسمبر ٢٠٢٦، ٨:٠٠ م – ١١:٠٠ م");
        // Keeps %1 where the date and times go; `whatsAppText` fills it in when the row runs.
        const QString pendingAr = QStringLiteral("مرحبًا هدى، معك Al Noor Event Halls. استلمنا طلب الحجز RQ-4100 لـCrystal Hall في ")
                                  + QStringLiteral("%1، وسنرد عليك قريبًا.");
        QTest::newRow("pending ar") << "ar" << MarketRequestStatus::pending << "" << "t/1?"
                                    << pendingAr + "\nتابع طلبك هنا: https://velmora.example/book/status/t%2F1%3F";
        QTest::newRow("Arabic upper case with a region") << "AR-sa" << MarketRequestStatus::pending << "" << "" << pendingAr;
        // Has no %1, since this sentence gives no date, so it is compared exactly as written.
        QTest::newRow("closed ar") << "ar" << MarketRequestStatus::expired << "" << ""
                                   << QStringLiteral("مرحبًا هدى، معك Al Noor Event Halls، بخصوص طلب الحجز RQ-4100.");
    }
    void whatsAppText()
    {
        QFETCH(QString, language);
        QFETCH(MarketRequestStatus, status);
        QFETCH(QString, reference);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        MarketRequest request = madeRequest(status);
        request.language = language;
        // Covers "ar" as well as "AR-sa". Only the first name changes; the hall and organization
        // names stay in Latin letters inside the Arabic sentence, as the expected texts have them.
        if (language.startsWith(QLatin1String("ar"), Qt::CaseInsensitive))
            request.contact.firstName = QStringLiteral("هدى");
        if (!reference.isEmpty())
            request.bookingReference = reference;
        if (!token.isEmpty())
            request.statusToken = token;
        const QString said =
            requestWhatsAppText(request, QStringLiteral("Al Noor Event Halls"), BookingPages(QStringLiteral("https://velmora.example")));
        // English rows hold no %1 and must skip this step: their link contains %2F and %3F, and
        // `arg` would take %2 for a place to fill.
        if (expected.contains(QLatin1String("%1"))) {
            // The Arabic day and times as the Arabic formatters write them, checked apart below.
            const QString when = whenTextPlain(AppFormatters::forLanguage(QStringLiteral("ar")), request.window);
            // Both sides of the final comparison use the same formatter, so a wrong one would go
            // unnoticed there. Looking for the day 24 in Arabic digits makes sure it really writes
            // Arabic.
            QVERIFY2(when.contains(QStringLiteral("٢٤")), qPrintable(when));
            // `arg` replaces only the lowest numbered place, here %1, so the %2F and %3F of a link
            // in the same text are left alone.
            expected = expected.arg(when);
        }
        QCOMPARE(said, expected);
    }

    // A request's card by status: the tile's tone, the badges, the facts and how long is left to
    // answer (only while it waits).
    void cardByStatus_data()
    {
        // `expiresInMinutes` counts from `viewsNow`, and a negative number is a time already past.
        // `fromLink` and `answer` are empty where the card should show no such text.
        QTest::addColumn<MarketRequestStatus>("status");
        QTest::addColumn<RequestChannel>("channel");
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<int>("expiresInMinutes");
        QTest::addColumn<int>("guests");
        QTest::addColumn<QString>("statusLabel");
        QTest::addColumn<AppTone>("tile");
        QTest::addColumn<QString>("fromLink");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("guestsText");
        // 320 minutes are 5 h 20 min, and the card names whole hours only, rounded down: 5 hours.
        QTest::newRow("waiting, hours left") << MarketRequestStatus::pending << RequestChannel::bookingLink << "Crystal weddings"
                                             << 5 * 60 + 20 << 250 << "Waiting for you" << AppTone::brand
                                             << "From link: Crystal weddings" << "Answer within 5 hours" << "250 guests";
        // With the ten seconds added in the slot this request has 10 s left: not yet past, but
        // less than a minute, so no number is given. One guest checks the singular.
        QTest::newRow("waiting, under a minute") << MarketRequestStatus::pending << RequestChannel::velmora << "" << 0 << 1
                                                 << "Waiting for you" << AppTone::brand << "" << "Answer within any moment"
                                                 << "1 guest";
        // 3 × 1440 + 600 minutes are 3 days and 10 hours, shown as 3 days. The link has no name,
        // so the badge falls back to its general wording.
        QTest::newRow("waiting, days left") << MarketRequestStatus::pending << RequestChannel::bookingLink << "" << 3 * 1440 + 600
                                            << 80 << "Waiting for you" << AppTone::brand << "From a booking link"
                                            << "Answer within 3 days" << "80 guests";
        QTest::newRow("waiting, minutes left") << MarketRequestStatus::pending << RequestChannel::velmora << "" << 45 << 2
                                               << "Waiting for you" << AppTone::brand << "" << "Answer within 45 minutes"
                                               << "2 guests";
        // An hour is still left on this one and on the declined and cancelled rows; the empty
        // answer text shows that the status decides, not the time.
        QTest::newRow("accepted") << MarketRequestStatus::accepted << RequestChannel::bookingLink << "Palace" << 60 << 300
                                  << "Accepted" << AppTone::neutral << "From link: Palace" << "" << "300 guests";
        QTest::newRow("declined") << MarketRequestStatus::declined << RequestChannel::velmora << "" << 60 << 300 << "Declined"
                                  << AppTone::neutral << "" << "" << "300 guests";
        QTest::newRow("cancelled") << MarketRequestStatus::cancelled << RequestChannel::velmora << "" << 60 << 300
                                   << "Cancelled" << AppTone::neutral << "" << "" << "300 guests";
        QTest::newRow("expired") << MarketRequestStatus::expired << RequestChannel::velmora << "" << -60 << 300 << "Expired"
                                 << AppTone::neutral << "" << "" << "300 guests";
        // A status the program doesn't know is labelled with the name the server sent, which the
        // slot sets to "onHold".
        QTest::newRow("unknown") << MarketRequestStatus::unknown << RequestChannel::velmora << "" << 60 << 300 << "onHold"
                                 << AppTone::neutral << "" << "" << "300 guests";
    }
    void cardByStatus()
    {
        QFETCH(MarketRequestStatus, status);
        QFETCH(RequestChannel, channel);
        QFETCH(QString, linkName);
        QFETCH(int, expiresInMinutes);
        QFETCH(int, guests);
        QFETCH(QString, statusLabel);
        QFETCH(AppTone, tile);
        QFETCH(QString, fromLink);
        QFETCH(QString, answer);
        QFETCH(QString, guestsText);
        MarketRequest request = madeRequest(status);
        request.channel = channel;
        request.linkName = linkName.isEmpty() ? std::nullopt : std::optional<QString>(linkName);
        // The ten seconds put each time just past a whole minute: 45 gives 2710 s, which still
        // reads as 45 minutes, and 0 gives a time shortly ahead instead of the deadline itself.
        request.expiresAt = viewsNow().addSecs(qint64(expiresInMinutes) * 60 + 10);
        request.guests = guests;
        if (status == MarketRequestStatus::unknown)
            request.unknownStatusName = QStringLiteral("onHold");
        QVBoxLayout *column = open(QStringLiteral("en"), 600, 300);
        auto *card = new RequestCard(request);
        column->addWidget(card);
        settle();
        QCOMPARE(card->headingText(), "Huda Al-Mansour");
        QCOMPARE(card->statusBadge()->label(), statusLabel);
        // Checks that the card takes its tone from the shared style, not which tone that is; the
        // tile's tone is the one spelled out in the rows.
        QCOMPARE(card->statusBadge()->tone(), RequestStatusStyle::tone(status));
        QCOMPARE(card->dateTile()->tone(), tile);
        // A request that didn't come through a link has no badge at all, so a null badge is
        // compared as an empty text.
        QCOMPARE(card->fromLinkBadge() ? card->fromLinkBadge()->label() : QString(), fromLink);
        QCOMPARE(card->answerText(), answer);
        QCOMPARE(card->detailsText(), "Wedding · RQ-4100");
        // Parts of one fact are joined by a dot with single spaces, and the facts themselves by a
        // dot with two spaces on each side.
        QCOMPARE(card->factsText(), "Crystal Hall · Al Noor Palace  ·  Evening · 8:00 PM – 11:00 PM  ·  " + guestsText);
    }

    // The inbox's subtitle follows the waiting count: its own sentence for none (and for a failed
    // count), then the plural forms of each language.
    void waitingSubtitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en 0") << "en" << 0 << false << "Nothing waiting for your answer";
        QTest::newRow("en 1") << "en" << 1 << false << "1 waiting for your answer";
        QTest::newRow("en 12") << "en" << 12 << false << "12 waiting for your answer";
        // A count above 999 is written with its thousands separator.
        QTest::newRow("en 1200") << "en" << 1200 << false << "1,200 waiting for your answer";
        // The count is 7 here, and 3 in the Arabic row, so a page that used the number despite the
        // failure would be caught.
        QTest::newRow("en failed") << "en" << 7 << true << "Nothing waiting for your answer";
        QTest::newRow("ar 0") << "ar" << 0 << false << "لا طلبات بانتظار ردك";
        // One row for each further Arabic plural form: one, two, few (3), many (11) and other
        // (100). One and two are written as words without a digit, and the noun changes between 3,
        // 11 and 100.
        QTest::newRow("ar 1") << "ar" << 1 << false << "طلب واحد بانتظار ردك";
        QTest::newRow("ar 2") << "ar" << 2 << false << "طلبان بانتظار ردك";
        QTest::newRow("ar 3") << "ar" << 3 << false << "٣ طلبات بانتظار ردك";
        QTest::newRow("ar 11") << "ar" << 11 << false << "١١ طلبًا بانتظار ردك";
        QTest::newRow("ar 100") << "ar" << 100 << false << "١٠٠ طلب بانتظار ردك";
        QTest::newRow("ar failed") << "ar" << 3 << true << "لا طلبات بانتظار ردك";
    }
    void waitingSubtitle()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(bool, fails);
        QFETCH(QString, expected);
        // The repository is filled before `open`, because the page starts reading the count as
        // soon as it is built.
        m_requests = std::make_shared<MadeRequests>();
        m_requests->shown = madeRequest();
        m_requests->waiting = count;
        m_requests->countFails = fails;
        QVBoxLayout *column = open(language);
        auto *page = new RequestsPage(m_window.get());
        column->addWidget(page);
        settle();
        // The subtitle is meaningful only once the count has come back. A failed count also ends
        // the loading, so the wait finishes for those rows as well.
        QTRY_VERIFY(!m_container->read(pendingRequestsProvider).isLoading());
        settle();
        QCOMPARE(page->pageHeader()->subtitleText()->text(), expected);
    }

    // The action bar offers what the server allows: Accept alone when only that is allowed, Open
    // booking alone for an accepted request with a booking, nothing to answer for an unknown status.
    void actionBar_data()
    {
        QTest::addColumn<MarketRequestStatus>("status");
        // Numbers of `MarketRequestAction`, cast back in the slot: 0 is accept and 1 is decline.
        // Reordering that enum would change what these rows mean.
        QTest::addColumn<QList<int>>("allowed");
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QStringList>("shown");
        // The order matters: Decline comes before Accept in the bar, whatever the order of the
        // allowed actions.
        QTest::newRow("waiting, both") << MarketRequestStatus::pending << QList<int>{0, 1} << false
                                       << QStringList{"Decline", "Accept"};
        QTest::newRow("waiting, accept only") << MarketRequestStatus::pending << QList<int>{0} << false << QStringList{"Accept"};
        QTest::newRow("accepted with booking") << MarketRequestStatus::accepted << QList<int>{} << true
                                               << QStringList{"Open booking"};
        // Both actions are allowed here and still nothing is shown: a status the program can't
        // interpret outweighs the server's list.
        QTest::newRow("unknown status") << MarketRequestStatus::unknown << QList<int>{0, 1} << false << QStringList{};
        QTest::newRow("declined") << MarketRequestStatus::declined << QList<int>{} << false << QStringList{};
    }
    void actionBar()
    {
        QFETCH(MarketRequestStatus, status);
        QFETCH(QList<int>, allowed);
        QFETCH(bool, booked);
        QFETCH(QStringList, shown);
        MarketRequest request = madeRequest(status);
        // `madeRequest` has already allowed both actions for a waiting request, so the set is
        // emptied before the row's own are put in.
        request.allowedActions.clear();
        for (const int action : allowed)
            request.allowedActions.insert(MarketRequestAction(action));
        if (booked) {
            // The button opens the booking by its id, not by its reference: the route expected
            // below ends in "bkg-made", not in "BK-2207".
            request.bookingId = QStringLiteral("bkg-made");
            request.bookingReference = QStringLiteral("BK-2207");
        }
        RequestDetailsPage *page = openDetails(request);
        QVERIFY(page);
        QStringList labels;
        for (AppButton *button : page->actionBar()->shown())
            labels.append(button->label());
        QCOMPARE(labels, shown);
        if (booked) {
            QTest::mouseClick(page->actionBar()->openBookingButton(), Qt::LeftButton);
            settle();
            QCOMPARE(*m_world->app.visited, QStringList{"/bookings/bkg-made"});
        }
    }

    // Calling dials "+" and digits only; an e-mail that could add headers is not offered; WhatsApp
    // opens the contact's chat, the number completed with the organization's country code.
    void contactLaunches_data()
    {
        // An empty `mailed` means that the e-mail row must not be tappable and must open nothing.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("dialled");
        QTest::addColumn<QString>("mailed");
        QTest::newRow("plain") << "+966 55 123-4567" << "huda@example.sa" << "tel:+966551234567" << "mailto:huda@example.sa";
        // Only the letters and signs are dropped, so the 9 after "ext=" stays: 966551234567
        // followed by 9.
        QTest::newRow("letters in the phone") << "+966551234567;ext=9" << "huda@example.sa" << "tel:+9665512345679"
                                              << "mailto:huda@example.sa";
        // In a mailto link a question mark starts the header fields, so this address would add a
        // bcc. The next row does the same check for the ampersand, which separates such fields.
        QTest::newRow("question mark in the e-mail") << "0551234567" << "huda@example.sa?bcc=x@evil.example"
                                                     << "tel:0551234567" << "";
        QTest::newRow("ampersand in the e-mail") << "0551234567" << "huda&x@example.sa" << "tel:0551234567" << "";
    }
    void contactLaunches()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, dialled);
        QFETCH(QString, mailed);
        MarketRequest request = madeRequest();
        request.contact.phone = phone;
        request.contact.email = email;
        RequestDetailsPage *page = openDetails(request);
        QVERIFY(page);
        // A Saudi organization: a local number gets its dialling code in the chat's address.
        AuthSession saudi = demoSession();
        saudi.organization->countryCode = QStringLiteral("SA");
        // The session changes while the page is already open, so `settle` lets the new country
        // reach it before the first click.
        m_container->read(widgetSessionForTest.notifier()).set(saudi);
        settle();
        QVERIFY(page->phoneRow()->isTappable());
        QTest::mouseClick(page->phoneRow(), Qt::LeftButton);
        settle();
        QCOMPARE(m_world->opened->size(), 1);
        // The local number is dialled as it was typed, 0551234567, even though the country is now
        // known; only the chat's address gets the country code.
        QCOMPARE(m_world->opened->first().toString(QUrl::FullyEncoded), dialled);
        QCOMPARE(page->emailRow()->isTappable(), !mailed.isEmpty());
        // Called directly, not by a click, so the handler itself must refuse an unfit address and
        // not just leave the row untappable. The number of opened links then stays at 1.
        page->email();
        settle();
        QCOMPARE(m_world->opened->size(), mailed.isEmpty() ? 1 : 2);
        if (!mailed.isEmpty())
            QCOMPARE(m_world->opened->last().toString(QUrl::FullyEncoded), mailed);
        // Emptied so that the chat is the only link counted below.
        m_world->opened->clear();
        QTest::mouseClick(page->whatsAppButton(), Qt::LeftButton);
        settle();
        QCOMPARE(m_world->opened->size(), 1);
        const QUrl chat = m_world->opened->first();
        QCOMPARE(chat.scheme(), "https");
        // 0551234567 loses its leading 0 and gains 966. Comparing only the start also fits the row
        // whose phone ends in one more 9.
        QVERIFY2(chat.path().startsWith("/966551234567"), qPrintable(chat.toString()));
        // The text is read back decoded from the query, so this also shows that spaces and commas
        // survived the encoding.
        QVERIFY(QUrlQuery(chat).queryItemValue("text", QUrl::FullyDecoded).startsWith("Hello Huda, this is Al Noor Event Halls."));
    }

    void markupShownAsTyped_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    // What the requester typed that looks like markup and links (names, title, message, items, the
    // reason) is shown exactly as typed; the picture shows the tags.
    void markupShownAsTyped()
    {
        QFETCH(QString, language);
        // Declined, because the reason is checked on the status card further down.
        MarketRequest request = madeRequest(MarketRequestStatus::declined);
        request.contact.firstName = QStringLiteral("<b>Huda</b>");
        request.contact.lastName = QStringLiteral("<a href=\"https://evil.example\">click</a>");
        // "&amp;amp;" must stay as these five characters; a view that took the title for markup
        // would show a bare "&".
        request.title = QStringLiteral("<h1>Big</h1> &amp; bold");
        request.message = QStringLiteral("<img src=x onerror=alert(1)>\nSee https://evil.example/<i>now</i>");
        request.items = {RequestedItem{QStringLiteral("<u>Gold menu</u>"), 2, 3, {QStringLiteral("<s>Dessert</s>")}}};
        request.declineReason = QStringLiteral("<font color=red>Full</font>");
        request.decidedAt = viewsNow().addSecs(-3600);
        request.decidedByName = QStringLiteral("Sara");
        request.couple = EventCouple{QStringLiteral("<b>Omar</b>"), QString(), QString(), QString()};
        RequestDetailsPage *page = openDetails(request, language);
        QVERIFY(page);
        QCOMPARE(page->pageHeader()->titleText()->text(), "<b>Huda</b> <a href=\"https://evil.example\">click</a>");
        const auto *message = page->messageCard()->findChild<AppText *>(QStringLiteral("requestMessage"));
        QVERIFY(message);
        // The message's line break reaches the view as U+2028, the line separator, so the expected
        // text holds that character and not "\n".
        QCOMPARE(withoutMarks(message->text()),
                 QString("<img src=x onerror=alert(1)>") + QChar(QChar::LineSeparator) + "See https://evil.example/<i>now</i>");
        const QStringList choices = rowsOf(page->choiceCard());
        // Searches the rows for the typed text instead of comparing them whole, since the labels
        // differ between the two languages.
        QVERIFY2(std::any_of(choices.cbegin(), choices.cend(),
                             [](const QString &row) { return withoutMarks(row).contains("<h1>Big</h1> &amp; bold"); }),
                 qPrintable(choices.join(u'|')));
        QVERIFY2(std::any_of(choices.cbegin(), choices.cend(),
                             [](const QString &row) {
                                 // The item and its choice have to stand in the same row, not
                                 // merely somewhere on the card.
                                 const QString shown = withoutMarks(row);
                                 return shown.contains("<u>Gold menu</u>") && shown.contains("<s>Dessert</s>");
                             }),
                 qPrintable(choices.join(u'|')));
        bool reasonShown = false;
        for (const AppText *text : page->statusCard()->findChildren<AppText *>())
            reasonShown = reasonShown || withoutMarks(text->text()).contains("<font color=red>Full</font>");
        QVERIFY(reasonShown);
        // English only: the second sentence is in English, and `viewSays` compares without leaving
        // out direction marks.
        if (language == QLatin1String("en")) {
            QVERIFY(viewSays(page->contactCard(), "<b>Huda</b> <a href=\"https://evil.example\">click</a>"));
            QVERIFY(viewSays(page->statusCard(), "Declined, and they’ve been told."));
        }
        // The language is part of the picture's name, so the two rows don't overwrite each other.
        // An empty result counts as a picture that wasn't saved.
        QVERIFY(!savePngIn(QStringLiteral("booking_requests"), m_window.get(), "request_markup_" + language).isEmpty());
    }

    // The choice card of a link request: an unnamed link reads as a booking link (general or
    // personal alike), items with their quantity and hours, and nothing chosen.
    void choiceCard_data()
    {
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<QList<RequestedItem>>("items");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("unnamed link, nothing chosen")
            << "" << QList<RequestedItem>{} << QStringList{"Through: A booking link", "Menu: Nothing chosen"};
        // A quantity of 1 is left out while 2 is shown, hours follow with their singular or
        // plural, and the chosen extras come last. Only the first item carries the "Menu" label;
        // the later ones have none, hence the leading ": ".
        QTest::newRow("named link, items") << "Crystal weddings"
                                           << QList<RequestedItem>{{"Gold menu", 1, std::nullopt, {}},
                                                                   {"Photographer", 2, 1, {"Album"}},
                                                                   {"Sound", 1, 4, {}}}
                                           << QStringList{"Through: Crystal weddings", "Menu: Gold menu",
                                                          ": Photographer · 2 · 1 hour · Album", ": Sound · 4 hours"};
    }
    void choiceCard()
    {
        QFETCH(QString, linkName);
        QFETCH(QList<RequestedItem>, items);
        QFETCH(QStringList, rows);
        MarketRequest request = madeRequest();
        request.linkName = linkName.isEmpty() ? std::nullopt : std::optional<QString>(linkName);
        request.items = items;
        RequestDetailsPage *page = openDetails(request);
        QVERIFY(page);
        // Checked first because `rowsOf` uses the pointer without a test of its own.
        QVERIFY(page->choiceCard());
        QStringList shown;
        for (const QString &row : rowsOf(page->choiceCard()))
            shown.append(withoutMarks(row));
        // Compares the full list, so an extra row, a missing one or a changed order fails.
        QCOMPARE(shown, rows);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it;
// without that include its meta-object would be missing at link time.
VELMORA_TEST_CLASS(RequestViewsTest)
#include "request_views_test.moc"
