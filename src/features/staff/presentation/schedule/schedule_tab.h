#pragma once

// The schedule tab of a member's page: the member's time off (header and list) as the main part,
// the week card and the this-week card beside it (380 wide; above it on narrow windows).

#include <QWidget>

#include <QString>

namespace velmora {

class ThisWeekCard;
class TimeOffHeader;
class TimeOffList;
class WeekScheduleCard;

class StaffScheduleTab final : public QWidget {
    Q_OBJECT
public:
    // `mayEdit`: the member allows edit; it offers the schedule's edit and the time-off sheet.
    // Made inside the page (`parent` given): its views find the page's container through it.
    StaffScheduleTab(const QString &staffId, bool mayEdit, QWidget *parent);

    TimeOffHeader *timeOffHeader() const { return m_header; }
    TimeOffList *timeOffList() const { return m_list; }
    WeekScheduleCard *weekCard() const { return m_week; }
    ThisWeekCard *thisWeekCard() const { return m_thisWeek; }

private:
    TimeOffHeader *m_header;
    TimeOffList *m_list;
    WeekScheduleCard *m_week;
    ThisWeekCard *m_thisWeek;
};

} // namespace velmora
