#pragma once

// The month view: a header of seven short weekday names and six weeks of day cells from the grid's
// first day, in one card. A cell shows its day of the month (in the interface language's digits)
// and, at 720 pixels or more, up to three compact tiles and "+n" for the rest; narrower, one dot
// per entry (up to six). Pressing a cell opens its day. The grid is painted by hand: one view, no
// widget per cell, so a month of thousands of entries costs only what it shows.

#include "features/calendar/domain/calendar.h"
#include "features/calendar/presentation/calendar_entry_tile.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>

#include <array>
#include <optional>
#include <QList>
#include <QRect>
#include <QWidget>

namespace velmora {

class MonthView final : public QWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget *parent = nullptr);

    void showMonth(QDate focused, QDate firstDay, QDate today, const QList<CalendarEntry> &entries);

    static constexpr int cells = 42;
    static constexpr int wideWidth = 720;
    static constexpr int maxTiles = 3;
    static constexpr int maxDots = 6;

    QDate dayAt(int cell) const { return m_firstDay.addDays(cell); }
    // The cell's rectangle at the present size (cell 0 at the start side of the first row).
    QRect cellRect(int cell) const;
    int cellAt(QPoint point) const; // -1 outside the cells
    bool isWide() const { return width() >= wideWidth; }
    // The entries of the cell's day (those whose span starts on it), in the order given.
    QList<CalendarEntry> entriesOf(int cell) const;
    // What assistive technology and the tooltip say of a cell: its date, "Today", the day count.
    QString cellLabel(int cell) const;
    // The texts drawn in a cell: the day of the month, then the compact lines or "+n" (wide).
    QStringList cellTexts(int cell) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void dayOpened(QDate day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int headerHeight() const;
    int cellHeight(int width) const;
    // What every cell of one paint draws with, made once a paint.
    struct CellPaint {
        QFont number;
        QFont todayNumber;
        QFont more;
        int numberHeight = 0;
        int tileHeight = 0;
        QColor brand;
        Qt::Alignment start;
    };
    CellPaint cellPaint() const;
    void paintCell(QPainter &painter, int cell, bool wide, const CellPaint &paint) const;
    const QList<EntryTileLook> &looksOf(int cell) const;
    const QString &dayNumber(int day) const;
    void forgetTexts();

    QDate m_focused;
    QDate m_firstDay;
    QDate m_today;
    QList<CalendarEntry> m_entries;
    // The positions in `m_entries` of each cell's entries, in their order.
    std::array<QList<int>, cells> m_cells;
    // Made when first painted: the looks of the shown tiles only, the day numbers of the language.
    mutable std::array<std::optional<QList<EntryTileLook>>, cells> m_looks;
    mutable QHash<int, QString> m_dayNumbers;
};

} // namespace velmora
