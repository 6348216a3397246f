#pragma once

// The payments repository and use cases as providers. The repository is bound by the composition
// root (PaymentRepositoryImpl over RestPaymentRemoteDataSource, the organization context and
// PaymentMapper). Bookings load a payment's receipt through `loadReceiptProvider`; the dashboard
// its overdue instalments through `loadDuesProvider`.

#include "features/payments/domain/payment_use_cases.h"
#include "platform/state/providers.h"

#include <memory>

namespace velmora {

// Unbound until the composition root binds it ("PaymentRepository").
extern const Provider<std::shared_ptr<PaymentRepository>> paymentRepositoryProvider;

extern const Provider<LoadDues> loadDuesProvider;
extern const Provider<LoadLedger> loadLedgerProvider;
extern const Provider<LoadLedgerTotals> loadLedgerTotalsProvider;
extern const Provider<LoadReceipt> loadReceiptProvider;

} // namespace velmora
