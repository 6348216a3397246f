#pragma once

// The kinds of providers. A feature defines its providers as global constants in one providers
// file, for example:
//
//     inline const Provider<std::shared_ptr<BookingRepository>> bookingRepositoryProvider{
//         Unbound{"BookingRepository"}};
//
//     inline const FutureProviderFamily<Booking, QString> bookingProvider{
//         [](Ref ref, QString id) -> QCoro::Task<Booking> {
//             ref.watch(bookingsRevisionProvider);
//             const auto repository = ref.watch(bookingRepositoryProvider);
//             co_return valueOrRaise(co_await repository->booking(id));
//         },
//         {.autoDispose = true}};
//
//     inline const NotifierProvider<QuoteController> quoteControllerProvider{{.autoDispose = true}};
//
// docs/state.md explains the kinds and the lifetime rules.

#include "platform/async/fire_and_forget.h"
#include "platform/async/shared_future.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

#include <QCoro/QCoroTask>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace velmora {

// ---------------------------------------------------------------------------------------------
// Notifiers: state holders with operations. The object lives as long as its provider's instance,
// across rebuilds; `build` gives the first state and runs again when a watched provider changes
// (or the provider is invalidated), so the state returns to what `build` says.

class NotifierBase {
public:
    virtual ~NotifierBase();
    NotifierBase(const NotifierBase &) = delete;
    NotifierBase &operator=(const NotifierBase &) = delete;

protected:
    NotifierBase() = default;

    // The container handle of the current build, for reading other providers in operations. It is
    // also the guard of an operation that awaits: take it before the `co_await`, and go on only
    // while `mounted()` (this notifier is alive and has not been rebuilt since).
    Ref ref() const;
    // Keeps this notifier's provider from being released while the handle lives: a write holds
    // one so that closing its page does not release it half-way.
    KeepAlive keepAlive() const;

private:
    friend struct detail::Access;
    std::shared_ptr<detail::ElementLife> m_life;
};

namespace detail {
// The notifier's current state, brought up to date first; rethrows a failed build.
const void *notifierState(const NotifierBase &notifier);
// Null once the notifier's provider has been released.
Element *notifierElement(const NotifierBase &notifier);
} // namespace detail

template <typename T>
class Notifier : public NotifierBase {
public:
    using State = T;
    static constexpr bool isAsync = false;

    virtual T build(Ref ref) = 0;
    const T &state() const { return detail::unbox<T>(detail::notifierState(*this)); }

protected:
    // Listeners hear of the new state unless it equals the old one.
    void setState(T value)
    {
        if (detail::Element *element = detail::notifierElement(*this))
            detail::setValue(*element, detail::box<T>(std::move(value)));
    }
};

namespace detail {
template <typename T>
class AsyncCell;
}

// A notifier whose first state comes from an asynchronous build (for example a paged list). Its
// state is an `AsyncValue`; a rebuild shows loading with the previous value kept.
template <typename T>
class AsyncNotifier : public NotifierBase {
public:
    using State = AsyncValue<T>;
    using ValueType = T;
    static constexpr bool isAsync = true;

    virtual QCoro::Task<T> build(Ref ref) = 0;
    const AsyncValue<T> &state() const
    {
        return detail::unbox<AsyncValue<T>>(detail::notifierState(*this));
    }

protected:
    // A loading state keeps waiters of `.future()` waiting; a value or an error settles them.
    void setState(AsyncValue<T> value)
    {
        if (detail::Element *element = detail::notifierElement(*this))
            detail::AsyncCell<T>::of(*element).assign(*element, std::move(value));
    }
};

// The notifier of a `StateProvider`: one value that anyone may set.
template <typename T>
class StateController final : public Notifier<T> {
public:
    explicit StateController(std::function<T(Ref)> initial) : m_initial(std::move(initial)) {}
    T build(Ref ref) override { return m_initial(std::move(ref)); }
    void set(T value) { this->setState(std::move(value)); }
    template <typename F>
    void update(F &&change)
    {
        this->setState(std::forward<F>(change)(this->state()));
    }

private:
    std::function<T(Ref)> m_initial;
};

