// Keeps small secrets (the refresh token, the offline vault key) in the system's credential store.
// There is no plaintext fallback: when the store cannot be used the call fails.

#include "platform/engine/plugins/plugin_registrations.h"
#include "platform/engine/plugins/plugin_support.h"

#include <qt6keychain/keychain.h>

#include <QPointer>

namespace velmora::engine {
namespace {

const QString serviceName = QStringLiteral("velmora_events");

class SecureStoragePlugin final : public ChannelPlugin {
public:
    explicit SecureStoragePlugin(VelmoraPluginRegistrarRef registrar)
        : ChannelPlugin(registrar, "velmora/secure_storage")
    {
    }

    ~SecureStoragePlugin() override
    {
        // Jobs still running answer nobody once the plugin is gone.
        for (const QPointer<QKeychain::Job> &job : m_jobs) {
            if (job)
                job->disconnect();
        }
    }

protected:
    void handle(const MethodCall &call, std::unique_ptr<MethodResult> result) override
    {
        const std::optional<QString> key = textArgument(call, "key");
        QKeychain::Job *job = nullptr;
        if (call.method == "read") {
            job = new QKeychain::ReadPasswordJob(serviceName);
        } else if (call.method == "write") {
            const std::optional<QString> value = textArgument(call, "value");
            if (!value) {
                result->error("invalid_arguments", "write needs a text value.");
                return;
            }
            auto *write = new QKeychain::WritePasswordJob(serviceName);
            write->setTextData(*value);
            job = write;
        } else if (call.method == "delete") {
            job = new QKeychain::DeletePasswordJob(serviceName);
        } else {
            result->notImplemented();
            return;
        }
        if (!key || key->isEmpty()) {
            delete job;
            result->error("invalid_arguments", "A non-empty key is needed.");
            return;
        }
        job->setKey(*key);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        const std::string method = call.method;
        std::shared_ptr<MethodResult> pending(std::move(result));
        QObject::connect(job, &QKeychain::Job::finished, job, [method, pending](QKeychain::Job *done) {
            const QKeychain::Error error = done->error();
            if (error == QKeychain::EntryNotFound && method != "write") {
                // Reading or deleting what is not there is not a failure.
                pending->success();
            } else if (error != QKeychain::NoError) {
                pending->error("secure_storage_unavailable", done->errorString().toStdString());
            } else if (method == "read") {
                pending->success(
                    static_cast<QKeychain::ReadPasswordJob *>(done)->textData().toStdString());
            } else {
                pending->success();
            }
        });
        m_jobs.removeAll(nullptr);
        m_jobs.append(job);
        job->start();
    }

private:
    QList<QPointer<QKeychain::Job>> m_jobs;
};

} // namespace
} // namespace velmora::engine

extern "C" void VelmoraSecureStoragePluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    velmora::engine::registerChannelPlugin<velmora::engine::SecureStoragePlugin>(registrar);
}
