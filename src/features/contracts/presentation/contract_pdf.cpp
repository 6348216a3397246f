/*
 * Turns a contract into a printable document and then into PDF bytes. The content function picks
 * and labels what the contract holds; the byte function wraps that content in a frame with the
 * assets, the issuer and the page labels, and passes both to the document builder. Both take the
 * reading direction from the same texts, so labels and layout agree.
 */
#include "features/contracts/presentation/contract_pdf.h"

#include "i18n/app_texts/contracts_texts.h"
#include "i18n/localization/app_formatters.h"

#include <memory>

namespace velmora {

namespace {

// A name and a phone, the non-empty ones joined by the document's detail separator.
QString contractPartyLine(const QString &name, const QString &phone, bool rightToLeft)
{
    QStringList parts;
    for (const QString &part : {name, phone}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return pdfDetails(parts, rightToLeft);
}

} // namespace

ContractPdf contractPdfContent(const Contract &contract, const AppFormatters &formatters,
                               const ContractsTexts &texts)
{
    const bool rightToLeft = texts.isArabic();
    ContractPdf pdf;
    pdf.title = texts.contractPdfTitle();
    pdf.contractNumber = contract.number;
    pdf.versionLabel = texts.contractVersion(formatters.number(contract.version));
    pdf.bookingReference = contract.bookingReference;
    pdf.parties.append({texts.contractPdfContractor(), contract.customerName});
    if (contract.customerPhone && !contract.customerPhone->isEmpty())
        pdf.parties.append({texts.contractPdfPhone(), *contract.customerPhone});
    const EventCouple &couple = contract.couple;
    // Either half is enough for a row: a groom with only a phone still appears, and
    // contractPartyLine passes on just that phone.
    if (!couple.groomName.isEmpty() || !couple.groomPhone.isEmpty())
        pdf.parties.append({texts.contractPdfGroom(), contractPartyLine(couple.groomName, couple.groomPhone, rightToLeft)});
    if (!couple.brideName.isEmpty() || !couple.bridePhone.isEmpty())
        pdf.parties.append({texts.contractPdfBride(), contractPartyLine(couple.brideName, couple.bridePhone, rightToLeft)});
    pdf.terms = contract.terms;
    // Both optionals are tested before either is dereferenced; with only one set, the signature
    // stays at its default.
    if (contract.signedOn && contract.signedBy)
        pdf.signature = {{texts.contractSignedBy(), *contract.signedBy},
                         {texts.contractSignedOnField(), formatters.date(*contract.signedOn)}};
    return pdf;
}

Result<QByteArray> contractPdf(const Contract &contract, const PdfAssets &assets, const AppFormatters &formatters,
                               const ContractsTexts &texts, const QString &organizationName)
{
    PdfFrame frame;
    frame.assets = std::make_shared<const PdfAssets>(assets);
    frame.issuerName = organizationName;
    frame.rightToLeft = texts.isArabic();
    // Formatters and texts are captured by reference. That holds because the frame is local and
    // the bytes are built before this function returns.
    frame.pageLabel = [&formatters, &texts](int page, int pageCount) {
        return texts.contractPdfPage(formatters.number(page), formatters.number(pageCount));
    };
    return buildPdf(contractDocument(frame, contractPdfContent(contract, formatters, texts)));
}

} // namespace velmora
