#pragma once

#include "core/failure.h"
#include "core/paging.h"
#include "core/result.h"
#include "platform/async/generation.h"
#include "platform/state/providers.h"

#include <QList>

#include <concepts>

namespace velmora {

// What a paged list shows: the items loaded so far in server order, the meta of the last page,
// and the state of the next page's load.
template <typename T>
struct PagedState {
    QList<T> items;
    PageMeta meta;
    bool loadingMore = false;
    // The failure of the last attempt to load the next page; the loaded items stay.
    FailurePtr loadMoreError;

    bool hasMore() const { return meta.page < meta.totalPages; }

    friend bool operator==(const PagedState &a, const PagedState &b)
        requires std::equality_comparable<T>
    {
        return a.loadingMore == b.loadingMore && a.loadMoreError == b.loadMoreError && a.meta == b.meta
            && a.items == b.items;
    }
};

// The code of the failure of a page whose answer is not the page asked for. A server that never
// moves to the next page would otherwise be asked for it again and again, its rows repeated.
inline const QString pageNotAdvancedCode = QStringLiteral("PAGE_NOT_ADVANCED");

// The state of a server-paged list: 30 items a page, the first page on build and the next ones on
// demand. A feature list derives from it and implements `fetch`, watching through `ref` what the
// list depends on (filters, search text, revision counters), so a change of any of them rebuilds
// the list from page 1. A next page that arrives after such a rebuild is dropped. An answer whose
// meta names another page than the one asked for is a failure ("PAGE_NOT_ADVANCED"): the first
// page's fails the list, a next page's stops it with `loadMoreError` (its rows are not added, and
// nothing more is asked until a retry).
template <typename T>
class PagedList : public AsyncNotifier<PagedState<T>> {
public:
    static constexpr int pageSize = 30;

    QCoro::Task<PagedState<T>> build(Ref ref) override
    {
        m_generation.next();
        const PageRequest firstPage{1, pageSize};
        Result<Paged<T>> page = co_await fetch(ref, firstPage);
        page = requireAsked(std::move(page), firstPage);
        if (page.isErr())
            page.failure()->raise(); // the list's error state, shown with a retry
        Paged<T> first = std::move(page).value();
        co_return PagedState<T>{std::move(first.items), first.meta, false, nullptr};
    }

    // Loads the next page when there is one and none is loading; completes when it has been
    // applied or dropped. A failure keeps the items and sets `loadMoreError`; calling again
    // retries the same page.
    QCoro::Task<void> loadMore()
    {
        const AsyncValue<PagedState<T>> &current = this->state();
        // Only a settled list grows: while it reloads (a filter changed) or after a failed reload,
        // the items on screen belong to an older generation.
        if (current.isLoading() || current.hasError() || !current.hasValue())
            co_return;
        const PagedState<T> before = current.value();
        if (!before.hasMore() || before.loadingMore)
            co_return;

        const Generation::Token generation = m_generation.token();
        const Ref ref = this->ref();
        PagedState<T> loading = before;
        loading.loadingMore = true;
        loading.loadMoreError = nullptr;
        this->setState(AsyncValue<PagedState<T>>::data(loading));

        Result<Paged<T>> page;
        const PageRequest next{before.meta.page + 1, pageSize};
        try {
            page = co_await fetch(ref, next);
        } catch (...) {
            // `fetch` reports data errors as results; anything it throws still ends the load.
            page = Err{failureFromException(std::current_exception())};
        }
        page = requireAsked(std::move(page), next);
        if (!generation || !ref.mounted())
            co_return; // released, or rebuilt from page 1 meanwhile

        PagedState<T> after = before;
        after.loadingMore = false;
        if (page.isOk()) {
            Paged<T> arrived = std::move(page).value();
            after.items.append(std::move(arrived.items));
            after.meta = arrived.meta;
            after.loadMoreError = nullptr;
        } else {
            after.loadMoreError = page.failure();
        }
        this->setState(AsyncValue<PagedState<T>>::data(std::move(after)));
    }

protected:
    // One page of the list. Runs with the list's `ref`: what it watches rebuilds the list.
    virtual QCoro::Task<Result<Paged<T>>> fetch(Ref ref, PageRequest request) = 0;

private:
    // The answer when it is the page asked for, else the failure of a page that did not advance.
    static Result<Paged<T>> requireAsked(Result<Paged<T>> page, PageRequest asked)
    {
        if (page.isOk() && page.value().meta.page != asked.page)
            return Err{UnknownFailure::make(pageNotAdvancedCode)};
        return page;
    }

    // Moves on with every build, so that a next page fetched for an earlier build is dropped.
    Generation m_generation;
};

} // namespace velmora
