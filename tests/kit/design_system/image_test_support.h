#pragma once

// A scripted image resolver for view tests: it records what views ask for and answers when the
// test says so, or at once from "memory".

#include "platform/async/shared_future.h"
#include "kit/media/image_source.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

namespace velmora::test {

class ScriptedImageResolver final : public ImageSourceResolver,
                                    public std::enable_shared_from_this<ScriptedImageResolver> {
public:
    struct Ask {
        QUrl address;
        int decodeWidth = 0;
    };

    // Images that are ready at once (already in memory), by address.
    QHash<QUrl, QImage> inMemory;
    // Every load asked for, in order.
    QList<Ask> loads;
    // Every address resolved, in order.
    QList<QUrl> resolved;

    std::shared_ptr<ImageSource> resolve(const QUrl &address) override
    {
        resolved.append(address);
        return std::make_shared<Source>(weak_from_this(), address);
    }

    // A resolver that goes away fails the loads still waiting (their views are gone by then).
    ~ScriptedImageResolver() override { failPending(); }

    // Answers the pending loads of `address` with `image` (a null image: the load failed).
    void answer(const QUrl &address, const QImage &image)
    {
        auto range = m_pending.equal_range(address.toString());
        std::vector<Completer<std::optional<QImage>>> completers;
        for (auto it = range.first; it != range.second; ++it)
            completers.push_back(std::move(it->second));
        m_pending.erase(range.first, range.second);
        for (auto &completer : completers)
            completer.complete(image.isNull() ? std::nullopt : std::optional<QImage>(image));
    }
    int pendingCount() const { return int(m_pending.size()); }
    // Fails every load still waiting. A test that leaves loads unanswered calls it before it ends:
    // a waiting load holds its source, the source this resolver, and the resolver the load, so
    // none of them would ever be freed.
    void failPending()
    {
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (auto &[address, completer] : pending)
            completer.complete(std::nullopt);
    }

    // A plain image of a colour, `width` × `height`.
    static QImage solid(int width, int height, QColor color)
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return image;
    }

private:
    // A source holds its resolver weakly: a load waiting for an answer must not keep the resolver,
    // which holds the load, alive (a cycle nothing would free).
    class Source final : public ImageSource {
    public:
        Source(std::weak_ptr<ScriptedImageResolver> owner, QUrl address)
            : m_owner(std::move(owner)), m_address(std::move(address))
        {
        }
        QUrl address() const override { return m_address; }
        std::optional<QImage> ready(int) const override
        {
            const auto owner = m_owner.lock();
            if (!owner)
                return std::nullopt;
            const auto found = owner->inMemory.constFind(m_address);
            if (found == owner->inMemory.constEnd())
                return std::nullopt;
            return *found;
        }
        QCoro::Task<std::optional<QImage>> load(int decodeWidth) override
        {
            const std::optional<SharedFuture<std::optional<QImage>>> future = enqueue(decodeWidth);
            if (!future)
                co_return std::nullopt;
            try {
                co_return co_await *future;
            } catch (...) {
                co_return std::nullopt;
            }
        }

    private:
        // Records the load and gives what it waits for; the resolver is held only during the call.
        std::optional<SharedFuture<std::optional<QImage>>> enqueue(int decodeWidth)
        {
            const auto owner = m_owner.lock();
            if (!owner)
                return std::nullopt;
            owner->loads.append({m_address, decodeWidth});
            auto it = owner->m_pending.emplace(m_address.toString(), Completer<std::optional<QImage>>());
            return it->second.future();
        }

        std::weak_ptr<ScriptedImageResolver> m_owner;
        QUrl m_address;
    };

    std::multimap<QString, Completer<std::optional<QImage>>> m_pending;
};

} // namespace velmora::test
