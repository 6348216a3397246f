#include "features/calendar/presentation/month_view.h"

#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/velmora_brand.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTextLayout>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmora {

namespace {

constexpr int monthColumns = 7;
constexpr int monthRows = 6;
constexpr int wideCellHeight = 112;
constexpr int narrowCellHeight = 56;
constexpr int cellPadding = 4;
constexpr int dotSize = 6;
constexpr int dotGap = 3;
constexpr int compactGap = 2;
// Room for the pictures of a few months at the size of a wide window, in kilobytes.
constexpr int keptPicturesKilobytes = 8 * 1024;

// The part of a cell inside its padding.
QRect cellInside(const QRect &box)
{
    return box.adjusted(cellPadding + 2, cellPadding, -(cellPadding + 2), -cellPadding);
}

// The top of the `position`th line under a wide cell's day number (0 …).
int monthLineTop(const QRect &inside, int numberHeight, int tileHeight, qsizetype position)
{
    return inside.top() + numberHeight + compactGap + int(position) * (tileHeight + compactGap);
}

// Where a wide cell draws its `position`th tile; empty when the cell has no room for it.
QRect monthTileRect(const QRect &inside, int numberHeight, int tileHeight, qsizetype position)
{
    const int top = monthLineTop(inside, numberHeight, tileHeight, position);
    if (position >= MonthView::maxTiles || top + tileHeight > inside.bottom() + 1)
        return {};
    return {inside.left(), top, inside.width(), tileHeight};
}

// How many of a wide cell's `count` entries it shows as tiles: all when they fit (at most
// `MonthView::maxTiles`); when some are left over, as many as leave room under them for the "+n"
// line that counts the rest, so that line is read whole and counts every entry not shown.
qsizetype monthTilesShown(const QRect &inside, int numberHeight, int tileHeight, int moreHeight, qsizetype count)
{
    qsizetype shown = 0;
    while (shown < count && !monthTileRect(inside, numberHeight, tileHeight, shown).isEmpty())
        ++shown;
    if (shown == count)
        return shown;
    while (shown > 0 && monthLineTop(inside, numberHeight, tileHeight, shown) + moreHeight > inside.bottom() + 1)
        --shown;
    return shown;
}

// The card's rounded outline as far as it matters inside `box`: a rounded rectangle with the
// card's corners wherever `box` comes near them, and square edges well outside `box` elsewhere.
// Clipping to it cuts the same pixels of `box` as clipping to the whole outline, but the clip
// is made over the box's rows only, not over the whole card.
QPainterPath cardCorners(const QRectF &card, const QRect &box)
{
    constexpr double reach = 2 * AppRadii::card;
    const QRectF around = card.intersected(QRectF(box).adjusted(-reach, -reach, reach, reach));
    QPainterPath path;
    if (around.width() < reach || around.height() < reach)
        path.addRoundedRect(card, AppRadii::card, AppRadii::card);
    else
        path.addRoundedRect(around, AppRadii::card, AppRadii::card);
    return path;
}

// The squares at the card's four corners where its rounded outline cuts into the grid, with a
// pixel to spare: outside them the cut lets every pixel of a corner cell's content through.
MonthRoundedCorners monthRoundedCorners(const QRectF &card)
{
    const int reach = int(std::ceil(AppRadii::card)) + 2;
    const QRect outer = card.toAlignedRect();
    return {QRect(outer.left(), outer.top(), reach, reach), QRect(outer.right() + 1 - reach, outer.top(), reach, reach),
            QRect(outer.left(), outer.bottom() + 1 - reach, reach, reach),
            QRect(outer.right() + 1 - reach, outer.bottom() + 1 - reach, reach, reach)};
}

bool reachesRoundedCorner(const MonthRoundedCorners &corners, const QRect &box)
{
    return std::any_of(corners.cbegin(), corners.cend(), [&](const QRect &corner) { return corner.intersects(box); });
}

// A kept picture's cost in the view's cache: its kilobytes.
int pictureCost(const QPixmap &picture)
{
    const qint64 bytes = qint64(picture.width()) * picture.height() * picture.depth() / 8;
    return int(std::max<qint64>(1, bytes / 1024));
}

} // namespace

