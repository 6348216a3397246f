// The legal links, the report banner, the count badge and the marketplace listing views: what they
// show, what a tap does, and that the marketplace views never show while the switch is off.

#include "i18n/app_texts/app_localizations.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/design_test_support.h"
#include "kit/di/kit_providers.h"
#include "platform/state/view_binding.h"
#include "shared/legal_links/legal_links.h"
#include "shared/state/marketplace.h"
#include "shared/widgets/count_badge.h"
#include "shared/widgets/report_link_banner.h"
#include "shared/widgets/velmora_listing.h"

#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Builds the views in a window over a provider container and checks their labels, geometry,
// visibility and the links that mouse clicks open. A test that needs views calls open() first,
// which makes the container with the test's overrides and then the window, and puts a recorder in
// place of the link launcher; opened addresses gather in m_opened. init() and cleanup() run around
// every test row, so neither links nor theme carry over. The label tests build VelmoraLabels
// directly and need no window. This helper starts from the compiled configuration and replaces
// only the three legal addresses.
AppConfig legalConfig(const QString &terms, const QString &privacy, const QString &refund)
{
    AppConfig config = AppConfig::compiled();
    config.termsUrl = terms;
    config.privacyUrl = privacy;
    config.refundPolicyUrl = refund;
    return config;
}

// Keeps the order of the buttons, so comparing the result checks their order and number as well as
// their texts.
QStringList legalLabelsOf(const QList<AppButton *> &buttons)
{
    QStringList labels;
    for (const AppButton *button : buttons)
        labels.append(button->label());
    return labels;
}

} // namespace

class ShellViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new list for each row, so a link opened in an earlier row can't satisfy or spoil a
        // later check.
        m_opened = std::make_shared<QList<QUrl>>();
        useKitTheme(QStringLiteral("en"));
    }
    void cleanup()
    {
        // The window owns the views, and they were built on the container, so the window has to go
        // first.
        m_window.reset();
        m_container.reset();
        // A test may have left another text scale behind, as the report banner's does with 1.6.
        useKitTheme(QStringLiteral("en"));
    }

    // Only configured pages get a button, in the order asked for; a tap opens the page.
    void legalLinksShowTheConfiguredPages_data()
    {
        QTest::addColumn<AppConfig>("config");
        QTest::addColumn<QStringList>("labels");
        const QString terms = QStringLiteral("https://velmora.example/terms");
        const QString privacy = QStringLiteral("https://velmora.example/privacy");
        const QString refund = QStringLiteral("https://velmora.example/refund-policy");
        QTest::newRow("all three") << legalConfig(terms, privacy, refund)
                                   << QStringList{"Terms of Service", "Privacy Policy", "Refund Policy"};
        QTest::newRow("no refund policy") << legalConfig(terms, privacy, QString())
                                          << QStringList{"Terms of Service", "Privacy Policy"};
        // Two addresses fail in different ways: one is no web address at all, the other is well
        // formed but uses ftp. Neither gets a button, so only the privacy policy is left.
        QTest::newRow("malformed terms") << legalConfig(QStringLiteral("not a page"), privacy, QStringLiteral("ftp://x/y"))
                                         << QStringList{"Privacy Policy"};
        QTest::newRow("none") << legalConfig(QString(), QString(), QString()) << QStringList();
    }
    void legalLinksShowTheConfiguredPages()
    {
        QFETCH(AppConfig, config);
        QFETCH(QStringList, labels);
        // The override has to be in the container before LegalLinks is made from it.
        open({appConfigProvider.overrideWithValue(config)});
        auto *links = new LegalLinks(*m_container, {LegalPage::terms, LegalPage::privacy, LegalPage::refundPolicy});
        // Adding the view to the layout makes the window its parent, which then deletes it.
        m_window->layout()->addWidget(links);
        settle();
        QCOMPARE(legalLabelsOf(links->buttons()), labels);
        // Without buttons the view must take no height, and the test has to stop here: last() on
        // an empty list is not allowed.
        if (labels.isEmpty()) {
            QCOMPARE(links->sizeHint().height(), 0);
            return;
        }
        // The last button stands for a different page depending on the row: the refund policy when
        // all three are configured, the privacy policy in the next two rows.
        QTest::mouseClick(links->buttons().last(), Qt::LeftButton);
        const QString last = labels.last();
        // Finds the address from the label, so the expected page comes from the row's own
        // configuration.
        const QUrl expected = last == QLatin1String("Privacy Policy") ? QUrl(config.privacyUrl)
                              : last == QLatin1String("Refund Policy") ? QUrl(config.refundPolicyUrl)
                                                                       : QUrl(config.termsUrl);
        // Comparing the whole list also fails when one tap opens the page twice.
        QCOMPARE(*m_opened, QList<QUrl>{expected});
    }

    // The account settings list the privacy policy alone.
    void legalLinksListOnlyThePagesAskedFor()
    {
        // All three pages are configured, so the missing buttons can only come from the list of
        // pages asked for.
        open({appConfigProvider.overrideWithValue(legalConfig(QStringLiteral("https://a.example/t"),
                                                              QStringLiteral("https://a.example/p"),
                                                              QStringLiteral("https://a.example/r")))});
        auto *links = new LegalLinks(*m_container, {LegalPage::privacy});
        m_window->layout()->addWidget(links);
        QCOMPARE(legalLabelsOf(links->buttons()), QStringList{"Privacy Policy"});
    }

    void theReportBannerLeadsToTheFullList()
    {
        open();
        int shown = 0;
        // The callback counts its calls, so the check after the click can tell one call from none
        // or several.
        auto *banner = new ReportLinkBanner(QStringLiteral("Bookings of Crystal Hall in March"), [&shown] { ++shown; });
        m_window->layout()->addWidget(banner);
        settle();
        QCOMPARE(banner->showAllButton()->label(), QStringLiteral("Show all"));
        QVERIFY(!banner->isElevated());
        QCOMPARE(banner->color(), AppColors::color(AppColors::primaryContainer));
        // QMargins takes left, top, right, bottom: the wide 12 is on the left, where the text
        // starts when reading left to right.
        QCOMPARE(banner->inset(), QMargins(12, 4, 4, 4));
        QVERIFY(!banner->isStacked());
        QVERIFY(banner->showAllButton()->x() > banner->textView()->x()); // at the end of the row
        QTest::mouseClick(banner->showAllButton(), Qt::LeftButton);
        QCOMPARE(shown, 1);

        // Large text puts the button under the text.
        useKitTheme(QStringLiteral("en"), 1.6);
        // Polls, as the banner may restack only once events have run after the theme change; the
        // positions are read after settling again.
        QTRY_VERIFY(banner->isStacked());
        settle();
        QVERIFY(banner->showAllButton()->y() > banner->textView()->y());

        // Right to left, the wider inset is on the right.
        banner->setLayoutDirection(Qt::RightToLeft);
        // The 12 has moved from the first place to the third, from left to right; top and bottom
        // stay 4.
        QCOMPARE(banner->inset(), QMargins(4, 4, 12, 4));
    }

    // The switch is off in every configuration: the card, its badge and its notes stay hidden,
    // even when their page shows them.
    void theMarketplaceViewsNeverShowWhileTheSwitchIsOff()
    {
        open();
        // Checks the starting point: without an override the provider reads false, so the test
        // really runs with the switch off.
        QVERIFY(!m_container->read(marketplaceEnabledProvider));
        // The card gets everything that could make it show: a shown listing, a page and a
        // take-down mark. Only the switch is left to keep it hidden.
        auto *card = new VelmoraListingCard(*m_container, VelmoraListing::shown, QStringLiteral("Shown"),
                                            QUrl(QStringLiteral("https://velmora.example/halls/crystal")),
                                            VelmoraHidden{QStringLiteral("Photos")});
        auto *badge = new VelmoraBadge(*m_container);
        auto *note = new VelmoraNote(*m_container, QStringLiteral("Note"), true);
        // The casts give the three views one common type, which the braced list needs for the
        // loop.
        for (QWidget *view : {static_cast<QWidget *>(card), static_cast<QWidget *>(badge), static_cast<QWidget *>(note)}) {
            m_window->layout()->addWidget(view);
            // The page asks for the view in both ways Qt offers, show() and setVisible(true);
            // neither may get past the switch.
            view->show();
            view->setVisible(true);
        }
        // Showing a window also shows the children that are not explicitly hidden, so going
        // through hide and show would bring out a view that had merely not been shown yet.
        m_window->hide();
        m_window->show();
        settle();
        for (const QWidget *view : {static_cast<QWidget *>(card), static_cast<QWidget *>(badge), static_cast<QWidget *>(note)}) {
            QVERIFY(!view->isVisible());
            QCOMPARE(view->height() > 0 && view->isVisible(), false);
        }
    }

    // With the switch on, a shown hall has its badge and its button, which opens its page.
    void aShownListingHasItsBadgeAndButton()
    {
        // Overrides the switch for this container alone; other tests keep the default.
        open({marketplaceEnabledProvider.overrideWithValue(true)});
        const QUrl page(QStringLiteral("https://velmora.example/halls/crystal-hall"));
        // The status text is passed in by the caller, and the card shows it as given. No take-down
        // mark is passed, so there must be no notes below.
        auto *card = new VelmoraListingCard(*m_container, VelmoraListing::shown, QStringLiteral("People see this hall."),
                                            page, std::nullopt);
        m_window->layout()->addWidget(card);
        settle();
        QVERIFY(card->isVisible());
        QCOMPARE(card->section()->titleText()->text(), QStringLiteral("Velmora"));
        // The badge pointer is null when the card has no badge, so it is tested before the call
        // through it.
        QVERIFY(card->badge() && card->badge()->isVisible());
        // The first badge() gives the card's marketplace badge, the second the design system's
        // badge inside it, which holds the label and the tone.
        QCOMPARE(card->badge()->badge()->label(), QStringLiteral("Shown on Velmora"));
        QCOMPARE(card->badge()->badge()->tone(), AppTone::success);
        QCOMPARE(card->statusText()->text(), QStringLiteral("People see this hall."));
        QCOMPARE(card->notes().size(), 0);
        QVERIFY(card->viewButton());
        QCOMPARE(card->viewButton()->label(), QStringLiteral("View on Velmora"));
        QTest::mouseClick(card->viewButton(), Qt::LeftButton);
        // The click goes through the recorder set up in open(), so exactly this page must have
        // been asked for, once.
        QCOMPARE(*m_opened, QList<QUrl>{page});
    }

    // A hall whose venue is not shown: no badge, no button. A take-down mark on a hall its owner
    // switched off still shows the two notes: they follow the mark, not the state.
    void aListingNotShownHasNoBadgeNorButton()
    {
        open({marketplaceEnabledProvider.overrideWithValue(true)});
        // The strings are looked up from the window, so open() has to run before this line.
        const VelmoraLabels labels(AppLocalizations::of(m_window.get()), QStringLiteral("velmora.example"));
        auto *venueHidden = new VelmoraListingCard(*m_container, VelmoraListing::venueHidden,
                                                   labels.velmoraHallStatus(VelmoraListing::venueHidden), QUrl(), std::nullopt);
        // The state is unpublished, not hiddenByVelmora; the mark in the last argument is what
        // brings the notes.
        auto *takenDown = new VelmoraListingCard(*m_container, VelmoraListing::unpublished,
                                                 labels.velmoraHallStatus(VelmoraListing::unpublished), QUrl(),
                                                 VelmoraHidden{QStringLiteral("صور غير لائقة")});
        m_window->layout()->addWidget(venueHidden);
        m_window->layout()->addWidget(takenDown);
        settle();
        QCOMPARE(venueHidden->statusText()->text(),
                 QStringLiteral("Its venue isn’t on Velmora, so this hall doesn’t show there yet."));
        // Null, not just hidden: the card gives no badge and no button for this state.
        QVERIFY(!venueHidden->badge());
        QVERIFY(!venueHidden->viewButton());

        QVERIFY(!takenDown->badge());
        // The number of notes is checked before they are reached by index.
        QCOMPARE(takenDown->notes().size(), 2);
        const QString hiddenNote = takenDown->notes()[0]->textView()->text();
        // The note is checked by its start and by the reason it contains, so the test doesn't fix
        // what may stand around the Arabic reason within the English sentence.
        QVERIFY(hiddenNote.startsWith(QStringLiteral("Hidden by Velmora: ")));
        QVERIFY(hiddenNote.contains(QStringLiteral("صور غير لائقة")));
        // Only the first note, with the reason, is a warning; the second, on whom to contact, is
        // plain.
        QVERIFY(takenDown->notes()[0]->isWarning());
        QCOMPARE(takenDown->notes()[1]->textView()->text(), QStringLiteral("To show it again, contact Velmora support."));
        QVERIFY(!takenDown->notes()[1]->isWarning());
        QVERIFY(takenDown->notes()[0]->isVisible());
    }

    void theListingLabels_data()
    {
        // The listing travels through the table as an int and is cast back to the enum where it is
        // used.
        QTest::addColumn<int>("listing");
        QTest::addColumn<QString>("hall");
        QTest::addColumn<QString>("venue");
        QTest::newRow("shown") << int(VelmoraListing::shown)
                               << "People see this hall and its free days on velmora.example, and ask to book it."
                               << "People find this venue on velmora.example and send booking requests, which arrive in Requests.";
        QTest::newRow("unpublished")
            << int(VelmoraListing::unpublished) << "Not on Velmora. Turn on “Show on Velmora” in its details to list it."
            << "Not on Velmora. Turn on “Show on Velmora” in its profile to list it, with its halls shown there.";
        QTest::newRow("inactive") << int(VelmoraListing::inactive)
                                  << "Halls that aren’t available to book don’t show on Velmora."
                                  << "Inactive venues don’t show on Velmora, nor do their halls.";
        // The hall has a text of its own for this state, while the venue's text is the same as for
        // unpublished.
        QTest::newRow("venue hidden")
            << int(VelmoraListing::venueHidden) << "Its venue isn’t on Velmora, so this hall doesn’t show there yet."
            << "Not on Velmora. Turn on “Show on Velmora” in its profile to list it, with its halls shown there.";
        QTest::newRow("hidden by Velmora") << int(VelmoraListing::hiddenByVelmora)
                                           << "Velmora’s team took this hall off Velmora."
                                           << "Velmora’s team took this venue off Velmora, and its halls with it.";
    }
    void theListingLabels()
    {
        QFETCH(int, listing);
        QFETCH(QString, hall);
        QFETCH(QString, venue);
        const VelmoraLabels labels(lookupAppLocalizations(QLocale(QStringLiteral("en"))), QStringLiteral("velmora.example"));
        QCOMPARE(labels.velmoraHallStatus(VelmoraListing(listing)), hall);
        QCOMPARE(labels.velmoraVenueStatus(VelmoraListing(listing)), venue);
        const VelmoraLabels arabic(lookupAppLocalizations(QLocale(QStringLiteral("ar"))), QStringLiteral("velmora.example"));
        // The Arabic text is not compared word for word: it must exist and differ from the English
        // one, which catches a missing translation or a fall back to English.
        QVERIFY(!arabic.velmoraHallStatus(VelmoraListing(listing)).isEmpty());
        QVERIFY(arabic.velmoraHallStatus(VelmoraListing(listing)) != hall);
    }

    void priceDisplayLabels_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("raw"); // null: none
        QTest::addColumn<QString>("label");
        QTest::newRow("starting price") << int(PriceDisplay::startingPrice) << QString() << "Starting price";
        QTest::newRow("on request") << int(PriceDisplay::onRequest) << QString() << "Price on request";
        // An unknown value shows its raw text without the spaces around it, so "  per_guest "
        // gives "per_guest".
        QTest::newRow("unknown, trimmed") << int(PriceDisplay::unknown) << "  per_guest " << "per_guest";
        // This text is empty but not null, so it reaches the label as an optional holding an empty
        // string; the next row's null string becomes an absent optional. Both must end in
        // "Unknown".
        QTest::newRow("unknown, empty") << int(PriceDisplay::unknown) << "" << "Unknown";
        QTest::newRow("unknown, none") << int(PriceDisplay::unknown) << QString() << "Unknown";
    }
    void priceDisplayLabels()
    {
        QFETCH(int, value);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        const VelmoraLabels labels(lookupAppLocalizations(QLocale(QStringLiteral("en"))), QStringLiteral("velmora.example"));
        QCOMPARE(labels.priceDisplay(PriceDisplay(value), raw.isNull() ? std::nullopt : std::optional(raw)), label);
        // The function from priceDisplayLabel() takes only the value and no raw text, so it could
        // not give "per_guest"; the unknown rows are left out here.
        if (PriceDisplay(value) != PriceDisplay::unknown)
            QCOMPARE(labels.priceDisplayLabel()(PriceDisplay(value)), label);
    }

    // A badge is measured once per count: a longer count widens it, the same count again changes
    // nothing, and it hides at 0 (also when made with 0) and shows again with a count.
    void aCountBadgeFollowsItsCount()
    {
        open();
        auto *empty = new CountBadge(0, m_window.get());
        // isHidden() tells whether the badge itself was hidden, whatever its window does;
        // isVisible() would also be false in a window not yet shown.
        QVERIFY(empty->isHidden());
        // Shown by whoever takes it in (a tile), it is hidden again by its count.
        empty->show();
        // The count is the same as before, yet the badge must hide again: an unchanged count may
        // skip the measuring but not the hiding.
        empty->setCount(0);
        QVERIFY(empty->isHidden());
        // The badge has the window as its parent but is in no layout, so its width is the one it
        // gives itself.
        auto *badge = new CountBadge(3, m_window.get());
        settle();
        QVERIFY(!badge->isHidden());
        const int narrow = badge->width();
        QCOMPARE(narrow, badge->sizeHint().width());
        badge->setCount(123456);
        QVERIFY(badge->sizeHint().width() > narrow);
        // Read straight after the new count, without settling: the badge has to take its new size
        // within setCount().
        QCOMPARE(badge->width(), badge->sizeHint().width());
        const QSize wide = badge->size();
        badge->setCount(123456);
        QCOMPARE(badge->size(), wide);
        badge->setCount(0);
        QVERIFY(badge->isHidden());
        badge->setCount(7);
        QVERIFY(!badge->isHidden());
        // After six digits and a time hidden, one digit brings back the first width, so 7 is as
        // wide as 3 and nothing of the long count remains.
        QCOMPARE(badge->width(), narrow);
    }

    void theListingsPrintedForm()
    {
        // The printed form is the type's name, a dot and the value's name, as in
        // "VelmoraListing.shown".
        QCOMPARE(velmoraListingName(VelmoraListing::hiddenByVelmora), QStringLiteral("VelmoraListing.hiddenByVelmora"));
        QCOMPARE(velmoraListingName(VelmoraListing::shown), QStringLiteral("VelmoraListing.shown"));
    }

