// The pay slip tile and the totals grid on real widgets, in English and Arabic: each status with a
// whole or part month and nothing, part or all of it paid; the member's name or the period as the
// title; the year without a grouping separator; the grid's captions, tones, links and rows on
// compact and wide windows; pictures of both in a harness page. Then a month's generation against
// the demo backend from a harness page: the question (naming the chosen venue), the result sheet,
// and a second run skipping everyone drafted.

#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payroll_state.h"
#include "features/payroll/presentation/widgets/payslip_generation.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "platform/async/fire_and_forget.h"
#include "shared/widgets/widget_world.h"
#include "support/overlays.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

const Currency viewsRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

Money viewsRiyals(qint64 minor)
{
    return Money(minor, viewsRiyal);
}

enum class PaidPart { none, part, all };

// A text without the isolation marks around names and numbers.
QString bare(QString text)
{
    return text.remove(QChar(0x2068)).remove(QChar(0x2069));
}

PayslipSummary tileSample(PayslipStatus status, bool wholeMonth, PaidPart paid)
{
    PayslipSummary slip;
    slip.id = QStringLiteral("psl-1");
    slip.number = QStringLiteral("PS-202512-004");
    slip.staffId = QStringLiteral("stf-1");
    slip.staffName = QStringLiteral("Khalid Al-Zahrani");
    slip.position = Lookup{QStringLiteral("1"), QStringLiteral("Coordinator")};
    slip.periodStart = wholeMonth ? QDate(2025, 12, 1) : QDate(2025, 12, 10);
    slip.periodEnd = QDate(2025, 12, 31);
    slip.status = status;
    slip.live = status == PayslipStatus::draft;
    slip.gross = viewsRiyals(1000000);
    slip.deductions = viewsRiyals(0);
    slip.net = viewsRiyals(1000000);
    slip.paid = viewsRiyals(paid == PaidPart::none ? 0 : paid == PaidPart::part ? 400000 : 1000000);
    slip.outstanding = status == PayslipStatus::cancelled ? viewsRiyals(0) : slip.net - slip.paid;
    if (paid != PaidPart::none) {
        slip.lastPaidAt = QDateTime(QDate(2026, 1, 2), QTime(11, 30));
        slip.lastPaidBy = QStringLiteral("Layla Haddad");
    }
    return slip;
}

PayrollTotals totalsSample(qint64 deductions, qint64 net, qint64 outstanding, int slips)
{
    return PayrollTotals{viewsRiyals(2700000), viewsRiyals(deductions), viewsRiyals(net), viewsRiyals(1000000),
                         viewsRiyals(outstanding), slips};
}

template <typename T>
T *shown(std::unique_ptr<QWidget> &window, T *view)
{
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(view);
    layout->addStretch(1);
    window->show();
    settle();
    return view;
}

} // namespace

Q_DECLARE_METATYPE(PayslipStatus)
Q_DECLARE_METATYPE(PaidPart)
Q_DECLARE_METATYPE(PayrollTotals)
Q_DECLARE_METATYPE(AppTone)

class PayrollViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { m_window.reset(); }

    // Each status with a whole or part month and nothing, part or all paid, in both languages:
    // the paid line only for a slip not cancelled with something paid; the to-pay line only for
    // one neither cancelled nor a draft with something left; a cancelled net struck through; the
    // period box in the status's tone; the badge's label, and "Live" for a draft.
    void theTile_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<PayslipStatus>("status");
        QTest::addColumn<bool>("wholeMonth");
        QTest::addColumn<PaidPart>("paid");
        QTest::addColumn<bool>("paidLine");
        QTest::addColumn<bool>("toPayLine");
        QTest::addColumn<AppTone>("tone");
        const struct {
            PayslipStatus status;
            const char *name;
            AppTone tone;
            bool pays;   // what is left shows for this status
            bool counts; // what is paid shows for this status
        } statuses[] = {{PayslipStatus::draft, "draft", AppTone::neutral, false, true},
                        {PayslipStatus::approved, "approved", AppTone::info, true, true},
                        {PayslipStatus::partiallyPaid, "partly paid", AppTone::warning, true, true},
                        {PayslipStatus::paid, "paid", AppTone::success, true, true},
                        {PayslipStatus::cancelled, "cancelled", AppTone::error, false, false}};
        const struct {
            PaidPart part;
            const char *name;
        } parts[] = {{PaidPart::none, "nothing paid"}, {PaidPart::part, "part paid"}, {PaidPart::all, "all paid"}};
        for (const char *language : {"en", "ar"}) {
            for (const auto &status : statuses) {
                for (bool whole : {true, false}) {
                    for (const auto &part : parts) {
                        QTest::addRow("%s, %s, %s, %s", language, status.name, whole ? "whole month" : "part month", part.name)
                            << QString::fromLatin1(language) << status.status << whole << part.part
                            << (status.counts && part.part != PaidPart::none)
                            << (status.pays && part.part != PaidPart::all) << status.tone;
                    }
                }
            }
        }
    }
    void theTile()
    {
        QFETCH(QString, language);
        QFETCH(PayslipStatus, status);
        QFETCH(bool, wholeMonth);
        QFETCH(PaidPart, paid);
        QFETCH(bool, paidLine);
        QFETCH(bool, toPayLine);
        QFETCH(AppTone, tone);
        useKitTheme(language);
        m_window = makeWindow(560, 300, language);
        int taps = 0;
        const PayslipSummary slip = tileSample(status, wholeMonth, paid);
        PayslipTile *tile = shown(m_window, new PayslipTile(slip, [&taps] { ++taps; }, false));
        const AppLocalizations &texts = AppLocalizations::of(tile);
        const AppFormatters &formatters = AppFormatters::of(tile);
        const bool arabic = language == QStringLiteral("ar");

        QCOMPARE(tile->titleText()->text(), payslipPeriod(slip, formatters));
        QCOMPARE(tile->titleText()->text().contains(QStringLiteral(" \u2013 ")), !wholeMonth);
        QCOMPARE(tile->detailsText()->text(), QStringLiteral("PS-202512-004"));
        QCOMPARE(tile->paidText()->isVisible(), paidLine);
        QCOMPARE(tile->toPayText()->isVisible(), toPayLine);
        if (paidLine) {
            const QString amount = formatters.money(slip.paid);
            const QString expected = arabic ? QStringLiteral("دُفع ") + amount + QStringLiteral("، Layla Haddad، ")
                                            : amount + QStringLiteral(" paid · Layla Haddad, ");
            QVERIFY2(bare(tile->paidText()->text()).startsWith(expected),
                     qPrintable(tile->paidText()->text()));
            QVERIFY(tile->paidText()->text().endsWith(formatters.dateTime(*slip.lastPaidAt)));
        }
        if (toPayLine) {
            const QString amount = formatters.money(slip.outstanding);
            QCOMPARE(tile->toPayText()->text(), arabic ? QStringLiteral("متبقٍ ") + amount : amount + QStringLiteral(" to pay"));
        }
        QCOMPARE(tile->netText()->text(), formatters.money(slip.net));
        QCOMPARE(tile->netText()->isStrikeOut(), status == PayslipStatus::cancelled);
        QCOMPARE(tile->netLabel()->text(), arabic ? QStringLiteral("الصافي") : QStringLiteral("Net"));
        QCOMPARE(tile->periodTile()->tone(), tone);
        QCOMPARE(tile->statusBadge()->statusBadge()->tone(), tone);
        QCOMPARE(tile->statusBadge()->statusBadge()->label(), PayrollLabels::payslipStatus(texts, status));
        QCOMPARE(tile->statusBadge()->liveBadge() != nullptr, status == PayslipStatus::draft);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QCOMPARE(taps, 1);
    }

    // With the member shown the name is the title and the period and position come before the
    // number; a negative net is red; a payment without a payer reads "—", one without a time the
    // amount alone; the year has no grouping separator in either language; an unknown status
    // reads as the server names it.
    void theTilesOtherLines()
    {
        useKitTheme(QStringLiteral("en"));
        m_window = makeWindow(560, 400, QStringLiteral("en"));
        PayslipSummary slip = tileSample(PayslipStatus::approved, true, PaidPart::part);
        slip.net = viewsRiyals(-12550);
        slip.lastPaidBy = std::nullopt;
        PayslipTile *tile = shown(m_window, new PayslipTile(slip, {}, true));
        QCOMPARE(bare(tile->titleText()->text()), QStringLiteral("Khalid Al-Zahrani"));
        QCOMPARE(bare(tile->detailsText()->text()),
                 QStringLiteral("December 2025 · Coordinator · PS-202512-004"));
        QCOMPARE(tile->netText()->color(), AppColors::color(AppColors::error));
        QVERIFY2(tile->paidText()->text().contains(QStringLiteral(" paid · \u2014, ")), qPrintable(tile->paidText()->text()));
        QCOMPARE(tile->periodTile()->monthText(), QStringLiteral("DEC"));
        QCOMPARE(tile->periodTile()->yearText(), QStringLiteral("2025"));

        PayslipSummary untimed = tileSample(PayslipStatus::partiallyPaid, true, PaidPart::part);
        untimed.lastPaidAt = std::nullopt;
        untimed.status = PayslipStatus::unknown;
        untimed.statusName = QStringLiteral("  On hold ");
        auto *second = new PayslipTile(untimed, {}, true);
        m_window->layout()->addWidget(second);
        settle();
        QCOMPARE(second->paidText()->text(), AppFormatters::of(second).money(untimed.paid) + QStringLiteral(" paid"));
        QCOMPARE(second->statusBadge()->statusBadge()->label(), QStringLiteral("On hold"));
        QCOMPARE(second->statusBadge()->statusBadge()->tone(), AppTone::neutral);

        useKitTheme(QStringLiteral("ar"));
        m_window = makeWindow(560, 300, QStringLiteral("ar"));
        PayslipTile *arabic = shown(m_window, new PayslipTile(slip, {}, true));
        QCOMPARE(arabic->periodTile()->yearText(), QStringLiteral("٢٠٢٥"));
    }

    // The figures' captions and tones.
    void theGridsFigures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<PayrollTotals>("totals");
        QTest::addColumn<QString>("grossCaption");
        QTest::addColumn<bool>("netCaption");
        QTest::addColumn<AppTone>("netTone");
        QTest::addColumn<AppTone>("outstandingTone");
        QTest::newRow("three slips, deductions, to pay") << "en" << totalsSample(50000, 2650000, 1650000, 3) << "3 pay slips"
                                                          << true << AppTone::brand << AppTone::warning;
        QTest::newRow("one slip, no deductions") << "en" << totalsSample(0, 1000000, 0, 1) << "1 pay slip" << false
                                                 << AppTone::brand << AppTone::neutral;
        QTest::newRow("none, net below zero, overpaid") << "en" << totalsSample(0, -5000, -5000, 0) << "No pay slips"
                                                        << false << AppTone::error << AppTone::neutral;
        QTest::newRow("Arabic, two") << "ar" << totalsSample(50000, 2650000, 1650000, 2) << "قسيمتا راتب" << true
                                     << AppTone::brand << AppTone::warning;
        QTest::newRow("Arabic, eleven") << "ar" << totalsSample(0, 2650000, 1, 11) << "١١ قسيمة راتب" << false
                                        << AppTone::brand << AppTone::warning;
    }
    void theGridsFigures()
    {
        QFETCH(QString, language);
        QFETCH(PayrollTotals, totals);
        QFETCH(QString, grossCaption);
        QFETCH(bool, netCaption);
        QFETCH(AppTone, netTone);
        QFETCH(AppTone, outstandingTone);
        useKitTheme(language);
        m_window = makeWindow(1200, 300, language);
        PayrollTotalsGrid *grid = shown(m_window, new PayrollTotalsGrid(totals));
        const AppFormatters &formatters = AppFormatters::of(grid);
        QCOMPARE(grid->tile(PayrollFigure::gross)->captionText()->text(), grossCaption);
        QCOMPARE(grid->tile(PayrollFigure::gross)->valueText()->text(), formatters.money(totals.gross));
        QCOMPARE(grid->tile(PayrollFigure::net)->captionText()->text().isEmpty(), !netCaption);
        if (netCaption)
            QVERIFY(grid->tile(PayrollFigure::net)->captionText()->text().endsWith(formatters.money(totals.deductions)));
        QCOMPARE(grid->tile(PayrollFigure::paid)->valueText()->text(), formatters.money(totals.paid));
        QCOMPARE(grid->tile(PayrollFigure::outstanding)->valueText()->text(), formatters.money(totals.outstanding));
        QCOMPARE(grid->tile(PayrollFigure::paid)->captionText()->text(), QString());
        // The tone shows as the icon box's background.
        const auto toneOf = [grid](PayrollFigure figure) {
            AppStatTile *tile = grid->tile(figure);
            const QPoint inBox = tile->iconBox()->mapTo(tile, QPoint(3, tile->iconBox()->height() / 2));
            return tile->grab().toImage().pixelColor(inBox * tile->devicePixelRatioF());
        };
        QCOMPARE(toneOf(PayrollFigure::net), AppTones::backgroundOf(netTone, grid));
        QCOMPARE(toneOf(PayrollFigure::outstanding), AppTones::backgroundOf(outstandingTone, grid));
        QCOMPARE(toneOf(PayrollFigure::paid), AppTones::backgroundOf(AppTone::success, grid));
    }

    // Two rows of two on a compact window, one row of four otherwise, the tiles of a row equally
    // wide and as tall as the tallest; with links each figure leads to its route and shows a
    // chevron, without them none does.
    void theGridsLayoutAndLinks()
    {
        useKitTheme(QStringLiteral("en"));
        m_window = makeWindow(400, 500, QStringLiteral("en"));
        PayrollTotalsGrid *plain = shown(m_window, new PayrollTotalsGrid(totalsSample(50000, 2650000, 1650000, 3)));
        QCOMPARE(plain->rowCount(), 2);
        QCOMPARE(plain->card(PayrollFigure::gross)->geometry().top(), plain->card(PayrollFigure::net)->geometry().top());
        QVERIFY(plain->card(PayrollFigure::paid)->geometry().top() > plain->card(PayrollFigure::gross)->geometry().bottom());
        QCOMPARE(plain->card(PayrollFigure::gross)->width(), plain->card(PayrollFigure::net)->width());
        QCOMPARE(plain->card(PayrollFigure::gross)->height(), plain->card(PayrollFigure::net)->height());
        for (PayrollFigure figure : {PayrollFigure::gross, PayrollFigure::net, PayrollFigure::paid, PayrollFigure::outstanding}) {
            QVERIFY(!plain->tile(figure)->showsChevron());
            QVERIFY(!plain->card(figure)->isTappable());
        }

        m_window->resize(1200, 500);
        settle();
        QTRY_COMPARE(plain->rowCount(), 1);
        QCOMPARE(plain->card(PayrollFigure::outstanding)->geometry().top(), plain->card(PayrollFigure::gross)->geometry().top());

        auto *linked = new PayrollTotalsGrid(totalsSample(0, 10, 10, 1), [](PayrollFigure figure) -> std::optional<QString> {
            if (figure == PayrollFigure::net)
                return std::nullopt;
            return QStringLiteral("/payroll?figure=%1").arg(int(figure));
        });
        m_window->layout()->addWidget(linked);
        settle();
        QVERIFY(linked->tile(PayrollFigure::gross)->showsChevron() && linked->card(PayrollFigure::gross)->isTappable());
        QVERIFY(!linked->tile(PayrollFigure::net)->showsChevron() && !linked->card(PayrollFigure::net)->isTappable());
        QCOMPARE(linked->routeOf(PayrollFigure::outstanding), QStringLiteral("/payroll?figure=3"));
    }

    // A harness page of tiles over the grid, compact and wide, in both languages, for people to
    // look at.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en-compact") << "en" << 400;
        QTest::newRow("en-wide") << "en" << 1100;
        QTest::newRow("ar-compact") << "ar" << 400;
        QTest::newRow("ar-wide") << "ar" << 1100;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        useKitTheme(language);
        m_window = makeWindow(width, 1200, language);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(new PayrollTotalsGrid(totalsSample(50000, 2650000, 1650000, 3)));
        column->addWidget(new PayslipTile(tileSample(PayslipStatus::draft, true, PaidPart::none), {}, true));
        column->addWidget(new PayslipTile(tileSample(PayslipStatus::approved, false, PaidPart::none), {}, true));
        column->addWidget(new PayslipTile(tileSample(PayslipStatus::partiallyPaid, true, PaidPart::part), {}, true));
        column->addWidget(new PayslipTile(tileSample(PayslipStatus::paid, true, PaidPart::all), {}, false));
        PayslipSummary cancelled = tileSample(PayslipStatus::cancelled, true, PaidPart::none);
        cancelled.net = viewsRiyals(-12550);
        column->addWidget(new PayslipTile(cancelled, {}, true));
        shown(m_window, page);
        // Wrapped lines make the column's height depend on its width: ask for it at this width, or
        // the layout squeezes the cards below what they need.
        QLayout *outer = m_window->layout();
        const int height = outer->hasHeightForWidth() ? outer->totalHeightForWidth(width) : m_window->sizeHint().height();
        m_window->resize(width, qMax(height, m_window->minimumSizeHint().height()));
        settle();
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"),
                              QStringLiteral("payslips-") + QString::fromLatin1(QTest::currentDataTag()))
                     .isEmpty());
    }

    // From a harness page with a finance venue chosen: the question names the venue, the drafts
    // are made for its members only and the sheet counts them; a second run for everyone skips
    // each of them as having a pay slip.
    void generatingFromAPage()
    {
        WidgetWorld world(QStringLiteral("en"), pictureInstant());
        ProviderContainer root(world.overrides());
        ProviderContainer page(root, std::vector<Override>{pageQueryProvider.overrideWithValue(PageQuery())});
        m_window = windowWith(page, QStringLiteral("en"), 900, 700);
        auto *host = shown(m_window, new QWidget);
        const ProviderSubscription month = page.listen(payrollMonthProvider, [](const CalendarMonth &) {});
        const ProviderSubscription actions = page.listen(payrollActionsProvider, [](const SubmitState &) {});
        const ProviderSubscription venues = page.listen(venueOptionsProvider, [](const AsyncValue<QList<VenueSummary>> &) {});
        QTRY_VERIFY(page.read(venueOptionsProvider).hasValue());
        const VenueSummary venue = page.read(venueOptionsProvider).value().first();
        page.read(financeVenueProvider.notifier()).select(venue.id);

        fireAndForget(confirmPayslipGeneration(host), QStringLiteral("generating"));
        QTRY_VERIFY(topRoute(m_window.get()) && topRoute(m_window.get())->isOpen());
        QStringList asked;
        for (const AppText *text : topRoute(m_window.get())->content()->findChildren<AppText *>())
            asked << text->text();
        const QString question = asked.join(QLatin1Char('|')).remove(QChar(0x2068)).remove(QChar(0x2069));
        QVERIFY2(question.contains(QStringLiteral("Make the pay slips of December 2026?")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("Only members who work at ") + venue.name + QLatin1Char('.')), qPrintable(question));
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_VERIFY(topContent<GeneratedPayslipsSheet>(m_window.get()));
        GeneratedPayslipsSheet *sheet = topContent<GeneratedPayslipsSheet>(m_window.get());
        QVERIFY2(sheet->madeText()->text().contains(QStringLiteral("pay slip")), qPrintable(sheet->madeText()->text()));
        QVERIFY(!sheet->madeText()->text().startsWith(QStringLiteral("No new")));
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("Pay slips of December 2026"));
        QVERIFY(!writePicture(m_window->grab().toImage(), QStringLiteral("payroll"), QStringLiteral("generated-en")).isEmpty());
        sheet->submitButton()->click();
        QTRY_VERIFY(!topContent<GeneratedPayslipsSheet>(m_window.get()));

        // Everyone now: the venue's members are skipped as having one.
        page.read(financeVenueProvider.notifier()).select(std::nullopt);
        fireAndForget(confirmPayslipGeneration(host), QStringLiteral("generating again"));
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_VERIFY(topContent<GeneratedPayslipsSheet>(m_window.get()));
        sheet = topContent<GeneratedPayslipsSheet>(m_window.get());
        QStringList reasons;
        for (const GeneratedPayslipsSheet::SkippedRow &row : sheet->skippedRows())
            reasons << bare(row.reason->text());
        QVERIFY2(reasons.contains(QStringLiteral("Already has a pay slip for this month")), qPrintable(reasons.join('|')));
        QCOMPARE(world.app.requests("POST", QStringLiteral("/payslips/generate")), 2);
    }

private:
    std::unique_ptr<QWidget> m_window;
};

VELMORA_TEST_CLASS(PayrollViewsTest)
#include "payroll_views_test.moc"
