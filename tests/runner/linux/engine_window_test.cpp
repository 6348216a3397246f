/*
 * Drives the Linux main window with a fixture application as its module, first inside this process
 * through EngineWindow and then as the real executable in a temporary folder. The in-process tests
 * create a window, wait for events the fixture records and call the window channel through its
 * messenger. The program tests judge exit code and standard output, as a child process shares no
 * objects with the test. A last table checks the placement arithmetic without opening a window.
 */
#include "support/fixture_app.h"
#include "support/test_support.h"

#include "platform/engine/method_channel.h"
#include "runner/common/window_placement.h"
#include "runner/linux/engine_window.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace velmora;
using namespace velmora::engine;

// Needed because EncodableValue is the type of a data column in windowChannelAnswers_data.
Q_DECLARE_METATYPE(velmora::engine::EncodableValue)

class EngineWindowTest : public QObject {
    Q_OBJECT

    test::FixtureApp fixture{test::builtFile("VELMORA_FIXTURE_APP")};

    // Sends one call over the window channel and runs the event loop until the answer comes or the
    // time is up; nullopt means no answer in time. The caller must have waited for fixture.host(),
    // which is dereferenced here.
    std::optional<MethodAnswer> callWindow(const std::string &method, EncodableValue arguments)
    {
        std::optional<MethodAnswer> answer;
        MethodChannel(fixture.host()->messenger(), "velmora/window")
            .invokeMethod(method, std::move(arguments), [&answer](MethodAnswer a) { answer = std::move(a); });
        (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, test::patience(2000));
        return answer;
    }

    // Runs the real program from a folder of its own whose data/app.so is `module`.
    struct Run {
        // Stays -1 if the program did not start or did not finish in time. runProgram sets -2 for
        // a crash, so neither can be confused with the program's own 0 and 1.
        int exitCode = -1;
        QString output;
    };
    // `printBackend`, when given, becomes its data/velmora_print_backend.so.
    Run runProgram(const QString &module, const QStringList &arguments, const QString &printBackend = {})
    {
        QTemporaryDir dir;
        const QString exe = dir.filePath(QStringLiteral("velmora_events"));
        // Copied, not linked: on Linux the path of a running program resolves to the target of a
        // link, which would lead to the build folder instead of this one.
        QFile::copy(test::builtFile("VELMORA_EVENTS_EXE"), exe);
        QDir(dir.path()).mkdir(QStringLiteral("data"));
        // Without a module the data folder has no app.so, which is the case
        // programWithoutAModuleEndsWithCodeOne runs.
        if (!module.isEmpty())
            QFile::link(module, dir.filePath(QStringLiteral("data/app.so")));
        if (!printBackend.isEmpty())
            QFile::link(printBackend, dir.filePath(QStringLiteral("data/velmora_print_backend.so")));
        QProcess process;
        // Keeps warnings on standard error out of the output, which tests compare line by line or
        // expect to be empty.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // Under the sanitizers the program is checked for memory errors, not for leaks: at its
        // end the leak check meets, in about one run in sixty on a loaded machine, an object that
        // Qt's D-Bus connection (the session bus the program warms up on a worker) leaves behind
        // inside Qt, with no frame of ours to tell it by.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Appended to the options already set, so those stay in force and the last word on
        // detect_leaks is 0.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        }
        process.setProcessEnvironment(environment);
        process.start(exe, arguments);
        Run run;
        if (!process.waitForFinished(test::patience(30000))) {
            // Killed and then waited for, so that the child is gone before its QProcess and its
            // folder are destroyed.
            process.kill();
            process.waitForFinished();
            return run;
        }
        // exitCode() means something only after a normal exit, so a crash gets a number of its
        // own.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.output = QString::fromUtf8(process.readAllStandardOutput());
        // Neither a clean end nor the program's own refusal: what it wrote on its way out tells why.
        if (run.exitCode != 0 && run.exitCode != 1)
            qWarning("the program ended with %d:\n%s", run.exitCode, process.readAllStandardError().constData());
        return run;
    }

private Q_SLOTS:
    void init()
    {
        // A failed check in init() makes QtTest skip the test function, so no test goes on without
        // the fixture module.
        QVERIFY(fixture.loaded());
        fixture.reset();
    }

