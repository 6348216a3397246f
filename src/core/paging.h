#pragma once

#include "core/result.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

namespace velmora {

// One page to ask for: pages count from 1. Sent as "page" and "per_page".
struct PageRequest {
    int page = 1;
    int perPage = 30;
    friend bool operator==(const PageRequest &, const PageRequest &) = default;
};

// The server's page meta as the client keeps it.
struct PageMeta {
    int page = 1;
    int total = 0;
    int totalPages = 0;
    friend bool operator==(const PageMeta &, const PageMeta &) = default;
    bool isLastPage() const { return page >= totalPages; }
};

// One page of a list, in the server's order.
template <typename T>
struct Paged {
    QList<T> items;
    PageMeta meta;
};

inline constexpr int allPagesPageSize = 100;
// A list that needs more pages than this is not a list a picker can hold; the reader fails rather
// than return a part of it.
inline constexpr int allPagesMaxPages = 1000;
inline const QString allPagesTooLongCode = QStringLiteral("LIST_TOO_LONG");

// How many pages a read of every page asks for at most, and what it gives for a list that has
// more: a failure (`fail`: "LIST_TOO_LONG", nothing of the list) or the list's first items
// (`keepFirst`: the items of the first `maxPages` pages, at most `maxPages` × 100 of them).
struct PageCap {
    enum class Past { fail, keepFirst };
    int maxPages = allPagesMaxPages;
    Past past = Past::fail;
    // The cap of a list a picker must hold whole.
    static PageCap whole() { return {allPagesMaxPages, Past::fail}; }
    // The first `pages` pages of a list that may be longer.
    static PageCap first(int pages) { return {pages, Past::keepFirst}; }
};

template <typename T>
using PageFetch = std::function<QCoro::Task<Result<Paged<T>>>(PageRequest)>;

// Reads a list, 100 items a page, one page after another up to the server's last page or `cap`
// (see `PageCap`). A failed page fails the whole read (items already read are dropped).
template <typename T>
QCoro::Task<Result<QList<T>>> allPages(PageFetch<T> fetch, PageCap cap)
{
    QList<T> items;
    PageRequest request{1, allPagesPageSize};
    for (int requests = 0; requests < cap.maxPages; ++requests) {
        Result<Paged<T>> page = co_await fetch(request);
        if (page.isErr())
            co_return Err{page.failure()};
        const Paged<T> &paged = page.value();
        items.append(paged.items);
        if (paged.meta.isLastPage())
            co_return Ok{std::move(items)};
        request.page += 1;
    }
    if (cap.past == PageCap::Past::fail)
        co_return Err{UnknownFailure::make(allPagesTooLongCode)};
    const qsizetype most = qsizetype(cap.maxPages) * allPagesPageSize;
    if (items.size() > most)
        items.resize(most);
    co_return Ok{std::move(items)};
}

} // namespace velmora
