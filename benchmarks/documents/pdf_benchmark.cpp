// Building a long invoice: 1,000 rows of mixed Arabic and Latin text over about 50 pages. The
// baseline, measured in the same run, is a bare QPdfWriter + QPainter document of the same texts in
// the same fonts on as many pages, drawn with QPainter::drawText and no layout of our own; the
// program prints milliseconds a page of both and their ratio. A long pay slip (1,000 dated lines
// with notes, payments, a note), built from its record through the app's texts and formatters, is
// measured against the same bare pages.

#include "benchmarks/support/baseline_report.h"
#include "documents/pdf_documents.h"
#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payslip_pdf.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>

using namespace velmora;

namespace {

// Times the building of two large PDFs, an invoice and a pay slip, in English and in Arabic,
// beside a plainly painted version of the invoice. One invoice record feeds both sides: it is
// wrapped as a document for the app's builder and drawn cell by cell by the bare painter. The bare
// side first needs the page count of a built invoice, which is worked out once per language and
// kept. Loaded fonts are shared by all the benchmarks. The results meet again in main, which finds
// them by benchmark name and prints times per page and ratios.
std::shared_ptr<const PdfAssets> assets()
{
    // The lambda runs on the first call and the pointer is kept until the program ends. Each
    // benchmark reaches this before its timed loop, so loading the assets does not count in the
    // measured times.
    static const std::shared_ptr<const PdfAssets> loaded = [] {
        auto result = PdfAssets::load();
        // qFatal ends the program, so callers get a loaded value and have no error to check.
        if (result.isErr())
            qFatal("%s", qPrintable(result.toString()));
        return result.value();
    }();
    return loaded;
}

// Gives the same record for the same arguments, which lets the built and the bare document be
// compared text for text. The flag switches the headings, the date, the digits and the amounts;
// the facts and the item names mix both scripts in either language.
InvoicePdf invoiceOf(bool rightToLeft, int rows)
{
    const QLocale arabic(QLocale::Arabic);
    const QStringList dishes{QStringLiteral("بوفيه عشاء"), QStringLiteral("Gold menu"), QStringLiteral("كوشة الزفاف"),
                             QStringLiteral("Sound system (DJ)"), QStringLiteral("ضيافة القهوة العربية")};
    InvoicePdf invoice;
    invoice.title = rightToLeft ? QStringLiteral("فاتورة ضريبية") : QStringLiteral("Tax invoice");
    invoice.invoiceNumber = QStringLiteral("INV-2024-1000");
    invoice.issueDate = rightToLeft ? QStringLiteral("١٤ مايو ٢٠٢٤") : QStringLiteral("14 May 2024");
    invoice.facts = {{QStringLiteral("العميل"), QStringLiteral("سارة حداد (Sara Haddad)")},
                     {QStringLiteral("Booking"), QStringLiteral("BK-7781 · قاعة الندى الكبرى")}};
    invoice.itemsHeading = rightToLeft ? QStringLiteral("البنود") : QStringLiteral("Items");
    invoice.items.columns = {QStringLiteral("الوصف / Description"), QStringLiteral("Qty"), QStringLiteral("السعر"),
                             QStringLiteral("Amount")};
    for (int i = 1; i <= rows; ++i) {
        const QString dish = dishes.at(i % dishes.size());
        // The second name lies two places further in a list of five, so a row never pairs a dish
        // with itself. Row 1 reads "Gold menu — Sound system (DJ) #1", with quantity 2, price SAR
        // 101.00 and amount SAR 120.50. The amount follows the row number alone, not quantity
        // times price.
        invoice.items.rows.append({dish + QStringLiteral(" — ") + dishes.at((i + 2) % dishes.size())
                                       + QStringLiteral(" #%1").arg(i),
                                   rightToLeft ? arabic.toString(i % 7 + 1) : QString::number(i % 7 + 1),
                                   QStringLiteral("SAR %1.00").arg(100 + i % 50),
                                   rightToLeft ? arabic.toString(120.5 * i, 'f', 2) + QStringLiteral(" ر.س")
                                               : QStringLiteral("SAR %1").arg(120.5 * i, 0, 'f', 2)});
    }
    invoice.totalHeading = rightToLeft ? QStringLiteral("الإجمالي") : QStringLiteral("Total");
    // These texts are fixed and match 1,000 rows: 120.5 × (1 + 2 + … + 1000) = 120.5 × 500,500 =
    // 60,310,250, and the second figure is 1.15 times that. Another row count needs new totals if
    // they are to agree with the rows.
    invoice.totals = {{QStringLiteral("Subtotal / المجموع"), QStringLiteral("SAR 60,310,250.00"), false},
                      {QStringLiteral("الإجمالي"), QStringLiteral("SAR 69,356,787.50"), true}};
    return invoice;
}

PdfDocument longInvoice(bool rightToLeft, int rows)
{
    const QLocale arabic(QLocale::Arabic);
    const InvoicePdf invoice = invoiceOf(rightToLeft, rows);
    // The footer function captures by value, so it holds its own locale and direction and can
    // still be called after this function has returned.
    const PdfFrame frame{assets(), rightToLeft ? QStringLiteral("قاعات الندى") : QStringLiteral("Velmora Halls"),
                         rightToLeft, [=](int page, int count) {
                             return rightToLeft ? QStringLiteral("صفحة ") + arabic.toString(page)
                                                      + QStringLiteral(" من ") + arabic.toString(count)
                                                : QStringLiteral("Page %1 of %2").arg(page).arg(count);
                         }};
    return invoiceDocument(frame, invoice);
}

// The newline in the pattern keeps the page tree out, because there an "s" follows "/Page". An
// empty array gives 0, which main takes as no usable result.
int pageCount(const QByteArray &pdf)
{
    // Every page object of Qt's writer carries "/Type /Page" (the page tree says "/Pages").
    return int(pdf.count("/Type /Page\n"));
}

// Times `build` in every iteration; the last document's pages and size become the counters.
void measureBuilds(benchmark::State &state, bool rightToLeft, const std::function<Result<QByteArray>()> &build)
{
    // Declared outside the loop so that the last document is still there for the counters.
    // Counting its pages after the loop keeps that search out of the measured time.
    QByteArray bytes;
    for (auto _ : state) {
        Result<QByteArray> built = build();
        if (built.isErr()) {
            // Leaving here also leaves the counters unset, so a failed build has no page count to
            // be divided by.
            state.SkipWithError(qPrintable(built.toString()));
            return;
        }
        bytes = std::move(built).value();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["pages"] = pageCount(bytes);
    state.counters["kB"] = double(bytes.size()) / 1024.0;
    state.SetLabel(rightToLeft ? "Arabic document" : "English document");
}

// The document description is made once, before timing; an iteration measures buildPdf alone.
void BM_LongInvoice(benchmark::State &state)
{
    const bool rightToLeft = state.range(0) != 0;
    const PdfDocument document = longInvoice(rightToLeft, 1000);
    measureBuilds(state, rightToLeft, [&document] { return buildPdf(document); });
}
// Argument 0 is English and 1 is Arabic. A fixed iteration count becomes part of the benchmark's
// name ("/iterations:5"), and main looks results up by that full name, so the two must change
// together.
BENCHMARK(BM_LongInvoice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A pay slip of `lines` lines: a daily base, a commission, then dated bonuses and deductions with
// notes in both scripts, three payments (one voided) and a note.
Payslip longPayslipOf(int lines)
{
    const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
    Payslip slip;
    slip.summary.id = QStringLiteral("ps-1000");
    slip.summary.number = QStringLiteral("PS-2026-1000");
    slip.summary.staffName = QStringLiteral("خالد الرحمن (Khalid Rahman)");
    slip.summary.position = Lookup{QStringLiteral("4"), QStringLiteral("Event captain")};
    slip.summary.venueName = QStringLiteral("قاعة الندى الكبرى");
    slip.summary.periodStart = QDate(2026, 11, 1);
    slip.summary.periodEnd = QDate(2026, 11, 30);
    slip.summary.status = PayslipStatus::partiallyPaid;
    // The summary amounts are set directly and not added up from the lines below. They agree with
    // one another: 90,000,000 − 500,000 = 89,500,000 net, and less 30,000,000 paid that leaves
    // 59,500,000.
    slip.summary.gross = Money(90000000, riyal);
    slip.summary.deductions = Money(500000, riyal);
    slip.summary.net = Money(89500000, riyal);
    slip.summary.paid = Money(30000000, riyal);
    slip.summary.outstanding = Money(59500000, riyal);
    slip.payType = PayType::daily;
    PayslipLine base;
    base.kind = PayslipLineKind::base;
    base.label = QStringLiteral("Daily rate");
    // The line's amount is written out, not computed: 22 × 20,000 = 440,000.
    base.quantity = 22;
    base.rate = Money(20000, riyal);
    base.amount = Money(440000, riyal);
    PayslipLine commission;
    commission.kind = PayslipLineKind::commission;
    commission.label = QStringLiteral("عمولة");
    commission.base = Money(10000000, riyal);
    // The rate counts hundredths of a percent: 1250 is 12.5%, and 12.5% of 10,000,000 is the
    // 1,250,000 set as the amount.
    commission.ratePercent = Rate{1250};
    commission.amount = Money(1250000, riyal);
    slip.lines = {base, commission};
    const QStringList notes{QStringLiteral("حفل زفاف امتد بعد منتصف الليل"), QStringLiteral("Setup and cleanup"),
                            QStringLiteral("تجهيز القاعة (Crystal Hall)")};
    for (int i = 3; i <= lines; ++i) {
        PayslipLine line;
        line.kind = i % 5 == 0 ? PayslipLineKind::deduction : PayslipLineKind::bonus;
        line.label = i % 5 == 0 ? QStringLiteral("Late #%1").arg(i) : QStringLiteral("مكافأة مناسبة #%1").arg(i);
        line.date = QDate(2026, 11, 1 + i % 30);
        line.note = notes.at(i % notes.size());
        line.amount = Money(i % 5 == 0 ? -5000 : 10000 + i * 10, riyal);
        slip.lines.append(line);
    }
    for (int i = 0; i < 3; ++i) {
        PayslipPayment payment;
        payment.id = QStringLiteral("pp-%1").arg(i);
        payment.amount = Money(10000000, riyal);
        payment.paymentMethod = Lookup{QStringLiteral("1"), QStringLiteral("تحويل بنكي")};
        payment.paidAt = QDateTime(QDate(2026, 12, 2 + i), QTime(10, 15));
        payment.paidBy = QStringLiteral("Layla Haddad");
        payment.reference = QStringLiteral("TRF-88%1").arg(i);
        // The payment of 3 December is voided the next morning, so the voiding comes after its
        // paidAt.
        if (i == 1)
            payment.voidedAt = QDateTime(QDate(2026, 12, 4), QTime(9, 0));
        slip.payments.append(payment);
    }
    slip.note = QStringLiteral("Includes the November overtime. يشمل العمل الإضافي لشهر نوفمبر.");
    slip.approvedBy = QStringLiteral("Sara Al-Qahtani");
    slip.approvedAt = QDateTime(QDate(2026, 12, 1), QTime(11, 5));
    return slip;
}

// Unlike the invoice benchmark, which gets a finished document description, this one times the
// whole payslipPdf call, from record to bytes. The record, the formatters, the texts and the
// period are prepared beforehand.
void BM_LongPayslip(benchmark::State &state)
{
    const bool rightToLeft = state.range(0) != 0;
    const QString language = rightToLeft ? QStringLiteral("ar") : QStringLiteral("en");
    const AppFormatters &formatters = AppFormatters::forLanguage(language);
    const AppLocalizations &texts = lookupAppLocalizations(QLocale(language));
    const Payslip slip = longPayslipOf(1000);
    const PayslipIssuer issuer{QStringLiteral("قاعات الندى"), QStringLiteral("310245678900003")};
    const QString period = payslipPeriod(slip.summary, formatters);
    const std::shared_ptr<const PdfAssets> shared = assets();
    measureBuilds(state, rightToLeft, [&] { return payslipPdf(slip, *shared, formatters, issuer, texts, period); });
}
BENCHMARK(BM_LongPayslip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same texts as the invoice, each drawn by Qt alone (shaping and bidirectional ordering
// included) in the document's fonts, `rowsPerPage` table rows to a page.
QByteArray bareDocument(bool rightToLeft, const InvoicePdf &invoice, int pages)
{
    const PdfTheme theme = assets()->theme(rightToLeft);
    // The fallback families follow the theme's own one because cells mix Arabic and Latin; Qt goes
    // on to the next family when a font lacks a glyph.
    auto font = [&theme](bool bold, qreal size) {
        const PdfFont &primary = bold ? theme.bold : theme.base;
        QStringList families{primary.family};
        for (const PdfFont &fallback : theme.fallbacks)
            families.append(fallback.family);
        QFont f;
        f.setFamilies(families);
        f.setWeight(QFont::Weight(primary.weight));
        f.setPointSizeF(size);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    const QFont body = font(false, 12);
    const QFont bold = font(true, 12);
    const QFont title = font(true, 18);
    const QFont footer = font(false, 9);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots an inch one painter unit is one point, so the sizes below are in points.
    // Resolution and page layout are set before the painter opens, since that starts the first
    // page.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(40, 40, 40, 40),
                                     QPageLayout::Point));
    QPainter painter(&writer);
    painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const Qt::Alignment start = (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // A4 is 595.28 points wide; less two margins of 40 that leaves 515.28. The painter's origin is
    // the corner inside the margins.
    const qreal width = 515.28;
    const qreal column = width / 4;
    const int rows = int(invoice.items.rows.size());
    // Division rounded up, so that no row is left over: 1,000 rows on 48 pages give 1047 / 48 = 21
    // a page, and 13 on the last. `pages` must be above zero, which BM_BarePage checks before
    // calling.
    const int rowsPerPage = (rows + pages - 1) / pages;
    int row = 0;
    for (int page = 1; page <= pages; ++page) {
        // The writer already has its first page open; a new page here on the first pass would
        // leave a blank one in front.
        if (page > 1)
            writer.newPage();
        qreal y = 0;
        painter.setFont(title);
        painter.drawText(QRectF(0, y, width, 28), start, invoice.title);
        y += 30;
        painter.setFont(body);
        painter.drawText(QRectF(0, y, width, 18), start, invoice.invoiceNumber + QStringLiteral(" · ") + invoice.issueDate);
        y += 24;
        painter.setFont(bold);
        for (int c = 0; c < invoice.items.columns.size(); ++c)
            painter.drawText(QRectF(c * column, y, column, 22), start, invoice.items.columns.at(c));
        y += 24;
        painter.setFont(body);
        // `row` is not reset between pages, so a page goes on where the last one stopped. The rows
        // start at 78 and take 30 each: 22 of them end at 738, just above the footer at 745, and
        // more would run into it.
        for (int end = std::min(rows, row + rowsPerPage); row < end; ++row) {
            const QStringList &cells = invoice.items.rows.at(row);
            for (int c = 0; c < cells.size(); ++c)
                painter.drawText(QRectF(c * column, y, column, 28), start | Qt::TextWordWrap, cells.at(c));
            y += 30;
        }
        painter.setFont(footer);
        painter.drawText(QRectF(0, 745, width, 16), Qt::AlignCenter,
                         QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    }
    // Ending the painter writes the closing parts of the PDF into the buffer, so `bytes` is a
    // complete document only after this.
    painter.end();
    buffer.close();
    return bytes;
}

// The invoice's page count, so the bare document spreads the same texts over as many pages.
int builtPages(bool rightToLeft)
{
    // Kept per language, so the extra build happens once for each. A failed build is stored as 0
    // and not tried again.
    static std::map<bool, int> counted;
    auto found = counted.find(rightToLeft);
    if (found == counted.end()) {
        Result<QByteArray> built = buildPdf(longInvoice(rightToLeft, 1000));
        found = counted.emplace(rightToLeft, built.isOk() ? pageCount(built.value()) : 0).first;
    }
    return found->second;
}

// The invoice and the page count are ready before the loop, so the build behind builtPages is not
// charged to the bare pages.
void BM_BarePage(benchmark::State &state)
{
    const bool rightToLeft = state.range(0) != 0;
    const InvoicePdf invoice = invoiceOf(rightToLeft, 1000);
    const int pages = builtPages(rightToLeft);
    if (pages <= 0) {
        state.SkipWithError("the invoice did not build");
        return;
    }
    QByteArray bytes;
    for (auto _ : state) {
        bytes = bareDocument(rightToLeft, invoice, pages);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["pages"] = pageCount(bytes);
    state.counters["kB"] = double(bytes.size()) / 1024.0;
    state.SetLabel(rightToLeft ? "Arabic document" : "English document");
}
BENCHMARK(BM_BarePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value set by the user is kept; without one, no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    for (const char *arg : {"0", "1"}) {
        // Gives for example "BM_LongInvoice/1/iterations:5". If a name here no longer matches its
        // registration, the lookup finds nothing and the comparison is left out.
        const std::string built = std::string("BM_LongInvoice/") + arg + "/iterations:5";
        const std::string bare = std::string("BM_BarePage/") + arg + "/iterations:5";
        const auto builtSeconds = report.seconds(built);
        const auto bareSeconds = report.seconds(bare);
        const auto pages = report.counter(built, "pages");
        const auto barePages = report.counter(bare, "pages");
        // A run filtered to some benchmarks lacks results, so the values are checked before use.
        // Skipping here drops the pay slip's comparison too, as it needs the same bare pages.
        if (!builtSeconds || !bareSeconds || !pages || !barePages || *pages <= 0 || *barePages <= 0)
            continue;
        const char *label = arg[0] == '1' ? "Arabic" : "English";
        // Each time is divided by its own page count first, so the ratio holds even if the counts
        // differ. For instance, 0.5 s over 50 pages is 10 ms a page; against 4 ms bare that prints
        // 2.50x.
        std::printf("%s PDF: %.2f ms/page built, %.2f ms/page bare (%g and %g pages), ratio %.2fx\n", label,
                    *builtSeconds * 1e3 / *pages, *bareSeconds * 1e3 / *barePages, *pages, *barePages,
                    (*builtSeconds / *pages) / (*bareSeconds / *barePages));
        // The pay slip against the same bare pages (goal: at most 3x).
        const std::string slip = std::string("BM_LongPayslip/") + arg + "/iterations:5";
        const auto slipSeconds = report.seconds(slip);
        const auto slipPages = report.counter(slip, "pages");
        if (!slipSeconds || !slipPages || *slipPages <= 0)
            continue;
        const double slipRatio = (*slipSeconds / *slipPages) / (*bareSeconds / *barePages);
        // The verdict is only printed: the program returns 0 after a FAIL as well, so a script has
        // to read the text.
        std::printf("%s pay slip: %.2f ms/page built (%g pages) against %.2f ms/page bare, ratio %.2fx %s\n", label,
                    *slipSeconds * 1e3 / *slipPages, *slipPages, *bareSeconds * 1e3 / *barePages, slipRatio,
                    slipRatio <= 3.0 ? "PASS" : "FAIL");
    }
    benchmark::Shutdown();
    return 0;
}