private:
    // Has to run before a test makes a view, as views need the container and are added to the
    // window's layout. The test's own overrides come first and the link recorder is appended to
    // them.
    void open(std::vector<Override> overrides = {})
    {
        // The recorder holds its own share of the list rather than the test object, so the list
        // lives as long as the link service that writes to it.
        auto opened = m_opened;
        overrides.push_back(linkServiceProvider.overrideWithValue(
            std::make_shared<UrlLauncherLinkService>([opened](const QUrl &url, LaunchMode) {
                opened->append(url);
                // Reports the link as opened, so the views see a launch that worked.
                return true;
            })));
        m_container = std::make_unique<ProviderContainer>(std::move(overrides));
        m_window = makeWindow(480, 600);
        // Ties the container to the window, which comes before any lookup that starts from the
        // window, such as AppLocalizations::of().
        provideContainer(m_window.get(), *m_container);
        // A layout made with a widget as its parent installs itself there, which is why the tests
        // can use m_window->layout() at once.
        new QVBoxLayout(m_window.get());
    }

    // Members are destroyed in reverse order, so the window goes before the container here too, as
    // in cleanup().
    std::shared_ptr<QList<QUrl>> m_opened;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
};

VELMORA_TEST_CLASS(ShellViewsTest)
#include "shell_views_test.moc"
