/*
 * Turns one invoice into a printable document in two steps. invoicePdfContent makes the texts: it
 * picks the words, formats dates and money, and decides which optional rows appear. invoicePdf
 * then adds the frame (assets, issuer, direction, page label) and passes both to the builder. The
 * amounts come from the invoice as they stand; nothing is added up again here, so lines and totals
 * agree only as far as the invoice does.
 */
#include "features/invoices/presentation/invoice_pdf.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "features/halls/presentation/hall_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

namespace velmora {

namespace {

// Callers make sure that at least one of the two is given; the other may be empty.
QString personLine(const QString &name, const QString &phone, bool rightToLeft)
{
    return pdfDetails({name, phone}, rightToLeft);
}

// The unit is named only above one: with a unit, a quantity of 1 gives "1" and 3 gives "3", a
// space and the suffix. A line without a unit, or whose unit has an empty suffix, shows the bare
// number.
QString quantityText(const QuoteLine &line, const AppFormatters &formatters, const AppLocalizations &texts)
{
    const QString quantity = formatters.number(line.quantity);
    if (!line.unit || line.quantity <= 1)
        return quantity;
    const QString suffix = CatalogLabels::pricingUnitSuffix(texts, *line.unit);
    return suffix.isEmpty() ? quantity : quantity + QLatin1Char(' ') + suffix;
}

// The discount is held as a positive amount but printed as a deduction: 500 becomes -500 in the
// same currency.
Money negated(const Money &amount)
{
    return Money(-amount.amount(), amount.currency());
}

} // namespace

InvoicePdf invoicePdfContent(const Invoice &invoice, const AppFormatters &formatters, const AppLocalizations &texts)
{
    const bool rightToLeft = texts.isArabic();
    InvoicePdf pdf;
    pdf.title = invoice.status == InvoiceStatus::voided ? texts.invoicePdfVoidTitle() : texts.invoicePdfTitle();
    pdf.invoiceNumber = invoice.number;
    pdf.issueDate = formatters.date(invoice.issuedAt.date());

    pdf.facts.append({texts.invoiceBillTo(), invoice.customer.name});
    pdf.facts.append({texts.invoicePhone(), invoice.customer.phone});
    const EventCouple &couple = invoice.couple;
    // A name or a phone alone earns the row; with both empty it is left out rather than printed
    // blank. The bride's row follows the same rule.
    if (!couple.groomName.isEmpty() || !couple.groomPhone.isEmpty())
        pdf.facts.append({texts.invoiceGroom(), personLine(couple.groomName, couple.groomPhone, rightToLeft)});
    if (!couple.brideName.isEmpty() || !couple.bridePhone.isEmpty())
        pdf.facts.append({texts.invoiceBride(), personLine(couple.brideName, couple.bridePhone, rightToLeft)});
    pdf.facts.append({texts.invoicePdfFor(), invoice.bookingReference});
    pdf.facts.append({texts.invoiceDate(), pdfDetails({formatters.date(invoice.window.date),
                                                       timeRangePlain(formatters, invoice.window.range)},
                                                      rightToLeft)});
    pdf.facts.append({texts.invoiceSpace(), pdfList({invoice.spaceName, invoice.venueName}, rightToLeft)});
    if (invoice.taxNumber)
        pdf.facts.append({texts.invoiceTaxNumber(), *invoice.taxNumber});

    pdf.itemsHeading = texts.invoiceItems();
    pdf.items.columns = {texts.invoicePdfItem(), texts.invoicePdfQuantity(), texts.invoicePdfUnitPrice(),
                         texts.invoicePdfAmount()};
    for (const QuoteLine &line : invoice.lines) {
        // The outside vendors' line is worded in the document's language; the other kinds print
        // their own description.
        const QString item =
            line.kind == QuoteLineKind::outsideVendors ? texts.invoicePdfOutsideVendors() : line.description;
        pdf.items.rows.append({item, quantityText(line, formatters, texts), formatters.money(line.unitPrice),
                               formatters.money(line.amount)});
    }

    const QuoteTotals &totals = invoice.totals;
    pdf.totalHeading = texts.invoicePdfTotal();
    pdf.totals.append({texts.invoicePdfSubtotal(), formatters.money(totals.subtotal), false});
    // The amount decides, not the rate: a 10% discount that comes to 0 prints no row.
    if (totals.discountAmount.amount() != 0)
        pdf.totals.append({texts.invoicePdfDiscount(formatters.percent(totals.discount)),
                           formatters.money(negated(totals.discountAmount)), false});
    pdf.totals.append({texts.invoicePdfVat(formatters.percent(totals.tax)), formatters.money(totals.taxAmount), false});
    pdf.totals.append({texts.invoicePdfTotal(), formatters.money(totals.total), true});
    pdf.totals.append({texts.invoicePdfPaid(), formatters.money(invoice.paid), false});
    pdf.totals.append({texts.invoiceBalance(), formatters.money(invoice.balance), true});
    return pdf;
}

Result<QByteArray> invoicePdf(const Invoice &invoice, const PdfAssets &assets,
                              const AppFormatters &formatters, const AppLocalizations &texts)
{
    PdfFrame frame;
    // The frame holds its assets shared; the copy shares the fonts' and logo's data.
    frame.assets = std::make_shared<const PdfAssets>(assets);
    frame.issuerName = invoice.organizationName;
    frame.rightToLeft = texts.isArabic();
    // The page count is known only once the document is laid out, hence a callback. It holds
    // references to the caller's formatters and texts, so the frame must not be kept beyond this
    // call.
    frame.pageLabel = [&formatters, &texts](int page, int count) {
        return texts.invoicePdfPage(formatters.number(page), formatters.number(count));
    };
    return buildPdf(invoiceDocument(frame, invoicePdfContent(invoice, formatters, texts)));
}

} // namespace velmora