namespace detail {

// A definition's creation function is normally a lambda without captures, taken as a function
// pointer: that compiles much faster than a `std::function` per lambda. Any other callable (one
// with captures, or returning something convertible) is accepted through this.
template <typename F, typename FnPtr, typename R, typename... Args>
concept OtherCallable = !std::is_convertible_v<F, FnPtr> && std::is_invocable_r_v<R, F &, Args...>;

// ---------------------------------------------------------------------------------------------
// Recipes: how each kind makes its value. Instantiated once per value type, not per provider.

template <typename T, typename... Arg>
class ValueRecipe final : public Recipe {
public:
    using Create = std::function<T(Ref, Arg...)>;
    explicit ValueRecipe(Create create) : Recipe(&equalValues<T>), m_create(std::move(create)) {}
    void build(Element &element, const Ref &ref, const void *arg) const override
    {
        Q_UNUSED(arg);
        setBuiltValue(element, box<T>(m_create(ref, unbox<Arg>(arg)...)));
    }

private:
    Create m_create;
};

// The bookkeeping of an asynchronous provider's current future: pending while a build runs
// (waiters of `.future()` get its outcome), replaced by a settled one when a notifier sets a value.
template <typename T>
class AsyncCell final : public AsyncSlotBase {
public:
    static AsyncCell &of(Element &element)
    {
        auto &slot = asyncSlot(element);
        if (!slot)
            slot = std::make_unique<AsyncCell>();
        return static_cast<AsyncCell &>(*slot);
    }
    static const AsyncValue<T> *current(const Element &element)
    {
        const void *value = currentValue(element);
        return value ? &unbox<AsyncValue<T>>(value) : nullptr;
    }
    // Someone awaits the current value: the provider is held until it arrives.
    static SharedFuture<T> futureOf(Element &element)
    {
        AsyncCell &cell = of(element);
        if (!cell.m_future) // read before anything was loaded: a value set by a notifier
            cell.renew();
        if (cell.m_pending)
            cell.m_awaited = keepAliveOf(element);
        return *cell.m_future;
    }

    void startLoading(Element &element)
    {
        const AsyncValue<T> *previous = current(element);
        load(element, previous ? AsyncValue<T>::loading().withPreviousValue(*previous)
                               : AsyncValue<T>::loading());
    }
    void succeed(Element &element, T value)
    {
        settle(element, AsyncValue<T>::data(std::move(value)), nullptr);
    }
    void fail(Element &element, std::exception_ptr error)
    {
        const AsyncValue<T> *previous = current(element);
        auto state = AsyncValue<T>::error(failureFromException(error));
        settle(element, previous ? state.withPreviousValue(*previous) : state, error);
    }
    void assign(Element &element, AsyncValue<T> state)
    {
        if (state.isLoading()) {
            load(element, std::move(state));
        } else {
            std::exception_ptr error;
            if (state.hasError())
                error = std::make_exception_ptr(FailureError(state.error()));
            settle(element, std::move(state), error);
        }
    }

private:
    void renew()
    {
        m_pending = std::make_shared<Completer<T>>();
        m_future.emplace(m_pending->future());
        ++version;
    }
    void load(Element &element, AsyncValue<T> state)
    {
        if (!m_pending) // a build that replaced a running one keeps its waiters waiting
            renew();
        setValue(element, box<AsyncValue<T>>(std::move(state)));
    }
    void settle(Element &element, AsyncValue<T> state, std::exception_ptr error)
    {
        if (!m_pending)
            renew();
        std::shared_ptr<Completer<T>> completer = std::exchange(m_pending, nullptr);
        std::optional<T> value;
        if (!error)
            value = state.value();
        setValue(element, box<AsyncValue<T>>(std::move(state)));
        // Waiters resume once the change has been published, never inside a build.
        defer(element, [completer, value = std::move(value), error]() mutable {
            if (error)
                completer->fail(error);
            else
                completer->complete(std::move(*value));
        });
        m_awaited.release();
    }

