#pragma once

// The providers through which every area reaches the process-wide objects of the presentation
// kit. The preferences store and the language holder can only be made at start-up: until the
// composition root binds them, reading them raises the unbound error.

#include "core/storage.h"
#include "i18n/localization/current_language.h"
#include "kit/browser/link_service.h"
#include "kit/maps/map_service.h"
#include "kit/media/image_source.h"
#include "kit/media/image_variants.h"
#include "kit/media_picker/media_picker.h"
#include "platform/state/clock_provider.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// The preferences store opened at start-up.
extern const Provider<std::shared_ptr<Preferences>> preferencesProvider;

// The interface language holder made at start-up from the stored choice.
extern const Provider<std::shared_ptr<CurrentLanguage>> currentLanguageProvider;

// The resolver every image view loads through (the root view puts it in the image scope): the
// shared cached resolver until the composition root binds its own.
extern const Provider<std::shared_ptr<ImageSourceResolver>> imageResolverProvider;

// How image addresses on the media host are sized: resizing on, for the media host of the build.
extern const Provider<ImageVariants> imageVariantsProvider;

// The one way views open web, telephone and e-mail links.
extern const Provider<std::shared_ptr<const LinkService>> linkServiceProvider;

// Map links on the configured map host.
extern const Provider<std::shared_ptr<const MapService>> mapServiceProvider;

// Whether the program runs as the desktop application: always here (the legal page links read it).
extern const Provider<bool> desktopAppProvider;

// Picking images from the computer for upload.
extern const Provider<std::shared_ptr<MediaPicker>> mediaPickerProvider;

} // namespace velmora