MonthView::MonthView(QWidget *parent) : AppPaintedView(parent), m_pictures(keptPicturesKilobytes)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MonthView::showMonth(QDate focused, QDate firstDay, QDate today, const QList<CalendarEntry> &entries)
{
    m_focused = focused;
    m_firstDay = firstDay;
    m_today = today;
    m_entries = entries;
    for (QList<int> &cell : m_cells)
        cell.clear();
    m_looks.fill(std::nullopt);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const qint64 cell = firstDay.daysTo(m_entries.at(i).span().start.date());
        if (cell >= 0 && cell < cells)
            m_cells[cell].append(int(i));
    }
    for (int cell = 0; cell < cells; ++cell)
        m_itemStarts[cell + 1] = m_itemStarts[cell] + 1 + int(m_cells[cell].size());
    updateGeometry();
    update();
    itemsChanged();
}

int MonthView::paintedItemCount() const
{
    return m_firstDay.isValid() ? m_itemStarts[cells] : 0;
}

AppPaintedView::Item MonthView::paintedItem(int index) const
{
    if (index < 0 || index >= paintedItemCount())
        return {};
    const auto [cell, position] = itemPlace(index);
    const QRect box = cellRect(cell);
    if (position < 0)
        return {cellLabel(cell), QString(), box, true};
    const EntryTileLook look = EntryTileLook::of(this, m_entries.at(m_cells[cell].at(position)));
    // An entry drawn as a dot, or not drawn for want of room, stands where its day does.
    const QRect tile = isWide() && position < tilesShown(cell)
                           ? monthTileRect(cellInside(box), cellPaint().numberHeight, entryTileHeight(this, true), position)
                           : QRect();
    return {entryTileName(this, look), look.details, tile.isEmpty() ? box : tile, false};
}

void MonthView::pressPaintedItem(int index)
{
    if (index < 0 || index >= paintedItemCount())
        return;
    const auto [cell, position] = itemPlace(index);
    if (position < 0)
        Q_EMIT dayOpened(dayAt(cell));
}

std::pair<int, int> MonthView::itemPlace(int index) const
{
    const auto after = std::upper_bound(m_itemStarts.cbegin(), m_itemStarts.cend(), index);
    const int cell = int(after - m_itemStarts.cbegin()) - 1;
    return {cell, index - m_itemStarts[cell] - 1};
}

int MonthView::headerHeight() const
{
    return int(std::ceil(AppTypography::lineHeight(AppTextStyle::labelMedium))) + 2 * AppGaps::m;
}

int MonthView::cellHeight(int width) const
{
    const int base = width >= wideWidth ? wideCellHeight : narrowCellHeight;
    return int(std::round(base * AppTheme::current().textScale));
}

int MonthView::heightForWidth(int width) const
{
    return headerHeight() + monthRows * cellHeight(width);
}

QSize MonthView::sizeHint() const
{
    return {wideWidth, heightForWidth(wideWidth)};
}

QRect MonthView::cellRect(int cell) const
{
    const int row = cell / monthColumns;
    const int column = cell % monthColumns;
    const int x0 = column * width() / monthColumns;
    const int x1 = (column + 1) * width() / monthColumns;
    const int h = cellHeight(width());
    const QRect ltr(x0, headerHeight() + row * h, x1 - x0, h);
    return QStyle::visualRect(layoutDirection(), rect(), ltr);
}

int MonthView::cellAt(QPoint point) const
{
    for (int cell = 0; cell < cells; ++cell) {
        if (cellRect(cell).contains(point))
            return cell;
    }
    return -1;
}

QList<CalendarEntry> MonthView::entriesOf(int cell) const
{
    QList<CalendarEntry> entries;
    if (cell < 0 || cell >= cells)
        return entries;
    for (int index : m_cells[cell])
        entries.append(m_entries.at(index));
    return entries;
}

const QList<EntryTileLook> &MonthView::looksOf(int cell) const
{
    std::optional<QList<EntryTileLook>> &looks = m_looks[cell];
    if (!looks) {
        looks.emplace();
        const QList<int> &shown = m_cells[cell];
        for (qsizetype i = 0; i < shown.size() && i < maxTiles; ++i)
            looks->append(EntryTileLook::of(this, m_entries.at(shown.at(i)), true));
    }
    return *looks;
}

// "+" and the number of entries a wide cell has no room for, in the language's digits (the same
// sign in both languages).
const QString &MonthView::moreEntries(qsizetype hidden) const
{
    auto found = m_moreTexts.constFind(hidden);
    if (found == m_moreTexts.cend())
        found = m_moreTexts.insert(hidden, QStringLiteral("+") + AppFormatters::of(this).integer(hidden));
    return *found;
}