    std::shared_ptr<Completer<T>> m_pending;
    std::optional<SharedFuture<T>> m_future;
    KeepAlive m_awaited;
};

template <typename T>
QCoro::Task<void> driveAsyncBuild(QCoro::Task<T> task, Ref ref)
{
    std::optional<T> value;
    std::exception_ptr error;
    try {
        T result = co_await task;
        value.emplace(std::move(result));
    } catch (...) {
        error = std::current_exception();
    }
    if (!ref.mounted())
        co_return; // released, or rebuilt: the newer build owns the state
    Element &element = Access::elementOf(ref);
    if (error)
        AsyncCell<T>::of(element).fail(element, error);
    else
        AsyncCell<T>::of(element).succeed(element, std::move(*value));
}

template <typename T, typename Start>
void startAsyncBuild(Element &element, const Ref &ref, Start &&start)
{
    AsyncCell<T> &cell = AsyncCell<T>::of(element);
    cell.startLoading(element);
    QCoro::Task<T> task;
    try {
        task = std::forward<Start>(start)();
    } catch (...) {
        cell.fail(element, std::current_exception());
        return;
    }
    fireAndForget(driveAsyncBuild<T>(std::move(task), ref),
                  QStringLiteral("asynchronous provider build"));
}

template <typename T>
QCoro::Task<T> readyTask(T value)
{
    co_return value;
}

template <typename T, typename... Arg>
class FutureRecipe final : public Recipe {
public:
    using Create = std::function<QCoro::Task<T>(Ref, Arg...)>;
    explicit FutureRecipe(Create create)
        : Recipe(&equalValues<AsyncValue<T>>), m_create(std::move(create)) {}
    void build(Element &element, const Ref &ref, const void *arg) const override
    {
        Q_UNUSED(arg);
        startAsyncBuild<T>(element, ref, [&] { return m_create(ref, unbox<Arg>(arg)...); });
    }

private:
    Create m_create;
};

template <typename N, typename... Arg>
class NotifierRecipe final : public Recipe {
public:
    using Make = std::function<std::unique_ptr<N>(Arg...)>;
    explicit NotifierRecipe(Make make)
        : Recipe(&equalValues<typename N::State>), m_make(std::move(make)) {}
    std::unique_ptr<NotifierBase> makeNotifier(const void *arg) const override
    {
        Q_UNUSED(arg);
        return m_make(unbox<Arg>(arg)...);
    }
    void build(Element &element, const Ref &ref, const void *) const override
    {
        N &notifier = static_cast<N &>(notifierOf(element));
        if constexpr (N::isAsync)
            startAsyncBuild<typename N::ValueType>(element, ref, [&] { return notifier.build(ref); });
        else
            setBuiltValue(element, box<typename N::State>(notifier.build(ref)));
    }

private:
    Make m_make;
};

// ---------------------------------------------------------------------------------------------
// What can be watched besides a provider: a selected part, a notifier, the future of an async one.

template <typename V, typename R>
class SelectFilter final : public LinkFilter {
public:
    SelectFilter(std::function<R(const V &)> selector, Element &source)
        : m_selector(std::move(selector))
    {
        if (const void *value = currentValue(source)) {
            try {
                m_last = box<R>(m_selector(unbox<V>(value)));
            } catch (...) {
                // Reading the value raises the same error to the caller.
            }
        }
    }
    bool pass(Element &, Erased &previous, Erased &next) override
    {
        if (!next) { // a failed build: watchers rebuild and meet the error
            m_last.reset();
            return true;
        }
        Erased selected = box<R>(m_selector(unbox<V>(next.get())));
        if (m_last && equalValues<R>(m_last.get(), selected.get()))
            return false;
        previous = std::exchange(m_last, selected);
        next = std::move(selected);
        return true;
    }
    Erased current(Element &) override { return m_last; }

private:
    std::function<R(const V &)> m_selector;
    Erased m_last;
};

std::unique_ptr<LinkFilter> makeNeverFilter();

// Provider definitions are global and referenced; family members are small values and copied.
template <typename Source>
class SourceHolder {
    static constexpr bool byValue = std::is_copy_constructible_v<Source>;

public:
    explicit SourceHolder(const Source &source) : m_source(hold(source)) {}
    const Source &source() const
    {
        if constexpr (byValue)
            return m_source;
        else
            return *m_source;
    }

private:
    static auto hold(const Source &source)
    {
        if constexpr (byValue)
            return source;
        else
            return &source;
    }
    std::conditional_t<byValue, Source, const Source *> m_source;
};

} // namespace detail

