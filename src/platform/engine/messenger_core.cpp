/*
 * Carries byte messages between the application and the platform side, with one handler table for
 * each. Both send functions end in deliver, which posts a task that looks up the channel and runs
 * its handler; the answer comes back through a second posted task. A sender that asked for a reply
 * gets one even if no handler exists or the handler drops it, as long as the core lives. Tasks
 * hold a weak reference to m_alive and do nothing once it has expired.
 */
#include "platform/engine/messenger_core.h"

namespace velmora::engine {

// The copies of the returned reply share one State, so the first call through any copy uses up the
// answer and later calls do nothing.
BinaryReply makeOnceReply(std::function<void(const std::uint8_t *, std::size_t)> answer)
{
    struct State {
        std::function<void(const std::uint8_t *, std::size_t)> answer;
        // Runs when the last copy of the reply is dropped. An answer still held here was never
        // used, so the sender gets an empty one instead of waiting forever.
        ~State()
        {
            if (answer)
                answer(nullptr, 0);
        }
    };
    auto state = std::make_shared<State>();
    state->answer = std::move(answer);
    return [state](const std::uint8_t *data, std::size_t size) {
        if (!state->answer)
            return;
        // Taken out of the state before the call, so that neither a nested call nor the destructor
        // can answer again.
        auto answer = std::move(state->answer);
        state->answer = nullptr;
        answer(data, size);
    };
}

namespace {

class AppMessenger final : public BinaryMessenger {
public:
    explicit AppMessenger(MessengerCore &core) : m_core(core) {}

    void send(const std::string &channel, const std::uint8_t *message, std::size_t size,
              BinaryReply reply) override
    {
        // The message is delivered on a later turn, when the caller's buffer may be gone, so the
        // bytes are copied now.
        m_core.sendToPlatform(channel, std::vector<std::uint8_t>(message, message + size),
                              std::move(reply));
    }

    void setMessageHandler(const std::string &channel, BinaryMessageHandler handler) override
    {
        m_core.setAppHandler(channel, std::move(handler));
    }

private:
    MessengerCore &m_core;
};

// An empty handler erases the entry, so a channel found in a table has a handler that can be
// called.
void setHandler(std::map<std::string, BinaryMessageHandler> &table, const std::string &channel,
                BinaryMessageHandler handler)
{
    if (handler)
        table[channel] = std::move(handler);
    else
        table.erase(channel);
}

} // namespace

// AppMessenger only stores the reference here, so it may be given the core before construction has
// finished.
MessengerCore::MessengerCore(Post post)
    : m_post(std::move(post)), m_alive(std::make_shared<bool>(true)),
      m_appMessenger(std::make_unique<AppMessenger>(*this))
{
}

MessengerCore::~MessengerCore()
{
    *m_alive = false;
}

void MessengerCore::setPlatformHandler(const std::string &channel, BinaryMessageHandler handler)
{
    setHandler(m_platform, channel, std::move(handler));
}

void MessengerCore::setAppHandler(const std::string &channel, BinaryMessageHandler handler)
{
    setHandler(m_app, channel, std::move(handler));
}

bool MessengerCore::hasPlatformHandler(const std::string &channel) const
{
    return m_platform.count(channel) != 0;
}

void MessengerCore::sendToPlatform(const std::string &channel, std::vector<std::uint8_t> message,
                                   BinaryReply reply)
{
    deliver(&MessengerCore::m_platform, channel, std::move(message), std::move(reply));
}

void MessengerCore::sendToApp(const std::string &channel, std::vector<std::uint8_t> message,
                              BinaryReply reply)
{
    deliver(&MessengerCore::m_app, channel, std::move(message), std::move(reply));
}

// The table is passed as a member pointer and read only when the task runs, so a handler installed
// after the send but before that turn still gets the message.
void MessengerCore::deliver(Table MessengerCore::*table, const std::string &channel,
                            std::vector<std::uint8_t> message, BinaryReply reply)
{
    std::weak_ptr<bool> alive = m_alive;
    // The sender's reply runs later, on its own turn of the loop, and only while the core lives.
    BinaryReply answer;
    if (reply) {
        answer = makeOnceReply([this, alive, reply](const std::uint8_t *data, std::size_t size) {
            if (alive.expired())
                return;
            // The handler's buffer need not outlive its call to the reply. A null pointer with
            // size 0 becomes an empty vector.
            std::vector<std::uint8_t> bytes(data, data + size);
            m_post([alive, reply, bytes = std::move(bytes)] {
                if (!alive.expired())
                    reply(bytes.data(), bytes.size());
            });
        });
    } else {
        answer = [](const std::uint8_t *, std::size_t) {};
    }
    m_post([this, alive, table, channel, message = std::move(message), answer]() mutable {
        if (alive.expired())
            return;
        auto it = (this->*table).find(channel);
        if (it == (this->*table).end()) {
            answer(nullptr, 0);
            return;
        }
        // A copy: the handler may replace or remove itself while it runs.
        BinaryMessageHandler handler = it->second;
        // The task gives up its own copy of the answer, so if the handler drops the reply without
        // using it, the empty answer goes out. The message bytes last only as long as this task.
        handler(message.data(), message.size(), std::move(answer));
    });
}

} // namespace velmora::engine
