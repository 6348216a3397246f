/*
 * Checks the facility icons, the picker sheet and the chips row on real widgets in a test window.
 * The facility list comes from facilitiesProvider, overridden either with a fixed list or with a
 * FacilitiesServer that stays pending until the test completes or fails it. Picker tests start
 * pickFacilities, let the event loop open the sheet, act on it through the top overlay, and then
 * settle the kept task to read the answer. An answer without a value means the sheet was left
 * without confirming, which differs from an empty set.
 */
#include "kit/design_system/design_test_support.h"

#include "assets/assets.h"

#include "features/lookups/presentation/facility_views.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "platform/async/shared_future.h"
#include "support/network/settle.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The tests address chips by their position here: index 1 is Wi-Fi and index 3 the prayer room.
// Reordering the list changes what they click.
const QList<FacilityType> serverList{{"0", "Air conditioning"}, {"3", "Wi-Fi"}, {"9", "Stage"}, {"17", "Prayer room"}};

// The facility list as the server gives it, answered when the test says.
struct FacilitiesServer {
    // Counts the reads of the provider, which is how the retry test sees that a second one was
    // made.
    int calls = 0;
    // Null until the provider is first read; after that it belongs to the latest read.
    std::shared_ptr<Completer<QList<FacilityType>>> pending;

    Override override()
    {
        // The override keeps a pointer to this object, so the server has to outlive the container.
        // The tests declare it first for that reason.
        return facilitiesProvider.overrideWith([this](Ref) -> QCoro::Task<QList<FacilityType>> { return answer(); });
    }
    QCoro::Task<QList<FacilityType>> answer()
    {
        ++calls;
        // Each read gets a new completer, because one that has already failed cannot give the
        // retry its answer.
        pending = std::make_shared<Completer<QList<FacilityType>>>();
        // The future is held in the coroutine's own frame, so this read keeps waiting on its own
        // answer even if a later read replaces the pending completer.
        const auto future = pending->future();
        co_return co_await future;
    }
};

} // namespace

class FacilityViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useKitTheme(QStringLiteral("en")); }

    // An id maps to a fixed pictogram. Ids without one, here the number 20 and the text "rooftop",
    // fall back to the plain check mark.
    void iconsByFacility_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("icon");
        QTest::newRow("air conditioning") << "0" << "ac_unit";
        QTest::newRow("parking") << "1" << "local_parking";
        QTest::newRow("wi-fi") << "3" << "wifi";
        QTest::newRow("video screen") << "7" << "ondemand_video";
        QTest::newRow("heart") << "13" << "favorite_border";
        QTest::newRow("mosque") << "17" << "mosque";
        QTest::newRow("shield") << "19" << "shield";
        QTest::newRow("unknown id") << "20" << "check_circle_outline";
        QTest::newRow("text id") << "rooftop" << "check_circle_outline";
    }
    void iconsByFacility()
    {
        QFETCH(QString, id);
        QFETCH(QString, icon);
        QCOMPARE(facilityIcon(id).name(), icon);
        // Every pictogram is bundled.
        QVERIFY(!assets::read(QStringLiteral("icons/material/") + icon + QStringLiteral(".svg")).isEmpty());
    }

    void pickerStartsFromTheChosenAndKeepsUnlistedIds()
    {
        auto window = makeWindow(900, 700);
        ProviderContainer container({facilitiesProvider.overrideWithValue(serverList)});
        provideContainer(window.get(), container);

        // The id 99 is not in the server list. It gets no chip, yet it must come back in the
        // answer, so that confirming does not silently drop it.
        auto task = pickFacilities(window.get(), {"3", "99"});
        settle();
        auto *sheet = qobject_cast<FacilitiesSheet *>(AppOverlayRoute::openIn(window.get()).last()->content());
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("Facilities"));
        QCOMPARE(sheet->submitButton()->label(), QStringLiteral("Done"));
        QCOMPARE(sheet->cancelButton()->label(), QStringLiteral("Cancel"));
        const QList<AppChip *> chips = sheet->chips();
        QCOMPARE(chips.size(), 4);
        QCOMPARE(chips[1]->label(), QStringLiteral("Wi-Fi"));
        QVERIFY(chips[1]->isSelected());
        QVERIFY(!chips[0]->isSelected());
        QCOMPARE(chips[1]->icon().name(), QStringLiteral("wifi"));

        // The language changes while the sheet is open: its texts must follow, and the choice made
        // so far must remain.
        window->setLocale(QLocale(QStringLiteral("ar_EG")));
        settle();
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("المرافق"));
        QCOMPARE(sheet->submitButton()->label(), QStringLiteral("تم"));

        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        const auto picked = settle(std::move(task));
        QVERIFY(picked.ok());
        QCOMPARE(picked.value->value(), (QSet<QString>{"3", "99"}));
    }

    void tappingChipsChangesTheSelection()
    {
        auto window = makeWindow(400, 700);
        ProviderContainer container({facilitiesProvider.overrideWithValue(serverList)});
        provideContainer(window.get(), container);
        auto task = pickFacilities(window.get(), {"3"});
        settle();
        auto *sheet = qobject_cast<FacilitiesSheet *>(AppOverlayRoute::openIn(window.get()).last()->content());
        QTest::mouseClick(sheet->chips()[1], Qt::LeftButton); // Wi-Fi off
        QTest::mouseClick(sheet->chips()[3], Qt::LeftButton); // prayer room on
        QVERIFY(!sheet->chips()[1]->isSelected());
        QVERIFY(sheet->chips()[3]->isSelected());
        // Starting from 3, the first click removes it and the second adds 17. The selection
        // changes before the sheet is submitted.
        QCOMPARE(sheet->selection(), (QSet<QString>{"17"}));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QCOMPARE(settle(std::move(task)).value->value(), (QSet<QString>{"17"}));

        // Cancelled: nothing.
        auto cancelled = pickFacilities(window.get(), {"3"});
        settle();
        auto *again = qobject_cast<FacilitiesSheet *>(AppOverlayRoute::openIn(window.get()).last()->content());
        // A chip is changed before cancelling, to show that the edit is discarded.
        QTest::mouseClick(again->chips()[0], Qt::LeftButton);
        QTest::mouseClick(again->cancelButton(), Qt::LeftButton);
        // No value at all, rather than an empty set, which would mean that every facility was
        // cleared.
        QCOMPARE(*settle(std::move(cancelled)).value, std::nullopt);
    }

    void pickerWhileLoadingAndAfterAFailure()
    {
        auto window = makeWindow(900, 700);
        FacilitiesServer server;
        ProviderContainer container({server.override()});
        provideContainer(window.get(), container);
        auto task = pickFacilities(window.get(), {});
        settle();
        auto *sheet = qobject_cast<FacilitiesSheet *>(AppOverlayRoute::openIn(window.get()).last()->content());
        QVERIFY(sheet->loadingIndicator()->isVisible());
        QVERIFY(sheet->chips().isEmpty());
        // The completer exists by now because the open sheet has read the provider.
        server.pending->fail(std::make_exception_ptr(FailureError(NetworkFailure::instance())));
        QTRY_COMPARE(sheet->error(), QStringLiteral("Couldn’t load this"));
        QVERIFY(!sheet->loadingIndicator()->isVisible());
        // Closing the sheet without either button gives the same answer as cancelling.
        AppOverlayRoute::of(sheet)->dismiss();
        QCOMPARE(*settle(std::move(task)).value, std::nullopt);
    }

    void chipsShowTheChosenInServerOrder()
    {
        auto window = makeWindow(600, 300);
        FacilitiesServer server;
        ProviderContainer container({server.override()});
        // The chosen ids are passed in another order than the server's, and 99 has no name in the
        // list. The expected result is Wi-Fi before the prayer room, with 99 left out.
        auto *chips = new FacilityChips(container, {"17", "3", "99"}, QStringLiteral("No facilities listed"), window.get());
        chips->show();
        // Before the list arrives: the empty text, in the muted colour.
        QVERIFY(chips->emptyLabel()->isVisible());
        QCOMPARE(chips->emptyLabel()->text(), QStringLiteral("No facilities listed"));
        QCOMPARE(chips->emptyLabel()->color(), QColor::fromRgba(0xFF5C7174));

        // Relies on the widget having read the provider by now; before that there is no completer
        // to answer.
        server.pending->complete(serverList);
        QTRY_COMPARE(chips->shownNames(), (QStringList{"Wi-Fi", "Prayer room"}));
        QVERIFY(!chips->emptyLabel()->isVisible());
        auto *badge = chips->findChild<AppBadge *>();
        QCOMPARE(badge->tone(), AppTone::brand);
        QCOMPARE(badge->icon().name(), QStringLiteral("wifi"));

        // Clearing the choice brings the empty text back although the list itself is loaded.
        chips->setChosen({});
        QVERIFY(chips->shownNames().isEmpty());
        QVERIFY(chips->emptyLabel()->isVisible());
    }

    void chipsOfAFailedListOfferARetry()
    {
        auto window = makeWindow(600, 300);
        FacilitiesServer server;
        ProviderContainer container({server.override()});
        auto *chips = new FacilityChips(container, {"3"}, QStringLiteral("No facilities listed"), window.get());
        chips->show();
        server.pending->fail(std::make_exception_ptr(FailureError(NetworkFailure::instance())));
        QTRY_VERIFY(chips->loadError()->isVisible());
        // A failed list must not look like a venue without facilities.
        QVERIFY(!chips->emptyLabel()->isVisible());
        QTest::mouseClick(chips->loadError()->retryButton(), Qt::LeftButton);
        // Wait for the second read before answering: until then the pending completer is still the
        // one that failed.
        QTRY_COMPARE(server.calls, 2);
        server.pending->complete(serverList);
        QTRY_COMPARE(chips->shownNames(), QStringList{"Wi-Fi"});
        QVERIFY(!chips->loadError()->isVisible());
    }
};

VELMORA_TEST_CLASS(FacilityViewsTest)
#include "facility_views_test.moc"
