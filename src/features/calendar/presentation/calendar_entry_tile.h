#pragma once

// One calendar entry as the views show it: a booking in its status's tone, a blocked time in a
// neutral one, on the tone's light colour with a bar in its strong colour on the start side. The
// day view holds `CalendarEntryTile` widgets; the week and month grids paint the same tile with
// `paintEntryTile` (no widget per entry), so every view draws an entry alike.

#include "features/calendar/domain/calendar.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tap_area.h"

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>

class QPainter;

namespace velmora {

// What a tile shows of an entry, in the language of the view it is built for.
struct EntryTileLook {
    QColor light;  // the background
    QColor strong; // the bar, and the compact line's text
    AppIcon icon;
    QString label;   // the status, or "Block time": the icon's name for assistive technology
    QString title;   // the booking's title (its customer without one), or the block's reason
    QString details; // the slot, space, guests and couple, or the block's start and end
    QString compactLine;

    // With `compactOnly` the details (which only a full tile shows) are left empty.
    static EntryTileLook of(const QWidget *context, const CalendarEntry &entry, bool compactOnly = false);
};

// What assistive technology reads for an entry: the status (or "Block time") and the title, as
// the pointer's tooltip shows them.
QString entryTileName(const QWidget *context, const EntryTileLook &look);
// What assistive technology reads for a day of the week and month grids: its date, "Today" when
// it is, and how many entries it has.
QString calendarDayLabel(const QWidget *context, QDate day, QDate today, qsizetype entries);

// The strong colour of an entry's dot in a narrow month cell.
QColor entryDotColor(const QWidget *context, const CalendarEntry &entry);

// Heights of a tile: a compact one line, a full one the icon, title and up to two lines of details.
int entryTileHeight(const QWidget *context, bool compact);
// Paints a tile in `rect` in the direction of `context`.
void paintEntryTile(QPainter &painter, const QRectF &rect, const EntryTileLook &look, bool compact,
                    const QWidget *context);
// A compact tile's line as a tile `tileWidth` wide shows it: cut with an ellipsis when it does not
// fit. Tiles whose shown lines are alike look alike, whatever the rest of their lines.
QString entryCompactLineShown(const EntryTileLook &look, double tileWidth);
// Paints a compact tile showing `shown` (`entryCompactLineShown` of the tile's width).
void paintCompactEntryTile(QPainter &painter, const QRectF &rect, const EntryTileLook &look, const QString &shown,
                           const QWidget *context);

// A tile in a narrow day column (the week's seven side by side): the title over the whole width,
// on up to three lines, then up to two lines of details. No icon: the column is too narrow to
// give one its room, and the tile's colours already tell the status.
constexpr int columnTileTitleLines = 3;
// The title's lines in a column tile `width` wide (the last cut with an ellipsis when the title
// needs more).
QStringList entryColumnTitleLines(const EntryTileLook &look, int width);
// A column tile's height at a width, and the widths it holds for: from `from` to below `below` its
// texts break into the same lines, so it is as tall (a crowded week measures every title at each
// width it is placed at, and the width moves by a scroll bar's as the page settles).
struct ColumnTileFit {
    int height = 0;
    double from = 0;
    double below = 0;
    bool holdsAt(int width) const { return width >= from && width < below; }
};
ColumnTileFit entryColumnTileFit(const EntryTileLook &look, int width);
void paintEntryColumnTile(QPainter &painter, const QRectF &rect, const EntryTileLook &look, const QWidget *context);

// What pressing an entry does: a booking opens its page for a member with the bookings permission,
// else its event's page for one with the events permission when it has become an event; a blocked
// time asks to be removed, for a member with the venues permission. Otherwise nothing.
void pressCalendarEntry(QWidget *context, const CalendarEntry &entry);

// The tile as a view (not compact), for the day view's space cards.
class CalendarEntryTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit CalendarEntryTile(CalendarEntry entry, QWidget *parent = nullptr);

    const CalendarEntry &entry() const { return m_entry; }
    const EntryTileLook &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    CalendarEntry m_entry;
    EntryTileLook m_look;
};

} // namespace velmora
