/*
 * Gives an invoice status its text and shows it as a badge. Tone and icon are chosen once in the
 * constructor, as the status never changes afterwards, while the label is looked up again on each
 * language change.
 */
#include "features/invoices/presentation/invoice_labels.h"

#include "i18n/app_texts/invoices_texts.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>

namespace velmora {

QString invoiceStatusLabel(const InvoicesTexts &texts, const VelmoraKitLocalizations &kit, InvoiceStatus status,
                           const std::optional<QString> &statusName)
{
    switch (status) {
    case InvoiceStatus::issued: return texts.invoiceStatusIssued();
    case InvoiceStatus::voided: return texts.invoiceStatusVoid();
    // With no default case, the compiler can warn here when a new status is added; unknown leaves
    // the switch for the return below.
    case InvoiceStatus::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(kit, statusName);
}

InvoiceStatusBadge::InvoiceStatusBadge(InvoiceStatus status, std::optional<QString> statusName, QWidget *parent)
    : AppBadge(QString(), AppTone::neutral, {}, parent), m_status(status), m_statusName(std::move(statusName))
{
    setTone(status == InvoiceStatus::issued  ? AppTone::success
            : status == InvoiceStatus::voided ? AppTone::error
                                              : AppTone::neutral);
    if (status == InvoiceStatus::voided)
        setIcon(AppIcon::block());
    // The base class started with an empty label, because the texts are looked up through this
    // widget, which has to exist first.
    refresh();
}

void InvoiceStatusBadge::refresh()
{
    setLabel(invoiceStatusLabel(InvoicesTexts::of(this), VelmoraKitLocalizations::of(this), m_status, m_statusName));
}

void InvoiceStatusBadge::changeEvent(QEvent *event)
{
    AppBadge::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

} // namespace velmora
