// The booking editor on real widgets against the demo backend: a new booking from the route's
// query (space, session, guests, the price, saved as a hold, landing on the booking), a taken
// session, an hourly slot across midnight, typing while the price is asked for, and the pictures
// in both languages at 899 and 1280 wide. The quote's wait runs on virtual time.

#include "features/accounts/providers/auth_providers.h"
#include "shared/state/venue_scope.h"
#include "features/bookings/presentation/booking_editor_page.h"
#include "features/bookings/presentation/booking_form.h"
#include "features/bookings/presentation/booking_editor.h"
#include "features/bookings/presentation/quote_panel.h"
#include "features/bookings/presentation/slot_picker.h"
#include "features/bookings/presentation/menu_picker.h"
#include <QScrollArea>
#include "features/bookings/presentation/booking_form_sections.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "features/bookings/domain/booking_request.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/state/view_binding.h"
#include "quote_test_support.h"
#include "demo_backend/demo_store.h"
#include "support/app_world.h"
#include "support/test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

AuthSession editorSession()
{
    AuthSession session;
    session.user.id = QStringLiteral("usr-demo");
    session.user.firstName = QStringLiteral("Layla");
    Organization organization;
    organization.id = QStringLiteral("org-alnoor");
    organization.name = QStringLiteral("Al Noor Event Halls");
    organization.currency = Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
    session.organization = organization;
    session.role = UserRole::owner;
    return session;
}

const QString editorCustomer = QStringLiteral("cus-faisal-qahtani");

class BookingEditorPageTest : public QObject {
    Q_OBJECT

    // The demo seeds its bookings from today in the venues' zone, which is a day ahead of the
    // device's for three hours each evening: the days a test picks are counted from the same day.
    static QDate venueToday() { return QDateTime::currentDateTimeUtc().toTimeZone(demo::demoZone()).date(); }

private Q_SLOTS:
    void cleanup()
    {
        m_page = nullptr;
        m_window.reset();
        m_container.reset();
        m_app.reset();
        useKitTheme(QStringLiteral("en"));
    }

    // From "/bookings/new?date=…&customer=…": the hall, its evening session, the guests and the
    // occasion; the price shows; "Place hold" lands on the booking with its snack bar.
    void newBookingIsHeldAndLands()
    {
        start();
        const QDate day = freeEveningDay();
        QVERIFY(day.isValid());
        fillEvening(day, QStringLiteral("300"));
        QVERIFY(form()->quotePanel()->breakdown()->isVisible());
        QVERIFY(!form()->quotePanel()->conflictsBanner()->isVisible());
        QVERIFY(form()->quotePanel()->breakdown()->totalRow()->amountText()->text().contains(QStringLiteral("SAR")));
        VELMORA_TRY_COMPARE(badgeLabels(), QStringList{QStringLiteral("Looks free")});

        const int before = m_visited->size();
        QTest::mouseClick(form()->holdButton(), Qt::LeftButton);
        VELMORA_TRY_VERIFY(m_visited->size() > before);
        const QString landed = m_visited->last();
        QVERIFY2(landed.startsWith(QStringLiteral("/bookings/")) && landed != QStringLiteral("/bookings/new"), qPrintable(landed));
        const QString id = landed.mid(QStringLiteral("/bookings/").size());
        const std::optional<QJsonObject> stored = m_app->demo->backend->store().find(QStringLiteral("bookings"), id);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->value(QStringLiteral("customer_id")).toString(), editorCustomer);
        AppSnackBar *snack = AppSnackBar::shownOn(AppSnackBar::hostFor(m_window.get()));
        QVERIFY(snack);
        QVERIFY2(snack->message().startsWith(QStringLiteral("Hold placed: BK-")), qPrintable(snack->message()));

