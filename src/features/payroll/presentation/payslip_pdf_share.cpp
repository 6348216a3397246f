#include "features/payroll/presentation/payslip_pdf_share.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payslip_pdf.h"
#include "features/settings/presentation/settings_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "shared/widgets/documents.h"

#include <QWidget>

namespace velmora {

void sharePayslipPdf(QWidget *page, const Payslip &payslip)
{
    ProviderContainer &container = containerOf(page);
    // The text tables and formatters live as long as the program: the build may hold them.
    const AppFormatters *formatters = &AppFormatters::of(page);
    const AppLocalizations *texts = &AppLocalizations::of(page);
    const QString period = payslipPeriod(payslip.summary, *formatters);
    // Only settings already at hand: sharing does not start a load of its own and does not wait.
    std::optional<OrganizationSettings> settings;
    if (container.exists(organizationSettingsProvider)) {
        const AsyncValue<OrganizationSettings> current = container.read(organizationSettingsProvider);
        if (const OrganizationSettings *loaded = current.valueOrNull())
            settings = *loaded;
    }
    const PayslipIssuer issuer = payslipIssuer(settings ? &*settings : nullptr, container.read(sessionProvider));
    DocumentBuild build = [payslip, formatters, texts, issuer, period](const PdfAssets &assets) {
        return payslipPdf(payslip, assets, *formatters, issuer, *texts, period);
    };
    fireAndForget(shareDocument(page, std::move(build), payslipPdfFileName(payslip)), "sharing a pay slip");
}

} // namespace velmora