// A part of a provider's value: watchers and listeners hear of a change only when the part
// changes by ==.
template <typename Source, typename R>
class Selection {
public:
    using SourceValue = typename Source::Notified;
    using Notified = R;
    static_assert(std::equality_comparable<R>, "a selected part needs ==");

    Selection(const Source &source, std::function<R(const SourceValue &)> selector)
        : m_source(source), m_selector(std::move(selector)) {}
    detail::Target target() const { return m_source.source().target(); }
    R get(detail::Element &element) const
    {
        return m_selector(detail::unbox<SourceValue>(detail::valueOf(element)));
    }
    std::unique_ptr<detail::LinkFilter> filter(detail::Element &element) const
    {
        return std::make_unique<detail::SelectFilter<SourceValue, R>>(m_selector, element);
    }

private:
    detail::SourceHolder<Source> m_source;
    std::function<R(const SourceValue &)> m_selector;
};

// The notifier object of a notifier provider. Read it to call its operations; watching it keeps
// the provider alive without rebuilding on each change of state.
template <typename Source, typename N>
class NotifierOf {
public:
    explicit NotifierOf(const Source &source) : m_source(source) {}
    detail::Target target() const { return m_source.source().target(); }
    N &get(detail::Element &element) const { return static_cast<N &>(detail::notifierOf(element)); }
    std::unique_ptr<detail::LinkFilter> filter(detail::Element &) const
    {
        return detail::makeNeverFilter();
    }

private:
    detail::SourceHolder<Source> m_source;
};

// The future of an asynchronous provider's current value: awaiting it gives the value or raises
// the error. Watching it rebuilds only when a new future begins (a rebuild, or a value a notifier
// sets), not when the current one settles.
template <typename Source, typename T>
class FutureOf {
public:
    explicit FutureOf(const Source &source) : m_source(source) {}
    detail::Target target() const { return m_source.source().target(); }
    SharedFuture<T> get(detail::Element &element) const
    {
        return detail::AsyncCell<T>::futureOf(element);
    }
    std::unique_ptr<detail::LinkFilter> filter(detail::Element &element) const
    {
        return detail::makeFutureFilter(element);
    }

private:
    detail::SourceHolder<Source> m_source;
};

namespace detail {

template <typename Self, typename V>
class Selectable {
public:
    // `select([](const V &value) { return value.part; })`
    template <typename F>
    auto select(F selector) const
    {
        using R = std::remove_cvref_t<std::invoke_result_t<F &, const V &>>;
        return Selection<Self, R>(static_cast<const Self &>(*this),
                                  std::function<R(const V &)>(std::move(selector)));
    }
};

// The value type of an asynchronous notifier; void for a synchronous one.
template <typename N, bool = N::isAsync>
struct AsyncValueType {
    using type = void;
};
template <typename N>
struct AsyncValueType<N, true> {
    using type = typename N::ValueType;
};

inline ProviderOptions named(ProviderOptions options, const char *name)
{
    if (!options.name)
        options.name = name;
    return options;
}

} // namespace detail

