#pragma once

// The provider container: global provider definitions, created lazily and owned by a container.
// See docs/state.md for how features use it. The kinds of providers
// are in providers.h; the bridge to widgets in view_binding.h.

#include <QHashFunctions>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora {

class ProviderBase;
class ProviderContainer;
class NotifierBase;
class KeepAlive;
class Ref;

// Reading a provider that only the composition root can make before it has been bound. A
// programming error: it is not caught.
class UnboundProviderError : public std::logic_error {
public:
    explicit UnboundProviderError(const QString &name);
};
// "<name> is not bound. Bind it in the app's composition root (app/di/composition_root), or
// override it in the test."
QString unboundMessage(const QString &name);
// Raises `UnboundProviderError` for `name`.
[[noreturn]] void raiseUnbound(const QString &name);

// Given instead of a creation function: the provider raises `UnboundProviderError` with `name`
// until an override binds it.
struct Unbound {
    const char *name;
};

// A provider that (through others) watches itself, or is read while it is being built.
class CircularDependencyError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// How a provider behaves, given with its definition:
//     {.autoDispose = true, .dependencies = {&pageQueryProvider}}
struct ProviderOptions {
    // For messages only (a cycle, a missing dependency); the unbound name comes from `Unbound`.
    const char *name = nullptr;
    // Released when nothing listens to it any more (no watching provider, no subscription, no
    // keep-alive), in a later step of the event loop; created afresh on its next use.
    bool autoDispose = false;
    // May be overridden in a nested scope (like `pageQueryProvider`). Providers that use a scoped
    // provider must list it in `dependencies`.
    bool scoped = false;
    // The scoped providers this one uses. Inside a scope that overrides one of them (directly or
    // through its own dependencies), this provider gets its own instance; elsewhere the instance
    // is shared with the parent container. Listing any makes this provider scoped as well.
    std::vector<const ProviderBase *> dependencies = {};
};

struct ListenOptions {
    // Call the listener at once with the current value (and no previous one).
    bool fireImmediately = false;
};

