// The overview tab of a venue: which cards it shows, in which layout, and what the contact and
// hours cards hold.

#include "features/venues/presentation/venue_overview.h"
#include "platform/state/view_binding.h"
#include "kit/browser/link_service.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/design_test_support.h"
#include "kit/di/kit_providers.h"

#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

// A venue with only a website, Monday evenings open past midnight, and no guest information.
Venue eveningVenue()
{
    Venue venue;
    venue.id = QStringLiteral("v1");
    venue.profile.name = QStringLiteral("Palace");
    venue.profile.address = Address{QStringLiteral("King Fahd Road"), QStringLiteral("Riyadh"), QStringLiteral("SA")};
    venue.profile.contacts.website = QStringLiteral("alnoorhalls.sa");
    venue.profile.hours = WeeklyHours({{1, DailyTimeRange{{18, 0}, {2, 0}}}});
    return venue;
}

} // namespace

class VenueOverviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cardsFollowTheProfileAndTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("959") << 959 << false;
        QTest::newRow("960") << 960 << true;
    }
    void cardsFollowTheProfileAndTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, twoColumns);
        auto opened = std::make_shared<QList<QUrl>>();
        ProviderContainer container({linkServiceProvider.overrideWithValue(std::shared_ptr<const LinkService>(
            std::make_shared<UrlLauncherLinkService>([opened](const QUrl &url, LaunchMode) {
                opened->append(url);
                return true;
            })))});
        useKitTheme(QStringLiteral("en"));
        auto window = makeWindow(1300, 900);
        provideContainer(window.get(), container);
        auto *overview = new VenueOverview(eveningVenue(), false, window.get());
        overview->setGeometry(0, 0, width, 880);
        overview->show();
        settle();
        QCOMPARE(overview->layoutView()->isTwoColumns(), twoColumns);
        QCOMPARE(overview->guestInfoCard(), nullptr);
        QCOMPARE(overview->velmoraCard(), nullptr);

        // The address, then only the values there are; a website opens through the link service.
        QCOMPARE(int(overview->contactRows().size()), 1);
        QCOMPARE(overview->contactRows().first()->valueText()->text(), QStringLiteral("alnoorhalls.sa"));
        QTest::mouseClick(overview->contactRows().first(), Qt::LeftButton);
        QCOMPARE(*opened, QList<QUrl>{QUrl(QStringLiteral("https://alnoorhalls.sa"))});

        // The English week from Sunday; Monday's evening runs past midnight as one range.
        const auto rows = overview->hoursRows();
        QCOMPARE(rows.first().first->text(), QStringLiteral("Sunday"));
        QCOMPARE(rows.first().second->text(), QStringLiteral("Closed"));
        QCOMPARE(rows.at(1).first->text(), QStringLiteral("Monday"));
        QCOMPARE(rows.at(1).second->text(), QStringLiteral("6:00 PM – 2:00 AM"));
    }
};

VELMORA_TEST_CLASS(VenueOverviewTest)
#include "venue_overview_test.moc"
