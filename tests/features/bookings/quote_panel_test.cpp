// The quote panel and breakdown: the body chosen by the state (hint, failure, quote with
// conflicts, spinner alone), the rows a quote gives, and the pictures in both languages.

#include "features/bookings/presentation/quote_panel.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/render_support.h"
#include "quote_test_support.h"
#include "support/test_support.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Decides which validation failures count as the form's own: "guests" is listed, so a failure
// about it is summed up in the banner instead of being spelled out.
const QStringList panelFieldKeys{QStringLiteral("spaceId"), QStringLiteral("guests"), QStringLiteral("sessionId")};

// A quote with a hall line, three plates of food per guest, an extra and outside vendors; a
// discount, VAT and a deposit; and two conflicts.
Quote fullQuote()
{
    Quote quote;
    // Each amount is quantity times unit price, such as 120 × 25000 = 3000000. The lines also
    // differ in what the row tests need: a quantity of 1, a missing pricing unit, and a vendor
    // label that must not appear as the title.
    quote.lines << QuoteLine{QuoteLineKind::space, QStringLiteral("Crystal Hall"), 1, PricingUnit::flat, sr(1500000), sr(1500000)}
                << QuoteLine{QuoteLineKind::food, QStringLiteral("Royal buffet"), 120, PricingUnit::perGuest, sr(25000), sr(3000000)}
                << QuoteLine{QuoteLineKind::extra, QStringLiteral("Flower arch"), 3, std::nullopt, sr(10000), sr(30000)}
                << QuoteLine{QuoteLineKind::outsideVendors, QStringLiteral("vendor fee x2"), 2, PricingUnit::flat, sr(50000), sr(100000)};
    // The totals follow from the lines, with rates in hundredths of a percent. The lines add up to
    // 4630000; 10% off is 463000, leaving 4167000; 15% VAT on that is 625050, giving 4792050; the
    // 30% deposit is 1437615. Change a line and these must be worked out again.
    quote.totals = QuoteTotals{sr(4630000), Rate{1000}, sr(463000), Rate{1500}, sr(625050), sr(4792050), Rate{3000}, sr(1437615)};
    // One conflict names a space and the other doesn't, which covers the banner's wording with and
    // without the part in brackets.
    quote.conflicts << SlotConflict{ConflictKind::booking, std::nullopt, QStringLiteral("BK-1042"), QStringLiteral("Crystal Hall"), std::nullopt}
                    << SlotConflict{ConflictKind::blockedTime, std::nullopt, QStringLiteral("Maintenance"), std::nullopt, std::nullopt};
    return quote;
}

class QuotePanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so the English texts compared below don't depend on
    // the language an earlier picture used.
    void init() { useKitTheme(QStringLiteral("en")); }

    void bodyFollowsTheState()
    {
        // isVisible() is true only when a widget and its ancestors are shown, so the panel is
        // checked inside a window. The layout gives the window ownership of the panel, which is
        // why nothing deletes it.
        auto window = makeWindow(380, 700);
        auto *panel = new QuotePanel;
        panel->setFieldKeys(panelFieldKeys);
        (new QVBoxLayout(window.get()))->addWidget(panel);
        QApplication::processEvents();

        // Incomplete: the hint alone, even with a quote and a failure held.
        panel->setInputs({sampleQuote(100), true, ServerFailure::make(), true});
        // The inputs are, in order, the quote, whether an answer is loading, the failure, and
        // whether the draft is incomplete. All four are set here to prove that the last one wins.
        QVERIFY(panel->hintText()->isVisible());
        QCOMPARE(panel->hintText()->text(),
                 QStringLiteral("Choose a space, a date, a session and the number of guests to see the price."));
        QVERIFY(!panel->failureBanner()->isVisible());
        QVERIFY(!panel->breakdown()->isVisible());

        // Loading the first quote: the spinner only.
        panel->setInputs({std::nullopt, true, nullptr, false});
        // The same panel goes through every state in turn, so the checks for hidden parts also
        // prove that the previous state's body was taken away.
        QVERIFY(panel->spinner()->isVisible());
        QVERIFY(!panel->hintText()->isVisible());
        QVERIFY(!panel->breakdown()->isVisible());
        QVERIFY(!panel->failureBanner()->isVisible());

        // A failure about a field of the form is summed up; any other is its own sentence.
        panel->setInputs({std::nullopt, false,
                          ValidationFailure::make(QStringLiteral("guests"), ValidationReason::outOfRange), false});
        QVERIFY(panel->failureBanner()->isVisible());
        // The sentence is general because the failure's field, "guests", is among the panel's
        // field keys. The server failure after it has no such field, so its own message is shown.
        QCOMPARE(panel->failureBanner()->message(), QStringLiteral("Check the marked fields to see the price."));
        QVERIFY(!panel->spinner()->isVisible());
        panel->setInputs({std::nullopt, false, ServerFailure::make(QStringLiteral("DOWN"), QStringLiteral("The server is resting.")), false});
        QCOMPARE(panel->failureBanner()->message(), QStringLiteral("The server is resting."));

        // A quote with conflicts: the banner lists them, the breakdown still shows, dimmed while
        // a newer answer loads.
        panel->setInputs({fullQuote(), false, nullptr, false});
        QVERIFY(!panel->failureBanner()->isVisible());
        QVERIFY(panel->conflictsBanner()->isVisible());
        // The message is one string with a heading and one bullet per conflict, joined by Unicode
        // line separators rather than newlines, so it has to be split on that character.
        QCOMPARE(panel->conflictsBanner()->message().split(QChar(QChar::LineSeparator)),
                 QStringList({QStringLiteral("This isn’t available:"), QStringLiteral("• Taken by BK-1042 (Crystal Hall)"),
                              QStringLiteral("• Blocked: Maintenance")}));
        QVERIFY(panel->breakdown()->isVisible());
        QCOMPARE(panel->breakdownOpacity(), 1.0);
        panel->setInputs({fullQuote(), true, nullptr, false});
        // Same quote, only the loading flag differs: opacity drops from 1.0 to 0.5 and the old
        // prices stay readable under the spinner.
        QCOMPARE(panel->breakdownOpacity(), 0.5);
        QVERIFY(panel->spinner()->isVisible());
        panel->setInputs({sampleQuote(100), false, nullptr, false});
        // sampleQuote has no conflicts, so the banner left by the previous quote must go, and the
        // dimming with it.
        QVERIFY(!panel->conflictsBanner()->isVisible());
        QCOMPARE(panel->breakdownOpacity(), 1.0);
    }

    void breakdownRows()
    {
        auto window = makeWindow(380, 700);
        auto *breakdown = new QuoteBreakdown(fullQuote().lines, fullQuote().totals, true);
        (new QVBoxLayout(window.get()))->addWidget(breakdown);
        QApplication::processEvents();
        // A copy of the list, taken before setQuote, so the first row's pointer can be compared
        // with the one in use afterwards.
        const QList<QuoteLineRow *> rows = breakdown->lineRows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0]->titleText()->text(), QStringLiteral("Crystal Hall"));
        QVERIFY(!rows[0]->detailText()->isVisible()); // quantity 1
        QVERIFY(rows[1]->detailText()->isVisible());
        // Only the start is compared, which leaves the formatting of the unit price out of this
        // test.
        QVERIFY(rows[1]->detailText()->text().startsWith(QStringLiteral("120 × ")));
        QCOMPARE(rows[2]->titleText()->text(), QStringLiteral("+ Flower arch"));
        // The quantity is 3, yet there is no detail: a quantity above one is not enough without a
        // pricing unit.
        QVERIFY(!rows[2]->detailText()->isVisible()); // no pricing unit
        // The title comes from the line's kind; its label, "vendor fee x2", is not used.
        QCOMPARE(rows[3]->titleText()->text(), QStringLiteral("Outside vendors"));
        QCOMPARE(breakdown->discountRow()->labelText()->text(), QStringLiteral("Discount (10%)"));
        // Accepts the plain hyphen or the true minus sign, U+2212, since number formatting may
        // give either.
        QVERIFY(breakdown->discountRow()->amountText()->text().contains(QStringLiteral("-"))
                || breakdown->discountRow()->amountText()->text().contains(QChar(0x2212)));
        QCOMPARE(breakdown->taxRow()->labelText()->text(), QStringLiteral("VAT (15%)"));
        QCOMPARE(breakdown->depositRow()->labelText()->text(), QStringLiteral("Deposit to confirm (30%)"));
        QVERIFY(breakdown->depositCard()->isVisible());

        // No discount: no row; no tax: the VAT row all the same. The rows stay the same views.
        Quote plain = sampleQuote(10000);
        // sampleQuote comes with 15% VAT, so the rate and the amount are both set to zero. It sets
        // no discount, which is what hides that row.
        plain.totals.tax = Rate{0};
        plain.totals.taxAmount = sr(0);
        breakdown->setQuote(plain.lines, plain.totals);
        QCOMPARE(breakdown->lineRows().size(), 1);
        // Compares pointers, not contents: going from four lines to one must reuse the first row's
        // widget rather than build a new one.
        QCOMPARE(breakdown->lineRows()[0], rows[0]);
        QVERIFY(!breakdown->discountRow()->isVisible());
        QVERIFY(breakdown->taxRow()->isVisible());
        QCOMPARE(breakdown->taxRow()->labelText()->text(), QStringLiteral("VAT (0%)"));
        // The quote still has a 30% deposit, so it is the switch alone that hides the card.
        breakdown->setShowDeposit(false);
        QVERIFY(!breakdown->depositCard()->isVisible());
    }

    // Qt Test pairs this with `pictures` by name and runs that test once per row.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void pictures()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        // Room for the four panels added below: each is 380 wide, with 16 more for spacing and
        // margins, 1584 in all.
        auto window = makeWindow(4 * 396, 760, language);
        auto *row = new QHBoxLayout(window.get());
        const auto add = [row](const QuotePanel::Inputs &inputs, bool actions) {
            auto *panel = new QuotePanel;
            panel->setFieldKeys(panelFieldKeys);
            panel->setInputs(inputs);
            if (actions) {
                auto *hold = new AppButton(QStringLiteral("Place hold"));
                hold->setExpand(true);
                auto *book = new AppButton(QStringLiteral("Book — awaiting deposit"), AppButtonVariant::outline);
                book->setExpand(true);
                panel->setActions({hold, book});
            }
            panel->setFixedWidth(380);
            // Top alignment keeps each panel at its own height; without it the layout would
            // stretch the short ones to fill the window.
            row->addWidget(panel, 0, Qt::AlignTop);
        };
        // Left to right: the hint with buttons, the spinner alone, a failure, and a full quote
        // with conflicts and buttons.
        add({std::nullopt, false, nullptr, true}, true);
        add({std::nullopt, true, nullptr, false}, false);
        add({std::nullopt, false, ServerFailure::make(QStringLiteral("DOWN"), QStringLiteral("The server is resting.")), false}, false);
        add({fullQuote(), false, nullptr, false}, true);
        // The language is part of the name, so the two runs don't overwrite each other. No pixels
        // are compared; the test only asks for a non-empty result from saving.
        QVERIFY(!savePngIn(QStringLiteral("bookings"), window.get(), QStringLiteral("quote_panel_") + language).isEmpty());
        // Puts English back so that code running after the Arabic row doesn't inherit its theme.
        useKitTheme(QStringLiteral("en"));
    }
};

} // namespace

VELMORA_TEST_CLASS(QuotePanelTest)
#include "quote_panel_test.moc"
