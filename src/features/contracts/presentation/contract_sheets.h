#pragma once

// The two sheets of a contract: the terms editor and the signature form. Each writes through
// `ContractActions` of the page's scope, shows its busy state and failure (validation under the
// fields, anything else at the head of the form) and closes with the saved contract, saying so
// ("Terms saved.", "Signature recorded.") on the page that opened it.

#include "features/contracts/domain/contract.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <optional>

namespace velmora {

class AppDateField;
class AppText;
class AppTextField;
class FormBinder;

// "Edit the terms": one multi-line "Terms" field (up to fourteen lines) holding the contract's
// terms; "Save" sends them exactly as typed.
class ContractTermsEditor final : public AppFormSheet {
    Q_OBJECT
public:
    explicit ContractTermsEditor(Contract contract, QWidget *parent = nullptr);

    AppTextField *termsField() const { return m_terms; }

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Contract m_contract;
    AppTextField *m_terms;
    FormBinder *m_fields;
};

// "Record the signature": the note, then "Signed by" (the customer's name at first) and "Signed
// on" (today at first) side by side when there is room. The picker offers the days from the
// earlier of the contract's creation day and today, to today.
class ContractSignForm final : public AppFormSheet {
    Q_OBJECT
public:
    ContractSignForm(Contract contract, QDate today, QWidget *parent = nullptr);

    // What the form records: who signed, and on which day.
    struct Signature {
        QString signedBy;
        QDate signedAt;
    };

    AppTextField *signerField() const { return m_signer; }
    AppDateField *dayField() const { return m_day; }
    QDate signingDay() const;
    // The first and last day the picker offers.
    std::pair<QDate, QDate> offeredDays() const { return m_offered; }
    // The days the picker offers: [first, today].
    static std::pair<QDate, QDate> signingDays(QDate createdOn, QDate today);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Contract m_contract;
    std::pair<QDate, QDate> m_offered;
    AppText *m_note;
    AppTextField *m_signer;
    AppDateField *m_day;
    FormBinder *m_fields;
};

// Open the sheets over the page of `context`; each answers the saved contract, or none when
// dismissed.
QCoro::Task<std::optional<Contract>> showTermsEditor(QWidget *context, Contract contract);
QCoro::Task<std::optional<Contract>> showSignForm(QWidget *context, Contract contract);

} // namespace velmora
