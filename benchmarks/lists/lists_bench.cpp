// The kit's paged list under load, each figure against a baseline measured in the same run.
//
// Appending: the time to append one page of 30 simple cards (the page built, laid out and the
// window painted, through the events that follow, with the list scrolled to its end) with 30 rows already shown (`BM_AppendPage/30`) and with 990 (`BM_AppendPage/990`);
// the ratio of the two says whether a page costs more as the list grows.
//
// Scrolling: a 1280×900 window with a list of 300 cards (`BM_ScrollCards`) and a grid of 120 photo
// cards whose images come from memory (`BM_ScrollPhotoTiles`), scrolled through the whole list in
// steps of 60 pixels, each step timed as the scroll, its events and a grab of the scroll area's
// visible part (every widget there painted, as a frame that cannot reuse pixels paints it); the
// baselines are scroll areas of as many plain labels (`BM_ScrollBareLabels/300`, `/120`). The
// counters `median_ms` and `p95_ms` are the step times of the last pass. Run with
// QT_QPA_PLATFORM=offscreen (or under xvfb-run). See docs/benchmarks.md.

#include "benchmarks/support/baseline_report.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_theme.h"
#include "kit/media/image_source.h"
#include "kit/media/image_sources.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace velmora;

namespace {

constexpr int windowWidth = 1280;
constexpr int windowHeight = 900;
constexpr int pageSize = 30;
constexpr int scrollStep = 60;

// Images held in memory, ready at once at any decode width (as a warm image cache gives them).
class MemoryImages final : public ImageSourceResolver {
public:
    MemoryImages()
    {
        const QColor colors[] = {QColor(0xc0392b), QColor(0x2980b9), QColor(0x27ae60), QColor(0x8e44ad),
                                 QColor(0xd35400), QColor(0x16a085)};
        for (const QColor &color : colors) {
            // A photo-like picture: a gradient with detail, as a decoded JPEG is (no alpha).
            QImage image(1280, 720, QImage::Format_RGB32);
            QPainter p(&image);
            QLinearGradient gradient(0, 0, 1280, 720);
            gradient.setColorAt(0, color);
            gradient.setColorAt(1, color.darker(250));
            p.fillRect(image.rect(), gradient);
            p.setPen(Qt::white);
            for (int x = 0; x < 1280; x += 40)
                p.drawLine(x, 0, 1280 - x, 720);
            p.end();
            m_images.append(image);
        }
    }
    static QString address(int i) { return QStringLiteral("https://media.example.test/photo-%1.jpg").arg(i % 6); }

    std::shared_ptr<ImageSource> resolve(const QUrl &address) override
    {
        const int index = address.fileName().section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt();
        return std::make_shared<Source>(address, this, index);
    }

    const QImage &at(int index, int decodeWidth)
    {
        const qint64 key = qint64(index) << 32 | decodeWidth;
        auto found = m_sized.constFind(key);
        if (found == m_sized.constEnd()) {
            const QImage &own = m_images.at(index);
            found = m_sized.insert(key, decodeWidth > 0 ? own.scaledToWidth(decodeWidth, Qt::SmoothTransformation) : own);
        }
        return *found;
    }

private:
    class Source final : public ImageSource {
    public:
        Source(QUrl address, MemoryImages *images, int index) : m_address(std::move(address)), m_images(images), m_index(index) {}
        QUrl address() const override { return m_address; }
        std::optional<QImage> ready(int decodeWidth) const override { return m_images->at(m_index, decodeWidth); }
        QCoro::Task<std::optional<QImage>> load(int decodeWidth) override { co_return m_images->at(m_index, decodeWidth); }

    private:
        QUrl m_address;
        MemoryImages *m_images;
        int m_index;
    };