        // Edited: its own hold is no clash, and "Save changes" lands on it again.
        openExisting(id);
        QVERIFY(form()->isEditing());
        QVERIFY2(form()->page()->pageHeader()->titleText()->text().startsWith(QStringLiteral("Edit BK-")),
                 qPrintable(form()->page()->pageHeader()->titleText()->text()));
        QCOMPARE(form()->draft().guests, 300);
        VELMORA_TRY_COMPARE(badgeLabels(), QStringList{QStringLiteral("Looks free")});
        QVERIFY(!form()->holdButton());
        QLineEdit *guests = form()->guestsField()->lineEdit();
        guests->setFocus();
        guests->selectAll();
        QTest::keyClicks(guests, QStringLiteral("320"));
        awaitQuote();
        const int beforeEdit = m_visited->size();
        QTest::mouseClick(form()->saveButton(), Qt::LeftButton);
        VELMORA_TRY_VERIFY(m_visited->size() > beforeEdit);
        QCOMPARE(m_visited->last(), landed);
        AppSnackBar *updated = AppSnackBar::shownOn(AppSnackBar::hostFor(m_window.get()));
        QVERIFY(updated);
        QCOMPARE(updated->message(), QStringLiteral("Booking updated"));
        QCOMPARE(m_app->demo->backend->store().find(QStringLiteral("bookings"), id)->value(QStringLiteral("guests")).toInt(), 320);
    }

    // The Crystal Hall's evening in six days belongs to the Al-Dossari wedding.
    void aTakenSessionSaysWhoTakesIt()
    {
        start();
        fillEvening(venueToday().addDays(6), QStringLiteral("300"));
        QuotePanel *panel = form()->quotePanel();
        QVERIFY(panel->conflictsBanner()->isVisible());
        // The reference is the server's label of the booking.
        const QString message = panel->conflictsBanner()->message();
        QVERIFY2(message.contains(QStringLiteral("• Taken by BK-1071")) && message.contains(QStringLiteral("(Crystal Hall)")),
                 qPrintable(message));
        QVERIFY(panel->breakdown()->isVisible());

        // The picker says so too, from the calendar's entries of the day.
        SlotPicker *slots = form()->slotPicker();
        VELMORA_TRY_VERIFY(!badgeLabels().isEmpty());
        QVERIFY2(badgeLabels().first().startsWith(QStringLiteral("Taken by BK-1071")), qPrintable(badgeLabels().join('|')));
        QCOMPARE(slots->availabilityBadges().first()->tone(), AppTone::error);
        // The taken session stands out from a free chip by its ground and its label, not by its
        // icon alone, and says who takes it when pointed at. The afternoon is taken too: it ends an
        // hour before the wedding, within the hall's 90 minutes between events.
        AppChip *evening = slots->sessionChip(QStringLiteral("ses-crystal-evening"));
        AppChip *afternoon = slots->sessionChip(QStringLiteral("ses-crystal-afternoon"));
        AppChip *free = slots->hourlyChip();
        QVERIFY(evening && afternoon && free);
        QCOMPARE(evening->icon().name(), QStringLiteral("event_busy"));
        QCOMPARE(afternoon->icon().name(), QStringLiteral("event_busy"));
        QCOMPARE(evening->tone(), AppTone::error);
        QCOMPARE(afternoon->tone(), AppTone::error);
        QCOMPARE(free->tone(), AppTone::neutral);
        QVERIFY(evening->colors().background != free->colors().background);
        QVERIFY(evening->colors().label != free->colors().label);
        QVERIFY2(evening->toolTip().contains(QStringLiteral("BK-1071")), qPrintable(evening->toolTip()));
        QVERIFY2(afternoon->toolTip().contains(QStringLiteral("BK-1071")), qPrintable(afternoon->toolTip()));
    }

    // A save the server refuses for a conflict prices the draft again at once: the fresh quote
    // does not wait for the edits' pause, since no edit is coming.
    void aConflictRequotesAtOnce()
    {
        start();
        fillEvening(venueToday().addDays(6), QStringLiteral("300"));
        QVERIFY(containerQuote().quote && !containerQuote().quote->isAvailable());
        QuoteController &quotes = m_container->read(quoteControllerProvider.notifier());
        const int asked = quotes.requestCount();
        QTest::mouseClick(form()->holdButton(), Qt::LeftButton);
        VELMORA_TRY_VERIFY(m_container->read(bookingEditorProvider).failure != nullptr);
        QVERIFY(std::dynamic_pointer_cast<const ConflictFailure>(m_container->read(bookingEditorProvider).failure));
        QCOMPARE(quotes.requestCount(), asked + 1);
        QCOMPARE(m_time->pending(), 0); // nothing waits on the virtual clock, which stands still
        VELMORA_TRY_VERIFY(!containerQuote().loading);
        QVERIFY(containerQuote().quote.has_value());
        QVERIFY(form()->quotePanel()->conflictsBanner()->isVisible());
    }

    // The Garden Terrace by the hour from 18:00, its end moved past midnight.
    void anHourlySlotAcrossMidnight()
    {
        start();
        openAt(venueToday().addDays(200));
        SlotPicker *slots = form()->slotPicker();
        AppChip *terrace = slots->spaceChip(SpaceRef{SpaceKind::hall, QStringLiteral("hall-terrace")});
        QVERIFY(terrace);
        QTest::mouseClick(terrace, Qt::LeftButton);
        QVERIFY(slots->hourlyChip()->isVisible());
        QTest::mouseClick(slots->hourlyChip(), Qt::LeftButton);
        QVERIFY(form()->draft().slot && std::holds_alternative<HourlySlot>(*form()->draft().slot));
        QCOMPARE(std::get<HourlySlot>(*form()->draft().slot).range.start, LocalTime(18, 0));
        QVERIFY(slots->endField()->isVisible());
        Q_EMIT slots->endField()->changed(LocalTime(1, 0));
        QCOMPARE(std::get<HourlySlot>(*form()->draft().slot).range,
                 (DailyTimeRange{LocalTime(18, 0), LocalTime(1, 0)}));
        QCOMPARE(slots->endField()->value(), LocalTime(1, 0));
        typeGuests(QStringLiteral("100"));
        awaitQuote();
        QVERIFY2(!form()->quotePanel()->failureBanner()->isVisible(),
                 qPrintable(form()->quotePanel()->failureBanner()->message()));
        QVERIFY(form()->quotePanel()->breakdown()->isVisible());
    }

    // Typing the guests while the price is asked for and answered keeps every keystroke, the caret
    // and the focus: the field is never written back while it is typed in.
    void typingWhileQuotingKeepsEveryKey()
    {
        start();
        openAt(freeEveningDay());
        chooseEvening();
        QLineEdit *line = form()->guestsField()->lineEdit();
        line->setFocus();
        QVERIFY(line->hasFocus());
        QTest::keyClicks(line, QStringLiteral("2"));
        awaitQuote(); // the price for 2 guests arrives while the field has the focus
        QVERIFY(containerQuote().quote.has_value() || containerQuote().failure);
        QCOMPARE(line->text(), QStringLiteral("2"));
        QTest::keyClicks(line, QStringLiteral("5"));
        m_time->advanceBy(QuoteController::wait); // the request for 25 guests goes out
        QTest::keyClicks(line, QStringLiteral("0")); // typed while it is in flight
        QCoreApplication::processEvents();
        awaitQuote();
        QTest::keyClick(line, Qt::Key_Left);
        QTest::keyClicks(line, QStringLiteral("1"));
        awaitQuote();
        QCOMPARE(line->text(), QStringLiteral("2510"));
        QCOMPARE(line->cursorPosition(), 3);
        QVERIFY(line->hasFocus());
        QCOMPARE(form()->draft().guests, 2510);
    }

    // A booking that is over may no longer change: the refusal page, whose back button leads to
    // the booking.
    void aPastBookingIsRefused()
    {
        start();
        const QString id = QStringLiteral("bkg-otaibi-engagement");
        delete m_page;
        m_page = new BookingEditorPage(id, BookingPrefill{}, m_window.get());
        m_window->layout()->addWidget(m_page);
        m_page->show();
        VELMORA_TRY_VERIFY(m_page->body() && m_page->body()->findChild<AppEmptyView *>());
        QVERIFY(!form());
        auto *page = qobject_cast<AppPage *>(m_page->body());
        QVERIFY(page);
        QCOMPARE(page->pageHeader()->titleText()->text(), QStringLiteral("BK-1052"));
        QVERIFY(page->findChild<AppEmptyView *>()->findChildren<AppText *>().size() >= 2);
        bool saysWhy = false;
        for (AppText *text : page->findChildren<AppText *>())
            saysWhy = saysWhy || text->text() == QStringLiteral("This booking can’t be changed");
        QVERIFY(saysWhy);
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        VELMORA_TRY_COMPARE(m_visited->isEmpty() ? QString() : m_visited->last(), QStringLiteral("/bookings/bkg-otaibi-engagement"));
    }

    // Escape leaves at once when nothing was edited, and asks first when something was.
    void escapeLeavesAskingWhenEdited()
    {
        start();
        openAt(venueToday().addDays(200));
        QTest::keyClick(form(), Qt::Key_Escape);
        VELMORA_TRY_COMPARE(m_visited->isEmpty() ? QString() : m_visited->last(), QStringLiteral("/bookings"));
        m_visited->clear();
        typeGuests(QStringLiteral("40"));
        QTest::keyClick(form()->guestsField()->lineEdit(), Qt::Key_Escape);
        VELMORA_TRY_VERIFY(!AppOverlayRoute::openIn(m_window.get()).isEmpty());
        QVERIFY(m_visited->isEmpty());
        AppOverlayRoute::openIn(m_window.get()).last()->dismiss();
        QCoreApplication::processEvents();
        QVERIFY(m_visited->isEmpty());
    }

    // Tab walks the whole form in reading order, whenever its views were made: the space chips,
    // the date, the sessions, the contractor ("Change" for a prefilled one, then the search it
    // opens), the couple, the occasion and the guests, the notes, and the save buttons; the same
    // order in Arabic. Enter saves as a hold.
    void tabOrderAndEnter_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void tabOrderAndEnter()
    {
        QFETCH(QString, language);
        start(language);
        openAt(venueToday().addDays(140));
        chooseEvening();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), patience(5000)));
        SlotPicker *slots = form()->slotPicker();
        CoupleSection *couple = form()->coupleSection();
        const auto walk = [](QWidget *from, QWidget *to) {
            from->setFocus(Qt::TabFocusReason);
            QList<QWidget *> visited{QApplication::focusWidget()};
            for (int i = 0; i < 80 && QApplication::focusWidget() != to; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget();
            }
            return visited;
        };
        QList<QWidget *> visited = walk(slots->spaceChips().first(), form()->commitButton());
        const auto at = [&visited](QWidget *widget) { return visited.indexOf(widget); };
        QWidget *evening = slots->sessionChip(QStringLiteral("ses-crystal-evening"));
        QWidget *change = form()->contractorPicker()->changeButton();
        QVERIFY(change);
        const QList<QWidget *> inOrder{slots->spaceChips().last(),
                                       slots->dateButton(),
                                       evening,
                                       change,
                                       couple->groomName()->lineEdit(),
                                       couple->groomPhone()->lineEdit(),
                                       couple->brideName()->lineEdit(),
                                       couple->bridePhone()->lineEdit(),
                                       form()->occasionField()->field()->box(),
                                       form()->guestsField()->lineEdit(),
                                       form()->notesSection()->notesField()->textEdit(),
                                       form()->holdButton(),
                                       form()->commitButton()};
        for (qsizetype i = 0; i < inOrder.size(); ++i) {
            QVERIFY2(at(inOrder[i]) > 0, qPrintable(QStringLiteral("view %1 not reached").arg(i)));
            if (i > 0)
                QVERIFY2(at(inOrder[i]) > at(inOrder[i - 1]), qPrintable(QStringLiteral("view %1 out of order").arg(i)));
        }

        // "Change" pressed from the keyboard opens the search with the focus in its line, and Tab
        // then goes from the search through its matches, in the order they stand, and "New
        // contractor" to the groom's name; Shift+Tab goes back to the sessions.
        change->setFocus(Qt::TabFocusReason);
        QTest::keyClick(change, Qt::Key_Space);
        CustomerPicker *picker = form()->contractorPicker();
        VELMORA_TRY_VERIFY(picker->isSearching());
        QWidget *search = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(search) && picker->isAncestorOf(search));
        VELMORA_TRY_VERIFY(!picker->matchTiles().isEmpty());
        visited = walk(search, couple->groomName()->lineEdit());
        QList<QWidget *> expected{search};
        for (CustomerTile *tile : picker->matchTiles())
            expected << tile;
        expected << picker->newButton() << couple->groomName()->lineEdit();
        QStringList passed;
        for (QWidget *widget : visited)
            passed << QStringLiteral("%1 '%2'").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                     widget->accessibleName());
        QVERIFY2(visited == expected, qPrintable(passed.join(QStringLiteral(" > "))));
        search->setFocus(Qt::TabFocusReason);
        QTest::keyClick(search, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(slots->isAncestorOf(QApplication::focusWidget()));

        typeGuests(QStringLiteral("300"));
        awaitQuote();
        const int before = m_visited->size();
        QTest::keyClick(form()->guestsField()->lineEdit(), Qt::Key_Return);
        VELMORA_TRY_VERIFY(m_visited->size() > before);
        QVERIFY(m_visited->last().startsWith(QStringLiteral("/bookings/")));
        QVERIFY(m_visited->last() != QStringLiteral("/bookings/new"));
    }

    // A refused save ("Check the fields marked below.") scrolls to the first field in error, above
    // the buttons, and gives it the focus, in both languages and both layouts.
    void aRefusedSaveFocusesTheFirstFieldInError_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en 1280") << "en" << 1280;
        QTest::newRow("ar 1280") << "ar" << 1280;
        QTest::newRow("en 899") << "en" << 899;
        QTest::newRow("ar 899") << "ar" << 899;
    }
    void aRefusedSaveFocusesTheFirstFieldInError()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        start(language, width);
        m_window->resize(width, 700);
        delete m_page;
        // No contractor: the save is refused for want of one.
        m_page = new BookingEditorPage(
            std::nullopt, BookingPrefill::fromQuery({{QStringLiteral("date"), venueToday().addDays(150).toString(Qt::ISODate)}}),
            m_window.get());
        m_window->layout()->addWidget(m_page);
        m_page->show();
        VELMORA_TRY_VERIFY(form() && form()->spacesView()->shown() == AsyncView::Shown::content);
        VELMORA_TRY_VERIFY(form()->occasionField()->field()->entries().size() > 0);
        chooseEvening();
        typeGuests(QStringLiteral("300"));
        awaitQuote();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), patience(5000)));
        AppButton *hold = form()->holdButton();
        hold->setFocus(Qt::TabFocusReason);
        QTest::keyClick(hold, Qt::Key_Space);
        CustomerPicker *picker = form()->contractorPicker();
        VELMORA_TRY_VERIFY(!form()->fields()->error(BookingFields::customerId).isEmpty());
        VELMORA_TRY_VERIFY(QApplication::focusWidget() && picker->isAncestorOf(QApplication::focusWidget()));
        QWidget *view = form()->page()->scrollArea()->viewport();
        const QRect shown(QApplication::focusWidget()->mapTo(view, QPoint(0, 0)), QApplication::focusWidget()->size());
        QVERIFY2(view->rect().contains(shown), qPrintable(QStringLiteral("the field at %1,%2 is out of view")
                                                             .arg(shown.x()).arg(shown.y())));
        QVERIFY(m_visited->isEmpty() || !m_visited->last().startsWith(QStringLiteral("/bookings/bkg")));
    }

    // A prefilled space and session are chosen once the spaces are known; choosing another session
    // afterwards stays chosen.
    void aPrefilledSessionIsChosenOnce()
    {
        start();
        const QDate day = venueToday().addDays(210);
        delete m_page;
        m_page = new BookingEditorPage(
            std::nullopt,
            BookingPrefill::fromQuery({{QStringLiteral("date"), day.toString(Qt::ISODate)},
                                       {QStringLiteral("space_kind"), QStringLiteral("hall")},
                                       {QStringLiteral("space"), QStringLiteral("hall-crystal")},
                                       {QStringLiteral("session"), QStringLiteral("ses-crystal-afternoon")}}),
            m_window.get());
        m_window->layout()->addWidget(m_page);
        m_page->show();
        VELMORA_TRY_VERIFY(form() && form()->draft().slot.has_value());
        QCOMPARE(std::get<SessionSlot>(*form()->draft().slot).sessionId, QStringLiteral("ses-crystal-afternoon"));
        QTest::mouseClick(form()->slotPicker()->sessionChip(QStringLiteral("ses-crystal-evening")), Qt::LeftButton);
        typeGuests(QStringLiteral("280"));
        awaitQuote();
        QCoreApplication::processEvents();
        QCOMPARE(std::get<SessionSlot>(*form()->draft().slot).sessionId, QStringLiteral("ses-crystal-evening"));
        QVERIFY(form()->slotPicker()->sessionChip(QStringLiteral("ses-crystal-evening"))->isSelected());
    }

    // Without any venue the new booking says so and shows no form.
    void noVenueYet()
    {
        start(QStringLiteral("ar"), 1280,
              {selectedVenueProvider.overrideWithValue(AsyncValue<std::optional<VenueSummary>>::data(std::nullopt))});
        delete m_page;
        m_page = new BookingEditorPage(std::nullopt, BookingPrefill{}, m_window.get());
        m_window->layout()->addWidget(m_page);
        QVERIFY(!form());
        auto *page = qobject_cast<AppPage *>(m_page->body());
        QVERIFY(page);
        QCOMPARE(page->pageHeader()->titleText()->text(), QStringLiteral("حجز جديد"));
        bool said = false;
        for (AppText *text : page->findChildren<AppText *>())
            said = said || text->text() == QStringLiteral("لا يوجد مكان بعد");
        QVERIFY(said);
    }


    // Choosing a drinks package while another one's extras show: the extras row goes (and comes
    // back) under the chips and the price follows, and the chip pressed stays where it is on screen
    // all along.
    void choosingInTheMenuKeepsTheChipInPlace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en 899") << "en" << 899;
        QTest::newRow("en 1280") << "en" << 1280;
        QTest::newRow("ar 899") << "ar" << 899;
    }
    void choosingInTheMenuKeepsTheChipInPlace()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        start(language, width);
        m_window->resize(width, 700);
        fillEvening(venueToday().addDays(131), QStringLiteral("300"));
        MenuPicker *picker = form()->menuSections()->picker();
        // "None", the Mocktail Bar with its extra, the coffee service without one.
        const QList<AppChip *> drinks = picker->choiceChips(CatalogKind::drinks);
        QCOMPARE(drinks.size(), 3);
        form()->page()->scrollArea()->ensureWidgetVisible(drinks.at(1), 0, 250);
        settle();
        QTest::mouseClick(drinks.at(1), Qt::LeftButton);
        awaitQuote();
        QCOMPARE(picker->extraChips(CatalogKind::drinks).size(), 1);
        for (AppChip *chip : {drinks.at(2), drinks.at(1)}) {
            const QPoint before = chip->mapToGlobal(QPoint(0, 0));
            QTest::mouseClick(chip, Qt::LeftButton);
            settle();
            QCOMPARE(chip->mapToGlobal(QPoint(0, 0)), before);
            awaitQuote();
            settle();
            QCOMPARE(chip->mapToGlobal(QPoint(0, 0)), before);
            QVERIFY(chip->isSelected());
        }
        QCOMPARE(picker->extraChips(CatalogKind::drinks).size(), 1);
        QVERIFY(!savePngIn(QStringLiteral("bookings"), m_window.get(),
                           QStringLiteral("booking_editor_drinks_%1_%2").arg(language).arg(width))
                     .isEmpty());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en 899") << "en" << 899;
        QTest::newRow("en 1280") << "en" << 1280;
        QTest::newRow("ar 899") << "ar" << 899;
        QTest::newRow("ar 1280") << "ar" << 1280;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        start(language, width);
        fillEvening(venueToday().addDays(6), QStringLiteral("300"));
        QVERIFY(!savePngIn(QStringLiteral("bookings"), m_window.get(),
                           QStringLiteral("booking_editor_%1_%2").arg(language).arg(width))
                     .isEmpty());
    }

