/*
 * Defines the counters as separate global providers and gathers their addresses in one ordered
 * list. Two events walk that whole list through bumpRevisions: a currency change, using the
 * caller's Ref, and a language switch, using the container. A write that touches one area bumps
 * its own counter instead.
 */
#include "shared/state/revision.h"

#include "kit/language/locale_controller.h"

namespace velmora {

const NotifierProvider<Revision> operationsRevisionProvider{{.name = "operationsRevisionProvider"}};
const NotifierProvider<Revision> requestsRevisionProvider{{.name = "requestsRevisionProvider"}};
const NotifierProvider<Revision> bookingLinksRevisionProvider{{.name = "bookingLinksRevisionProvider"}};
const NotifierProvider<Revision> bookingsRevisionProvider{{.name = "bookingsRevisionProvider"}};
const NotifierProvider<Revision> payrollRevisionProvider{{.name = "payrollRevisionProvider"}};
const NotifierProvider<Revision> expensesRevisionProvider{{.name = "expensesRevisionProvider"}};
const NotifierProvider<Revision> venuesRevisionProvider{{.name = "venuesRevisionProvider"}};
const NotifierProvider<Revision> currencyRevisionProvider{{.name = "currencyRevisionProvider"}};

const RevisionCounters &everyRevision()
{
    // Built on the first call and kept for the run, so the returned reference stays valid. The
    // order is the bump order, so currency stays first. A counter left out of this list is not
    // bumped by a currency or language change.
    static const RevisionCounters counters{&currencyRevisionProvider, &operationsRevisionProvider,
                                           &requestsRevisionProvider, &bookingLinksRevisionProvider,
                                           &bookingsRevisionProvider, &payrollRevisionProvider,
                                           &expensesRevisionProvider, &venuesRevisionProvider};
    return counters;
}

void organizationCurrencyChanged(const Ref &ref)
{
    bumpRevisions(ref, everyRevision());
}

ProviderSubscription rereadOnLanguageChange(ProviderContainer &container)
{
    // The locale's holder, which every request reads, changes before the locale's state: the
    // reloads this starts already ask in the new language.
    return container.listen(localeProvider, [weak = container.weak()](const QLocale &) {
        // The callback holds the container only weakly; once the container is gone, a language
        // switch does nothing.
        if (ProviderContainer *current = weak.get())
            bumpRevisions(*current, everyRevision());
    });
}

} // namespace velmora
