#pragma once

// The badges of a crew call's warnings, shown by the events' crew views and a member's shifts.

#include "features/staff/domain/crew_warning.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace velmora {

class AppBadge;

// One warning-tone badge per warning the set holds, always in the order "On leave" (a beach
// umbrella) then "Off schedule" (a clock), whatever order they came in; they wrap, 4 apart. An
// empty set shows nothing and takes no room.
class CrewWarningBadges final : public QWidget {
    Q_OBJECT
public:
    explicit CrewWarningBadges(QSet<CrewWarning> warnings = {}, QWidget *parent = nullptr);

    void setWarnings(const QSet<CrewWarning> &warnings);
    const QSet<CrewWarning> &warnings() const { return m_warnings; }
    // The labels of the badges shown, in their order.
    QStringList labels() const;
    // The badges shown, in their order.
    QList<AppBadge *> shownBadges() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QSet<CrewWarning> m_warnings;
    // One per warning, in the fixed order.
    QList<AppBadge *> m_badges;
};

} // namespace velmora
