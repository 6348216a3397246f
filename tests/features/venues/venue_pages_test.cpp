// The venue pages on the demo backend: the venues page (search, paging, empty views, creating a
// venue), a venue's page (tabs, deleting, read-only members), the profile form with its opening
// hours and the location sheet, in English and Arabic.

#include "venue_pages_world.h"

#include "features/venues/presentation/opening_hours_editor.h"
#include "features/venues/presentation/venue_location.h"
#include "features/venues/presentation/venue_overview.h"
#include "features/venues/presentation/venue_profile_form.h"
#include "features/venues/presentation/venue_state.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/render_support.h"
#include "kit/maps/location_map_preview.h"
#include "shared/state/marketplace.h"
#include "shared/widgets/velmora_listing.h"
#include "kit/widgets/async_views.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace velmora;
using namespace velmora::test;

namespace {

// The folder name that pictures() passes on for its screenshots.
const QString venuePictures = QStringLiteral("venues");

// The form or sheet of type T open in the world's window.
template <typename T>
T *openVenueSheet(VenuePagesWorld &w)
{
    // A form can lie under another overlay, as the profile form does while the time picker is
    // open, so every open route is tried and not just the top one.
    for (AppOverlayRoute *route : AppOverlayRoute::openIn(w.window.get())) {
        if (T *sheet = qobject_cast<T *>(route->content()))
            return sheet;
    }
    // Null means that no such sheet is open. Callers poll for both outcomes: for a sheet after
    // opening it, and for null after a save that should close it.
    return nullptr;
}

// The button labelled `label` in the top overlay.
AppButton *overlayButton(VenuePagesWorld &w, const QString &label)
{
    // The last route is the top one, so a button with the same label in a form underneath is not
    // found.
    const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(w.window.get());
    if (routes.isEmpty() || !routes.last()->content())
        return nullptr;
    for (AppButton *button : routes.last()->content()->findChildren<AppButton *>()) {
        // Hidden buttons are passed over, because a click on one would do nothing and the test
        // would fail later for no clear reason.
        if (button->label() == label && button->isVisible())
            return button;
    }
    return nullptr;
}

// The old text is removed with a key press, so the field sees an edit as it would from a user.
// This also makes an empty `text` work: the Backspace alone clears the field.
void replaceVenueFieldText(AppTextField *field, const QString &text)
{
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    typeText(field->lineEdit(), text);
}

// Without a snack bar the text is empty, so a test can poll this until the message it expects
// appears.
QString venueSnackText(QWidget *host)
{
    AppSnackBar *bar = AppSnackBar::shownOn(host);
    return bar ? bar->message() : QString();
}

// Reads the venue through the repository and not from the page, so a test can tell what was stored
// from what is merely shown.
VenueProfile seasideProfile(VenuePagesWorld &w)
{
    const Result<Venue> venue = *settle(w.venues->getVenue(QStringLiteral("ven-seaside"))).value;
    // There is no profile to return after a failed read, and a plain function cannot end the test
    // with QVERIFY, so the run is aborted.
    if (venue.isErr())
        qFatal("The seaside venue could not be read.");
    return venue.value().profile;
}

} // namespace

