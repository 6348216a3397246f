#pragma once

// A member's time off as lists show it: one record as a row, the days line of a record, and the
// schedule tab's time-off section (its header with "Add time off" and the member's paged list).
// Adding and editing open the time-off sheet, whose Remove is the one removal.

#include "features/staff/domain/staff_pay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tap_area.h"

#include <QString>
#include <QWidget>

namespace velmora {

class AppButton;
class AppFormatters;
class AppIconView;
class AppLocalizations;
class AppText;
template <typename T>
class PagedSliverList;

// Where a sheet opened from `view` stands and says what it saved: the page around it, which
// outlives the tab and rows a write rebuilds; `view` itself outside a page.
QWidget *scheduleSheetOpener(QWidget *view);

// The record's days: "30 Dec – Sat, 2 Jan 2027 · 3 days", or "Wed, 16 Dec 2026 · 1 day" for one day.
QString timeOffDays(const AppLocalizations &texts, const AppFormatters &formatters, const TimeOff &timeOff);

// One record: a beach (amber for unpaid leave, else the brand colour), the type, the days in
// grey, the note when set and "Recorded by …" when known. A record that may be edited ends with a
// chevron and opens the time-off sheet on a tap; otherwise the row does nothing.
class TimeOffTile final : public AppTapArea {
    Q_OBJECT
public:
    TimeOffTile(TimeOff timeOff, bool mayEdit, QWidget *parent = nullptr);

    const TimeOff &timeOff() const { return m_timeOff; }
    AppIconView *leadingIcon() const { return m_icon; }
    AppText *titleText() const { return m_title; }
    AppText *daysText() const { return m_days; }
    AppText *noteText() const { return m_note; }
    AppText *recordedText() const { return m_recorded; }
    // Null when the row may not be edited.
    AppIconView *chevron() const { return m_chevron; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    TimeOff m_timeOff;
    AppIconView *m_icon;
    AppText *m_title;
    AppText *m_days;
    AppText *m_note;
    AppText *m_recorded;
    AppIconView *m_chevron = nullptr;
};

// The member's time off, every record past and future in the server's order, 30 a page in grouped
// rows; "No time off recorded." on a white card when there is none.
class TimeOffList final : public QWidget {
    Q_OBJECT
public:
    TimeOffList(QString staffId, bool mayEdit, QWidget *parent = nullptr);
    PagedSliverList<TimeOff> *list() const { return m_list; }

private:
    PagedSliverList<TimeOff> *m_list;
};

// "Time off" with "Unpaid leave comes off their pay." over the member's list; "Add time off" when
// the member may be edited.
class TimeOffHeader final : public AppSection {
    Q_OBJECT
public:
    TimeOffHeader(QString staffId, bool mayEdit, QWidget *child, QWidget *parent = nullptr);
    // Null when the member may not be edited.
    AppButton *addButton() const { return m_add; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_staffId;
    AppButton *m_add = nullptr;
};

} // namespace velmora
