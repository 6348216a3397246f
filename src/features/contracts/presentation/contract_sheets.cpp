/*
 * Builds the two contract forms, carries what was typed to the contract write controller, and
 * closes the sheet with the saved contract. A sheet fills its bound fields in the constructor,
 * starts following the controller in opened(), and on submit reads the fields into a plain value.
 * That value travels inside a write function to saveContractSheet, the one path both sheets share
 * for running a write and reporting its result. Labels are set apart from construction so that a
 * language change can set them again.
 */
#include "features/contracts/presentation/contract_sheets.h"

#include "features/contracts/presentation/contract_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace velmora {

namespace {

// Used as both the minimum and the maximum line count, so the field's height does not follow the
// length of the terms.
constexpr int termsVisibleLines = 14;

// Runs one write of the sheet through the controller of its scope; with a contract back and the
// sheet still open, closes it with the contract and says `done` on the page that opened it.
template <typename Write>
QCoro::Task<void> saveContractSheet(QPointer<AppFormSheet> sheet, Write write,
                                    QString (AppLocalizations::*done)() const)
{
    // The QPointer turns null once the sheet is destroyed, so it is tested before the scope is
    // looked up.
    ProviderContainer *container = sheet ? findContainer(sheet) : nullptr;
    if (!container)
        co_return; // the page's scope has closed: the sheet is going
    QCoro::Task<Outcome<Contract>> saving = write(container->read(contractActionsProvider.notifier()));
    // The text is looked up when the report asks for it, so it comes in the language in force
    // then, not the one at submit.
    auto message = [sheet, done](const Contract &) { return (AppLocalizations::of(sheet).*done)(); };
    ActionReport<Contract> closing = closingForm<Contract>(sheet, {.done = message});
    co_await reportResult(sheet, std::move(saving), std::move(closing));
}

// The opening step of both sheets. The old failure is cleared before the binder starts to follow
// the controller; the other way round, the binder could pick up the failure of an earlier write.
void followContractActions(AppFormSheet *sheet, FormBinder *fields, ProviderContainer &container)
{
    container.read(contractActionsProvider.notifier()).formOpened();
    fields->follow(sheet, container, contractActionsProvider);
}

} // namespace

// ---- ContractTermsEditor ----------------------------------------------------------------------

ContractTermsEditor::ContractTermsEditor(Contract contract, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_contract(std::move(contract)),
      m_terms(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_terms->setMaxLines(termsVisibleLines);
    m_terms->setMinLines(termsVisibleLines);
    m_terms->setAutofocus(true);
    // Ties the field to its label and to the contract's terms. It comes before load, which needs
    // the binding to know what to fill.
    m_fields->bind(ContractFields::terms, m_terms, &AppLocalizations::contractTerms, &Contract::terms);
    m_fields->load(m_contract);
    addField(m_terms);
    // The base class was given empty strings, so this first call supplies the title and the button
    // labels.
    retranslate();
}

void ContractTermsEditor::opened(ProviderContainer &container)
{
    followContractActions(this, m_fields, container);
    connect(this, &AppFormSheet::submitRequested, this, [this] {
        // Reads into a copy, so m_contract stays as it was loaded and a second submit after a
        // failure starts from the same contract.
        Contract edited = m_contract;
        m_fields->read(edited); // a text: it reads
        // Holds the contract and the terms by value, so the write does not depend on the sheet's
        // fields once it has been made.
        auto write = [contract = m_contract, terms = edited.terms](ContractActions &actions) {
            return actions.updateTerms(contract, terms);
        };
        // A slot cannot await the task, so it is handed off here; the sheet goes along as a
        // QPointer because it may be destroyed while the save runs.
        fireAndForget(saveContractSheet(QPointer<AppFormSheet>(this), std::move(write),
                                        &AppLocalizations::contractTermsSaved),
                      QStringLiteral("saving a contract's terms"));
    });
}

void ContractTermsEditor::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.contractEditTermsTitle());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_fields->retranslate();
}

void ContractTermsEditor::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---- ContractSignForm -------------------------------------------------------------------------

std::pair<QDate, QDate> ContractSignForm::signingDays(QDate createdOn, QDate today)
{
    // Today is always offered, even when the creation day (in the organization's zone) is later
    // than the device's idea of today.
    const QDate first = createdOn.isValid() ? std::min(createdOn, today) : today;
    // With today the 12th, a contract created on the 10th gives {10th, 12th}; one created on the
    // 13th, or without a valid day, gives {12th, 12th}.
    return {first, today};
}

// Members are initialized in the order the class declares them, and this list relies on it:
// m_offered reads m_contract, since the parameter has been moved from by then, and m_day reads
// m_offered. Reordering the fields in the class would break that.
ContractSignForm::ContractSignForm(Contract contract, QDate today, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_contract(std::move(contract)),
      m_offered(signingDays(m_contract.createdOn, today)), m_note(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_signer(new AppTextField(QString())), m_day(new AppDateField(QString(), m_offered.first, m_offered.second)),
      m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    m_note->setColor(AppColors::color(AppColors::mutedInk));
    addField(m_note);
    m_signer->setMaxLines(1);
    m_fields->bind(ContractFields::signedBy, m_signer, &AppLocalizations::contractSignedBy, &Signature::signedBy);
    m_fields->bind(ContractFields::signedAt, m_day, &AppLocalizations::contractSignedOnField, &Signature::signedAt);
    // Today is the last offered day, so the day filled in at first lies within the picker's range.
    m_fields->load(Signature{m_contract.customerName, today});
    addField(new AppFieldRow({m_signer, m_day}));
    retranslate();
}

// Reads through the same binder as the submit handler, so it gives the day that a submit at this
// moment would send.
QDate ContractSignForm::signingDay() const
{
    Signature typed;
    m_fields->read(typed);
    return typed.signedAt;
}

void ContractSignForm::opened(ProviderContainer &container)
{
    followContractActions(this, m_fields, container);
    connect(this, &AppFormSheet::submitRequested, this, [this] {
        Signature typed;
        m_fields->read(typed); // a text and a picked day: they read
        auto write = [contract = m_contract, typed](ContractActions &actions) {
            return actions.sign(contract, typed.signedBy, typed.signedAt);
        };
        fireAndForget(saveContractSheet(QPointer<AppFormSheet>(this), std::move(write),
                                        &AppLocalizations::contractSignatureRecorded),
                      QStringLiteral("recording a contract's signature"));
    });
}

void ContractSignForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.contractSignTitle());
    setSubmitLabel(texts.contractRecordSignature());
    setCancelLabel(kit.cancel());
    m_note->setText(texts.contractSignNote());
    // The field keeps this function, so each language change looks the formatters up again and
    // replaces it.
    m_day->setFormat([&formatters](QDate day) { return formatters.date(day); });
    m_fields->retranslate();
}

void ContractSignForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---- opening ----------------------------------------------------------------------------------

QCoro::Task<std::optional<Contract>> showTermsEditor(QWidget *context, Contract contract)
{
    return showAppSheet<Contract>(context, new ContractTermsEditor(std::move(contract)));
}

QCoro::Task<std::optional<Contract>> showSignForm(QWidget *context, Contract contract)
{
    // Read once, when the sheet is opened, from the clock of the page's scope; the offered range
    // and the day filled in at first both come from this one value.
    const QDate today = containerOf(context).read(clockProvider)->today();
    return showAppSheet<Contract>(context, new ContractSignForm(std::move(contract), today));
}

} // namespace velmora
