/*
 * Builds one card with a tile per figure in the constructor and afterwards only moves and refills
 * them: `arrange` places the cards for the window's size class, and `refresh` writes labels,
 * values, captions and tones. `setSummary` stores the summary and the links before it refreshes,
 * so a later language change can write the tiles again from the stored copy. A tap goes through
 * `follow`, which reads the link stored at that moment. `m_figures` holds the display order; the
 * hashes beside it have no order of their own and are keyed by figure.
 */
#include "features/reports/presentation/widgets/finance_summary_grid.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "platform/routing/navigation.h"

#include <QEvent>
#include <QGridLayout>

namespace velmora {

namespace {

constexpr int summaryGridGap = 12;
constexpr int summaryTileInset = 14;

AppIcon summaryIcon(FinanceFigure figure)
{
    switch (figure) {
    case FinanceFigure::booked: return AppIcon::named(QStringLiteral("event_note"));
    case FinanceFigure::collected: return AppIcon::named(QStringLiteral("account_balance_wallet"));
    case FinanceFigure::expenses: return AppIcon::receiptLong();
    case FinanceFigure::net: return AppIcon::trendingUp();
    case FinanceFigure::outstanding: return AppIcon::named(QStringLiteral("pending_actions"));
    case FinanceFigure::overdue: return AppIcon::warningAmber();
    case FinanceFigure::occupancy: return AppIcon::named(QStringLiteral("donut_large"));
    }
    // The switch has no default label, so a compiler can warn when a new figure is missing here;
    // this return covers a value outside the listed cases.
    return AppIcon::info();
}

QString summaryLabel(const AppLocalizations &texts, FinanceFigure figure)
{
    switch (figure) {
    case FinanceFigure::booked: return texts.reportsBooked();
    case FinanceFigure::collected: return texts.reportsCollected();
    case FinanceFigure::expenses: return texts.reportsExpenses();
    case FinanceFigure::net: return texts.reportsNet();
    case FinanceFigure::outstanding: return texts.reportsOutstanding();
    case FinanceFigure::overdue: return texts.reportsOverdue();
    case FinanceFigure::occupancy: return texts.reportsOccupancy();
    }
    return {};
}

} // namespace

FinanceSummaryGrid::FinanceSummaryGrid(bool compact, QWidget *parent)
    : QWidget(parent), m_compact(compact), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(summaryGridGap);
    m_grid->setVerticalSpacing(summaryGridGap);
    const QList<FinanceFigure> every{FinanceFigure::booked,      FinanceFigure::collected, FinanceFigure::expenses,
                                     FinanceFigure::net,         FinanceFigure::outstanding, FinanceFigure::overdue,
                                     FinanceFigure::occupancy};
    for (FinanceFigure figure : every) {
        // True for the figures that belong to the full and the short form alike; the other four
        // are skipped in the short form and get no entry in the list or the hashes.
        const bool both = figure == FinanceFigure::collected || figure == FinanceFigure::outstanding
            || figure == FinanceFigure::overdue;
        if (compact && !both)
            continue;
        m_figures.append(figure);
        // Label and value start empty: the `refresh` at the end of the constructor writes the
        // label, while the value waits for the first `setSummary`.
        auto *tile = new AppStatTile(QString(), QString(), summaryIcon(figure));
        auto *card = new AppCard(tile);
        card->setInset(summaryTileInset);
        // The connection holds the figure, not its link, so it is made once and still follows the
        // right route after `setSummary` has replaced the links.
        connect(card, &AppCard::tapped, this, [this, figure] { follow(figure); });
        m_tiles.insert(figure, tile);
        m_cards.insert(figure, card);
    }
    WindowSizeWatcher *watcher = WindowSizeWatcher::watch(this, [this](WindowSize size) { arrange(size); });
    // The size at hand is arranged directly, so the first layout does not wait for a size change.
    // The cards must exist by now, and `m_columns` is still 0, so the early return in `arrange`
    // cannot skip this call.
    arrange(watcher->current());
    refresh();
}

int FinanceSummaryGrid::columnsFor(WindowSize size, bool compact)
{
    switch (size) {
    // The seven tiles of the full form fill rows of 4 and 3 here, and the three of the short form
    // fill a single row. At medium width the full form gives 3, 3 and 1, at compact width 2, 2, 2
    // and 1.
    case WindowSize::expanded: return compact ? 3 : 4;
    case WindowSize::medium: return 3;
    case WindowSize::compact: return 2;
    }
    return 2;
}

QList<FinanceFigure> FinanceSummaryGrid::figures() const
{
    return m_figures;
}

AppStatTile *FinanceSummaryGrid::tile(FinanceFigure figure) const
{
    // Null for a figure the short form leaves out, because QHash::value returns a default for a
    // missing key; `card` behaves the same.
    return m_tiles.value(figure);
}