    QList<QImage> m_images;
    QHash<qint64, QImage> m_sized;
};

std::shared_ptr<MemoryImages> &memoryImages()
{
    static auto images = std::make_shared<MemoryImages>();
    return images;
}

// A simple card: a title and a line of text in a card.
QWidget *simpleCard(int i)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new AppText(QStringLiteral("Row %1").arg(i + 1), AppTextStyle::titleMedium));
    column->addWidget(new AppText(QStringLiteral("Pearl Hall · 19:00 – 23:00 · 250 guests"), AppTextStyle::bodySmall));
    return new AppCard(body);
}

// A photo card: a 16:9 photo over a title, as the venue cards are.
QWidget *photoCard(int i)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *photo = new AppImage(MemoryImages::address(i));
    photo->setAspectRatio(16.0 / 9.0);
    column->addWidget(photo);
    auto *title = new AppText(QStringLiteral("Venue %1").arg(i + 1), AppTextStyle::titleMedium);
    title->setContentsMargins(16, 12, 16, 16);
    column->addWidget(title);
    auto *card = new AppCard(body);
    card->setInset(0);
    return card;
}

PagedState<int> rowsState(int count, bool hasMore)
{
    PagedState<int> state;
    state.items.reserve(count);
    for (int i = 0; i < count; ++i)
        state.items.append(i);
    state.meta = {(count + pageSize - 1) / pageSize, hasMore ? count + pageSize : count,
                  (count + pageSize - 1) / pageSize + (hasMore ? 1 : 0)};
    return state;
}

struct ListWindow {
    std::unique_ptr<QWidget> window;
    QScrollArea *scroll = nullptr;
    PagedSliverList<int> *list = nullptr;
};

