#pragma once

// The pay slip page's "Share PDF": the slip as its page shows it now, in the page's language,
// issued by the organization as far as it is known at that moment.

#include "features/payroll/domain/payslip.h"

class QWidget;

namespace velmora {

// Starts sharing the slip's PDF from `page` and returns at once. The issuer is read now: the
// organization settings when they are loaded (the page keeps them), else the signed-in session's
// organization (`payslipIssuer`); the document is built once the shared fonts and logo are there,
// and offered as the slip's number + ".pdf". A failure shows as a snack bar on the page while it
// is on screen; the page stays as it was.
void sharePayslipPdf(QWidget *page, const Payslip &payslip);

} // namespace velmora
