#pragma once

// The invoice status as a badge: "Issued" (success), "Void" (error, with the block icon), or for a
// status this client does not know the server's name (neutral). The invoice page and the invoices
// tab of the payments page show it.

#include "features/invoices/domain/invoice.h"
#include "kit/design_system/app_badge.h"

#include <optional>

namespace velmora {

class InvoicesTexts;
class VelmoraKitLocalizations;

QString invoiceStatusLabel(const InvoicesTexts &texts, const VelmoraKitLocalizations &kit, InvoiceStatus status,
                           const std::optional<QString> &statusName = std::nullopt);

class InvoiceStatusBadge final : public AppBadge {
    Q_OBJECT
public:
    explicit InvoiceStatusBadge(InvoiceStatus status, std::optional<QString> statusName = std::nullopt,
                                QWidget *parent = nullptr);

    InvoiceStatus status() const { return m_status; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    InvoiceStatus m_status;
    std::optional<QString> m_statusName;
};

} // namespace velmora
