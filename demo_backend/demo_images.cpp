/*
 * Gives image views the demo backend's photos by sending a GET through the demo transport. resolve
 * sorts the addresses: one that backendPath accepts gets a source that loads through this
 * resolver, and the rest go to the wrapped resolver. A source holds the resolver weakly, so a view
 * that keeps its source does not keep the resolver alive. A failed transfer, a status other than
 * 200 and undecodable bytes all end as no image.
 */
#include "demo_backend/demo_images.h"

#include "demo_backend/demo_features.h"

namespace velmora::demo {

namespace {

// One demo photo: loaded through the resolver while it lives.
class DemoImageSource final : public ImageSource {
public:
    DemoImageSource(std::weak_ptr<DemoImageResolver> resolver, QUrl address)
        : m_resolver(std::move(resolver)), m_address(std::move(address))
    {
    }
    QUrl address() const override { return m_address; }
    // Nothing is cached here, so each load asks the transport again.
    std::optional<QImage> ready(int) const override { return std::nullopt; }
    QCoro::Task<std::optional<QImage>> load(int decodeWidth) override
    {
        if (const std::shared_ptr<DemoImageResolver> resolver = m_resolver.lock())
            return resolver->load(m_address, decodeWidth);
        // This method is not a coroutine itself, so it needs a finished task to return when the
        // resolver is gone.
        return none();
    }

private:
    static QCoro::Task<std::optional<QImage>> none() { co_return std::nullopt; }
    std::weak_ptr<DemoImageResolver> m_resolver;
    QUrl m_address;
};

} // namespace

DemoImageResolver::DemoImageResolver(std::shared_ptr<HttpTransport> demo, std::shared_ptr<ImageSourceResolver> others)
    : m_demo(std::move(demo)), m_others(others ? std::move(others) : CachedImageSourceResolver::shared())
{
}

QString DemoImageResolver::backendPath(const QUrl &address)
{
    if (!isLoadableImageAddress(address) || address.scheme().toLower() != QLatin1String("https")
        || address.host() != demoMediaHost() || address.hasQuery() || address.hasFragment())
        return {};
    // Split while still encoded, so an escaped slash inside the id stays in its segment. A
    // trailing slash makes a fifth segment and is refused.
    const QStringList segments = address.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    // "", "media", the id, "file" or "thumbnail"
    if (segments.size() != 4 || !segments[0].isEmpty() || segments[1] != QLatin1String("media")
        || segments[2].isEmpty()
        || (segments[3] != QLatin1String("file") && segments[3] != QLatin1String("thumbnail")))
        return {};
    return address.path(QUrl::FullyEncoded);
}

std::shared_ptr<ImageSource> DemoImageResolver::resolve(const QUrl &address)
{
    if (backendPath(address).isEmpty())
        return m_others->resolve(address);
    // The resolver must be owned by a shared_ptr; otherwise this weak pointer is empty and the
    // source loads nothing.
    return std::make_shared<DemoImageSource>(weak_from_this(), address);
}

QCoro::Task<std::optional<QImage>> DemoImageResolver::load(QUrl address, int decodeWidth)
{
    // Held for the load, so the transport outlives it even if the resolver goes first.
    const std::shared_ptr<HttpTransport> demo = m_demo;
    HttpRequest request(QByteArrayLiteral("GET"), backendPath(address), BaseOptions{});
    request.responseType = ResponseType::bytes;
    try {
        const TransportResponse response = co_await demo->send(std::move(request));
        if (response.statusCode != 200)
            co_return std::nullopt;
        const QImage image = decodeImage(response.body, decodeWidth);
        if (image.isNull())
            co_return std::nullopt;
        co_return image;
    } catch (const std::exception &) {
        // A closed backend or a failed transfer: the view shows its placeholder.
        co_return std::nullopt;
    }
}

} // namespace velmora::demo