// Tests of whole pages each build their own VenuePagesWorld, so changes to the store or the
// session do not reach the next test. They click through the pages, then compare the widgets with
// what w.venues and the backend recorded. Tests of a single card or form build it in a plain
// window with its own ProviderContainer. Sheets open and data loads through the event loop, so
// most results are awaited with QTRY macros; a plain QCOMPARE marks what must already be true.
class VenuePagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void weekdaysStartOnTheLanguagesFirstDay_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<int>>("days");
        // Days are numbered from Monday 1 to Sunday 7. The list is rotated and not renumbered: a
        // week from Sunday reads 7, 1, 2 and so on, and the Arabic one starts with Saturday, 6.
        QTest::newRow("English") << "en_US" << QList<int>{7, 1, 2, 3, 4, 5, 6};
        QTest::newRow("Arabic") << "ar_EG" << QList<int>{6, 7, 1, 2, 3, 4, 5};
        QTest::newRow("Monday first") << "en_GB" << QList<int>{1, 2, 3, 4, 5, 6, 7};
    }
    void weekdaysStartOnTheLanguagesFirstDay()
    {
        QFETCH(QString, locale);
        QFETCH(QList<int>, days);
        // The first day comes from the QLocale passed in, so the test does not depend on the
        // language of the machine it runs on.
        QCOMPARE(orderedWeekdays(QLocale(locale)), days);
    }

    void hallCountBadgeFollowsPluralRules_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        // Zero has a wording of its own in both languages, and English needs just one and many
        // besides.
        QTest::newRow("en 0") << "en" << 0 << "No halls";
        QTest::newRow("en 1") << "en" << 1 << "1 hall";
        QTest::newRow("en 2") << "en" << 2 << "2 halls";
        QTest::newRow("ar 0") << "ar" << 0 << QStringLiteral("لا قاعات");
        // Arabic has a dual, which names two halls without a digit. Three and eleven take
        // different forms of the noun, and their digits are Arabic ones, so a single plural text
        // would fail these rows.
        QTest::newRow("ar 2") << "ar" << 2 << QStringLiteral("قاعتان");
        QTest::newRow("ar 3") << "ar" << 3 << QStringLiteral("٣ قاعات");
        QTest::newRow("ar 11") << "ar" << 11 << QStringLiteral("١١ قاعة");
    }
    void hallCountBadgeFollowsPluralRules()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, label);
        ProviderContainer container;
        auto window = windowWith(container, language);
        VenueSummary venue;
        venue.id = QStringLiteral("v1");
        venue.name = QStringLiteral("Hall");
        venue.hallCount = count;
        // The inactive badge is checked on the same card, so each row also shows that the two
        // badges appear together.
        venue.isActive = false;
        auto *card = new VenueCard(venue, container, window.get());
        card->show();
        QCOMPARE(card->hallsBadge()->label(), label);
        // isVisibleTo asks whether the badge would show if the card did, so the answer does not
        // depend on the window.
        QVERIFY(card->inactiveBadge()->isVisibleTo(card));
    }

    void theMarketplaceSectionWarnsAndNamesMissingContacts()
    {
        // The section exists only with the marketplace switched on;
        // marketplaceValuesTravelUnchangedWhileItIsOff shows the form without it.
        ProviderContainer container({marketplaceEnabledProvider.overrideWithValue(true)});
        auto window = windowWith(container, QStringLiteral("en"), 560, 900);
        Venue venue;
        venue.id = QStringLiteral("v1");
        venue.profile.name = QStringLiteral("Palace");
        // WhatsApp is chosen without a phone and the website with its value, so exactly one of the
        // two kinds is missing.
        venue.profile.publicContacts = {ContactKind::whatsapp, ContactKind::website};
        venue.profile.contacts.website = QStringLiteral("https://alnoorhalls.sa");
        auto *form = new VenueProfileForm(venue, std::nullopt, std::nullopt, container, window.get());
        form->show();
        VenueMarketplaceSection *section = form->marketplaceSection();
        QVERIFY(section);
        QVERIFY(section->warning()->isVisibleTo(form));
        QCOMPARE(section->warning()->textView()->text(), QStringLiteral("Not on Velmora, so neither are its halls."));

        // Published while active: no warning; the active switch off: the inactive one, at once.
        QTest::mouseClick(section->publishedSwitch()->switchView(), Qt::LeftButton);
        // profile() is built from the form's present state, so the switch shows up in it before
        // anything is saved.
        QVERIFY(form->profile().isPublished);
        QVERIFY(!section->warning()->isVisibleTo(form));
        // The venue stays published while it becomes inactive, so the warning comes back with
        // another text. The section has to follow a switch that lies outside it.
        QTest::mouseClick(form->activeSwitch()->switchView(), Qt::LeftButton);
        QVERIFY(section->warning()->isVisibleTo(form));
        QCOMPARE(section->warning()->textView()->text(), QStringLiteral("Inactive venues don’t show on Velmora, nor do their halls."));

        // WhatsApp reads the phone: empty, it is named until a phone is typed.
        QVERIFY(section->missingNote()->isVisibleTo(form));
        QCOMPARE(section->missingNote()->textView()->text(), QStringLiteral("Not shown until filled in above: WhatsApp."));
        QTest::mouseClick(section->chips().at(0), Qt::LeftButton); // phone, also empty
        // The website stays chosen and is not named in the note below, because it has a value.
        QCOMPARE(form->profile().publicContacts, (QSet<ContactKind>{ContactKind::phone, ContactKind::whatsapp, ContactKind::website}));
        QCOMPARE(section->missingNote()->textView()->text(), QStringLiteral("Not shown until filled in above: Phone · WhatsApp."));
        // One number fills both gaps, since Phone and WhatsApp read the same field, and the note
        // disappears while typing, without a save.
        typeText(form->phoneField()->lineEdit(), QStringLiteral("+966 11 234 5670"));
        QVERIFY(!section->missingNote()->isVisibleTo(form));
    }

    // With the marketplace off the form has no controls for these values, yet a save sends the
    // whole profile. If the form dropped them, editing a name would unpublish the venue or clear
    // its contacts.
    void marketplaceValuesTravelUnchangedWhileItIsOff()
    {
        ProviderContainer container;
        auto window = windowWith(container);
        Venue venue;
        venue.id = QStringLiteral("v1");
        // Each value differs from its default. A default would pass the checks below even if the
        // form had lost it.
        venue.profile.isPublished = true;
        venue.profile.publicContacts = {ContactKind::email};
        venue.profile.location = GeoPoint{24.6937, 46.6853};
        venue.profile.facilityCodes = {QStringLiteral("3")};
        auto *form = new VenueProfileForm(venue, std::nullopt, std::nullopt, container, window.get());
        form->show();
        QCOMPARE(form->marketplaceSection(), nullptr);
        const VenueProfile profile = form->profile();
        QVERIFY(profile.isPublished);
        QCOMPARE(profile.publicContacts, QSet<ContactKind>{ContactKind::email});
        // Nor do the location and the facilities, which other views edit.
        QCOMPARE(profile.location, venue.profile.location);
        QCOMPARE(profile.facilityCodes, venue.profile.facilityCodes);
    }

    void searchWaitsAndIsSentTrimmed()
    {
        VenuePagesWorld w;
        auto *page = w.page<VenuesPage>();
        QVERIFY(page);
        // The first load has to finish before the requests are counted, or it would be taken for
        // one caused by typing.
        QTRY_COMPARE(page->list()->itemCount(), 3);
        AppSearchField *search = page->searchField();
        // A wait of a minute cannot run out during the test, so the checks below are sure to look
        // at a search that is still pending.
        search->setWait(60000);
        const int asked = int(w.venues->lists.size());
        search->lineEdit()->setFocus();
        typeText(search->lineEdit(), QStringLiteral("  jeddah  "));
        settle();
        QVERIFY(search->isWaiting());
        // Typing ten characters has sent no request so far.
        QCOMPARE(int(w.venues->lists.size()), asked);
        // With the wait at zero the pending text is searched for, without another key press.
        search->setWait(0);
        QTRY_COMPARE(page->list()->itemCount(), 1);
        // The spaces typed around the word are not sent, though they are still in the field.
        QCOMPARE(w.venues->lists.last().second, std::optional<QString>(QStringLiteral("jeddah")));
        QCOMPARE(w.venues->lists.last().first.page, 1);
        auto *card = qobject_cast<VenueCard *>(page->list()->itemView(0));
        QVERIFY(card);
        // One of the three venues matches, the one whose id is ven-seaside.
        QCOMPARE(card->venue().id, QStringLiteral("ven-seaside"));

        // Clearing lists every venue again from the first page, at once.
        QTest::mouseClick(search->clearButton(), Qt::LeftButton);
        QTRY_COMPARE(page->list()->itemCount(), 3);
        // No search is sent as an absent value, not as an empty text.
        QCOMPARE(w.venues->lists.last().second, std::nullopt);
        QCOMPARE(w.venues->lists.last().first.page, 1);
    }

    void reachingTheEndLoadsTheNextPage()
    {
        VenuePagesWorld w;
        // The store starts with three venues, and forty copies of the last one make 43, more than
        // one page of 30. Each copy needs its own id. Its name is given in both languages.
        w.backend().store().change(QStringLiteral("venues"), [](QList<QJsonObject> &stored) {
            const QJsonObject model = stored.last();
            for (int i = 1; i <= 40; ++i) {
                QJsonObject extra = model;
                extra[QStringLiteral("id")] = QStringLiteral("ven-extra-%1").arg(i);
                extra[QStringLiteral("name")] = QJsonObject{{"en", QStringLiteral("Extra %1").arg(i)}, {"ar", QStringLiteral("إضافي %1").arg(i)}};
                stored.append(extra);
            }
        });
        // The store was changed behind the provider's back, so anything it had already loaded must
        // be thrown away.
        w.container->invalidate(venueListProvider);
        auto *page = w.page<VenuesPage>();
        QTRY_COMPARE(page->list()->itemCount(), 30);
        // The trailing row tells that there is more to load. It has to be gone once the last page
        // has arrived.
        QVERIFY(qobject_cast<LoadMoreRow *>(page->list()->trailingRow()));
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        // The maximum stays 0 until the list is laid out, and scrolling to 0 would not reach the
        // end.
        QTRY_VERIFY(bar->maximum() > 0); // laid out
        bar->setValue(bar->maximum());
        // The second page brings the remaining 13 and is added to the first 30, not put in their
        // place.
        QTRY_COMPARE(page->list()->itemCount(), 43);
        QCOMPARE(w.venues->lists.last().first.page, 2);
        QCOMPARE(page->list()->trailingRow(), nullptr);
    }

    // The title follows the search, and the offer to create a venue needs both the permission and
    // an empty search: a manager whose search finds nothing already has venues.
    void emptyViewFollowsSearchAndPermission_data()
    {
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("offersNewVenue");
        QTest::newRow("manager, no venues") << true << "" << "No venues yet" << true;
        QTest::newRow("viewer, no venues") << false << "" << "No venues yet" << false;
        QTest::newRow("manager, no match") << true << "zzz" << "No matches" << false;
    }
    void emptyViewFollowsSearchAndPermission()
    {
        QFETCH(bool, permitted);
        QFETCH(QString, search);
        QFETCH(QString, title);
        QFETCH(bool, offersNewVenue);
        VenuePagesWorld w;
        // Only the rows without a search empty the store. The third keeps its venues, so its empty
        // list comes from "zzz" matching none of them.
        if (search.isEmpty())
            w.backend().store().change(QStringLiteral("venues"), [](QList<QJsonObject> &venues) { venues.clear(); });
        w.setSession(permitted ? venueSession() : viewerSession());
        // The search is set in the provider directly, which avoids the field and its wait. For an
        // empty text this changes nothing.
        w.container->read(venueSearchProvider.notifier()).set(search);
        w.container->invalidate(venueListProvider);
        auto *page = w.page<VenuesPage>();
        QTRY_COMPARE(page->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(page->emptyView()->titleText()->text(), title);
        // The button inside the empty view and the one on the page follow different rules: a
        // manager without a match loses the first and keeps the second.
        QCOMPARE(page->emptyView()->actionButton()->isVisibleTo(page), offersNewVenue);
        QCOMPARE(page->newButton()->isVisibleTo(page), permitted);
    }

    void aNewVenueOpensItsPage()
    {
        VenuePagesWorld w;
        auto *page = w.page<VenuesPage>();
        QTest::mouseClick(page->newButton(), Qt::LeftButton);
        VenueProfileForm *form = nullptr;
        // QTRY_VERIFY evaluates its expression again on each try, so the assignment keeps looking
        // until the form has opened and `form` is set. The other tests open their sheets in the
        // same way.
        QTRY_VERIFY((form = openVenueSheet<VenueProfileForm>(w)));
        QCOMPARE(form->titleText()->text(), QStringLiteral("New venue"));
        // The form takes the focus for its first field shortly after it opens. Waiting for that
        // keeps the focus from moving while the test types.
        QTRY_VERIFY(form->nameField()->lineEdit()->hasFocus());
        // A new venue: the organization's country and zone, every day closed, active, not listed.
        const VenueProfile fresh = form->profile();
        QCOMPARE(fresh.address.countryCode, QStringLiteral("SA"));
        QCOMPARE(fresh.timeZone, QStringLiteral("Asia/Riyadh"));
        QVERIFY(fresh.hours.days().isEmpty());
        QVERIFY(fresh.isActive);
        QVERIFY(!fresh.isPublished);
        // The country code is there at once, but the name shown for it arrives later, so it is
        // awaited.
        QTRY_VERIFY(!form->countryField()->field()->currentText().isEmpty());

        typeText(form->nameField()->lineEdit(), QStringLiteral("Al Noor Courtyard"));
        typeText(form->streetField()->lineEdit(), QStringLiteral("King Fahd Road"));
        typeText(form->cityField()->lineEdit(), QStringLiteral("Riyadh"));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(w.page<VenueDetailsPage>());
        auto *details = w.page<VenueDetailsPage>();
        // The id is made when the venue is created, so only its prefix can be known here.
        QVERIFY(w.location().startsWith(QStringLiteral("/venues/ven-")));
        QTRY_COMPARE(details->pageHeader()->titleText()->text(), QStringLiteral("Al Noor Courtyard"));
        QCOMPARE(details->pageHeader()->subtitleText()->text(), QStringLiteral("Riyadh · No halls"));
        // The page could show the typed name from memory; the record in the store proves that the
        // venue was really created.
        QVERIFY(w.backend().store().find(QStringLiteral("venues"), details->venueId()));
    }

    void hoursTakeTheNextDayAndTheSameHoursEveryDay()
    {
        VenuePagesWorld w(QStringLiteral("en"), 1280, QStringLiteral("/venues/ven-seaside"));
        auto *details = w.page<VenueDetailsPage>();
        QTRY_VERIFY(details->editButton()->isVisible());
        QTest::mouseClick(details->editButton(), Qt::LeftButton);
        VenueProfileForm *form = nullptr;
        // Editing uses the same form as creating. Here it starts with the hours that the seaside
        // venue has stored.
        QTRY_VERIFY((form = openVenueSheet<VenueProfileForm>(w)));
        OpeningHoursEditor *hours = form->hoursEditor();
        QCOMPARE(hours->rows().first()->weekday(), 7); // the English week starts on Sunday
        // Every day is closed first, so the rest does not depend on the hours in the demo data.
        // Days that are closed already are skipped, since a click would open them.
        for (OpeningDayRow *row : hours->rows()) {
            if (row->openSwitch()->value())
                QTest::mouseClick(row->openSwitch(), Qt::LeftButton);
        }
        QVERIFY(form->profile().hours.days().isEmpty());
        // With no open day there are no hours to copy, so the button is hidden.
        QVERIFY(!hours->sameHoursButton()->isVisibleTo(form));

        // A day switched on with no other day open gets noon to two in the morning.
        OpeningDayRow *monday = hours->rowOf(1);
        QTest::mouseClick(monday->openSwitch(), Qt::LeftButton);
        QCOMPARE(form->profile().hours.on(1), std::optional<DailyTimeRange>(defaultOpeningRange));
        // The range ends at two, earlier than its noon opening, which means the following day. The
        // badge says so.
        QVERIFY(monday->nextDayBadge()->isVisibleTo(form));
        QCOMPARE(monday->nextDayBadge()->label(), QStringLiteral("+1 day"));
        // Opening Monday leaves the other days closed; Tuesday still shows its closed text.
        QVERIFY(hours->rowOf(2)->closedText()->isVisibleTo(form));

        QVERIFY(hours->sameHoursButton()->isVisibleTo(form));
        // Monday is the one open day, so its range is what the other six receive.
        QTest::mouseClick(hours->sameHoursButton(), Qt::LeftButton);
        for (int day = 1; day <= 7; ++day) {
            QCOMPARE(form->profile().hours.on(day), std::optional<DailyTimeRange>(defaultOpeningRange));
            QVERIFY(hours->rowOf(day)->nextDayBadge()->isVisibleTo(form));
        }
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!openVenueSheet<VenueProfileForm>(w));
        // Read back from the repository once the form has closed, so this checks the stored week
        // and not the editor's.
        const VenueProfile saved = seasideProfile(w);
        for (int day = 1; day <= 7; ++day)
            QCOMPARE(saved.hours.on(day), std::optional<DailyTimeRange>(defaultOpeningRange));
        // Nothing else of the venue changed.
        QCOMPARE(saved.location, std::optional<GeoPoint>(GeoPoint{21.5587, 39.1089}));
    }

    // A save loads the venue and its hours again once: the page reloads with the venues revision.
    void aSaveLoadsTheVenueAndItsHoursOnce()
    {
        VenuePagesWorld w(QStringLiteral("en"), 1280, QStringLiteral("/venues/ven-seaside"));
        auto *details = w.page<VenueDetailsPage>();
        QTRY_VERIFY(details->editButton()->isVisible());
        QTest::mouseClick(details->editButton(), Qt::LeftButton);
        VenueProfileForm *form = nullptr;
        QTRY_VERIFY((form = openVenueSheet<VenueProfileForm>(w)));
        // Only the name changes. The hours stay the same, which makes the number of reads below
        // exact.
        replaceVenueFieldText(form->nameField(), QStringLiteral("Seaside Terrace"));
        // Opening the page and the form may still be loading something; those reads must be over
        // before the counts are taken.
        settle();
        // Counted at the backend, so every request for the path is included, whichever part of the
        // client sends it.
        const auto venueReads = [&w] { return w.backend().count("GET", QStringLiteral("/venues/ven-seaside")); };
        const auto hoursReads = [&w] { return w.backend().count("GET", QStringLiteral("/settings/opening-hours")); };
        const int venuesBefore = venueReads();
        const int hoursBefore = hoursReads();

        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!openVenueSheet<VenueProfileForm>(w));
        // The new title shows that the reload has arrived, so the counts below include it.
        QTRY_COMPARE(details->pageHeader()->titleText()->text(), QStringLiteral("Seaside Terrace"));
        // Gives a surplus second reload the time to happen; without this the test could pass
        // before it was sent.
        settle();
        QCOMPARE(venueReads(), venuesBefore + 1);
        // The save itself reads the stored hours to send only the days that changed.
        QCOMPARE(hoursReads(), hoursBefore + 2);
    }

    void aDayClosingAtItsOpeningTimeSaysSo()
    {
        // The Arabic world also shows that the week starts on another day and that the messages
        // are translated.
        VenuePagesWorld w(QStringLiteral("ar"));
        auto *page = w.page<VenuesPage>();
        QTRY_VERIFY(page->newButton()->isVisible());
        QTest::mouseClick(page->newButton(), Qt::LeftButton);
        VenueProfileForm *form = nullptr;
        QTRY_VERIFY((form = openVenueSheet<VenueProfileForm>(w)));
        QCOMPARE(form->hoursEditor()->rows().first()->weekday(), 6); // the Arabic week starts on Saturday
        // Name, street and city are filled in so that the hours are the one thing left to object
        // to.
        typeText(form->nameField()->lineEdit(), QStringLiteral("قاعة"));
        typeText(form->streetField()->lineEdit(), QStringLiteral("طريق الملك فهد"));
        typeText(form->cityField()->lineEdit(), QStringLiteral("الرياض"));
        OpeningDayRow *wednesday = form->hoursEditor()->rowOf(3);
        QTest::mouseClick(wednesday->openSwitch(), Qt::LeftButton);
        // Pick 12:00 as the closing time: the same as the opening time.
        wednesday = form->hoursEditor()->rowOf(3);
        // A day that has just been opened runs from 12:00 to 02:00, so changing its end alone is
        // enough to make both times equal.
        wednesday->pickEnd();
        AppTimePicker *picker = nullptr;
        QTRY_VERIFY((picker = openVenueSheet<AppTimePicker>(w)));
        picker->hourUnit()->setValue(12);
        picker->minuteUnit()->setValue(0);
        // The picker works with twelve hours: 12 with PM is noon, while 12 with AM would be
        // midnight and a valid closing time.
        QTest::mouseClick(picker->pmButton(), Qt::LeftButton);
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        // The form accepts the range for now. Equal times are refused on submitting, not while
        // picking.
        QTRY_COMPARE(form->profile().hours.on(3), std::optional<DailyTimeRange>(DailyTimeRange{{12, 0}, {12, 0}}));

        const int writes = w.venues->writes;
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // The row is looked up again after the submit instead of using the earlier pointer, so the
        // check reads the row the editor has now.
        wednesday = form->hoursEditor()->rowOf(3);
        QTRY_VERIFY(wednesday->errorText()->isVisibleTo(form));
        QCOMPARE(wednesday->errorText()->text(), QStringLiteral("اختر وقت إغلاق مختلفًا عن وقت الفتح."));
        QCOMPARE(form->error(), QStringLiteral("راجِع الحقول المشار إليها أدناه."));
        // Thursday is closed and must not be marked along with Wednesday.
        QVERIFY(!form->hoursEditor()->rowOf(4)->errorText()->isVisibleTo(form));
        // The mistake is found before anything is sent, so the number of writes has not moved.
        QCOMPARE(w.venues->writes, writes);
    }

    // An edited venue's long values are read from their beginning (a line shows its start, not its
    // end), and its description is four lines tall even while it holds one.
    void aPrefilledFieldShowsItsStart()
    {
        ProviderContainer container;
        auto window = windowWith(container, QStringLiteral("en"), 560, 900);
        Venue venue;
        venue.id = QStringLiteral("v1");
        venue.profile.name = QStringLiteral("Palace");
        venue.profile.description = QStringLiteral("Garden");
        // The text has to be longer than the field is wide, or its start would show wherever the
        // cursor stood.
        venue.profile.address.line = QStringLiteral("King Fahd Road, Al Olaya District, near the Kingdom Centre tower, "
                                                    "opposite the north gate, building 12, second floor");
        auto *form = new VenueProfileForm(venue, std::nullopt, std::nullopt, container, window.get());
        form->show();
        settle();
        QLineEdit *street = form->streetField()->lineEdit();
        // Guards the test itself: if a wider field or a smaller font made the address fit, the
        // cursor check below would prove nothing.
        QVERIFY(street->fontMetrics().horizontalAdvance(street->text()) > street->width());
        QCOMPARE(street->cursorPosition(), 0);
        AppTextField *description = form->descriptionField();
        // The height of a line is taken from the field's own font, so the check holds for other
        // fonts and sizes.
        const double line = QFontMetricsF(description->textEdit()->font()).lineSpacing();
        QVERIFY(description->box()->height() >= int(4 * line));
        // A maximum of 0 means there is nothing to scroll: the one line fits entirely.
        QCOMPARE(description->textEdit()->verticalScrollBar()->maximum(), 0);
    }

    void editingAFieldClearsOnlyItsError()
    {
        VenuePagesWorld w;
        auto *page = w.page<VenuesPage>();
        QTest::mouseClick(page->newButton(), Qt::LeftButton);
        VenueProfileForm *form = nullptr;
        QTRY_VERIFY((form = openVenueSheet<VenueProfileForm>(w)));
        // Submitting the empty form marks several fields at once. The test needs two of them, to
        // see one error go and the other stay.
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!form->cityField()->error().isEmpty());
        QVERIFY(!form->nameField()->error().isEmpty());
        // A single letter is enough, because the error belongs to the empty text that was
        // submitted.
        typeText(form->cityField()->lineEdit(), QStringLiteral("R"));
        QTRY_VERIFY(form->cityField()->error().isEmpty());
        // The name is still empty. Checking the whole form again on each edit, or clearing every
        // error, would go against one of these two results.
        QVERIFY(!form->nameField()->error().isEmpty());
    }

    // Both sheets save to a venue of the organization that was open when they appeared, so neither
    // may outlive it.
    void aFormClosesWhenItsOrganizationGoes_data()
    {
        QTest::addColumn<bool>("location");
        QTest::newRow("profile form") << false;
        QTest::newRow("location sheet") << true;
    }
    void aFormClosesWhenItsOrganizationGoes()
    {
        QFETCH(bool, location);
        VenuePagesWorld w(QStringLiteral("en"), 1280, QStringLiteral("/venues/ven-palace"));
        auto *details = w.page<VenueDetailsPage>();
        QTRY_VERIFY(details->editButton()->isVisible());
        if (location) {
            // Tab 3 is the location. Its sheet opens from the section's own button, not from the
            // page's edit button.
            QTest::mouseClick(details->tabBar()->tabAt(3), Qt::LeftButton);
            auto *section = qobject_cast<VenueLocationSection *>(details->tabContent());
            QVERIFY(section);
            QTest::mouseClick(section->changeButton(), Qt::LeftButton);
            QTRY_VERIFY(openVenueSheet<VenueLocationEditor>(w));
        } else {
            QTest::mouseClick(details->editButton(), Qt::LeftButton);
            QTRY_VERIFY(openVenueSheet<VenueProfileForm>(w));
        }
        const int writes = w.venues->writes;
        // No session means no organization. The sheets must close by themselves, without a click.
        w.setSession(std::nullopt);
        QTRY_VERIFY(AppOverlayRoute::openIn(w.window.get()).isEmpty());
        // Closing this way discards the form and must not save it.
        QCOMPARE(w.venues->writes, writes);
    }

    void aPastedMapLinkSetsTheLocation()
    {
        VenuePagesWorld w(QStringLiteral("en"), 1280, QStringLiteral("/venues/ven-seaside"));
        auto *details = w.page<VenueDetailsPage>();
        // The tabs can only be used once the venue has loaded, so both the bar and its content are
        // awaited.
        QTRY_VERIFY(details->tabBar()->count() == 4 && details->tabContent());
        QTest::mouseClick(details->tabBar()->tabAt(3), Qt::LeftButton);
        auto *section = qobject_cast<VenueLocationSection *>(details->tabContent());
        QVERIFY(section);
        // Coordinates are shown with five decimals, so the stored 21.5587 reads 21.55870.
        QCOMPARE(section->coordinates()->text(), QStringLiteral("21.55870, 39.10890"));
        QTest::mouseClick(section->openButton(), Qt::LeftButton);
        // The world records the places that would be opened, so no real map is started.
        QCOMPARE(w.maps->places, (QList<GeoPoint>{GeoPoint{21.5587, 39.1089}}));

        QTest::mouseClick(section->changeButton(), Qt::LeftButton);
        VenueLocationEditor *sheet = nullptr;
        QTRY_VERIFY((sheet = openVenueSheet<VenueLocationEditor>(w)));
        // The point is taken from the part after @, where 30.0444 is the latitude, 31.2357 the
        // longitude, and 17z is left aside.
        replaceVenueFieldText(sheet->pasteField(), QStringLiteral("https://www.google.com/maps/place/Cairo/@30.0444,31.2357,17z"));
        // The point follows the text at once; there is no button to apply it.
        QCOMPARE(sheet->point(), std::optional<GeoPoint>(GeoPoint{30.0444, 31.2357}));
        QCOMPARE(sheet->pointText()->text(), QStringLiteral("30.04440, 31.23570"));
        QVERIFY(sheet->pasteField()->error().isEmpty());

        // A latitude out of range is refused and the chosen point stays; emptying the field
        // clears the error and keeps it too.
        replaceVenueFieldText(sheet->pasteField(), QStringLiteral("95, 31.2"));
        // A latitude ends at 90, so 95 cannot be one, although the text has the form of a pair.
        QCOMPARE(sheet->pasteField()->error(), QStringLiteral("We couldn’t find coordinates in that."));
        QCOMPARE(sheet->point(), std::optional<GeoPoint>(GeoPoint{30.0444, 31.2357}));
        replaceVenueFieldText(sheet->pasteField(), QString());
        QVERIFY(sheet->pasteField()->error().isEmpty());
        QCOMPARE(sheet->point(), std::optional<GeoPoint>(GeoPoint{30.0444, 31.2357}));

        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!openVenueSheet<VenueLocationEditor>(w));
        // The submit sends the point that was kept, although the paste field is empty by then.
        QCOMPARE(seasideProfile(w).location, std::optional<GeoPoint>(GeoPoint{30.0444, 31.2357}));
        // After the save the page reloads and may replace its content, so the section is looked up
        // on each try instead of through the older pointer. Each part is checked for null before
        // the next is used, as the reload may be halfway.
        QTRY_VERIFY(qobject_cast<VenueLocationSection *>(details->tabContent())
                    && qobject_cast<VenueLocationSection *>(details->tabContent())->coordinates()
                    && qobject_cast<VenueLocationSection *>(details->tabContent())->coordinates()->text()
                           == QStringLiteral("30.04440, 31.23570"));
        // The reload must not send the user back to the first tab.
        QCOMPARE(details->tab(), VenueTab::location);

        // Clearing the location and saving leaves the venue without one.
        section = qobject_cast<VenueLocationSection *>(details->tabContent());
        // The button belongs to the section that is on the page now, which is why `section` was
        // fetched again.
        QTest::mouseClick(section->changeButton(), Qt::LeftButton);
        QTRY_VERIFY((sheet = openVenueSheet<VenueLocationEditor>(w)));
        QTest::mouseClick(sheet->clearButton(), Qt::LeftButton);
        // Clearing empties the point, unlike emptying the paste field, which keeps it.
        QCOMPARE(sheet->point(), std::nullopt);
        QCOMPARE(sheet->pointText()->text(), QStringLiteral("No location set"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!openVenueSheet<VenueLocationEditor>(w));
        QCOMPARE(seasideProfile(w).location, std::nullopt);
        // A venue without a location shows an empty card instead of the map and its coordinates.
        QTRY_VERIFY(qobject_cast<VenueLocationSection *>(details->tabContent())
                    && qobject_cast<VenueLocationSection *>(details->tabContent())->emptyCard());
    }

    // One venue goes through three attempts: cancelled, refused because of its halls, and accepted
    // once they are gone.
    void deletingIsRefusedWhileHallsRemainThenAllowed()
    {
        VenuePagesWorld w(QStringLiteral("en"), 1280, QStringLiteral("/venues/ven-seaside"));
        auto *details = w.page<VenueDetailsPage>();
        QTRY_VERIFY(details->deleteButton()->isVisible());

        // Cancelling sends nothing.
        const int writes = w.venues->writes;
        QTest::mouseClick(details->deleteButton(), Qt::LeftButton);
        AppButton *cancel = nullptr;
        QTRY_VERIFY((cancel = overlayButton(w, QStringLiteral("Cancel"))));
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The dialog must be gone before the next attempt, or the search for its button could find
        // the old one.
        QTRY_VERIFY(AppOverlayRoute::openIn(w.window.get()).isEmpty());
        QCOMPARE(w.venues->writes, writes);

        QTest::mouseClick(details->deleteButton(), Qt::LeftButton);
        AppButton *confirm = nullptr;
        QTRY_VERIFY((confirm = overlayButton(w, QStringLiteral("Delete"))));
        QTest::mouseClick(confirm, Qt::LeftButton);
        // The refusal comes from the save and is shown on the venue's page, which stays open.
        QTRY_COMPARE(venueSnackText(details), QStringLiteral("This venue still has halls. Delete its halls first."));
        QCOMPARE(w.location(), QStringLiteral("/venues/ven-seaside"));
        // The same page object, so the refusal has not rebuilt it.
        QCOMPARE(w.page<VenueDetailsPage>(), details);

        // The halls are removed from the store directly, because deleting them through their own
        // pages is not the subject here.
        for (const QString &hall : {QStringLiteral("hall-coral"), QStringLiteral("hall-marina")})
            w.backend().store().remove(QStringLiteral("halls"), hall);
        QTest::mouseClick(details->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY((confirm = overlayButton(w, QStringLiteral("Delete"))));
        // Taken right before confirming, because the visits so far have read the venue a number of
        // times.
        const qsizetype readsBefore = w.venues->reads.count(QStringLiteral("ven-seaside"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(w.location(), QStringLiteral("/venues"));
        QTRY_VERIFY(w.page<VenuesPage>());
        // Two of the three venues are left, so the list was loaded again after the deletion.
        QTRY_COMPARE(w.page<VenuesPage>()->list()->itemCount(), 2);
        // This message is looked up on the window and not on `details`, because the venue's page
        // has been left by now.
        QCOMPARE(venueSnackText(w.window.get()), QStringLiteral("Venue deleted"));
        // The deleted venue is never asked for again.
        QCOMPARE(w.venues->reads.count(QStringLiteral("ven-seaside")), readsBefore);
        // The backend's own count has to agree, which would also reveal a request that went around
        // the recording repository.
        QCOMPARE(w.backend().count("GET", QStringLiteral("/venues/ven-seaside")), int(readsBefore));
    }

    // Being signed in without the permission and being signed out must look the same: everything
    // can be read and nothing changed.
    void aMemberWhoMayNotManageVenuesOnlyReads_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("without the permission") << true;
        QTest::newRow("signed out") << false;
    }
    void aMemberWhoMayNotManageVenuesOnlyReads()
    {
        QFETCH(bool, signedIn);
        VenuePagesWorld w(QStringLiteral("en"), 1280, QStringLiteral("/venues/ven-palace"));
        // Both branches need one type, so the session is wrapped in an optional to match
        // std::nullopt.
        w.setSession(signedIn ? std::optional<AuthSession>(viewerSession()) : std::nullopt);
        auto *details = w.page<VenueDetailsPage>();
        QTRY_VERIFY(details->tabContent());
        QVERIFY(!details->canEdit());
        // The page keeps its edit and delete buttons and hides them, while the overview and the
        // location section do not create theirs and return null. Hence the two kinds of check in
        // this test.
        QVERIFY(!details->editButton()->isVisibleTo(details));
        QVERIFY(!details->deleteButton()->isVisibleTo(details));
        auto *overview = qobject_cast<VenueOverview *>(details->tabContent());
        QVERIFY(overview);
        QCOMPARE(overview->editFacilitiesButton(), nullptr);

        QTest::mouseClick(details->tabBar()->tabAt(3), Qt::LeftButton);
        auto *section = qobject_cast<VenueLocationSection *>(details->tabContent());
        QVERIFY(section);
        QCOMPARE(section->changeButton(), nullptr);
        // Directions change nothing, so they stay available without the permission.
        QTest::mouseClick(section->directionsButton(), Qt::LeftButton);
        QCOMPARE(w.maps->directions, (QList<GeoPoint>{GeoPoint{24.6937, 46.6853}}));
    }

    // The tabs show parts of one loaded venue, so changing between them should not ask for it
    // again.
    void switchingTabsFetchesNothing()
    {
        VenuePagesWorld w(QStringLiteral("en"), 1280, QStringLiteral("/venues/ven-palace"));
        auto *details = w.page<VenueDetailsPage>();
        QTRY_VERIFY(details->tabContent());
        const qsizetype reads = w.venues->reads.size();
        QTest::mouseClick(details->tabBar()->tabAt(2), Qt::LeftButton);
        QCOMPARE(details->tab(), VenueTab::photos);
        QTest::mouseClick(details->tabBar()->tabAt(0), Qt::LeftButton);
        QCOMPARE(details->tab(), VenueTab::overview);
        // A read started by a tab change could come a moment later; waiting gives it the chance to
        // be counted.
        settle();
        QCOMPARE(w.venues->reads.size(), reads);
        QCOMPARE(details->venueId(), QStringLiteral("ven-palace"));
    }

    // Two languages at two widths give four rows, such as "ar 400".
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char *language : {"en", "ar"}) {
            for (const int width : {400, 1280})
                QTest::addRow("%s %d", language, width) << QString::fromLatin1(language) << width;
        }
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        // With the widths used here, 400 gives compact and 1280 expanded.
        const QString size = width < 600 ? QStringLiteral("compact") : QStringLiteral("expanded");
        const QString suffix = language + QLatin1Char('_') + size;
        {
            // This world lives in its own block, so it is gone before the second one, for the
            // venue's page, is built.
            VenuePagesWorld w(language, width);
            auto *page = w.page<VenuesPage>();
            QTRY_COMPARE(page->list()->itemCount(), 3);
            settle();
            // Photos load after the layout is done. Without this wait a picture could show them
            // missing.
            QTRY_VERIFY(imagesSettled(w.window.get()));
            // The test checks that a file was written, not what it shows. The pictures are for
            // people to look at.
            QVERIFY(!savePngIn(venuePictures, w.window.get(), QStringLiteral("venues_page_") + suffix).isEmpty());
            QTest::mouseClick(page->newButton(), Qt::LeftButton);
            QTRY_VERIFY(openVenueSheet<VenueProfileForm>(w));
            settle();
            QVERIFY(!savePngIn(venuePictures, w.window.get(), QStringLiteral("profile_form_new_") + suffix).isEmpty());
        }
        VenuePagesWorld w(language, width, QStringLiteral("/venues/ven-palace"), 1400);
        auto *details = w.page<VenueDetailsPage>();
        QTRY_VERIFY(details->tabContent());
        // These names go into the file names and must keep the order of the tab bar, because the
        // same index picks both.
        const QStringList tabs{QStringLiteral("overview"), QStringLiteral("halls"), QStringLiteral("photos"),
                               QStringLiteral("location")};
        for (int i = 0; i < int(tabs.size()); ++i) {
            QTest::mouseClick(details->tabBar()->tabAt(i), Qt::LeftButton);
            QTRY_VERIFY(details->tabContent());
            // Some tabs load their own content and show a spinner or an error until then. The
            // others are no AsyncView and skip this wait.
            if (auto *async = qobject_cast<AsyncView *>(details->tabContent()))
                QTRY_COMPARE(async->shown(), AsyncView::Shown::content);
            settle();
            QTRY_VERIFY(imagesSettled(w.window.get()));
            QVERIFY(!savePngIn(venuePictures, w.window.get(), QStringLiteral("details_%1_%2").arg(tabs.at(i), suffix)).isEmpty());
        }
        // Back to the first tab, so that the edit form's picture has the same page behind it as
        // when the venue is first opened.
        QTest::mouseClick(details->tabBar()->tabAt(0), Qt::LeftButton);
        QTest::mouseClick(details->editButton(), Qt::LeftButton);
        QTRY_VERIFY(openVenueSheet<VenueProfileForm>(w));
        settle();
        QVERIFY(!savePngIn(venuePictures, w.window.get(), QStringLiteral("profile_form_edit_") + suffix).isEmpty());
    }
};

// As the test class is declared in this .cpp, the .moc include below has to follow it: moc's
// output needs the full class.
VELMORA_TEST_CLASS(VenuePagesTest)
#include "venue_pages_test.moc"