namespace detail {

class Element;
class ContainerCore;
class Scheduler;
struct ElementLife;
struct Link;

using Erased = std::shared_ptr<const void>;
using EqualsFn = bool (*)(const void *, const void *);

template <typename T>
bool equalValues(const void *a, const void *b)
{
    if constexpr (std::equality_comparable<T>)
        return *static_cast<const T *>(a) == *static_cast<const T *>(b);
    else
        return false; // without == every new value counts as a change
}

template <typename T>
Erased box(T value)
{
    return std::make_shared<const T>(std::move(value));
}

template <typename T>
const T &unbox(const void *value)
{
    return *static_cast<const T *>(value);
}

template <typename T>
struct IsTuple : std::false_type {};
template <typename... Ts>
struct IsTuple<std::tuple<Ts...>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

inline size_t combineHash(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// The hash of a family argument: qHash or std::hash of the value; tuples and optionals of such
// values combine their parts. A record used as an argument defines == and qHash.
template <typename T>
size_t hashArgument(const T &value)
{
    using ::qHash;
    if constexpr (IsTuple<T>::value) {
        return std::apply(
            [](const auto &...parts) {
                size_t seed = 0;
                ((seed = combineHash(seed, hashArgument(parts))), ...);
                return seed;
            },
            value);
    } else if constexpr (IsOptional<T>::value) {
        return value ? combineHash(1, hashArgument(*value)) : 0;
    } else if constexpr (std::is_enum_v<T>) {
        return qHash(static_cast<std::underlying_type_t<T>>(value), size_t(0));
    } else if constexpr (requires { qHash(value, size_t(0)); }) {
        return qHash(value, size_t(0));
    } else {
        static_assert(requires { std::hash<T>{}(value); },
                      "a family argument needs qHash or std::hash (and ==)");
        return std::hash<T>{}(value);
    }
}

// How the container hashes, compares and keeps a family argument of one type.
struct ArgOps {
    size_t (*hash)(const void *);
    EqualsFn equals;
    Erased (*copy)(const void *);
};

template <typename Arg>
const ArgOps *argOps()
{
    static_assert(std::equality_comparable<Arg>, "a family argument needs ==");
    static constexpr ArgOps ops{
        [](const void *a) { return hashArgument(unbox<Arg>(a)); },
        &equalValues<Arg>,
        [](const void *a) { return box<Arg>(unbox<Arg>(a)); },
    };
    return &ops;
}

// A provider, or one member of a family, as the container looks it up. A family with no argument
// stands for all its members (for `invalidate`).
struct Target {
    const ProviderBase *provider = nullptr;
    const void *arg = nullptr;
    const ArgOps *argOps = nullptr;
};

// How an element gets its value: one per provider definition, or per override. The typed
// provider kinds implement it; the container only calls it.
class Recipe {
public:
    explicit Recipe(EqualsFn equals) : m_equals(equals) {}
    virtual ~Recipe() = default;
    Recipe(const Recipe &) = delete;
    Recipe &operator=(const Recipe &) = delete;

    // Computes the element's value (async kinds: starts computing it) through `setBuiltValue`;
    // throws when creation fails. `arg` is the family argument, or null.
    virtual void build(Element &element, const Ref &ref, const void *arg) const = 0;
    // Notifier kinds make their notifier once, when the element is created.
    virtual std::unique_ptr<NotifierBase> makeNotifier(const void *arg) const;
    bool equals(const void *a, const void *b) const { return m_equals && m_equals(a, b); }

private:
    EqualsFn m_equals;
};

// Decides, when a watched value changes, whether one listener hears of it (`select` compares the
// selected parts; `.future()` cares only for a new future).
class LinkFilter {
public:
    virtual ~LinkFilter() = default;
    // `previous` and `next` hold the source's values (`next` is null when its build failed); a
    // filter may replace them with what its listener sees.
    virtual bool pass(Element &source, Erased &previous, Erased &next) = 0;
    // What the listener sees now (for an immediate first call); null when nothing.
    virtual Erased current(Element &source) = 0;
};

using MakeFilter = std::unique_ptr<LinkFilter> (*)(const void *listenable, Element &source);
using Callback = std::function<void(const void *previous, const void *next)>;

// The typed layer's access to an element (defined with the container).
const void *valueOf(Element &element);              // rethrows a failed creation
const void *currentValue(const Element &element);   // null when there is none; never throws
void setBuiltValue(Element &element, Erased value); // during a build
void setValue(Element &element, Erased value);      // afterwards: stores, notifies, flushes
NotifierBase &notifierOf(Element &element);
void defer(Element &element, std::function<void()> job); // after the current flush

class AsyncSlotBase {
public:
    virtual ~AsyncSlotBase() = default;
    quint64 version = 0; // raised whenever the element's future is replaced
};
std::unique_ptr<AsyncSlotBase> &asyncSlot(Element &element);
std::unique_ptr<LinkFilter> makeFutureFilter(Element &source);
KeepAlive keepAliveOf(Element &element);

// Reads, watches and listens, for `ProviderContainer` and `Ref`.
struct Access {
    static Element &read(ContainerCore &core, const Target &target);
    static Element &read(const Ref &ref, const Target &target);
    static Element &watch(const Ref &ref, const Target &target, const void *listenable,
                          MakeFilter makeFilter);
    static std::shared_ptr<Link> listen(ContainerCore &core, const Target &target,
                                        const void *listenable, MakeFilter makeFilter,
                                        Callback callback, bool fireImmediately);
    static void listen(const Ref &ref, const Target &target, const void *listenable,
                       MakeFilter makeFilter, Callback callback, bool fireImmediately);
    static void invalidate(ContainerCore &core, const Target &target);
    static void invalidate(const Ref &ref, const Target &target);
    static bool exists(ContainerCore &core, const Target &target);
    static Element &elementOf(const Ref &ref);
    static Ref refOf(const std::shared_ptr<ElementLife> &life);
    static std::shared_ptr<ElementLife> &lifeOf(NotifierBase &notifier);
    static Scheduler *schedulerOf(ContainerCore &core);
    static Scheduler *schedulerOf(const Ref &ref);
};

// Runs the work that reading or changing queued, once the caller has its value. The scheduler
// outlives the call: the container the caller uses holds it (and a flush holds it itself).
class FlushAfter {
public:
    explicit FlushAfter(Scheduler *scheduler) : m_scheduler(scheduler) {}
    FlushAfter(const FlushAfter &) = delete;
    FlushAfter &operator=(const FlushAfter &) = delete;
    ~FlushAfter();

private:
    Scheduler *m_scheduler;
};

template <typename L>
MakeFilter filterMaker()
{
    if constexpr (requires(const L &l, Element &e) { l.filter(e); })
        return [](const void *l, Element &e) { return static_cast<const L *>(l)->filter(e); };
    else
        return nullptr;
}

// Wraps a listener taking `(const V &next)` or `(const V *previous, const V &next)`.
template <typename V, typename F>
Callback erasedCallback(F onChange)
{
    if constexpr (std::is_invocable_v<F &, const V *, const V &>) {
        return [f = std::move(onChange)](const void *previous, const void *next) mutable {
            f(static_cast<const V *>(previous), unbox<V>(next));
        };
    } else {
        static_assert(std::is_invocable_v<F &, const V &>,
                      "a listener takes (const T &next) or (const T *previous, const T &next)");
        return [f = std::move(onChange)](const void *, const void *next) mutable { f(unbox<V>(next)); };
    }
}

std::shared_ptr<const Recipe> unboundRecipe(const char *name);

} // namespace detail

// What every provider definition shares: its identity (its address), its options and the way its
// value is made. Providers are global constants and are never copied.
class ProviderBase {
public:
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;

