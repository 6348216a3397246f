#pragma once

// The container's own types; included only by the state library's sources.

#include "platform/state/providers.h"

#include <QObject>

#include <deque>
#include <unordered_map>
#include <vector>

namespace velmora::detail {

// Outlives its element: references (Ref, KeepAlive, queued work) check `element` before use.
struct ElementLife {
    Element *element = nullptr;
    quint64 build = 0; // raised when a build ends (rebuild or release)
};

// One listener of an element: a watching element or a subscription.
struct Link {
    Element *source = nullptr;    // null once the link is closed
    Element *dependent = nullptr; // the watching element; null for a subscription
    std::unique_ptr<LinkFilter> filter;
    Callback callback; // subscriptions only
};

enum class Status : quint8 {
    fresh, // up to date
    check, // something it depends on may have changed
    dirty, // must be made again before use
};

class Element {
public:
    ContainerCore *container = nullptr;
    const ProviderBase *provider = nullptr;
    std::shared_ptr<const Recipe> recipe;
    Erased arg; // this member's own copy of its family argument
    const ArgOps *argOps = nullptr;
    size_t hash = 0;
    std::shared_ptr<ElementLife> life;

    Erased value;
    std::exception_ptr error;
    std::unique_ptr<NotifierBase> notifier;
    std::unique_ptr<AsyncSlotBase> async;

    std::vector<std::function<void()>> disposers; // of the current build
    std::vector<ProviderSubscription> listens;     // made by the current build
    std::vector<std::shared_ptr<Link>> upstream;   // what the current build watches
    std::vector<std::shared_ptr<Link>> downstream; // who watches or listens to this
    size_t closedLinks = 0; // links in `downstream` closed but not yet swept out

    int subscriptions = 0; // links in `downstream` that are subscriptions
    int keepAlives = 0;
    Status status = Status::dirty;
    bool building = false;
    bool queued = false;         // in the scheduler's list of elements to bring up to date
    bool releaseQueued = false;  // in the scheduler's list of release candidates

    bool hasListeners() const { return downstream.size() > closedLinks; }
};

// Shared by a root container and all its nested scopes: the graph spans them.
class Scheduler : public std::enable_shared_from_this<Scheduler> {
public:
    // Brings subscribed elements up to date and delivers notifications and deferred work, unless
    // a flush is already running or a build is in progress (the outer call flushes).
    void maybeFlush();
    void enqueueStale(Element &element);
    void enqueueNotification(std::shared_ptr<Link> link, Erased previous, Erased next);
    void enqueueJob(std::function<void()> job);
    // Considers the element for release in a later event-loop step.
    void considerRelease(Element &element);
    void runReleaseChecks();

    int building = 0;

private:
    struct Job {
        std::shared_ptr<Link> link;
        Erased previous;
        Erased next;
        std::function<void()> work;
    };
    void flush();

    std::deque<std::shared_ptr<ElementLife>> m_stale;
    std::deque<Job> m_jobs;
    std::vector<std::shared_ptr<ElementLife>> m_releaseCandidates;
    QObject m_postTarget; // posted release checks are dropped with it
    bool m_flushing = false;
    bool m_releasePosted = false;
    bool m_releasing = false;
};

struct ElementKey {
    const ProviderBase *provider;
    const void *arg;
    const ArgOps *argOps;
    size_t hash;
};
struct ElementKeyHash {
    size_t operator()(const ElementKey &key) const { return key.hash; }
};
struct ElementKeyEqual {
    bool operator()(const ElementKey &a, const ElementKey &b) const
    {
        if (a.provider != b.provider)
            return false;
        if (a.arg == b.arg)
            return true;
        return a.arg && b.arg && a.argOps->equals(a.arg, b.arg);
    }
};

class ContainerCore {
public:
    ContainerCore(ContainerCore *parent, std::vector<Override> overrides);
    ~ContainerCore();

    // The instance for a target, created (not yet built) when missing, in the container that
    // owns it: this one, or an ancestor when nothing this scope overrides concerns it.
    Element &obtain(const Target &target);
    Element *find(const Target &target);
    void forEachMember(const ProviderBase *family, void (*fn)(Element &));
    void dispose(Element &element);
    void checkUsable() const;

    ContainerCore *parent;
    std::vector<ContainerCore *> children;
    std::shared_ptr<Scheduler> scheduler;
    std::vector<Override> overrides;
    std::shared_ptr<ClosingHooks> closing = std::make_shared<ClosingHooks>();

    // Runs the closing hooks of this container and of every scope nested in it, once, before
    // anything in them is disposed.
    void runClosingHooks();
    bool isOrphaned() const { return m_orphaned; }

private:
    ContainerCore &scopeFor(const ProviderBase *provider);
    ContainerCore &ownerOf(const Target &target);
    bool overridesMember(const Target &target) const;
    bool overridesAnyMemberOf(const ProviderBase *provider) const;
    std::shared_ptr<const Recipe> recipeFor(const Target &target) const;
    Element &create(const Target &target, size_t hash);
    void disposeAll();
    void orphan();

    std::unordered_map<const ProviderBase *, std::shared_ptr<const Recipe>> m_providerOverrides;
    std::vector<const Override *> m_memberOverrides;
    std::unordered_map<const ProviderBase *, ContainerCore *> m_scopeCache;
    std::unordered_map<ElementKey, std::unique_ptr<Element>, ElementKeyHash, ElementKeyEqual> m_elements;
    bool m_orphaned = false;
};

} // namespace velmora::detail
