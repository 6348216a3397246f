// The gallery editor, the receipt photo field and button on real widgets. The gallery tests run
// against the demo backend as the venue photos tab uses it: picked images are uploaded to
// "/media", and every change is saved as the venue's gallery, after which the owner gives the
// editor the saved list.

#include "features/media/presentation/media_providers.h"
#include "features/media/presentation/widgets/gallery_editor.h"
#include "features/media/presentation/widgets/receipt_photos.h"
#include "features/venues/providers/venue_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "media_samples.h"
#include "platform/state/view_binding.h"
#include "support/app_world.h"
#include "support/network/settle.h"
#include "support/test_support.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_image_viewer.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/design_test_support.h"
#include "kit/di/kit_providers.h"
#include "kit/media/image_sources.h"
#include "kit/widgets/snack_bar.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Gives the images the test lines up, one pick at a time; nothing once they are used.
class LinedUpPicker final : public MediaPicker {
public:
    // Consumed from the front, one entry per pick. An entry may hold several images, which then
    // form one batch.
    QList<PickedImages> next;
    // Lets a test tell that a second batch was turned away before the picker was opened.
    int asked = 0;
    QCoro::Task<PickedImages> pickImages(bool multiple) override
    {
        ++asked;
        lastMultiple = multiple;
        // Answers without waiting. With nothing lined up the result holds no images.
        co_return next.isEmpty() ? PickedImages{} : next.takeFirst();
    }
    bool lastMultiple = false;
};

// Keeps the order of the photos. The order carries meaning in a gallery, because its first photo
// is the cover.
QStringList idsOf(const QList<MediaItem> &photos)
{
    QStringList ids;
    for (const MediaItem &photo : photos)
        ids.append(photo.id);
    return ids;
}

// The image a viewer page shows (the page itself, or inside it).
QString viewerAddress(AppPhotoViewer *viewer, int index)
{
    // A page that is null or holds no image gives the placeholder text, so the caller's comparison
    // fails instead of crashing.
    QWidget *page = viewer->pager()->page(index);
    AppImage *image = qobject_cast<AppImage *>(page);
    if (!image && page)
        image = page->findChild<AppImage *>();
    return image ? image->url() : QStringLiteral("(no image)");
}

QStringList actionNames(const QList<GalleryPhotoAction> &actions)
{
    // Indexed by the integer value of the action, so the names must stay in the order of the
    // enumerators, with values 0 to 4.
    static const char *const names[] = {"view", "cover", "earlier", "later", "remove"};
    QStringList list;
    for (const GalleryPhotoAction action : actions)
        list.append(QLatin1String(names[int(action)]));
    return list;
}

// The demo's drawn scenes, as photos the media collection holds.
const QStringList demoScenes{"palace-facade", "crystal-wide", "pearl-wide", "terrace-dusk", "crystal-tables",
                             "crystal-stage", "pearl-tables", "terrace-lounge", "rose-wide", "rose-aisle"};

// The venue photos tab in small: an editor of the Palace's gallery (at most 30, ordered), which
// saves every change through the venue repository and shows the saved list.
struct GalleryFixture {
    // Must stay the first member: the demo, the organization and the venue repository below are
    // initialised from it in declaration order.
    AppWorld app;
    Demo &demo = *app.demo;
    std::shared_ptr<OrganizationContext> organization = app.context();
    // The program's venue repository, which the photos tab saves through.
    std::shared_ptr<VenueRepository> venues = app.bound(venueRepositoryProvider);
    // The test and the provider override share this object, so images lined up here are what the
    // editors are given.
    std::shared_ptr<LinedUpPicker> picker = std::make_shared<LinedUpPicker>();
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    // Becomes null once the window has destroyed the editor.
    QPointer<GalleryEditor> editor;
    // The ids of every requested save in order, recorded before the answer arrives. Comparing its
    // size with savesDone tells whether a save is still running.
    QList<QStringList> saved;
    // Saves that have had their answer.
    int savesDone = 0;

    explicit GalleryFixture(const QString &language = QStringLiteral("en"), int width = 900) : app(language)
    {
        useKitTheme(language);
        // Signing in comes before the venue is read through the repository. The program stops here
        // on failure, since no test could go on without a session.
        if (demo.signIn().isErr())
            qFatal("The demo member could not sign in.");
        organization->setTimeZone(QStringLiteral("Asia/Riyadh"));
        // The demo's own overrides plus the lined-up picker, so uploads and saves run against the
        // demo backend and just the choice of images is faked.
        container = std::make_unique<ProviderContainer>(
            app.overrides({mediaPickerProvider.overrideWithValue(std::shared_ptr<MediaPicker>(picker))}));
        window = makeWindow(width, 700, language);
        provideContainer(window.get(), *container);
        ImageSources::provide(window.get(), app.made.images, noVariants());
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(24, 24, 24, 24);
        editor = addEditor();
        layout->addStretch();
        // The starting photos are handed over directly. Giving an editor its list does not count
        // as a change, so the saved list stays empty.
        editor->setPhotos(palace().images);
        settle();
    }
    ~GalleryFixture()
    {
        // The widgets were built on the container, so the window and its editors are destroyed
        // before it.
        window.reset();
        container.reset();
    }

