// The invoice PDF: the facts, the items table and the totals it is made of, and the whole document
// in English and Arabic read back from the file (poppler's tools, with the Arabic presentation
// forms folded back to letters as the documents write them).

#include "documents/pdf_parts.h"
#include "documents/pdf_probe.h"
#include "features/invoices/presentation/invoice_pdf.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "invoice_samples.h"
#include "support/test_support.h"

#include <QLocale>

using namespace velmora;
using namespace velmora::test;

namespace {

// Takes a language code such as "en" or "ar", the same code the tests give to AppFormatters, so
// that texts and number formats belong to one language.
const AppLocalizations &textsIn(const QString &language)
{
    return lookupAppLocalizations(QLocale(language));
}

} // namespace

// The tests work on two levels. Most call invoicePdfContent and check the titles, facts, rows and
// totals as plain values, with no file made; inBothLanguages renders the bytes with invoicePdf and
// reads them back through PdfProbe. Each test starts from its own sampleInvoice and changes only
// the fields it is about, so the expected figures all go back to that one sample.
class InvoicePdfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test, and a failure here stops the whole class, so
    // later code can use the assets without checking them.
    void initTestCase()
    {
        auto loaded = PdfAssets::load();
        QVERIFY2(loaded.isOk(), qPrintable(loaded.toString()));
        m_assets = loaded.value();
    }

    // The facts in their order: the couple only where given, the tax number only when there is one.
    void facts()
    {
        const AppFormatters &formatters = AppFormatters::forLanguage(QStringLiteral("en"));
        const InvoicePdf pdf = invoicePdfContent(sampleInvoice(), formatters, textsIn(QStringLiteral("en")));
        QCOMPARE(pdf.title, QStringLiteral("Tax invoice"));
        QCOMPARE(pdf.invoiceNumber, QStringLiteral("INV-2026-0007"));
        // The expected date comes from the same formatter, so this checks which day is shown and
        // not how a date is written.
        QCOMPARE(pdf.issueDate, formatters.date(QDate(2026, 3, 10)));
        // The order matters to the checks below, which pick the facts by position: 2 is the groom,
        // 3 the bride, 4 the booking.
        QCOMPARE(pdfFactLabels(pdf.facts), (QStringList{"Bill to", "Phone", "Groom", "Bride", "For", "Date", "Space",
                                                   "Tax number"}));
        QCOMPARE(pdf.facts.at(2).value, QStringLiteral("Faisal"));
        // A partner's fact can hold a phone number in place of a name, as the bride's does here.
        QCOMPARE(pdf.facts.at(3).value, QStringLiteral("+966509876543"));
        QCOMPARE(pdf.facts.at(4).value, QStringLiteral("BK-1042"));
        QCOMPARE(pdf.facts.at(5).value, formatters.date(QDate(2026, 3, 14)) + QStringLiteral(" · 6:00 PM – 11:00 PM"));
        QCOMPARE(pdf.facts.at(6).value, QStringLiteral("Crystal Hall, Al Noor Palace"));

        // Emptying the couple drops two facts and the missing tax number a third, so five of the
        // eight labels are left and keep their order.
        Invoice plain = sampleInvoice();
        plain.couple = {};
        plain.taxNumber.reset();
        const InvoicePdf without = invoicePdfContent(plain, formatters, textsIn(QStringLiteral("en")));
        QCOMPARE(pdfFactLabels(without.facts), (QStringList{"Bill to", "Phone", "For", "Date", "Space"}));
    }

    // One row per line: outside vendors by their own label, extras without a prefix, a quantity
    // with its unit only above one.
    void items()
    {
        const AppFormatters &formatters = AppFormatters::forLanguage(QStringLiteral("en"));
        const InvoicePdf pdf = invoicePdfContent(sampleInvoice(), formatters, textsIn(QStringLiteral("en")));
        QCOMPARE(pdf.itemsHeading, QStringLiteral("Items"));
        QCOMPARE(pdf.items.columns, (QStringList{"Item", "Qty", "Unit price", "Amount"}));
        QCOMPARE(pdf.items.rows.size(), 5);
        QCOMPARE(pdf.items.rows.at(0), (QStringList{"Crystal Hall", "1", "SAR 15,000", "SAR 15,000"}));
        // A quantity above one can carry its unit, and the amount is for the whole line: 3 guests
        // at 150 make 450.
        QCOMPARE(pdf.items.rows.at(1), (QStringList{"Gold buffet", "3 / guest", "SAR 150", "SAR 450"}));
        QCOMPARE(pdf.items.rows.at(2), (QStringList{"Candles", "1", "SAR 20", "SAR 20"}));
        // A quantity above one can also stand without a unit: 2 at 500 make 1,000.
        QCOMPARE(pdf.items.rows.at(3), (QStringList{"Photography", "2", "SAR 500", "SAR 1,000"}));
        QCOMPARE(pdf.items.rows.at(4).first(), QStringLiteral("Outside vendors"));
        QCOMPARE(pdf.items.rows.at(4).at(1), QStringLiteral("2 / item"));
    }

    // The totals: VAT always (also at 0 %), the discount only when not zero, paid and balance.
    void totals_data()
    {
        // Discounts are in hundredths of a riyal and tax rates in hundredths of a percent: 174700
        // is SAR 1,747, 1500 is 15 % and 750 is 7.5 %.
        QTest::addColumn<qint64>("discount");
        QTest::addColumn<int>("taxHundredths");
        QTest::addColumn<QStringList>("labels");
        // The test sets only the discount's amount; the 10% in the label comes from the sample.
        QTest::newRow("discount and 15 %") << qint64(174700) << 1500
                                           << QStringList{"Subtotal", "Discount (10%)", "VAT (15%)", "Total", "Paid",
                                                          "Balance"};
        QTest::newRow("no discount, 7.5 %") << qint64(0) << 750
                                            << QStringList{"Subtotal", "VAT (7.5%)", "Total", "Paid", "Balance"};
        QTest::newRow("no VAT") << qint64(0) << 0 << QStringList{"Subtotal", "VAT (0%)", "Total", "Paid", "Balance"};
    }
    void totals()
    {
        QFETCH(qint64, discount);
        QFETCH(int, taxHundredths);
        QFETCH(QStringList, labels);
        // Only the discount amount and the tax rate change, and nothing is worked out again. The
        // balance is therefore SAR 13,081.45 in all three cases: the PDF prints the figures the
        // invoice holds.
        Invoice invoice = sampleInvoice();
        invoice.totals.discountAmount = sar(discount);
        invoice.totals.tax = Rate{taxHundredths};
        const InvoicePdf pdf = invoicePdfContent(invoice, AppFormatters::forLanguage(QStringLiteral("en")),
                                                 textsIn(QStringLiteral("en")));
        QCOMPARE(pdf.totalHeading, QStringLiteral("Total"));
        QCOMPARE(pdfTotalLabels(pdf.totals), labels);
        // The second row is the discount only when there is one; otherwise VAT stands there. The
        // invoice holds the amount as a positive number and the PDF shows it with a minus.
        if (discount != 0)
            QCOMPARE(pdf.totals.at(1).value, QStringLiteral("SAR -1,747"));
        // The place of the total moves with the discount row, index 3 with it and 2 without, so it
        // is looked up by its label.
        QCOMPARE(pdf.totals.at(labels.indexOf(QStringLiteral("Total"))).emphasised, true);
        QCOMPARE(pdf.totals.last().emphasised, true);
        QCOMPARE(pdf.totals.last().value, QStringLiteral("SAR 13,081.45"));
        // Paid is the row before the last: index 4 of six rows, or 3 of five.
        QCOMPARE(pdf.totals.at(labels.size() - 2).value, QStringLiteral("SAR 5,000"));
    }

    // A voided invoice keeps every line and total under its own title.
    void voided()
    {
        Invoice invoice = sampleInvoice();
        // The status is all that changes, so the five items and the six totals, discount included,
        // must match those of the issued sample.
        invoice.status = InvoiceStatus::voided;
        const InvoicePdf pdf = invoicePdfContent(invoice, AppFormatters::forLanguage(QStringLiteral("en")),
                                                 textsIn(QStringLiteral("en")));
        QCOMPARE(pdf.title, QStringLiteral("Invoice (void)"));
        QCOMPARE(pdf.items.rows.size(), 5);
        QCOMPARE(pdf.totals.size(), 6);
    }

    // The whole document read back from the file.
    void inBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        // Single words are looked for, not phrases, so a line break between two words does not
        // matter.
        QTest::addColumn<QStringList>("words");
        QTest::newRow("English") << "en"
                                 << QStringList{"Tax", "invoice", "INV-2026-0007", "Noor", "Bill", "Faisal", "BK-1042",
                                                "Crystal", "guest", "Subtotal", "Discount", "(10%)", "VAT",
                                                "Balance", "13,081.45", "310245678900003", "Page", "1", "of"};
        // What the invoice itself holds, such as names, references and the tax number, stays as
        // written in the Arabic document, while amounts and page numbers use Arabic digits:
        // ١٣٬٠٨١٫٤٥ is 13,081.45.
        QTest::newRow("Arabic") << "ar"
                                << QStringList{"فاتورة", "ضريبية", "INV-2026-0007", "Noor", "إلى", "Faisal",
                                               "BK-1042", "Crystal", "ضيف", "الفرعي", "الخصم", "المضافة",
                                               "المتبقي", "١٣٬٠٨١٫٤٥", "310245678900003", "صفحة", "١", "من"};
    }
    void inBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, words);
        const AppLocalizations &texts = textsIn(language);
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const Result<QByteArray> bytes = invoicePdf(sampleInvoice(), *m_assets, formatters, texts);
        QVERIFY2(bytes.isOk(), qPrintable(bytes.toString()));
        // The language is part of the name, so the two runs do not share one.
        PdfProbe probe(bytes.value(), QStringLiteral("invoice_pdf_") + language);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        QVERIFY(!probe.renderPng().isEmpty());
        // The title in the file's properties is the invoice number, not the heading printed on the
        // page.
        QCOMPARE(probe.info().value(QStringLiteral("Title")), QStringLiteral("INV-2026-0007"));
        // The Arabic lines are taller: the totals may go on over a second page.
        QVERIFY(probe.pageCount() >= 1);
        // A word may stand on any page, since the number of pages differs by language. Pages count
        // from 1, and the text of the whole document is tried last.
        const auto anywhere = [&probe](const QString &word) {
            for (int number = 1; number <= probe.pageCount(); ++number) {
                if (probe.page(number).contains(word))
                    return true;
            }
            return probe.allText().contains(word);
        };
        for (const QString &word : words)
            QVERIFY2(anywhere(word), qPrintable(word));
        // The header names the invoice's own organization, on every page.
        for (int number = 1; number <= probe.pageCount(); ++number)
            QVERIFY(probe.page(number).contains(QStringLiteral("Halls")));
    }

private:
    // Loaded once in initTestCase and const from then on, so both language runs render with the
    // same assets.
    std::shared_ptr<const PdfAssets> m_assets;
};

// As the class is defined in this source file, moc's output has to be included after it.
VELMORA_TEST_CLASS(InvoicePdfTest)
#include "invoice_pdf_test.moc"
