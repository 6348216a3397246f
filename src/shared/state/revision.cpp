#include "shared/state/revision.h"

namespace velmora {

const NotifierProvider<Revision> operationsRevisionProvider{{.name = "operationsRevisionProvider"}};
const NotifierProvider<Revision> requestsRevisionProvider{{.name = "requestsRevisionProvider"}};
const NotifierProvider<Revision> bookingLinksRevisionProvider{{.name = "bookingLinksRevisionProvider"}};
const NotifierProvider<Revision> bookingsRevisionProvider{{.name = "bookingsRevisionProvider"}};
const NotifierProvider<Revision> payrollRevisionProvider{{.name = "payrollRevisionProvider"}};
const NotifierProvider<Revision> expensesRevisionProvider{{.name = "expensesRevisionProvider"}};
const NotifierProvider<Revision> venuesRevisionProvider{{.name = "venuesRevisionProvider"}};
const NotifierProvider<Revision> currencyRevisionProvider{{.name = "currencyRevisionProvider"}};

void organizationCurrencyChanged(const Ref &ref)
{
    // The currency first: caches of amounts are dropped before any list reads again.
    for (const NotifierProvider<Revision> *counter :
         {&currencyRevisionProvider, &operationsRevisionProvider, &requestsRevisionProvider,
          &bookingLinksRevisionProvider, &bookingsRevisionProvider, &payrollRevisionProvider,
          &expensesRevisionProvider, &venuesRevisionProvider})
        ref.read(counter->notifier()).bump();
}

} // namespace velmora
