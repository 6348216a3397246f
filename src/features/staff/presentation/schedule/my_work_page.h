#pragma once

// "My work" ("/my-work"): the signed-in member's own page: their pay slips (each opening the slip's
// own-member page), their week, today and the next six days, and their time off from three months
// back on. It reads only the member's own endpoints. A sign-in not linked to a team profile sees
// one card saying so and nothing is asked; nobody signed in sees nothing.

#include "features/payroll/domain/payslip.h"
#include "features/staff/domain/staff_pay.h"
#include "features/staff/presentation/schedule/schedule_cards.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace velmora {

class TimeOffTile;

class MyWorkPage final : public AppPage {
    Q_OBJECT
public:
    explicit MyWorkPage(QWidget *parent = nullptr);

    // Shown only for a sign-in without a team profile.
    AppEmptyCard *unlinkedCard() const { return m_unlinked; }
    // The linked member's views; null otherwise.
    PagedSliverList<PayslipSummary> *payslips() const { return m_payslips; }
    WeekScheduleCard *weekCard() const { return m_week; }
    ThisWeekCard *thisWeekCard() const { return m_thisWeek; }
    AsyncView *timeOffView() const { return m_timeOff; }
    AppText *noTimeOffText() const { return m_noTimeOff; }
    QList<TimeOffTile *> timeOffTiles() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    enum class Shown { nobody, unlinked, linked };
    void showFor(Shown shown);
    void buildLinked();
    void showTimeOff(const QList<TimeOff> &records);
    void retranslate();

    Shown m_shown = Shown::nobody;
    QPointer<AppEmptyCard> m_unlinked;
    QPointer<PagedSliverList<PayslipSummary>> m_payslips;
    QPointer<AppEmptyCard> m_noPayslips;
    QPointer<WeekScheduleCard> m_week;
    QPointer<ThisWeekCard> m_thisWeek;
    QPointer<AsyncView> m_timeOff;
    QPointer<AppText> m_noTimeOff;
    QPointer<QWidget> m_timeOffRows;
    QPointer<AppText> m_payslipsHeading;
    QPointer<AppText> m_timeOffHeading;
};

} // namespace velmora
