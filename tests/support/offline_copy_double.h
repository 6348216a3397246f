#pragma once

// An offline copy a test moves by hand: it records whom it was started for and how often it was
// wiped, and announces the states and returns the test gives it.

#include "features/offline_copy/domain/offline_copy_repository.h"

#include <QList>

namespace velmora::test {

class OfflineCopyDouble final : public OfflineCopyRepository {
    Q_OBJECT
public:
    QList<OfflineCopyOwner> started;
    // What each start's first pass was to wait for.
    QList<std::optional<SharedFuture<Unit>>> passesAfter;
    int wipes = 0;

    QCoro::Task<Result<Unit>> start(OfflineCopyOwner owner, std::optional<SharedFuture<Unit>> passAfter) override
    {
        started.append(owner);
        passesAfter.append(passAfter);
        co_return ok();
    }
    QCoro::Task<Result<Unit>> wipe() override
    {
        ++wipes;
        co_return ok();
    }
    OfflineCopyState state() const override { return m_state; }

    // Announces `state` when it differs from the current one.
    void set(const OfflineCopyState &state)
    {
        if (state == m_state)
            return;
        m_state = state;
        Q_EMIT changes(m_state);
    }
    void comeBack() { Q_EMIT returned(); }

private:
    OfflineCopyState m_state;
};

} // namespace velmora::test
