#pragma once

#include <QList>
#include <QWidget>

namespace velmora {

// Fields side by side when there is room: at least `minWidth` wide, one row aligned at the top,
// each field an equal share, 12 apart; narrower, the fields stacked, 16 apart.
class AppFieldRow : public QWidget {
    Q_OBJECT
public:
    explicit AppFieldRow(const QList<QWidget *> &children, int minWidth = 420, QWidget *parent = nullptr);

    void addField(QWidget *field);
    int minWidth() const;
    // Whether the fields stand side by side now.
    bool isRow() const;

private:
    class FieldRowLayout *m_layout;
};

} // namespace velmora
