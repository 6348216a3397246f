#pragma once

// The tests' demo backends share one seeding of the demo business per basis (DemoSeeds): a test
// function's new backend copies what an earlier one seeded on the same day, clock and member
// rather than making every booking, contract, invoice and pay slip again.

#include "demo_backend/demo_backend.h"

#include <memory>

namespace velmora::test {

inline std::shared_ptr<demo::DemoSeeds> sharedDemoSeeds()
{
    static const std::shared_ptr<demo::DemoSeeds> seeds = std::make_shared<demo::DemoSeeds>();
    return seeds;
}

// `options` with the shared seeds.
inline demo::DemoBackend::Options withSharedSeeds(demo::DemoBackend::Options options = {})
{
    options.seeds = sharedDemoSeeds();
    return options;
}

} // namespace velmora::test
