#pragma once

// The bridge between providers and Qt widgets. A view keeps its widgets and updates them in place:
// it observes the providers it shows for as long as it lives.
//
//     BookingsPage::BookingsPage(QWidget *parent) : QWidget(parent)
//     {
//         ProviderContainer &container = containerOf(this);
//         observe(this, container, bookingsListProvider, &BookingsPage::showList);
//         observe(this, container, bookingsTabProvider, [this](const BookingsTab &tab) {
//             m_tabs->setCurrentIndex(int(tab));
//         });
//         connect(m_more, &QPushButton::clicked, this, [this] {
//             fireAndForget(containerOf(this).read(bookingsListProvider.notifier()).loadMore(), "load more");
//         });
//     }
//
// The subscriptions end when the view's destruction starts (its `destroyed` signal, before its child
// widgets and any scope it hosts go), so page state that only the view watched is released after
// it. Members of the view's class are destroyed before that: a view's destructor and its members'
// destructors must not change providers.
//
// Keep no reference to a container in a callback that can outlive it: read `containerOf(this)`
// when the callback runs, as above. The container found above a view outlives it: the root
// container is owned outside the widget tree, a nested scope by its host, and an overlay sees the
// scope of the page it was opened from and ends before that scope closes.

#include "platform/state/providers.h"

#include <QObject>

#include <functional>
#include <type_traits>
#include <vector>

namespace velmora {

// The container of the nearest scope at `object` or above it; null when there is none.
ProviderContainer *findContainer(const QObject *object);
// The same, raising `std::logic_error` when there is none.
ProviderContainer &containerOf(const QObject *object);

// Makes `container` the one that `host` and everything below it find. The container is not
// owned and must outlive the host.
void provideContainer(QObject *host, ProviderContainer &container);
// Makes `host` and everything below it find no container (rather than one further up): for views
// whose scope has closed.
void withdrawContainer(QObject *host);
// The object at or above `object` that provides the container it finds (the window, a scope's host,
// an overlay); null when there is none.
const QObject *containerHostOf(const QObject *object);

// Opens a nested scope at `host` (a module page's host overrides `pageQueryProvider`): a container
// nested in `parent` (by default the one found above `host`) with the given overrides, which
// `host` and everything below it find, owned by `host` and destroyed with it.
ProviderContainer &openScope(QObject *host, std::vector<Override> overrides);
ProviderContainer &openScope(QObject *host, ProviderContainer &parent, std::vector<Override> overrides);

namespace detail {

// Keeps the subscription open until `owner` is destroyed.
void keepWhileAlive(QObject *owner, ProviderSubscription subscription);

// A listener that may also be a member function of the owner's class.
template <typename V, typename Owner, typename F>
auto ownerCallback(Owner *owner, F onChange)
{
    if constexpr (std::is_member_function_pointer_v<F>) {
        if constexpr (std::is_invocable_v<F, Owner *, const V *, const V &>) {
            return [owner, onChange](const V *previous, const V &next) { (owner->*onChange)(previous, next); };
        } else {
            return [owner, onChange](const V &next) { (owner->*onChange)(next); };
        }
    } else {
        return onChange;
    }
}

} // namespace detail

// Calls `onChange` with the current value now and after every change, while `owner` lives.
// `onChange` is a callable or a member function of the owner taking `(const T &)` or
// `(const T *previous, const T &next)`.
template <typename Owner, typename L, typename F>
void observe(Owner *owner, ProviderContainer &container, const L &listenable, F onChange)
{
    detail::keepWhileAlive(owner, container.listen(listenable,
                                                   detail::ownerCallback<typename L::Notified>(owner, std::move(onChange)),
                                                   {.fireImmediately = true}));
}

// Like `observe`, without the first call: only later changes.
template <typename Owner, typename L, typename F>
void observeChanges(Owner *owner, ProviderContainer &container, const L &listenable, F onChange)
{
    detail::keepWhileAlive(owner, container.listen(listenable,
                                                   detail::ownerCallback<typename L::Notified>(owner, std::move(onChange))));
}

// Keeps a provider alive while `owner` lives, without hearing of its changes (for state that must
// last as long as a window, whoever shows it).
template <typename L>
void keepAliveWhile(QObject *owner, ProviderContainer &container, const L &listenable)
{
    detail::keepWhileAlive(owner, container.listen(listenable, [](const typename L::Notified &) {}));
}

} // namespace velmora
