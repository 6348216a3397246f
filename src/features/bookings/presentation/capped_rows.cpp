/*
 * Makes only the newest rows at first and the others on the first expansion. The slots in `m_rows`
 * follow the list's own indexes and stay null until `build` fills them, so the visible window and
 * each row's place in the column are worked out from indexes. `setExpanded` is where the state
 * changes: it builds, shows or hides, then relabels the toggle and signals.
 */
#include "features/bookings/presentation/capped_rows.h"

#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_button.h"

#include <QApplication>

#include <algorithm>
#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

// A cap below 1 becomes 1 and a negative count becomes 0, so a list with entries shows at least
// one row.
CappedRows::CappedRows(qsizetype count, qsizetype cap, Newest newest, int spacing, MakeRow makeRow, QWidget *parent)
    : QWidget(parent), m_cap(std::max<qsizetype>(cap, 1)), m_newest(newest), m_makeRow(std::move(makeRow)),
      m_column(new QVBoxLayout), m_rows(std::max<qsizetype>(count, 0), nullptr)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    layout->addLayout(m_column);
    for (qsizetype index = collapsedBegin(); index < collapsedEnd(); ++index)
        build(index);
    if (m_rows.size() > m_cap) {
        m_toggle = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small);
        layout->addWidget(m_toggle, 0, Qt::AlignLeading);
        connect(m_toggle, &AppButton::clicked, this, [this] { setExpanded(!m_expanded); });
    }
    retranslate();
}

// With 12 rows and a cap of 5, the collapsed window is 0 to 5 when the newest come first and 7 to
// 12 when they come last, the end not included.
qsizetype CappedRows::collapsedBegin() const
{
    return m_newest == Newest::first ? 0 : std::max<qsizetype>(m_rows.size() - m_cap, 0);
}

qsizetype CappedRows::collapsedEnd() const
{
    return m_newest == Newest::first ? std::min(m_cap, m_rows.size()) : m_rows.size();
}

void CappedRows::build(qsizetype index)
{
    if (m_rows.at(index))
        return;
    QWidget *row = m_makeRow(index);
    m_rows[index] = row;
    // Its place among the rows built so far: after every built row of a lower index.
    int at = 0;
    // Unbuilt rows are not in the layout, so an index is no position: with rows 7 to 11 built, row
    // 0 goes in at 0 and row 1 at 1, ahead of them.
    for (qsizetype before = 0; before < index; ++before)
        at += m_rows.at(before) ? 1 : 0;
    m_column->insertWidget(at, row);
}

void CappedRows::setExpanded(bool expanded)
{
    if (!m_toggle || expanded == m_expanded)
        return;
    m_expanded = expanded;
    const qsizetype begin = collapsedBegin();
    const qsizetype end = collapsedEnd();
    if (expanded) {
        for (qsizetype index = 0; index < m_rows.size(); ++index)
            build(index);
    }
    QWidget *focused = QApplication::focusWidget();
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        QWidget *row = m_rows.at(index);
        if (!row || (index >= begin && index < end))
            continue;
        // The focus moves before the row is hidden, as Qt would otherwise pass it to a widget of
        // its own choosing.
        if (!expanded && focused && row->isAncestorOf(focused))
            m_toggle->setFocus(Qt::OtherFocusReason);
        row->setVisible(expanded);
    }
    retranslate();
    Q_EMIT expandedChanged(m_expanded);
}

QList<QWidget *> CappedRows::builtRows() const
{
    QList<QWidget *> built;
    for (QWidget *row : m_rows) {
        if (row)
            built.append(row);
    }
    return built;
}

qsizetype CappedRows::shownCount() const
{
    return m_expanded ? m_rows.size() : collapsedEnd() - collapsedBegin();
}

void CappedRows::retranslate()
{
    if (!m_toggle)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_toggle->setLabel(m_expanded ? texts.bookingShowFewer() : texts.reportShowAll());
}

void CappedRows::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