AppCard *FinanceSummaryGrid::card(FinanceFigure figure) const
{
    return m_cards.value(figure);
}

void FinanceSummaryGrid::setSummary(const FinanceSummary &summary, LinkFor linkFor)
{
    m_summary = summary;
    for (FinanceFigure figure : std::as_const(m_figures)) {
        // Calling an empty std::function throws, so a missing `linkFor` is turned into no link for
        // each figure.
        const std::optional<QString> link = linkFor ? linkFor(figure) : std::nullopt;
        // The insert also runs without a link, which overwrites a route left by an earlier call;
        // the link mark and the tap state below follow the same value.
        m_links.insert(figure, link);
        m_tiles.value(figure)->setShowsChevron(link.has_value());
        m_cards.value(figure)->setTappable(link.has_value());
    }
    refresh();
}

void FinanceSummaryGrid::arrange(WindowSize size)
{
    const int columns = columnsFor(size, m_compact);
    // Different size classes can give the same count: the short form has 3 columns both expanded
    // and medium, so moving between those two leaves the layout untouched.
    if (columns == m_columns)
        return;
    // This takes the cards out of the layout only; they stay children of the grid and are added
    // again below.
    for (AppCard *card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    // QGridLayout does not shrink its column count, so going from 4 columns to 2 without this
    // reset would leave the last two empty columns with a stretch of 1, taking half the width.
    for (int column = 0; column < m_grid->columnCount(); ++column)
        m_grid->setColumnStretch(column, 0);
    m_columns = columns;
    // Every column takes an equal share, so a short last row keeps the same cells.
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnStretch(column, 1);
    // Fills row by row: with 3 columns, the figure at index 4 lands in row 1, column 1.
    for (qsizetype i = 0; i < m_figures.size(); ++i)
        m_grid->addWidget(m_cards.value(m_figures.at(i)), int(i / columns), int(i % columns));
}

void FinanceSummaryGrid::follow(FinanceFigure figure)
{
    // Before the first `setSummary` the lookup finds nothing and yields an empty optional, so
    // nothing happens. The test is on the optional, not on the text in it.
    if (const std::optional<QString> link = m_links.value(figure))
        goToLocation(this, *link);
}

void FinanceSummaryGrid::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Labels need no summary, so they are written before the check below and are right even while
    // the values are still empty.
    for (FinanceFigure figure : std::as_const(m_figures))
        m_tiles.value(figure)->setLabel(summaryLabel(texts, figure));
    if (!m_summary)
        return;
    const AppFormatters &formatters = AppFormatters::of(this);
    const FinanceSummary &summary = *m_summary;
    for (FinanceFigure figure : std::as_const(m_figures)) {
        AppStatTile *tile = m_tiles.value(figure);
        // Starts empty for each tile and is always set after the switch, so a refund note from an
        // earlier summary disappears once nothing is refunded.
        QString caption;
        switch (figure) {
        case FinanceFigure::booked:
            tile->setValue(formatters.money(summary.booked));
            caption = texts.reportsConfirmedBookings(int(summary.confirmedBookings),
                                                     formatters.number(summary.confirmedBookings));
            tile->setTone(AppTone::brand);
            break;
        case FinanceFigure::collected:
            tile->setValue(formatters.money(summary.collected));
            if (summary.refunded.isPositive())
                caption = texts.reportsRefunded(formatters.money(summary.refunded));
            tile->setTone(AppTone::success);
            break;
        case FinanceFigure::expenses:
            tile->setValue(formatters.money(summary.expenses));
            tile->setTone(AppTone::accent);
            break;
        case FinanceFigure::net:
            tile->setValue(formatters.money(summary.net));
            // A net of exactly zero is not negative and keeps the brand tone.
            tile->setTone(summary.net.isNegative() ? AppTone::error : AppTone::brand);
            break;
        case FinanceFigure::outstanding:
            tile->setValue(formatters.money(summary.outstanding));
            caption = texts.reportsDueSoonNote(formatters.money(summary.dueSoon), int(summary.dueSoonDays),
                                               formatters.number(summary.dueSoonDays));
            tile->setTone(AppTone::info);
            break;
        case FinanceFigure::overdue:
            tile->setValue(formatters.money(summary.overdue));
            // Nothing overdue is shown in the neutral tone; the error tone needs an amount above
            // zero.
            tile->setTone(summary.overdue.isPositive() ? AppTone::error : AppTone::neutral);
            break;
        case FinanceFigure::occupancy:
            tile->setValue(formatters.percent(summary.occupancy));
            tile->setTone(AppTone::brand);
            break;
        }
        tile->setCaption(caption);
    }
}

void FinanceSummaryGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Locale changes count too, since the money, number and percent texts are formatted again
    // along with the labels.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refresh();
}

} // namespace velmora