    // The given name, or "unnamed provider".
    QString name() const;
    bool autoDispose() const { return m_autoDispose; }
    bool isScoped() const { return m_scoped || !m_dependencies.empty(); }
    bool isFamily() const { return m_family; }
    const std::vector<const ProviderBase *> &dependencies() const { return m_dependencies; }
    const std::shared_ptr<const detail::Recipe> &recipe() const { return m_recipe; }

protected:
    ProviderBase(std::shared_ptr<const detail::Recipe> recipe, ProviderOptions options, bool family)
        : m_recipe(std::move(recipe)), m_name(options.name), m_autoDispose(options.autoDispose),
          m_scoped(options.scoped), m_family(family), m_dependencies(std::move(options.dependencies))
    {
    }
    ~ProviderBase() = default;

private:
    std::shared_ptr<const detail::Recipe> m_recipe;
    const char *m_name;
    bool m_autoDispose;
    bool m_scoped;
    bool m_family;
    std::vector<const ProviderBase *> m_dependencies;
};

// A replacement for how one provider (or one family, or one family member) is made, given to a
// container when it is created. The composition root binds its objects this way; tests put fakes
// in place. Made by the providers' `overrideWith…` functions.
class Override {
public:
    const ProviderBase &provider() const { return *m_provider; }
    bool isForOneMember() const { return m_arg != nullptr; }

    Override(const ProviderBase *provider, std::shared_ptr<const detail::Recipe> recipe,
             detail::Erased arg = nullptr, const detail::ArgOps *argOps = nullptr)
        : m_provider(provider), m_recipe(std::move(recipe)), m_arg(std::move(arg)), m_argOps(argOps)
    {
    }

private:
    friend class detail::ContainerCore;
    const ProviderBase *m_provider;
    std::shared_ptr<const detail::Recipe> m_recipe;
    detail::Erased m_arg;
    const detail::ArgOps *m_argOps;
};

// Holds a provider alive (no auto-dispose) until released or destroyed; harmless once the
// provider is gone. Taken by a write that must finish even when its page closes.
class KeepAlive {
public:
    KeepAlive() = default;
    KeepAlive(KeepAlive &&other) noexcept : m_life(std::move(other.m_life)) {}
    KeepAlive &operator=(KeepAlive &&other) noexcept;
    ~KeepAlive() { release(); }
    void release();

private:
    friend class Ref;
    friend class NotifierBase;
    friend KeepAlive detail::keepAliveOf(detail::Element &element);
    explicit KeepAlive(std::shared_ptr<detail::ElementLife> life);
    std::shared_ptr<detail::ElementLife> m_life;
};

// A listener of a provider, active until closed or destroyed (also after its container is gone).
class [[nodiscard]] ProviderSubscription {
public:
    ProviderSubscription() = default;
    explicit ProviderSubscription(std::shared_ptr<detail::Link> link) : m_link(std::move(link)) {}
    ProviderSubscription(ProviderSubscription &&other) noexcept = default;
    ProviderSubscription &operator=(ProviderSubscription &&other) noexcept;
    ~ProviderSubscription() { close(); }

