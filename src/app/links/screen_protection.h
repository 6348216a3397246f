#pragma once

// The one request the program makes of the window it runs in: keep the window out of screen
// captures and recordings.

#include "platform/engine/binary_messenger.h"

#include <QCoro/QCoroTask>

#include <stdexcept>

namespace velmora {

// The window refused or failed the request (any error answer of the window channel).
class ScreenProtectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Calls "setCaptureProtection" with true on the window channel "velmora/window" and waits for the
// answer. Nobody handling the channel (another host runs the program, or no messenger) is not an
// error: the call then answers "not implemented" and this completes normally. Any error answer
// throws `ScreenProtectionError` naming the error's code and message. The answer's value is not
// used. Called once at start; the program never switches protection off.
QCoro::Task<void> applyScreenProtection(engine::BinaryMessenger *messenger);

} // namespace velmora
