#pragma once

// The month view: a header of seven short weekday names and six weeks of day cells from the grid's
// first day, in one card. A cell shows its day of the month (in the interface language's digits)
// and, at 720 pixels or more, up to three compact tiles and "+n" for the rest; narrower, one dot
// per entry (up to six). Pressing a cell opens its day. The grid is painted by hand: one view, no
// widget per cell, so a month of thousands of entries costs only what it shows. Assistive
// technology reads each day (a button opening it, named by `cellLabel`) followed by each of its
// entries (a text: status and title, with the details as its description), as painted items.

#include "features/calendar/domain/calendar.h"
#include "features/calendar/presentation/calendar_entry_tile.h"
#include "kit/design_system/app_painted_view.h"

#include <QCache>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QPixmap>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <QList>
#include <QRect>
#include <QWidget>

namespace velmora {

// The squares at the month card's corners that its rounded outline cuts.
using MonthRoundedCorners = std::array<QRect, 4>;

class MonthView final : public AppPaintedView {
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

    int paintedItemCount() const override;
    Item paintedItem(int index) const override;
    void pressPaintedItem(int index) override;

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
        int moreHeight = 0; // the "+n" line's
        QColor brand;
        Qt::Alignment start;
        qreal pixelRatio = 1; // the painted device's
    };
    CellPaint cellPaint() const;
    // How many of a wide cell's entries it shows as tiles (the rest counted on its "+n" line).
    qsizetype tilesShown(int cell) const;
    // A cell's tiles, "+n" and today's number are kept as opaque pictures on the cell's ground,
    // made when first painted: drawing the same text anew every paint (shaping, eliding, glyph
    // runs) was most of a month's painting. The other day numbers are drawn from their glyphs.
    // The key is everything the picture shows, so new entries, another size, colour or direction
    // make new pictures; the language's and theme's changes drop them all.
    enum class PictureKind : quint8 { tile, tileShown, todayNumber, more };
    struct PictureKey {
        PictureKind kind;
        QString text;
        QRgb ground;
        QRgb ink;
        QRgb tone;
        QSize size;
        qreal pixelRatio;
        bool operator==(const PictureKey &) const = default;
        friend size_t qHash(const PictureKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, quint8(key.kind), key.text, key.ground, key.ink, key.tone, key.size.width(),
                              key.size.height(), key.pixelRatio);
        }
    };
    // A cell's ground and outline (or today's frame), then what it shows: its day number, tiles
    // and "+n" (wide) or dots. Items are drawn through the kept pictures (`all`), except, within
    // the square of a rounded corner, those that reach into it (`inRoundedCorner`, drawn directly
    // under the cut): a picture's ground laid again under the cut would change its edge.
    enum class CellItems : quint8 { all, inRoundedCorner };
    void paintCellGround(QPainter &painter, int cell, const CellPaint &paint) const;
    void paintCellItems(QPainter &painter, int cell, bool wide, const CellPaint &paint, CellItems which,
                        const MonthRoundedCorners *rounded = nullptr) const;
    template <typename Draw>
    void drawKept(QPainter &painter, const PictureKey &key, QPoint at, Draw draw) const;
    const QList<EntryTileLook> &looksOf(int cell) const;
    // The cell of a painted item and its place among the cell's entries (-1 for the day itself).
    std::pair<int, int> itemPlace(int index) const;
    const QString &dayNumber(int day) const;
    // "+" and the count of the entries a wide cell has no room for.
    const QString &moreEntries(qsizetype hidden) const;
    // The days of the month (1 to 31) in the language's digits, laid out once as one line of
    // text: each cell's number is drawn from its glyphs (shaping some forty short texts one by
    // one was a fifth of a month's first paint). Today's number, in bold, is drawn as a text.
    class DayNumberGlyphs;
    const DayNumberGlyphs &dayNumberGlyphs(const QFont &font) const;
    void forgetTexts();

    QDate m_focused;
    QDate m_firstDay;
    QDate m_today;
    QList<CalendarEntry> m_entries;
    // The positions in `m_entries` of each cell's entries, in their order.
    std::array<QList<int>, cells> m_cells;
    // Where each cell's painted items begin (its day, then its entries); the last is their count.
    std::array<int, cells + 1> m_itemStarts{};
    // Made when first painted: the looks of the shown tiles only, the day numbers of the language.
    mutable std::array<std::optional<QList<EntryTileLook>>, cells> m_looks;
    mutable QHash<int, QString> m_dayNumbers;
    mutable QHash<qsizetype, QString> m_moreTexts;
    mutable std::shared_ptr<const DayNumberGlyphs> m_numberGlyphs;
    mutable QCache<PictureKey, QPixmap> m_pictures;
};

} // namespace velmora