    void close();
    bool isActive() const;

private:
    std::shared_ptr<detail::Link> m_link;
};

namespace detail {
// The callbacks waiting for a container to close; shared with the watches so that a watch can
// outlive its container.
struct ClosingHooks {
    std::vector<std::pair<quint64, std::function<void()>>> hooks;
    quint64 next = 0;
    bool closed = false;
};
} // namespace detail

// Hears once that a container closes (`ProviderContainer::whenClosing`), while it lives. Safe to
// keep after the container is gone.
class [[nodiscard]] ContainerClosingWatch {
public:
    ContainerClosingWatch() = default;
    ContainerClosingWatch(std::weak_ptr<detail::ClosingHooks> hooks, quint64 id) : m_hooks(std::move(hooks)), m_id(id) {}
    ContainerClosingWatch(ContainerClosingWatch &&other) noexcept
        : m_hooks(std::move(other.m_hooks)), m_id(std::exchange(other.m_id, 0)) {}
    ContainerClosingWatch &operator=(ContainerClosingWatch &&other) noexcept;
    ~ContainerClosingWatch() { cancel(); }

    void cancel();
    // Whether it still waits: not cancelled, and its container has not closed.
    bool isActive() const;

private:
    std::weak_ptr<detail::ClosingHooks> m_hooks;
    quint64 m_id = 0;
};

// A container held by a callback that may run after the container is gone (a view's retry, a
// load-more): `get()` gives it while it is open and null once it has closed.
class WeakContainer {
public:
    WeakContainer() = default;
    ProviderContainer *get() const
    {
        const std::shared_ptr<detail::ClosingHooks> hooks = m_hooks.lock();
        return hooks && !hooks->closed ? m_container : nullptr;
    }

private:
    friend class ProviderContainer;
    WeakContainer(ProviderContainer *container, std::weak_ptr<detail::ClosingHooks> hooks)
        : m_container(container), m_hooks(std::move(hooks)) {}
    ProviderContainer *m_container = nullptr;
    std::weak_ptr<detail::ClosingHooks> m_hooks;
};

// A provider's handle on the container during one build: what it watches, reads and listens to
// becomes its dependencies. A copy stays safe to keep (pass it by value into coroutines): once the
// provider is rebuilt or released, `mounted()` is false and using it raises `std::logic_error`.
class Ref {
public:
    // The value, and a dependency: this provider is made again when it changes.
    template <typename L>
    decltype(auto) watch(const L &listenable) const
    {
        detail::FlushAfter flushAfter(detail::Access::schedulerOf(*this));
        detail::Element &source = detail::Access::watch(*this, listenable.target(), &listenable,
                                                        detail::filterMaker<L>());
        return listenable.get(source);
    }
    // The value once, without a dependency (for notifier methods and one-off needs).
    template <typename L>
    decltype(auto) read(const L &listenable) const
    {
        detail::FlushAfter flushAfter(detail::Access::schedulerOf(*this));
        return listenable.get(detail::Access::read(*this, listenable.target()));
    }
    // Calls `onChange` on every change until this provider is rebuilt or released.
    template <typename L, typename F>
    void listen(const L &listenable, F onChange, ListenOptions options = {}) const
    {
        detail::FlushAfter flushAfter(detail::Access::schedulerOf(*this));
        detail::Access::listen(*this, listenable.target(), &listenable, detail::filterMaker<L>(),
                               detail::erasedCallback<typename L::Notified>(std::move(onChange)),
                               options.fireImmediately);
    }
    // Marks a provider (or every member of a family) out of date.
    template <typename L>
    void invalidate(const L &listenable) const
    {
        detail::FlushAfter flushAfter(detail::Access::schedulerOf(*this));
        detail::Access::invalidate(*this, listenable.target());
    }

