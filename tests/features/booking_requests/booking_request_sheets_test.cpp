// The accept and decline sheets of a booking request on real widgets against the demo backend,
// opened as the requests pages open them: accepted as a hold of the hours typed, as a booking
// awaiting its deposit, and on the organization's hold policy; a clash refused by the server and
// shown in the conflicts box; a request answered meanwhile or expired refused in the banner; the
// client's checks under their fields; the contractor picked and put back; declined with a reason;
// closed without an answer, nothing moves. Pictures in both languages.

#include "features/booking_requests/presentation/request_actions.h"
#include "features/booking_requests/presentation/widgets/request_sheets.h"
#include "features/booking_requests/providers/market_request_providers.h"
#include "features/bookings/domain/booking_use_cases.h"
#include "features/bookings/providers/booking_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "shared/state/revision.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"
#include "support/network/settled_result.h"
#include "support/overlays.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The requests' repository of the program, with every answer it is asked to send written down.
class AnswerRecorder final : public MarketRequestRepository {
public:
    explicit AnswerRecorder(std::shared_ptr<MarketRequestRepository> real) : m_real(std::move(real)) {}

    QList<AcceptRequestInput> accepts;
    QList<DeclineRequestInput> declines;

    QCoro::Task<Result<Paged<MarketRequest>>> listRequests(MarketRequestFilter filter, PageRequest page) override
    {
        return m_real->listRequests(std::move(filter), page);
    }
    QCoro::Task<Result<MarketRequest>> getRequest(QString id) override { return m_real->getRequest(std::move(id)); }
    QCoro::Task<Result<AcceptedRequest>> accept(QString id, AcceptRequestInput input) override
    {
        accepts.append(input);
        return m_real->accept(std::move(id), std::move(input));
    }
    QCoro::Task<Result<MarketRequest>> decline(QString id, DeclineRequestInput input) override
    {
        declines.append(input);
        return m_real->decline(std::move(id), std::move(input));
    }
    QCoro::Task<Result<int>> pendingCount() override { return m_real->pendingCount(); }

private:
    std::shared_ptr<MarketRequestRepository> m_real;
};

void pressButton(QWidget *button)
{
    QVERIFY2(button && button->isVisible(), button ? qPrintable(button->objectName()) : "no button");
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle();
}

void typeInto(AppTextField *field, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(field->editor()))
        line->clear();
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(field->editor()))
        lines->clear();
    field->editor()->setFocus();
    typeText(field->editor(), text);
    settle();
}

void chooseTab(AppTabBar *bar, int index)
{
    AppTab *tab = bar->tabAt(index);
    QVERIFY(tab && tab->isVisible());
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    settle();
}

QString snackOn(QWidget *page)
{
    const AppSnackBar *said = AppSnackBar::shownOn(AppSnackBar::hostFor(page));
    return said ? said->message() : QString();
}

} // namespace

class BookingRequestSheetsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<AnswerRecorder> m_recorder;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    AppPage *m_page = nullptr;

    // A window with a request's page in it, at the pictures' instant, for a member with `session`.
    void open(const QString &language = QStringLiteral("en"), const AuthSession &session = demoSession())
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_recorder = std::make_shared<AnswerRecorder>(m_world->app.bound(marketRequestRepositoryProvider));
        m_container = std::make_unique<ProviderContainer>(m_world->overrides(
            {marketRequestRepositoryProvider.overrideWithValue(std::shared_ptr<MarketRequestRepository>(m_recorder))}));
        m_container->read(widgetSessionForTest.notifier()).set(session);
        m_window = windowWith(*m_container, language, 900, 1000);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_page = new AppPage(QStringLiteral("Request"));
        layout->addWidget(m_page);
        settle();
    }

    MarketRequest requestNamed(const QString &id) const
    {
        return valueOf(m_container->read(getMarketRequestProvider).call(id));
    }
    // A waiting request of the channel that nothing clashes with.
    MarketRequest freeRequest(RequestChannel channel) const
    {
        const Paged<MarketRequest> waiting = valueOf(m_container->read(listMarketRequestsProvider)
                                                         .call(MarketRequestFilter{{MarketRequestStatus::pending}, {}, {}},
                                                               PageRequest{1, 100}));
        for (const MarketRequest &request : waiting.items) {
            if (request.channel == channel && request.conflicts.isEmpty())
                return requestNamed(request.id);
        }
        qFatal("no free request");
    }
    Booking bookingNamed(const QString &id) const
    {
        return valueOf(GetBooking(m_container->read(bookingRepositoryProvider)).call(id));
    }

    AcceptRequestSheet *openAccept(const MarketRequest &request)
    {
        fireAndForget(acceptRequest(m_page, request), "the accept sheet under test");
        settle();
        auto *sheet = topContent<AcceptRequestSheet>(m_window.get());
        // The organization's settings (the hold policy) arrive.
        if (sheet && !QTest::qWaitFor([sheet] { return sheet->policyHours().has_value(); }))
            return nullptr;
        return sheet;
    }
    DeclineRequestSheet *openDecline(const MarketRequest &request)
    {
        fireAndForget(declineRequest(m_page, request), "the decline sheet under test");
        settle();
        return topContent<DeclineRequestSheet>(m_window.get());
    }

    int revision(const NotifierProvider<Revision> &counter) const { return m_container->read(counter); }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_recorder.reset();
        m_world.reset();
        useKitTheme(QStringLiteral("en"));
    }

    // Accepted from the sheet: what is sent, the booking the server placed, what the page says and
    // where it goes; once that frame is drawn the requests and then the bookings reload.
    void acceptPlacesTheBooking_data()
    {
        QTest::addColumn<RequestChannel>("channel");
        QTest::addColumn<QString>("typedHours");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<std::optional<int>>("sentHours");
        QTest::addColumn<BookingStatus>("status");
        QTest::addColumn<QString>("said");
        // The policy's 72 hours fill the field; typed over, the hold lasts what was typed.
        QTest::newRow("link request held 36 hours")
            << RequestChannel::bookingLink << "36" << false << std::optional<int>(36) << BookingStatus::hold << "is on hold";
        // Booked now, whatever the hidden field holds: no hours go.
        QTest::newRow("link request booked awaiting deposit") << RequestChannel::bookingLink << "36" << true
                                                              << std::optional<int>() << BookingStatus::pendingDeposit
                                                              << "is booked, awaiting its deposit";
        // An emptied field lets the server apply the policy.
        QTest::newRow("marketplace request on the policy")
            << RequestChannel::velmora << "" << false << std::optional<int>() << BookingStatus::hold << "is on hold";
    }
    void acceptPlacesTheBooking()
    {
        QFETCH(RequestChannel, channel);
        QFETCH(QString, typedHours);
        QFETCH(bool, commit);
        QFETCH(std::optional<int>, sentHours);
        QFETCH(BookingStatus, status);
        QFETCH(QString, said);
        open();
        const MarketRequest request = freeRequest(channel);
        AcceptRequestSheet *sheet = openAccept(request);
        QVERIFY(sheet);
        QCOMPARE(sheet->holdHoursField()->text(), "72");
        QCOMPARE(sheet->choiceTabs()->isVisible(), channel == RequestChannel::bookingLink);
        typeInto(sheet->holdHoursField(), typedHours);
        if (commit) {
            chooseTab(sheet->choiceTabs(), 1);
            QVERIFY(sheet->commit());
            QVERIFY(!sheet->holdHoursField()->isVisible());
            QCOMPARE(sheet->submitButton()->label(), "Accept and book");
            QCOMPARE(sheet->choiceHelp()->text(), "Booked now, awaiting its deposit: the date is the contractor’s.");
            QVERIFY(sheet->introText()->text().startsWith("This books "));
        } else {
            QCOMPARE(sheet->submitButton()->label(), "Accept and hold");
            QVERIFY(sheet->introText()->text().startsWith("This "));
            QVERIFY(!sheet->introText()->text().startsWith("This books "));
        }
        const int requestsBefore = revision(requestsRevisionProvider);
        const int bookingsBefore = revision(bookingsRevisionProvider);

        pressButton(sheet->submitButton());
        QTRY_VERIFY(!topContent<AcceptRequestSheet>(m_window.get()));
        QCOMPARE(m_recorder->accepts.size(), 1);
        QCOMPARE(m_recorder->accepts.first(), (AcceptRequestInput{sentHours, std::nullopt, commit}));
        QCOMPARE(m_world->app.visited->size(), 1);
        const QString bookingId = m_world->app.visited->first().section(QLatin1Char('/'), 2);
        QCOMPARE(m_world->app.visited->first(), "/bookings/" + bookingId);
        const Booking booking = bookingNamed(bookingId);
        QCOMPARE(booking.status, status);
        QCOMPARE(snackOn(m_page), "Accepted: " + booking.reference + " " + said);
        QCOMPARE(booking.window, request.window);
        const QDateTime now = m_world->stopped.value();
        if (status == BookingStatus::hold) {
            const int hours = sentHours.value_or(72);
            QVERIFY(booking.holdExpiresAt.has_value());
            // Never past the event's start.
            QVERIFY(*booking.holdExpiresAt <= now.addSecs(qint64(hours) * 3600));
            QVERIFY(*booking.holdExpiresAt > now);
        } else {
            QCOMPARE(booking.holdExpiresAt, std::nullopt);
        }
        QTRY_COMPARE(revision(requestsRevisionProvider), requestsBefore + 1);
        QTRY_COMPARE(revision(bookingsRevisionProvider), bookingsBefore + 1);
        QCOMPARE(requestNamed(request.id).status, MarketRequestStatus::accepted);
    }

    // A request on a booked time: the box lists what takes it before anything is sent; the server
    // refuses the accept, the banner says so and the box lists the clash it returned; the sheet
    // stays open and the request reloads behind it.
    void aClashShowsInTheConflictsBox()
    {
        open();
        const MarketRequest request = requestNamed("req-hamdan-wedding");
        QVERIFY(!request.conflicts.isEmpty());
        AcceptRequestSheet *sheet = openAccept(request);
        QVERIFY(sheet);
        QVERIFY(sheet->conflictsBox()->isVisible());
        QCOMPARE(sheet->conflictsHeading()->text(),
                 "That time is taken now, so accepting would be refused unless it frees up:");
        QVERIFY2(sheet->conflictsText()->text().startsWith("Taken by BK-1071 "), qPrintable(sheet->conflictsText()->text()));
        QVERIFY(!sheet->errorBanner()->isVisible());
        const int requestsBefore = revision(requestsRevisionProvider);

        pressButton(sheet->submitButton());
        QTRY_VERIFY(!sheet->isBusy());
        QCOMPARE(topContent<AcceptRequestSheet>(m_window.get()), sheet);
        QVERIFY(sheet->errorBanner()->isVisible());
        QCOMPARE(sheet->error(), "The hall is taken at that time, so nothing was booked. Free the time first, or "
                                 "decline the request.");
        QCOMPARE(sheet->conflictsHeading()->text(), "It couldn’t be accepted: at that time the hall is taken.");
        QVERIFY2(sheet->conflictsText()->text().startsWith("Taken by BK-1071 "), qPrintable(sheet->conflictsText()->text()));
        QCOMPARE(revision(requestsRevisionProvider), requestsBefore + 1);
        QVERIFY(m_world->app.visited->isEmpty());
        QCOMPARE(requestNamed(request.id).status, MarketRequestStatus::pending);
    }

    // A request answered elsewhere after it was read, or expired: the server's sentence in the
    // banner, the sheet open, nothing booked, the request reloaded.
    void anAnsweredOrExpiredRequestIsRefusedInTheBanner_data()
    {
        QTest::addColumn<QString>("requestId");
        QTest::addColumn<bool>("answeredMeanwhile");
        QTest::addColumn<QString>("banner");
        QTest::newRow("declined meanwhile") << "req-terrace-birthday" << true << "This request has already been answered.";
        QTest::newRow("expired") << "req-late-henna" << false << "This request has expired.";
    }
    void anAnsweredOrExpiredRequestIsRefusedInTheBanner()
    {
        QFETCH(QString, requestId);
        QFETCH(bool, answeredMeanwhile);
        QFETCH(QString, banner);
        open();
        const MarketRequest request = requestNamed(requestId);
        if (answeredMeanwhile)
            QVERIFY(settle(guard(m_world->app.api().post("/booking-requests/" + requestId + "/decline", QJsonObject{})))
                        .value->isOk());
        AcceptRequestSheet *sheet = openAccept(request);
        QVERIFY(sheet);
        const int requestsBefore = revision(requestsRevisionProvider);
        pressButton(sheet->submitButton());
        QTRY_VERIFY(!sheet->isBusy());
        QCOMPARE(topContent<AcceptRequestSheet>(m_window.get()), sheet);
        QCOMPARE(sheet->error(), banner);
        QVERIFY(sheet->holdHoursField()->error().isEmpty());
        QCOMPARE(revision(requestsRevisionProvider), requestsBefore + 1);
        QVERIFY(m_world->app.visited->isEmpty());

        // The decline sheet says the same.
        pressButton(sheet->cancelButton());
        QTRY_VERIFY(!topContent<AcceptRequestSheet>(m_window.get()));
        DeclineRequestSheet *decline = openDecline(request);
        QVERIFY(decline);
        QVERIFY(decline->error().isEmpty()); // the failure of the sheet before is not this one's
        pressButton(decline->submitButton());
        QTRY_VERIFY(!decline->isBusy());
        QCOMPARE(decline->error(), banner);
    }

    // What the client refuses before sending: hours outside 1 to 720 under the field; letters never
    // reach the field. Editing the field or choosing the booking clears the mark.
    void holdHoursAreCheckedFirst()
    {
        open();
        AcceptRequestSheet *sheet = openAccept(freeRequest(RequestChannel::bookingLink));
        QVERIFY(sheet);
        typeInto(sheet->holdHoursField(), "4x8");
        QCOMPARE(sheet->holdHoursField()->text(), "48");
        QVERIFY(sheet->introText()->text().endsWith("for 48 hours. Confirm it with the deposit as usual."));
        typeInto(sheet->holdHoursField(), "0");
        pressButton(sheet->submitButton());
        QTRY_COMPARE(sheet->holdHoursField()->error(), "This value is out of range.");
        QCOMPARE(sheet->error(), "Check the fields marked below.");
        typeInto(sheet->holdHoursField(), "721");
        QVERIFY(sheet->holdHoursField()->error().isEmpty());
        pressButton(sheet->submitButton());
        QTRY_COMPARE(sheet->holdHoursField()->error(), "This value is out of range.");
        chooseTab(sheet->choiceTabs(), 1);
        QVERIFY(sheet->holdHoursField()->error().isEmpty());
        QVERIFY(sheet->error().isEmpty());
        QVERIFY(m_recorder->accepts.isEmpty());
    }

    // Picking another contractor is for members with the customers permission; picking one sends
    // its id, and going back to the request's own contractor sends none.
    void theContractorIsPickedOnlyWithTheCustomersPermission()
    {
        AuthSession sales = demoSession();
        sales.role = UserRole::sales;
        sales.permissions = {PermissionKey::bookings};
        open(QStringLiteral("en"), sales);
        AcceptRequestSheet *sheet = openAccept(freeRequest(RequestChannel::bookingLink));
        QVERIFY(sheet);
        QVERIFY(sheet->contractorCard()->isVisible());
        QVERIFY(!sheet->pickButton()->isVisible());
        pressButton(sheet->cancelButton());
        QTRY_VERIFY(!topContent<AcceptRequestSheet>(m_window.get()));

        m_container->read(widgetSessionForTest.notifier()).set(demoSession());
        const MarketRequest request = freeRequest(RequestChannel::bookingLink);
        sheet = openAccept(request);
        QVERIFY(sheet);
        QCOMPARE(sheet->contractorNote()->text(), request.customerMatch ? "A contractor on file, with the same phone or email"
                                                                        : "Added as a new contractor");
        QCOMPARE(sheet->pickButton()->label(), "Book it for another contractor");
        pressButton(sheet->pickButton());
        QVERIFY(sheet->picking());
        QVERIFY(sheet->customerPicker() && sheet->customerPicker()->isVisible());
        QVERIFY(!sheet->contractorCard()->isVisible());
        QCOMPARE(sheet->pickButton()->label(), request.customerMatch ? "Book it for " + request.customerMatch->name
                                                                     : QString("Add them as a new contractor"));
        Customer picked;
        picked.id = QStringLiteral("cus-khalid");
        sheet->pickCustomer(picked);
        // Back to the request's own contractor: the choice is forgotten.
        pressButton(sheet->pickButton());
        QVERIFY(!sheet->picking());
        QCOMPARE(sheet->pickedCustomerId(), std::nullopt);
        pressButton(sheet->pickButton());
        sheet->pickCustomer(picked);
        pressButton(sheet->submitButton());
        QTRY_COMPARE(m_recorder->accepts.size(), 1);
        QCOMPARE(m_recorder->accepts.first().customerId, std::optional<QString>("cus-khalid"));
    }

    // Closed without an answer, the sheet leaves the page where it was and says nothing.
    void closingWithoutAnAnswerMovesNothing()
    {
        open();
        AcceptRequestSheet *sheet = openAccept(freeRequest(RequestChannel::bookingLink));
        QVERIFY(sheet);
        pressButton(sheet->cancelButton());
        QTRY_VERIFY(!topContent<AcceptRequestSheet>(m_window.get()));
        settle();
        QVERIFY(m_world->app.visited->isEmpty());
        QVERIFY(snackOn(m_page).isEmpty());
        QVERIFY(m_recorder->accepts.isEmpty());
    }

    // Declined with a reason: sent as typed, kept trimmed by the server, the page says so and the
    // requests reload; a reason over 500 characters is marked and nothing is sent.
    void declineWithAReason()
    {
        open();
        const MarketRequest request = freeRequest(RequestChannel::bookingLink);
        DeclineRequestSheet *sheet = openDecline(request);
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), "Decline " + request.contact.name() + "’s request?");
        QCOMPARE(sheet->submitButton()->label(), "Decline");
        QTRY_VERIFY(sheet->reasonField()->editor()->hasFocus());
        typeInto(sheet->reasonField(), QString(501, QLatin1Char('r')));
        pressButton(sheet->submitButton());
        QTRY_COMPARE(sheet->reasonField()->error(), "This is too long.");
        QCOMPARE(sheet->error(), "Check the fields marked below.");
        QVERIFY(m_recorder->declines.isEmpty());
        typeInto(sheet->reasonField(), "  Fully booked that week  ");
        QVERIFY(sheet->reasonField()->error().isEmpty());
        const int requestsBefore = revision(requestsRevisionProvider);
        const int bookingsBefore = revision(bookingsRevisionProvider);
        pressButton(sheet->submitButton());
        QTRY_VERIFY(!topContent<DeclineRequestSheet>(m_window.get()));
        QCOMPARE(m_recorder->declines.size(), 1);
        QCOMPARE(m_recorder->declines.first().reason, std::optional<QString>("  Fully booked that week  "));
        QCOMPARE(snackOn(m_page), "Request declined");
        QCOMPARE(revision(requestsRevisionProvider), requestsBefore + 1);
        QCOMPARE(revision(bookingsRevisionProvider), bookingsBefore);
        QVERIFY(m_world->app.visited->isEmpty());
        const MarketRequest declined = requestNamed(request.id);
        QCOMPARE(declined.status, MarketRequestStatus::declined);
        QCOMPARE(declined.declineReason, std::optional<QString>("Fully booked that week"));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    // The accept sheet of a link request with its clash after the server refused it, then booked
    // awaiting its deposit; the decline sheet.
    void pictures()
    {
        QFETCH(QString, language);
        open(language);
        AcceptRequestSheet *sheet = openAccept(requestNamed("req-hamdan-wedding"));
        QVERIFY(sheet);
        QVERIFY(!savePngIn(QStringLiteral("booking_requests"), m_window.get(), "accept_hold_" + language).isEmpty());
        pressButton(sheet->submitButton());
        QTRY_VERIFY(sheet->errorBanner()->isVisible());
        chooseTab(sheet->choiceTabs(), 1);
        QVERIFY(!savePngIn(QStringLiteral("booking_requests"), m_window.get(), "accept_refused_" + language).isEmpty());
        pressButton(sheet->cancelButton());
        QTRY_VERIFY(!topContent<AcceptRequestSheet>(m_window.get()));
        DeclineRequestSheet *decline = openDecline(requestNamed("req-subaie-reception"));
        QVERIFY(decline);
        typeInto(decline->reasonField(), language == "ar" ? "القاعة محجوزة طوال ذلك الأسبوع" : "We are fully booked that week");
        decline->reasonField()->editor()->clearFocus(); // no caret in the picture
        QVERIFY(!savePngIn(QStringLiteral("booking_requests"), m_window.get(), "decline_" + language).isEmpty());
    }
};

VELMORA_TEST_CLASS(BookingRequestSheetsTest)
#include "booking_request_sheets_test.moc"
