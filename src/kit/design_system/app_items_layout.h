#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>
#include <QWidget>

namespace velmora {

// The base of the kit's own layouts (wrapping rows, page columns, detail columns, field rows): it
// owns its items and answers height-for-width questions; a layout only says how it arranges its
// items in a rectangle (`arrange`), once to measure and once to place them.
class AppItemsLayout : public QLayout {
public:
    using QLayout::QLayout;
    ~AppItemsLayout() override
    {
        while (QLayoutItem *item = AppItemsLayout::takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *item) override
    {
        m_items.append(item);
        invalidate();
    }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem *item = m_items.takeAt(index);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    QSize minimumSize() const override { return {0, 0}; }
    QSize sizeHint() const override
    {
        int width = 0;
        for (QLayoutItem *item : m_items)
            width = std::max(width, item->sizeHint().width());
        return QSize(width, heightForWidth(width));
    }

protected:
    // Lays the items out in `rect` (placing them only when `apply`) and returns the height used.
    virtual int arrange(const QRect &rect, bool apply) const = 0;

    static int heightOf(QLayoutItem *item, int width)
    {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    }
    bool rightToLeft() const
    {
        return parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    }
    // `r`, given for a left-to-right line inside `area`, placed for the layout's direction.
    QRect placed(const QRect &area, const QRect &r) const
    {
        return QStyle::visualRect(rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, area, r);
    }
    int shownCount() const
    {
        int n = 0;
        for (QLayoutItem *item : m_items)
            n += item->isEmpty() ? 0 : 1;
        return n;
    }

    QList<QLayoutItem *> m_items;
};

} // namespace velmora
