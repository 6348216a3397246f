/*
 * Turns a payment's receipt into PDF bytes in two steps: `receiptPdfContent` collects the
 * localized texts, and `receiptPdf` wraps them in a page frame and hands both to the document
 * builder. Nothing is calculated here; the amounts are formatted as the receipt holds them, and a
 * refund differs only in its labels.
 */
#include "features/bookings/presentation/receipt_pdf.h"

#include "features/bookings/presentation/booking_money_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"

#include <memory>

namespace velmora {

namespace {

// The non-empty parts joined by the document's detail separator.
QString receiptDetails(const QStringList &parts, bool rightToLeft)
{
    QStringList kept = parts;
    // A null `QString` equals an empty one, so this drops both kinds and no separator is left
    // beside a missing part.
    kept.removeAll(QString());
    return pdfDetails(kept, rightToLeft);
}

} // namespace

ReceiptPdf receiptPdfContent(const Receipt &receipt, const AppFormatters &formatters, const AppLocalizations &texts,
                             const VelmoraKitLocalizations &kit)
{
    const bool rightToLeft = texts.isArabic();
    const Payment &payment = receipt.payment;
    const bool refund = payment.type == PaymentType::refund;
    ReceiptPdf pdf;
    pdf.title = refund ? texts.receiptPdfRefundTitle() : texts.receiptPdfTitle();
    pdf.receiptNumber = receipt.receiptNumber;
    pdf.paymentDate = payment.paidAt.isValid() ? formatters.date(payment.paidAt) : QString();

    pdf.facts.append({refund ? texts.receiptPdfPaidTo() : texts.receiptPdfReceivedFrom(), receipt.customer.name});
    pdf.facts.append({texts.receiptPdfPhone(), receipt.customer.phone});
    const EventCouple &couple = receipt.couple;
    // Either value is enough for the fact: with only a phone, the phone stands alone. With
    // neither, the fact is left out.
    if (!couple.groomName.isEmpty() || !couple.groomPhone.isEmpty())
        pdf.facts.append({texts.receiptPdfGroom(), receiptDetails({couple.groomName, couple.groomPhone}, rightToLeft)});
    if (!couple.brideName.isEmpty() || !couple.bridePhone.isEmpty())
        pdf.facts.append({texts.receiptPdfBride(), receiptDetails({couple.brideName, couple.bridePhone}, rightToLeft)});
    pdf.facts.append(
        {texts.receiptPdfFor(),
         receiptDetails({BookingMoneyLabels::paymentType(texts, kit, payment.type, payment.unknownTypeName),
                         receipt.bookingReference},
                        rightToLeft)});
    // Empty names are removed before `pdfList` joins the rest, because `receiptDetails` sees the
    // joined place as a single part.
    QStringList place{receipt.spaceName, receipt.venueName};
    place.removeAll(QString());
    pdf.facts.append({texts.receiptPdfDate(),
                      receiptDetails({receipt.window.date.isValid() ? formatters.date(receipt.window.date) : QString(),
                                      pdfList(place, rightToLeft)},
                                     rightToLeft)});
    pdf.facts.append({texts.receiptPdfPaidBy(), payment.method.name});
    // The optional may hold an empty string, so both cases are checked before a fact is added.
    if (payment.reference && !payment.reference->isEmpty())
        pdf.facts.append({texts.receiptPdfReference(), *payment.reference});
    if (receipt.taxNumber && !receipt.taxNumber->isEmpty())
        pdf.facts.append({texts.receiptPdfTaxNumber(), *receipt.taxNumber});

    pdf.summaryHeading = texts.receiptPdfSummary();
    pdf.totals = {{refund ? texts.receiptPdfAmountRefunded() : texts.receiptPdfAmountReceived(),
                   formatters.money(payment.amount), true},
                  {texts.receiptPdfTotal(), formatters.money(receipt.total), false},
                  {texts.receiptPdfPaidToDate(), formatters.money(receipt.paidToDate), false},
                  {texts.receiptPdfBalance(), formatters.money(receipt.balance), true}};
    return pdf;
}

Result<QByteArray> receiptPdf(const Receipt &receipt, const PdfAssets &assets, const AppFormatters &formatters,
                              const AppLocalizations &texts, const VelmoraKitLocalizations &kit)
{
    PdfFrame frame;
    // The frame shares ownership of its own copy of the assets, so it does not depend on the
    // caller's object.
    frame.assets = std::make_shared<const PdfAssets>(assets);
    frame.issuerName = receipt.organizationName;
    frame.rightToLeft = texts.isArabic();
    // `formatters` and `texts` are captured by reference, so the label must not be called after
    // either of them is gone.
    frame.pageLabel = [&formatters, &texts](int page, int pageCount) {
        return texts.receiptPdfPage(formatters.number(page), formatters.number(pageCount));
    };
    return buildPdf(receiptDocument(frame, receiptPdfContent(receipt, formatters, texts, kit)));
}

} // namespace velmora
