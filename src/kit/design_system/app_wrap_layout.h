#pragma once

#include "kit/design_system/app_items_layout.h"

namespace velmora {

// Lays its items out in lines, left to right in the reading direction, starting a new line when
// the next item does not fit. Lines are packed at the start or at the end.
class AppWrapLayout final : public AppItemsLayout {
public:
    explicit AppWrapLayout(QWidget *parent = nullptr, int spacing = 8, int runSpacing = 8);

    // Qt::AlignLeading (default), Qt::AlignHCenter or Qt::AlignTrailing: where each line is packed.
    void setLineAlignment(Qt::Alignment alignment);
    // Items of a line share its height and sit at its top, centre or bottom.
    void setCrossAlignment(Qt::Alignment alignment);

    QSize minimumSize() const override;
    QSize sizeHint() const override;

    // The number of lines at a width.
    int lineCountFor(int width) const;

protected:
    int arrange(const QRect &rect, bool apply) const override { return arrangeLines(rect, apply, nullptr); }

private:
    int arrangeLines(const QRect &rect, bool apply, int *lines) const;

    int m_spacing;
    int m_runSpacing;
    Qt::Alignment m_lineAlignment = Qt::AlignLeading;
    Qt::Alignment m_crossAlignment = Qt::AlignVCenter;
};

} // namespace velmora
