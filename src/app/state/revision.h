#pragma once

// The revision counters that writes bump so that the lists and details watching them reload. Only
// the change counts; the value means nothing. None is released while the program runs.

#include "platform/state/providers.h"
#include "ui/state/submit_controller.h"

namespace velmora {

// Venues and halls: bumped after a venue save, delete, gallery or facilities write and after a
// hall save, delete or gallery write (combined-space writes do not bump it).
extern const NotifierProvider<Revision> venuesRevisionProvider;

// Operations: event and task writes, stock item and movement writes, resource maintenance, staff
// members and their access, and staff pay bump it after they succeed; the lists and details of
// those records watch it.
extern const NotifierProvider<Revision> operationsRevisionProvider;

// The organization's currency: bumped, through `organizationCurrencyChanged`, after a successful
// change of the currency. Every provider that keeps amounts read in the old currency watches it
// (the halls, a hall and the combined spaces of a venue), so that no cached amount ever meets an
// amount of the new currency.
extern const NotifierProvider<Revision> currencyRevisionProvider;

// What the organization settings save runs once a new currency is in the organization context:
// bumps the currency revision (every cache of amounts reloads) and every revision counter, so
// that lists read afresh in the new currency.
void organizationCurrencyChanged(const Ref &ref);

} // namespace velmora
