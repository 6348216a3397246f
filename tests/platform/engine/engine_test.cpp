/*
 * Starts a small fixture application inside a ViewController and watches it through the records it
 * leaves, the widgets it shows and the frames that the engine reports. Creating the controller
 * loads the module, but its entry point runs later from the event loop, so the tests first check
 * that nothing has happened and then wait for a record. The last test registers the native plugins
 * and calls their channels from the application's side, as a real application would.
 */
#include "support/fixture_app.h"
#include "support/test_support.h"

#include "platform/engine/engine_client.h"
#include "platform/engine/method_channel.h"
#include "runner/common/plugin_registrant.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

using namespace velmora;
using namespace velmora::engine;

namespace {

// Null when the controller has no view, which is the case after a module failed to start.
QWidget *viewWidget(ViewController &controller)
{
    return controller.view() ? static_cast<QWidget *>(controller.view()->widget()) : nullptr;
}

// Calls a platform channel through the application's own messenger and turns the event loop until
// the answer comes; the result is empty if none came in time.
std::optional<MethodAnswer> callFromApp(AppHost *host, const std::string &channel,
                                        const std::string &method, EncodableValue arguments)
{
    std::optional<MethodAnswer> answer;
    MethodChannel(host->messenger(), channel).invokeMethod(method, std::move(arguments),
                                                           [&answer](MethodAnswer a) { answer = std::move(a); });
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, test::patience(2000));
    return answer;
}

// Stands in for the desktop's URL opener. Qt calls the slot by its name, so it has to be a QObject
// with a real slot.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class EngineTest : public QObject {
    Q_OBJECT

    test::FixtureApp fixture{test::builtFile("VELMORA_FIXTURE_APP")};

