#pragma once

// How every staff sheet ends: a successful write closes the sheet and says so on the page that
// opened it; the opener's call completes when the sheet is gone, however it closed.

#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_sheet.h"
#include "kit/widgets/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <any>
#include <optional>

namespace velmora {

// Completes when the sheet of `closing` closes, whatever it closed with.
inline QCoro::Task<void> untilStaffSheetCloses(QCoro::Task<std::optional<bool>> closing)
{
    co_await std::move(closing);
}

// Closes the sheet with a value and says `message` on the page that opened it.
inline void closeStaffSheetAndTell(AppFormSheet *form, QString (AppLocalizations::*message)() const)
{
    const QPointer<QWidget> page = form->opener();
    if (AppOverlayRoute *route = AppOverlayRoute::of(form))
        route->close(std::any(true));
    if (page)
        showAppSnackBar(page, (AppLocalizations::of(page).*message)());
}

} // namespace velmora
