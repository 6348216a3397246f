/*
 * Places form fields side by side in equal columns when there is room and stacks them at full
 * width when there is not. The layout measures and places with one routine, so the height it
 * promises for a width matches what it later applies. AppFieldRow is a thin widget around that
 * layout and passes its fields and questions on to it.
 */
#include "ui/design_system/app_field_row.h"

#include <QLayout>

namespace velmora {

class FieldRowLayout final : public QLayout {
public:
    FieldRowLayout(QWidget *parent, int minWidth) : QLayout(parent), m_minWidth(minWidth)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~FieldRowLayout() override
    {
        // A QLayout subclass owns its items, so they are deleted here; the widgets belong to their
        // parent and survive. takeAt returns null once the list is empty, which ends the loop.
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override
    {
        m_items.append(item);
        invalidate();
    }
    int count() const override { return int(m_items.size()); }
    // Gives null past the end, which is how Qt's walk over a layout knows to stop.
    QLayoutItem *itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem *takeAt(int i) override
    {
        if (i < 0 || i >= m_items.size())
            return nullptr;
        invalidate();
        return m_items.takeAt(i);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override
    {
        int width = 0;
        for (QLayoutItem *item : m_items)
            width += item->sizeHint().width();
        // The preferred width is never below m_minWidth, so the hint always describes the row
        // form. Two fields of 100 with a minimum of 400 give max(212, 400) = 400.
        width = std::max(width + 12 * std::max(0, visibleCount() - 1), m_minWidth);
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSize() const override
    {
        int width = 0;
        for (QLayoutItem *item : m_items)
            width = std::max(width, item->minimumSize().width());
        // The widest single field sets the minimum, since the fields can stack. The height is left
        // at 0 because it depends on the width; heightForWidth answers that.
        return QSize(width, 0);
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    bool isRow(int width) const { return width >= m_minWidth; }
    int minWidth() const { return m_minWidth; }

private:
    int visibleCount() const
    {
        int n = 0;
        // Hidden widgets count as empty, so they take neither a column nor a gap.
        for (QLayoutItem *item : m_items)
            n += item->isEmpty() ? 0 : 1;
        return n;
    }
    static int heightOf(QLayoutItem *item, int width)
    {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    // Returns the height needed at the width of rect and moves the items only when apply is true.
    // With no visible item the height is 0.
    int arrange(const QRect &rect, bool apply) const
    {
        const int n = visibleCount();
        if (n == 0)
            return 0;
        const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
        if (isRow(rect.width())) {
            // Integer division may leave a few pixels unused at the end: three fields in 500 get
            // (500 - 24) / 3 = 158 each, with 2 left over.
            const int share = (rect.width() - 12 * (n - 1)) / n;
            int x = 0;
            int height = 0;
            for (QLayoutItem *item : m_items) {
                if (item->isEmpty())
                    continue;
                const int h = heightOf(item, share);
                if (apply) {
                    // QRect::right() is one less than the true edge, hence the + 1. In a width of
                    // 412 with two shares of 200, right to left puts the first field at 212 and
                    // the second at 0.
                    const int left = rtl ? rect.right() + 1 - x - share : rect.x() + x;
                    item->setGeometry(QRect(left, rect.y(), share, h));
                }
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
            // The gap goes only between visible fields: heights 40 and 60 stack to 40 + 16 + 60 =
            // 116.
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

    QList<QLayoutItem *> m_items;
    int m_minWidth;
};

AppFieldRow::AppFieldRow(const QList<QWidget *> &children, int minWidth, QWidget *parent)
    : QWidget(parent), m_layout(new FieldRowLayout(this, minWidth))
{
    for (QWidget *child : children)
        m_layout->addWidget(child);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    // Answers for the present width, so the result can change with each resize.
    return m_layout->isRow(width());
}

} // namespace velmora