private Q_SLOTS:
    // One fixture serves the whole class, so the records of the previous test or data row are
    // cleared before each run.
    void init()
    {
        QVERIFY(fixture.loaded());
        fixture.reset();
    }

    void startsTheModuleWithItsArgumentsAfterCreation()
    {
        // The list holds non-Latin text, an empty string and a string with a space. The angle
        // brackets in the record checked below show that each arrives whole, in order, and that
        // the empty one is not lost.
        ViewController controller(800, 600, fixture.project({"قاعة", "", "x y"}));
        QVERIFY(controller.engine());
        QVERIFY(controller.view());
        // The entry point waits for the event loop, so the runner can finish its window first.
        QVERIFY(fixture.records().empty());
        VELMORA_TRY_VERIFY(fixture.recorded("content shown"));
        QCOMPARE(fixture.records().front(), std::string("arguments <قاعة><><x y>"));
        // Nobody answers the window channel here.
        QVERIFY(fixture.recorded("capture protection not answered"));
        // Searches below the view's widget, so finding the label also proves that the content was
        // placed inside this view.
        auto *root = viewWidget(controller)->findChild<QLabel *>(QStringLiteral("fixtureRoot"));
        QVERIFY(root);
        QCOMPARE(root->text(), QStringLiteral("Fixture application"));
    }

    void noViewWithoutAStartableModule_data()
    {
        // An empty module path leaves the fixture's own module in place, so each row breaks only
        // one of the two settings.
        QTest::addColumn<QString>("modulePath");
        QTest::addColumn<QString>("entryPoint");
        QTest::newRow("missing module") << QStringLiteral("/nonexistent/app.so") << QString();
        QTest::newRow("missing entry point") << QString() << QStringLiteral("no_such_entry");
    }
    void noViewWithoutAStartableModule()
    {
        QFETCH(QString, modulePath);
        QFETCH(QString, entryPoint);
        EngineProject project = fixture.project();
        if (!modulePath.isEmpty())
            project.setAppModulePath(modulePath.toStdString());
        project.setEntryPoint(entryPoint.toStdString());
        ViewController controller(800, 600, project);
        QVERIFY(!controller.engine());
        QVERIFY(!controller.view());
        // Turns the loop once, so that an entry point scheduled in spite of the failure would
        // leave a record.
        QCoreApplication::processEvents();
        QVERIFY(fixture.records().empty());
    }

    void framesFollowTheApplicationsContent_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("startedRecord");
        QTest::addColumn<bool>("framed");
        QTest::newRow("content") << QString() << QStringLiteral("content shown") << true;
        QTest::newRow("no content yet") << QStringLiteral("--no-content") << QStringLiteral("started without content") << false;
        // A failed start still draws, so the window appears and can be closed.
        QTest::newRow("failed start") << QStringLiteral("--throw") << QStringLiteral("arguments <--throw>") << true;
    }
    void framesFollowTheApplicationsContent()
    {
        QFETCH(QString, mode);
        QFETCH(QString, startedRecord);
        QFETCH(bool, framed);
        std::vector<std::string> arguments;
        if (!mode.isEmpty())
            arguments.push_back(mode.toStdString());
        ViewController controller(800, 600, fixture.project(arguments));
        QVERIFY(controller.engine());
        int frames = 0;
        // Set before the event loop has run the entry point, so the first frame cannot be missed.
        controller.engine()->setNextFrameCallback([&frames] { ++frames; });
        controller.forceRedraw();
        QCoreApplication::processEvents();
        // A forced redraw and a turn of the loop give no frame yet, as the application has not
        // started.
        QCOMPARE(frames, 0);

        VELMORA_TRY_VERIFY(fixture.recorded(startedRecord.toStdString()));
        // A frame may follow the record by a few events. The row that expects none also needs
        // these turns, or 0 would only mean "not yet".
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(frames, framed ? 1 : 0);
        // The callback runs once.
        controller.forceRedraw();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(frames, framed ? 1 : 0);
    }

    void nativePluginsAnswerTheirChannels()
    {
        // The module serves only as the calling side here, so no content is asked for.
        ViewController controller(800, 600, fixture.project({"--no-content"}));
        QVERIFY(controller.engine());
        RegisterPlugins(controller.engine());
        // The host is needed for its messenger and is available only once the module has started.
        VELMORA_TRY_VERIFY(fixture.host());
        AppHost *host = fixture.host();

        // One known method per entry, with arguments that its plugin must refuse, and the error
        // code expected for them.
        struct Probe {
            const char *channel;
            const char *method;
            EncodableValue arguments;
            const char *errorCode;
        };
        const Probe probes[] = {
            {"velmora/file_selector", "openFiles", EncodableMap{{"filters", 5}}, "invalid_arguments"},
            {"velmora/secure_storage", "read", EncodableMap{}, "invalid_arguments"},
            {"velmora/printing", "printPdf", EncodableMap{{"name", "a.pdf"}}, "invalid_arguments"},
            // Read by the print backend library before any printer is asked for.
            {"velmora/printing", "printPdf", EncodableMap{{"name", "a.pdf"}, {"bytes", EncodableBytes{'n', 'o', 't'}}},
             "invalid_document"},
            {"velmora/url_launcher", "launch", EncodableMap{{"url", "no scheme"}}, "invalid_url"},
        };
        for (const Probe &probe : probes) {
            auto answer = callFromApp(host, probe.channel, probe.method, probe.arguments);
            // An error, and not "not implemented", is what shows that a plugin listens: a channel
            // without a handler would give the latter. The unknown method below then checks that
            // the plugin declines what it does not offer.
            QVERIFY2(answer && answer->kind == MethodAnswer::Kind::Error, probe.channel);
            QCOMPARE(answer->errorCode, std::string(probe.errorCode));
            answer = callFromApp(host, probe.channel, "unknownMethod", {});
            QVERIFY2(answer && answer->kind == MethodAnswer::Kind::NotImplemented, probe.channel);
        }

        UrlSink sink;
        // Sends URLs of this made-up scheme to the sink, so nothing outside the test is opened.
        QDesktopServices::setUrlHandler(QStringLiteral("velmora-test"), &sink, "open");
        auto answer = callFromApp(host, "velmora/url_launcher", "launch",
                                  EncodableMap{{"url", "velmora-test:booking/7?x=1"}});
        // Removed before the checks, because a failing check leaves the function at once and Qt
        // would keep a handler whose sink is gone.
        QDesktopServices::unsetUrlHandler(QStringLiteral("velmora-test"));
        QVERIFY(answer && answer->value == EncodableValue(true));
        // The URL must reach the desktop with its path and query unchanged, and once only.
        QCOMPARE(sink.opened, QList<QUrl>{QUrl(QStringLiteral("velmora-test:booking/7?x=1"))});
    }
};

VELMORA_TEST_CLASS(EngineTest)
#include "engine_test.moc"
