#pragma once

// A member's Pay tab: beside the month's bonuses and deductions, the pay in force (and a change
// already scheduled) and the whole pay timeline. The sheets that enter pay open from here.

#include "features/staff/domain/staff_pay.h"
#include "kit/design_system/app_tone.h"
#include "platform/state/async_value.h"
#include "shared/state/month_cursor.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppButton;
class AppFormatters;
class AppIconButton;
class AppLocalizations;
class AppPeriodSwitcher;
class AppSection;
class AppText;
class AsyncView;
class VelmoraKitLocalizations;
template <typename T>
class PagedSliverList;

// One line of a record: the pay type's label and its rate with the period ("Monthly salary · $2,000
// a month").
QString payDescription(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                       const AppFormatters &formatters, const Compensation &record);

// The current pay and the scheduled change of one member, with "Change pay" ("Set pay" for a
// member without any record), which opens the pay sheet on the scheduled record, else the
// current one.
class CompensationCard final : public QWidget {
    Q_OBJECT
public:
    explicit CompensationCard(QString staffId, QWidget *parent);

    AsyncView *asyncView() const { return m_async; }
    AppSection *section() const { return m_section; }
    AppButton *changeButton() const { return m_change; }
    // The scheduled change's box; null when none is scheduled.
    QWidget *scheduledBox() const { return m_scheduled; }
    // The record the pay sheet starts from.
    const std::optional<Compensation> &startRecord() const { return m_start; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showPay(const CompensationHistory &pay);

    QString m_staffId;
    std::optional<CompensationHistory> m_pay;
    std::optional<Compensation> m_start;
    AsyncView *m_async;
    AppSection *m_section;
    QWidget *m_body;
    AppButton *m_change;
    QPointer<QWidget> m_scheduled;
};

// Every pay record of one member as a timeline, newest first: each with its badge, what it pays,
// what it replaced, its extras, its note and who recorded it when.
class PayHistoryCard final : public QWidget {
    Q_OBJECT
public:
    explicit PayHistoryCard(QString staffId, QWidget *parent);

    AsyncView *asyncView() const { return m_async; }
    // The entries shown, in order.
    QList<QWidget *> entries() const { return m_entries; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showPay(const CompensationHistory &pay);

    std::optional<CompensationHistory> m_pay;
    AppSection *m_section;
    AsyncView *m_async;
    QWidget *m_body;
    QList<QWidget *> m_entries;
};

// What one bonus or deduction row shows.
struct AdjustmentLook {
    QString iconName;
    AppTone tone = AppTone::success;
    QString label;
    // Negated for a deduction.
    QString amount;
    QString details;
    std::optional<QString> note;
    std::optional<QString> payslipNumber;
    // Only while no pay slip holds it.
    bool removable = false;
};

// One bonus or deduction: its type, amount, day, recorder, note, pay slip badge, and a remove
// button while no pay slip holds it.
class AdjustmentTile final : public QWidget {
    Q_OBJECT
public:
    AdjustmentTile(const AdjustmentLook &look, const QString &removeTooltip, std::function<void()> onRemove,
                   QWidget *parent = nullptr);

    const AdjustmentLook &look() const { return m_look; }
    // Null when the entry cannot be removed here.
    AppIconButton *removeButton() const { return m_remove; }

private:
    AdjustmentLook m_look;
    AppIconButton *m_remove = nullptr;
};

AdjustmentLook bonusLook(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                         const AppFormatters &formatters, const Bonus &bonus);
AdjustmentLook deductionLook(const AppLocalizations &texts, const VelmoraKitLocalizations &kit,
                             const AppFormatters &formatters, const Deduction &deduction);

// The month switcher, the buttons that open the bonus and deduction sheets, and the month's two
// lists with their totals. The month never goes past the current one.
class AdjustmentsBlock final : public QWidget {
    Q_OBJECT
public:
    explicit AdjustmentsBlock(QString staffId, QWidget *parent);

    AppPeriodSwitcher *switcher() const { return m_switcher; }
    AppButton *addBonusButton() const { return m_addBonus; }
    AppButton *addDeductionButton() const { return m_addDeduction; }
    AppText *bonusTotals() const { return m_bonusTotals; }
    AppText *deductionTotals() const { return m_deductionTotals; }
    PagedSliverList<Bonus> *bonusList() const { return m_bonuses; }
    PagedSliverList<Deduction> *deductionList() const { return m_deductions; }
    // The first day of the month shown.
    QDate month() const { return m_month; }

    // Asks, then removes; says "Removed." or the failure in a snack bar.
    QCoro::Task<void> removeBonus(Bonus bonus);
    QCoro::Task<void> removeDeduction(Deduction deduction);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showMonth(const CalendarMonth &month);
    void showTotals();
    void retranslate();

    QString m_staffId;
    QDate m_month;
    std::optional<AdjustmentTotals> m_totals;
    AppSection *m_section;
    AppPeriodSwitcher *m_switcher;
    AppButton *m_addBonus;
    AppButton *m_addDeduction;
    AppText *m_bonusHeading;
    AppText *m_bonusTotals;
    AppText *m_deductionHeading;
    AppText *m_deductionTotals;
    QWidget *m_bonusHost;
    QWidget *m_deductionHost;
    QPointer<QObject> m_monthOwner;
    PagedSliverList<Bonus> *m_bonuses = nullptr;
    PagedSliverList<Deduction> *m_deductions = nullptr;
};

// The Pay tab: the block above in the main column, the two cards in the side column (first on
// narrow windows).
class StaffPayTab final : public QWidget {
    Q_OBJECT
public:
    explicit StaffPayTab(QString staffId, QWidget *parent);

    CompensationCard *compensationCard() const { return m_compensation; }
    PayHistoryCard *historyCard() const { return m_history; }
    AdjustmentsBlock *adjustments() const { return m_adjustments; }

private:
    AdjustmentsBlock *m_adjustments;
    CompensationCard *m_compensation;
    PayHistoryCard *m_history;
};

} // namespace velmora