// One member of a family: the family and its argument (held by value).
template <typename Family>
class FamilyMember : public detail::Selectable<FamilyMember<Family>, typename Family::Notified> {
public:
    using Arg = typename Family::Arg;
    using Notified = typename Family::Notified;

    FamilyMember(const Family *family, Arg arg) : m_family(family), m_arg(std::move(arg)) {}

    const Arg &argument() const { return m_arg; }
    detail::Target target() const { return {m_family, &m_arg, detail::argOps<Arg>()}; }
    decltype(auto) get(detail::Element &element) const { return Family::valueIn(element); }

    auto notifier() const
        requires Family::hasNotifier
    {
        return NotifierOf<FamilyMember, typename Family::NotifierType>(*this);
    }
    auto future() const
        requires Family::hasFuture
    {
        return FutureOf<FamilyMember, typename Family::FutureValue>(*this);
    }

    // Overrides of this member only (the arguments are those of the family's overrides).
    template <typename... A>
    Override overrideWithValue(A &&...value) const
    {
        return m_family->overrideMemberWithValue(m_arg, std::forward<A>(value)...);
    }

private:
    const Family *m_family;
    Arg m_arg;
};

// ---------------------------------------------------------------------------------------------
// Plain providers: a value computed from a function (a constant, an object, or a value derived
// from the providers it watches).

template <typename T>
class Provider final : public ProviderBase, public detail::Selectable<Provider<T>, T> {
public:
    using Notified = T;
    using Create = std::function<T(Ref)>;
    using CreateFn = T (*)(Ref);

    explicit Provider(CreateFn create, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::ValueRecipe<T>>(create), std::move(options), false) {}
    template <typename F>
        requires detail::OtherCallable<F, CreateFn, T, Ref>
    explicit Provider(F create, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::ValueRecipe<T>>(Create(std::move(create))),
                       std::move(options), false) {}
    // Raises `UnboundProviderError` until the composition root (or a test) overrides it.
    explicit Provider(Unbound unbound, ProviderOptions options = {})
        : ProviderBase(detail::unboundRecipe(unbound.name), detail::named(std::move(options), unbound.name),
                       false) {}

    Override overrideWithValue(T value) const
    {
        return overrideWith([value = std::move(value)](Ref) { return value; });
    }
    Override overrideWith(Create create) const
    {
        return Override(this, std::make_shared<detail::ValueRecipe<T>>(std::move(create)));
    }

    detail::Target target() const { return {this}; }
    T get(detail::Element &element) const { return detail::unbox<T>(detail::valueOf(element)); }
};

template <typename T, typename A>
class ProviderFamily final : public ProviderBase {
public:
    using Arg = A;
    using Notified = T;
    using Create = std::function<T(Ref, Arg)>;
    using CreateFn = T (*)(Ref, Arg);
    static constexpr bool hasNotifier = false;
    static constexpr bool hasFuture = false;

    explicit ProviderFamily(CreateFn create, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::ValueRecipe<T, Arg>>(create), std::move(options), true) {}
    template <typename F>
        requires detail::OtherCallable<F, CreateFn, T, Ref, Arg>
    explicit ProviderFamily(F create, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::ValueRecipe<T, Arg>>(Create(std::move(create))),
                       std::move(options), true) {}

    FamilyMember<ProviderFamily> operator()(Arg arg) const { return {this, std::move(arg)}; }
    // Replaces how every member is made.
    Override overrideWith(Create create) const
    {
        return Override(this, std::make_shared<detail::ValueRecipe<T, Arg>>(std::move(create)));
    }
    Override overrideMemberWithValue(const Arg &arg, T value) const
    {
        return Override(this,
                        std::make_shared<detail::ValueRecipe<T, Arg>>(
                            [value = std::move(value)](Ref, Arg) { return value; }),
                        detail::box<Arg>(arg), detail::argOps<Arg>());
    }

    detail::Target target() const { return {this}; }
    static T valueIn(detail::Element &element) { return detail::unbox<T>(detail::valueOf(element)); }
};

