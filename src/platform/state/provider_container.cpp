/*
 * Runs the provider graph: containers make elements on demand, elements link to what they watch,
 * and changes travel along those links. A change only marks dependents and queues the subscribed
 * ones; the building happens in `refresh`, on a read or in the scheduler's flush, which then runs
 * the listeners. Nested containers share one scheduler and decide per provider which of them holds
 * the element. Code that may outlive an element holds its `ElementLife`, whose `element` becomes
 * null on disposal, so it must be looked at again after user code has run.
 */
#include "platform/state/state_internal.h"

#include <QDebug>
#include <QMetaObject>

#include <algorithm>

namespace velmora {

QString unboundMessage(const QString &name)
{
    return name
        + QStringLiteral(" is not bound. Bind it in the app's composition root "
                         "(app/di/composition_root), or override it in the test.");
}

UnboundProviderError::UnboundProviderError(const QString &name)
    : std::logic_error(unboundMessage(name).toStdString())
{
}

void raiseUnbound(const QString &name)
{
    throw UnboundProviderError(name);
}

QString ProviderBase::name() const
{
    return m_name ? QString::fromUtf8(m_name) : QStringLiteral("unnamed provider");
}

namespace detail {
namespace {

// Throws on each build, so a missing binding surfaces at the first use: `rebuild` stores the error
// in the element and `valueOf` rethrows it.
class UnboundRecipe final : public Recipe {
public:
    explicit UnboundRecipe(const char *name) : Recipe(nullptr), m_name(QString::fromUtf8(name)) {}
    void build(Element &, const Ref &, const void *) const override { raiseUnbound(m_name); }

private:
    QString m_name;
};

// Passes only when the source's future was replaced.
class FutureFilter final : public LinkFilter {
public:
    explicit FutureFilter(quint64 version) : m_version(version) {}
    bool pass(Element &source, Erased &, Erased &) override
    {
        // Version 0 stands for a source with no async slot. With `m_version` at 3, a change that
        // finds version 3 is held back; one that finds 4 passes and becomes the new baseline.
        const quint64 version = source.async ? source.async->version : 0;
        if (version == m_version)
            return false;
        m_version = version;
        return true;
    }
    // There is no value to hand out, and the null makes `Access::listen` skip its immediate call.
    Erased current(Element &) override { return nullptr; }

private:
    quint64 m_version;
};

// The link still exists, so a stale source is refreshed before its dependent, but no new value of
// the source makes that dependent dirty.
class NeverFilter final : public LinkFilter {
public:
    bool pass(Element &, Erased &, Erased &) override { return false; }
    Erased current(Element &) override { return nullptr; }
};

QString nameOf(const Element &element)
{
    return element.provider->name();
}

void markCheck(Element &element);

void markDownstream(Element &element)
{
    // Subscriptions have no dependent and are passed over: they hear only of finished values,
    // through `publish`. A closed link may still be in the list, with a null `source`, until the
    // next sweep.
    for (const auto &link : element.downstream) {
        if (link->dependent && link->source)
            markCheck(*link->dependent);
    }
}

// A provider it watches changed: it must be made again.
void markDirty(Element &element)
{
    if (element.status == Status::dirty)
        return;
    // An element in `check` already marked its dependents when it left `fresh`, so only the step
    // out of `fresh` has to travel on.
    const bool wasFresh = element.status == Status::fresh;
    element.status = Status::dirty;
    if (wasFresh)
        markDownstream(element);
    // An element that is only watched is not queued; it stays stale until a read or a subscribed
    // dependent brings it up to date.
    if (element.subscriptions > 0)
        element.container->scheduler->enqueueStale(element);
}

// Something further up changed: it may have to be made again.
void markCheck(Element &element)
{
    if (element.status != Status::fresh)
        return;
    // Set before walking on, so that a circle of links ends at an element that is no longer fresh.
    element.status = Status::check;
    markDownstream(element);
    if (element.subscriptions > 0)
        element.container->scheduler->enqueueStale(element);
}

void unlink(const std::shared_ptr<Link> &link)
{
    Element *source = link->source;
    if (!source)
        return;
    // A null `source` is what closes a link. It makes a second `unlink` do nothing and silences
    // notifications already queued, since the flush looks at it before calling.
    link->source = nullptr;
    // `Access::listen` counts only links without a dependent, so only those are taken off again.
    if (!link->dependent)
        --source->subscriptions;
    // Closed links are swept out in batches, keeping the order of the others (listeners hear of
    // changes in the order they came) without a linear erase for each.
    auto &links = source->downstream;
    // With 10 links, the fifth closed one gives 5 * 2 = 10 and nothing happens; the sixth gives 12
    // and the sweep leaves 4.
    if (++source->closedLinks * 2 > links.size()) {
        std::erase_if(links, [](const std::shared_ptr<Link> &l) { return !l->source; });
        source->closedLinks = 0;
    }
    if (!source->hasListeners())
        source->container->scheduler->considerRelease(*source);
}

// Ends the current build: its Refs stop being mounted, its disposal hooks run, and what it
// watched and listened to is let go.
void endBuild(Element &element)
{
    // A `Ref` carries the number of the build it was made for, so raising it here unmounts the old
    // ones before the hooks run. A hook therefore cannot watch or read through its old `Ref`.
    ++element.life->build;
    auto disposers = std::exchange(element.disposers, {});
    for (auto &dispose : disposers) {
        try {
            dispose();
        } catch (...) {
            reportBackgroundError(QStringLiteral("a disposal hook of ") + nameOf(element),
                                  std::current_exception());
        }
    }
    auto listens = std::exchange(element.listens, {});
    listens.clear();
    // A source that loses its last listener here becomes a candidate for release. The check is
    // normally posted to the event loop, so the coming build can watch the source again first.
    auto upstream = std::exchange(element.upstream, {});
    for (const auto &link : upstream)
        unlink(link);
}

// Tells the element's listeners of a new value: watching elements become dirty, subscriptions
// are queued. Nothing is told when the new value equals the old one.
void publish(Element &element, const Erased &previous, const std::exception_ptr &previousError)
{
    // Errors are compared as exception pointers, by identity: two builds that throw the same
    // message still count as a change, and so does a recovery to a value equal to the one before
    // the failure. Without errors, a value that appears or disappears is a change, and two present
    // values are compared by the recipe.
    bool changed;
    if (element.error || previousError)
        changed = element.error != previousError;
    else if (!previous || !element.value)
        changed = previous != element.value;
    else
        changed = !element.recipe->equals(previous.get(), element.value.get());
    if (!changed)
        return;

    Scheduler &scheduler = *element.container->scheduler;
    // After a failed build the value is null, so the loop below queues nothing for subscriptions;
    // the log line makes the failure visible.
    if (element.error && element.subscriptions > 0) {
        try {
            std::rethrow_exception(element.error);
        } catch (const std::exception &e) {
            qWarning().noquote() << nameOf(element) << "failed; its listeners hear nothing:" << e.what();
        } catch (...) {
            qWarning().noquote() << nameOf(element) << "failed; its listeners hear nothing";
        }
    }
    // Index, not iterator: a selector (user code) could close a link, which must not crash.
    for (size_t i = 0; i < element.downstream.size(); ++i) {
        // Keeps the link alive through the filter call, during which a sweep in `unlink` may erase
        // it from the list.
        std::shared_ptr<Link> link = element.downstream[i];
        if (!link->source)
            continue;
        // Each link gets its own pair, because a filter takes both by reference and may put the
        // selected parts in their place.
        Erased before = previous;
        Erased after = element.value;
        if (link->filter) {
            bool passes;
            try {
                passes = link->filter->pass(element, before, after);
            } catch (...) {
                reportBackgroundError(QStringLiteral("a selector of ") + nameOf(element),
                                      std::current_exception());
                passes = link->dependent != nullptr; // the dependent meets the error itself
                after = nullptr;
            }
            if (!passes)
                continue;
        }
        // Watching elements are only marked and build later. A subscription's call is queued with
        // this exact pair, so several changes in a row are each reported with their own old and
        // new values.
        if (link->dependent)
            markDirty(*link->dependent);
        else if (after)
            scheduler.enqueueNotification(std::move(link), std::move(before), std::move(after));
    }
}

void rebuild(Element &element)
{
    // The status is already `fresh` during a build, so this is met only when the element went
    // stale in its own build and was then refreshed again. A plain circle is caught in `valueOf`.
    if (element.building) {
        throw CircularDependencyError(
            (nameOf(element) + QStringLiteral(" depends on itself through the providers it watches"))
                .toStdString());
    }
    endBuild(element);
    // The old value also stays in the element while the recipe runs, so a notifier that reads its
    // state during a rebuild still finds it.
    const Erased previous = element.value;
    const std::exception_ptr previousError = std::exchange(element.error, nullptr);
    element.status = Status::fresh; // a change seen during the build marks it dirty again
    element.building = true;
    Scheduler &scheduler = *element.container->scheduler;
    // A counter and not a flag, because builds nest when one provider reads another. Above 0 it
    // holds back `maybeFlush`, so no listener runs in the middle of a build.
    ++scheduler.building;
    try {
        element.recipe->build(element, Access::refOf(element.life), element.arg.get());
    } catch (...) {
        // The failure becomes the element's state and does not leave `rebuild`; readers meet it in
        // `valueOf`.
        element.error = std::current_exception();
        element.value.reset();
    }
    --scheduler.building;
    element.building = false;
    publish(element, previous, previousError);
}

// Brings the element up to date: a dirty one is made again; one that may be out of date first
// brings what it watches up to date and is made again only when one of them changed.
void refresh(Element &element)
{
    if (element.status == Status::fresh)
        return;
    if (element.status == Status::check) {
        // Say C watches B, B watches A, and A is set: B becomes dirty and C `check`. Refreshing C
        // first rebuilds B. If B comes out equal, nothing marks C and it returns to `fresh`
        // without a build; if B differs, `publish` makes C dirty, the loop stops and C is rebuilt.
        // The remaining sources are left alone then, as the new build may not watch them.
        for (size_t i = 0; i < element.upstream.size() && element.status == Status::check; ++i) {
            if (Element *source = element.upstream[i]->source)
                refresh(*source);
        }
        if (element.status == Status::check) {
            element.status = Status::fresh;
            return;
        }
    }
    rebuild(element);
}

// `scopeFor` finds the right container through the declared dependencies. An undeclared use could
// leave the element in a parent container, where it would read past the nested override.
void checkDeclared(const Element &self, const ProviderBase *used)
{
    if (!used->isScoped())
        return;
    const auto &declared = self.provider->dependencies();
    if (std::find(declared.begin(), declared.end(), used) != declared.end())
        return;
    throw std::logic_error(
        QStringLiteral("%1 uses %2, which a nested scope may override: list it in the dependencies of %1")
            .arg(nameOf(self), used->name())
            .toStdString());
}

void invalidateElement(Element &element)
{
    markDirty(element);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Element access for the typed layer

const void *valueOf(Element &element)
{
    // Returning the value of the previous build here would hide a circle of dependencies, so a
    // read during the build throws. Otherwise the pointer belongs to the current value, which the
    // next rebuild or `setValue` may replace.
    if (element.building) {
        throw CircularDependencyError(
            (nameOf(element) + QStringLiteral(" was read while it is being built (it depends on itself)"))
                .toStdString());
    }
    if (element.error)
        std::rethrow_exception(element.error);
    if (!element.value)
        throw std::logic_error((nameOf(element) + QStringLiteral(" has no value")).toStdString());
    return element.value.get();
}

// Neither refreshes nor throws; null when there is no value, as after a failed build.
const void *currentValue(const Element &element)
{
    return element.value.get();
}

// Tells no one. Within a build, `rebuild` publishes afterwards, comparing with the value it kept
// from before.
void setBuiltValue(Element &element, Erased value)
{
    element.value = std::move(value);
}

void setValue(Element &element, Erased value)
{
    if (element.building) { // the value of the build in progress
        element.value = std::move(value);
        return;
    }
    // The status is left as it is: a value set on a stale element lasts only until its next
    // refresh rebuilds it.
    const Erased previous = std::exchange(element.value, std::move(value));
    const std::exception_ptr previousError = std::exchange(element.error, nullptr);
    // Held by its own reference, because selectors run in `publish` and `element` is not to be
    // relied on after them.
    const auto scheduler = element.container->scheduler;
    publish(element, previous, previousError);
    scheduler->maybeFlush();
}

// Usable only for a provider whose recipe makes a notifier; the default `makeNotifier` returns
// null.
NotifierBase &notifierOf(Element &element)
{
    Q_ASSERT(element.notifier);
    return *element.notifier;
}

// With no build or flush in progress the job has run when this returns; else it waits behind the
// jobs already queued. It is not tied to the element and runs even if that was released meanwhile.
void defer(Element &element, std::function<void()> job)
{
    const auto scheduler = element.container->scheduler;
    scheduler->enqueueJob(std::move(job));
    scheduler->maybeFlush();
}

std::unique_ptr<AsyncSlotBase> &asyncSlot(Element &element)
{
    return element.async;
}

// Takes the version at the time of linking as the baseline, so only a future replaced later
// passes.
std::unique_ptr<LinkFilter> makeFutureFilter(Element &source)
{
    return std::make_unique<FutureFilter>(source.async ? source.async->version : 0);
}

KeepAlive keepAliveOf(Element &element)
{
    return KeepAlive(element.life);
}

std::unique_ptr<LinkFilter> makeNeverFilter()
{
    return std::make_unique<NeverFilter>();
}

std::shared_ptr<const Recipe> unboundRecipe(const char *name)
{
    return std::make_shared<UnboundRecipe>(name);
}

const void *notifierState(const NotifierBase &notifier)
{
    // Copied, not referenced: the refresh and flush below can release the element and its
    // notifier, which holds the original pointer.
    const auto life = Access::lifeOf(const_cast<NotifierBase &>(notifier));
    Element *element = life ? life->element : nullptr;
    if (!element)
        throw std::logic_error("A notifier was used after its provider was released");
    // During the build the state is read as it stands, either set by this build so far or left by
    // the last one. Refreshing here would enter the same build again if the element had gone
    // stale.
    if (!element->building) {
        const auto scheduler = element->container->scheduler;
        refresh(*element);
        scheduler->maybeFlush();
        // Listeners run by the flush may have released the element, so the pointer is taken
        // afresh.
        element = life->element;
        if (!element)
            throw std::logic_error("A notifier was used after its provider was released");
    }
    if (element->error)
        std::rethrow_exception(element->error);
    if (!element->value) {
        throw std::logic_error(
            (nameOf(*element) + QStringLiteral(": the state was read before the first build ended"))
                .toStdString());
    }
    return element->value.get();
}

// Null also inside the notifier's constructor, since `create` attaches the life only after
// `makeNotifier` has returned.
Element *notifierElement(const NotifierBase &notifier)
{
    const auto &life = Access::lifeOf(const_cast<NotifierBase &>(notifier));
    return life ? life->element : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading, watching, listening

Element &Access::read(ContainerCore &core, const Target &target)
{
    // Makes no link, so later changes do not reach the reader. An element whose build failed is
    // returned all the same, and the error comes with `valueOf`.
    Element &element = core.obtain(target);
    refresh(element);
    return element;
}

Element &Access::read(const Ref &ref, const Target &target)
{
    Element &self = elementOf(ref);
    checkDeclared(self, target.provider);
    // The lookup starts at the container that holds the reading element, which may be a parent of
    // the one first asked.
    return read(*self.container, target);
}

Element &Access::watch(const Ref &ref, const Target &target, const void *listenable,
                       MakeFilter makeFilter)
{
    Element &self = elementOf(ref);
    checkDeclared(self, target.provider);
    Element &source = self.container->obtain(target);
    // Brought up to date before the link exists; otherwise the source's own `publish` would mark
    // the element now being built dirty.
    refresh(source);
    // Unfiltered links to one source would all mark the same dependent, so one is enough. Filtered
    // ones are all kept, as each may select another part.
    if (!makeFilter) {
        for (const auto &link : self.upstream) {
            if (link->source == &source && !link->filter)
                return source;
        }
    }
    auto link = std::make_shared<Link>();
    link->source = &source;
    link->dependent = &self;
    if (makeFilter)
        link->filter = makeFilter(listenable, source);
    source.downstream.push_back(link);
    self.upstream.push_back(std::move(link));
    return source;
}

std::shared_ptr<Link> Access::listen(ContainerCore &core, const Target &target, const void *listenable,
                                     MakeFilter makeFilter, Callback callback, bool fireImmediately)
{
    Element &source = core.obtain(target);
    refresh(source);
    auto link = std::make_shared<Link>();
    link->source = &source;
    if (makeFilter)
        link->filter = makeFilter(listenable, source);
    link->callback = std::move(callback);
    source.downstream.push_back(link);
    ++source.subscriptions;
    if (fireImmediately) {
        const void *now;
        Erased selected;
        try {
            // A failed source throws to the caller, after the link has been closed again. Without
            // `fireImmediately` the same source is accepted, and the listener waits for its next
            // value.
            now = valueOf(source);
            if (link->filter) {
                selected = link->filter->current(source);
                now = selected.get();
            }
        } catch (...) {
            unlink(link);
            throw;
        }
        if (now) {
            // The first call has no previous value, so the callback must accept null there. If it
            // throws, the subscription stays.
            try {
                link->callback(nullptr, now);
            } catch (...) {
                reportBackgroundError(QStringLiteral("a listener of ") + nameOf(source),
                                      std::current_exception());
            }
        }
    }
    return link;
}

void Access::listen(const Ref &ref, const Target &target, const void *listenable,
                    MakeFilter makeFilter, Callback callback, bool fireImmediately)
{
    Element &self = elementOf(ref);
    checkDeclared(self, target.provider);
    auto link = listen(*self.container, target, listenable, makeFilter, std::move(callback),
                       fireImmediately);
    // The immediate callback may have rebuilt or released this element. The build that should own
    // the subscription is then over, so it is closed at once and not handed to the next build.
    if (ref.mounted())
        self.listens.emplace_back(std::move(link));
    else
        unlink(link);
}

void Access::invalidate(ContainerCore &core, const Target &target)
{
    core.checkUsable();
    // A family without an argument stands for its members in the container `scopeFor` picks. A
    // single target goes through `find` and not `obtain`, so nothing is created only to be marked.
    // Stale elements are queued here but not flushed.
    if (target.provider->isFamily() && !target.arg) {
        core.forEachMember(target.provider, invalidateElement);
    } else if (Element *element = core.find(target)) {
        invalidateElement(*element);
    }
}

void Access::invalidate(const Ref &ref, const Target &target)
{
    invalidate(*elementOf(ref).container, target);
}

bool Access::exists(ContainerCore &core, const Target &target)
{
    core.checkUsable();
    return core.find(target) != nullptr;
}

Element &Access::elementOf(const Ref &ref)
{
    if (!ref.mounted())
        throw std::logic_error("A provider's Ref was used after the provider was rebuilt or released");
    return *ref.m_life->element;
}

Ref Access::refOf(const std::shared_ptr<ElementLife> &life)
{
    // `endBuild` moves the number from, say, 4 to 5 before `rebuild` asks for a `Ref`: the new one
    // carries 5, and those with 4 are no longer mounted.
    return Ref(life, life->build);
}

std::shared_ptr<ElementLife> &Access::lifeOf(NotifierBase &notifier)
{
    return notifier.m_life;
}

Scheduler *Access::schedulerOf(ContainerCore &core)
{
    return core.scheduler.get();
}

Scheduler *Access::schedulerOf(const Ref &ref)
{
    // Looks at the life and not at `mounted`, so a `Ref` of an earlier build still finds the
    // scheduler while the element exists.
    if (ref.m_life && ref.m_life->element)
        return ref.m_life->element->container->scheduler.get();
    return nullptr;
}

// Flushing at the end of the scope lets the caller finish its marking first, so that the changes
// are handled together.
FlushAfter::~FlushAfter()
{
    if (m_scheduler)
        m_scheduler->maybeFlush();
}

// ---------------------------------------------------------------------------------------------
// Scheduler

void Scheduler::maybeFlush()
{
    // A running flush picks up new entries in its own loop, and a build must end before listeners
    // may run. What is queued meanwhile waits for a later call.
    if (m_flushing || building > 0 || (m_stale.empty() && m_jobs.empty()))
        return;
    flush();
}

void Scheduler::enqueueStale(Element &element)
{
    if (element.queued)
        return;
    element.queued = true;
    // Holds the life and not the element, so an entry whose element is released before its turn is
    // skipped.
    m_stale.push_back(element.life);
}

void Scheduler::enqueueNotification(std::shared_ptr<Link> link, Erased previous, Erased next)
{
    m_jobs.push_back({std::move(link), std::move(previous), std::move(next), {}});
}

void Scheduler::enqueueJob(std::function<void()> job)
{
    m_jobs.push_back({nullptr, nullptr, nullptr, std::move(job)});
}

void Scheduler::flush()
{
    const auto keep = shared_from_this(); // a listener may destroy the last container
    m_flushing = true;
    // Each round starts with the stale queue again. If the first of two queued callbacks sets a
    // provider, its subscribed dependents are refreshed before the second callback runs.
    for (;;) {
        // First every subscribed element is brought up to date, so that listeners read
        // consistent values; then notifications and deferred work run in the order they came.
        if (!m_stale.empty()) {
            const std::shared_ptr<ElementLife> life = std::move(m_stale.front());
            m_stale.pop_front();
            if (Element *element = life->element) {
                // Cleared before the refresh, so an element that goes stale during its own build
                // can be queued again.
                element->queued = false;
                try {
                    refresh(*element);
                } catch (...) {
                    reportBackgroundError(QStringLiteral("updating ") + nameOf(*element),
                                          std::current_exception());
                }
            }
            continue;
        }
        if (!m_jobs.empty()) {
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            if (job.work) {
                try {
                    job.work();
                } catch (...) {
                    reportBackgroundError(QStringLiteral("deferred provider work"), std::current_exception());
                }
            } else if (Element *source = job.link->source) {
                try {
                    job.link->callback(job.previous.get(), job.next.get());
                } catch (...) {
                    reportBackgroundError(QStringLiteral("a listener of ") + nameOf(*source),
                                          std::current_exception());
                }
            }
            continue;
        }
        break;
    }
    m_flushing = false;
}

void Scheduler::considerRelease(Element &element)
{
    if (!element.provider->autoDispose() || element.releaseQueued)
        return;
    element.releaseQueued = true;
    m_releaseCandidates.push_back(element.life);
    // One posted check serves the candidates gathered until it runs, and a check in progress takes
    // up new ones in its loop.
    if (m_releasePosted || m_releasing)
        return;
    m_releasePosted = true;
    // Queued, so closing one subscription and opening another in the same turn of the event loop
    // does not release the element. Qt drops the call if `m_postTarget` is destroyed first, which
    // protects the captured `this`.
    QMetaObject::invokeMethod(
        &m_postTarget,
        [this] {
            m_releasePosted = false;
            runReleaseChecks();
        },
        Qt::QueuedConnection);
}

void Scheduler::runReleaseChecks()
{
    if (m_releasing)
        return;
    const auto keep = shared_from_this();
    m_releasing = true;
    // Disposing an element unlinks its sources, which may make them candidates. When C watches B,
    // B watches A and nothing else holds them, C goes in the first round, B in the second and A in
    // the third.
    while (!m_releaseCandidates.empty()) {
        const auto candidates = std::exchange(m_releaseCandidates, {});
        for (const auto &life : candidates) {
            Element *element = life->element;
            if (!element)
                continue;
            // Reset even when the element is kept, or it could not become a candidate again later.
            element->releaseQueued = false;
            if (!element->hasListeners() && element->keepAlives == 0 && !element->building)
                element->container->dispose(*element);
        }
    }
    m_releasing = false;
    maybeFlush();
}

// ---------------------------------------------------------------------------------------------
// ContainerCore

ContainerCore::ContainerCore(ContainerCore *parentCore, std::vector<Override> list)
    : parent(parentCore), overrides(std::move(list))
{
    // `m_memberOverrides` points into `overrides`, so that list must not change after
    // construction.
    for (const Override &entry : overrides) {
        bool twice;
        if (entry.m_arg) {
            twice = std::any_of(m_memberOverrides.begin(), m_memberOverrides.end(), [&](const Override *o) {
                // The provider is compared first, because the erased arguments may be compared
                // only when both belong to the same family.
                return o->m_provider == entry.m_provider && entry.m_argOps->equals(o->m_arg.get(), entry.m_arg.get());
            });
            m_memberOverrides.push_back(&entry);
        } else {
            twice = !m_providerOverrides.emplace(entry.m_provider, entry.m_recipe).second;
        }
        if (twice) {
            throw std::logic_error(
                (entry.provider().name() + QStringLiteral(" is overridden twice in one container")).toStdString());
        }
    }
    if (parent) {
        parent->checkUsable();
        // One scheduler for the whole tree puts a change in a parent and its effects in nested
        // containers into one order.
        scheduler = parent->scheduler;
        parent->children.push_back(this);
    } else {
        scheduler = std::make_shared<Scheduler>();
    }
}

void ContainerCore::runClosingHooks()
{
    if (!closing->closed) {
        // Set before the hooks run: inside them `isClosed` is already true and `whenClosing` takes
        // no new hook. It also keeps them from running twice when `orphan` or the destructor comes
        // here again.
        closing->closed = true;
        // Hooks may cancel other hooks (or their own) while they run.
        while (!closing->hooks.empty()) {
            std::function<void()> hook = std::move(closing->hooks.front().second);
            closing->hooks.erase(closing->hooks.begin());
            hook();
        }
    }
    for (ContainerCore *child : std::vector<ContainerCore *>(children))
        child->runClosingHooks();
}

ContainerCore::~ContainerCore()
{
    // The hooks of the whole tree run while its elements still exist. Nested containers are
    // emptied next, because their elements may watch this one's, and its own elements go last.
    runClosingHooks();
    // `orphan` takes the child out of `children`, so the loop runs over a copy.
    for (ContainerCore *child : std::vector<ContainerCore *>(children))
        child->orphan();
    disposeAll();
    if (parent)
        std::erase(parent->children, this);
}

void ContainerCore::orphan()
{
    runClosingHooks();
    for (ContainerCore *child : std::vector<ContainerCore *>(children))
        child->orphan();
    disposeAll();
    if (parent)
        std::erase(parent->children, this);
    // The nested object lives on with its owner. With `parent` null, its own destructor does not
    // reach for a container that is gone.
    parent = nullptr;
    m_orphaned = true;
}

void ContainerCore::checkUsable() const
{
    if (m_orphaned)
        throw std::logic_error("A nested provider scope was used after its parent container was destroyed");
}

bool ContainerCore::overridesMember(const Target &target) const
{
    for (const Override *entry : m_memberOverrides) {
        if (entry->m_provider == target.provider && target.argOps->equals(entry->m_arg.get(), target.arg))
            return true;
    }
    return false;
}

bool ContainerCore::overridesAnyMemberOf(const ProviderBase *provider) const
{
    return std::any_of(m_memberOverrides.begin(), m_memberOverrides.end(),
                       [&](const Override *entry) { return entry->m_provider == provider; });
}

// An element lives in the nearest container where it could come out different. If a nested
// container overrides A and B declares A, both get elements there while the root keeps its own B;
// a provider that declares neither goes to the root. Declared dependencies must not form a circle,
// since they are walked recursively.
ContainerCore &ContainerCore::scopeFor(const ProviderBase *provider)
{
    if (!parent)
        return *this;
    // Entries are not cleared, which relies on the overrides staying as the constructor got them.
    if (const auto found = m_scopeCache.find(provider); found != m_scopeCache.end())
        return *found->second;
    ContainerCore *owner = nullptr;
    if (m_providerOverrides.count(provider)) {
        owner = this;
    } else {
        for (const ProviderBase *dependency : provider->dependencies()) {
            if (&scopeFor(dependency) == this || overridesAnyMemberOf(dependency)) {
                owner = this;
                break;
            }
        }
        if (!owner)
            owner = &parent->scopeFor(provider);
    }
    m_scopeCache.emplace(provider, owner);
    return *owner;
}

ContainerCore &ContainerCore::ownerOf(const Target &target)
{
    ContainerCore &scope = scopeFor(target.provider);
    if (target.arg) {
        // A member overridden nearer than the family's own scope gets its element there, while the
        // other members stay in `scope`.
        for (ContainerCore *core = this; core && core != &scope; core = core->parent) {
            if (core->overridesMember(target))
                return *core;
        }
    }
    return scope;
}

std::shared_ptr<const Recipe> ContainerCore::recipeFor(const Target &target) const
{
    // The nearest container wins, and within one container the override of a single member comes
    // before that of the whole family.
    for (const ContainerCore *core = this; core; core = core->parent) {
        if (target.arg) {
            for (const Override *entry : core->m_memberOverrides) {
                if (entry->m_provider == target.provider
                    && target.argOps->equals(entry->m_arg.get(), target.arg))
                    return entry->m_recipe;
            }
        }
        if (const auto found = core->m_providerOverrides.find(target.provider);
            found != core->m_providerOverrides.end())
            return found->second;
    }
    return target.provider->recipe();
}

static size_t hashOf(const Target &target)
{
    size_t hash = std::hash<const void *>()(target.provider);
    if (target.arg)
        hash = combineHash(hash, target.argOps->hash(target.arg));
    return hash;
}

Element *ContainerCore::find(const Target &target)
{
    Q_ASSERT_X(target.provider->isFamily() == (target.arg != nullptr), "ProviderContainer",
               "a family is used through its members");
    checkUsable();
    ContainerCore &owner = ownerOf(target);
    // This key borrows the caller's argument for the lookup only; stored keys point to the
    // element's own copy.
    const auto found = owner.m_elements.find(ElementKey{target.provider, target.arg, target.argOps, hashOf(target)});
    return found == owner.m_elements.end() ? nullptr : found->second.get();
}

Element &ContainerCore::obtain(const Target &target)
{
    Q_ASSERT_X(target.provider->isFamily() == (target.arg != nullptr), "ProviderContainer",
               "a family is used through its members");
    checkUsable();
    ContainerCore &owner = ownerOf(target);
    const size_t hash = hashOf(target);
    const auto found = owner.m_elements.find(ElementKey{target.provider, target.arg, target.argOps, hash});
    if (found != owner.m_elements.end())
        return *found->second;
    return owner.create(target, hash);
}

Element &ContainerCore::create(const Target &target, size_t hash)
{
    auto created = std::make_unique<Element>();
    Element &element = *created;
    element.container = this;
    element.provider = target.provider;
    element.recipe = recipeFor(target);
    if (target.arg) {
        // Copied because the caller's argument may not outlive the call, while the key stored
        // below points to it for as long as the element exists.
        element.arg = target.argOps->copy(target.arg);
        element.argOps = target.argOps;
    }
    element.hash = hash;
    element.life = std::make_shared<ElementLife>();
    element.life->element = &element;
    element.notifier = element.recipe->makeNotifier(element.arg.get());
    if (element.notifier)
        Access::lifeOf(*element.notifier) = element.life;
    m_elements.emplace(ElementKey{target.provider, element.arg.get(), element.argOps, hash}, std::move(created));
    // Nothing listens yet, so an auto-dispose element that is only read once goes at the next
    // check.
    scheduler->considerRelease(element);
    return element;
}

// Walks the live map, so `fn` must not create or dispose elements; marking and queueing are fine.
void ContainerCore::forEachMember(const ProviderBase *family, void (*fn)(Element &))
{
    ContainerCore &scope = scopeFor(family);
    for (const auto &entry : scope.m_elements) {
        if (entry.first.provider == family)
            fn(*entry.second);
    }
}

void ContainerCore::dispose(Element &element)
{
    // Runs while the element is still attached, because unlinking and error reports need its
    // container and provider.
    endBuild(element);
    element.life->element = nullptr;
    // Closed directly and not through `unlink`, which would offer the element for release again.
    // Dependents keep the link with a null source, and `refresh` passes over it.
    for (const auto &link : element.downstream)
        link->source = nullptr;
    element.downstream.clear();
    element.closedLinks = 0;
    element.subscriptions = 0;
    // The notifier and pending futures go after the element has left the container.
    auto notifier = std::move(element.notifier);
    auto async = std::move(element.async);
    const auto found = m_elements.find(ElementKey{element.provider, element.arg.get(), element.argOps, element.hash});
    Q_ASSERT(found != m_elements.end());
    // Destroys the element, so nothing below may touch it. The lookup comes before this because
    // its key points to the element's own argument.
    m_elements.erase(found);
    notifier.reset();
    async.reset();
}

void ContainerCore::disposeAll()
{
    // Dependents go before what they depend on, so every disposal hook still finds its inputs.
    const auto hasLocalDependent = [this](const Element &element) {
        // Only dependents in this container count; nested ones were emptied before.
        return std::any_of(element.downstream.begin(), element.downstream.end(), [this](const auto &link) {
            return link->source && link->dependent && link->dependent->container == this;
        });
    };
    std::vector<std::shared_ptr<ElementLife>> ready;
    for (const auto &entry : m_elements) {
        if (!hasLocalDependent(*entry.second))
            ready.push_back(entry.second->life);
    }
    while (!ready.empty()) {
        const auto life = std::move(ready.back());
        ready.pop_back();
        Element *element = life->element;
        // A disposal hook may have removed the element already, or it may have been listed twice.
        if (!element)
            continue;
        // Collected before `dispose` drops the upstream links. If B and C both watch A, A is not
        // ready after B has gone, only after C.
        std::vector<std::shared_ptr<ElementLife>> sources;
        for (const auto &link : element->upstream) {
            if (link->source && link->source->container == this)
                sources.push_back(link->source->life);
        }
        dispose(*element);
        for (const auto &source : sources) {
            if (source->element && !hasLocalDependent(*source->element))
                ready.push_back(source);
        }
    }
    // Only elements made by disposal hooks themselves can be left.
    while (!m_elements.empty())
        dispose(*m_elements.begin()->second);
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Public handles

NotifierBase::~NotifierBase() = default;

Ref NotifierBase::ref() const
{
    if (!m_life || !m_life->element)
        throw std::logic_error("A notifier was used after its provider was released");
    // Tied to the build current at this call: work that keeps it across a wait can tell by
    // `mounted` whether the provider was rebuilt meanwhile.
    return detail::Access::refOf(m_life);
}

KeepAlive NotifierBase::keepAlive() const
{
    return KeepAlive(m_life);
}

KeepAlive::KeepAlive(std::shared_ptr<detail::ElementLife> life)
{
    // Stays empty when the element is already gone, so `release` has no count to give back.
    if (life && life->element) {
        ++life->element->keepAlives;
        m_life = std::move(life);
    }
}

KeepAlive &KeepAlive::operator=(KeepAlive &&other) noexcept
{
    if (this != &other) {
        release();
        m_life = std::move(other.m_life);
    }
    return *this;
}

void KeepAlive::release()
{
    // Emptied first, so a second `release` does not count down twice. The hold may outlive the
    // element, whose count then no longer exists.
    const auto life = std::exchange(m_life, nullptr);
    if (!life || !life->element)
        return;
    detail::Element &element = *life->element;
    if (--element.keepAlives == 0)
        element.container->scheduler->considerRelease(element);
}

ProviderSubscription &ProviderSubscription::operator=(ProviderSubscription &&other) noexcept
{
    if (this != &other) {
        close();
        m_link = std::move(other.m_link);
    }
    return *this;
}

void ProviderSubscription::close()
{
    if (const auto link = std::exchange(m_link, nullptr))
        detail::unlink(link);
}

bool ProviderSubscription::isActive() const
{
    // Also false once the source was disposed, even if `close` was not called.
    return m_link && m_link->source;
}

void Ref::onDispose(std::function<void()> fn) const
{
    // Belongs to the current build only: `endBuild` runs the hooks once, in the order they were
    // added.
    detail::Access::elementOf(*this).disposers.push_back(std::move(fn));
}

KeepAlive Ref::keepAlive() const
{
    // Called for its check alone. Without it, a `Ref` of a finished build could still hold the
    // element.
    detail::Access::elementOf(*this);
    return KeepAlive(m_life);
}

void Ref::invalidateSelf() const
{
    detail::Element &element = detail::Access::elementOf(*this);
    // Declared before the marking so that its destructor flushes after it. Within a build the
    // flush is held back and the element stays dirty.
    const detail::FlushAfter flushAfter(element.container->scheduler.get());
    detail::markDirty(element);
}

bool Ref::mounted() const
{
    // False for an empty `Ref`, after a release, and as soon as a newer build has begun.
    return m_life && m_life->element && m_life->build == m_build;
}

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : m_core(std::make_unique<detail::ContainerCore>(nullptr, std::move(overrides)))
{
}

ProviderContainer::ProviderContainer(ProviderContainer &parent, std::vector<Override> overrides)
    : m_parent(&parent),
      m_core(std::make_unique<detail::ContainerCore>(parent.m_core.get(), std::move(overrides)))
{
}

ProviderContainer::~ProviderContainer() = default;

ContainerClosingWatch ProviderContainer::whenClosing(std::function<void()> onClose)
{
    detail::ClosingHooks &hooks = *m_core->closing;
    // Once closing has begun the hook is neither stored nor called, and the caller gets an
    // inactive watch.
    if (hooks.closed)
        return {};
    // Counted up before use, since id 0 marks an empty watch.
    const quint64 id = ++hooks.next;
    hooks.hooks.emplace_back(id, std::move(onClose));
    return ContainerClosingWatch(m_core->closing, id);
}

WeakContainer ProviderContainer::weak()
{
    return WeakContainer(this, m_core->closing);
}

bool ProviderContainer::isClosed() const
{
    return m_core->isOrphaned() || m_core->closing->closed;
}

ContainerClosingWatch &ContainerClosingWatch::operator=(ContainerClosingWatch &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_hooks = std::move(other.m_hooks);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

bool ContainerClosingWatch::isActive() const
{
    const std::shared_ptr<detail::ClosingHooks> hooks = m_hooks.lock();
    return m_id != 0 && hooks && !hooks->closed;
}

void ContainerClosingWatch::cancel()
{
    if (m_id == 0)
        return;
    // The hooks are held weakly, so a watch may outlive its container. A hook that cancels itself
    // while running finds no entry, as `runClosingHooks` erased it before the call.
    if (const std::shared_ptr<detail::ClosingHooks> hooks = m_hooks.lock())
        std::erase_if(hooks->hooks, [id = m_id](const auto &entry) { return entry.first == id; });
    m_id = 0;
    m_hooks.reset();
}

ProviderContainer *ProviderContainer::parent() const
{
    // `m_parent` is not cleared when the parent goes, but `orphan` clears the core's pointer, so
    // that one decides.
    return m_core->parent ? m_parent : nullptr;
}

void ProviderContainer::disposeUnused()
{
    m_core->checkUsable();
    // Checks now and not at the next turn of the event loop, for the whole tree, as nested
    // containers share the scheduler.
    m_core->scheduler->runReleaseChecks();
}

const std::vector<Override> &ProviderContainer::overrides() const
{
    return m_core->overrides;
}

std::unique_ptr<NotifierBase> detail::Recipe::makeNotifier(const void *arg) const
{
    Q_UNUSED(arg);
    return nullptr;
}

} // namespace velmora
