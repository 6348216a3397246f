/*
 * Sends one method call to the window channel and suspends until its answer arrives, so a caller
 * must await the task to see a failure, which comes as an exception.
 */
#include "app/links/screen_protection.h"

#include "platform/engine/method_call_awaiter.h"

#include <string>

namespace velmora {

QCoro::Task<void> applyScreenProtection(engine::BinaryMessenger *messenger)
{
    engine::MethodCallAwaiter call =
        engine::callMethod(messenger, "velmora/window", "setCaptureProtection", engine::EncodableValue(true));
    const engine::MethodAnswer answer = co_await call;
    if (answer.kind != engine::MethodAnswer::Kind::Error)
        co_return;
    // Code "busy" with message "try later" gives "(busy: try later)."; an empty message gives
    // "(busy)."
    std::string message = "The window could not be protected from screen capture (" + answer.errorCode;
    if (!answer.errorMessage.empty())
        message += ": " + answer.errorMessage;
    message += ").";
    throw ScreenProtectionError(message);
}

} // namespace velmora