// ---------------------------------------------------------------------------------------------
// Asynchronous providers: loading, then a value or an error (an exception of the build becomes a
// `Failure`; see `valueOrRaise`). A rebuild shows loading with the previous value kept; a failed
// build stays failed until invalidated or until a watched provider changes.

template <typename T>
class FutureProvider final : public ProviderBase,
                             public detail::Selectable<FutureProvider<T>, AsyncValue<T>> {
public:
    using Notified = AsyncValue<T>;
    using Create = std::function<QCoro::Task<T>(Ref)>;
    using CreateFn = QCoro::Task<T> (*)(Ref);

    explicit FutureProvider(CreateFn create, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::FutureRecipe<T>>(create), std::move(options), false) {}
    template <typename F>
        requires detail::OtherCallable<F, CreateFn, QCoro::Task<T>, Ref>
    explicit FutureProvider(F create, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::FutureRecipe<T>>(Create(std::move(create))),
                       std::move(options), false) {}

    FutureOf<FutureProvider, T> future() const { return FutureOf<FutureProvider, T>(*this); }

    // A value that is there at once.
    Override overrideWithValue(T value) const
    {
        return overrideWith([value = std::move(value)](Ref) { return detail::readyTask<T>(value); });
    }
    Override overrideWith(Create create) const
    {
        return Override(this, std::make_shared<detail::FutureRecipe<T>>(std::move(create)));
    }

    detail::Target target() const { return {this}; }
    AsyncValue<T> get(detail::Element &element) const
    {
        return detail::unbox<AsyncValue<T>>(detail::valueOf(element));
    }
};

template <typename T, typename A>
class FutureProviderFamily final : public ProviderBase {
public:
    using Arg = A;
    using Notified = AsyncValue<T>;
    using FutureValue = T;
    using Create = std::function<QCoro::Task<T>(Ref, Arg)>;
    using CreateFn = QCoro::Task<T> (*)(Ref, Arg);
    static constexpr bool hasNotifier = false;
    static constexpr bool hasFuture = true;

    explicit FutureProviderFamily(CreateFn create, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::FutureRecipe<T, Arg>>(create), std::move(options), true) {}
    template <typename F>
        requires detail::OtherCallable<F, CreateFn, QCoro::Task<T>, Ref, Arg>
    explicit FutureProviderFamily(F create, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::FutureRecipe<T, Arg>>(Create(std::move(create))),
                       std::move(options), true) {}

    FamilyMember<FutureProviderFamily> operator()(Arg arg) const { return {this, std::move(arg)}; }
    Override overrideWith(Create create) const
    {
        return Override(this, std::make_shared<detail::FutureRecipe<T, Arg>>(std::move(create)));
    }
    Override overrideMemberWithValue(const Arg &arg, T value) const
    {
        return Override(this,
                        std::make_shared<detail::FutureRecipe<T, Arg>>(
                            [value = std::move(value)](Ref, Arg) { return detail::readyTask<T>(value); }),
                        detail::box<Arg>(arg), detail::argOps<Arg>());
    }

    detail::Target target() const { return {this}; }
    static AsyncValue<T> valueIn(detail::Element &element)
    {
        return detail::unbox<AsyncValue<T>>(detail::valueOf(element));
    }
};

// ---------------------------------------------------------------------------------------------
// Notifier providers: the state of a `Notifier` or an `AsyncNotifier` subclass; `.notifier()`
// reaches its operations.

