// The public pages on real widgets against the demo backend: the book page in each of its states
// (open, closed, used with its request, unknown, a lost network then "Try again", loading), a
// visitor walking the steps with the keyboard and mouse to the sent view, the status page of that
// request before and after a member declines it, the choice kept through a language switch, and
// the pictures of the pages at compact and expanded widths in both languages.

#include "book_pages_support.h"
#include "features/booking_requests/providers/market_request_providers.h"
#include "features/public_booking/presentation/book_flow_state.h"
#include "features/public_booking/presentation/book_page.h"
#include "features/public_booking/presentation/book_state.h"
#include "features/public_booking/presentation/request_status_page.h"
#include "features/bookings/presentation/menu_picker.h"
#include "features/bookings/presentation/quote_panel.h"
#include "features/public_booking/presentation/widgets/book_cards.h"
#include "features/public_booking/presentation/widgets/book_flow.h"
#include "features/public_booking/presentation/widgets/book_place_step.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_spinner.h"
#include "features/public_booking/presentation/widgets/month_calendar.h"
#include "features/public_booking/presentation/widgets/public_frame.h"
#include "kit/design_system/app_button.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/app_formatters.h"
#include "features/halls/presentation/hall_labels.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/language/language_controls.h"
#include "kit/language/locale_controller.h"
#include "kit/widgets/async_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

void pagesClick(QWidget *widget)
{
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    settle();
}

// Types into a field's editor as a person does.
void pagesType(AppTextField *field, const QString &text)
{
    QVERIFY(field);
    QWidget *editor = field->editor();
    editor->setFocus();
    typeText(editor, text);
    settle();
}

// Replaces what a field holds as a person does: everything selected, then typed over.
void pagesRetype(AppTextField *field, const QString &text)
{
    QVERIFY(field);
    QWidget *editor = field->editor();
    editor->setFocus();
    QTest::keySequence(editor, QKeySequence::SelectAll);
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, text);
    settle();
}

// Opens a dropdown's list and clicks its entry at `index`.
void pagesChoose(AppDropdownField *field, int index)
{
    QVERIFY(field);
    AppOverlayRoute *route = field->open();
    QVERIFY(route);
    settle();
    auto *list = qobject_cast<AppMenuList *>(route->content());
    if (!list)
        list = route->content()->findChild<AppMenuList *>();
    QVERIFY(list);
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPoint(20, 8 + index * AppMenuList::rowHeight + AppMenuList::rowHeight / 2));
    // The choice redraws the step: the field may be gone now.
    settle();
}

} // namespace

class BookPagesTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<InterfaceLanguageBinding> m_language;
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_column = nullptr;

    void openWorld(const QString &language, int width = 1200, int height = 900)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, height);
        m_language = std::make_unique<InterfaceLanguageBinding>(*m_container);
        // The kit's test window pins its language; the program's windows follow the language
        // owner, as this one must for the top bar's switch to change it.
        m_window->unsetLocale();
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    template <typename Page>
    Page *addPage(const QString &key)
    {
        auto *page = new Page(key, m_window.get());
        m_column->addWidget(page, 1);
        settle();
        return page;
    }

    BookPage *openedBook(const QString &code)
    {
        auto *page = addPage<BookPage>(code);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, patience(10000)))
            return nullptr;
        settle();
        return page;
    }

    RequestStatusPage *openedStatus(const QString &token)
    {
        auto *page = addPage<RequestStatusPage>(token);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, patience(10000)))
            return nullptr;
        settle();
        return page;
    }

    // The flow of a link opened in a new world; null when the page shows no flow.
    BookFlow *openedFlow(const QString &code, const QString &language = QStringLiteral("en"), int width = 1200)
    {
        openWorld(language, width, 900);
        BookPage *page = openedBook(code);
        return page ? page->flow() : nullptr;
    }

    template <typename T>
    static T *named(QWidget *in, const QString &name)
    {
        return in ? in->findChild<T *>(name) : nullptr;
    }

    // Fills the when step of the Crystal Hall link: the month moved to the day's, the day tapped on
    // the calendar, the evening's chip tapped once the month has loaded, the guests typed and the
    // wedding chosen.
    void fillWhen(BookFlow *flow, const QDate &day)
    {
        pickDay(flow, day);
        QWidget *evening = eveningChip(flow);
        QVERIFY(evening);
        pagesClick(evening);
        pagesType(named<AppTextField>(flow->stepView(), "guests"), QStringLiteral("400"));
        auto *type = named<AsyncDropdownField>(flow->stepView(), "eventType");
        QVERIFY(type);
        QTRY_VERIFY_WITH_TIMEOUT(!type->field()->entries().isEmpty(), patience(10000));
        pagesChoose(type->field(), 0);
    }

    // The chip of the Crystal Hall evening once the month has loaded and it can be picked; null
    // when it never can.
    AppChip *eveningChip(BookFlow *flow)
    {
        AppChip *chip = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                chip = named<AppChip>(flow->stepView(), "session:" + crystalEveningId);
                return chip && chip->isEnabled();
            },
            patience(10000));
        return ready ? chip : nullptr;
    }

    // Moves the when step's calendar to the month of `day` and taps the day once it can be picked.
    void pickDay(BookFlow *flow, const QDate &day)
    {
        auto *calendar = named<MonthCalendar>(flow->stepView(), "calendar");
        QVERIFY(calendar);
        for (int moves = 0; moves < 24 && calendar && QDate(calendar->month().year(), calendar->month().month(), 1) <
                                                              QDate(day.year(), day.month(), 1);
             ++moves) {
            pagesClick(calendar->header()->nextButton());
            calendar = named<MonthCalendar>(flow->stepView(), "calendar");
        }
        QVERIFY(calendar);
        QTRY_VERIFY_WITH_TIMEOUT(calendar->dayCell(day) && calendar->dayCell(day)->isPickable(), patience(10000));
        pagesClick(calendar->dayCell(day));
        QCOMPARE(flow->state()->choice().date, std::optional(day));
    }

    // The first day from `from` whose calendar says free for the chosen hall.
    QDate firstFreeDay(BookFlow *flow, const QDate &from)
    {
        const PublicBookingLink link = flow->state()->link();
        const QString hallId = *flow->state()->choice().hallId;
        for (int month = 0; month < 3; ++month) {
            const QDate first = QDate(from.year(), from.month(), 1).addMonths(month);
            const HallCalendar calendar = valueOf(m_container->read(loadHallCalendarProvider).call(link, hallId, first));
            for (const CalendarDay &day : calendar.days) {
                if (day.date >= from && day.state == DayState::free)
                    return day.date;
            }
        }
        return {};
    }

    void fillDetails(BookFlow *flow)
    {
        pagesType(named<AppTextField>(flow->stepView(), "contactFirstName"), QStringLiteral("Fahad"));
        pagesType(named<AppTextField>(flow->stepView(), "contactLastName"), QStringLiteral("Al-Harbi"));
        pagesType(named<AppTextField>(flow->stepView(), "contactPhone"), QStringLiteral("+966 50 777 1234"));
    }

    // The Crystal Hall link walked to its review step.
    BookFlow *walkedToReview(BookPage *page)
    {
        BookFlow *flow = page->flow();
        if (!flow)
            return nullptr;
        fillWhen(flow, freeCrystalEvening(*m_container));
        pagesClick(flow->primaryButton());
        if (flow->state()->step() != BookStep::menu)
            return nullptr;
        pagesClick(flow->primaryButton());
        fillDetails(flow);
        pagesClick(flow->primaryButton());
        return flow->state()->step() == BookStep::review ? flow : nullptr;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        m_language.reset();
        m_container.reset();
        m_world.reset();
        useKitTheme(QStringLiteral("en"));
    }

    void pageStates_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("frameTitle");
        QTest::newRow("open") << crystalLinkCode << "" << "" << "" << "Al Noor Event Halls";
        QTest::newRow("expired") << "SH3P6TJU" << "This booking link isn’t open"
                                 << "Ask Al Noor Event Halls for a new link to send your request." << ""
                                 << "Al Noor Event Halls";
        QTest::newRow("used with its request") << "MZ5K8NCA" << "You’ve sent your request"
                                               << "This link was for one request, and it’s on its way. See where it stands."
                                               << "See your request" << "Al Noor Event Halls";
        QTest::newRow("unknown code") << "NO-SUCH-LINK" << "This link doesn’t exist"
                                      << "Check the address, or ask the venue for its booking link." << "" << "";
    }
    // What each kind of link shows, with the business named in the top bar once a link is loaded.
    void pageStates()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, action);
        QFETCH(QString, frameTitle);
        openWorld(QStringLiteral("en"));
        BookPage *page = openedBook(code);
        QVERIFY(page);
        QCOMPARE(page->frame()->title().value_or(QString()), frameTitle);
        QCOMPARE(page->frame()->titleText()->isVisible(), !frameTitle.isEmpty());
        QCOMPARE(page->frame()->captionText()->text(), QStringLiteral("Booking request"));
        if (title.isEmpty()) {
            QVERIFY(page->flow());
            QVERIFY(!page->message());
            return;
        }
        QVERIFY(!page->flow());
        QVERIFY(page->message());
        QCOMPARE(page->message()->title(), title);
        QCOMPARE(page->message()->message(), message);
        QCOMPARE(page->message()->actionButton() ? page->message()->actionButton()->label() : QString(), action);
        if (!action.isEmpty()) {
            pagesClick(page->message()->actionButton());
            QVERIFY(!m_world->app.visited->isEmpty());
            QVERIFY(m_world->app.visited->last().startsWith(QStringLiteral("/book/status/")));
        }
    }

    // A lost network says so with "Try again"; trying shows the spinner (the business kept from
    // no earlier load: none), then the flow once the network is back.
    void networkThenRetry()
    {
        openWorld(QStringLiteral("en"));
        m_world->demo->backend->failNext("GET", "/book/" + crystalLinkCode, demo::DemoFault::connectionLost());
        auto *page = addPage<BookPage>(crystalLinkCode);
        QTRY_VERIFY_WITH_TIMEOUT(page->message(), patience(10000));
        QCOMPARE(page->message()->title(), QStringLiteral("This page couldn’t load"));
        QCOMPARE(page->message()->message(),
                 QStringLiteral("Can’t reach the server. Check your connection and try again."));
        QVERIFY(!page->frame()->title());
        AppButton *retry = page->message()->actionButton();
        QVERIFY(retry);
        QCOMPARE(retry->label(), QStringLiteral("Try again"));
        pagesClick(retry);
        QVERIFY(page->isLoading() || page->flow());
        QTRY_VERIFY_WITH_TIMEOUT(page->flow(), patience(10000));
        QCOMPARE(page->frame()->title().value_or(QString()), QStringLiteral("Al Noor Event Halls"));
    }

    // The whole way of a visitor: Next refused with the fields marked, then the steps of the
    // Crystal Hall link filled, the request sent, the sent view with its address; the status page
    // of that request, and after a member declines it, "Refresh" shows the answer.
    void walkSendAndFollow()
    {
        openWorld(QStringLiteral("en"));
        BookPage *page = openedBook(crystalLinkCode);
        QVERIFY(page);
        BookFlow *flow = page->flow();
        QVERIFY(flow);
        QCOMPARE(flow->header()->text(), QStringLiteral("Step 1 of 4: When"));
        QVERIFY(!flow->backButton());
        QVERIFY(flow->sideColumn());
        QCOMPARE(flow->progress()->value(), 0.25);

        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::when);
        QCOMPARE(named<AppText>(flow->stepView(), "eventDate")->text(), QStringLiteral("This field is required."));
        QVERIFY(named<AsyncDropdownField>(flow->stepView(), "eventType"));

        BookFlow *reviewed = walkedToReview(page);
        QVERIFY(reviewed);
        QCOMPARE(flow->header()->text(), QStringLiteral("Step 4 of 4: Review"));
        QCOMPARE(flow->primaryButton()->label(), QStringLiteral("Send request"));
        QVERIFY(flow->backButton());
        pagesClick(flow->primaryButton());
        QTRY_VERIFY_WITH_TIMEOUT(flow->sentView(), patience(10000));
        BookSentView *sent = flow->sentView();
        const SentRequest request = *flow->state()->sent();
        QCOMPARE(sent->message()->text(), "Your request " + request.number +
                                              " is with Al Noor Event Halls. They’ll contact you to confirm it.");
        QVERIFY(sent->addressText()->text().endsWith("/book/status/" + request.statusToken));
        QCOMPARE(sent->addressText()->textFormat(), Qt::PlainText);
        pagesClick(sent->copyButton());
        QCOMPARE(QGuiApplication::clipboard()->text(), sent->addressText()->text());
        pagesClick(sent->seeButton());
        QCOMPARE(m_world->app.visited->last(), "/book/status/" + request.statusToken);
        QVERIFY(!flow->header());

        delete page;
        RequestStatusPage *status = openedStatus(request.statusToken);
        QVERIFY(status);
        QVERIFY(status->statusView());
        QCOMPARE(status->statusView()->statusText()->text(), QStringLiteral("Waiting for the venue"));
        QCOMPARE(status->statusView()->explanation()->text(),
                 QStringLiteral("Al Noor Palace will answer your request soon."));
        QCOMPARE(status->frame()->title().value_or(QString()), QStringLiteral("Al Noor Event Halls"));

        const Paged<MarketRequest> waiting =
            valueOf(m_container->read(listMarketRequestsProvider)
                        .call(MarketRequestFilter{{MarketRequestStatus::pending}, {}, {}}, PageRequest{1, 100}));
        std::optional<QString> id;
        for (const MarketRequest &each : waiting.items) {
            if (each.number == request.number)
                id = each.id;
        }
        QVERIFY(id);
        valueOf(m_container->read(declineMarketRequestProvider).call(*id, DeclineRequestInput{QStringLiteral("Fully booked")}));

        pagesClick(status->statusView()->refreshButton());
        QCOMPARE(status->frame()->title().value_or(QString()), QStringLiteral("Al Noor Event Halls"));
        QTRY_VERIFY_WITH_TIMEOUT(status->statusView(), patience(10000));
        QCOMPARE(status->statusView()->statusText()->text(), QStringLiteral("Declined"));
        QCOMPARE(status->statusView()->reasonText()->text(), QStringLiteral("Reason: Fully booked"));
    }

    // The when step on the Crystal Hall link: no time before a day is picked; the picked day's
    // sessions as chips with their states and prices; a chip picks its session and picking the
    // same day again drops it; the guests typed keep every keystroke and the caret while the
    // estimate follows them.
    void whenStepSessions()
    {
        openWorld(QStringLiteral("en"));
        BookPage *page = openedBook(crystalLinkCode);
        QVERIFY(page);
        const QPointer<BookFlow> flow = page->flow();
        QVERIFY(flow);
        QVERIFY(!named<QWidget>(flow->stepView(), "time")->isVisible());
        QCOMPARE(named<AppText>(flow->stepView(), "eventDate")->isVisible(), false);

        const QDate day = freeCrystalEvening(*m_container);
        pickDay(flow, day);
        const AppFormatters &formatters = AppFormatters::of(flow);
        const OfferedHall hall = flow->state()->hall()->second;
        const SpaceSession evening = *hall.space.session(crystalEveningId);
        QWidget *step = flow->stepView();
        AppChip *chip = eveningChip(flow);
        QVERIFY(chip);
        QCOMPARE(flow->stepView(), step);
        QCOMPARE(chip->label(), formatters.details({BidiText::isolated(chip, evening.name),
                                                    timeRangePlain(formatters, evening.range),
                                                    formatters.money(evening.price)}));
        QVERIFY(!chip->isSelected());
        QVERIFY(!named<AppChip>(step, "byTheHour"));  // the Crystal Hall is not let by the hour
        pagesClick(chip);
        QCOMPARE(flow->state()->choice().slot,
                 std::optional(BookingSlot(SessionSlot{evening.id, evening.name, evening.range})));
        QTRY_VERIFY_WITH_TIMEOUT(named<AppChip>(flow->stepView(), "session:" + crystalEveningId) &&
                                     named<AppChip>(flow->stepView(), "session:" + crystalEveningId)->isSelected(),
                                 patience(10000));

        // The same day again: the slot goes, the day stays.
        pickDay(flow, day);
        QVERIFY(!flow->state()->choice().slot);

        auto *guests = named<AppTextField>(flow->stepView(), "guests");
        QVERIFY(guests);
        QCOMPARE(guests->helpText(), formatters.number(hall.space.guests.minGuests) + "–" +
                                         formatters.number(hall.space.guests.maxGuests) + " guests");
        QWidget *editor = guests->editor();
        editor->setFocus();
        typeText(editor, QStringLiteral("3a5"));
        QCOMPARE(named<AppTextField>(flow->stepView(), "guests"), guests);
        QCOMPARE(guests->text(), QStringLiteral("35"));
        QCOMPARE(flow->state()->choice().guests, 35);
        QTest::keyClick(editor, Qt::Key_Home);
        typeText(editor, QStringLiteral("1"));
        QCOMPARE(guests->text(), QStringLiteral("135"));
        QCOMPARE(flow->state()->choice().guests, 135);
        auto *line = qobject_cast<QLineEdit *>(editor);
        QVERIFY(line);
        QCOMPARE(line->cursorPosition(), 1);
    }

    // "By the hour" on the Terrace of the Palace link: 18:00 for the hall's two-hour minimum, the
    // stepper held to the hall's range and a length that runs past midnight; Next takes it.
    void whenStepByTheHour()
    {
        openWorld(QStringLiteral("en"));
        BookPage *page = openedBook(palaceLinkCode);
        QVERIFY(page);
        const QPointer<BookFlow> flow = page->flow();
        QVERIFY(flow);
        pagesClick(named<QWidget>(flow->stepView(), "hall:hall-terrace"));
        QCOMPARE(flow->state()->step(), BookStep::when);
        const QDate today = m_container->read(clockProvider)->today();
        pickDay(flow, firstFreeDay(flow, today.addDays(30)));
        QTRY_VERIFY_WITH_TIMEOUT(named<AppChip>(flow->stepView(), "byTheHour"), patience(10000));
        pagesClick(named<AppChip>(flow->stepView(), "byTheHour"));
        const auto hourly = [&] { return std::get<HourlySlot>(*flow->state()->choice().slot).range.toString(); };
        QCOMPARE(hourly(), QStringLiteral("18:00–20:00"));
        auto *stepper = named<AppQuantityStepper>(flow->stepView(), "hours");
        QVERIFY(stepper);
        QCOMPARE(stepper->valueText()->text(), QStringLiteral("2 hours"));
        QVERIFY(!stepper->decreaseButton()->isEnabled());
        for (int i = 0; i < 6; ++i)
            pagesClick(named<AppQuantityStepper>(flow->stepView(), "hours")->increaseButton());
        QCOMPARE(hourly(), QStringLiteral("18:00–02:00"));
        stepper = named<AppQuantityStepper>(flow->stepView(), "hours");
        QCOMPARE(stepper->valueText()->text(), QStringLiteral("8 hours"));
        QVERIFY(!stepper->increaseButton()->isEnabled());
        QCOMPARE(named<AppTimeField>(flow->stepView(), "startsAt")->value(), LocalTime(18, 0));

        pagesType(named<AppTextField>(flow->stepView(), "guests"), QStringLiteral("100"));
        auto *type = named<AsyncDropdownField>(flow->stepView(), "eventType");
        QTRY_VERIFY_WITH_TIMEOUT(!type->field()->entries().isEmpty(), patience(10000));
        pagesChoose(type->field(), 0);
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::menu);
    }

    // The language switch of the top bar redraws the flow in Arabic and keeps the step, the choice
    // and what was typed.
    void languageSwitchKeepsTheChoice()
    {
        openWorld(QStringLiteral("en"));
        BookPage *page = openedBook(crystalLinkCode);
        QVERIFY(page);
        BookFlow *flow = page->flow();
        fillWhen(flow, freeCrystalEvening(*m_container));
        pagesClick(flow->primaryButton());
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::details);
        pagesType(named<AppTextField>(flow->stepView(), "contactFirstName"), QStringLiteral("Fahad"));
        const ClientChoice choice = flow->state()->choice();

        pagesClick(page->frame()->languageToggle());
        QTRY_COMPARE_WITH_TIMEOUT(page->frame()->captionText()->text(), QStringLiteral("طلب حجز"), patience(5000));
        QCOMPARE(page->flow(), flow);
        QCOMPARE(flow->header()->text(), QStringLiteral("الخطوة ٣ من ٤: المتعاقد"));
        QCOMPARE(flow->state()->step(), BookStep::details);
        QCOMPARE(flow->state()->choice(), choice);
        QCOMPARE(named<AppTextField>(flow->stepView(), "contactFirstName")->text(), QStringLiteral("Fahad"));
        // Back past the menu to the when step: what was typed there is still there.
        pagesClick(flow->backButton());
        QCOMPARE(flow->state()->step(), BookStep::menu);
        pagesClick(flow->backButton());
        QCOMPARE(flow->header()->text(), QStringLiteral("الخطوة ١ من ٤: الموعد"));
        auto *guests = named<AppTextField>(flow->stepView(), "guests");
        QVERIFY(guests);
        QCOMPARE(guests->text(), QStringLiteral("400"));
    }

    // The place step of a link with several venues: the venues with their halls counted, Next
    // held without a word on that list; a venue's halls with their facts, "Choose a hall to go
    // on." after Next; a hall tapped moves on; another hall keeps only the guests, the chosen one
    // keeps everything; "Another venue" empties the choice while the guests field keeps its text.
    void placeStep()
    {
        const QPointer<BookFlow> flow = openedFlow(everyVenueCode);
        QVERIFY(flow);
        QCOMPARE(flow->header()->text(), QStringLiteral("Step 1 of 5: Place"));
        const AppFormatters &formatters = AppFormatters::of(flow);
        const PublicBookingLink link = flow->state()->link();
        const OfferedVenue palace = *link.venue(QStringLiteral("ven-palace"));
        QVERIFY(palace.halls.size() > 1);
        QVERIFY(!named<QWidget>(flow->stepView(), "anotherVenue"));
        auto *venueCard = named<BookPlaceCard>(flow->stepView(), "venue:ven-palace");
        QVERIFY(venueCard);
        QCOMPARE(venueCard->titleText()->text(), BidiText::isolated(venueCard, palace.name));
        QCOMPARE(venueCard->lineTexts().constFirst()->text(), QString::number(palace.halls.size()) + " halls");
        QStringList where;
        for (const auto &part : {palace.city, palace.address})
            if (part)
                where.append(*part);
        QCOMPARE(venueCard->subtitleText()->text(), BidiText::isolated(venueCard, formatters.details(where)));
        QVERIFY(!venueCard->isChosen());

        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::place);
        QVERIFY(!named<AppText>(flow->stepView(), "hallId"));

        // The cards take the keyboard: Tab reaches one, Enter taps it.
        venueCard = named<BookPlaceCard>(flow->stepView(), "venue:ven-palace");
        QCOMPARE(venueCard->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        venueCard->setFocus(Qt::TabFocusReason);
        QTest::keyClick(venueCard, Qt::Key_Return);
        settle();
        QCOMPARE(flow->state()->venueId(), std::optional(QStringLiteral("ven-palace")));
        QVERIFY(named<AppButton>(flow->stepView(), "anotherVenue"));
        pagesClick(flow->primaryButton());
        QCOMPARE(named<AppText>(flow->stepView(), "hallId")->text(), QStringLiteral("Choose a hall to go on."));

        const OfferedHall terrace = *std::find_if(palace.halls.begin(), palace.halls.end(),
                                                  [](const OfferedHall &hall) { return hall.id() == "hall-terrace"; });
        QVERIFY(terrace.space.hourly);
        auto *terraceCard = named<BookPlaceCard>(flow->stepView(), "hall:hall-terrace");
        QVERIFY(terraceCard);
        QStringList lines;
        for (AppText *line : terraceCard->lineTexts())
            lines.append(line->text());
        QCOMPARE(lines.constFirst(), formatters.number(terrace.space.guests.minGuests) + "–" +
                                         formatters.number(terrace.space.guests.maxGuests) + " guests");
        QCOMPARE(lines.constLast(), "By the hour: " + formatters.money(terrace.space.hourly->rate) + " / hour");
        auto *crystalCard = named<BookPlaceCard>(flow->stepView(), "hall:hall-crystal");
        QVERIFY(crystalCard);
        for (AppText *line : crystalCard->lineTexts())
            QVERIFY(!line->text().startsWith("By the hour"));
        QVERIFY(crystalCard->picture()->showsPlaceholder());

        // The Crystal Hall with an evening and guests, then back and onto the terrace.
        pagesClick(crystalCard);
        QCOMPARE(flow->state()->step(), BookStep::when);
        pickDay(flow, freeCrystalEvening(*m_container));
        pagesClick(eveningChip(flow));
        pagesType(named<AppTextField>(flow->stepView(), "guests"), QStringLiteral("150"));
        QVERIFY(flow->state()->choice().slot);
        pagesClick(flow->backButton());
        QVERIFY(named<BookPlaceCard>(flow->stepView(), "hall:hall-crystal")->isChosen());
        const ClientChoice onCrystal = flow->state()->choice();
        pagesClick(named<QWidget>(flow->stepView(), "hall:hall-crystal"));
        QCOMPARE(flow->state()->step(), BookStep::when);
        QCOMPARE(flow->state()->choice(), onCrystal);
        pagesClick(flow->backButton());
        pagesClick(named<QWidget>(flow->stepView(), "hall:hall-terrace"));
        QCOMPARE(flow->state()->step(), BookStep::when);
        QCOMPARE(flow->state()->choice().hallId, std::optional(QStringLiteral("hall-terrace")));
        QCOMPARE(flow->state()->choice().guests, 150);
        QVERIFY(!flow->state()->choice().date);
        QVERIFY(!flow->state()->choice().slot);

        pagesClick(flow->backButton());
        pagesClick(named<QWidget>(flow->stepView(), "anotherVenue"));
        QVERIFY(!flow->state()->venueId());
        QCOMPARE(flow->state()->choice(), ClientChoice{});
        QVERIFY(named<BookPlaceCard>(flow->stepView(), "venue:ven-palace"));
        pagesClick(named<QWidget>(flow->stepView(), "venue:ven-palace"));
        pagesClick(named<QWidget>(flow->stepView(), "hall:hall-crystal"));
        QCOMPARE(flow->state()->step(), BookStep::when);
        QVERIFY(!flow->state()->choice().date);
        QCOMPARE(named<AppTextField>(flow->stepView(), "guests")->text(), QStringLiteral("150"));
    }

    // The details of a personal link start from its contact; Next marks what is
    // missing or malformed under each field, an edit clears the marks, and corrected fields pass.
    void detailsStep()
    {
        const QPointer<BookFlow> flow = openedFlow(QStringLiteral("LS9D2HVE"));
        QVERIFY(flow);
        // The when step's event type is part of the details the step checks.
        flow->state()->chooseEventType(QStringLiteral("0"));
        flow->state()->go(BookStep::details);
        settle();
        QWidget *step = flow->stepView();
        const auto field = [&](const char *key) { return named<AppTextField>(flow->stepView(), key); };
        QCOMPARE(field("contactFirstName")->text(), QStringLiteral("Sara"));
        QCOMPARE(field("contactLastName")->text(), QStringLiteral("Al-Harbi"));
        QCOMPARE(field("contactPhone")->text(), QStringLiteral("+966553388573"));
        QCOMPARE(field("contactEmail")->text(), QStringLiteral("sara.harbi@example.sa"));
        QCOMPARE(field("contactPhone")->label(), QStringLiteral("Phone (WhatsApp)"));
        QCOMPARE(field("contactPhone")->helpText(), QStringLiteral("The venue will contact you on it."));
        QCOMPARE(field("title")->label(), QStringLiteral("Event title (optional)"));
        QCOMPARE(field("message")->maxLines(), 4);

        pagesRetype(field("contactFirstName"), QString());
        pagesRetype(field("contactEmail"), QStringLiteral("sara@"));
        pagesType(field("groomPhone"), QStringLiteral("12"));
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::details);
        step = flow->stepView();
        QCOMPARE(field("contactFirstName")->error(), QStringLiteral("This field is required."));
        QVERIFY(!field("contactEmail")->error().isEmpty());
        QVERIFY(!field("groomPhone")->error().isEmpty());
        QVERIFY(field("contactPhone")->error().isEmpty());

        pagesType(field("contactFirstName"), QStringLiteral("Sara"));
        QCOMPARE(flow->stepView(), step);
        QVERIFY(field("contactFirstName")->error().isEmpty());
        QVERIFY(field("contactEmail")->error().isEmpty());
        pagesRetype(field("contactEmail"), QStringLiteral("sara@example.com"));
        pagesRetype(field("groomPhone"), QStringLiteral("050 123 4567"));
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::review);
        QCOMPARE(flow->state()->readDetails().email, QStringLiteral("sara@example.com"));
    }

    // The menu on a medium window: the link's items in the picker, the compact estimate under it
    // following a food menu picked; the review with the summary, the rows of who books and for
    // whom (a groom given, no bride), and the full estimate; on an expanded window both cards
    // stand in the side column only.
    void menuAndReview_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("medium") << 800;
        QTest::newRow("expanded") << 1200;
    }
    void menuAndReview()
    {
        QFETCH(int, width);
        const bool expanded = width >= 1100;
        const QPointer<BookFlow> flow = openedFlow(crystalLinkCode, QStringLiteral("en"), width);
        QVERIFY(flow);
        fillWhen(flow, freeCrystalEvening(*m_container));
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::menu);
        QTRY_VERIFY_WITH_TIMEOUT(named<MenuPicker>(flow->stepView(), "menu"), patience(10000));
        auto *picker = named<MenuPicker>(flow->stepView(), "menu");
        const auto estimate = [&]() -> BookEstimateCard * {
            return named<BookEstimateCard>(expanded ? flow->sideColumn() : flow->stepView(), "estimate");
        };
        QCOMPARE(named<BookEstimateCard>(flow->stepView(), "estimate") != nullptr, !expanded);
        QVERIFY(estimate());
        QCOMPARE(estimate()->isCompact(), !expanded);
        const auto quoted = [&] { return m_container->read(linkQuoteProvider); };
        QTRY_VERIFY_WITH_TIMEOUT(quoted().quote && !quoted().loading, patience(10000));
        const Money before = quoted().quote->totals.total;

        const QList<AppChip *> food = picker->choiceChips(CatalogKind::food);
        QVERIFY(food.size() > 1);
        pagesClick(food.at(1));
        QCOMPARE(named<MenuPicker>(flow->stepView(), "menu"), picker);
        QCOMPARE(flow->state()->choice().items.size(), 1);
        QVERIFY(food.at(1)->isSelected());
        QTRY_VERIFY_WITH_TIMEOUT(quoted().quote && !quoted().loading && quoted().quote->totals.total != before,
                                 patience(10000));
        const Money total = quoted().quote->totals.total;
        const QString money = AppFormatters::of(flow).money(total);
        if (expanded)
            QTRY_COMPARE_WITH_TIMEOUT(estimate()->breakdown()->totalRow()->amountText()->text(), money, patience(5000));
        else
            QTRY_COMPARE_WITH_TIMEOUT(estimate()->totalRow()->amountText()->text(), money, patience(5000));
        QCOMPARE(estimate()->quoteOpacity(), 1.0);

        pagesClick(flow->primaryButton());
        fillDetails(flow);
        pagesType(named<AppTextField>(flow->stepView(), "groomName"), QStringLiteral("  Fahad  "));
        pagesType(named<AppTextField>(flow->stepView(), "bridePhone"), QStringLiteral("   "));
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::review);
        QWidget *step = flow->stepView();
        QWidget *cards = expanded ? flow->sideColumn() : step;
        QCOMPARE(named<BookChoiceSummary>(step, "choiceSummary") != nullptr, !expanded);
        auto *summary = named<BookChoiceSummary>(cards, "choiceSummary");
        QVERIFY(summary);
        const auto isolated = [&](const QString &text) { return BidiText::isolated(step, text); };
        const AppFormatters &formatters = AppFormatters::of(step);
        QCOMPARE(summary->placeRow()->valueText()->text(),
                 formatters.details({isolated("Crystal Hall"), isolated("Al Noor Palace")}));
        QCOMPARE(summary->guestsRow()->valueText()->text(), QStringLiteral("400 guests"));
        QVERIFY(summary->eventRow());
        QVERIFY(summary->whenRow()->valueText()->text().contains(
            timeRangePlain(formatters, std::get<SessionSlot>(*flow->state()->choice().slot).range)));
        QCOMPARE(named<AppDetailRow>(step, "contractor")->valueText()->text(),
                 formatters.details({isolated("Fahad Al-Harbi"), isolated("+966 50 777 1234")}));
        QCOMPARE(named<AppDetailRow>(step, "groom")->valueText()->text(), isolated("Fahad"));
        QVERIFY(!named<AppDetailRow>(step, "bride"));
        QVERIFY(!named<AppDetailRow>(step, "eventTitle"));
        auto *full = named<BookEstimateCard>(cards, "estimate");
        QVERIFY(full && !full->isCompact());
        QTRY_COMPARE_WITH_TIMEOUT(full->breakdown()->totalRow()->amountText()->text(), money, patience(10000));
        QVERIFY(!full->incompleteText()->isVisible());
    }

    // Items that cannot be loaded: the menu step says why, and the visitor goes on without items.
    void menuItemsFailed()
    {
        const QPointer<BookFlow> flow = openedFlow(crystalLinkCode, QStringLiteral("en"), 800);
        QVERIFY(flow);
        fillWhen(flow, freeCrystalEvening(*m_container));
        m_world->demo->backend->failNext("GET", "/book/" + crystalLinkCode + "/halls/hall-crystal/items",
                                         demo::DemoFault::connectionLost());
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::menu);
        QTRY_VERIFY_WITH_TIMEOUT(named<AppErrorBanner>(flow->stepView(), "itemsFailure"), patience(10000));
        QCOMPARE(named<AppErrorBanner>(flow->stepView(), "itemsFailure")->message(),
                 QStringLiteral("Can’t reach the server. Check your connection and try again."));
        QVERIFY(!named<MenuPicker>(flow->stepView(), "menu"));
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::details);
        QVERIFY(flow->state()->choice().items.isEmpty());
    }

    // The estimate card: the hint for an incomplete choice whatever the estimate holds, the last
    // quote dimmed with the spinner while the next loads, and a refused choice's sentence in
    // place of the price.
    void estimateCard()
    {
        const QPointer<BookFlow> flow = openedFlow(crystalLinkCode, QStringLiteral("en"), 800);
        QVERIFY(flow);
        fillWhen(flow, freeCrystalEvening(*m_container));
        pagesClick(flow->primaryButton());
        QTRY_VERIFY_WITH_TIMEOUT(named<BookEstimateCard>(flow->stepView(), "estimate"), patience(10000));
        const QPointer<BookEstimateCard> card = named<BookEstimateCard>(flow->stepView(), "estimate");
        QTRY_VERIFY_WITH_TIMEOUT(card->totalRow()->isVisible() && !card->spinner()->isVisible(), patience(10000));
        QVERIFY(!card->incompleteText()->isVisible());

        // The next estimate is asked at once; its answer comes in a later turn of the event loop.
        flow->state()->editGuests(QStringLiteral("401"));
        QVERIFY(card->spinner()->isVisible());
        QVERIFY(card->totalRow()->isVisible());
        QCOMPARE(card->quoteOpacity(), 0.5);
        QTRY_VERIFY_WITH_TIMEOUT(!card->spinner()->isVisible(), patience(10000));
        QTRY_COMPARE_WITH_TIMEOUT(card->quoteOpacity(), 1.0, patience(2000));

        flow->state()->editGuests(QString());
        QVERIFY(card->incompleteText()->isVisible());
        QVERIFY(!card->totalRow()->isVisible());
        QCOMPARE(card->incompleteText()->text(),
                 QStringLiteral("Choose the hall, the day, the time and the guests to see the price."));

        const OfferedHall hall = flow->state()->hall()->second;
        flow->state()->editGuests(QString::number(hall.space.guests.maxGuests + 1));
        QTRY_VERIFY_WITH_TIMEOUT(card->banner()->isVisible(), patience(10000));
        QVERIFY(!card->totalRow()->isVisible());
        QVERIFY(!card->banner()->message().isEmpty());
    }

    // A whole request on the Palace link's terrace by the hour, from 18:00 for eight hours (past
    // midnight), with a food menu: the place, when, menu, details and review steps, sent; the
    // status page shows the same place, time, guests and item. In Arabic the same.
    void wholeRequestByTheHour_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void wholeRequestByTheHour()
    {
        QFETCH(QString, language);
        const QPointer<BookFlow> flow = openedFlow(palaceLinkCode, language, 800);
        QVERIFY(flow);
        QCOMPARE(flow->state()->step(), BookStep::place);
        pagesClick(named<QWidget>(flow->stepView(), "hall:hall-terrace"));
        QCOMPARE(flow->state()->step(), BookStep::when);
        const QDate today = m_container->read(clockProvider)->today();
        pickDay(flow, firstFreeDay(flow, today.addDays(30)));
        QTRY_VERIFY_WITH_TIMEOUT(named<AppChip>(flow->stepView(), "byTheHour"), patience(10000));
        pagesClick(named<AppChip>(flow->stepView(), "byTheHour"));
        auto *stepper = named<AppQuantityStepper>(flow->stepView(), "hours");
        while (stepper && stepper->increaseButton()->isEnabled()) {
            pagesClick(stepper->increaseButton());
            stepper = named<AppQuantityStepper>(flow->stepView(), "hours");
        }
        const DailyTimeRange range = std::get<HourlySlot>(*flow->state()->choice().slot).range;
        QCOMPARE(range.start, LocalTime(18, 0));
        QVERIFY(range.end < range.start);  // past midnight
        pagesType(named<AppTextField>(flow->stepView(), "guests"), QStringLiteral("120"));
        auto *type = named<AsyncDropdownField>(flow->stepView(), "eventType");
        QTRY_VERIFY_WITH_TIMEOUT(!type->field()->entries().isEmpty(), patience(10000));
        pagesChoose(type->field(), 0);
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::menu);

        QTRY_VERIFY_WITH_TIMEOUT(named<MenuPicker>(flow->stepView(), "menu"), patience(10000));
        const QList<AppChip *> food = named<MenuPicker>(flow->stepView(), "menu")->choiceChips(CatalogKind::food);
        QVERIFY(food.size() > 1);
        pagesClick(food.at(1));
        QCOMPARE(flow->state()->choice().items.size(), 1);
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::details);
        fillDetails(flow);
        pagesClick(flow->primaryButton());
        QCOMPARE(flow->state()->step(), BookStep::review);
        auto *summary = named<BookChoiceSummary>(flow->stepView(), "choiceSummary");
        QVERIFY(summary);
        const QString place = summary->placeRow()->valueText()->text();
        const QString when = summary->whenRow()->valueText()->text();
        const QString guests = summary->guestsRow()->valueText()->text();
        QVERIFY(when.contains(timeRangePlain(AppFormatters::of(flow), range)));
        auto *estimate = named<BookEstimateCard>(flow->stepView(), "estimate");
        QTRY_VERIFY_WITH_TIMEOUT(estimate->breakdown()->isVisible() && !estimate->spinner()->isVisible(),
                                 patience(10000));

        pagesClick(flow->primaryButton());
        QTRY_VERIFY_WITH_TIMEOUT(flow->sentView(), patience(10000));
        const SentRequest sent = *flow->state()->sent();
        QCOMPARE(sent.window.range, range);
        QCOMPARE(sent.guests, 120);
        QCOMPARE(sent.items.size(), 1);
        delete m_window->findChild<BookPage *>();

        RequestStatusPage *status = openedStatus(sent.statusToken);
        QVERIFY(status && status->statusView());
        const QList<std::pair<QString, QString>> rows = status->statusView()->detailRows();
        QVERIFY(rows.size() > 2);
        QCOMPARE(rows.at(0).second, place);
        QCOMPARE(rows.at(1).second, when);
        QCOMPARE(rows.at(2).second, guests);
    }

    // The content keeps 16, 24 or 32 from the window's sides and at most 720 or 1100 wide.
    void scrollMargins_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("limit");
        QTest::newRow("compact") << 500 << 16 << 720;
        QTest::newRow("medium") << 700 << 24 << 720;
        QTest::newRow("expanded") << 1200 << 32 << 1100;
    }
    void scrollMargins()
    {
        QFETCH(int, width);
        QFETCH(int, margin);
        QFETCH(int, limit);
        openWorld(QStringLiteral("en"), width, 800);
        BookPage *page = openedBook(crystalLinkCode);
        QVERIFY(page);
        auto *scroll = page->flow()->findChild<PublicScroll *>();
        QVERIFY(scroll);
        QCOMPARE(scroll->margin(), margin);
        QCOMPARE(scroll->contentWidthLimit(), limit);
        QVERIFY(scroll->child()->width() <= limit);
        QCOMPARE(page->flow()->sideColumn() != nullptr, width >= 1100);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            QTest::addRow("%s compact", qPrintable(language)) << language << 480;
            QTest::addRow("%s expanded", qPrintable(language)) << language << 1200;
        }
    }
    // The place step (venues, then a venue's halls), the when step, the menu, the details, the
    // review, a closed link, the sent view and the status page.
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        openWorld(language, width, 900);
        const QString suffix = QStringLiteral("_%1_%2").arg(language).arg(width);
        BookPage *venues = openedBook(everyVenueCode);
        QVERIFY(venues && venues->flow());
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_venues" + suffix).isEmpty());
        pagesClick(named<QWidget>(venues->flow()->stepView(), "venue:ven-palace"));
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_halls" + suffix).isEmpty());
        delete venues;
        BookPage *menu = openedBook(crystalLinkCode);
        QVERIFY(menu);
        fillWhen(menu->flow(), freeCrystalEvening(*m_container));
        pagesClick(menu->flow()->primaryButton());
        QTRY_VERIFY_WITH_TIMEOUT(named<MenuPicker>(menu->flow()->stepView(), "menu"), patience(10000));
        pagesClick(named<MenuPicker>(menu->flow()->stepView(), "menu")->choiceChips(CatalogKind::food).at(1));
        QTRY_VERIFY_WITH_TIMEOUT(!m_container->read(linkQuoteProvider).loading, patience(10000));
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_menu" + suffix).isEmpty());
        pagesClick(menu->flow()->primaryButton());
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_details" + suffix).isEmpty());
        delete menu;
        BookPage *page = openedBook(crystalLinkCode);
        QVERIFY(page && page->flow());
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_when" + suffix).isEmpty());
        pickDay(page->flow(), freeCrystalEvening(*m_container));
QVERIFY(eveningChip(page->flow()));
        pagesClick(eveningChip(page->flow()));
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_when_day" + suffix).isEmpty());
        delete page;
        BookPage *closed = openedBook(QStringLiteral("SH3P6TJU"));
        QVERIFY(closed && closed->message());
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_closed" + suffix).isEmpty());
        delete closed;
        page = openedBook(crystalLinkCode);
        QVERIFY(page);
        BookFlow *flow = walkedToReview(page);
        QVERIFY(flow);
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_review" + suffix).isEmpty());
        pagesClick(flow->primaryButton());
        QTRY_VERIFY_WITH_TIMEOUT(flow->sentView(), patience(10000));
        const QString token = flow->state()->sent()->statusToken;
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_sent" + suffix).isEmpty());
        delete page;
        RequestStatusPage *status = openedStatus(token);
        QVERIFY(status && status->statusView());
        QVERIFY(!savePngIn(QStringLiteral("public_booking"), m_window.get(), "book_status" + suffix).isEmpty());
    }

};

VELMORA_TEST_CLASS(BookPagesTest)
#include "book_pages_test.moc"
