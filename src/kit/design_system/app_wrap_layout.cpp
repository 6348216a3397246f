/*
 * Breaks items into lines greedily and places them. `arrangeLines` does this in two passes: the
 * first groups the non-empty items into lines, the second walks the lines downwards and moves
 * items only when `apply` is set. Measuring, counting and placing therefore share the same breaks.
 * The size hints do not wrap: the preferred size is one long line, the minimum is the largest
 * single item.
 */
#include "kit/design_system/app_wrap_layout.h"

#include <QWidget>

namespace velmora {

AppWrapLayout::AppWrapLayout(QWidget *parent, int spacing, int runSpacing)
    : AppItemsLayout(parent), m_spacing(spacing), m_runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

void AppWrapLayout::setLineAlignment(Qt::Alignment alignment)
{
    m_lineAlignment = alignment;
    invalidate();
}

void AppWrapLayout::setCrossAlignment(Qt::Alignment alignment)
{
    m_crossAlignment = alignment;
    invalidate();
}

// A dry run: the zero height does no harm, as breaks depend on width alone. The margins count as
// part of `width`, and a layout with nothing to show has 0 lines.
int AppWrapLayout::lineCountFor(int width) const
{
    int lines = 0;
    arrangeLines(QRect(0, 0, width, 0), false, &lines);
    return lines;
}

QSize AppWrapLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize AppWrapLayout::sizeHint() const
{
    // One line of everything.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The gap goes before every shown item but the first: widths 50, 30 and 20 with spacing 8
        // give 116.
        width += hint.width() + (shown++ ? m_spacing : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

int AppWrapLayout::arrangeLines(const QRect &rect, bool apply, int *lineCount) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    // Margins can use up the whole rectangle; the floor of 1 keeps item widths from being capped
    // at zero or less.
    const int width = std::max(1, area.width());

    struct Line {
        QList<QLayoutItem *> items;
        int width = 0;
        int height = 0;
    };
    QList<Line> lines;
    Line current;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // An item wider than the area is narrowed to it, and its height is then asked for at that
        // width.
        const int w = std::min(hint.width(), width);
        const int needed = current.items.isEmpty() ? w : current.width + m_spacing + w;
        // With width 100 and spacing 8, items of 50 and 40 need 98 and share a line; a third of 30
        // would need 136 and starts the next. The first item of a line is always accepted, so no
        // line is empty.
        if (!current.items.isEmpty() && needed > width) {
            lines.append(current);
            current = Line();
        }
        current.width = current.items.isEmpty() ? w : current.width + m_spacing + w;
        const int h = heightOf(item, w);
        current.height = std::max(current.height, h);
        current.items.append(item);
    }
    if (!current.items.isEmpty())
        lines.append(current);

    const bool rtl = rightToLeft();
    const bool packEnd = m_lineAlignment & Qt::AlignTrailing;
    const bool centred = m_lineAlignment & Qt::AlignHCenter;
    int y = area.top();
    for (int i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        if (i > 0)
            y += m_runSpacing;
        if (apply) {
            // Offset from the start edge in reading order.
            int offset = packEnd ? width - line.width : centred ? (width - line.width) / 2 : 0;
            for (QLayoutItem *item : line.items) {
                const QSize hint = item->sizeHint();
                // Must stay the same sums as in the first pass, or the items would not match the
                // line's measured width and height.
                const int w = std::min(hint.width(), width);
                const int h = heightOf(item, w);
                int top = y;
                if (m_crossAlignment & Qt::AlignVCenter)
                    top = y + (line.height - h) / 2;
                else if (m_crossAlignment & Qt::AlignBottom)
                    top = y + line.height - h;
                // `offset` counts from the reading start, so right to left is mirrored here: in an
                // area 100 wide, a first item of 30 lands at 70.
                const int x = rtl ? area.left() + width - offset - w : area.left() + offset;
                item->setGeometry(QRect(x, top, w, h));
                offset += w + m_spacing;
            }
        }
        // Outside the `apply` branch, so that a dry run returns the same height as a real one.
        y += line.height;
    }
    if (lineCount)
        *lineCount = int(lines.size());
    return y - area.top() + m.top() + m.bottom();
}

} // namespace velmora