class MonthView::DayNumberGlyphs {
public:
    DayNumberGlyphs(const QFont &font, const MonthView &view) : m_font(font)
    {
        QString text;
        std::array<int, lastDay + 1> from{};
        for (int day = 1; day <= lastDay; ++day) {
            if (day > 1)
                text += QLatin1Char(' ');
            from[day] = int(text.size());
            text += view.dayNumber(day);
        }
        const auto end = [&](int day) { return day < lastDay ? from[day + 1] - 1 : int(text.size()); };
        // Digits run left to right in both languages; a number's place in its cell is set when drawn.
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        m_height = line.height();
        // One font with a glyph for each character (as digits and spaces have) gives one run whose
        // glyphs follow the characters: each number's run is cut from it. Left to right, a glyph's
        // place is where its character begins: a number ends where the space after it begins, the
        // last where the line does.
        const QList<QGlyphRun> whole = layout.glyphRuns();
        const bool oneForOne = whole.size() == 1 && whole.constFirst().glyphIndexes().size() == text.size()
                               && whole.constFirst().positions().size() == text.size();
        const QList<quint32> glyphs = oneForOne ? whole.constFirst().glyphIndexes() : QList<quint32>();
        const QList<QPointF> positions = oneForOne ? whole.constFirst().positions() : QList<QPointF>();
        for (int day = 1; day <= lastDay; ++day) {
            const int length = end(day) - from[day];
            if (!oneForOne) {
                m_left[day] = line.cursorToX(from[day]);
                m_width[day] = line.cursorToX(end(day)) - m_left[day];
                m_runs[day] = layout.glyphRuns(from[day], length);
                continue;
            }
            m_left[day] = positions.at(from[day]).x();
            m_width[day] = (day < lastDay ? positions.at(end(day)).x() : line.naturalTextWidth()) - m_left[day];
            QGlyphRun run = whole.constFirst();
            run.setGlyphIndexes(glyphs.mid(from[day], length));
            run.setPositions(positions.mid(from[day], length));
            run.setBoundingRect(QRectF());
            m_runs[day] = {run};
        }
    }

    bool isFor(const QFont &font) const { return font == m_font; }

    // Draws `day` in the painter's pen, at the start side of `line` (`start` holds AlignLeft or
    // AlignRight) and in the middle of its height, as a text drawn in `line` with those flags is.
    void draw(QPainter &painter, const QRect &line, Qt::Alignment start, int day) const
    {
        if (day < 1 || day > lastDay)
            return;
        const qreal x = (start & Qt::AlignRight) ? line.x() + line.width() - m_width[day] : line.x();
        const qreal y = line.y() + (line.height() - m_height) / 2;
        for (const QGlyphRun &run : m_runs[day])
            painter.drawGlyphRun(QPointF(x - m_left[day], y), run);
    }

private:
    static constexpr int lastDay = 31;
    QFont m_font;
    qreal m_height = 0;
    std::array<qreal, lastDay + 1> m_left{};
    std::array<qreal, lastDay + 1> m_width{};
    std::array<QList<QGlyphRun>, lastDay + 1> m_runs;
};

const MonthView::DayNumberGlyphs &MonthView::dayNumberGlyphs(const QFont &font) const
{
    if (!m_numberGlyphs || !m_numberGlyphs->isFor(font))
        m_numberGlyphs = std::make_shared<const DayNumberGlyphs>(font, *this);
    return *m_numberGlyphs;
}

const QString &MonthView::dayNumber(int day) const
{
    auto found = m_dayNumbers.constFind(day);
    if (found == m_dayNumbers.cend())
        found = m_dayNumbers.insert(day, AppFormatters::of(this).integer(day));
    return *found;
}

void MonthView::forgetTexts()
{
    m_looks.fill(std::nullopt);
    m_dayNumbers.clear();
    m_moreTexts.clear();
    m_numberGlyphs.reset();
    m_pictures.clear();
}

qsizetype MonthView::tilesShown(int cell) const
{
    const CellPaint paint = cellPaint();
    return monthTilesShown(cellInside(cellRect(cell)), paint.numberHeight, paint.tileHeight, paint.moreHeight,
                           m_cells[cell].size());
}

QString MonthView::cellLabel(int cell) const
{
    return calendarDayLabel(this, dayAt(cell), m_today, m_cells[cell].size());
}