    // Runs `fn` when this build ends: the provider is rebuilt, released or its container disposed.
    void onDispose(std::function<void()> fn) const;
    // Keeps this provider from being released while the handle lives.
    KeepAlive keepAlive() const;
    void invalidateSelf() const;
    // True while the provider is alive and has not been rebuilt since this build.
    bool mounted() const;

private:
    friend struct detail::Access;
    Ref(std::shared_ptr<detail::ElementLife> life, quint64 build)
        : m_life(std::move(life)), m_build(build) {}
    std::shared_ptr<detail::ElementLife> m_life;
    quint64 m_build = 0;
};

// Owns the providers' instances: creates each on first use, keeps it until it is released or the
// container is destroyed (which disposes every instance, dependents before what they depend on,
// nested scopes first). A nested scope is a container made with a parent: it overrides a few
// providers and shares every other instance with its parent.
//
// All of it runs on the UI thread. Changes reach listeners before the changing call returns.
class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ProviderContainer(ProviderContainer &parent, std::vector<Override> overrides);
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer &) = delete;
    ProviderContainer &operator=(const ProviderContainer &) = delete;

    // The current value, creating the provider when needed; rethrows a failed creation.
    template <typename L>
    decltype(auto) read(const L &listenable)
    {
        detail::FlushAfter flushAfter(detail::Access::schedulerOf(*m_core));
        return listenable.get(detail::Access::read(*m_core, listenable.target()));
    }

    // Calls `onChange` with `(const T &next)` or `(const T *previous, const T &next)` after every
    // change of the value (not when a new value equals the old one), while the subscription lives.
    template <typename L, typename F>
    ProviderSubscription listen(const L &listenable, F onChange, ListenOptions options = {})
    {
        detail::FlushAfter flushAfter(detail::Access::schedulerOf(*m_core));
        return ProviderSubscription(detail::Access::listen(
            *m_core, listenable.target(), &listenable, detail::filterMaker<L>(),
            detail::erasedCallback<typename L::Notified>(std::move(onChange)),
            options.fireImmediately));
    }

    // Marks a provider, one family member, or every member of a family out of date: it is made
    // again now when something listens to it, else on its next read.
    template <typename L>
    void invalidate(const L &listenable)
    {
        detail::FlushAfter flushAfter(detail::Access::schedulerOf(*m_core));
        detail::Access::invalidate(*m_core, listenable.target());
    }

    // Whether the provider has a live instance (seen from this container).
    template <typename L>
    bool exists(const L &listenable) const
    {
        return detail::Access::exists(*m_core, listenable.target());
    }

    // Releases now the auto-dispose providers nobody uses, instead of in a later event-loop step.
    void disposeUnused();

    // Calls `onClose` once when this container closes: when it is destroyed, or when its parent is
    // (a nested scope then refuses further use). It runs first, before anything in the container
    // is disposed, for as long as the returned watch lives. Views that hold on to a container they
    // do not own (an overlay showing a page's scope) end themselves there. `onClose` must not
    // destroy containers.
    ContainerClosingWatch whenClosing(std::function<void()> onClose);
    // Whether this container has closed (a nested scope whose parent is gone).
    bool isClosed() const;
    // This container for a callback that may outlive it.
    WeakContainer weak();

    // The container this scope is nested in; null for a root, and once the parent is gone.
    ProviderContainer *parent() const;
    // The overrides given at creation, in their order.
    const std::vector<Override> &overrides() const;

private:
    ProviderContainer *m_parent = nullptr;
    std::unique_ptr<detail::ContainerCore> m_core;
};

} // namespace velmora
