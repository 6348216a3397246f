#pragma once

// How the demo build's image views load the demo's photos. Photo addresses of the demo backend are
// https addresses on its own media host (demoMediaHost, a ".invalid" name no network resolves);
// this resolver reads them through the demo transport ("GET /media/{id}/file" of the backend)
// instead of the network, and hands every other address to the resolver it wraps. The image
// loader's rule stays: only http and https addresses with a host are loaded.

#include "network/http_client.h"
#include "kit/media/image_source.h"

#include <QUrl>

#include <memory>

namespace velmora::demo {

class DemoImageResolver final : public ImageSourceResolver,
                                public std::enable_shared_from_this<DemoImageResolver> {
public:
    // `demo` answers the demo's photo addresses; `others` every other address (the shared cached
    // resolver when none is given).
    explicit DemoImageResolver(std::shared_ptr<HttpTransport> demo, std::shared_ptr<ImageSourceResolver> others = nullptr);

    std::shared_ptr<ImageSource> resolve(const QUrl &address) override;

    // The backend path of a demo photo address ("/media/med-3/file"); empty for any other address.
    static QString backendPath(const QUrl &address);

    // Loads a demo photo address and decodes it at `decodeWidth`; none when it fails.
    QCoro::Task<std::optional<QImage>> load(QUrl address, int decodeWidth);

private:
    std::shared_ptr<HttpTransport> m_demo;
    std::shared_ptr<ImageSourceResolver> m_others;
};

} // namespace velmora::demo