template <typename N>
class NotifierProvider : public ProviderBase,
                         public detail::Selectable<NotifierProvider<N>, typename N::State> {
public:
    using Notified = typename N::State;
    using Make = std::function<std::unique_ptr<N>()>;

    // The notifier is default-constructed.
    explicit NotifierProvider(ProviderOptions options = {})
        requires std::default_initializable<N>
        : NotifierProvider([] { return std::make_unique<N>(); }, std::move(options)) {}
    explicit NotifierProvider(Make make, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::NotifierRecipe<N>>(std::move(make)),
                       std::move(options), false) {}

    NotifierOf<NotifierProvider, N> notifier() const { return NotifierOf<NotifierProvider, N>(*this); }
    auto future() const
        requires N::isAsync
    {
        return FutureOf<NotifierProvider, typename N::ValueType>(*this);
    }

    // Another notifier (a fake, or one made with other parts).
    Override overrideWith(Make make) const
    {
        return Override(this, std::make_shared<detail::NotifierRecipe<N>>(std::move(make)));
    }

    detail::Target target() const { return {this}; }
    Notified get(detail::Element &element) const
    {
        return detail::unbox<Notified>(detail::valueOf(element));
    }
};

template <typename N>
using AsyncNotifierProvider = NotifierProvider<N>;

template <typename N, typename A>
class NotifierProviderFamily final : public ProviderBase {
public:
    using Arg = A;
    using Notified = typename N::State;
    using NotifierType = N;
    using Make = std::function<std::unique_ptr<N>(Arg)>;
    static constexpr bool hasNotifier = true;
    static constexpr bool hasFuture = N::isAsync;
    using FutureValue = typename detail::AsyncValueType<N>::type;

    // Each member's notifier is made with the member's argument.
    explicit NotifierProviderFamily(ProviderOptions options = {})
        requires std::constructible_from<N, Arg>
        : NotifierProviderFamily([](Arg arg) { return std::make_unique<N>(std::move(arg)); },
                                 std::move(options)) {}
    explicit NotifierProviderFamily(Make make, ProviderOptions options = {})
        : ProviderBase(std::make_shared<detail::NotifierRecipe<N, Arg>>(std::move(make)),
                       std::move(options), true) {}

    FamilyMember<NotifierProviderFamily> operator()(Arg arg) const { return {this, std::move(arg)}; }
    Override overrideWith(Make make) const
    {
        return Override(this, std::make_shared<detail::NotifierRecipe<N, Arg>>(std::move(make)));
    }

    detail::Target target() const { return {this}; }
    static Notified valueIn(detail::Element &element)
    {
        return detail::unbox<Notified>(detail::valueOf(element));
    }
};

template <typename N, typename A>
using AsyncNotifierProviderFamily = NotifierProviderFamily<N, A>;

// A value anyone may set through `.notifier()` (`set`, `update`); `build` gives the first value
// and runs again when a watched provider changes, so the value returns to it.
//     inline const StateProvider<bool> lowStockOnlyProvider{false, {.autoDispose = true}};
template <typename T>
class StateProvider final : public NotifierProvider<StateController<T>> {
public:
    using Initial = std::function<T(Ref)>;
    using InitialFn = T (*)(Ref);

    explicit StateProvider(InitialFn initial, ProviderOptions options = {})
        : NotifierProvider<StateController<T>>(makeController(initial), std::move(options)) {}
    template <typename F>
        requires detail::OtherCallable<F, InitialFn, T, Ref>
    explicit StateProvider(F initial, ProviderOptions options = {})
        : NotifierProvider<StateController<T>>(makeController(Initial(std::move(initial))), std::move(options)) {}
    template <typename U>
        requires std::same_as<std::remove_cvref_t<U>, T>
    explicit StateProvider(U &&initial, ProviderOptions options = {})
        : NotifierProvider<StateController<T>>(makeController(constant(std::forward<U>(initial))),
                                               std::move(options)) {}

    // Starts from `initial` instead.
    Override overrideWithValue(T initial) const
    {
        return this->overrideWith(makeController(constant(std::move(initial))));
    }

private:
    static Initial constant(T value)
    {
        return [value = std::move(value)](Ref) { return value; };
    }
    static std::function<std::unique_ptr<StateController<T>>()> makeController(Initial initial)
    {
        return [initial = std::move(initial)] { return std::make_unique<StateController<T>>(initial); };
    }
};

} // namespace velmora
