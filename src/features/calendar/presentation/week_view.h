#pragma once

// The week view: seven day columns from the first day of the week, each with its header (short
// weekday and date, in the brand colour on today, opening the day when pressed) and the tiles of
// the entries that start on that day, or "Nothing booked". Seven columns side by side from 900
// pixels, stacked below that. The whole week is painted by hand, one view for all of it. Side by
// side, a column is too narrow for a full tile's icon and one-line title: its tiles give the title
// the whole width and up to three lines, each tile as tall as its texts need. Assistive
// technology reads, day by day, the day (a button opening it: its date, "Today", its count) and
// its entries (buttons doing what pressing a tile does: status and title, with the details as
// their description) or "Nothing booked", as painted items.

#include "features/calendar/domain/calendar.h"
#include "features/calendar/presentation/calendar_entry_tile.h"
#include "kit/design_system/app_painted_view.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRect>
#include <QWidget>

#include <utility>

namespace velmora {

class WeekView final : public AppPaintedView {
    Q_OBJECT
public:
    explicit WeekView(QWidget *parent = nullptr);

    void showWeek(QDate firstDay, QDate today, const QList<CalendarEntry> &entries);

    QDate firstDay() const { return m_firstDay; }
    // Where the parts of a day are drawn at the present width (0 … 6 from the first day).
    QRect headerRect(int day) const;
    QList<QRect> tileRects(int day) const;
    // The entries of each day, in the order given: those whose span starts on it.
    QList<CalendarEntry> entriesOf(int day) const { return m_days.value(day).entries; }
    // The lines an entry's title is drawn on at the present width.
    QStringList titleLines(int day, int entry) const;
    bool isSideBySide() const { return width() >= sideBySideWidth; }

    static constexpr int sideBySideWidth = 900;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    int paintedItemCount() const override;
    Item paintedItem(int index) const override;
    void pressPaintedItem(int index) override;

Q_SIGNALS:
    void dayOpened(QDate day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Day {
        QDate date;
        QList<CalendarEntry> entries;
        QList<EntryTileLook> looks;
        QString header;
    };
    struct Placed {
        QRect header;
        QList<QRect> tiles;
        QRect empty;
    };
    // The parts of every day at `width`, and the height they take.
    int place(int width, QList<Placed> *placed) const;
    int columnTileHeight(int day, int tile, int columnWidth) const;
    void refreshTexts();
    // The day of a painted item and its place among the day's entries (-1 for the day itself; 0
    // for "Nothing booked" on a day without entries).
    std::pair<int, int> itemPlace(int index) const;

    QDate m_firstDay;
    QDate m_today;
    QList<Day> m_days;
    QList<Placed> m_placed;
    // The height the days take at each width asked (heightForWidth), while the days and their
    // texts stay.
    mutable QHash<int, int> m_heightAt;
    // Each side-by-side tile's last measured height and the column widths it holds for, day by day,
    // while the days and their texts stay: measuring a title is the costly part of placing, and the
    // width moves back and forth as the page settles (a scroll bar comes and goes).
    mutable QList<QList<ColumnTileFit>> m_fits;
};

} // namespace velmora
