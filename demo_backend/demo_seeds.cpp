/*
 * Matches a seeding request against the few kept results, comparing first what seeding read, then
 * the store it began from, and answers with a pointer into the kept list. That pointer holds only
 * until the next `keep`, which may move or drop the entry.
 */
#include "demo_backend/demo_seeds.h"

namespace velmora::demo {

namespace {

bool sameSeeding(const DemoSeeds::Basis &kept, const DemoSeeds::Basis &asked)
{
    if (kept.today != asked.today || kept.setClock != asked.setClock || kept.memberId != asked.memberId
        || kept.language != asked.language || kept.members != asked.members)
        return false;
    if (kept.setClock)
        return kept.at == asked.at;
    // Both ends count: an age of exactly 600000 ms still matches, a negative one (the clock went
    // back) does not.
    const qint64 age = kept.at.msecsTo(asked.at);
    return age >= 0 && age <= std::chrono::milliseconds(DemoSeeds::systemClockReuse).count();
}

} // namespace

const DemoStore *DemoSeeds::find(const Basis &basis, const DemoStore &before)
{
    for (const Kept &kept : m_kept) {
        if (sameSeeding(kept.basis, basis) && kept.before.sameChangesAs(before)) {
            ++m_copies;
            return &kept.seeded;
        }
    }
    return nullptr;
}

void DemoSeeds::keep(const Basis &basis, const DemoStore &before, const DemoStore &seeded)
{
    // The oldest kept goes first, however recently it was found.
    if (m_kept.size() == keptAtMost)
        m_kept.removeFirst();
    m_kept.append(Kept{basis, before, seeded});
}

} // namespace velmora::demo
