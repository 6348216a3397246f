// Pictures of the shell's shared views in English and Arabic, on the demo venues, for people to
// look at: build/<preset>/test-output/app_widgets/*.png.

#include "shared/state/finance_space.h"
#include "shared/state/marketplace.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/legal_links/legal_links.h"
#include "shared/widgets/report_link_banner.h"
#include "shared/widgets/velmora_listing.h"
#include "shared/widgets/venue_switcher.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/render_support.h"
#include "widget_world.h"

#include <QFileInfo>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Starts from the compiled configuration and replaces just the three addresses, one for each page
// the test hands to LegalLinks; every other setting stays as compiled.
AppConfig legalPages()
{
    AppConfig config = AppConfig::compiled();
    config.termsUrl = QStringLiteral("https://velmora.example/terms");
    config.privacyUrl = QStringLiteral("https://velmora.example/privacy");
    config.refundPolicyUrl = QStringLiteral("https://velmora.example/refund-policy");
    return config;
}

// The label is made without a parent; adding it to the window's column gives it one, so the caller
// must put it in a layout.
AppText *caption(const QString &text)
{
    auto *label = new AppText(text, AppTextStyle::labelMedium);
    label->setColor(AppColors::color(AppColors::mutedInk));
    return label;
}

} // namespace

class ViewsRenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each row, even when a check has ended the row early, so motion is on
    // again for whatever runs next in the process.
    void cleanup() { AppMotion::setEnabled(true); }

    void shellViews_data() { addRenderRows(); }
    void shellViews()
    {
        const RenderRow row = renderRow();
        // World, container and window are destroyed in reverse order: the views go with the window
        // while the container they were built on still exists.
        WidgetWorld world(row.language);
        ProviderContainer container(world.overrides({appConfigProvider.overrideWithValue(legalPages()),
                                                     marketplaceEnabledProvider.overrideWithValue(true)}));
        // Selected before any view is built, so the filter starts out with ven-palace instead of
        // changing to it later.
        container.read(financeVenueProvider.notifier()).select(QStringLiteral("ven-palace"));
        auto window = makeWindow(row.width, 900, row.language);
        // Attached while the window is still empty, so each view added below can find the
        // container from the start.
        provideContainer(window.get(), container);
        const AppLocalizations &texts = AppLocalizations::of(window.get());
        const VelmoraLabels labels(texts, QStringLiteral("velmora.example"));
        const Sample &s = row.sample;

        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        // A fixed frame of 260 keeps the switcher at a sidebar's width; placed straight in the
        // column it could stretch to the row's width less the two margins of 16.
        auto *sidebar = new QWidget;
        sidebar->setFixedWidth(260);
        auto *sideColumn = new QVBoxLayout(sidebar);
        sideColumn->setContentsMargins(0, 0, 0, 0);
        auto *switcher = new VenueSwitcher(container);
        sideColumn->addWidget(switcher);
        column->addWidget(caption(s.t(u"Venue switcher", u"مبدّل المكان")));
        column->addWidget(sidebar);
        column->addWidget(caption(s.t(u"Finance filter", u"مرشّح المالية")));
        auto *filter = new FinanceVenueFilter(container);
        column->addWidget(filter);
        column->addWidget(caption(s.t(u"Report banner", u"شريط التقرير")));
        column->addWidget(new ReportLinkBanner(s.t(u"Bookings of Crystal Hall, 1–31 March", u"حجوزات قاعة الكريستال، ١–٣١ مارس"),
                                               [] {}));
        column->addWidget(caption(s.t(u"Legal links", u"الروابط القانونية")));
        column->addWidget(new LegalLinks(container, {LegalPage::terms, LegalPage::privacy, LegalPage::refundPolicy}));

        auto *prices = new AppDetailRow(AppIcon(), texts.velmoraPrices(), labels.priceDisplay(PriceDisplay::startingPrice));
        auto *spacer = new QWidget;
        spacer->setFixedHeight(8);
        // The two cards show opposite cases: a shown hall with an address and no reason for
        // hiding, then an unpublished venue with no address and a reason.
        column->addWidget(new VelmoraListingCard(container, VelmoraListing::shown,
                                                 labels.velmoraHallStatus(VelmoraListing::shown),
                                                 QUrl(QStringLiteral("https://velmora.example/halls/crystal-hall")),
                                                 std::nullopt, {spacer, prices}));
        column->addWidget(new VelmoraListingCard(container, VelmoraListing::unpublished,
                                                 labels.velmoraVenueStatus(VelmoraListing::unpublished), QUrl(),
                                                 VelmoraHidden{s.t(u"Photos that are not of this venue", u"صور لا تخص هذا المكان")}));
        column->addStretch(1);

        // The views fill in asynchronously, so both waits run the event loop until the content is
        // there. They come before the height is fitted, since content arriving later could change
        // the height needed.
        QTRY_VERIFY(switcher->showsVenue());
        QTRY_VERIFY(filter->showsSpaces());
        fitHeight(window.get(), row.width);
        QVERIFY(QFileInfo::exists(savePngIn(QStringLiteral("app_widgets"), window.get(), QStringLiteral("shell_views") + row.suffix)));

        // The venue menu, open under the switcher.
        switcher->toggleMenu();
        // Checked without waiting, so toggleMenu must have created the menu by the time it
        // returns.
        QVERIFY(switcher->menu());
        QVERIFY(QFileInfo::exists(savePngIn(QStringLiteral("app_widgets"), window.get(), QStringLiteral("venue_menu") + row.suffix)));
        // Closes the menu again while the switcher and its window are still alive.
        switcher->toggleMenu();
    }
};

VELMORA_TEST_CLASS(ViewsRenderTest)
#include "views_render_test.moc"