    static ImageVariants noVariants()
    {
        ImageVariants variants;
        variants.enabled = false;
        return variants;
    }

    // Adds another editor on the same container. All editors of a fixture therefore share one
    // uploader state, but each shows its own list and saves through its own callback.
    GalleryEditor *addEditor()
    {
        auto *added = new GalleryEditor(*container);
        added->setMaxPhotos(30);
        added->setEditable(true);
        added->setOrdered(true);
        // The callback holds a guarded pointer, so a save that ends after its editor is gone finds
        // null rather than a dangling one.
        QPointer<GalleryEditor> guarded(added);
        added->setOnChanged([this, guarded](QList<MediaItem> photos) { return save(guarded, photos); });
        auto *layout = static_cast<QVBoxLayout *>(window->layout());
        // The first editor meets an empty layout and goes to index 0. Once the constructor has
        // added the stretch, the count is 2 and the next editor goes to index 1, above the
        // stretch.
        layout->insertWidget(std::max(0, layout->count() - 1), added);
        return added;
    }

    // Plays the part of the photos tab: it records the ids, writes them as the venue's gallery and
    // hands the stored list back to the editor that reported the change. The pointer and the
    // photos are taken by value because the coroutine still needs them after it has been
    // suspended.
    QCoro::Task<Result<Unit>> save(QPointer<GalleryEditor> shown, QList<MediaItem> photos)
    {
        const QStringList ids = idsOf(photos);
        saved.append(ids);
        const VenueWrite written = co_await venues->setGallery(QStringLiteral("ven-palace"), ids);
        // Counted before the result is examined, so failed saves count too. Otherwise the helpers
        // that wait for savesDone to reach the number of saves would time out after a failure.
        ++savesDone;
        if (written.result.isErr())
            co_return Err{written.result.failure()};
        // On failure the editor is not given a new list and keeps the one it had. On success it
        // gets what the repository returned, not the list it sent.
        if (shown)
            shown->setPhotos(written.result.value().images);
        co_return ok();
    }

    // Reads the venue anew through the repository, so tests can compare what was stored with what
    // the editor shows.
    Venue palace()
    {
        const Result<Venue> venue = *settle(venues->getVenue(QStringLiteral("ven-palace"))).value;
        if (venue.isErr())
            qFatal("The Palace could not be read.");
        return venue.value();
    }

    // Sets the Palace's gallery to `count` demo photos and shows it.
    void galleryOf(int count)
    {
        // Writes straight through the repository and not through save(), so the saved list and the
        // count of finished saves are untouched and record just what the test does later.
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("med-test-%1").arg(i + 1);
            // The media records are inserted before the gallery that refers to them. Scenes repeat
            // after ten: the photo at index 10 uses the first scene again under an id of its own.
            demo.backend->store().insert(
                QStringLiteral("media"),
                QJsonObject{{"id", id}, {"scene", demoScenes[i % demoScenes.size()]},
                            {"url", QStringLiteral("https://media.demo.velmora.invalid/media/%1/file").arg(id)},
                            {"thumbnail_url", QStringLiteral("https://media.demo.velmora.invalid/media/%1/thumbnail").arg(id)}},
                QStringLiteral("med"));
            ids.append(id);
        }
        const VenueWrite written = *settle(venues->setGallery(QStringLiteral("ven-palace"), ids)).value;
        if (written.result.isErr())
            qFatal("The gallery could not be set.");
        editor->setPhotos(written.result.value().images);
        settle();
    }

    // Taps the add tile and waits for the batch and the save to end.
    void addThroughTheTile(GalleryEditor *on = nullptr)
    {
        // Without an argument the fixture's own editor is used. Tests pass another one to start
        // the batch from there.
        GalleryEditor *target = on ? on : editor.data();
        QVERIFY(target->addTile());
        QTest::mouseClick(target->addTile(), Qt::LeftButton);
        QTRY_VERIFY(!containerOf(target).read(photoUploaderProvider).busy);
        // A batch that fails requests no save, so the two counts are already equal and the wait
        // ends at once.
        QTRY_COMPARE(savesDone, int(saved.size()));
        settle();
    }

    // Chooses the menu entry at `row` of the photo at `index`, through the menu button and the menu.
    void chooseFromMenu(int index, int row)
    {
        GalleryPhotoTile *tile = editor->tiles().at(index);
        QVERIFY(tile->menuButton());
        QTest::mouseClick(tile->menuButton(), Qt::LeftButton);
        settle();
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window.get());
        QVERIFY(!open.isEmpty());
        auto *menu = qobject_cast<AppMenuList *>(open.last()->content());
        QVERIFY(menu);
        // Rows count from 0. The click lands 8 plus 24 pixels down for row 0 and one row height
        // further for each next row, so a change to the menu's padding or row height can move it
        // onto another entry.
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(menu->width() / 2, 8 + row * AppMenuList::rowHeight + 24));
        // Choosing an entry closes the menu. Waiting for that first keeps the menu from being
        // mistaken for the top overlay later.
        QTRY_VERIFY(AppOverlayRoute::openIn(window.get()).isEmpty());
        QTRY_COMPARE(savesDone, int(saved.size()));
        settle();
    }

    QString snackBarMessage() const
    {
        // No message on screen gives an empty text, which is what tests compare with to show that
        // nothing was announced.
        const AppSnackBar *bar = AppSnackBar::shownOn(AppSnackBar::hostFor(editor));
        return bar ? bar->message() : QString();
    }
};

} // namespace

class GalleryEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheOwnersPhotosWithTheCoverFirst()
    {
        GalleryFixture f;
        const QList<GalleryPhotoTile *> tiles = f.editor->tiles();
        QCOMPARE(idsOf(f.editor->photos()),
                 (QStringList{"med-palace-facade", "med-crystal-wide", "med-pearl-wide", "med-terrace-dusk"}));
        QCOMPARE(tiles.size(), 4);
        QVERIFY(tiles[0]->coverBadge());
        QCOMPARE(tiles[0]->coverBadge()->label(), QStringLiteral("Cover"));
        for (int i = 1; i < tiles.size(); ++i)
            QVERIFY(!tiles[i]->coverBadge());
        // Thumbnails in the grid, tiles 4:3, labelled by their position.
        QCOMPARE(tiles[1]->image()->url(), QStringLiteral("https://media.demo.velmora.invalid/media/med-crystal-wide/thumbnail"));
        QCOMPARE(tiles[1]->accessibleName(), QStringLiteral("Photo 2"));
        // Tile sizes are whole pixels, so the ratio is compared with a small tolerance.
        QVERIFY(qAbs(double(tiles[0]->width()) / tiles[0]->height() - 4.0 / 3.0) < 0.02);
        // The grid must take its columns from the editor's own width, which is narrower than the
        // window by the layout margins.
        QCOMPARE(f.editor->columnCount(), GalleryGridLayout::columnsFor(f.editor->width()));
        QVERIFY(f.editor->addTile());
        QCOMPARE(f.editor->addTile()->label()->text(), QStringLiteral("Add photos"));
        QCOMPARE(f.editor->hintLine()->text(), QStringLiteral("Up to 30 photos. The first one is the cover."));
        QVERIFY(!f.editor->banner()->isVisible());
        QVERIFY(!f.editor->emptyLine()->isVisible());
    }

    // The rows fit one column for each full 190 pixels, held between 2 and 6. At 1139 the division
    // gives 5.99 and so 5 columns, 1140 gives 6, and 379 would give 1 but is raised to 2.
    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 200 << 2;
        QTest::newRow("379") << 379 << 2;
        QTest::newRow("380") << 380 << 2;
        QTest::newRow("570") << 570 << 3;
        QTest::newRow("760") << 760 << 4;
        QTest::newRow("1139") << 1139 << 5;
        QTest::newRow("1140") << 1140 << 6;
        QTest::newRow("wide") << 3000 << 6;
    }
    void columnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(GalleryGridLayout::columnsFor(width), columns);
    }

    void tappingAPhotoOpensTheViewerOnTheFullImages()
    {
        GalleryFixture f;
        // The third of four photos is tapped, so the viewer must open at index 2 and still hold
        // all four pages. It shows the full file, while the tile showed the thumbnail.
        QTest::mouseClick(f.editor->tiles().at(2), Qt::LeftButton);
        settle();
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(f.window.get());
        QCOMPARE(open.size(), 1);
        auto *viewer = qobject_cast<AppPhotoViewer *>(open.first()->content());
        QVERIFY(viewer);
        QCOMPARE(viewer->pager()->count(), 4);
        QCOMPARE(viewer->pager()->currentIndex(), 2);
        QCOMPARE(viewerAddress(viewer, 2),
                 QStringLiteral("https://media.demo.velmora.invalid/media/med-pearl-wide/file"));
        QCOMPARE(viewer->closeButton()->toolTip(), QStringLiteral("Close"));
    }

    void addsPickedPhotosAndSavesThemAfterTheOthers()
    {
        GalleryFixture f;
        PickedImages picks{samplePicks(2, 960, 720), {}};
        f.picker->next.append(picks);
        f.addThroughTheTile();
        QVERIFY(f.picker->lastMultiple);
        QCOMPARE(f.demo.backend->count("POST", QStringLiteral("/media")), 2);
        // Two uploads but one save: the batch is saved as a whole when it ends, not photo by
        // photo.
        QCOMPARE(f.saved.size(), 1);
        const QList<MediaItem> gallery = f.palace().images;
        QCOMPARE(gallery.size(), 6);
        QCOMPARE(idsOf(gallery).mid(0, 4),
                 (QStringList{"med-palace-facade", "med-crystal-wide", "med-pearl-wide", "med-terrace-dusk"}));
        // The editor must show the stored list in the same order, with the new photos behind the
        // four that were there.
        QCOMPARE(idsOf(f.editor->photos()), idsOf(gallery));
        QCOMPARE(f.editor->tiles().size(), 6);
        // The uploads' thumbnails (made by the server for photos this large) are what the tiles show.
        QVERIFY(gallery[4].thumbnailUrl);
        QCOMPARE(f.editor->tiles().at(4)->image()->url(), *gallery[4].thumbnailUrl);
        QCOMPARE(f.snackBarMessage(), QStringLiteral("2 photos added"));
    }

    void atTwentyEightOfThirtyOnlyTwoOfFivePickedAreUploaded()
    {
        GalleryFixture f;
        f.galleryOf(28);
        // Five are picked with room for 30 less 28. The surplus three must not be sent at all,
        // which is why the uploads are counted and not just the resulting gallery.
        f.picker->next.append(PickedImages{samplePicks(5), {}});
        f.addThroughTheTile();
        QCOMPARE(f.demo.backend->count("POST", QStringLiteral("/media")), 2);
        QCOMPARE(f.saved.last().size(), 30);
        QCOMPARE(f.palace().images.size(), 30);
        QCOMPARE(f.snackBarMessage(), QStringLiteral("2 photos added"));
        // At the limit the add tile is removed, not merely disabled.
        QVERIFY(!f.editor->addTile());
        QCOMPARE(f.editor->tiles().size(), 30);
    }

    void menuEntriesFollowThePosition_data()
    {
        // The entries depend on the position: the first photo cannot become the cover or move
        // earlier, the last cannot move later, and a single photo can do none of these. Without an
        // order, just viewing and removing remain, and without editing there is no menu.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("first") << 5 << 0 << true << true << QStringList{"view", "later", "remove"};
        QTest::newRow("middle") << 5 << 2 << true << true << QStringList{"view", "cover", "earlier", "later", "remove"};
        QTest::newRow("last") << 5 << 4 << true << true << QStringList{"view", "cover", "earlier", "remove"};
        QTest::newRow("single") << 1 << 0 << true << true << QStringList{"view", "remove"};
        QTest::newRow("not ordered") << 5 << 2 << false << true << QStringList{"view", "remove"};
        QTest::newRow("not editable") << 5 << 2 << true << false << QStringList{};
    }
    void menuEntriesFollowThePosition()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(bool, ordered);
        QFETCH(bool, editable);
        QFETCH(QStringList, entries);
        GalleryFixture f;
        f.galleryOf(count);
        f.editor->setOrdered(ordered);
        f.editor->setEditable(editable);
        GalleryPhotoTile *tile = f.editor->tiles().at(index);
        QCOMPARE(actionNames(tile->actions()), entries);
        // A tile that cannot be edited has no menu button at all, in line with its empty list of
        // actions.
        QCOMPARE(tile->menuButton() != nullptr, editable);
        if (tile->menuButton())
            QCOMPARE(tile->menuButton()->toolTip(), QStringLiteral("Photo actions"));
        QCOMPARE(tile->coverBadge() != nullptr, ordered && index == 0);
    }

    void coverOrderAndRemovalAreSavedThroughTheMenu()
    {
        GalleryFixture f;
        // The steps build on each other: each choice works on the order the previous one saved.
        // The row numbers follow the menu of the photo at that position, as listed in the menu
        // entries test.
        f.galleryOf(5);
        // "Make cover" on the third of five: it comes first, the others keep their order.
        f.chooseFromMenu(2, 1);
        QCOMPARE(f.saved.last(), (QStringList{"med-test-3", "med-test-1", "med-test-2", "med-test-4", "med-test-5"}));
        QCOMPARE(idsOf(f.palace().images), f.saved.last());
        QCOMPARE(f.editor->tiles().at(0)->item().id, QStringLiteral("med-test-3"));
        QVERIFY(f.editor->tiles().at(0)->coverBadge());
        QVERIFY(!f.editor->tiles().at(1)->coverBadge());

        // "Move later" on the first (its menu: view, later, remove).
        f.chooseFromMenu(0, 1);
        QCOMPARE(f.saved.last(), (QStringList{"med-test-1", "med-test-3", "med-test-2", "med-test-4", "med-test-5"}));
        // "Move earlier" on the last (view, cover, earlier, remove).
        f.chooseFromMenu(4, 2);
        QCOMPARE(f.saved.last(), (QStringList{"med-test-1", "med-test-3", "med-test-2", "med-test-5", "med-test-4"}));
        // "Remove" on the second (view, cover, earlier, later, remove).
        f.chooseFromMenu(1, 4);
        // The photo at index 1 is med-test-3 at this point, since the earlier steps have moved it
        // there.
        QCOMPARE(f.saved.last(), (QStringList{"med-test-1", "med-test-2", "med-test-5", "med-test-4"}));
        QCOMPARE(idsOf(f.palace().images), f.saved.last());
        QCOMPARE(f.editor->tiles().size(), 4);
        // Menu changes bring no message.
        QCOMPARE(f.snackBarMessage(), QString());
    }

    void aFailedSaveShowsItsSentenceAndKeepsTheList()
    {
        GalleryFixture f;
        const QStringList before = idsOf(f.editor->photos());
        // Makes the next save answer with a conflict. The fixture changes the gallery through this
        // request, so the fault meets the removal chosen below.
        f.demo.backend->failNext("PATCH", QStringLiteral("/venues/{id}"),
                                 demo::DemoFault::status(409, QStringLiteral("CONFLICT"), QStringLiteral("Someone else changed this venue.")));
        // The last of four photos has the entries view, cover, earlier and remove, so row 3
        // removes it.
        f.chooseFromMenu(3, 3);
        QCOMPARE(f.snackBarMessage(), QStringLiteral("Someone else changed this venue."));
        // The editor waits for its owner to give it the saved list. The refused removal therefore
        // never shows, and the stored gallery is unchanged as well.
        QCOMPARE(idsOf(f.editor->photos()), before);
        QCOMPARE(idsOf(f.palace().images), before);
    }

    void uploadFailuresShowInTheEditorThatStartedTheBatch_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("banner");
        // How many requests the failing image itself causes: 0 when its size is refused before
        // sending, 1 when the server has to refuse it.
        QTest::addColumn<int>("requests");

        const QByteArray png = samplePng(64, 48);
        // 10 MiB is 10485760 bytes, so this image is one byte over the limit.
        QTest::newRow("over 10 MiB, refused before sending") << paddedTo(png, 10'485'761)
                                                             << "Photos can be at most 10 MB." << 0;
        // The first 60 bytes of a PNG: small enough to be sent, but not a complete image.
        QTest::newRow("refused by the server") << png.left(60) << "This photo could not be read." << 1;
    }
    void uploadFailuresShowInTheEditorThatStartedTheBatch()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, banner);
        QFETCH(int, requests);
        GalleryFixture f;
        // This editor shares the container, and with it the uploader's state, so it could show the
        // error if the banner were not tied to the editor that started the batch.
        GalleryEditor *other = f.addEditor();
        other->setPhotos(f.editor->photos());
        settle();
        // The first image goes, the second fails, the third is never tried.
        PickedImages picks{samplePicks(3), {}};
        picks.images[1].bytes = bytes;
        f.picker->next.append(picks);
        f.addThroughTheTile();
        // The first image makes one request, the second as many as its row says, and the third
        // none because the batch stops at the failure.
        QCOMPARE(f.demo.backend->count("POST", QStringLiteral("/media")), 1 + requests);
        // The first image was uploaded, yet nothing is saved: a batch that fails leaves the
        // gallery of four as it was.
        QVERIFY(f.saved.isEmpty());
        QCOMPARE(f.palace().images.size(), 4);
        QVERIFY(f.editor->banner()->isVisible());
        QCOMPARE(f.editor->banner()->message(), banner);
        // Not above an editor that did not start the batch, nor above one opened afterwards.
        QVERIFY(!other->banner()->isVisible());
        GalleryEditor *later = f.addEditor();
        settle();
        QVERIFY(!later->banner()->isVisible());

        // The next batch, from any editor, clears it.
        f.picker->next.append(PickedImages{samplePicks(1), {}});
        // Started from the other editor on purpose. The old banner must go although its own editor
        // does nothing, and the one new photo brings the gallery to five.
        f.addThroughTheTile(other);
        QVERIFY(!f.editor->banner()->isVisible());
        QCOMPARE(f.palace().images.size(), 5);
    }

    void theFailureIsShownInArabic()
    {
        GalleryFixture f(QStringLiteral("ar"));
        // One byte over the limit again, so the size message appears. Numbers in the Arabic texts
        // are written with Arabic-Indic digits, in the banner, the hint and the tile labels.
        f.picker->next.append(PickedImages{{PickedImage{paddedTo(samplePng(8, 8), 10'485'761), "big.png", "image/png"}}, {}});
        f.addThroughTheTile();
        QCOMPARE(f.editor->banner()->message(), QStringLiteral("يمكن أن يصل حجم الصورة إلى ١٠ ميغابايت كحد أقصى."));
        QCOMPARE(f.editor->hintLine()->text(), QStringLiteral("حتى ٣٠ صورة. الأولى هي صورة الغلاف."));
        QCOMPARE(f.editor->tiles().at(1)->accessibleName(), QStringLiteral("الصورة ٢"));
        QCOMPARE(f.editor->tiles().at(0)->coverBadge()->label(), QStringLiteral("الغلاف"));
    }

    void whileABatchRunsEveryAddTileIsBusy()
    {
        useKitTheme(QStringLiteral("en"));
        auto repository = std::make_shared<RecordingMediaRepository>();
        // Uploads are held back until open() is called, which keeps the batch running while the
        // busy state is examined.
        repository->gated = true;
        auto picker = std::make_shared<LinedUpPicker>();
        picker->next.append(PickedImages{samplePicks(1), {}});
        // Built without the demo: the media repository is a recording one, and both editors share
        // the single container whose uploader they watch.
        ProviderContainer container({mediaRepositoryProvider.overrideWithValue(std::shared_ptr<MediaRepository>(repository)),
                                     mediaPickerProvider.overrideWithValue(std::shared_ptr<MediaPicker>(picker))});
        auto window = makeWindow(900, 600);
        provideContainer(window.get(), container);
        auto *layout = new QVBoxLayout(window.get());
        auto *first = new GalleryEditor(container);
        auto *second = new GalleryEditor(container);
        QList<QList<MediaItem>> changes;
        for (GalleryEditor *editor : {first, second}) {
            editor->setEditable(true);
            editor->setOnChanged([&changes](QList<MediaItem> photos) -> QCoro::Task<Result<Unit>> {
                changes.append(photos);
                // The outer lambda is a plain function and the inner one, which is the coroutine,
                // captures nothing. The returned task therefore does not depend on the lifetime of
                // either lambda's captures.
                return []() -> QCoro::Task<Result<Unit>> { co_return ok(); }();
            });
            layout->addWidget(editor);
        }
        settle();
        QTest::mouseClick(first->addTile(), Qt::LeftButton);
        // Once the upload has reached the repository, the batch is certain to be under way.
        QTRY_COMPARE(repository->uploads.size(), 1);
        for (GalleryEditor *editor : {first, second}) {
            QVERIFY(editor->addTile()->isBusy());
            QCOMPARE(editor->addTile()->label()->text(), QStringLiteral("Uploading…"));
            QVERIFY(!editor->addTile()->isTapEnabled());
        }
        // A second batch meanwhile is ignored, whichever editor asks.
        QCOMPARE(settle(second->add()).finished, true);
        // The picker was not opened again, so the second request ended before any image was
        // chosen.
        QCOMPARE(picker->asked, 1);
        repository->open();
        // Just the editor that started the batch reports a change, and it held no photos before,
        // so the list contains the one upload.
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.first().size(), 1);
        QVERIFY(!first->addTile()->isBusy());
        QCOMPARE(first->addTile()->label()->text(), QStringLiteral("Add photos"));
    }

    void emptyAndFullGalleries()
    {
        GalleryFixture f;
        f.editor->setPhotos({});
        // The empty text is for viewers who cannot edit. When editing is allowed, the add tile
        // takes its place, as the lines below check.
        f.editor->setEditable(false);
        QVERIFY(f.editor->emptyLine()->isVisible());
        QCOMPARE(f.editor->emptyLine()->text(), QStringLiteral("No photos yet."));
        QVERIFY(!f.editor->addTile());
        f.editor->setEditable(true);
        QVERIFY(!f.editor->emptyLine()->isVisible());
        QVERIFY(f.editor->addTile());
        QVERIFY(f.editor->addTile()->isVisible());
        f.galleryOf(30);
        QVERIFY(!f.editor->addTile());
        // A hint set by the owner replaces the default sentence about the limit and the cover.
        f.editor->setHint(QStringLiteral("Shown on the venue page."));
        QCOMPARE(f.editor->hintLine()->text(), QStringLiteral("Shown on the venue page."));
    }

    // ---- receipts ------------------------------------------------------------------------------

    void theReceiptFieldKeepsItsListInTheForm()
    {
        GalleryFixture f;
        QList<QList<MediaItem>> reported;
        // The callback stands for the form. It records the list and does not give it back, so the
        // test can look at the state in between.
        auto *field = new ReceiptPhotosField(*f.container, {}, [&reported](const QList<MediaItem> &photos) {
            reported.append(photos);
        });
        f.window->layout()->addWidget(field);
        settle();
        QCOMPARE(field->label()->text(), QStringLiteral("Receipt photos"));
        QCOMPARE(field->editor()->hintLine()->text(), QStringLiteral("Photos of the receipt or bill, up to 10."));
        QVERIFY(!field->editor()->isOrdered());
        QCOMPARE(field->editor()->maxPhotos(), 10);

        f.picker->next.append(PickedImages{samplePicks(2), {}});
        // The field's editor reports to the form and not to the fixture's save(), so no save is
        // pending and the wait for saves ends at once.
        f.addThroughTheTile(field->editor());
        // Uploaded at once, handed to the form, shown once the form gives the list back.
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().size(), 2);
        // The field does not take over its own uploads; it shows them once the form sets the list.
        QVERIFY(field->photos().isEmpty());
        field->setPhotos(reported.first());
        settle();
        QCOMPARE(field->editor()->tiles().size(), 2);
        // No cover in receipts, and only "View" and "Remove" in the menu.
        QVERIFY(!field->editor()->tiles().at(0)->coverBadge());
        QCOMPARE(actionNames(field->editor()->tiles().at(1)->actions()), (QStringList{"view", "remove"}));
        // Nothing of the venue was saved.
        QVERIFY(f.saved.isEmpty());

        // Ten is the field's limit, so the add tile must be gone once these are set.
        QList<MediaItem> ten;
        for (int i = 0; i < 10; ++i)
            ten.append(MediaItem{QStringLiteral("r%1").arg(i), QStringLiteral("https://cdn.example/r%1.jpg").arg(i), std::nullopt});
        field->setPhotos(ten);
        QVERIFY(!field->editor()->addTile());
        for (GalleryPhotoTile *tile : field->editor()->tiles())
            QVERIFY(!tile->coverBadge());
    }

    // The Arabic rows cover the plural forms of the language: one, two, few (3), many (11) and
    // other (100). English needs just the singular and the plural.
    void receiptButtonTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("tooltip");

        QTest::newRow("en 1") << "en" << 1 << "View the receipt photo";
        QTest::newRow("en 2") << "en" << 2 << "View 2 receipt photos";
        QTest::newRow("en 10") << "en" << 10 << "View 10 receipt photos";
        QTest::newRow("ar 1") << "ar" << 1 << "عرض صورة الإيصال";
        QTest::newRow("ar 2") << "ar" << 2 << "عرض صورتي الإيصال";
        QTest::newRow("ar 3") << "ar" << 3 << "عرض ٣ صور للإيصال";
        QTest::newRow("ar 11") << "ar" << 11 << "عرض ١١ صورة للإيصال";
        QTest::newRow("ar 100") << "ar" << 100 << "عرض ١٠٠ صورة للإيصال";
    }
    void receiptButtonTexts()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, tooltip);
        useKitTheme(language);
        auto window = makeWindow(400, 200, language);
        QList<MediaItem> photos;
        // The thumbnail address differs from the full one by an added "s", so the check on the
        // viewer's first page shows that the full image is used.
        for (int i = 0; i < count; ++i)
            photos.append(MediaItem{QStringLiteral("r%1").arg(i), QStringLiteral("https://cdn.example/r%1.jpg").arg(i),
                                    QStringLiteral("https://cdn.example/r%1s.jpg").arg(i)});
        auto *button = new ReceiptPhotosButton(photos, window.get());
        settle();
        QCOMPARE(button->toolTip(), tooltip);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window.get());
        QCOMPARE(open.size(), 1);
        auto *viewer = qobject_cast<AppPhotoViewer *>(open.first()->content());
        QVERIFY(viewer);
        // The viewer must hold every receipt photo, up to the row with 100, and open at the first.
        QCOMPARE(viewer->pager()->count(), count);
        QCOMPARE(viewer->pager()->currentIndex(), 0);
        QCOMPARE(viewerAddress(viewer, 0), QStringLiteral("https://cdn.example/r0.jpg"));
        QCOMPARE(viewer->closeButton()->toolTip(), language == QLatin1String("ar") ? QStringLiteral("إغلاق") : QStringLiteral("Close"));
    }

    void anEmptyReceiptButtonTakesNoRoom()
    {
        useKitTheme(QStringLiteral("en"));
        auto window = makeWindow(400, 200);
        auto *button = new ReceiptPhotosButton({}, window.get());
        settle();
        QVERIFY(!button->isVisible());
        // Hidden and with an empty size hint, so a row that holds the button leaves no gap when
        // there are no receipts.
        QCOMPARE(button->sizeHint(), QSize(0, 0));
        // With nothing to show, opening is refused through the return value and no empty viewer
        // appears.
        QVERIFY(!button->openViewer());
        // Photos set later make the same button appear, with its tooltip brought up to date.
        button->setPhotos({MediaItem{"r1", "https://cdn.example/r1.jpg", std::nullopt}});
        QVERIFY(button->isVisible());
        QCOMPARE(button->toolTip(), QStringLiteral("View the receipt photo"));
    }

    // The counts pick out the plural forms. Even 12 photos on top of the Palace's four make 16,
    // well under the limit of 30, so the whole batch is added and the message shows the full
    // count.
    void photosAddedTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("en 1") << "en" << 1 << "Photo added";
        QTest::newRow("en 2") << "en" << 2 << "2 photos added";
        QTest::newRow("ar 1") << "ar" << 1 << "تمت إضافة صورة";
        QTest::newRow("ar 2") << "ar" << 2 << "تمت إضافة صورتين";
        QTest::newRow("ar 5") << "ar" << 5 << "تمت إضافة ٥ صور";
        QTest::newRow("ar 12") << "ar" << 12 << "تمت إضافة ١٢ صورة";
    }
    void photosAddedTexts()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, text);
        GalleryFixture f(language);
        f.picker->next.append(PickedImages{samplePicks(count), {}});
        f.addThroughTheTile();
        QCOMPARE(f.snackBarMessage(), text);
    }

    // ---- pictures ------------------------------------------------------------------------------

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en") << "en" << 900;
        QTest::newRow("ar") << "ar" << 900;
        QTest::newRow("en narrow") << "en" << 420;
        QTest::newRow("ar narrow") << "ar" << 420;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        GalleryFixture f(language, width);
        // A failed batch above the Palace's photos, as the member sees it.
        f.picker->next.append(PickedImages{{PickedImage{paddedTo(samplePng(8, 8), 10'485'761), "big.png", "image/png"}}, {}});
        f.addThroughTheTile();
        auto *field = new ReceiptPhotosField(*f.container, {}, [](const QList<MediaItem> &) {});
        // Index 1 is right below the gallery editor and above the stretch; the button then goes
        // below the field at index 2.
        static_cast<QVBoxLayout *>(f.window->layout())->insertWidget(1, field);
        field->setPhotos(f.palace().images.mid(1, 2));
        auto *button = new ReceiptPhotosButton(f.palace().images.mid(0, 3));
        static_cast<QVBoxLayout *>(f.window->layout())->insertWidget(2, button, 0, Qt::AlignLeading);
        settle();
        // The height of the grid depends on its width through the number of columns, so the window
        // is given the height the layout needs at this width before the picture is taken.
        f.window->resize(width, f.window->layout()->totalHeightForWidth(width));
        settle();
        // The grid is as tall as its rows: the add tile, on a row of its own, is not cut.
        GalleryAddTile *add = f.editor->addTile();
        QVERIFY(add);
        QVERIFY(add->geometry().bottom() < add->parentWidget()->height());
        // Every photo loaded through the demo transport.
        QList<AppImage *> images = f.window->findChildren<AppImage *>();
        // Four gallery tiles and two receipt tiles make at least six images.
        QVERIFY(images.size() >= 6);
        // Images arrive asynchronously, and a grab taken too early would show placeholders. Each
        // one may take up to 20 seconds.
        for (AppImage *image : images)
            QTRY_VERIFY_WITH_TIMEOUT(!image->showsPlaceholder(), 20000);
        // The language and the width go into the name, such as gallery_editor_ar_narrow, so that
        // the four rows do not overwrite each other.
        const QString name = QStringLiteral("gallery_editor_%1%2").arg(language, width < 600 ? QStringLiteral("_narrow") : QString());
        QVERIFY(!writePicture(f.window->grab().toImage(), QStringLiteral("media"), name).isEmpty());
    }
};

VELMORA_TEST_CLASS(GalleryEditorTest)
#include "gallery_editor_test.moc"
