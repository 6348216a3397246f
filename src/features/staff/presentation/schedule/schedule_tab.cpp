/*
 * Puts a member's time off and the two week cards together and connects them to the member's data.
 * The week card is bound here, while the list and the this-week card get the staff id and see to
 * their own data.
 */
#include "features/staff/presentation/schedule/schedule_tab.h"

#include "features/staff/presentation/schedule/schedule_cards.h"
#include "features/staff/presentation/schedule/schedule_state.h"
#include "features/staff/presentation/schedule/time_off_views.h"
#include "features/staff/presentation/widgets/staff_schedule.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_page.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QVBoxLayout>

namespace velmora {

namespace {

// The stretch at the end takes the spare height, so the cards stay together at the top.
QWidget *scheduleSideColumn(QWidget *week, QWidget *thisWeek)
{
    auto *side = new QWidget;
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xl);
    column->addWidget(week);
    column->addWidget(thisWeek);
    column->addStretch(1);
    return side;
}

} // namespace

StaffScheduleTab::StaffScheduleTab(const QString &staffId, bool mayEdit, QWidget *parent) : QWidget(parent)
{
    // Made before the header, which takes the list as its child.
    m_list = new TimeOffList(staffId, mayEdit, this);
    m_header = new TimeOffHeader(staffId, mayEdit, m_list, this);
    m_week = new WeekScheduleCard(std::nullopt, this);
    m_week->bind(containerOf(this), workScheduleProvider(staffId));
    if (mayEdit) {
        // The staff id is captured by value because the constructor's reference is gone by the
        // time of a click.
        m_week->setOnEdit([this, staffId](const WorkSchedule &schedule) {
            fireAndForget(showScheduleForm(scheduleSheetOpener(this), staffId, schedule), "editing a member's schedule");
        });
    }
    m_thisWeek = new ThisWeekCard(staffId, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppDetailSlivers(m_header, scheduleSideColumn(m_week, m_thisWeek)));
}

} // namespace velmora
