#include "app/state/revision.h"

namespace velmora {

const NotifierProvider<Revision> venuesRevisionProvider{{.name = "venuesRevisionProvider"}};
const NotifierProvider<Revision> currencyRevisionProvider{{.name = "currencyRevisionProvider"}};

void organizationCurrencyChanged(const Ref &ref)
{
    ref.read(currencyRevisionProvider.notifier()).bump();
    ref.read(venuesRevisionProvider.notifier()).bump();
}

} // namespace velmora
