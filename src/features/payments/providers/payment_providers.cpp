/*
 * Builds the payment use cases over one shared repository provider, which they watch, so they
 * follow whatever repository is bound there.
 */
#include "features/payments/providers/payment_providers.h"

namespace velmora {

const Provider<std::shared_ptr<PaymentRepository>> paymentRepositoryProvider{Unbound{"PaymentRepository"}};

// `#provider` turns the argument into text, so a provider's name cannot drift from its variable's.
#define VELMORA_PAYMENT_USE_CASE(provider, UseCase)                                                 \
    const Provider<UseCase> provider{[](Ref ref) { return UseCase(ref.watch(paymentRepositoryProvider)); }, \
                                     {.name = #provider}};

VELMORA_PAYMENT_USE_CASE(loadDuesProvider, LoadDues)
VELMORA_PAYMENT_USE_CASE(loadLedgerProvider, LoadLedger)
VELMORA_PAYMENT_USE_CASE(loadLedgerTotalsProvider, LoadLedgerTotals)
VELMORA_PAYMENT_USE_CASE(loadReceiptProvider, LoadReceipt)

#undef VELMORA_PAYMENT_USE_CASE

} // namespace velmora
