// A stand-in application module for the engine and runner tests. Its entry point records what it
// sees and does what its first argument asks:
//   (none)                ask for capture protection, then show a label as the root view
//   --no-content          never show a root view
//   --throw               fail in the entry point
//   --close-when-shown    like the default, then close the window once it is visible
//   --print-unreadable    ask the printing plugin to print bytes that are no PDF, record the
//                         answer's error code and end the program
// Every record is also printed to standard output, for tests that run the program.

#include "platform/engine/app_host.h"
#include "platform/engine/method_channel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::vector<std::string> records;
velmora::engine::AppHost *currentHost = nullptr;

void record(const std::string &line)
{
    records.push_back(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget *root, bool closeWhenShown) : QObject(root), m_root(root), m_close(closeWhenShown)
    {
        QTimer::singleShot(0, this, [this] { m_root->window()->installEventFilter(this); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_root->window()) {
            record("shown");
            if (m_close)
                QTimer::singleShot(0, m_root->window(), [window = m_root->window()] { window->close(); });
        }
        return false;
    }

private:
    QWidget *m_root;
    bool m_close;
};

} // namespace

FIXTURE_EXPORT const std::vector<std::string> *velmora_fixture_records()
{
    return &records;
}

FIXTURE_EXPORT void velmora_fixture_reset()
{
    records.clear();
    currentHost = nullptr;
}

FIXTURE_EXPORT velmora::engine::AppHost *velmora_fixture_host()
{
    return currentHost;
}

FIXTURE_EXPORT void velmora_app_main(velmora::engine::AppHost *host)
{
    records.clear();
    currentHost = host;
    std::string joined;
    for (const std::string &argument : host->arguments())
        joined += "<" + argument + ">";
    record("arguments " + joined);

    const std::string mode = host->arguments().empty() ? std::string() : host->arguments().front();
    if (mode == "--throw")
        throw std::runtime_error("fixture start failed");
    if (mode == "--no-content") {
        record("started without content");
        return;
    }
    if (mode == "--print-unreadable") {
        velmora::engine::MethodChannel printing(host->messenger(), "velmora/printing");
        const velmora::engine::EncodableMap arguments{{"name", "x.pdf"},
                                                      {"bytes", velmora::engine::EncodableBytes{'n', 'o'}}};
        printing.invokeMethod("printPdf", arguments, [](velmora::engine::MethodAnswer answer) {
            record("printing answered " + answer.errorCode);
            QCoreApplication::exit(0);
        });
        return;
    }

    // The channel object may go right away: the answer still arrives.
    velmora::engine::MethodChannel window(host->messenger(), "velmora/window");
    window.invokeMethod("setCaptureProtection", true, [host, mode](velmora::engine::MethodAnswer answer) {
        record(answer.kind == velmora::engine::MethodAnswer::Kind::Success
                   ? "capture protection answered " + velmora::engine::toDebugString(answer.value)
                   : "capture protection not answered");
        auto *root = new QLabel(QStringLiteral("Fixture application"));
        root->setObjectName(QStringLiteral("fixtureRoot"));
        new ShowWatcher(root, mode == "--close-when-shown");
        host->runApp(root);
        record("content shown");
    });
}
