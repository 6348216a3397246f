/*
 * Lays out, measures and paints a week of calendar entries, and turns presses into a signal or an
 * entry action. `showWeek` sorts the entries into days, `refreshTexts` derives their headers and
 * tile looks, and `place` computes the rectangles kept in `m_placed`, which painting, mouse
 * presses and the painted items read. A day's entries, looks and tile rectangles are parallel
 * lists, so one position serves in each of them. A change to the days or their texts has to go
 * through `refreshTexts`, which drops the kept measurements before placing again; a new width
 * needs only `place`.
 */
#include "features/calendar/presentation/week_view.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/velmora_brand.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace velmora {

namespace {

constexpr int weekColumnGap = 8;
constexpr int weekStackGap = 12;
constexpr int weekTileGap = 6;
constexpr int weekDays = 7;

// The header's text line and the gap under it. `paintEvent` takes the same gap off again, so the
// text is centred on its line and not in the whole box.
int weekHeaderHeight()
{
    return int(std::ceil(AppTypography::lineHeight(AppTextStyle::titleSmall))) + AppGaps::m;
}

int weekEmptyHeight()
{
    return int(std::ceil(AppTypography::lineHeight(AppTextStyle::bodySmall)));
}

} // namespace

// Takes the width it is given and lets the height follow from it; the policy's flag has to agree
// with `hasHeightForWidth`.
WeekView::WeekView(QWidget *parent) : AppPaintedView(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// An entry is placed by its start date alone. In a week from the 1st, one starting on the 7th has
// index 6 and is kept, one starting on the 8th has index 7 and is dropped. One that began before
// the week has a negative index and is dropped too, even if it runs into the week. Nothing is
// sorted here.
void WeekView::showWeek(QDate firstDay, QDate today, const QList<CalendarEntry> &entries)
{
    m_firstDay = firstDay;
    m_today = today;
    m_days.clear();
    for (int i = 0; i < weekDays; ++i)
        m_days.append(Day{firstDay.addDays(i), {}, {}, {}});
    for (const CalendarEntry &entry : entries) {
        const qint64 index = firstDay.daysTo(entry.span().start.date());
        if (index >= 0 && index < weekDays)
            m_days[index].entries.append(entry);
    }
    refreshTexts();
}

// The order matters: the looks come first, because `m_fits` gets one slot for each look. The kept
// heights and fits measured the old texts, so they go before `place` measures again. The layout,
// the repaint and the painted items are told last, when `m_placed` already matches the new days.
void WeekView::refreshTexts()
{
    const AppFormatters &formatters = AppFormatters::of(this);
    for (Day &day : m_days) {
        day.header = formatters.weekdayShort(day.date) + QLatin1Char(' ') + formatters.dateShort(day.date);
        day.looks.clear();
        for (const CalendarEntry &entry : std::as_const(day.entries))
            day.looks.append(EntryTileLook::of(this, entry));
    }
    m_heightAt.clear();
    m_fits.clear();
    for (const Day &day : std::as_const(m_days))
        m_fits.append(QList<ColumnTileFit>(day.looks.size()));
    place(width(), &m_placed);
    updateGeometry();
    update();
    itemsChanged();
}

// A day without entries still counts two items, itself and its "Nothing booked" text; `itemPlace`
// has to count in the same way.
int WeekView::paintedItemCount() const
{
    int count = 0;
    for (const Day &day : m_days)
        count += 1 + std::max(1, int(day.entries.size()));
    return count;
}

// Walks the days, taking each day's items off the index until it falls within one. With two
// entries on day 0 and none on day 1, index 4 passes the three items of day 0, becomes 1 and gives
// {1, 0}, the "Nothing booked" of day 1. An index past the last item gives {-1, -1}.
std::pair<int, int> WeekView::itemPlace(int index) const
{
    for (int i = 0; i < m_days.size(); ++i) {
        const int items = 1 + std::max(1, int(m_days.at(i).entries.size()));
        if (index < items)
            return {i, index - 1};
        index -= items;
    }
    return {-1, -1};
}

AppPaintedView::Item WeekView::paintedItem(int index) const
{
    const auto [i, position] = itemPlace(index);
    if (i < 0)
        return {};
    const Day &day = m_days.at(i);
    const Placed placed = m_placed.value(i);
    if (position < 0)
        return {calendarDayLabel(this, day.date, m_today, day.entries.size()), QString(), placed.header, true};
    if (day.entries.isEmpty())
        return {AppLocalizations::of(this).calendarNothingBooked(), QString(), placed.empty, false};
    const EntryTileLook &look = day.looks.at(position);
    return {entryTileName(this, look), look.details, placed.tiles.value(position), true};
}

void WeekView::pressPaintedItem(int index)
{
    const auto [i, position] = itemPlace(index);
    if (i < 0)
        return;
    // On a day without entries, place 0 is the "Nothing booked" text; it fails the size check, so
    // pressing it does nothing.
    if (position < 0)
        Q_EMIT dayOpened(m_days.at(i).date);
    else if (position < m_days.at(i).entries.size())
        pressCalendarEntry(this, m_days.at(i).entries.at(position));
}

// Works in left-to-right coordinates and mirrors each finished rectangle, so the running positions
// need no case for the direction. It replaces the content of `placed` and leaves the view's own
// rectangles alone unless it is handed `m_placed`.
int WeekView::place(int width, QList<Placed> *placed) const
{
    placed->clear();
    const bool sideBySide = width >= sideBySideWidth;
    // At 900 pixels the six gaps take 48, and 852 / 7 gives columns of 121; the 5 pixels lost to
    // rounding stay free at the end side.
    const int columnWidth = sideBySide ? (width - (weekDays - 1) * weekColumnGap) / weekDays : width;
    const int fullHeight = entryTileHeight(this, false);
    // Mirroring uses only the horizontal extent, so the area needs no height. At a width of 900, a
    // first column of 121 pixels moves from x 0 to x 779 in a right-to-left layout.
    const QRect area(0, 0, width, 0);
    const Qt::LayoutDirection direction = layoutDirection();
    int y = 0;
    int tallest = 0;
    for (int i = 0; i < m_days.size(); ++i) {
        const int x = sideBySide ? i * (columnWidth + weekColumnGap) : 0;
        int top = sideBySide ? 0 : y;
        const auto mirrored = [&](const QRect &r) { return QStyle::visualRect(direction, area, r); };
        Placed day;
        day.header = mirrored(QRect(x, top, columnWidth, weekHeaderHeight()));
        top += weekHeaderHeight();
        for (qsizetype t = 0; t < m_days.at(i).entries.size(); ++t) {
            const int tileHeight = sideBySide ? columnTileHeight(i, int(t), columnWidth) : fullHeight;
            day.tiles.append(mirrored(QRect(x, top, columnWidth, tileHeight)));
            top += tileHeight + weekTileGap;
        }
        if (day.tiles.isEmpty()) {
            day.empty = mirrored(QRect(x, top, columnWidth, weekEmptyHeight()));
            top += weekEmptyHeight();
        }
        placed->append(day);
        tallest = std::max(tallest, top);
        y = top + weekStackGap;
    }
    // Side by side, the longest column decides. Stacked, the gap added after the last day is taken
    // off again, and with no days at all the result is 0 instead of a negative height.
    return sideBySide ? tallest : std::max(0, y - weekStackGap);
}

// Measures a title again only when the kept fit does not hold at this column width. `m_fits` must
// already have a slot for the tile, which `refreshTexts` sees to before it calls `place`.
int WeekView::columnTileHeight(int day, int tile, int columnWidth) const
{
    ColumnTileFit &fit = m_fits[day][tile];
    if (!fit.holdsAt(columnWidth))
        fit = entryColumnTileFit(m_days.at(day).looks.at(tile), columnWidth);
    return fit.height;
}

int WeekView::heightForWidth(int width) const
{
    // Layouts ask for the height at a width many times in one pass (the hint, the minimum, the
    // arranging), and a crowded week measures the text of every tile for each answer: it is kept
    // per width until the days or their texts change.
    if (const auto kept = m_heightAt.constFind(width); kept != m_heightAt.cend())
        return *kept;
    // A list of its own: the width asked about need not be the present one, and `m_placed` must
    // keep matching what is on screen.
    QList<Placed> placed;
    const int height = place(width, &placed);
    m_heightAt.insert(width, height);
    return height;
}

QSize WeekView::sizeHint() const
{
    return {sideBySideWidth, heightForWidth(sideBySideWidth)};
}

QRect WeekView::headerRect(int day) const
{
    return m_placed.value(day).header;
}

QList<QRect> WeekView::tileRects(int day) const
{
    return m_placed.value(day).tiles;
}

// A day or entry out of range gives an empty list, because `value` falls back to empty lists and
// the bounds are checked before `at`.
QStringList WeekView::titleLines(int day, int entry) const
{
    const QList<QRect> tiles = tileRects(day);
    const QList<EntryTileLook> looks = m_days.value(day).looks;
    if (entry < 0 || entry >= tiles.size() || entry >= looks.size())
        return {};
    if (isSideBySide())
        return entryColumnTitleLines(looks.at(entry), tiles.at(entry).width());
    return {looks.at(entry).title};
}

void WeekView::paintEvent(QPaintEvent *event)
{
    // A busy week is far taller than the window: only the parts the paint asks for are drawn.
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(layoutDirection());
    // The side is already chosen for the direction, and `AlignAbsolute` keeps the painter, itself
    // set to that direction, from mirroring it a second time.
    const Qt::Alignment start = Qt::AlignAbsolute
                                | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const QFont headerFont = AppTypography::font(AppTextStyle::titleSmall);
    const QFont emptyFont = AppTypography::font(AppTextStyle::bodySmall);
    const QString nothing = AppLocalizations::of(this).calendarNothingBooked();
    for (int i = 0; i < m_days.size() && i < m_placed.size(); ++i) {
        const Day &day = m_days.at(i);
        const Placed &placed = m_placed.at(i);
        if (placed.header.intersects(exposed)) {
            painter.setFont(headerFont);
            painter.setPen(day.date == m_today ? VelmoraBrand::of(this).brand : AppColors::color(AppColors::ink));
            painter.drawText(placed.header.adjusted(0, 0, 0, -AppGaps::m), start | Qt::AlignVCenter, day.header);
        }
        // The tiles stand top to bottom: those above the exposed part are passed over by a search.
        const auto firstShown = std::lower_bound(placed.tiles.cbegin(), placed.tiles.cend(), exposed.top(),
                                                 [](const QRect &tile, int top) { return tile.bottom() < top; });
        const bool sideBySide = isSideBySide();
        // Stops at the first tile that begins below the exposed part. The distance from the first
        // tile is also the position of its look.
        for (auto tile = firstShown; tile != placed.tiles.cend() && tile->top() <= exposed.bottom(); ++tile) {
            const EntryTileLook &look = day.looks.at(tile - placed.tiles.cbegin());
            if (sideBySide)
                paintEntryColumnTile(painter, QRectF(*tile), look, this);
            else
                paintEntryTile(painter, QRectF(*tile), look, false, this);
        }
        if (placed.tiles.isEmpty() && placed.empty.intersects(exposed)) {
            painter.setFont(emptyFont);
            painter.setPen(AppColors::color(AppColors::mutedInk));
            painter.drawText(placed.empty, start | Qt::AlignVCenter, nothing);
        }
    }
}

// Acts on the release of the left button, and the gaps between parts do nothing. It returns right
// after the signal or the entry's action, since a receiver that calls `showWeek` would replace the
// lists this loop is walking.
void WeekView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < m_days.size() && i < m_placed.size(); ++i) {
        if (m_placed.at(i).header.contains(at)) {
            Q_EMIT dayOpened(m_days.at(i).date);
            return;
        }
        const QList<QRect> &tiles = m_placed.at(i).tiles;
        for (qsizetype t = 0; t < tiles.size(); ++t) {
            if (tiles.at(t).contains(at)) {
                pressCalendarEntry(this, m_days.at(i).entries.at(t));
                return;
            }
        }
    }
}

// The rectangles depend on the width, so they are placed again before the next paint or press
// reads them; the texts and kept heights stay valid.
void WeekView::resizeEvent(QResizeEvent *event)
{
    AppPaintedView::resizeEvent(event);
    place(width(), &m_placed);
}

void WeekView::changeEvent(QEvent *event)
{
    AppPaintedView::changeEvent(event);
    // Each of these can change the texts, their measurements or the side they start on, so
    // everything derived is made again, not just repainted.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::StyleChange)
        refreshTexts();
}

} // namespace velmora
