#pragma once

// Whether the first page a member sees after signing in (or after a session restored at start-up)
// has been painted with what it loaded, or with its failure. Work in the background that would
// queue in front of that page's reads (the offline copy's first pass) waits for it. False again
// once the member signs out.

#include "platform/state/providers.h"

namespace velmora {

class FirstPageNotifier final : public Notifier<bool> {
public:
    bool build(Ref ref) override;
    // The first page tells once it is painted; later calls change nothing.
    void shown() { setState(true); }
};

extern const NotifierProvider<FirstPageNotifier> firstPageShownProvider;

} // namespace velmora
