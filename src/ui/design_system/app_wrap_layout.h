#pragma once

#include <QLayout>
#include <QList>

namespace velmora {

// Lays its items out in lines, left to right in the reading direction, starting a new line when
// the next item does not fit. Lines are packed at the start or at the end.
class AppWrapLayout final : public QLayout {
public:
    explicit AppWrapLayout(QWidget *parent = nullptr, int spacing = 8, int runSpacing = 8);
    ~AppWrapLayout() override;

    // Qt::AlignLeading (default) or Qt::AlignTrailing: where each line is packed.
    void setLineAlignment(Qt::Alignment alignment);
    // Items of a line share its height and sit at its top, centre or bottom.
    void setCrossAlignment(Qt::Alignment alignment);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // The number of lines at a width.
    int lineCountFor(int width) const;

private:
    int arrange(const QRect &rect, bool apply, int *lines = nullptr) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
    int m_runSpacing;
    Qt::Alignment m_lineAlignment = Qt::AlignLeading;
    Qt::Alignment m_crossAlignment = Qt::AlignVCenter;
};

} // namespace velmora