QStringList MonthView::cellTexts(int cell) const
{
    QStringList texts{dayNumber(dayAt(cell).day())};
    if (!isWide())
        return texts;
    const qsizetype shown = tilesShown(cell);
    const QList<EntryTileLook> &looks = looksOf(cell);
    for (qsizetype position = 0; position < shown && position < looks.size(); ++position)
        texts.append(looks.at(position).compactLine);
    const qsizetype hidden = m_cells[cell].size() - shown;
    if (hidden > 0)
        texts.append(moreEntries(hidden));
    return texts;
}

void MonthView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Only what lies in the small squares at the card's corners is cut to its rounded outline:
    // clipping a whole strip or cell (let alone every cell) to the outline costs every fill under
    // it. `underCard` draws an area with `draw(false)` under a plain rectangular clip away from
    // those squares, then with `draw(true)` under the cut within each square it meets.
    const MonthRoundedCorners rounded = monthRoundedCorners(card);
    const auto underCard = [&](const QRect &area, const auto &draw) {
        painter.save();
        QRegion open(area);
        for (const QRect &corner : rounded)
            open -= corner;
        painter.setClipRegion(open);
        draw(false);
        for (const QRect &corner : rounded) {
            if (!corner.intersects(area))
                continue;
            QPainterPath square;
            square.addRect(corner);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(square.intersected(cardCorners(card, corner)));
            painter.setRenderHint(QPainter::Antialiasing, false);
            draw(true);
        }
        painter.restore();
    };

    // The weekday names of the first seven days of the grid, on the card's top strip.
    const QRect headerStrip(0, 0, width(), headerHeight());
    underCard(headerStrip, [&](bool) { painter.fillRect(headerStrip, AppColors::color(AppColors::surface)); });
    const AppFormatters &formatters = AppFormatters::of(this);
    painter.setFont(AppTypography::font(AppTextStyle::labelMedium));
    painter.setPen(AppColors::color(AppColors::mutedInk));
    for (int column = 0; column < monthColumns; ++column) {
        const QRect cell = cellRect(column);
        const QRect header(cell.left(), 0, cell.width(), headerHeight());
        painter.drawText(header, Qt::AlignCenter, formatters.weekdayShort(dayAt(column)));
    }
    // A corner cell is drawn as any other cell away from its corner's square: its ground stroked
    // and its items drawn from the kept pictures. Within the square its ground and the items
    // reaching into it are drawn directly under the cut: a picture's ground laid again under the
    // cut would change its edge.
    const bool wide = isWide();
    CellPaint paint = cellPaint();
    paint.pixelRatio = painter.device()->devicePixelRatioF();
    for (int cell = 0; cell < cells; ++cell) {
        const QRect box = cellRect(cell);
        if (!box.intersects(event->rect()))
            continue;
        if (!reachesRoundedCorner(rounded, box)) {
            paintCellGround(painter, cell, paint);
            paintCellItems(painter, cell, wide, paint, CellItems::all);
            continue;
        }
        underCard(box, [&](bool inCorner) {
            paintCellGround(painter, cell, paint);
            paintCellItems(painter, cell, wide, paint, inCorner ? CellItems::inRoundedCorner : CellItems::all, &rounded);
        });
    }
    // The card's outline. Its straight edges, a pen of width 1 along the middle of the edge
    // pixels, cover those pixels whole: they are filled as strips, and only the rounded corners
    // are stroked, each within its square (the outline near a corner is all that is stroked).
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QColor line = AppColors::color(AppColors::line);
    painter.setPen(QPen(line, 1));
    const QRect outer = card.toAlignedRect();
    const int reach = rounded[0].width();
    if (outer.width() <= 2 * reach || outer.height() <= 2 * reach) {
        QPainterPath outline;
        outline.addRoundedRect(card, AppRadii::card, AppRadii::card);
        painter.drawPath(outline);
        return;
    }
    for (const QRect &corner : rounded) {
        painter.setClipRect(corner);
        painter.drawPath(cardCorners(card, corner));
    }
    painter.setClipping(false);
    painter.fillRect(QRect(outer.left() + reach, outer.top(), outer.width() - 2 * reach, 1), line);
    painter.fillRect(QRect(outer.left() + reach, outer.bottom(), outer.width() - 2 * reach, 1), line);
    painter.fillRect(QRect(outer.left(), outer.top() + reach, 1, outer.height() - 2 * reach), line);
    painter.fillRect(QRect(outer.right(), outer.top() + reach, 1, outer.height() - 2 * reach), line);
}

