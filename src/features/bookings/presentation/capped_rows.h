#pragma once

// A column of a booking's long lists (its history, its payments) that stays as light for a booking
// with hundreds of entries as for one with five: only the newest few rows are built and shown, with
// a "Show all" button under them; the rest are built the first time they are asked for, and
// "Show fewer" hides them again. Rows are made by the card on demand, by their index in the
// list's own order, and always stand in that order.

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace velmora {

class AppButton;

class CappedRows final : public QWidget {
    Q_OBJECT
public:
    // Which end of the list holds the newest entries, the ones shown while collapsed.
    enum class Newest { first, last };
    using MakeRow = std::function<QWidget *(qsizetype index)>;

    // `count` rows, `cap` of them shown while collapsed, `spacing` between rows.
    CappedRows(qsizetype count, qsizetype cap, Newest newest, int spacing, MakeRow makeRow, QWidget *parent = nullptr);

    qsizetype count() const { return m_rows.size(); }
    qsizetype cap() const { return m_cap; }
    bool isExpanded() const { return m_expanded; }
    // Builds the rows not built yet and shows every row, or hides all but the newest `cap`.
    // The toggle keeps the keyboard focus; focus inside a row being hidden moves to the toggle.
    void setExpanded(bool expanded);
    // The rows built so far, in the list's order (all of them once expanded).
    QList<QWidget *> builtRows() const;
    // How many rows are shown now.
    qsizetype shownCount() const;
    // "Show all" / "Show fewer"; null when every row fits under the cap.
    AppButton *toggle() const { return m_toggle; }

Q_SIGNALS:
    // Only on a change (a press of the toggle, or `setExpanded` with the other state).
    void expandedChanged(bool expanded);

protected:
    void changeEvent(QEvent *event) override;

private:
    // The first index shown while collapsed, and one past the last.
    qsizetype collapsedBegin() const;
    qsizetype collapsedEnd() const;
    void build(qsizetype index);
    void retranslate();

    qsizetype m_cap;
    Newest m_newest;
    MakeRow m_makeRow;
    QVBoxLayout *m_column;
    QList<QWidget *> m_rows; // null: not built yet
    AppButton *m_toggle = nullptr;
    bool m_expanded = false;
};

} // namespace velmora
