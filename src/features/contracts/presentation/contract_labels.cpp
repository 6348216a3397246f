/*
 * Turns a contract status into its label, status line, tone and icon, and builds the badge from
 * them. The lookups keep no state; the badge stores the status and the server's name for it, so
 * that it can work out its label again when the language changes.
 */
#include "features/contracts/presentation/contract_labels.h"

#include "i18n/app_texts/contracts_texts.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>

namespace velmora {

QString ContractLabels::contractStatus(const ContractsTexts &texts, const VelmoraKitLocalizations &kit,
                                       ContractStatus status, const std::optional<QString> &statusName)
{
    // The switches here have no `default`, so a compiler that warns about unhandled enum values
    // points at each of them when a status is added. `unknown` leaves the switch for the fallback
    // below.
    switch (status) {
    case ContractStatus::draft: return texts.contractStatusDraft();
    case ContractStatus::sent: return texts.contractStatusSent();
    case ContractStatus::signed_: return texts.contractStatusSigned();
    case ContractStatus::voided: return texts.contractStatusVoided();
    case ContractStatus::unknown: break;
    }
    // Only here does `statusName` count; for a known status it is ignored and the translated label
    // wins.
    return UnknownValueLabels::unknownLabel(kit, statusName);
}

std::optional<QString> ContractLabels::statusLine(const ContractsTexts &texts, ContractStatus status)
{
    switch (status) {
    case ContractStatus::draft: return texts.contractLineDraft();
    case ContractStatus::sent: return texts.contractLineSent();
    case ContractStatus::signed_: return texts.contractLineSigned();
    case ContractStatus::voided: return texts.contractLineVoided();
    case ContractStatus::unknown: break;
    }
    return std::nullopt;
}

AppTone ContractStatusStyle::tone(ContractStatus status)
{
    switch (status) {
    case ContractStatus::sent: return AppTone::info;
    case ContractStatus::signed_: return AppTone::success;
    case ContractStatus::voided: return AppTone::error;
    case ContractStatus::draft:
    case ContractStatus::unknown: break;
    }
    return AppTone::neutral;
}

AppIcon ContractStatusStyle::icon(ContractStatus status)
{
    switch (status) {
    case ContractStatus::draft: return ContractIcons::edit();
    case ContractStatus::sent: return ContractIcons::send();
    case ContractStatus::signed_: return ContractIcons::draw();
    case ContractStatus::voided: return ContractIcons::block();
    case ContractStatus::unknown: break;
    }
    return AppIcon::info();
}

// Tone and icon depend on the status alone and are set once. The label starts empty because its
// texts are looked up through the widget, which must exist first.
ContractStatusBadge::ContractStatusBadge(ContractStatus status, std::optional<QString> statusName, QWidget *parent)
    : AppBadge(QString(), ContractStatusStyle::tone(status), ContractStatusStyle::icon(status), parent),
      m_status(status), m_statusName(std::move(statusName))
{
    retranslate();
}

void ContractStatusBadge::retranslate()
{
    setLabel(ContractLabels::contractStatus(ContractsTexts::of(this), VelmoraKitLocalizations::of(this), m_status,
                                            m_statusName));
}

void ContractStatusBadge::changeEvent(QEvent *event)
{
    AppBadge::changeEvent(event);
    // Tone and icon carry no words, so the label is all that is renewed.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
