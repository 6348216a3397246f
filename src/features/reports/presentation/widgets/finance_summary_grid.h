#pragma once

// The finance summary as a grid of figure tiles: seven in the full form (the reports page), three
// in the short form (Collected, Outstanding, Overdue). The owner says where each figure leads (a
// route, or none); a tile with a route shows the link mark and goes there when tapped. Columns
// follow the window's size class: 4 (full) or 3 (short) when expanded, 3 when medium, 2 when
// compact; rows 12 apart, equal cells 12 apart, the last row keeping its empty cells.

#include "features/reports/presentation/report_state.h"
#include "kit/responsive/window_size.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;

namespace velmora {

class AppCard;
class AppStatTile;

class FinanceSummaryGrid final : public QWidget {
    Q_OBJECT
public:
    using LinkFor = std::function<std::optional<QString>(FinanceFigure)>;

    explicit FinanceSummaryGrid(bool compact, QWidget *parent = nullptr);

    // Shows `summary`; `linkFor` (none: no figure leads anywhere) is asked once per tile.
    void setSummary(const FinanceSummary &summary, LinkFor linkFor = {});

    bool isCompact() const { return m_compact; }
    // The figures shown, in order.
    QList<FinanceFigure> figures() const;
    AppStatTile *tile(FinanceFigure figure) const;
    AppCard *card(FinanceFigure figure) const;
    // Where the tile of `figure` leads now.
    std::optional<QString> linkOf(FinanceFigure figure) const { return m_links.value(figure); }
    int columns() const { return m_columns; }
    // The number of columns for a size class.
    static int columnsFor(WindowSize size, bool compact);

protected:
    void changeEvent(QEvent *event) override;

private:
    void arrange(WindowSize size);
    void refresh();
    void follow(FinanceFigure figure);

    bool m_compact;
    int m_columns = 0;
    QGridLayout *m_grid;
    QList<FinanceFigure> m_figures;
    QHash<FinanceFigure, AppCard *> m_cards;
    QHash<FinanceFigure, AppStatTile *> m_tiles;
    QHash<FinanceFigure, std::optional<QString>> m_links;
    std::optional<FinanceSummary> m_summary;
};

} // namespace velmora
