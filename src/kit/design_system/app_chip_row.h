#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace velmora {

// A row of chips, 8 apart, as tall as the tallest and packed at the start; narrower than its chips,
// it scrolls sideways (the wheel too), its scroll bar hidden.
//
// A row of many chips may be filled as it is seen: `wantsMore` is told whenever the views it
// holds reach less than a width of the row past what it shows (shown, resized, scrolled), or
// when the last of them takes the keyboard focus, and the owner appends the next ones.
class AppChipRow : public QWidget {
    Q_OBJECT
public:
    explicit AppChipRow(QWidget *parent = nullptr);

    // Replaces the views of the row (the ones it had are deleted).
    void setItems(const QList<QWidget *> &items);
    // Adds views after the last one, next to it in the keyboard's order too.
    void appendItems(const QList<QWidget *> &items);
    QList<QWidget *> items() const { return m_items; }
    // Whether the chips are wider than the row (it scrolls).
    bool isScrollable() const;
    QScrollArea *scrollArea() const { return m_scroll; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void wantsMore();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitTrack();
    // Tells `wantsMore` when the views end within a width of the row past what it shows.
    void checkReach();

    QScrollArea *m_scroll;
    QWidget *m_track;
    QHBoxLayout *m_row;
    QList<QWidget *> m_items;
};

} // namespace velmora
