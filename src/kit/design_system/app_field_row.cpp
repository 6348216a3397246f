/*
 * Arranges fields in equal columns or in a stack, chosen by comparing the width at hand with a
 * minimum. The layout does the work in arrange(), which just measures when `apply` is false and
 * skips empty items, such as hidden widgets. AppFieldRow installs that layout and passes fields to
 * it.
 */
#include "kit/design_system/app_field_row.h"

#include "kit/design_system/app_items_layout.h"

namespace velmora {

class FieldRowLayout final : public AppItemsLayout {
public:
    FieldRowLayout(QWidget *parent, int minWidth) : AppItemsLayout(parent), m_minWidth(minWidth)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    // Prefers one row: the width is never below the minimum, so isRow() holds for it. Three fields
    // of 100 give 300 + 24 = 324, raised to 420 if that is the minimum.
    QSize sizeHint() const override
    {
        int width = 0;
        for (QLayoutItem *item : m_items)
            width += item->sizeHint().width();
        width = std::max(width + 12 * std::max(0, shownCount() - 1), m_minWidth);
        return QSize(width, heightForWidth(width));
    }
    // A stack needs the width of its widest field; the height stays 0 because it depends on the
    // width given.
    QSize minimumSize() const override
    {
        int width = 0;
        for (QLayoutItem *item : m_items)
            width = std::max(width, item->minimumSize().width());
        return QSize(width, 0);
    }
    bool isRow(int width) const { return width >= m_minWidth; }
    int minWidth() const { return m_minWidth; }

protected:
    int arrange(const QRect &rect, bool apply) const override
    {
        const int n = shownCount();
        // Also keeps the share below from dividing by zero.
        if (n == 0)
            return 0;
        if (isRow(rect.width())) {
            // Whole pixels: 440 wide with three fields gives (440 - 24) / 3 = 138, and the 2 left
            // over stay unused.
            const int share = (rect.width() - 12 * (n - 1)) / n;
            int x = rect.x();
            int height = 0;
            for (QLayoutItem *item : m_items) {
                if (item->isEmpty())
                    continue;
                const int h = heightOf(item, share);
                if (apply)
                    item->setGeometry(placed(rect, QRect(x, rect.y(), share, h)));
                x += share + 12;
                height = std::max(height, h);
            }
            return height;
        }
        int y = rect.y();
        bool first = true;
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            // The gap goes before each field but the first: two of 56 take 56 + 16 + 56 = 128.
            if (!first)
                y += 16;
            first = false;
            const int h = heightOf(item, rect.width());
            if (apply)
                item->setGeometry(QRect(rect.x(), y, rect.width(), h));
            y += h;
        }
        return y - rect.y();
    }

private:
    int m_minWidth;
};

AppFieldRow::AppFieldRow(const QList<QWidget *> &children, int minWidth, QWidget *parent)
    : QWidget(parent), m_layout(new FieldRowLayout(this, minWidth))
{
    for (QWidget *child : children)
        m_layout->addWidget(child);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells a parent layout to ask for the height at a given width, since stacking makes the row
    // taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AppFieldRow::addField(QWidget *field)
{
    m_layout->addWidget(field);
}

int AppFieldRow::minWidth() const
{
    return m_layout->minWidth();
}

bool AppFieldRow::isRow() const
{
    return m_layout->isRow(width());
}

} // namespace velmora
