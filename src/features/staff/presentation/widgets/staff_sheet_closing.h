#pragma once

// How the opener of a staff sheet waits: its call completes when the sheet is gone, however it
// closed (a write closes it through the kit's `closingForm`).

#include <QCoro/QCoroTask>

#include <optional>

namespace velmora {

// Completes when the sheet of `closing` closes, whatever it closed with.
inline QCoro::Task<void> untilStaffSheetCloses(QCoro::Task<std::optional<bool>> closing)
{
    co_await std::move(closing);
}

} // namespace velmora
