// Building a long invoice: 1,000 rows of mixed Arabic and Latin text over about 50 pages.

#include "documents/pdf_documents.h"

#include <QGuiApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

std::shared_ptr<const PdfAssets> assets()
{
    static const std::shared_ptr<const PdfAssets> loaded = [] {
        auto result = PdfAssets::load();
        if (result.isErr())
            qFatal("%s", qPrintable(result.toString()));
        return result.value();
    }();
    return loaded;
}

PdfDocument longInvoice(bool rightToLeft, int rows)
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
        invoice.items.rows.append({dish + QStringLiteral(" — ") + dishes.at((i + 2) % dishes.size())
                                       + QStringLiteral(" #%1").arg(i),
                                   rightToLeft ? arabic.toString(i % 7 + 1) : QString::number(i % 7 + 1),
                                   QStringLiteral("SAR %1.00").arg(100 + i % 50),
                                   rightToLeft ? arabic.toString(120.5 * i, 'f', 2) + QStringLiteral(" ر.س")
                                               : QStringLiteral("SAR %1").arg(120.5 * i, 0, 'f', 2)});
    }
    invoice.totalHeading = rightToLeft ? QStringLiteral("الإجمالي") : QStringLiteral("Total");
    invoice.totals = {{QStringLiteral("Subtotal / المجموع"), QStringLiteral("SAR 60,310,250.00"), false},
                      {QStringLiteral("الإجمالي"), QStringLiteral("SAR 69,356,787.50"), true}};
    const PdfFrame frame{assets(), rightToLeft ? QStringLiteral("قاعات الندى") : QStringLiteral("Velmora Halls"),
                         rightToLeft, [=](int page, int count) {
                             return rightToLeft ? QStringLiteral("صفحة ") + arabic.toString(page)
                                                      + QStringLiteral(" من ") + arabic.toString(count)
                                                : QStringLiteral("Page %1 of %2").arg(page).arg(count);
                         }};
    return invoiceDocument(frame, invoice);
}

int pageCount(const QByteArray &pdf)
{
    // Every page object of Qt's writer carries "/Type /Page" (the page tree says "/Pages").
    return int(pdf.count("/Type /Page\n"));
}

void BM_LongInvoice(benchmark::State &state)
{
    const bool rightToLeft = state.range(0) != 0;
    const PdfDocument document = longInvoice(rightToLeft, 1000);
    QByteArray bytes;
    for (auto _ : state) {
        Result<QByteArray> built = buildPdf(document);
        if (built.isErr()) {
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
BENCHMARK(BM_LongInvoice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
