#pragma once

#include <QtGlobal>

#include <memory>

namespace velmora {

// The generation/alive guard a coroutine checks after each `co_await`.
//
// The owner keeps a `Generation` as a member. Before awaiting, a coroutine takes a `token()`;
// after the await it goes on only while the token is still current: the owner has not been
// destroyed and has not started a newer generation (`next()`, e.g. a newer request replaced this
// one). The token never touches the owner, so checking it after the owner is gone is safe.
//
//     const auto token = m_requests.next();
//     auto quote = co_await m_useCase(draft);
//     if (!token)
//         co_return; // closed, or a newer draft is on its way
class Generation {
public:
    class Token {
    public:
        Token() = default;
        bool isCurrent() const
        {
            const auto counter = m_counter.lock();
            return counter && *counter == m_value;
        }
        explicit operator bool() const { return isCurrent(); }

    private:
        friend class Generation;
        Token(std::weak_ptr<const quint64> counter, quint64 value)
            : m_counter(std::move(counter)), m_value(value) {}
        std::weak_ptr<const quint64> m_counter;
        quint64 m_value = 0;
    };

    Generation() = default;
    Generation(const Generation &) = delete;
    Generation &operator=(const Generation &) = delete;

    // A token of the current generation.
    Token token() const { return Token(m_counter, *m_counter); }
    // Starts a new generation (earlier tokens stop being current) and returns its token.
    Token next()
    {
        ++*m_counter;
        return token();
    }
    quint64 value() const { return *m_counter; }

private:
    std::shared_ptr<quint64> m_counter = std::make_shared<quint64>(0);
};

} // namespace velmora
