#pragma once

#include <QObject>

#include <coroutine>
#include <functional>

namespace velmora {

// Runs `fn` in a later step of the event loop, after the events already waiting (a repaint that a
// navigation asked for included). Nothing runs when `context` is destroyed first.
void runAfterCurrentStep(QObject *context, std::function<void()> fn);

namespace detail {
struct AfterCurrentStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};
} // namespace detail

// `co_await afterCurrentStep();` resumes the coroutine in a later step of the event loop, as
// `runAfterCurrentStep` would. Check the owner is still alive afterwards.
inline detail::AfterCurrentStep afterCurrentStep() { return {}; }

} // namespace velmora
