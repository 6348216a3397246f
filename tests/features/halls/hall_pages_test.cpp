// The hall pages on real widgets against the demo backend: the halls tab of a venue with its cards
// and combined spaces, the hall form, the combined-space form and the hall details page, in
// English and Arabic, with the pictures of each in test-output/halls/.

#include "shared/state/marketplace.h"
#include "features/halls/presentation/combined_space_form.h"
#include "features/halls/presentation/hall_card.h"
#include "features/halls/presentation/hall_details_page.h"
#include "features/halls/presentation/hall_form.h"
#include "features/halls/presentation/venue_halls_section.h"
#include "features/lookups/presentation/facility_views.h"
#include "features/media/presentation/widgets/gallery_editor.h"
#include "hall_pages_world.h"
#include "kit/design_system/render_support.h"
#include "i18n/app_texts/app_localizations.h"
#include "support/test_support.h"
#include "support/overlays.h"
#include "kit/design_system/app_badge.h"
#include "shared/widgets/velmora_listing.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/snack_bar.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

// Runs the event loop until the condition holds or ten seconds have passed. It returns false on a
// timeout, so callers wrap it in QVERIFY. The condition is called repeatedly and should only look,
// not change anything.
bool waitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

// Takes a u"" literal, which ends in a zero. fromUtf16 is given no length and reads up to that
// zero.
QString arabic(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Keeps the order of the views. Lists from findChildren also hold hidden labels, so finding a text
// here proves that it exists, not that it can be seen.
QStringList texts(const QList<AppText *> &views)
{
    QStringList list;
    for (const AppText *view : views)
        list.append(view->text());
    return list;
}

// The section of a venue placed alone in the world's window, loaded.
VenueHallsSection *placeSection(HallPagesWorld &world, VenueHallsSection *section)
{
    // Call this once per world, since a widget holds one layout. The margins take 48 pixels off
    // the window's width, which the tests on columns count on.
    auto *layout = new QVBoxLayout(world.window.get());
    layout->setContentsMargins(24, 24, 24, 24);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the section and puts it inside its viewport. Tests that
    // scroll reach the area again as the section's grandparent.
    scroll->setWidget(section);
    layout->addWidget(scroll);
    settle();
    // An error counts as loaded too, so a test can place a venue whose load fails. A timeout only
    // warns, because QVERIFY returns without a value and cannot be used in a function that returns
    // one. The test's own checks then fail.
    if (!waitUntil([section] {
            return section->hallsView()->shown() != AsyncView::Shown::loading
                && section->combinedView()->shown() != AsyncView::Shown::loading;
        }))
        qWarning("the halls section did not load");
    settle();
    return section;
}

// For tests that need nothing from the section before it is placed. A test that watches its first
// frames builds the section itself and calls the overload above.
VenueHallsSection *placeSection(HallPagesWorld &world, const QString &venueId)
{
    return placeSection(world, new VenueHallsSection(venueId));
}

// Calls `seen` each time `watched` receives an event of `type`, while it lives.
class EventWatch : public QObject {
public:
    // Qt drops the filter when this object is destroyed, so the watch ends with its scope. What
    // the callback captures by reference must be declared before the watch, so that it outlives
    // it.
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The callback runs before the watched object handles the event, so it sees the state that
        // a paint is about to draw.
        if (event->type() == m_type)
            m_seen();
        // False lets the event go on to the watched object. True would swallow it, and a watched
        // widget would no longer paint.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// Keys go to the editor itself, so it is focused first. Text already in the field is not cleared.
void typeInto(AppTextField *field, const QString &text)
{
    field->editor()->setFocus();
    typeText(field->editor(), text);
}

// For fields that start with a value, such as the guests or hours of a new hall, where typing
// alone would mix with what is there.
void clearAndType(AppTextField *field, const QString &text)
{
    field->setText(QString());
    typeInto(field, text);
}

// Returns the first stored hall with this name, or an empty object when there is none, so callers
// check isEmpty() or the values they expect.
QJsonObject onlyNewHall(HallPagesWorld &world, const QString &name)
{
    for (const QJsonObject &hall : world.demo->backend->store().readCollection(QStringLiteral("halls"))) {
        // A stored name may be plain text or an object with a text per language. toString() on an
        // object and toObject() on text both give empty values, so the two forms can be tried
        // without checking the type.
        const QJsonValue stored = hall.value(QStringLiteral("name"));
        if (stored.toString() == name || stored.toObject().value(QStringLiteral("en")).toString() == name)
            return hall;
    }
    return {};
}

// Fills the required parts of a new hall: its name and the most guests.
void fillNewHall(HallForm *form, const QString &name)
{
    // This alone is not enough to save. A new hall starts with hourly booking on and an empty
    // rate, so the caller must type a rate or switch hourly booking off, and then add a session.
    typeInto(form->nameField(), name);
    typeInto(form->maxGuestsField(), QStringLiteral("300"));
}

// Returns before the backend's answer is certain to have arrived. Tests check unreadable numbers
// right after this call, but wait for the results of validation and of the save itself.
void saveForm(AppFormSheet *form)
{
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    settle();
}

} // namespace

// Tests that need stored data build a HallPagesWorld as a local variable, so each data row gets a
// new one. Changes to the store are made before the section or page is created when the first load
// has to see them.
class HallPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the halls tab --------------------------------------------------------------------

    void sectionShowsTheVenuesHallsAndCombinedSpaces_data()
    {
        // The Arabic row differs in more than words: the digits are Arabic-Indic, and the space's
        // subtitle joins its parts with an Arabic comma where English has a dot.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("spaceSubtitle");
        QTest::addColumn<QString>("firstGuests");
        QTest::newRow("en") << "en" << "3 halls" << "Crystal Hall + Pearl Hall · 250–900 guests" << "250–600 guests";
        QTest::newRow("ar") << "ar" << arabic(u"٣ قاعات") << arabic(u"قاعة الكريستال + قاعة اللؤلؤ، ٢٥٠–٩٠٠ ضيف")
                            << arabic(u"٢٥٠–٦٠٠ ضيف");
    }
    void sectionShowsTheVenuesHallsAndCombinedSpaces()
    {
        QFETCH(QString, language);
        QFETCH(QString, count);
        QFETCH(QString, spaceSubtitle);
        QFETCH(QString, firstGuests);
        HallPagesWorld world(language, 1100, 1100);
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QCOMPARE(section->hallsView()->shown(), AsyncView::Shown::content);
        QCOMPARE(section->hallsSection()->subtitleText()->text(), count);
        QVERIFY(section->newHallButton()->isVisible());
        QVERIFY(!section->emptyCard()->isVisible());
        QCOMPARE(section->cards().size(), 3);
        HallCard *crystal = section->cards().first();
        QCOMPARE(crystal->hall().id, QStringLiteral("hall-crystal"));
        QCOMPARE(crystal->facts().first()->text(), firstGuests);
        QVERIFY(crystal->settingBadge()->isVisible());
        QVERIFY(!crystal->inactiveBadge()->isVisible());
        QVERIFY(!crystal->marketplaceBadge()->isVisible()); // the marketplace is off
        // The cover is the first photo's thumbnail.
        QVERIFY(crystal->picture()->url().endsWith(QStringLiteral("/thumbnail")));
        // The cover keeps a 16:9 shape. The integer division rounds down, for example 333 * 9 / 16
        // is 187 where the exact value is 187.3, so a difference of one pixel is accepted.
        QVERIFY2(qAbs(crystal->picture()->height() - crystal->picture()->width() * 9 / 16) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(crystal->picture()->width()).arg(crystal->picture()->height())));

        QCOMPARE(section->combinedTiles().size(), 1);
        CombinedSpaceTile *tile = section->combinedTiles().first();
        QCOMPARE(tile->subtitleText()->text(), spaceSubtitle);
        QVERIFY(tile->isTapEnabled());
        QVERIFY(section->newCombinedButton()->isVisible());
        QVERIFY(!section->combinedEmptyText()->isVisible());
        // Pictures arrive after the section itself. Without this wait the saved image could show a
        // cover that is still loading.
        QTRY_VERIFY(imagesSettled(world.window.get()));
        QVERIFY(!savePngIn(QStringLiteral("halls"), world.window.get(), QStringLiteral("halls_section_%1").arg(language))
                     .isEmpty());
    }

    void gridColumnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // One width for each number of columns from one to four. The function is static and needs
        // no widgets, so the rows cost no window.
        QTest::newRow("300") << 300 << 1;
        QTest::newRow("640") << 640 << 2;
        QTest::newRow("1000") << 1000 << 3;
        QTest::newRow("1600") << 1600 << 4;
    }
    void gridColumnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(HallGridLayout::columnsFor(width), columns);
    }

    void cardsStandInRowsOfTheColumns()
    {
        HallPagesWorld world(QStringLiteral("en"), 740, 900); // a grid 692 wide: two columns
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QCOMPARE(section->columns(), 2);
        const QList<HallCard *> cards = section->cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0]->y(), cards[1]->y());
        // One gap of 16 lies between two columns: (692 - 16) / 2 gives cards 338 wide.
        QCOMPARE(cards[0]->width(), (section->grid()->width() - 16) / 2);
        // QRect::right() is the last pixel inside the card, x + width - 1, hence the extra 1. A
        // first card at 0 and 338 wide ends at 337, the second starts at 354, and 354 - 337 - 1 is
        // 16.
        QCOMPARE(cards[1]->x() - cards[0]->geometry().right() - 1, 16);
        // With two columns the third card starts a second row, in line with the first.
        QCOMPARE(cards[2]->x(), cards[0]->x());
        QVERIFY(cards[2]->y() >= cards[0]->geometry().bottom() + 16);
    }

    // A venue with more halls than a page: the first 30 cards and the row that asks for more;
    // scrolled to the end, the next cards join the ones shown (those stay) and the row goes. On
    // screen a page comes a screen first: the grid's first frame holds the cards a window can
    // show, the rest come in the steps after it, and the row asks for more only once the page
    // is whole.
    void manyHallsShowAPageAtATime()
    {
        HallPagesWorld world(QStringLiteral("en"), 1000, 500);
        // The copies keep everything of the stored hall but id and name, the venue included, so
        // they belong to the same venue. With the three halls already there, 42 copies make 45.
        QJsonObject copied = *world.stored(QStringLiteral("halls"), QStringLiteral("hall-crystal"));
        for (int i = 0; i < 42; ++i) {
            copied.insert(QStringLiteral("id"), QStringLiteral("hall-copy-%1").arg(i));
            copied.insert(QStringLiteral("name"), QStringLiteral("Copy %1").arg(i));
            // Written straight into the store before the section exists, so its first load already
            // counts all 45.
            world.demo->backend->store().change(QStringLiteral("halls"), [&](QList<QJsonObject> &halls) { halls.append(copied); });
        }
        // Built here and not through the venue id overload, because the watch on the grid must be
        // in place before the section is first painted.
        auto *section = new VenueHallsSection(QStringLiteral("ven-palace"));
        // How many cards the grid held at each of its frames, and whether the row was there.
        QList<qsizetype> framesHeld;
        bool rowBeforeWhole = false;
        // Declared after the two variables it writes to and so destroyed before them. Each paint
        // of the grid notes how many cards it held and whether the row came while cards were still
        // being made.
        EventWatch paints(section->grid(), QEvent::Paint, [&] {
            framesHeld.append(section->cards().size());
            rowBeforeWhole = rowBeforeWhole || (section->buildingCards() && section->moreHallsRow());
        });
        placeSection(world, section);
        // placeSection waits for the data only. The cards of the page are made in further steps
        // after that, so the counts below hold only once building has ended.
        QVERIFY(waitUntil([section] { return !section->buildingCards(); }));
        settle(); // the row under the grid placed
        QCOMPARE(section->hallsSection()->subtitleText()->text(), QStringLiteral("45 halls"));
        QCOMPARE(section->cards().size(), VenueHallsSection::hallsPageSize);
        QVERIFY(!framesHeld.isEmpty());
        // Two columns at this width, three rows of the narrowest cards in 500 pixels.
        QCOMPARE(section->columns(), 2);
        // Two columns by three rows is 6 cards in the first frame, not the whole page.
        QCOMPARE(framesHeld.first(), 6);
        // The count must not fall from one frame to the next, which would mean that cards already
        // shown were taken away.
        QVERIFY(std::is_sorted(framesHeld.cbegin(), framesHeld.cend()));
        QVERIFY(!rowBeforeWhole);
        QVERIFY(section->moreHallsRow() != nullptr);
        // The row lies below the visible part of the scroll area, and being there is not enough to
        // make it ask.
        QVERIFY(!section->moreHallsRow()->hasAsked());
        HallCard *first = section->cards().first();

        // The first parent is the scroll area's viewport and the second is the area itself, as
        // placeSection nested them. The cast gives null if that nesting changes.
        auto *scroll = qobject_cast<QScrollArea *>(section->parentWidget()->parentWidget());
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(section->moreHallsRow());
        // Both conditions are needed: the second page too is built in steps, and the checks below
        // want it finished.
        QVERIFY(waitUntil([section] { return section->cards().size() == 45 && !section->buildingCards(); }));
        settle();
        // Compares pointers, so a new card for the same hall would fail. The second page must join
        // the first without rebuilding it.
        QCOMPARE(section->cards().first(), first);
        QSet<QString> shown; // each hall once, whatever step made its card
        for (const HallCard *card : section->cards())
            shown.insert(card->hall().id);
        QCOMPARE(shown.size(), 45);
        // The copies are numbered from 0, so the last of 42 is 41. New halls are appended in the
        // store and shown in that order.
        QCOMPARE(section->cards().last()->hall().details.name, QStringLiteral("Copy 41"));
        QCOMPARE(section->moreHallsRow(), nullptr);
    }

    // A venue with more combined spaces than a page: the first 30 tiles and the row that asks for
    // more; scrolled to it, the rest join the tiles shown and the row goes. The list shown again
    // (the member's rights changed) keeps every tile the member had brought in.
    void manyCombinedSpacesShowAPageAtATime()
    {
        HallPagesWorld world(QStringLiteral("en"), 1000, 800);
        QJsonObject copied = *world.stored(QStringLiteral("combined_spaces"), QStringLiteral("cs-crystal-pearl"));
        // One space is stored for this venue, and 41 copies make 42 in all, the last of them named
        // "Joined 40".
        for (int i = 0; i < 41; ++i) {
            copied.insert(QStringLiteral("id"), QStringLiteral("cs-copy-%1").arg(i));
            copied.insert(QStringLiteral("name"), QStringLiteral("Joined %1").arg(i));
            world.demo->backend->store().change(QStringLiteral("combined_spaces"),
                                                [&](QList<QJsonObject> &spaces) { spaces.append(copied); });
        }
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QCOMPARE(section->combinedTiles().size(), VenueHallsSection::combinedPageSize);
        QVERIFY(section->moreCombinedRow() != nullptr);
        QVERIFY(!section->moreCombinedRow()->hasAsked());
        CombinedSpaceTile *first = section->combinedTiles().first();

        auto *scroll = qobject_cast<QScrollArea *>(section->parentWidget()->parentWidget());
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(section->moreCombinedRow());
        QVERIFY(waitUntil([section] { return section->combinedTiles().size() == 42; }));
        settle();
        QCOMPARE(section->combinedTiles().first(), first);
        const CombinedSpaceTile *last = section->combinedTiles().last();
        QCOMPARE(last->nameText()->text(), QStringLiteral("Joined 40"));
        // A tile from the second page must also show hall names in place of ids, just like those
        // of the first.
        QVERIFY2(last->subtitleText()->text().startsWith(QStringLiteral("Crystal Hall + ")),
                 qPrintable(last->subtitleText()->text()));
        QVERIFY(last->isVisible());
        QCOMPARE(section->moreCombinedRow(), nullptr);

        // Takes effect at once, with no need to settle. The tiles are still all 42 but can no
        // longer be tapped, and the row for more does not come back.
        section->setCanEdit(false);
        QCOMPARE(section->combinedTiles().size(), 42);
        QVERIFY(!section->combinedTiles().last()->isTapEnabled());
        QCOMPARE(section->moreCombinedRow(), nullptr);
    }

    void fewHallsOfferNoCombinedSpace_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("emptyCard");
        // The venue has two halls, Rose and Jasmine. Removing one leaves a single hall with its
        // grid, and removing both brings up the empty card.
        QTest::newRow("one hall") << QStringList{"hall-jasmine"} << "1 hall" << false;
        QTest::newRow("no hall") << QStringList{"hall-jasmine", "hall-rose"} << "No halls" << true;
    }
    void fewHallsOfferNoCombinedSpace()
    {
        QFETCH(QStringList, removed);
        QFETCH(QString, count);
        QFETCH(bool, emptyCard);
        HallPagesWorld world;
        // Removed before the section is placed, so the section never sees the full list. The check
        // on the result catches a hall id that is not in the store.
        for (const QString &id : removed)
            QVERIFY(world.demo->backend->store().remove(QStringLiteral("halls"), id));
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-gardens"));
        QCOMPARE(section->hallsSection()->subtitleText()->text(), count);
        QCOMPARE(section->emptyCard()->isVisible(), emptyCard);
        // The grid and the empty card take each other's place, so exactly one of them is visible.
        QCOMPARE(section->grid()->isVisible(), !emptyCard);
        // Combining needs two halls. With one or none the button is hidden and the text says why.
        QVERIFY(!section->newCombinedButton()->isVisible());
        QVERIFY(section->combinedEmptyText()->isVisible());
        QCOMPARE(section->combinedEmptyText()->text(), QStringLiteral("Add at least two halls to combine them."));
        if (emptyCard)
            QCOMPARE(section->emptyCard()->view()->titleText()->text(), QStringLiteral("No halls yet"));
    }

    void noHallsReadsNoHallsInArabic()
    {
        HallPagesWorld world(QStringLiteral("ar"));
        // Removes both halls of this venue. The Arabic count for zero is then a phrase of its own,
        // not the digit with a noun.
        world.demo->backend->store().remove(QStringLiteral("halls"), QStringLiteral("hall-coral"));
        world.demo->backend->store().remove(QStringLiteral("halls"), QStringLiteral("hall-marina"));
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-seaside"));
        QCOMPARE(section->hallsSection()->subtitleText()->text(), arabic(u"لا قاعات"));
    }

    void aSpaceNamingAMissingHallShowsItsId()
    {
        HallPagesWorld world;
        QJsonObject space = *world.stored(QStringLiteral("combined_spaces"), QStringLiteral("cs-crystal-pearl"));
        // The first id is a stored hall and the second is not. The tile shows the name of the one
        // and the bare id of the other, and the space is not dropped.
        space.insert(QStringLiteral("hall_ids"), QJsonArray{"hall-crystal", "hall-gone"});
        world.demo->backend->store().replace(QStringLiteral("combined_spaces"), space);
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QCOMPARE(section->combinedTiles().size(), 1);
        QVERIFY2(section->combinedTiles().first()->subtitleText()->text().startsWith(QStringLiteral("Crystal Hall + hall-gone")),
                 qPrintable(section->combinedTiles().first()->subtitleText()->text()));
    }

    void aMemberWhoMayNotEditOnlyOpensHalls()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        // Set after the content is shown, so this also proves that a later change of rights
        // reaches the widgets already there.
        section->setCanEdit(false);
        settle();
        QVERIFY(!section->newHallButton()->isVisible());
        QVERIFY(!section->newCombinedButton()->isVisible());
        QCOMPARE(section->combinedTiles().size(), 1);
        CombinedSpaceTile *tile = section->combinedTiles().first();
        QVERIFY(!tile->isTapEnabled());
        // Clicks a tile that may not be tapped. No overlay may open, while the click on a card
        // below still leads to the hall's page, since reading stays allowed.
        QTest::mouseClick(tile, Qt::LeftButton);
        settle();
        QVERIFY(!world.topRoute());
        QTest::mouseClick(section->cards().at(1), Qt::LeftButton);
        QCOMPARE(*world.visited, QStringList{"/venues/ven-palace/halls/hall-pearl"});
    }

    void aFailedHallsLoadReplacesTheTab()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-unknown"));
        // When the halls cannot be loaded, the combined spaces are hidden as well, so the tab
        // shows one failure and not two parts.
        QCOMPARE(section->hallsView()->shown(), AsyncView::Shown::error);
        QVERIFY(!section->combinedSection()->isVisible());
    }

    // ---- the hall form --------------------------------------------------------------------

    void sessionLengthsUseThePluralTexts_data()
    {
        QTest::addColumn<QString>("language");
        // Both times are minutes since midnight, so 60 is 01:00 and 20 * 60 is 20:00.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("length");
        // The end comes before the start, so it belongs to the next day: 60 + 1440 - 1200 is 300
        // minutes, or 5 hours.
        QTest::newRow("evening past midnight") << "en" << 20 * 60 << 60 << "5 hours, ends the next day";
        QTest::newRow("day") << "en" << 13 * 60 << 18 * 60 << "5 hours";
        QTest::newRow("one hour") << "en" << 10 * 60 << 11 * 60 << "1 hour";
        // 90 minutes are written as a decimal, 1.5, and take the plural.
        QTest::newRow("an hour and a half") << "en" << 10 * 60 << 11 * 60 + 30 << "1.5 hours";
        // Equal times give no text at all. They are not read as a full day of 24 hours.
        QTest::newRow("same minute") << "en" << 10 * 60 << 10 * 60 << "";
        // Arabic has separate forms for one, two, few and many. One and two are words without a
        // digit, 5 takes the few form and 12 the many form.
        QTest::newRow("ar one") << "ar" << 10 * 60 << 11 * 60 << arabic(u"ساعة");
        QTest::newRow("ar two") << "ar" << 10 * 60 << 12 * 60 << arabic(u"ساعتان");
        QTest::newRow("ar few") << "ar" << 13 * 60 << 18 * 60 << arabic(u"٥ ساعات");
        QTest::newRow("ar many") << "ar" << 8 * 60 << 20 * 60 << arabic(u"١٢ ساعة");
        QTest::newRow("ar next day") << "ar" << 20 * 60 << 60 << arabic(u"٥ ساعات، تنتهي في اليوم التالي");
    }
    void sessionLengthsUseThePluralTexts()
    {
        QFETCH(QString, language);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, length);
        useKitTheme(language);
        // The function takes a widget along with the texts, so each row needs a window in its
        // language even though nothing is shown.
        auto window = makeWindow(400, 300, language);
        const DailyTimeRange range{LocalTime::fromMinuteOfDay(start), LocalTime::fromMinuteOfDay(end)};
        QCOMPARE(sessionLengthText(AppLocalizations::of(window.get()), window.get(), range), length);
    }

    void createAHallWithTwoSessionsOneCrossingMidnight()
    {
        HallPagesWorld world(QStringLiteral("en"), 1000, 900);
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), QStringLiteral("New hall"));
        fillNewHall(form, QStringLiteral("Diamond Hall"));
        // Each click adds one row with suggested times: the first runs from 20:00 to 01:00, the
        // second from 13:00. The lengths checked below depend on these defaults, as no time is
        // picked here.
        QTest::mouseClick(form->addSessionButton(), Qt::LeftButton);
        QTest::mouseClick(form->addSessionButton(), Qt::LeftButton);
        settle();
        QCOMPARE(form->sessionRows().size(), 2);
        HallSessionRow *evening = form->sessionRows()[0];
        HallSessionRow *day = form->sessionRows()[1];
        QCOMPARE(evening->lengthText()->text(), QStringLiteral("5 hours, ends the next day"));
        QCOMPARE(day->lengthText()->text(), QStringLiteral("5 hours"));
        typeInto(evening->nameField(), QStringLiteral("Evening"));
        typeInto(evening->priceField(), QStringLiteral("12000"));
        typeInto(day->nameField(), QStringLiteral("Day"));
        typeInto(day->priceField(), QStringLiteral("8000.50"));
        // Hourly booking starts on with an empty rate, which would stop the save, so it has to be
        // switched off.
        QTest::mouseClick(form->hourlySwitch(), Qt::LeftButton); // sessions only
        settle();
        saveForm(form);
        // After a successful save the app goes to the new hall's page. The recorded visit is
        // therefore the sign that the whole save has ended.
        QVERIFY(waitUntil([&] { return !world.visited->isEmpty(); }));
        QVERIFY(!world.topRoute());

        // The id is not known in advance, so the hall is looked up by name, and the path of the
        // visit is then built from the stored id.
        const QJsonObject stored = onlyNewHall(world, QStringLiteral("Diamond Hall"));
        QVERIFY(!stored.isEmpty());
        QCOMPARE(*world.visited, QStringList{"/venues/ven-palace/halls/" + stored.value("id").toString()});
        const QJsonArray sessions = stored.value("sessions").toArray();
        QCOMPARE(sessions.size(), 2);
        QCOMPARE(sessions[0].toObject().value("start_time").toString(), QStringLiteral("20:00"));
        // Stored as picked, earlier than the start. There is no separate mark for the next day.
        QCOMPARE(sessions[0].toObject().value("end_time").toString(), QStringLiteral("01:00"));
        QCOMPARE(sessions[0].toObject().value("price").toDouble(), 12000.0);
        QCOMPARE(sessions[1].toObject().value("start_time").toString(), QStringLiteral("13:00"));
        // Prices are stored as decimals in the main unit: "8000.50" becomes 8000.5, not 800050.
        QCOMPARE(sessions[1].toObject().value("price").toDouble(), 8000.5);
        QCOMPARE(stored.value("hourly_enabled").toBool(), false);
        QCOMPARE(stored.value("max_guests").toInt(), 300);
        // Not typed in this test, so 60 is what the form starts with.
        QCOMPARE(stored.value("turnover_buffer_minutes").toInt(), 60);
        // The tab shows the new hall.
        QVERIFY(waitUntil([section] { return section->cards().size() == 4; }));
    }

    void overlappingSessionsMarkTheLaterOne()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        QVERIFY(form);
        fillNewHall(form, QStringLiteral("Onyx Hall"));
        // Called directly and not through the button. The row is in sessionRows() as soon as the
        // call returns.
        form->addSession();
        form->addSession();
        HallSessionRow *first = form->sessionRows()[0];
        HallSessionRow *second = form->sessionRows()[1];
        typeInto(first->nameField(), QStringLiteral("Evening"));
        typeInto(first->priceField(), QStringLiteral("100"));
        typeInto(second->nameField(), QStringLiteral("Late"));
        typeInto(second->priceField(), QStringLiteral("100"));
        // 00:00 to 02:00 falls inside 20:00 to 01:00 of the day before.
        Q_EMIT second->startField()->changed(LocalTime(0, 0));
        // Emitting the field's signal does what picking a time in the field would do. The row
        // takes the new time from the signal, as the range below shows.
        Q_EMIT second->endField()->changed(LocalTime(2, 0));
        QCOMPARE(second->range().start, LocalTime(0, 0));
        QCOMPARE(second->lengthText()->text(), QStringLiteral("2 hours"));
        QTest::mouseClick(form->hourlySwitch(), Qt::LeftButton);
        // Requests are counted before and after the save. An equal count proves that the refusal
        // came from the form and nothing was sent.
        const int posts = world.requests("POST", QStringLiteral("/halls"));
        saveForm(form);
        QVERIFY(waitUntil([&] { return !second->startField()->error().isEmpty(); }));
        // In minutes, 20:00 to 01:00 is 1200 to 1500. 00:00 to 02:00 of the next day is 1440 to
        // 1560, so the two share the hour from 1440 to 1500. A check within a single day would
        // miss it.
        QCOMPARE(second->startField()->error(), QStringLiteral("Sessions of a hall can’t overlap."));
        // Only the later row is marked, so the member is pointed to one place to correct.
        QCOMPARE(first->startField()->error(), QString());
        QCOMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(world.requests("POST", QStringLiteral("/halls")), posts);
        // Picking a time again forgets the overlap.
        Q_EMIT second->startField()->changed(LocalTime(9, 0));
        settle();
        QCOMPARE(second->startField()->error(), QString());
    }

    void sameStartAndEndHidesTheLengthAndIsRefused()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        fillNewHall(form, QStringLiteral("Opal Hall"));
        form->addSession();
        HallSessionRow *row = form->sessionRows()[0];
        typeInto(row->nameField(), QStringLiteral("Evening"));
        typeInto(row->priceField(), QStringLiteral("100"));
        // A first session starts at 20:00, so this end makes the two times equal. The length text
        // is hidden, as there is no length to show.
        Q_EMIT row->endField()->changed(LocalTime(20, 0));
        QVERIFY(!row->lengthText()->isVisible());
        // With hourly booking left on, the empty rate would stop the save before the session times
        // are checked.
        QTest::mouseClick(form->hourlySwitch(), Qt::LeftButton);
        saveForm(form);
        QVERIFY(waitUntil([row] { return !row->endField()->error().isEmpty(); }));
        QCOMPARE(row->endField()->error(), QStringLiteral("Choose an end time different from the start."));
    }

    void unreadableNumbersAreMarkedUnderTheirFields()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        QVERIFY(form);
        const int posts = world.requests("POST", QStringLiteral("/halls"));
        // The form is saved untouched. Numbers that cannot be read stop the save before
        // validation, so the empty name gets no mark yet.
        saveForm(form);
        settle();
        // Hourly booking starts switched on with an empty rate; "Max guests" starts empty.
        QCOMPARE(form->maxGuestsField()->error(), QStringLiteral("Enter a number."));
        QCOMPARE(form->rateField()->error(), QStringLiteral("Enter a number."));
        // "Min guests" of a new hall starts with a readable number, so it is not marked.
        QCOMPARE(form->minGuestsField()->error(), QString());
        QCOMPARE(form->nameField()->error(), QString()); // nothing was validated
        QCOMPARE(world.requests("POST", QStringLiteral("/halls")), posts);
        QVERIFY(!form->publishedSwitch()); // the marketplace is off
        // Typing in the field forgets its mark.
        typeInto(form->maxGuestsField(), QStringLiteral("5"));
        QCOMPARE(form->maxGuestsField()->error(), QString());
        // Typing clears the mark of that field alone. The rate is still empty and keeps its own.
        QCOMPARE(form->rateField()->error(), QStringLiteral("Enter a number."));
    }

    // A number is shown as typed and refused whole, never read as part of what was typed ("1e9"
    // is not 19, "12,5" not 125). After the failed save the marked field furthest down is
    // focused and scrolled into view in the sheet, which the window is too short to show whole.
    // The description starts three lines tall with nothing to scroll; in Arabic the minutes
    // stand at the end of the line, on the left of the number.
    void aRefusedNumberIsFocusedInView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("en") << "en" << "Enter a number.";
        QTest::newRow("ar") << "ar" << arabic(u"أدخل رقمًا.");
    }
    void aRefusedNumberIsFocusedInView()
    {
        QFETCH(QString, language);
        QFETCH(QString, refusal);
        HallPagesWorld world(language, 1000, 560);
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        QVERIFY(form);

        AppTextField *description = form->descriptionField();
        const double line = QFontMetricsF(description->textEdit()->font()).lineSpacing();
        // The needed height comes from the font in use, so the check holds for the fonts of both
        // languages.
        QVERIFY(description->box()->height() >= int(3 * line));
        // A maximum of 0 means that the text area has nothing to scroll.
        QCOMPARE(description->textEdit()->verticalScrollBar()->maximum(), 0);
        const QWidget *minutes = form->bufferField()->box()->suffixText();
        // One comparison covers both languages: the left side must be true in Arabic, where the
        // unit stands left of the number, and false in English.
        QCOMPARE(minutes->x() < form->bufferField()->lineEdit()->x(), language == QLatin1String("ar"));

        // The name, the most guests and the rate are all made readable, so the hours typed next
        // are the only number left to refuse.
        fillNewHall(form, QStringLiteral("Topaz Hall"));
        typeInto(form->rateField(), QStringLiteral("750"));
        clearAndType(form->maxHoursField(), QStringLiteral("1e9"));
        QCOMPARE(form->maxHoursField()->text(), QStringLiteral("1e9"));
        // The sheet is scrolled to the top and the focus put elsewhere, so if the hours field ends
        // up focused and in view, the failed save did it.
        form->body()->verticalScrollBar()->setValue(0);
        form->nameField()->editor()->setFocus();
        const int posts = world.requests("POST", QStringLiteral("/halls"));
        saveForm(form);
        QCOMPARE(form->maxHoursField()->error(), refusal);
        QCOMPARE(form->maxHoursField()->text(), QStringLiteral("1e9"));
        QCOMPARE(world.requests("POST", QStringLiteral("/halls")), posts);
        QVERIFY(form->maxHoursField()->editor()->hasFocus());
        const QWidget *viewport = form->body()->viewport();
        // The field's rectangle in the coordinates of the visible part of the sheet. The check
        // below asks for the whole field, so one cut off at an edge fails.
        const QRect shown(form->maxHoursField()->mapTo(viewport, QPoint(0, 0)), form->maxHoursField()->size());
        QVERIFY2(viewport->rect().contains(shown), qPrintable(QStringLiteral("%1 %2").arg(shown.y()).arg(viewport->height())));

        // The hours still hold "1e9", so this save has two numbers to refuse.
        clearAndType(form->minGuestsField(), QStringLiteral("12,5"));
        QCOMPARE(form->minGuestsField()->text(), QStringLiteral("12,5"));
        saveForm(form);
        QCOMPARE(form->minGuestsField()->error(), refusal);
        QVERIFY(form->minGuestsField()->editor()->hasFocus()); // the first of two, from the top
    }

    void hourlyFieldsShowOnlyWhenSwitchedOn()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        QVERIFY(form);
        QVERIFY(form->hourlySwitch()->value());
        QVERIFY(form->hourlyRow()->isVisible());
        fillNewHall(form, QStringLiteral("Topaz Hall"));
        // Text that is no number is kept in the field as it is. The check for a number comes with
        // the save, not with the typing.
        typeInto(form->rateField(), QStringLiteral("not a rate"));
        QCOMPARE(form->rateField()->text(), QStringLiteral("not a rate")); // shown as typed, never filtered
        clearAndType(form->rateField(), QStringLiteral("750"));
        QTest::mouseClick(form->hourlySwitch(), Qt::LeftButton);
        settle();
        QVERIFY(!form->hourlySwitch()->value());
        QVERIFY(!form->hourlyRow()->isVisible());
        // Off, the hall offers nothing, whatever the hourly fields hold.
        saveForm(form);
        // With no session and no hourly booking there is nothing to book. The error stands at the
        // title of the sessions, and the rate of 750 in the hidden field does not count.
        QVERIFY(waitUntil([form] { return !form->sessionsTitle()->errorText()->text().isEmpty(); }));
        QCOMPARE(form->sessionsTitle()->errorText()->text(), QStringLiteral("Offer sessions, hourly booking, or both."));
        // On again, the typed rate is still there and the hall is saved by the hour.
        QTest::mouseClick(form->hourlySwitch(), Qt::LeftButton);
        settle();
        QVERIFY(form->hourlyRow()->isVisible());
        // Switching hourly booking on settles the complaint, so the error goes without a new save.
        QCOMPARE(form->sessionsTitle()->errorText()->text(), QString());
        QCOMPARE(form->rateField()->text(), QStringLiteral("750"));
        saveForm(form);
        QVERIFY(waitUntil([&] { return !world.visited->isEmpty(); }));
        const QJsonObject stored = onlyNewHall(world, QStringLiteral("Topaz Hall"));
        QCOMPARE(stored.value("hourly_enabled").toBool(), true);
        QCOMPARE(stored.value("hourly_rate").toDouble(), 750.0);
        // The hours were not typed here: 3 and 8 are the limits that a new hall starts with.
        QCOMPARE(stored.value("hourly_min_hours").toInt(), 3);
        QCOMPARE(stored.value("hourly_max_hours").toInt(), 8);
        QCOMPARE(stored.value("sessions").toArray().size(), 0);
    }

    void theMarketplacePartShowsWhileTheMarketplaceIsOn()
    {
        // The override turns the marketplace on for this world. With it off, publishedSwitch() is
        // null, as another test checks, so code using it must allow for that.
        HallPagesWorld world(QStringLiteral("en"), 1000, 900, {marketplaceEnabledProvider.overrideWithValue(true)});
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        QVERIFY(form);
        QVERIFY(form->publishedSwitch());
        QVERIFY(!form->publishedSwitch()->value());
        // A new hall starts unpublished, and the warning about its venue has no place until the
        // member asks to publish.
        QVERIFY(!form->listingWarning()->isVisible());
        QTest::mouseClick(form->publishedSwitch(), Qt::LeftButton);
        // The Palace is not listed, so its halls are not either.
        QVERIFY(waitUntil([form] { return form->listingWarning()->isVisible(); }));
        QCOMPARE(form->listingWarning()->textView()->text(),
                 QStringLiteral("Its venue isn’t on Velmora, so this hall doesn’t show there yet."));
        QTest::mouseClick(form->publishedSwitch(), Qt::LeftButton);
        // Switching back hides the warning at once, so there is no wait here.
        QVERIFY(!form->listingWarning()->isVisible());
    }

    void removingASessionClearsTheSessionErrors()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        fillNewHall(form, QStringLiteral("Amber Hall"));
        form->addSession();
        form->addSession();
        // Both sessions get the same name, which is not allowed within a hall. As with overlaps,
        // the later row gets the mark.
        for (HallSessionRow *row : form->sessionRows()) {
            typeInto(row->nameField(), QStringLiteral("Same"));
            typeInto(row->priceField(), QStringLiteral("1"));
        }
        QTest::mouseClick(form->hourlySwitch(), Qt::LeftButton);
        saveForm(form);
        HallSessionRow *second = form->sessionRows()[1];
        QVERIFY(waitUntil([second] { return !second->nameField()->error().isEmpty(); }));
        QCOMPARE(form->sessionRows()[0]->nameField()->error(), QString());
        // The first row is removed and the marked one stays. Its name is now the only one, so the
        // mark has to go, and so does the message at the top of the form.
        QTest::mouseClick(form->sessionRows()[0]->removeButton(), Qt::LeftButton);
        settle();
        QCOMPARE(form->sessionRows().size(), 1);
        QCOMPARE(form->sessionRows()[0]->nameField()->error(), QString());
        QCOMPARE(form->error(), QString());
    }

    void withoutAnOrganizationTheFormDoesNotOpen()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        // Editing is allowed explicitly, so the button is there to click, and only the missing
        // organization can keep the form from opening.
        section->setCanEdit(true);
        AuthSession staff = hallPagesSession();
        staff.organization.reset();
        // The session changes after the section has loaded, so the form has to look at the session
        // of the moment when the button is clicked.
        world.setSession(staff);
        settle();
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        QVERIFY(!world.topRoute());
        QVERIFY(world.visited->isEmpty());
    }

    void editingAHallKeepsWhatItDoesNotShow()
    {
        HallPagesWorld world;
        auto *layout = new QVBoxLayout(world.window.get());
        auto *page = new HallDetailsPage(QStringLiteral("hall-crystal"), world.window.get());
        layout->addWidget(page);
        // hall() is empty until the load has ended. Clicking edit earlier would have no hall to
        // open.
        QVERIFY(waitUntil([page] { return page->hall().has_value(); }));
        // A copy of the stored hall before the edit, to compare with what the save leaves there.
        const QJsonObject before = *world.stored(QStringLiteral("halls"), QStringLiteral("hall-crystal"));
        QTest::mouseClick(page->editButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), QStringLiteral("Edit hall"));
        QCOMPARE(form->sessionRows().size(), 2);
        QCOMPARE(form->settingTabs()->selectedIndex(), 0);
        // Only the name is changed. What the form does not show still has to be in the body it
        // sends, or the save would lose it.
        clearAndType(form->nameField(), QStringLiteral("Crystal Ballroom"));
        saveForm(form);
        QVERIFY(waitUntil([&] { return !world.topRoute(); }));
        const QJsonObject after = *world.stored(QStringLiteral("halls"), QStringLiteral("hall-crystal"));
        QCOMPARE(after.value("sessions").toArray().size(), 2);
        // Sorts the ids, because the order in which facilities are stored carries no meaning and
        // may change with a save.
        const auto idsOf = [](const QJsonValue &list) {
            QList<int> ids;
            for (const QJsonValue &id : list.toArray())
                ids.append(id.toInt());
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        // Without this check, two empty lists would be equal and the next line would prove
        // nothing.
        QVERIFY(!idsOf(before.value("facility_ids")).isEmpty());
        QCOMPARE(idsOf(after.value("facility_ids")), idsOf(before.value("facility_ids")));
        // The session has to keep its id. Losing it would turn an existing session into a new one.
        QCOMPARE(after.value("sessions").toArray()[0].toObject().value("id"),
                 before.value("sessions").toArray()[0].toObject().value("id"));
        // The page under the sheet shows the new name without being opened again.
        QVERIFY(waitUntil([page] { return page->hall() && page->hall()->details.name == QStringLiteral("Crystal Ballroom"); }));
    }

    // ---- the combined-space form ----------------------------------------------------------

    void combineTwoHallsWithTheSuggestedCapacity()
    {
        HallPagesWorld world(QStringLiteral("en"), 1000, 900);
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-gardens"));
        QCOMPARE(section->combinedTiles().size(), 0);
        QCOMPARE(section->combinedEmptyText()->text(), QStringLiteral("No combined spaces yet."));
        QTest::mouseClick(section->newCombinedButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<CombinedSpaceForm>();
        QVERIFY(form);
        QCOMPARE(form->hallRows().size(), 2);
        // The suggestion needs at least two halls, so the button is off with none ticked and still
        // off with one.
        QVERIFY(!form->useCapacityButton()->isEnabled());
        typeInto(form->nameField(), QStringLiteral("Rose & Jasmine"));
        form->hallRows()[0]->checkBox()->click();
        QVERIFY(!form->useCapacityButton()->isEnabled());
        // Readable numbers are typed first, since a number that cannot be read would stop the save
        // before the halls are counted.
        typeInto(form->minGuestsField(), QStringLiteral("10"));
        typeInto(form->maxGuestsField(), QStringLiteral("20"));
        // One hall is not a combined space.
        saveForm(form);
        QVERIFY(waitUntil([form] { return form->hallsError()->isVisible(); }));
        QCOMPARE(form->hallsError()->text(), QStringLiteral("Choose at least two halls."));
        QCOMPARE(form->error(), QStringLiteral("Check the fields marked below."));

        form->hallRows()[1]->checkBox()->click();
        // Ticking a second hall clears the error at once, without another save.
        QVERIFY(!form->hallsError()->isVisible());
        QVERIFY(form->useCapacityButton()->isEnabled());
        // Replaces the 10 and 20 typed before.
        QTest::mouseClick(form->useCapacityButton(), Qt::LeftButton);
        // Rose 100–400 and Jasmine 30–150: the larger minimum and the sum of the maximums.
        QCOMPARE(form->minGuestsField()->text(), QStringLiteral("100"));
        QCOMPARE(form->maxGuestsField()->text(), QStringLiteral("550"));
        QVERIFY(!writePicture(world.window->grab().toImage(), QStringLiteral("halls"), QStringLiteral("combined_form_filled_en")).isEmpty());
        saveForm(form);
        QVERIFY(waitUntil([&] { return !world.topRoute(); }));
        QVERIFY(waitUntil([section] { return section->combinedTiles().size() == 1; }));
        // Read from the tile that the section shows after the save, so this covers the way to the
        // backend and back.
        const CombinedSpace saved = section->combinedTiles().first()->space();
        QCOMPARE(saved.details.name, QStringLiteral("Rose & Jasmine"));
        // The halls are saved in the order of the form's rows.
        QCOMPARE(saved.details.hallIds, (QStringList{"hall-rose", "hall-jasmine"}));
        QCOMPARE(saved.details.guestRange, (GuestRange{100, 550}));
    }

    void unreadableGuestsAreMarkedUnderTheirField()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-gardens"));
        QTest::mouseClick(section->newCombinedButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<CombinedSpaceForm>();
        typeInto(form->nameField(), QStringLiteral("Both"));
        form->hallRows()[0]->checkBox()->click();
        form->hallRows()[1]->checkBox()->click();
        typeInto(form->minGuestsField(), QStringLiteral("50"));
        // Counted before the save, to show below that a form with an unreadable number sends
        // nothing.
        const int posts = world.requests("POST", QStringLiteral("/combined-spaces"));
        saveForm(form);
        // An empty "Max guests" is marked under "Max guests", not under the readable minimum.
        QCOMPARE(form->maxGuestsField()->error(), QStringLiteral("Enter a number."));
        QCOMPARE(form->minGuestsField()->error(), QString());
        QCOMPARE(world.requests("POST", QStringLiteral("/combined-spaces")), posts);
        // 9 is less than the minimum of 50, yet the mark goes. Typing only clears it, and the
        // range is not judged until the next save.
        typeInto(form->maxGuestsField(), QStringLiteral("9"));
        QCOMPARE(form->maxGuestsField()->error(), QString());
    }

    void deletingACombinedSpaceAsksFirst()
    {
        HallPagesWorld world;
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        // Tapping a tile opens the same form as for a new space, but filled, with another title
        // and a way to delete.
        QTest::mouseClick(section->combinedTiles().first(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<CombinedSpaceForm>();
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), QStringLiteral("Edit combined space"));
        QVERIFY(form->deleteControl());
        QVERIFY(!writePicture(world.window->grab().toImage(), QStringLiteral("halls"), QStringLiteral("combined_form_edit_en")).isEmpty());
        // Cancelled: everything stays.
        QTest::mouseClick(form->deleteControl(), Qt::LeftButton);
        settle();
        AppOverlayRoute *dialog = world.topRoute();
        // The question lies on top of the sheet, so the top route must now hold something other
        // than the form.
        QVERIFY(dialog && dialog->content() != form);
        // The button is found by its object name, not its label, so a change of wording does not
        // break the test.
        QTest::mouseClick(dialog->content()->findChild<AppButton *>(QStringLiteral("cancel")), Qt::LeftButton);
        settle();
        QCOMPARE(world.topContent<CombinedSpaceForm>(), form);
        QVERIFY(world.stored(QStringLiteral("combined_spaces"), QStringLiteral("cs-crystal-pearl")));
        // Confirmed: gone, the sheet closes and says so.
        QTest::mouseClick(form->deleteControl(), Qt::LeftButton);
        settle();
        QVERIFY(answerConfirmation(world.window.get(), true));
        // No route left means that both the question and the sheet under it have closed.
        QVERIFY(waitUntil([&] { return !world.topRoute(); }));
        QVERIFY(!world.stored(QStringLiteral("combined_spaces"), QStringLiteral("cs-crystal-pearl")));
        // The message is looked up on the host of the section, since the sheet that started the
        // deletion is gone by now.
        AppSnackBar *snack = AppSnackBar::shownOn(AppSnackBar::hostFor(section));
        QVERIFY(snack);
        QCOMPARE(snack->message(), QStringLiteral("Combined space deleted"));
        QVERIFY(waitUntil([section] { return section->combinedTiles().isEmpty(); }));
    }

    // ---- the hall details page ------------------------------------------------------------

    void combinedSpacesThatGoWithAHall_data()
    {
        // Each inner list holds the hall ids of one space, and "h" is the hall to be deleted. The
        // spaces are named by position, so the first is "space 0".
        QTest::addColumn<QList<QStringList>>("spaces");
        QTest::addColumn<QStringList>("named");
        // Without "h", the first space has one hall left and goes. The second still has two and
        // stays.
        QTest::newRow("two halls and three halls")
            << QList<QStringList>{{"h", "other"}, {"h", "b", "c"}} << QStringList{"space 0"};
        // The hall is listed twice. Taking one entry off three would leave two, but only one other
        // hall remains, so the space goes.
        QTest::newRow("this hall twice and one other") << QList<QStringList>{{"h", "h", "other"}} << QStringList{"space 0"};
        QTest::newRow("not in it") << QList<QStringList>{{"a", "b"}} << QStringList{};
        // The place of the hall in the list does not matter, and the names come out in the order
        // of the spaces.
        QTest::newRow("in order") << QList<QStringList>{{"h", "a"}, {"b", "h"}} << QStringList{"space 0", "space 1"};
    }
    void combinedSpacesThatGoWithAHall()
    {
        QFETCH(QList<QStringList>, spaces);
        QFETCH(QStringList, named);
        QList<CombinedSpace> list;
        for (qsizetype i = 0; i < spaces.size(); ++i)
            list.append(CombinedSpace{QStringLiteral("cs%1").arg(i), QStringLiteral("v"),
                                      CombinedSpaceDetails{QStringLiteral("space %1").arg(i), spaces[i], {}, true}});
        QCOMPARE(combinedSpacesLeftWithOneHall(QStringLiteral("h"), list), named);
    }

    void hallPageShowsCapacityPricingAndFacilities_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("guests");
        QTest::addColumn<QString>("nextDay");
        QTest::newRow("en") << "en" << "250–600 guests" << "+1 day";
        QTest::newRow("ar") << "ar" << arabic(u"٢٥٠–٦٠٠ ضيف") << arabic(u"اليوم التالي");
    }
    void hallPageShowsCapacityPricingAndFacilities()
    {
        QFETCH(QString, language);
        QFETCH(QString, guests);
        QFETCH(QString, nextDay);
        HallPagesWorld world(language, 1200, 1000);
        auto *layout = new QVBoxLayout(world.window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new HallDetailsPage(QStringLiteral("hall-crystal"), world.window.get());
        layout->addWidget(page);
        QVERIFY(waitUntil([page] { return page->hall().has_value(); }));
        // The gallery loads apart from the hall, so its three pictures need a wait of their own.
        QVERIFY(waitUntil([page] { return page->gallery()->tiles().size() == 3; }));
        settle();
        const Hall hall = *page->hall();
        QCOMPARE(page->pageHeader()->titleText()->text(), hall.details.name);
        QVERIFY(page->canEdit());
        QVERIFY(page->editButton()->isVisible());
        QVERIFY(page->deleteButton()->isVisible());
        QVERIFY(page->editFacilitiesButton()->isVisible());
        QVERIFY(page->gallery()->isEditable());
        QVERIFY(!page->velmoraCard()); // the marketplace is off
        QVERIFY(page->capacityCard()->findChildren<AppText *>().size() >= 4);
        QVERIFY(texts(page->capacityCard()->findChildren<AppText *>()).contains(guests));
        QCOMPARE(page->sessionLines().size(), hall.details.sessions.size());
        for (qsizetype i = 0; i < hall.details.sessions.size(); ++i) {
            HallSessionLine *line = page->sessionLines()[i];
            // The badge must be visible for exactly those sessions that end on the next day. Its
            // label is checked on hidden badges too.
            QCOMPARE(line->nextDayBadge()->isVisible(), hall.details.sessions[i].range.crossesMidnight());
            // An unchecked cast: it holds only as long as nextDayBadge() returns an AppBadge.
            QCOMPARE(static_cast<AppBadge *>(line->nextDayBadge())->label(), nextDay);
        }
        // Either facilities are named or the text for none is shown. Both empty would leave a
        // blank card.
        QVERIFY(!page->facilityChips()->shownNames().isEmpty() || page->facilityChips()->emptyLabel()->isVisible());
        QVERIFY(!writePicture(world.window->grab().toImage(), QStringLiteral("halls"),
                              QStringLiteral("hall_page_%1").arg(language))
                     .isEmpty());
    }

    void aMemberWithoutTheVenuesPermissionOnlyReads()
    {
        HallPagesWorld world;
        // A staff member who may only handle bookings. The session is set before the page is made,
        // so the page never starts with the right to edit.
        AuthSession sales = hallPagesSession(UserRole::staff);
        sales.permissions = {PermissionKey::bookings};
        world.setSession(sales);
        auto *layout = new QVBoxLayout(world.window.get());
        auto *page = new HallDetailsPage(QStringLiteral("hall-terrace"), world.window.get());
        layout->addWidget(page);
        QVERIFY(waitUntil([page] { return page->hall().has_value(); }));
        settle();
        QVERIFY(!page->canEdit());
        QVERIFY(!page->editButton()->isVisible());
        QVERIFY(!page->deleteButton()->isVisible());
        QVERIFY(!page->editFacilitiesButton()->isVisible());
        QVERIFY(!page->gallery()->isEditable());
        // Hourly only: no sessions label, no divider, the hourly rate.
        QVERIFY(page->sessionLines().isEmpty());
        // Hidden labels are in this list too, so the check below means that the "Sessions" label
        // is not in the card at all. It compares whole texts, not parts of them.
        const QStringList shown = texts(page->pricingCard()->findChildren<AppText *>());
        QVERIFY(!shown.contains(QStringLiteral("Sessions")));
        QVERIFY2(shown.contains(QStringLiteral("Hourly booking")), qPrintable(shown.join('|')));
    }

    void deletingAHallNamesTheCombinedSpaceThatGoes()
    {
        HallPagesWorld world;
        auto *layout = new QVBoxLayout(world.window.get());
        auto *page = new HallDetailsPage(QStringLiteral("hall-pearl"), world.window.get());
        layout->addWidget(page);
        // The hall and the spaces that go with it may arrive at different times. Clicking delete
        // too early could open a question that does not name them.
        QVERIFY(waitUntil([page] { return page->hall().has_value() && !page->namesLeavingWithHall().isEmpty(); }));
        QCOMPARE(page->namesLeavingWithHall(), QStringList{"Crystal & Pearl"});
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        settle();
        AppOverlayRoute *dialog = world.topRoute();
        QVERIFY(dialog);
        const QStringList shown = texts(dialog->content()->findChildren<AppText *>());
        QVERIFY2(shown.contains(QStringLiteral("Delete “Pearl Hall”?")), qPrintable(shown.join('|')));
        // value(0) gives an empty text when no label matches, so the next check fails with the
        // list of texts in its message and nothing reads past the end.
        const QString message = shown.filter(QStringLiteral("Combined spaces left with one hall")).value(0);
        QVERIFY2(message.contains(QStringLiteral("Crystal & Pearl")), qPrintable(shown.join('|')));
        QVERIFY(!writePicture(world.window->grab().toImage(), QStringLiteral("halls"), QStringLiteral("hall_delete_en")).isEmpty());
        QVERIFY(answerConfirmation(world.window.get(), true));
        QVERIFY(waitUntil([&] { return !world.visited->isEmpty(); }));
        // The hall's own page has nothing left to show, so the app goes to its venue.
        QCOMPARE(*world.visited, QStringList{"/venues/ven-palace"});
        QVERIFY(!world.stored(QStringLiteral("halls"), QStringLiteral("hall-pearl")));
        // The space had two halls. With one deleted it goes as well, as the question announced.
        QVERIFY(!world.stored(QStringLiteral("combined_spaces"), QStringLiteral("cs-crystal-pearl")));
        // Looked up on the window this time, where the message can still be seen after leaving the
        // page.
        AppSnackBar *snack = AppSnackBar::shownOn(world.window.get());
        QVERIFY(snack);
        QCOMPARE(snack->message(), QStringLiteral("Hall deleted"));
    }

    void facilitiesAreEditedInPlace_data()
    {
        QTest::addColumn<bool>("hallGone");
        QTest::newRow("saved") << false;
        // Here the hall is removed from the store while the sheet is open, so the save finds
        // nothing to change and fails.
        QTest::newRow("refused") << true;
    }
    void facilitiesAreEditedInPlace()
    {
        QFETCH(bool, hallGone);
        HallPagesWorld world;
        auto *layout = new QVBoxLayout(world.window.get());
        auto *page = new HallDetailsPage(QStringLiteral("hall-pearl"), world.window.get());
        layout->addWidget(page);
        // The names of the facilities can come later than the hall, and the list taken next has to
        // be the full one.
        QVERIFY(waitUntil([page] { return page->hall().has_value() && !page->facilityChips()->shownNames().isEmpty(); }));
        const QStringList before = page->facilityChips()->shownNames();
        QTest::mouseClick(page->editFacilitiesButton(), Qt::LeftButton);
        settle();
        auto *sheet = world.topContent<FacilitiesSheet>();
        QVERIFY(sheet);
        QVERIFY(waitUntil([sheet] { return !sheet->chips().isEmpty(); }));
        AppChip *added = nullptr;
        // Takes the first facility that is not selected yet, so that the save has exactly one to
        // add.
        for (AppChip *chip : sheet->chips()) {
            if (!chip->isSelected()) {
                added = chip;
                break;
            }
        }
        QVERIFY(added);
        // The name is copied now because the chip belongs to the sheet and must not be used after
        // the sheet has closed.
        const QString addedName = added->label();
        QTest::mouseClick(added, Qt::LeftButton);
        // The sheet is already open with its chips, so what fails is the save and not the load.
        if (hallGone)
            QVERIFY(world.demo->backend->store().remove(QStringLiteral("halls"), QStringLiteral("hall-pearl")));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // The sheet closes in both rows. A refusal is reported on the page, not in the sheet.
        QVERIFY(waitUntil([&] { return !world.topRoute(); }));
        if (hallGone) {
            QVERIFY(waitUntil([page] { return AppSnackBar::shownOn(AppSnackBar::hostFor(page)); }));
            QVERIFY(!AppSnackBar::shownOn(AppSnackBar::hostFor(page))->message().isEmpty());
            // After a refusal the page shows the facilities it had before, without the one that
            // was not saved.
            QCOMPARE(page->facilityChips()->shownNames(), before);
        } else {
            QVERIFY(waitUntil([page, before] { return page->facilityChips()->shownNames().size() == before.size() + 1; }));
            QVERIFY(page->facilityChips()->shownNames().contains(addedName));
            // The store is checked as well as the page, since the page alone could show a facility
            // that was never saved.
            QCOMPARE(world.stored(QStringLiteral("halls"), QStringLiteral("hall-pearl"))->value("facility_ids").toArray().size(),
                     before.size() + 1);
            QVERIFY(!AppSnackBar::shownOn(AppSnackBar::hostFor(page))); // success is silent
        }
    }

    void aHallThatCannotBeLoadedShowsTheFailure()
    {
        HallPagesWorld world;
        auto *layout = new QVBoxLayout(world.window.get());
        auto *page = new HallDetailsPage(QStringLiteral("hall-gone"), world.window.get());
        layout->addWidget(page);
        // A hall id that is not in the store ends in the error view, and with no hall there is
        // nothing to edit, so the button is hidden.
        QVERIFY(waitUntil([page] { return page->view()->shown() == AsyncView::Shown::error; }));
        QVERIFY(!page->editButton()->isVisible());
    }

    // ---- pictures -------------------------------------------------------------------------

    void hallFormPictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void hallFormPictures()
    {
        QFETCH(QString, language);
        HallPagesWorld world(language, 1000, 1400);
        VenueHallsSection *section = placeSection(world, QStringLiteral("ven-palace"));
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        settle();
        auto *form = world.topContent<HallForm>();
        QVERIFY(form);
        typeInto(form->nameField(), language == QLatin1String("ar") ? arabic(u"قاعة الماس") : QStringLiteral("Diamond Hall"));
        // The sessions stay without names and prices on purpose, so the picture shows the rows as
        // a member first meets them.
        form->addSession();
        form->addSession();
        saveForm(form); // marks the empty numbers
        settle();
        QTRY_VERIFY(imagesSettled(world.window.get()));
        QVERIFY(!savePngIn(QStringLiteral("halls"), world.window.get(), QStringLiteral("hall_form_%1").arg(language)).isEmpty());
        QList<Hall> halls;
        // Uses the halls that the section has already loaded. The combined-space form gets its
        // halls from its caller.
        for (HallCard *card : section->cards())
            halls.append(card->hall());
        // With no space given, the form opens for a new one.
        auto *combined = new CombinedSpaceForm(QStringLiteral("ven-palace"), halls, std::nullopt);
        // The hall form is closed first, so the second picture shows the combined-space form over
        // the tab alone.
        world.topRoute()->dismiss();
        settle();
        openAppSheet(section, combined);
        settle();
        QVERIFY(!writePicture(world.window->grab().toImage(), QStringLiteral("halls"), QStringLiteral("combined_form_%1").arg(language))
                     .isEmpty());
    }
};

VELMORA_TEST_CLASS(HallPagesTest)

#include "hall_pages_test.moc"
