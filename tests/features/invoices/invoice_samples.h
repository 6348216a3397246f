/*
 * Builds one fixed invoice in riyals for tests that need a filled-in record. The sar helper turns
 * a count of minor units into Money, and sampleInvoice uses it for line prices, totals, payment
 * and balance. The figures are written by hand and nothing here computes them, so a change to one
 * line amount has to be carried through the totals and the balance.
 */
#pragma once

// An issued invoice with every part the invoice page and PDF show: a couple, a tax number, a
// discount, lines of each kind the PDF writes its own way.

#include "features/invoices/domain/invoice.h"

namespace velmora::test {

// With 2 decimals, sar(1500000) stands for 15,000.00.
inline const Currency invoiceRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

inline Money sar(qint64 minor)
{
    return Money(minor, invoiceRiyal);
}

inline Invoice sampleInvoice()
{
    Invoice invoice;
    invoice.id = QStringLiteral("inv-7");
    invoice.number = QStringLiteral("INV-2026-0007");
    invoice.status = InvoiceStatus::issued;
    invoice.issuedAt = WallClock::of(2026, 3, 10, 1, 30);
    invoice.bookingReference = QStringLiteral("BK-1042");
    invoice.window = EventWindow{QDate(2026, 3, 14), DailyTimeRange{LocalTime(18, 0), LocalTime(23, 0)}};
    invoice.spaceName = QStringLiteral("Crystal Hall");
    invoice.venueName = QStringLiteral("Al Noor Palace");
    invoice.organizationName = QStringLiteral("Al Noor Event Halls");
    invoice.taxNumber = QStringLiteral("310245678900003");
    invoice.customer = CustomerSummary{QStringLiteral("cus-1"), QStringLiteral("Noura Al-Harbi"),
                                       QStringLiteral("+966501234567"), std::nullopt, false};
    invoice.couple.groomName = QStringLiteral("Faisal");
    invoice.couple.bridePhone = QStringLiteral("+966509876543");
    // Each line total is quantity times unit price, such as 3 times 15000 for the buffet, and the
    // five totals add up to 1747000.
    invoice.lines = {
        QuoteLine{QuoteLineKind::space, QStringLiteral("Crystal Hall"), 1, PricingUnit::flat, sar(1500000), sar(1500000)},
        QuoteLine{QuoteLineKind::food, QStringLiteral("Gold buffet"), 3, PricingUnit::perGuest, sar(15000), sar(45000)},
        QuoteLine{QuoteLineKind::extra, QStringLiteral("Candles"), 1, PricingUnit::perUnit, sar(2000), sar(2000)},
        QuoteLine{QuoteLineKind::service, QStringLiteral("Photography"), 2, std::nullopt, sar(50000), sar(100000)},
        QuoteLine{QuoteLineKind::outsideVendors, QStringLiteral("vendors"), 2, PricingUnit::perUnit, sar(50000),
                  sar(100000)},
    };
    // The rates count hundredths of a percent: 1000 takes 174700 off 1747000 and leaves 1572300,
    // and 1500 of that is 235845 of tax, which gives 1808145.
    invoice.totals = QuoteTotals{sar(1747000), Rate{1000}, sar(174700), Rate{1500}, sar(235845),
                                 sar(1808145), Rate{}, Money::zero(invoiceRiyal)};
    invoice.paid = sar(500000);
    // The total of 1808145 less the 500000 paid.
    invoice.balance = sar(1308145);
    return invoice;
}

} // namespace velmora::test
