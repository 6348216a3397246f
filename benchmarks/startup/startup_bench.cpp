// Start-up: from process start to the first frame painted on screen, for the program
// (`velmora_events` of this build) and, as the baseline, for a bare Qt Widgets window of the same
// size started by this same binary. Both report their first frame through FirstFrameProbe and are
// timed the same way. Needs an X display: run it under `xvfb-run -a`.

#include "benchmarks/support/baseline_report.h"
#include "runner/linux/first_frame_probe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include <cstring>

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

void measure(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run -a");
        return;
    }
    for (auto _ : state) {
        const double seconds = timeToFirstFrame(program, arguments);
        if (seconds < 0) {
            state.SkipWithError("no first frame within 30 s");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_BareWindowFirstFrame(benchmark::State &state)
{
    measure(state, QCoreApplication::applicationFilePath(), {QString::fromLatin1(bareWindowFlag)});
}
BENCHMARK(BM_BareWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ProgramFirstFrame(benchmark::State &state)
{
    measure(state, QStringLiteral(VELMORA_EVENTS_PROGRAM), {});
}
BENCHMARK(BM_ProgramFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], bareWindowFlag) == 0)
        return runBareWindow(1, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    velmora::bench::BaselineReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printRatio("first frame against a bare window", "BM_ProgramFirstFrame/iterations:10/manual_time",
                      "BM_BareWindowFirstFrame/iterations:10/manual_time");
    benchmark::Shutdown();
    return 0;
}
