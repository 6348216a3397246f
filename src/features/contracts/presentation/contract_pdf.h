#pragma once

// The contract as a printable PDF document: its header (title, number and version, booking
// reference, the organization), the parties, the terms as paragraphs each in its own direction,
// and the signature once signed. Right to left exactly when the texts are the Arabic ones.

#include "core/result.h"
#include "documents/pdf_assets.h"
#include "documents/pdf_documents.h"
#include "features/contracts/domain/contract.h"

#include <QByteArray>
#include <QString>

namespace velmora {

class AppFormatters;
class ContractsTexts;

// What the document shows, in the language of `texts`: the header's number line is the number and
// "Version N" (also for version 1); the facts are "Contractor", "Phone" (only when not empty),
// "Groom" and "Bride" (name and phone joined, each only when one of them is not empty); the
// signature block only with both a signer and a day.
ContractPdf contractPdfContent(const Contract &contract, const AppFormatters &formatters,
                               const ContractsTexts &texts);

// The bytes of the document; `organizationName` stands under the logo (empty: none).
Result<QByteArray> contractPdf(const Contract &contract, const PdfAssets &assets, const AppFormatters &formatters,
                               const ContractsTexts &texts, const QString &organizationName);

} // namespace velmora
