#pragma once

// The document fonts and logo, and the platform's sharing step, as providers.

#include "documents/document_sharer.h"
#include "documents/pdf_assets.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// The fonts, logo and colours of every document: loaded on the first read, then shared by every
// document of the run. A failed load stays failed (nothing retries it) until invalidated.
extern const FutureProvider<std::shared_ptr<const PdfAssets>> pdfAssetsProvider;

// The platform's printing and sharing step; the composition root binds the desktop one
// ("DocumentSharer").
extern const Provider<std::shared_ptr<DocumentSharer>> documentSharerProvider;

} // namespace velmora
