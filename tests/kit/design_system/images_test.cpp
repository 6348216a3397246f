/*
 * Drives the kit's image views, avatars, photo viewers and brand marks in test windows and checks
 * their state, the addresses they ask for and the pixels they draw. Most tests take one path: a
 * scripted resolver is provided to the window's scope, a view is placed, settle() lets it ask,
 * then the test reads `loads`, answers by address and reads the view again. Answers are plain
 * coloured images, so a colour at a known pixel tells which answer a view shows. Width rounding,
 * initials, zoom limits and logo sizes are checked without a resolver.
 */
#include "design_test_support.h"
#include "image_test_support.h"

#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_image_viewer.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "platform/backends/backend_library.h"
#include "kit/media/image_source.h"
#include "kit/media/image_sources.h"

#include <QAccessible>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {
// Its host is the `mediaHost` that sizedAddressAndDecodeWidthFollowTheBox sets, so the same
// address serves the tests with resizing and those without.
const QUrl photo(QStringLiteral("https://media.velmora.test/halls/ballroom.jpg"));

// A window with an image scope on it that loads through `resolver`, resizing off.
std::unique_ptr<QWidget> scopedWindow(const std::shared_ptr<ScriptedImageResolver> &resolver, int width = 600,
                                      const QString &language = QStringLiteral("en"))
{
    auto window = makeWindow(width, 500, language);
    ImageVariants variants;
    // With resizing off a view asks for the very address it was given. The tests rely on this when
    // they pass that address to answer(), which finds waiting loads by their exact address text.
    variants.enabled = false;
    ImageSources::provide(window.get(), resolver, variants);
    return window;
}

// The window is the Qt parent and frees the image, so tests keep plain pointers and never delete
// them. On return the view has settled, and a load it wanted is already in the resolver's `loads`.
// Images placed in one window lie over each other at (10, 10); pixel checks still work because
// grab() renders the view itself and not what the window shows.
AppImage *placedImage(QWidget *window, const QString &url, QSize size)
{
    auto *image = new AppImage(url, window);
    image->setGeometry(QRect(QPoint(10, 10), size));
    image->show();
    settle();
    return image;
}
} // namespace

class ImagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useKitTheme(QStringLiteral("en")); }
    // Runs after each test, also when a check failed and left the test early, so the motion that
    // memoryHitShowsWithoutFade turns on cannot reach the tests after it.
    void cleanup() { AppMotion::setEnabled(false); }

    // The width is target × ratio, rounded up to a multiple of 256: 300 × 2 = 600 gives 768, and
    // 40 × 1.5 = 60 gives 256. The rows 256 and 257 hold the edge: an exact multiple stays as it
    // is, one pixel more takes the next step. A target of 0 gives 0, not the first step of 256.
    void decodeWidth_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("width");
        QTest::newRow("300 at 2") << 300.0 << 2.0 << 768;
        QTest::newRow("300 at 1") << 300.0 << 1.0 << 512;
        QTest::newRow("exactly 256") << 256.0 << 1.0 << 256;
        QTest::newRow("257") << 257.0 << 1.0 << 512;
        QTest::newRow("40 at 1.5") << 40.0 << 1.5 << 256;
        QTest::newRow("unbounded") << 0.0 << 2.0 << 0;
    }
    void decodeWidth()
    {
        QFETCH(double, target);
        QFETCH(double, ratio);
        QFETCH(int, width);
        QCOMPARE(AppImage::decodeWidthFor(target, ratio), width);
    }

    // A tall box counts by its height: 120 × 400 gives 400. An empty box gives 0, which
    // decodeWidthFor() passes on as 0.
    void targetSizeIsTheLargerSide()
    {
        QCOMPARE(AppImage::targetSizeOf(QSizeF(300, 200)), 300.0);
        QCOMPARE(AppImage::targetSizeOf(QSizeF(120, 400)), 400.0);
        QCOMPARE(AppImage::targetSizeOf(QSizeF(0, 0)), 0.0);
    }

    void placeholderWithoutAddressAndBrokenIconOnFailure()
    {
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = scopedWindow(resolver);
        // No address is not a failure: the view keeps the icon chosen for it and the resolver is
        // never asked for a load.
        auto *empty = placedImage(window.get(), QString(), QSize(200, 120));
        empty->setPlaceholderIcon(AppIcon::home());
        QVERIFY(empty->showsPlaceholder());
        QCOMPARE(empty->shownPlaceholderIcon(), AppIcon::home());
        QVERIFY(resolver->loads.isEmpty());

        auto *broken = placedImage(window.get(), photo.toString(), QSize(200, 120));
        QCOMPARE(resolver->loads.size(), 1);
        QCOMPARE(broken->loader()->state(), AppImageLoader::State::loading);
        QCOMPARE(broken->shownPlaceholderIcon(), AppIcon::image());
        // answer() turns a null image into an empty result, which is how a test makes a load fail.
        // The icon then changes from the one shown while loading to the broken one.
        resolver->answer(photo, QImage());
        settle();
        QCOMPARE(broken->loader()->state(), AppImageLoader::State::failed);
        QVERIFY(broken->showsPlaceholder());
        QCOMPARE(broken->shownPlaceholderIcon(), AppIcon::brokenImage());
        // The placeholder is drawn: the brand's soft colour in the top left corner.
        const QImage drawn = broken->grab().toImage();
        QCOMPARE(drawn.pixelColor(1, 1).rgb(), VelmoraBrand::defaults().brandSoft.rgb());
    }

    // Images further down a scrolling view than it shows are not asked for until they are
    // scrolled to; those in view are asked at once.
    void imagesOutOfViewWaitUntilScrolledTo()
    {
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = scopedWindow(resolver);
        auto *scroll = new QScrollArea(window.get());
        // The height of 300 decides which images count as in view. Each is 200 high: image 0 fills
        // the top, image 1 starts a little below 200 and is cut off by the edge, and image 2
        // starts beyond 400. So two loads are expected.
        scroll->setGeometry(0, 0, 400, 300);
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        QList<AppImage *> images;
        for (int i = 0; i < 6; ++i) {
            // Made without a parent: the layout hands the image to `column`, and setWidget() gives
            // `column` to the scroll area, so all of them go with the window.
            auto *image = new AppImage(QStringLiteral("https://media.velmora.test/halls/%1.jpg").arg(i));
            image->setFixedSize(300, 200);
            layout->addWidget(image);
            images.append(image);
        }
        // Called after the layout is filled, because the scroll area sizes the column from its
        // size hint at this point. An empty column would leave nothing to scroll.
        scroll->setWidget(column);
        scroll->show();
        settle();
        // Reads the resolver's list anew at each call, so the same helper serves before and after
        // scrolling. The names come in the order the loads were asked for.
        const auto asked = [&resolver] {
            QStringList paths;
            for (const ScriptedImageResolver::Ask &ask : std::as_const(resolver->loads))
                paths.append(ask.address.fileName());
            return paths;
        };
        QCOMPARE(asked(), (QStringList{"0.jpg", "1.jpg"}));
        scroll->ensureWidgetVisible(images.last());
        settle();
        // Only the last image is required here, since a neighbour partly in view may be asked for
        // too. The count of 0.jpg shows that scrolling away does not load an image a second time.
        QVERIFY(asked().contains(QStringLiteral("5.jpg")));
        QCOMPARE(asked().count(QStringLiteral("0.jpg")), 1);
    }

    // The last two rows are refused for something other than a foreign scheme: one is https
    // without a host, the other is a bare file name with no scheme at all.
    void otherSchemesAreRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("resource") << QStringLiteral("qrc:/assets/brand/velmora_events_logo.png");
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)");
        QTest::newRow("no host") << QStringLiteral("https:///path.png");
        QTest::newRow("not an address") << QStringLiteral("ballroom.jpg");
    }
    void otherSchemesAreRefused()
    {
        QFETCH(QString, address);
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = scopedWindow(resolver);
        auto *image = placedImage(window.get(), address, QSize(200, 120));
        QCOMPARE(image->loader()->state(), AppImageLoader::State::failed);
        QCOMPARE(image->shownPlaceholderIcon(), AppIcon::brokenImage());
        // resolve() records in `resolved` and a source's load records in `loads`. With both empty,
        // the address was turned down before it reached the resolver, and the failed state came
        // without an answer.
        QVERIFY(resolver->resolved.isEmpty());
        QVERIFY(resolver->loads.isEmpty());
    }

    // An image already in memory shows at once; one that arrives later fades in over 220 ms.
    void memoryHitShowsWithoutFade()
    {
        AppMotion::setEnabled(true);
        auto resolver = std::make_shared<ScriptedImageResolver>();
        // The image has to be in `inMemory` before the view is placed, because the source's
        // ready() looks there when the view asks. A hit means load() is never called, which the
        // empty `loads` confirms further down.
        resolver->inMemory.insert(photo, ScriptedImageResolver::solid(512, 300, Qt::red));
        auto window = scopedWindow(resolver);
        auto *cached = placedImage(window.get(), photo.toString(), QSize(300, 200));
        QCOMPARE(cached->loader()->state(), AppImageLoader::State::ready);
        QVERIFY(cached->loader()->arrivedAtOnce());
        QVERIFY(!cached->isFading());
        QCOMPARE(cached->imageOpacity(), 1.0);
        QVERIFY(!cached->showsPlaceholder());
        QVERIFY(resolver->loads.isEmpty());
        QCOMPARE(cached->grab().toImage().pixelColor(150, 100).rgb(), QColor(Qt::red).rgb());

        const QUrl other(QStringLiteral("https://media.velmora.test/halls/garden.jpg"));
        auto *later = placedImage(window.get(), other.toString(), QSize(300, 200));
        QVERIFY(later->showsPlaceholder());
        resolver->answer(other, ScriptedImageResolver::solid(512, 300, Qt::blue));
        // No settle() stands between the answer and these checks, so the fade is caught before it
        // can finish. It also means the loader must be ready as soon as answer() returns. The
        // opacity is then polled for up to 2000 ms, far longer than the fade takes.
        QCOMPARE(later->loader()->state(), AppImageLoader::State::ready);
        QVERIFY(!later->loader()->arrivedAtOnce());
        QVERIFY(later->isFading());
        QVERIFY(later->imageOpacity() < 1);
        QTRY_COMPARE_WITH_TIMEOUT(later->imageOpacity(), 1.0, 2000);
        QVERIFY(!later->showsPlaceholder());
    }

    void sizedAddressAndDecodeWidthFollowTheBox()
    {
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = makeWindow(600, 500);
        ImageVariants variants;
        variants.mediaHost = QStringLiteral("media.velmora.test");
        ImageSources::provide(window.get(), resolver, variants);
        auto *image = placedImage(window.get(), photo.toString(), QSize(300, 180));
        QCOMPARE(resolver->loads.size(), 1);
        // The ratio is read from the view, so the expected values fit the screen the test runs on.
        // At a ratio of 1 the decode width is 512 and the copy is chosen for 300 pixels; at 2 they
        // are 768 and 600.
        const qreal ratio = image->devicePixelRatioF();
        QCOMPARE(resolver->loads[0].decodeWidth, AppImage::decodeWidthFor(300, ratio));
        QCOMPARE(resolver->loads[0].address, variants.sized(photo, 300 * ratio));
        QVERIFY(resolver->loads[0].address.path().startsWith(QStringLiteral("/cdn-cgi/image/width=")));

        // Without `sized` the full image is asked for.
        image->setSized(false);
        settle();
        QCOMPARE(resolver->loads.last().address, photo);

        // A scope that turns resizing off makes the views load again.
        const int before = int(resolver->loads.size());
        image->setSized(true);
        settle();
        variants.enabled = false;
        // scopeOf() is given the image, not the window, and finds the scope that was provided on
        // the window above it.
        ImageSources::scopeOf(image)->setVariants(variants);
        settle();
        QVERIFY(resolver->loads.size() > before);
        QCOMPARE(resolver->loads.last().address, photo);
    }

    // Views of one scope showing the same image at the same width share one load, and a view made
    // after it arrived shows it at once; another width is another load. A scope given another
    // resolver forgets what it kept and loads again through it.
    void viewsOfAScopeShareTheirLoads()
    {
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = scopedWindow(resolver);
        ImageSources *scope = ImageSources::scopeOf(window.get());
        auto *first = placedImage(window.get(), photo.toString(), QSize(300, 180));
        auto *second = placedImage(window.get(), photo.toString(), QSize(300, 180));
        // The second view asks for the same address at the same width while the first load is
        // still waiting. It joins that load, so one answer makes both views ready.
        QCOMPARE(resolver->loads.size(), 1);
        QCOMPARE(scope->loadCount(), 1);
        QCOMPARE(second->loader()->state(), AppImageLoader::State::loading);
        resolver->answer(photo, ScriptedImageResolver::solid(512, 300, Qt::red));
        settle();
        QCOMPARE(first->loader()->state(), AppImageLoader::State::ready);
        QCOMPARE(second->loader()->state(), AppImageLoader::State::ready);
        // Equal cache keys mean that both views hold the same pixel data, not two decoded copies
        // that merely look alike.
        QCOMPARE(second->loader()->image().cacheKey(), first->loader()->image().cacheKey());

        // Made later (a card scrolled into a new page of the grid): at once, from the scope.
        auto *later = placedImage(window.get(), photo.toString(), QSize(300, 180));
        QCOMPARE(later->loader()->state(), AppImageLoader::State::ready);
        QVERIFY(later->loader()->arrivedAtOnce());
        QCOMPARE(resolver->loads.size(), 1);
        // Drawn as the others are: the same copy at the same size, the photo's colour in the middle.
        QCOMPARE(later->grab().toImage().pixelColor(150, 90).rgb(), QColor(Qt::red).rgb());

        // At a ratio of 1, a width of 600 decodes at 768 where 300 decodes at 512, so the kept
        // image does not serve this view and a second load starts.
        auto *wide = placedImage(window.get(), photo.toString(), QSize(600, 360));
        QCOMPARE(wide->loader()->state(), AppImageLoader::State::loading);
        QCOMPARE(resolver->loads.size(), 2);
        QCOMPARE(resolver->loads[1].decodeWidth, AppImage::decodeWidthFor(600, wide->devicePixelRatioF()));
        // The answer goes by address alone, not by width. It reaches only the wide view because
        // the first answer removed the earlier load of this address from the waiting ones.
        resolver->answer(photo, ScriptedImageResolver::solid(768, 460, Qt::blue));
        settle();

        // A failed load is not kept: the next view asks again.
        const QUrl missing(QStringLiteral("https://media.velmora.test/halls/missing.jpg"));
        placedImage(window.get(), missing.toString(), QSize(300, 180));
        resolver->answer(missing, QImage());
        settle();
        auto *again = placedImage(window.get(), missing.toString(), QSize(300, 180));
        QCOMPARE(again->loader()->state(), AppImageLoader::State::loading);
        QCOMPARE(resolver->loads.last().address, missing);
        // The four are the photo at two widths and the missing image twice, the second time
        // because its failure was not kept.
        QCOMPARE(resolver->loads.size(), 4);
        resolver->answer(missing, QImage());
        settle();

        auto other = std::make_shared<ScriptedImageResolver>();
        // Six views are in the window by now, but they stand for three different loads, and the
        // views that share one share it again through the new resolver.
        scope->setResolver(other);
        settle();
        QVERIFY(!scope->loaded(photo, AppImage::decodeWidthFor(300, first->devicePixelRatioF())));
        QCOMPARE(other->loads.size(), 3); // the photo at its two widths and the missing one, once each
        // Both widths of the photo wait under one address, so this single answer completes the two
        // loads. The missing image is left waiting, and the resolver fails that load when it goes
        // away.
        other->answer(photo, ScriptedImageResolver::solid(512, 300, Qt::green));
        settle();
        QCOMPARE(first->grab().toImage().pixelColor(150, 90).rgb(), QColor(Qt::green).rgb());
    }

    // A null widget stands for a place without a scope. The variants it gets are disabled, so
    // sized() returns the address unchanged, and there is still a resolver to load with.
    void outsideAnyScopeNothingIsResized()
    {
        QVERIFY(!ImageSources::variantsOf(nullptr).enabled);
        QCOMPARE(ImageSources::variantsOf(nullptr).sized(photo, 300), photo);
        QVERIFY(ImageSources::of(nullptr) != nullptr);
    }

    // The label decides, not the picture: neither image has an address. With a label the view is a
    // graphic with that name; without one it counts as decoration and is reported as invisible to
    // assistive technology.
    void imageAccessibility()
    {
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = scopedWindow(resolver);
        auto *labelled = placedImage(window.get(), QString(), QSize(100, 100));
        labelled->setSemanticLabel(QStringLiteral("Grand Ballroom"));
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(labelled);
        QCOMPARE(node->role(), QAccessible::Graphic);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Grand Ballroom"));
        QVERIFY(!node->state().invisible);
        auto *plain = placedImage(window.get(), QString(), QSize(100, 100));
        QVERIFY(QAccessible::queryAccessibleInterface(plain)->state().invisible);
    }

    void avatarShowsFillWhileLoadingAndInitialsWhenThePhotoFails()
    {
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = scopedWindow(resolver);
        auto *avatar = new AppAvatar(QStringLiteral("Mariam Adel"), photo.toString(), 48, window.get());
        avatar->show();
        settle();
        QCOMPARE(avatar->shows(), AppAvatar::Shows::fill);
        // The address is taken from the loader, so the answer matches whatever the avatar asked
        // for.
        resolver->answer(QUrl(avatar->loader()->loadedAddress()), QImage());
        settle();
        QCOMPARE(avatar->shows(), AppAvatar::Shows::initials);
        // The initials are drawn in brandDark on brandSoft.
        const QImage drawn = avatar->grab().toImage();
        bool dark = false;
        // Looks along the middle row for one pixel of the exact colour. The edges of the letters
        // are blended with the ground, so only a pixel fully inside a stroke matches, and one such
        // pixel is enough.
        for (int x = 0; x < drawn.width() && !dark; ++x)
            dark = drawn.pixelColor(x, drawn.height() / 2).rgb() == VelmoraBrand::defaults().brandDark.rgb();
        QVERIFY(dark);
        QCOMPARE(drawn.pixelColor(24, 4).rgb(), VelmoraBrand::defaults().brandSoft.rgb());

        // This avatar has the address that just failed. It can still get its photo because a
        // failed load is not kept by the scope.
        auto *withPhoto = new AppAvatar(QStringLiteral("Omar"), photo.toString(), 48, window.get());
        withPhoto->show();
        settle();
        resolver->answer(QUrl(withPhoto->loader()->loadedAddress()), ScriptedImageResolver::solid(256, 256, Qt::green));
        settle();
        QCOMPARE(withPhoto->shows(), AppAvatar::Shows::photo);
        QCOMPARE(withPhoto->grab().toImage().pixelColor(24, 24).rgb(), QColor(Qt::green).rgb());
        QVERIFY(QAccessible::queryAccessibleInterface(withPhoto)->state().invisible);
    }

    // The initials come from the first two words, not the first and the last: "mariam adel hassan"
    // gives MA. They are put in upper case, runs of spaces and tabs count as one gap, and a name
    // without words gives an empty text.
    void avatarInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("three words, extra spaces") << QStringLiteral("  mariam   adel \t hassan ") << QStringLiteral("MA");
        QTest::newRow("one word") << QStringLiteral("omar") << QStringLiteral("O");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only spaces") << QStringLiteral("   ") << QString();
        // Arabic initials stay apart instead of joining into a word.
        QTest::newRow("Arabic") << QStringLiteral("محمد علي حسن") << QStringLiteral("م\u2009ع");
        // The first letter here does not connect to the one after it, so no thin space (U+2009) is
        // needed. In the row above, the first letter would join, and the thin space keeps the two
        // apart.
        QTest::newRow("Arabic, a first letter that never joins on") << QStringLiteral("داود علي") << QStringLiteral("دع");
        QTest::newRow("Latin then Arabic") << QStringLiteral("sara علي") << QStringLiteral("Sع");
        QTest::newRow("no-break space between") << QStringLiteral("sara\u00A0nabil") << QStringLiteral("SN");
        // "e" followed by a combining acute accent is one character for a reader.
        QTest::newRow("combining accent") << QStringLiteral("e\u0301lodie martin") << QStringLiteral("E\u0301M");
        // The mark stays with its letter as one character. It must not hide that the letter
        // underneath joins on, so the thin space still follows.
        QTest::newRow("Arabic with a mark") << QStringLiteral("\u0639\u064Fمر خالد") << QStringLiteral("\u0639\u064F\u2009\u062E");
        // The two emoji are tied by a zero-width joiner and count as one character. Cutting after
        // the first code point would show a different picture.
        QTest::newRow("emoji sequence") << QStringLiteral("\U0001F469\u200D\U0001F467 family") << QStringLiteral("\U0001F469\u200D\U0001F467F");
    }
    void avatarInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(AppAvatar::initialsOf(name), initials);
    }

    void photoViewerShowsThePositionAndTurnsPages()
    {
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = scopedWindow(resolver, 800);
        QStringList addresses;
        for (int i = 1; i <= 5; ++i)
            addresses.append(QStringLiteral("https://media.velmora.test/halls/%1.jpg").arg(i));
        // The start index counts from 0 while the text shown counts from 1, so index 2 reads "3 /
        // 5".
        AppOverlayRoute *route = openAppPhotoViewer(window.get(), QStringLiteral("Close"), addresses, 2);
        settle();
        auto *viewer = qobject_cast<AppPhotoViewer *>(route->content());
        QVERIFY(viewer);
        QCOMPARE(viewer->geometry().size(), window->size());
        QCOMPARE(viewer->positionText(), QStringLiteral("3 / 5"));
        // Only the page shown loads, in full (not a sized copy).
        QCOMPARE(resolver->loads.size(), 1);
        QCOMPARE(resolver->loads[0].address, QUrl(addresses[2]));
        auto *page = qobject_cast<AppImage *>(static_cast<AppZoomPage *>(viewer->pager()->page(2))->content());
        QVERIFY(page);
        QCOMPARE(page->fit(), AppImageFit::contain);
        QVERIFY(!page->isSized());

        QTest::keyClick(viewer->pager(), Qt::Key_Right);
        settle();
        QCOMPARE(viewer->positionText(), QStringLiteral("4 / 5"));
        QTest::keyClick(viewer->pager(), Qt::Key_End);
        QCOMPARE(viewer->positionText(), QStringLiteral("5 / 5"));
        // Turning on from the last photo stays there and does not wrap to the first. The position
        // is read straight after the key, with no settle(), so it must not wait for the page to
        // finish moving.
        QTest::keyClick(viewer->pager(), Qt::Key_Right);
        QCOMPARE(viewer->positionText(), QStringLiteral("5 / 5"));

        // The turning buttons: previous at the left middle, next at the right, each only where
        // there is a photo to turn to.
        QVERIFY(!viewer->nextButton()->isVisible());
        QVERIFY(viewer->previousButton()->isVisible());
        QCOMPARE(viewer->previousButton()->toolTip(), QStringLiteral("Previous photo"));
        // The window is 800 wide: the previous button must end before 200 and the next one start
        // after 600. The vertical check allows one pixel because halving a height can round.
        QVERIFY(viewer->previousButton()->geometry().right() < viewer->width() / 4);
        QVERIFY(qAbs(viewer->previousButton()->geometry().center().y() - viewer->height() / 2) <= 1);
        QTest::mouseClick(viewer->previousButton(), Qt::LeftButton);
        settle();
        QCOMPARE(viewer->positionText(), QStringLiteral("4 / 5"));
        QVERIFY(viewer->nextButton()->isVisible());
        QCOMPARE(viewer->nextButton()->toolTip(), QStringLiteral("Next photo"));
        QVERIFY(viewer->nextButton()->geometry().left() > viewer->width() * 3 / 4);
        QTest::mouseClick(viewer->nextButton(), Qt::LeftButton);
        settle();
        QCOMPARE(viewer->positionText(), QStringLiteral("5 / 5"));
        QTest::keyClick(viewer->pager(), Qt::Key_Home);
        QVERIFY(!viewer->previousButton()->isVisible());
        QVERIFY(viewer->nextButton()->isVisible());

        QCOMPARE(viewer->closeButton()->toolTip(), QStringLiteral("Close"));
        QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
        QVERIFY(!route->isOpen());
    }

    void photoViewerInArabicCountsInArabicDigitsAndTurnsTheOtherWay()
    {
        // Replaces the English theme that init() has just set. The window is given the language
        // too, since both the digits and the direction are checked.
        useKitTheme(QStringLiteral("ar"));
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = scopedWindow(resolver, 800, QStringLiteral("ar"));
        // No start index is given, so the viewer opens at the first photo.
        AppOverlayRoute *route = openAppPhotoViewer(
            window.get(), QStringLiteral("إغلاق"),
            {QStringLiteral("https://a.test/1.jpg"), QStringLiteral("https://a.test/2.jpg"), QStringLiteral("https://a.test/3.jpg")});
        settle();
        auto *viewer = qobject_cast<AppPhotoViewer *>(route->content());
        QCOMPARE(viewer->positionText(), QStringLiteral("١ / ٣"));
        // In a right-to-left window the next photo lies to the left.
        QTest::keyClick(viewer->pager(), Qt::Key_Left);
        QCOMPARE(viewer->positionText(), QStringLiteral("٢ / ٣"));
        // The close button stands at the start: the right side.
        QVERIFY(viewer->closeButton()->geometry().left() > viewer->width() / 2);
        // Previous at the start side (right), next at the end side (left), in Arabic.
        QVERIFY(viewer->previousButton()->isVisible());
        QVERIFY(viewer->previousButton()->geometry().left() > viewer->width() * 3 / 4);
        QCOMPARE(viewer->previousButton()->toolTip(), QStringLiteral("الصورة السابقة"));
        QVERIFY(viewer->nextButton()->geometry().right() < viewer->width() / 4);
        QTest::mouseClick(viewer->nextButton(), Qt::LeftButton);
        settle();
        QCOMPARE(viewer->positionText(), QStringLiteral("٣ / ٣"));
        // Closes the first viewer before another is opened over the same window.
        route->dismiss();

        // One photo: nothing to turn to.
        AppOverlayRoute *single = openAppPhotoViewer(window.get(), QStringLiteral("إغلاق"), {QStringLiteral("https://a.test/1.jpg")});
        settle();
        auto *alone = qobject_cast<AppPhotoViewer *>(single->content());
        QVERIFY(!alone->previousButton()->isVisible());
        QVERIFY(!alone->nextButton()->isVisible());
        single->dismiss();
    }

    void imageViewerShowsLoadedImagesAndCompletesWhenClosed()
    {
        auto window = makeWindow(600, 400);
        // These images are already decoded, so the window needs no resolver. The second is null
        // and still takes a page, which is why the position reads "1 / 2".
        QList<QImage> images{ScriptedImageResolver::solid(300, 100, Qt::red), QImage()};
        bool closed = false;
        // Everything is passed as a parameter and nothing is captured, because a coroutine copies
        // its parameters into its own frame but not the captures of its lambda. `closed` is a
        // pointer to a local variable, so the test must wait for the end before it returns.
        auto wait = [](QWidget *context, QList<QImage> images, QStringList labels, bool *closed) -> QCoro::Task<void> {
            co_await showAppImageViewer(context, QString::fromLatin1("Close"), images, labels);
            *closed = true;
        };
        auto task = wait(window.get(), images, {QStringLiteral("ID picture"), QStringLiteral("Back side")}, &closed);
        settle();
        // showAppImageViewer() gives back only something to await, so the open route has to be
        // looked up through the window.
        const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(window.get());
        QCOMPARE(routes.size(), 1);
        auto *viewer = qobject_cast<AppPhotoViewer *>(routes[0]->content());
        QCOMPARE(viewer->positionText(), QStringLiteral("1 / 2"));
        QWidget *first = static_cast<AppZoomPage *>(viewer->pager()->page(0))->content();
        QCOMPARE(first->accessibleName(), QStringLiteral("ID picture"));
        // The image is fitted inside the page (600 × 200 in the middle); the page around it is black.
        const QImage drawn = window->grab().toImage();
        // A 300 × 100 image in a 600 × 400 page grows by 2 and covers the rows from 100 to 299.
        // The pixel at row 200 is therefore inside it and the one at row 390 below it.
        QCOMPARE(drawn.pixelColor(300, 200).rgb(), QColor(Qt::red).rgb());
        QCOMPARE(drawn.pixelColor(5, 390).rgb(), QColor(Qt::black).rgb());
        QVERIFY(!closed);
        QTest::keyClick(viewer->pager(), Qt::Key_Escape);
        routes[0]->dismiss();
        // The coroutine goes on through the event loop after the viewer closes, so the flag is
        // polled and not read at once.
        QTRY_VERIFY(closed);
    }

    void zoomStaysWithinItsLimits()
    {
        auto *content = new QWidget;
        AppZoomPage page(content);
        page.resize(400, 300);
        // The requested 10 is cut to the maximum. A page of 400 × 300 becoming 1000 × 750 shows
        // that this limit is 2.5.
        page.setScale(10, QPointF(200, 150));
        QCOMPARE(page.scale(), AppZoomPage::maximumScale);
        QCOMPARE(content->size(), QSize(1000, 750));
        page.setScale(0.1, QPointF(200, 150));
        QCOMPARE(page.scale(), AppZoomPage::minimumScale);
        // A page smaller than the view stays centred.
        QCOMPARE(content->geometry().center(), page.rect().center());
        // After a reset the content fills the page exactly, whatever scale and position it had
        // before.
        page.reset();
        QCOMPARE(content->geometry(), page.rect());
    }

    // A value of -1 stands for "not given". One side follows from the other by a fixed ratio of
    // about 2.541: a height of 52 gives 132.144, and a width of 216 gives 84.998. With neither
    // given, the height is 40.
    void logoSizes_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("expectedHeight");
        QTest::addColumn<double>("expectedWidth");
        QTest::newRow("nothing given") << -1.0 << -1.0 << 40.0 << 101.649;
        QTest::newRow("width 216") << -1.0 << 216.0 << 84.998 << 216.0;
        QTest::newRow("height 52") << 52.0 << -1.0 << 52.0 << 132.144;
    }
    void logoSizes()
    {
        QFETCH(double, height);
        QFETCH(double, width);
        QFETCH(double, expectedHeight);
        QFETCH(double, expectedWidth);
        VelmoraEventsLogo logo(height > 0 ? std::optional(height) : std::nullopt, width > 0 ? std::optional(width) : std::nullopt);
        // The expected sizes are rounded to three decimals, so they are compared within 0.01 and
        // not exactly.
        QVERIFY(std::abs(logo.logoHeight() - expectedHeight) < 0.01);
        QVERIFY(std::abs(logo.logoWidth() - expectedWidth) < 0.01);
    }

    void brandMarksAreDrawnAndNamed()
    {
        QVERIFY(!VelmoraEventsLogo::image().isNull());
        auto window = makeWindow(400, 300);
        auto *logo = new VelmoraEventsLogo(64.0, std::nullopt, true, window.get());
        logo->setGeometry(0, 0, logo->sizeHint().width(), logo->sizeHint().height());
        logo->show();
        QCOMPARE(QAccessible::queryAccessibleInterface(logo)->text(QAccessible::Name), QStringLiteral("Velmora Events"));
        // On dark ground every drawn pixel is white.
        QImage drawn(logo->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // Only DrawChildren is passed, which leaves out the window background. With the background
        // painted, every pixel would be opaque and the check below would measure that instead of
        // the logo.
        logo->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        int opaque = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                // Pixels at the edge of a stroke are partly transparent and are passed over; only
                // fully opaque ones have to be white.
                if (c.alpha() == 255) {
                    ++opaque;
                    QCOMPARE(c.rgb(), QColor(Qt::white).rgb());
                }
            }
        }
        // Without this count, a logo that draws nothing would pass the loop above.
        QVERIFY(opaque > 100);

        auto *mark = new VelmoraEventsMark(36, QStringLiteral("Velmora Events"), window.get());
        QCOMPARE(mark->size(), QSize(36, 36));
        QCOMPARE(QAccessible::queryAccessibleInterface(mark)->role(), QAccessible::Graphic);

        // The colour is white with an alpha of 0x0F, 15 of 255. The mark may not be drawn stronger
        // than that, which the pixel check below compares against.
        auto *watermark = new VelmoraEventsWatermark(420, QColor::fromRgba(0x0FFFFFFF), window.get());
        QVERIFY(QAccessible::queryAccessibleInterface(watermark)->state().invisible);
        QImage faint(420, 420, QImage::Format_ARGB32);
        faint.fill(Qt::transparent);
        watermark->render(&faint, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(faint.pixelColor(420 / 2, 420 / 2 + 60).alpha() <= 0x0F, true);
        // Samples every seventh pixel each way, 60 × 60 = 3600 points, and wants more than 50 of
        // them touched, so a watermark that is faint passes but one that is absent does not.
        int marked = 0;
        for (int y = 0; y < 420; y += 7)
            for (int x = 0; x < 420; x += 7)
                marked += faint.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        QVERIFY(marked > 50);
    }

    // A logo drawn up to 640 pixels wide comes from the smaller rendition of the drawing, a larger
    // one from the full image: either way the same shape covers the same share of the box.
    void logoIsTheSameDrawingAtEverySize_data()
    {
        QTest::addColumn<double>("width");
        QTest::newRow("first screen, smaller rendition") << 216.0;
        QTest::newRow("wider than the smaller rendition") << 900.0;
    }
    void logoIsTheSameDrawingAtEverySize()
    {
        QFETCH(double, width);
        // Gives the share of pixels that are more than half opaque. Being a share and not a count,
        // it can be compared between images of different sizes.
        const auto coverage = [](const QImage &image) {
            qint64 covered = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    covered += qAlpha(image.pixel(x, y)) > 127 ? 1 : 0;
            return double(covered) / (double(image.width()) * image.height());
        };
        const QImage full = VelmoraEventsLogo::image();
        QVERIFY(!full.isNull());
        auto window = makeWindow(1000, 400);
        auto *logo = new VelmoraEventsLogo(std::nullopt, width, false, window.get());
        logo->setGeometry(0, 0, logo->sizeHint().width(), logo->sizeHint().height());
        QImage drawn(logo->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        logo->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        // The edges of the strokes fall differently on the pixels at each size, so the shares may
        // differ by up to 0.03.
        QVERIFY2(std::abs(coverage(drawn) - coverage(full)) < 0.03,
                 qPrintable(QStringLiteral("%1 against %2").arg(coverage(drawn)).arg(coverage(full))));
    }

    // Where the network backend cannot be loaded (this test program does not link it, and has no
    // data folder), remote images fail at once: every load completes with none, including loads
    // of one address that wait for the same download, and the views keep their placeholders.
    void remoteImagesFailAtOnceWithoutTheNetworkBackend()
    {
        QString problem;
        // With the backend present, the loads below could really go out to the network, so the
        // test is skipped.
        if (resolveBackendEntry("velmora_network_backend", &problem))
            QSKIP("this test program has the network backend");
        // Gives the resolver an empty cache of its own, so no image kept from earlier can answer.
        // It is declared before the resolver and so is removed after it.
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        CachedImageSourceResolver resolver(CachedImageSourceResolver::Options{.cacheDirectory = cache.path()});
        auto first = resolver.resolve(photo);
        auto second = resolver.resolve(photo);
        // Two layers of optional: the outer one is set once the load has completed, the inner one
        // holds the image if there is one. This tells "still waiting" apart from "completed with
        // none".
        std::optional<std::optional<QImage>> firstLoaded;
        std::optional<std::optional<QImage>> secondLoaded;
        // The source is passed as a shared pointer by value, so the coroutine itself keeps it
        // alive while the load is waiting.
        auto wait = [](std::shared_ptr<ImageSource> source, std::optional<std::optional<QImage>> *loaded) -> QCoro::Task<void> {
            *loaded = co_await source->load(512);
        };
        auto a = wait(first, &firstLoaded);
        auto b = wait(second, &secondLoaded);
        QTRY_VERIFY(firstLoaded && secondLoaded);
        QVERIFY(!*firstLoaded);
        QVERIFY(!*secondLoaded);
        QVERIFY(!first->ready(512));
        // The count of 0 shows that the loads ended before a request was made, not that a request
        // was sent and failed.
        QCOMPARE(resolver.requestCount(), 0);
    }

    // The flag is set only after the awaited precache has finished, so the test fails if it never
    // completes. The image must then be there to draw.
    void logoPrecacheCompletes()
    {
        bool done = false;
        auto run = [](bool *done) -> QCoro::Task<void> {
            co_await VelmoraEventsLogo::precache();
            *done = true;
        };
        auto task = run(&done);
        QTRY_VERIFY(done);
        QVERIFY(!VelmoraEventsLogo::image().isNull());
    }
};

VELMORA_TEST_CLASS(ImagesTest)
#include "images_test.moc"
