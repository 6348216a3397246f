#pragma once

// A payment's receipt as a one-page PDF document in the app's language (right to left in
// Arabic): the organization under the logo, the title, the receipt number and the paid day; the
// facts of who paid, for what and how; the payment summary. A refund's receipt says the money
// went back: "Paid to" and "Amount refunded" in place of "Received from" and "Amount received".

#include "core/result.h"
#include "documents/pdf_assets.h"
#include "documents/pdf_documents.h"
#include "features/payments/domain/payment_records.h"

#include <QByteArray>

namespace velmora {

class AppFormatters;
class AppLocalizations;
class VelmoraKitLocalizations;

// What the document shows, in the language of `texts` (`kit` of the same language names an
// unknown payment type).
ReceiptPdf receiptPdfContent(const Receipt &receipt, const AppFormatters &formatters, const AppLocalizations &texts,
                             const VelmoraKitLocalizations &kit);

// The bytes of the document, or the document builder's failure.
Result<QByteArray> receiptPdf(const Receipt &receipt, const PdfAssets &assets, const AppFormatters &formatters,
                              const AppLocalizations &texts, const VelmoraKitLocalizations &kit);

} // namespace velmora
