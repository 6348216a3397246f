#pragma once

// The organization's settings as the screens read them, and the one controller through which the
// settings are saved.

#include "features/settings/domain/organization_settings.h"
#include "platform/state/providers.h"
#include "platform/state/submit_controller.h"

#include <optional>

namespace velmora {

// The current record: loaded on first listen and kept while anybody listens; loaded again when
// invalidated (after every successful save, and by a screen's retry). An `Err` becomes the
// provider's error; readers that only need a value test for one.
extern const FutureProvider<OrganizationSettings> organizationSettingsProvider;

// Saves the settings, one save at a time (a second while one runs is not run). After a
// successful save, before it stops being busy: the settings load again; when the currency or the
// organization's zone changed, every cache of amounts and zoned times is dropped and every
// revision counter bumped (`organizationCurrencyChanged`); then the session is read again, so the
// organization's name, currency and zone reach every page. A failed session refresh still counts
// as a saved record.
class SettingsEditor final : public SubmitController {
public:
    // The saved record; its failure is also kept in `state().failure`.
    QCoro::Task<Outcome<OrganizationSettings>> save(OrganizationSettings settings);
};

// Released when no screen listens; a save in flight keeps it until the save ends.
extern const NotifierProvider<SettingsEditor> settingsEditorProvider;

} // namespace velmora
