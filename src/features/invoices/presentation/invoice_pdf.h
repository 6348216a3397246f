#pragma once

// The invoice as a printable PDF: the title ("Tax invoice", or "Invoice (void)"), the number and
// the issue date under it, the invoice's own organization name under the logo; the facts (bill to,
// phone, groom and bride when given, the booking, the event's date and times, the space, the tax
// number when there is one); the items table; and the totals — subtotal, the discount only when it
// is not zero, VAT always, the total, what was paid and the balance. Every text in the language of
// `texts`; right to left in Arabic.

#include "core/result.h"
#include "documents/pdf_documents.h"
#include "features/invoices/domain/invoice.h"

#include <QByteArray>

#include <memory>

namespace velmora {

class AppFormatters;
class AppLocalizations;

// The document's texts, in the parts' order.
InvoicePdf invoicePdfContent(const Invoice &invoice, const AppFormatters &formatters, const AppLocalizations &texts);

// The bytes of the document, or the builder's failure.
Result<QByteArray> invoicePdf(const Invoice &invoice, const PdfAssets &assets,
                              const AppFormatters &formatters, const AppLocalizations &texts);

} // namespace velmora