ListWindow makeListWindow(PagedListStyle style, std::function<QWidget *(int)> builder)
{
    ListWindow w;
    w.window = std::make_unique<QWidget>();
    w.window->setLocale(QLocale(QStringLiteral("en_US")));
    w.window->resize(windowWidth, windowHeight);
    ImageSources::provide(w.window.get(), memoryImages(), ImageVariants{.enabled = false});
    auto *layout = new QVBoxLayout(w.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    w.scroll = new QScrollArea;
    w.scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(24, 24, 24, 24);
    w.list = new PagedSliverList<int>(style, nullptr);
    w.list->setTileWidth(340);
    w.list->setItemBuilder(std::move(builder));
    contentLayout->addWidget(w.list);
    contentLayout->addStretch(1);
    w.scroll->setWidget(content);
    layout->addWidget(w.scroll);
    return w;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Until `list` has built every row it was given (a first page is built to the window's bottom at
// once, the rest a few rows a step), then as `settle`.
void settleWhole(const PagedListView *list)
{
    while (list->isAppending())
        QCoreApplication::processEvents();
    settle();
}

// --- appending -------------------------------------------------------------------------------

void BM_AppendPage(benchmark::State &state)
{
    const int shown = int(state.range(0));
    for (auto _ : state) {
        // The list with `shown` rows, put there a page at a time as the member scrolled.
        ListWindow w = makeListWindow(PagedListStyle::cards, simpleCard);
        w.window->show();
        for (int count = pageSize; count <= shown; count += pageSize) {
            w.list->showState(AsyncValue<PagedState<int>>::data(rowsState(count, true)));
            settleWhole(w.list);
        }
        w.scroll->verticalScrollBar()->setValue(w.scroll->verticalScrollBar()->maximum());
        settle();

        QElapsedTimer timer;
        timer.start();
        w.list->showState(AsyncValue<PagedState<int>>::data(rowsState(shown + pageSize, true)));
        settle();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (w.list->itemCount() != shown + pageSize)
            state.SkipWithError("the page was not appended");
        w.window.reset();
        QCoreApplication::processEvents();
    }
}

// --- scrolling -------------------------------------------------------------------------------

// Scrolls `scroll` from the top to the end in steps, each step timed with its repaint; the time of
// the whole pass is the iteration's, the steps' median and 95th percentile are the counters.
void scrollThrough(benchmark::State &state, QScrollArea *scroll)
{
    QScrollBar *bar = scroll->verticalScrollBar();
    std::vector<double> steps;
    for (auto _ : state) {
        steps.clear();
        bar->setValue(0);
        settle();
        double total = 0;
        for (int value = scrollStep; value <= bar->maximum() + scrollStep - 1; value += scrollStep) {
            QElapsedTimer timer;
            timer.start();
            bar->setValue(std::min(value, bar->maximum()));
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(scroll->viewport()->grab());
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            steps.push_back(ms);
            total += ms;
        }
        state.SetIterationTime(total / 1e3);
    }
    if (steps.empty()) {
        state.SkipWithError("nothing to scroll");
        return;
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_ms"] = steps[steps.size() / 2];
    state.counters["p95_ms"] = steps[std::min(steps.size() - 1, steps.size() * 95 / 100)];
    state.counters["steps"] = double(steps.size());
}

void BM_ScrollCards(benchmark::State &state)
{
    ListWindow w = makeListWindow(PagedListStyle::cards, simpleCard);
    w.list->showState(AsyncValue<PagedState<int>>::data(rowsState(300, false)));
    w.window->show();
    settleWhole(w.list);
    scrollThrough(state, w.scroll);
}

void BM_ScrollPhotoTiles(benchmark::State &state)
{
    ListWindow w = makeListWindow(PagedListStyle::tiles, photoCard);
    w.list->showState(AsyncValue<PagedState<int>>::data(rowsState(120, false)));
    w.window->show();
    settleWhole(w.list);
    // Every photo once on screen, so that the passes measure scrolling, not the first loads.
    QScrollBar *bar = w.scroll->verticalScrollBar();
    for (int value = 0; value <= bar->maximum() + scrollStep - 1; value += scrollStep) {
        bar->setValue(std::min(value, bar->maximum()));
        settle();
    }
    scrollThrough(state, w.scroll);
}

// The baseline: as many plain labels in a column of a scroll area, each as tall as a card.
void BM_ScrollBareLabels(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto window = std::make_unique<QWidget>();
    window->resize(windowWidth, windowHeight);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    for (int i = 0; i < count; ++i) {
        auto *label = new QLabel(QStringLiteral("Row %1").arg(i + 1));
        label->setMinimumHeight(count <= 120 ? 280 : 80);
        column->addWidget(label);
    }
    scroll->setWidget(content);
    layout->addWidget(scroll);
    window->show();
    settle();
    scrollThrough(state, scroll);
}

BENCHMARK(BM_AppendPage)->Arg(30)->Arg(990)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollCards)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPhotoTiles)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollBareLabels)->Arg(300)->Arg(120)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void printSteps(const bench::BaselineReport &report, const char *label, const std::string &measured,
                const std::string &baseline)
{
    for (const char *counter : {"median_ms", "p95_ms"}) {
        const std::optional<double> m = report.counter(measured, counter);
        const std::optional<double> b = report.counter(baseline, counter);
        if (!m || !b || *b <= 0)
            continue;
        std::printf("%s, %s: %.2f ms / %.2f ms = %.2fx\n", label, counter, *m, *b, *m / *b);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppMotion::setEnabled(false);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    AppTheme::apply(AppTheme::light(QStringLiteral("en"), 1.0));
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printRatio("appending a page at 990 rows against at 30", "BM_AppendPage/990/iterations:8/manual_time",
                      "BM_AppendPage/30/iterations:8/manual_time");
    printSteps(report, "scroll steps, 300 cards against 300 labels", "BM_ScrollCards/iterations:3/manual_time",
               "BM_ScrollBareLabels/300/iterations:3/manual_time");
    printSteps(report, "scroll steps, 120 photo cards against 120 labels", "BM_ScrollPhotoTiles/iterations:3/manual_time",
               "BM_ScrollBareLabels/120/iterations:3/manual_time");
    memoryImages().reset();
    benchmark::Shutdown();
    return 0;
}