private:
    void start(const QString &language = QStringLiteral("en"), int width = 1280, std::vector<Override> more = {})
    {
        useKitTheme(language);
        m_app = std::make_unique<AppWorld>(language);
        QVERIFY(m_app->demo->signIn().isOk());
        m_app->context()->setCurrency(Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
        m_app->context()->setTimeZone(QStringLiteral("Asia/Riyadh"));
        m_visited = m_app->visited;
        m_time = std::make_shared<VirtualTime>();
        const AuthSession session = editorSession();
        more.push_back(sessionProvider.overrideWithValue(std::optional<AuthSession>(session)));
        more.push_back(quoteTimerProvider.overrideWithValue(m_time->factory()));
        m_container = std::make_unique<ProviderContainer>(m_app->overrides(std::move(more)));
        m_window = makeWindow(width, 1000, language);
        provideContainer(m_window.get(), *m_container);
        new QVBoxLayout(m_window.get());
    }

    // Opens a new booking for `day` and the customer, as the route would.
    void openAt(QDate day)
    {
        delete m_page;
        m_page = new BookingEditorPage(
            std::nullopt,
            BookingPrefill::fromQuery({{QStringLiteral("date"), day.toString(Qt::ISODate)}, {QStringLiteral("customer"), editorCustomer}}),
            m_window.get());
        m_window->layout()->addWidget(m_page);
        m_page->show();
        VELMORA_TRY_VERIFY(form() && form()->spacesView()->shown() == AsyncView::Shown::content);
        VELMORA_TRY_VERIFY(form()->occasionField()->field()->entries().size() > 0);
        // The form asks for its first price once its first frame is drawn.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void openExisting(const QString &id)
    {
        delete m_page;
        m_page = new BookingEditorPage(id, BookingPrefill{}, m_window.get());
        m_window->layout()->addWidget(m_page);
        m_page->show();
        VELMORA_TRY_VERIFY(form() && form()->spacesView()->shown() == AsyncView::Shown::content);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QStringList badgeLabels() const
    {
        QStringList labels;
        for (AppBadge *badge : form()->slotPicker()->availabilityBadges())
            if (!badge->isHidden())
                labels << badge->label();
        return labels;
    }

    void chooseEvening()
    {
        SlotPicker *slots = form()->slotPicker();
        QTest::mouseClick(slots->spaceChip(SpaceRef{SpaceKind::hall, QStringLiteral("hall-crystal")}), Qt::LeftButton);
        QVERIFY(slots->sessionSection()->isVisible());
        AppChip *evening = slots->sessionChip(QStringLiteral("ses-crystal-evening"));
        QVERIFY(evening);
        QTest::mouseClick(evening, Qt::LeftButton);
        QVERIFY(evening->isSelected());
        if (!form()->draft().eventTypeId) {
            AppOverlayRoute *menu = form()->occasionField()->field()->open();
            QVERIFY(menu);
            menu->close(std::any(0));
        }
        QVERIFY(form()->draft().eventTypeId.has_value());
    }

    void typeGuests(const QString &guests)
    {
        QLineEdit *line = form()->guestsField()->lineEdit();
        line->setFocus();
        QTest::keyClicks(line, guests);
    }

    void fillEvening(QDate day, const QString &guests)
    {
        openAt(day);
        chooseEvening();
        typeGuests(guests);
        awaitQuote();
    }

    void awaitQuote()
    {
        m_time->advanceBy(QuoteController::wait);
        VELMORA_TRY_VERIFY(!containerQuote().loading);
    }

    QuoteState containerQuote() { return m_container->read(quoteControllerProvider); }

    // A day whose Crystal Hall evening is free, asked of the demo's quotes.
    QDate freeEveningDay()
    {
        for (int ahead = 120; ahead < 160; ++ahead) {
            fillEvening(venueToday().addDays(ahead), QStringLiteral("300"));
            const QuoteState quote = containerQuote();
            if (quote.quote && quote.quote->isAvailable())
                return venueToday().addDays(ahead);
        }
        return {};
    }

    BookingForm *form() const { return m_page ? m_page->form() : nullptr; }

    std::unique_ptr<AppWorld> m_app;
    std::shared_ptr<QStringList> m_visited;
    std::shared_ptr<VirtualTime> m_time;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    QPointer<BookingEditorPage> m_page;
};

} // namespace

VELMORA_TEST_CLASS(BookingEditorPageTest)
#include "booking_editor_page_test.moc"