MonthView::CellPaint MonthView::cellPaint() const
{
    CellPaint paint;
    paint.number = AppTypography::font(AppTextStyle::labelLarge);
    paint.todayNumber = paint.number;
    paint.todayNumber.setWeight(QFont::Bold);
    paint.more = AppTypography::font(AppTextStyle::labelSmall);
    paint.numberHeight = int(std::ceil(AppTypography::lineHeight(AppTextStyle::labelLarge)));
    paint.moreHeight = int(std::ceil(AppTypography::lineHeight(AppTextStyle::labelSmall)));
    paint.tileHeight = entryTileHeight(this, true);
    paint.brand = VelmoraBrand::of(this).brand;
    paint.start = Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    return paint;
}

template <typename Draw>
void MonthView::drawKept(QPainter &painter, const PictureKey &key, QPoint at, Draw draw) const
{
    const QPixmap *picture = m_pictures.object(key);
    if (!picture) {
        auto made = std::make_unique<QPixmap>(key.size * key.pixelRatio);
        made->setDevicePixelRatio(key.pixelRatio);
        made->fill(QColor::fromRgba(key.ground));
        QPainter onPicture(made.get());
        onPicture.setLayoutDirection(layoutDirection());
        draw(onPicture);
        onPicture.end();
        const int cost = pictureCost(*made);
        if (!m_pictures.insert(key, made.release(), cost)) {
            // Larger than the whole cache (a huge window): drawn directly.
            painter.save();
            painter.translate(at);
            draw(painter);
            painter.restore();
            return;
        }
        picture = m_pictures.object(key);
    }
    painter.drawPixmap(at, *picture);
}

void MonthView::paintCellGround(QPainter &painter, int cell, const CellPaint &paint) const
{
    const QDate day = dayAt(cell);
    const QRect box = cellRect(cell);
    const bool inMonth = day.month() == m_focused.month() && day.year() == m_focused.year();
    painter.fillRect(box, AppColors::color(inMonth ? AppColors::surface : AppColors::page));
    painter.setBrush(Qt::NoBrush);
    if (day == m_today) {
        painter.setPen(QPen(paint.brand, 1.5));
        painter.drawRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75));
    } else if (painter.testRenderHint(QPainter::Antialiasing) || painter.deviceTransform().type() > QTransform::TxTranslate) {
        painter.setPen(QPen(AppColors::color(AppColors::line), 1));
        painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        // Unscaled and without antialiasing, a pen of width 1 strokes exactly the cell's edge
        // pixels: filled as four strips that do not overlap, without stroking a path per cell.
        const QColor line = AppColors::color(AppColors::line);
        painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), line);
        painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), line);
        if (box.height() > 2) {
            painter.fillRect(QRect(box.left(), box.top() + 1, 1, box.height() - 2), line);
            painter.fillRect(QRect(box.right(), box.top() + 1, 1, box.height() - 2), line);
        }
    }
}

