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

// How many coroutines wait in `afterCurrentStep` now. A program that ends while some still wait
// never finishes them: their frames, and all they hold, are never freed. A test run waits for none
// before it ends.
int stepsWaiting();

} // namespace velmora
