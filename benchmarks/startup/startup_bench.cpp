// Start-up: from process start to the first frame painted on screen, for the program
// (`velmora_events` of this build) and, as the baseline, for a bare Qt Widgets window of the same
// size started by this same binary, one after the other in every iteration. Both report their
// first frame through FirstFrameProbe and are timed the same way. Needs an X display: run it under
// `xvfb-run -a`.

#include "benchmarks/support/baseline_report.h"
#include "runner/linux/first_frame_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr const char *bareWindowFlag = "--bare-window";

// The baseline program: one plain window of the program's size.
int runBareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    velmora::FirstFrameProbe::installIfAsked();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setGeometry(80, 60, 1440, 900);
    window.show();
    return app.exec();
}

// Seconds from starting `program` to its "first-frame" line; negative when it never came.
double timeToFirstFrame(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_FIRST_FRAME_PROBE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    double seconds = -1;
    QByteArray out;
    while (timer.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
        if (out.contains("first-frame\n")) {
            seconds = double(timer.nsecsElapsed()) / 1e9;
            break;
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return seconds;
}

// The median of `values` (not empty).
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each iteration starts the bare window and then the program, so that both meet the same moment
// of this shared machine (its speed drifts by tens of percent within minutes); the iteration's
// time is the program's, and the counters give the medians of both and their ratio.
void BM_FirstFrame(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    const QString bareProgram = QCoreApplication::applicationFilePath();
    const QStringList bareArguments{QString::fromLatin1(bareWindowFlag)};
    std::vector<double> bare;
    std::vector<double> program;
    for (auto _ : state) {
        const double bareSeconds = timeToFirstFrame(bareProgram, bareArguments);
        const double programSeconds = timeToFirstFrame(QStringLiteral(VELMORA_EVENTS_PROGRAM), {});
        if (bareSeconds < 0 || programSeconds < 0) {
            state.SkipWithError("no first frame within 30 s");
            return;
        }
        bare.push_back(bareSeconds);
        program.push_back(programSeconds);
        state.SetIterationTime(programSeconds);
    }
    state.counters["bare_ms"] = median(bare) * 1e3;
    state.counters["program_ms"] = median(program) * 1e3;
    state.counters["ratio"] = median(program) / median(bare);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], bareWindowFlag) == 0)
        return runBareWindow(1, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    const std::string run = "BM_FirstFrame/iterations:20/manual_time";
    const std::optional<double> bare = report.counter(run, "bare_ms");
    const std::optional<double> program = report.counter(run, "program_ms");
    if (bare && program && *bare > 0)
        std::printf("first frame against a bare window: program %.1f ms / bare window %.1f ms = %.2fx (medians)\n",
                    *program, *bare, *program / *bare);
    benchmark::Shutdown();
    return 0;
}
