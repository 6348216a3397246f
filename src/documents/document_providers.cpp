/*
 * Defines the document providers: one loads the assets and passes the result through
 * `valueOrRaise`, the other starts unbound and needs a binding before use.
 */
#include "documents/document_providers.h"

namespace velmora {

const FutureProvider<std::shared_ptr<const PdfAssets>> pdfAssetsProvider{
    [](Ref) -> QCoro::Task<std::shared_ptr<const PdfAssets>> {
        Result<std::shared_ptr<const PdfAssets>> assets = PdfAssets::load();
        co_return valueOrRaise(std::move(assets));
    },
    {.name = "pdfAssetsProvider"}};

const Provider<std::shared_ptr<DocumentSharer>> documentSharerProvider{Unbound{"DocumentSharer"}};

} // namespace velmora
