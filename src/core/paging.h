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

template <typename T>
using PageFetch = std::function<QCoro::Task<Result<Paged<T>>>(PageRequest)>;

// Reads a whole list, 100 items a page, up to the server's last page. A failed page fails the
// whole read (items already read are dropped). A list longer than `allPagesMaxPages` pages gives an
// `UnknownFailure` with the code "LIST_TOO_LONG" instead of a partial list.
template <typename T>
QCoro::Task<Result<QList<T>>> allPages(PageFetch<T> fetch)
{
    QList<T> items;
    PageRequest request{1, allPagesPageSize};
    for (int requests = 0; requests < allPagesMaxPages; ++requests) {
        Result<Paged<T>> page = co_await fetch(request);
        if (page.isErr())
            co_return Err{page.failure()};
        const Paged<T> &paged = page.value();
        items.append(paged.items);
        if (paged.meta.isLastPage())
            co_return Ok{std::move(items)};
        request.page += 1;
    }
    co_return Err{UnknownFailure::make(allPagesTooLongCode)};
}

} // namespace velmora
