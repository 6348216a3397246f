/*
 * Defines three revision counters and the one function that bumps them together, so that a
 * currency change also reloads whatever watches the venue and operations counters.
 */
#include "app/state/revision.h"

namespace velmora {

const NotifierProvider<Revision> venuesRevisionProvider{{.name = "venuesRevisionProvider"}};
const NotifierProvider<Revision> currencyRevisionProvider{{.name = "currencyRevisionProvider"}};
const NotifierProvider<Revision> operationsRevisionProvider{{.name = "operationsRevisionProvider"}};

void organizationCurrencyChanged(const Ref &ref)
{
    ref.read(currencyRevisionProvider.notifier()).bump();
    ref.read(venuesRevisionProvider.notifier()).bump();
    ref.read(operationsRevisionProvider.notifier()).bump();
}

} // namespace velmora