void MonthView::paintCellItems(QPainter &painter, int cell, bool wide, const CellPaint &paint, CellItems which,
                               const MonthRoundedCorners *rounded) const
{
    // Whether an item of the cell is drawn in this pass, and through a kept picture.
    const auto drawn = [&](const QRect &item) { return which == CellItems::all || reachesRoundedCorner(*rounded, item); };
    const bool kept = which != CellItems::inRoundedCorner;
    const QDate day = dayAt(cell);
    const QRect box = cellRect(cell);
    const bool inMonth = day.month() == m_focused.month() && day.year() == m_focused.year();
    const bool today = day == m_today;
    const QColor &brand = paint.brand;
    const QColor ground = AppColors::color(inMonth ? AppColors::surface : AppColors::page);
    const qreal pixelRatio = paint.pixelRatio;
    const QRect inner = cellInside(box);
    const Qt::Alignment start = paint.start;
    const int numberHeight = paint.numberHeight;
    const QColor numberInk = today ? brand : AppColors::color(inMonth ? AppColors::ink : AppColors::mutedInk);
    const QRect numberLine(inner.left(), inner.top(), inner.width(), numberHeight);
    if (drawn(numberLine)) {
        if (!today) {
            painter.setPen(numberInk);
            dayNumberGlyphs(paint.number).draw(painter, numberLine, start, day.day());
        } else {
            const QString &number = dayNumber(day.day());
            const auto drawNumber = [&](QPainter &on, QRect line) {
                on.setFont(paint.todayNumber);
                on.setPen(numberInk);
                on.drawText(line, start | Qt::AlignVCenter, number);
            };
            if (kept) {
                const PictureKey key{PictureKind::todayNumber, number, ground.rgba(), numberInk.rgba(), 0,
                                     numberLine.size(), pixelRatio};
                drawKept(painter, key, numberLine.topLeft(),
                         [&](QPainter &on) { drawNumber(on, QRect(QPoint(), numberLine.size())); });
            } else {
                drawNumber(painter, numberLine);
            }
        }
    }
    const QList<int> &entries = m_cells[cell];
    if (entries.isEmpty())
        return;
    int y = inner.top() + numberHeight + compactGap;
    if (wide) {
        const int tileHeight = paint.tileHeight;
        const QList<EntryTileLook> &looks = looksOf(cell);
        const qsizetype shown = monthTilesShown(inner, numberHeight, tileHeight, paint.moreHeight, entries.size());
        for (qsizetype position = 0; position < shown && position < looks.size(); ++position) {
            const QRect tile = monthTileRect(inner, numberHeight, tileHeight, position);
            if (!drawn(tile))
                continue;
            const EntryTileLook &look = looks.at(position);
            if (kept) {
                // A tile's picture is found by its whole line, so a repaint cuts no text. The first
                // time, it is made under the line as shown (cut with an ellipsis): tiles cut to
                // the same words share that one picture, kept under each whole line as well.
                const PictureKey lineKey{PictureKind::tile, look.compactLine, ground.rgba(), look.strong.rgba(),
                                         look.light.rgba(), tile.size(), pixelRatio};
                if (const QPixmap *picture = m_pictures.object(lineKey)) {
                    painter.drawPixmap(tile.topLeft(), *picture);
                } else {
                    const QString shown = entryCompactLineShown(look, tile.width());
                    PictureKey shownKey = lineKey;
                    shownKey.kind = PictureKind::tileShown;
                    shownKey.text = shown;
                    drawKept(painter, shownKey, tile.topLeft(), [&](QPainter &on) {
                        paintCompactEntryTile(on, QRectF(QPointF(), tile.size()), look, shown, this);
                    });
                    if (const QPixmap *made = m_pictures.object(shownKey))
                        m_pictures.insert(lineKey, new QPixmap(*made), pictureCost(*made));
                }
            } else {
                paintEntryTile(painter, tile, look, true, this);
            }
        }
        y = monthLineTop(inner, numberHeight, tileHeight, shown);
        if (entries.size() > shown) {
            const QRect area(inner.left(), y, inner.width(), inner.bottom() - y + 1);
            if (!drawn(area))
                return;
            const QColor moreInk = AppColors::color(AppColors::mutedInk);
            const QString &more = moreEntries(entries.size() - shown);
            const auto drawMore = [&](QPainter &on, QRect at) {
                on.setFont(paint.more);
                on.setPen(moreInk);
                on.drawText(at, start | Qt::AlignTop, more);
            };
            if (kept) {
                const PictureKey key{PictureKind::more, more, ground.rgba(), moreInk.rgba(), 0, area.size(), pixelRatio};
                drawKept(painter, key, area.topLeft(), [&](QPainter &on) { drawMore(on, QRect(QPoint(), area.size())); });
            } else {
                drawMore(painter, area);
            }
        }
        return;
    }
    painter.setPen(Qt::NoPen);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 0; i < entries.size() && i < maxDots; ++i) {
        const int offset = int(i) * (dotSize + dotGap);
        const int x = rightToLeft ? inner.right() + 1 - dotSize - offset : inner.left() + offset;
        const QRect dot(x, y, dotSize, dotSize);
        if (!drawn(dot))
            continue;
        painter.setBrush(entryDotColor(this, m_entries.at(entries.at(i))));
        painter.drawEllipse(dot);
    }
}

void MonthView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = cellAt(event->position().toPoint());
    if (cell >= 0)
        Q_EMIT dayOpened(dayAt(cell));
}

bool MonthView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int cell = cellAt(help->pos());
        if (cell >= 0)
            QToolTip::showText(help->globalPos(), cellLabel(cell), this, cellRect(cell));
        else
            QToolTip::hideText();
        return true;
    }
    return AppPaintedView::event(event);
}

void MonthView::changeEvent(QEvent *event)
{
    AppPaintedView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::PaletteChange) {
        forgetTexts();
        updateGeometry();
        update();
        itemsChanged();
    }
}

} // namespace velmora