    void createsHiddenAndShowsAfterTheFirstFrame()
    {
        EngineWindow window(fixture.project());
        QVERIFY(window.Create("Velmora Events", QPoint(80, 60), QSize(1440, 900)));
        // Create() has returned, but showing the window is left to the event loop, hence the
        // waiting check further down.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora Events"));
        QCOMPARE(window.minimumSize(), QSize(900, 640));
        VELMORA_TRY_VERIFY(window.isVisible());
        // The application's content came first, then the frame, then the window.
        const int content = fixture.indexOf("content shown");
        // Without this check a missing event would slip through: a negative index is smaller than
        // any index "shown" could have.
        QVERIFY(content >= 0);
        VELMORA_TRY_VERIFY(fixture.indexOf("shown") > content);
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("fixtureRoot"))->isVisible());
        // The application's request at start reached the window channel.
        QVERIFY(fixture.recorded("capture protection answered null"));
        QCOMPARE(window.requestedCaptureProtection(), std::optional<bool>(true));
    }

    void staysHiddenUntilTheApplicationHasContent()
    {
        EngineWindow window(fixture.project({"--no-content"}));
        QVERIFY(window.Create("Velmora Events", QPoint(80, 60), QSize(1440, 900)));
        VELMORA_TRY_VERIFY(fixture.recorded("started without content"));
        // There is no event to wait for when nothing should happen, so a few rounds of the event
        // loop give a show that was queued by mistake the chance to run.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY(!window.isVisible());
    }

    void noWindowWithoutAView()
    {
        EngineProject project = fixture.project();
        project.setAppModulePath("/nonexistent/app.so");
        EngineWindow window(project);
        QVERIFY(!window.Create("Velmora Events", QPoint(80, 60), QSize(1440, 900)));
        // Create() has already reported the failure; this round of events shows that no delayed
        // show follows it.
        QCoreApplication::processEvents();
        QVERIFY(!window.isVisible());
    }

    void windowChannelAnswers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<EncodableValue>("arguments");
        QTest::addColumn<bool>("implemented");
        QTest::addColumn<bool>("protection");
        QTest::newRow("true") << "setCaptureProtection" << EncodableValue(true) << true << true;
        QTest::newRow("false") << "setCaptureProtection" << EncodableValue(false) << true << false;
        QTest::newRow("no argument") << "setCaptureProtection" << EncodableValue() << true << false;
        // Only a real boolean true turns protection on. The number 1, the text "true" and a list
        // holding true all count as false, yet the call still succeeds.
        QTest::newRow("integer 1") << "setCaptureProtection" << EncodableValue(1) << true << false;
        QTest::newRow("text true") << "setCaptureProtection" << EncodableValue("true") << true << false;
        QTest::newRow("list of true") << "setCaptureProtection" << EncodableValue(EncodableList{true}) << true << false;
        // Any other name, even by one letter's case, is not this method; the state stays.
        QTest::newRow("other case") << "SetCaptureProtection" << EncodableValue(false) << false << true;
        QTest::newRow("trailing space") << "setCaptureProtection " << EncodableValue(false) << false << true;
        QTest::newRow("other method") << "minimize" << EncodableValue() << false << true;
    }
    void windowChannelAnswers()
    {
        QFETCH(QString, method);
        QFETCH(EncodableValue, arguments);
        QFETCH(bool, implemented);
        QFETCH(bool, protection);
        EngineWindow window(fixture.project({"--no-content"}));
        QVERIFY(window.Create("Velmora Events", QPoint(80, 60), QSize(1440, 900)));
        VELMORA_TRY_VERIFY(fixture.host());
        // The fixture asked for protection when it started, so every row begins from true. A row
        // that ends in false proves the call took effect, and an unknown method must leave true in
        // place.
        QCOMPARE(window.requestedCaptureProtection(), std::optional<bool>(true));

        const auto answer = callWindow(method.toStdString(), arguments);
        QVERIFY(answer);
        if (implemented) {
            QCOMPARE(int(answer->kind), int(MethodAnswer::Kind::Success));
            QVERIFY(answer->value.isNull());
        } else {
            QCOMPARE(int(answer->kind), int(MethodAnswer::Kind::NotImplemented));
        }
        QCOMPARE(window.requestedCaptureProtection(), std::optional<bool>(protection));
    }

    void closingReleasesTheEngine()
    {
        auto window = std::make_unique<EngineWindow>(fixture.project());
        QVERIFY(window->Create("Velmora Events", QPoint(80, 60), QSize(1440, 900)));
        VELMORA_TRY_VERIFY(window->isVisible());
        // A QPointer becomes null when its label is deleted. The last check therefore shows that
        // close() destroys the application's widgets while the window object itself still exists.
        QPointer<QLabel> root = window->findChild<QLabel *>(QStringLiteral("fixtureRoot"));
        QVERIFY(root);
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(!window->viewController());
        QVERIFY(root.isNull());
    }

    void programRunsUntilItsWindowIsClosed()
    {
        // The accented and the empty argument test the way through the real command line: the
        // empty one must still appear, as <> in third place.
        const Run run = runProgram(fixture.path(), {QStringLiteral("--close-when-shown"),
                                                    QStringLiteral("héllo"), QString()});
        QCOMPARE(run.exitCode, 0);
        // Drops the empty piece after the final line break. The comparison then demands exactly
        // these lines in this order, so any other print to standard output fails it.
        const QStringList lines = run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{QStringLiteral("arguments <--close-when-shown><héllo><>"),
                                     QStringLiteral("capture protection answered null"),
                                     QStringLiteral("content shown"), QStringLiteral("shown")}));
    }

    // The program loads its print backend from its data folder when something is first printed;
    // without one, printing answers with an error instead of failing the program.
    void printingLoadsTheBackendBesideTheModule_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("answer");
        // The two answers tell the cases apart: with the backend in place the unreadable document
        // itself is refused, without it printing fails as such. The program ends with 0 either
        // way.
        QTest::newRow("backend in the data folder") << true << QStringLiteral("printing answered invalid_document");
        QTest::newRow("backend missing") << false << QStringLiteral("printing answered print_failed");
    }
    void printingLoadsTheBackendBesideTheModule()
    {
        QFETCH(bool, installed);
        QFETCH(QString, answer);
        const Run run = runProgram(fixture.path(), {QStringLiteral("--print-unreadable")},
                                   installed ? test::builtFile("VELMORA_PRINT_BACKEND") : QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.split(QLatin1Char('\n')).contains(answer), qPrintable(run.output));
    }

    void programWithoutAModuleEndsWithCodeOne()
    {
        const Run run = runProgram(QString(), {});
        // 1 is the program's own refusal; a hang would give -1 and a crash -2.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.output.isEmpty());
    }

    // The main window fits the screen it opens on and is centred in its available area.
    void mainWindowPlacement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // Centring gives (1920 - 1440) / 2 = 240 across and (1040 - 900) / 2 = 70 down.
        QTest::newRow("large screen: preferred size, centred")
            << QRect(0, 0, 1920, 1040) << QRect(240, 70, 1440, 900);
        // Both sides are below the preferred 1440 by 900, so the window fills the area and no
        // margin is left.
        QTest::newRow("laptop screen: shrunk to fit")
            << QRect(0, 0, 1366, 728) << QRect(0, 0, 1366, 728);
        // Each side is limited by itself: the width drops to 1280, the height stays 900, and (1400
        // - 900) / 2 = 250.
        QTest::newRow("narrow but tall")
            << QRect(0, 0, 1280, 1400) << QRect(0, 250, 1280, 900);
        // The origin of the area is added to the margin: 64 + (1856 - 1440) / 2 = 272.
        QTest::newRow("area offset by a task bar on the left")
            << QRect(64, 0, 1856, 1080) << QRect(272, 90, 1440, 900);
        // Here the origin lies a whole screen to the right: 1920 + (2560 - 1440) / 2 = 2480.
        QTest::newRow("second screen to the right")
            << QRect(1920, 0, 2560, 1400) << QRect(2480, 250, 1440, 900);
        QTest::newRow("no screen known") << QRect() << QRect(0, 0, 1440, 900);
    }
    void mainWindowPlacement()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        // An invalid rectangle is handed over with width and height 0, for which the preferred
        // size at the origin is expected.
        const WindowPlacement place = placeMainWindow(
            {available.x(), available.y(), available.isValid() ? available.width() : 0,
             available.isValid() ? available.height() : 0});
        QCOMPARE(QRect(place.x, place.y, place.width, place.height), expected);
    }
};

VELMORA_TEST_CLASS(EngineWindowTest)
#include "engine_window_test.moc"
