#pragma once

// The sheets that enter pay: a pay change (a new pay record from its effective day) and a one-off
// bonus or deduction. Both write through the pay actions and show their failure in their banner;
// nothing is written before Save.

#include "core/money.h"
#include "features/staff/domain/staff_pay.h"
#include "kit/design_system/app_sheet.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

namespace velmora {

class AppDateField;
class AppLocalizations;
class AppDropdownField;
class AppFieldRow;
class AppMoneyField;
class AppNumberField;
class AppSwitchTile;
class AppText;
class AppTextField;
class FormBinder;

// The pay change sheet, started from `start` (the record in force or the one scheduled; none for a
// member's first pay). The effective day starts at `today` whatever the record says.
class ChangePayForm final : public AppFormSheet {
    Q_OBJECT
public:
    ChangePayForm(QString staffId, std::optional<Compensation> start, QDate today, Currency currency,
                  QWidget *parent = nullptr);

    // What Save sends. None when a number that was typed does not read: "Enter a number." shows
    // under it and nothing is sent. An empty rate is zero (a member may be paid by commission
    // alone, the rule refuses a zero rate without one), an empty commission none at all, an empty
    // optional amount none; the productivity amounts count only while the switch is on.
    std::optional<CompensationInput> input();

    AppDateField *effectiveFromField() const { return m_effective; }
    AppDropdownField *payTypeField() const { return m_payType; }
    AppMoneyField *rateField() const { return m_rate; }
    AppNumberField *commissionField() const { return m_commission; }
    AppMoneyField *allowancesField() const { return m_allowances; }
    AppSwitchTile *productivitySwitch() const { return m_productivity; }
    AppMoneyField *targetField() const { return m_target; }
    AppMoneyField *bonusField() const { return m_bonus; }
    AppTextField *noteField() const { return m_note; }
    // The sheet's own moves, as picking in the fields does.
    void choosePayType(PayType type);
    void chooseEffectiveFrom(QDate day);
    void setProductivity(bool on);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QCoro::Task<void> save();

    QString m_staffId;
    Currency m_currency;
    QDate m_effectiveFrom;
    PayType m_payTypeValue;
    AppText *m_intro;
    AppDateField *m_effective;
    AppDropdownField *m_payType;
    AppMoneyField *m_rate;
    AppNumberField *m_commission;
    AppText *m_commissionHelp;
    AppMoneyField *m_allowances;
    AppSwitchTile *m_productivity;
    QWidget *m_productivityRow;
    AppMoneyField *m_target;
    AppMoneyField *m_bonus;
    AppTextField *m_note;
    FormBinder *m_fields;
};

// The rate field's label by pay type: "Rate per working day", "Rate per hour", "Rate per event",
// and "Monthly salary" for a monthly (or unknown) pay type.
QString payRateLabel(const AppLocalizations &texts, PayType type);

// The sheet of a new bonus or deduction of a member. Its day starts at `today` when `month` (a day
// of the pay month shown) is in today's month, else at `month`.
class AdjustmentForm final : public AppFormSheet {
    Q_OBJECT
public:
    enum class Kind { bonus, deduction };

    AdjustmentForm(Kind kind, QString staffId, QDate month, QDate today, Currency currency, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // What Save sends; none when a typed amount does not read ("Enter a number." under it). An
    // empty amount is zero, which the rule refuses as out of range.
    std::optional<BonusInput> bonusInput();
    std::optional<DeductionInput> deductionInput();

    AppDropdownField *typeField() const { return m_type; }
    AppText *advanceHint() const { return m_advanceHint; }
    AppMoneyField *amountField() const { return m_amount; }
    AppDateField *dateField() const { return m_date; }
    AppTextField *noteField() const { return m_note; }
    QDate day() const { return m_day; }
    // The sheet's own moves, as picking in the fields does: the position among the kind's known
    // types (bonus: performance … other; deduction: absence … other).
    void chooseType(int index);
    void chooseDay(QDate day);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    std::optional<Money> readAmount();
    QCoro::Task<void> save();

    Kind m_kind;
    QString m_staffId;
    Currency m_currency;
    std::optional<int> m_typeIndex;
    QDate m_day;
    AppDropdownField *m_type;
    AppText *m_advanceHint;
    AppMoneyField *m_amount;
    AppDateField *m_date;
    AppTextField *m_note;
    FormBinder *m_fields;
};

// Open the sheets over the page of `context`; each completes when its sheet closes. Without a
// signed-in organization (no currency to read amounts in) nothing opens.
QCoro::Task<void> showChangePayForm(QWidget *context, std::optional<Compensation> start, QString staffId);
QCoro::Task<void> showAdjustmentForm(QWidget *context, AdjustmentForm::Kind kind, QDate month, QString staffId);

} // namespace velmora
