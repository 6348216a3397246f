// Image views in a window at a device pixel ratio of 2 (QT_SCALE_FACTOR=2).

#include "kit/design_system/design_test_support.h"
#include "kit/design_system/image_test_support.h"

#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_image.h"
#include "kit/media/image_sources.h"

using namespace velmora;
using namespace velmora::test;

class HiDpiImagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useKitTheme(QStringLiteral("en")); }

    void imagesDecodeForTheDevicePixels()
    {
        auto resolver = std::make_shared<ScriptedImageResolver>();
        auto window = makeWindow(800, 600);
        QCOMPARE(window->devicePixelRatioF(), 2.0);
        ImageVariants variants;
        variants.mediaHost = QStringLiteral("media.velmora.test");
        ImageSources::provide(window.get(), resolver, variants);

        // An image 300 wide: decoded 768 wide (600 device pixels, up to a multiple of 256), from
        // the 640-wide copy of the resizing service.
        auto *image = new AppImage(QStringLiteral("https://media.velmora.test/halls/ballroom.jpg"), window.get());
        image->setGeometry(0, 0, 300, 200);
        image->show();
        settle();
        QCOMPARE(resolver->loads.size(), 1);
        QCOMPARE(resolver->loads[0].decodeWidth, 768);
        QCOMPARE(resolver->loads[0].address.toString(),
                 QStringLiteral("https://media.velmora.test/cdn-cgi/image/width=640,quality=80,format=auto/halls/ballroom.jpg"));
        resolver->answer(resolver->loads[0].address, ScriptedImageResolver::solid(768, 512, Qt::red));
        settle();
        QVERIFY(!image->showsPlaceholder());

        // An avatar 40 across asks for the copy of 80 device pixels: the 320-wide one.
        auto *avatar = new AppAvatar(QStringLiteral("Mariam Adel"), QStringLiteral("https://media.velmora.test/staff/m.jpg"),
                                     40, window.get());
        avatar->show();
        settle();
        QCOMPARE(resolver->loads.size(), 2);
        QCOMPARE(resolver->loads[1].address.toString(),
                 QStringLiteral("https://media.velmora.test/cdn-cgi/image/width=320,quality=80,format=auto/staff/m.jpg"));
        QCOMPARE(resolver->loads[1].decodeWidth, 256);
        // Answered, the photo shows; no load is left waiting when the test ends (a load that is
        // never answered keeps its coroutine, and through it the resolver, alive: a leak).
        QCOMPARE(avatar->shows(), AppAvatar::Shows::fill);
        resolver->answer(resolver->loads[1].address, ScriptedImageResolver::solid(256, 256, Qt::blue));
        settle();
        QCOMPARE(avatar->shows(), AppAvatar::Shows::photo);
        QCOMPARE(resolver->pendingCount(), 0);
    }
};

VELMORA_TEST_CLASS(HiDpiImagesTest)
#include "hidpi_images_test.moc"
