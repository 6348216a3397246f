/*
 * Sends method calls between the application side and the platform side of a messenger core and
 * checks what the caller gets back. A call is encoded, queued on the Qt event loop, handed to the
 * handler of its channel, and the answer returns the same way. Delivery therefore needs a running
 * loop, and the helper call() turns it until the answer is there. The tests also cover the cases
 * without a proper answer: no handler, a dropped result, unreadable bytes and an engine that is
 * already gone.
 */
#include "support/test_support.h"

#include "platform/engine/engine_client.h"
#include "platform/engine/messenger_state.h"
#include "platform/engine/method_call_awaiter.h"
#include "platform/engine/method_channel.h"

#include <QCoroTask>

using namespace velmora::engine;

namespace {

// A messenger core that delivers on the Qt event loop, like the engine's, with the platform
// side's messenger over the engine's handle.
struct QueuedCore {
    // Declared first and so destroyed last: the core's task runner posts to it. Qt discards calls
    // still queued for an object when that object is destroyed.
    QObject context;
    MessengerCore core{[this](MessengerCore::Task task) {
        QMetaObject::invokeMethod(&context, std::move(task), Qt::QueuedConnection);
    }};
    VelmoraMessengerRef handle = createMessengerHandle(&core);
    EngineMessenger platform{handle};

    // Runs before the members are destroyed, so the handle is cut off from the core while the core
    // still exists. Messengers that still hold the handle can then find the engine gone.
    ~QueuedCore() { detachMessengerHandle(handle); }
};

// Sends one call and turns the event loop until its answer comes. An empty result means that none
// came in time, so callers test the optional before reading it.
std::optional<MethodAnswer> call(BinaryMessenger &messenger, const std::string &channel,
                                 const std::string &method, EncodableValue arguments = {})
{
    std::optional<MethodAnswer> answer;
    // This channel object ends with the statement, before the answer arrives; the pending callback
    // does not depend on it.
    MethodChannel(&messenger, channel).invokeMethod(method, std::move(arguments), [&answer](MethodAnswer a) {
        answer = std::move(a);
    });
    // Never during the call that sent it.
    if (answer)
        return MethodAnswer::error("answered_synchronously");
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, velmora::test::patience(2000));
    return answer;
}

} // namespace

class ChannelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersReachTheCaller()
    {
        QueuedCore q;
        EngineMessenger &platform = q.platform;
        MethodChannel channel(&platform, "test/echo");
        std::vector<std::string> seen;
        channel.setMethodCallHandler([&seen](const MethodCall &c, std::unique_ptr<MethodResult> result) {
            seen.push_back(c.method);
            if (c.method == "echo")
                result->success(c.arguments);
            else if (c.method == "fail")
                result->error("bad", "It failed", 42);
            else if (c.method == "twice") {
                // A result takes one answer: the caller gets "first" and the second is ignored.
                result->success("first");
                result->success("second");
            } else if (c.method == "drop") {
                // Dropped unanswered.
            } else
                result->notImplemented();
        });

        BinaryMessenger &app = q.core.appMessenger();
        auto answer = call(app, "test/echo", "echo", EncodableMap{{"a", EncodableList{1, "x"}}});
        QVERIFY(answer && answer->kind == MethodAnswer::Kind::Success);
        QVERIFY(answer->value == EncodableValue(EncodableMap{{"a", EncodableList{1, "x"}}}));

        answer = call(app, "test/echo", "fail");
        QVERIFY(answer && answer->kind == MethodAnswer::Kind::Error);
        QCOMPARE(answer->errorCode, std::string("bad"));
        QCOMPARE(answer->errorMessage, std::string("It failed"));
        QVERIFY(answer->value == EncodableValue(42));

        answer = call(app, "test/echo", "twice");
        QVERIFY(answer && answer->value == EncodableValue("first"));

        // "drop" reaches its branch and lets the result die unanswered, which the caller sees as
        // not implemented. "Echo" differs from "echo" in case only, so it matches no branch. The
        // list of seen methods below proves that the handler was really asked.
        for (const char *method : {"drop", "other", "Echo"}) {
            answer = call(app, "test/echo", method);
            QVERIFY2(answer && answer->kind == MethodAnswer::Kind::NotImplemented, method);
        }
        QCOMPARE(seen, (std::vector<std::string>{"echo", "fail", "twice", "drop", "other", "Echo"}));
    }

    void missingOrRemovedHandlerAnswersNotImplemented()
    {
        QueuedCore q;
        // With no handler on the channel the caller still gets an answer, so it never waits for
        // one that cannot come.
        auto answer = call(q.core.appMessenger(), "velmora/window", "setCaptureProtection", true);
        QVERIFY(answer && answer->kind == MethodAnswer::Kind::NotImplemented);

        {
            MethodChannel channel(&q.platform, "velmora/window");
            channel.setMethodCallHandler([](const MethodCall &, std::unique_ptr<MethodResult> r) { r->success(); });
            QVERIFY(q.core.hasPlatformHandler("velmora/window"));
        }
        // The channel took its handler with it.
        QVERIFY(!q.core.hasPlatformHandler("velmora/window"));
    }

    void unreadableCallNeverReachesTheHandler()
    {
        QueuedCore q;
        EngineMessenger &platform = q.platform;
        MethodChannel channel(&platform, "velmora/window");
        int calls = 0;
        channel.setMethodCallHandler([&calls](const MethodCall &, std::unique_ptr<MethodResult> r) {
            ++calls;
            r->success();
        });
        const std::uint8_t garbage[] = {42, 1, 2};
        // An optional, to tell "no reply yet" from a reply of zero bytes, which is the one
        // expected here.
        std::optional<std::size_t> replySize;
        q.core.appMessenger().send("velmora/window", garbage, sizeof garbage,
                                   [&replySize](const std::uint8_t *, std::size_t size) { replySize = size; });
        (void)QTest::qWaitFor([&] { return replySize.has_value(); }, velmora::test::patience(2000));
        // Zero bytes is how "not implemented" travels, so the sender of an unreadable call gets a
        // normal answer while the handler is left alone.
        QCOMPARE(replySize, std::optional<std::size_t>(0));
        QCOMPARE(calls, 0);
    }

    void platformSideCanCallTheApplication()
    {
        QueuedCore q;
        EngineMessenger &platform = q.platform;
        // The roles are swapped: the handler sits on the application's messenger and the platform
        // side calls it.
        MethodChannel appSide(&q.core.appMessenger(), "app/events");
        appSide.setMethodCallHandler([](const MethodCall &c, std::unique_ptr<MethodResult> r) {
            r->success(c.method + "!");
        });
        auto answer = call(platform, "app/events", "hello");
        QVERIFY(answer && answer->value == EncodableValue("hello!"));
        answer = call(platform, "app/none", "hello");
        QVERIFY(answer && answer->kind == MethodAnswer::Kind::NotImplemented);
    }

    void nothingArrivesOnceTheEngineIsGone()
    {
        // Held by pointers so that the test can choose the order of destruction: the core first,
        // then the result, the channel and its messenger.
        auto q = std::make_unique<QueuedCore>();
        auto platform = std::make_unique<EngineMessenger>(q->handle);
        auto channel = std::make_unique<MethodChannel>(platform.get(), "velmora/window");
        std::unique_ptr<MethodResult> kept;
        // Moving the result out keeps the call open after the handler has returned, as a handler
        // with slow work would do.
        channel->setMethodCallHandler([&kept](const MethodCall &, std::unique_ptr<MethodResult> r) { kept = std::move(r); });
        bool answered = false;
        MethodChannel(&q->core.appMessenger(), "velmora/window").invokeMethod("x", {}, [&answered](MethodAnswer) { answered = true; });
        (void)QTest::qWaitFor([&kept] { return kept != nullptr; }, velmora::test::patience(2000));
        QVERIFY(kept);
        // The engine goes while the handler still holds its answer; answering later is harmless.
        q.reset();
        kept->success();
        kept.reset();
        // Before its messenger, since the channel was built on a plain pointer to it.
        channel.reset();
        platform.reset();
        // Gives an answer that was queued by mistake the chance to arrive before the check.
        QCoreApplication::processEvents();
        QVERIFY(!answered);
    }

    void awaitingAnAnswer()
    {
        QueuedCore q;
        EngineMessenger &platform = q.platform;
        MethodChannel window(&platform, "velmora/window");
        window.setMethodCallHandler([](const MethodCall &c, std::unique_ptr<MethodResult> r) {
            r->success(c.arguments);
        });
        // The messenger is a parameter and not a capture: parameters are copied into the
        // coroutine's frame, while captures stay in the lambda object.
        auto task = [](BinaryMessenger *messenger) -> QCoro::Task<MethodAnswer> {
            co_return co_await callMethod(messenger, "velmora/window", "setCaptureProtection", true);
        };
        const MethodAnswer answer = QCoro::waitFor(task(&q.core.appMessenger()));
        QCOMPARE(int(answer.kind), int(MethodAnswer::Kind::Success));
        QVERIFY(answer.value == EncodableValue(true));

        // Without a messenger the await still completes, with the same answer as for a channel
        // that nobody handles.
        const MethodAnswer missing = QCoro::waitFor(task(nullptr));
        QCOMPARE(int(missing.kind), int(MethodAnswer::Kind::NotImplemented));
    }
};

VELMORA_TEST_CLASS(ChannelTest)
#include "channel_test.moc"
