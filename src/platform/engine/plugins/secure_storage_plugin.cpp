// Keeps small secrets (the refresh token, the offline vault key) in the system's credential store
// through the one QtKeychain adapter. There is no plaintext fallback: when the store cannot be
// used the call fails.

#include "platform/engine/plugins/plugin_registrations.h"
#include "platform/engine/plugins/plugin_support.h"
#include "platform/async/fire_and_forget.h"
#include "platform/async/generation.h"
#include "platform/storage/keychain_secure_storage.h"

namespace velmora::engine {
namespace {

enum class Operation { read, write, remove };

// Calls are answered asynchronously: handle() checks the arguments and starts answer(), which may
// finish long after handle() has returned. For that reason answer() is static and takes what it
// needs by value, never touching the plugin itself.
class SecureStoragePlugin final : public ChannelPlugin {
public:
    explicit SecureStoragePlugin(VelmoraPluginRegistrarRef registrar)
        : ChannelPlugin(registrar, "velmora/secure_storage"),
          m_storage(std::make_shared<KeychainSecureStorage>(QStringLiteral("velmora_events")))
    {
    }

protected:
    void handle(const MethodCall &call, std::unique_ptr<MethodResult> result) override
    {
        Operation operation;
        if (call.method == "read") {
            operation = Operation::read;
        } else if (call.method == "write") {
            operation = Operation::write;
        } else if (call.method == "delete") {
            operation = Operation::remove;
        } else {
            result->notImplemented();
            return;
        }
        // The value is read for every operation but required only by write. Just its absence is
        // refused there, so an empty text can be stored.
        const std::optional<QString> value = textArgument(call, "value");
        if (operation == Operation::write && !value) {
            result->error("invalid_arguments", "write needs a text value.");
            return;
        }
        const std::optional<QString> key = textArgument(call, "key");
        if (!key || key->isEmpty()) {
            result->error("invalid_arguments", "A non-empty key is needed.");
            return;
        }
        // The token is taken while the plugin certainly exists; the coroutine carries it along to
        // ask later whether that is still so.
        fireAndForget(answer(m_storage, operation, *key, value.value_or(QString()), std::move(result),
                             m_alive.token()),
                      QStringLiteral("secure storage call"));
    }

private:
    // Runs the call and answers it, unless the plugin (and with it the engine) is gone by then.
    static QCoro::Task<void> answer(std::shared_ptr<SecureStorage> storage, Operation operation, QString key,
                                    QString value, std::unique_ptr<MethodResult> result, Generation::Token alive)
    {
        // The outcome is collected here instead of being answered inside the try block, so that
        // the single check of the token stands before every possible answer.
        std::optional<QString> read;
        std::optional<std::string> failure;
        try {
            if (operation == Operation::read)
                read = co_await storage->read(key);
            else if (operation == Operation::write)
                co_await storage->write(key, value);
            else
                co_await storage->remove(key);
        } catch (const SecureStorageError &error) {
            // The text is copied because the exception object ends with its handler.
            failure = error.what();
        }
        if (!alive)
            co_return;
        // A read that yields no value falls through to the plain success() that write and delete
        // also get, so the caller sees an empty answer and not an error.
        if (failure)
            result->error("secure_storage_unavailable", *failure);
        else if (read)
            result->success(read->toStdString());
        else
            result->success();
    }

    // Shared with each running answer(), so the storage outlives the plugin while a call is still
    // pending.
    std::shared_ptr<SecureStorage> m_storage;
    Generation m_alive;
};

} // namespace
} // namespace velmora::engine

extern "C" void VelmoraSecureStoragePluginRegisterWithRegistrar(VelmoraPluginRegistrarRef registrar)
{
    velmora::engine::registerChannelPlugin<velmora::engine::SecureStoragePlugin>(registrar);
}
