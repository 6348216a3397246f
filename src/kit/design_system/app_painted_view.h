#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace velmora {

// A view that paints many things a person tells apart (the days of a month, the entries of a
// week) by hand, without a widget for each. Assistive technology reads each of them as an item of
// its own, in reading order, as it reads the kit's other views: a pressable item is a button whose
// press does what a click on it does, the others are texts. A view derives from it, answers for
// its items, and calls `itemsChanged()` whenever what they are changes (new data, a language
// switch); their places at another size are asked again each time.
class AppPaintedView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    struct Item {
        QString name;        // read first: what the item is ("Tue, 2 Jun 2026, 5 entries")
        QString description; // read on request; may be empty
        QRect rect;          // where it is drawn, in the view's coordinates (empty: not drawn now)
        bool pressable = false;
    };

    // The items, in reading order.
    virtual int paintedItemCount() const = 0;
    // An item by its index (0 … count - 1).
    virtual Item paintedItem(int index) const = 0;
    // Does what a click on the item does; nothing for an item that is not pressable.
    virtual void pressPaintedItem(int index) = 0;

protected:
    // Tells assistive technology that the items are others now.
    void itemsChanged();
};

} // namespace velmora
