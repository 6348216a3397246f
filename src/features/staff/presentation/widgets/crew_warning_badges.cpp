/*
 * Shows a set of crew warnings as badges in a fixed order. One badge for each entry of
 * `crewWarningOrder` is built in the constructor and kept, so index i means the same warning in
 * that list and in `m_badges`. A new set toggles visibility and builds nothing, and hidden badges
 * are relabelled along with the shown ones.
 */
#include "features/staff/presentation/widgets/crew_warning_badges.h"

#include "features/staff/presentation/staff_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QEvent>

namespace velmora {

namespace {

// The order the badges show in.
const QList<CrewWarning> crewWarningOrder{CrewWarning::onLeave, CrewWarning::offSchedule};
constexpr int crewWarningGap = 4;

// Whatever is not `onLeave` gets the schedule icon, so a new warning needs a case here as well as
// a place in the order list.
AppIcon crewWarningIcon(CrewWarning warning)
{
    return warning == CrewWarning::onLeave ? AppIcon::named(QStringLiteral("beach_access")) : AppIcon::schedule();
}

} // namespace

CrewWarningBadges::CrewWarningBadges(QSet<CrewWarning> warnings, QWidget *parent) : QWidget(parent)
{
    auto *row = new AppWrapLayout(this, crewWarningGap, crewWarningGap);
    row->setContentsMargins(0, 0, 0, 0);
    for (CrewWarning warning : crewWarningOrder) {
        auto *badge = new AppBadge(QString(), AppTone::warning, crewWarningIcon(warning));
        m_badges.append(badge);
        row->addWidget(badge);
    }
    setWarnings(warnings);
}

void CrewWarningBadges::setWarnings(const QSet<CrewWarning> &warnings)
{
    m_warnings = warnings;
    for (qsizetype i = 0; i < m_badges.size(); ++i)
        m_badges.at(i)->setVisible(m_warnings.contains(crewWarningOrder.at(i)));
    // Qt layouts skip hidden widgets, so hiding the row itself gives its space back to the layout
    // around it.
    setVisible(!m_warnings.isEmpty());
    retranslate();
}

// Asks the set and not `isVisible()`, which is false for a child while an ancestor is hidden, for
// instance before the window is first shown.
QList<AppBadge *> CrewWarningBadges::shownBadges() const
{
    QList<AppBadge *> shown;
    for (qsizetype i = 0; i < m_badges.size(); ++i) {
        if (m_warnings.contains(crewWarningOrder.at(i)))
            shown.append(m_badges.at(i));
    }
    return shown;
}

QStringList CrewWarningBadges::labels() const
{
    QStringList shown;
    for (const AppBadge *badge : shownBadges())
        shown.append(badge->label());
    return shown;
}

void CrewWarningBadges::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    for (qsizetype i = 0; i < m_badges.size(); ++i)
        m_badges.at(i)->setLabel(StaffLabels::crewWarning(texts, crewWarningOrder.at(i)));
}

void CrewWarningBadges::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
