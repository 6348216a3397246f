#pragma once

// The customer texts the screens share.

#include "features/customers/domain/customer.h"

#include <QString>

#include <optional>

class QWidget;

namespace velmora {

namespace CustomerLabels {

// "Added 13 Dec · Last booked 2 Mar": each part only with its date; empty with neither.
QString since(const QWidget *context, const Customer &customer);
// "1 booking", "12 bookings" (Arabic by plural form).
QString bookingCount(const QWidget *context, int count);

} // namespace CustomerLabels

} // namespace velmora
