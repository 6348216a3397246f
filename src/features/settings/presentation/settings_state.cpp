#include "features/settings/presentation/settings_state.h"

#include "shared/state/revision.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/settings/presentation/settings_providers.h"

namespace velmora {

const FutureProvider<OrganizationSettings> organizationSettingsProvider{
    [](Ref ref) -> QCoro::Task<OrganizationSettings> {
        const GetOrganizationSettings get = ref.watch(getOrganizationSettingsProvider);
        Result<OrganizationSettings> settings = co_await get.call();
        co_return valueOrRaise(std::move(settings));
    },
    {.name = "organizationSettingsProvider", .autoDispose = true}};

const NotifierProvider<SettingsEditor> settingsEditorProvider{{.name = "settingsEditorProvider", .autoDispose = true}};

namespace {

// The organization's currency code and zone name as the session holds them before a save.
struct HeldMoneyAndZone {
    std::optional<QString> currencyCode;
    std::optional<QString> zone;
};

HeldMoneyAndZone heldMoneyAndZone(const Ref &ref)
{
    const std::optional<AuthSession> session = ref.read(sessionProvider);
    if (!session || !session->organization)
        return {};
    return {session->organization->currency.currencyCode, session->organization->timeZone};
}

QCoro::Task<void> afterSettingsSaved(Ref ref, HeldMoneyAndZone before, OrganizationSettings saved)
{
    ref.invalidate(organizationSettingsProvider);
    // Amounts and zoned times read before the change must never meet the new currency or zone.
    if (before.currencyCode != saved.currency.currencyCode || before.zone != saved.timezone)
        organizationCurrencyChanged(ref);
    AuthController &auth = ref.read(authControllerProvider.notifier());
    co_await auth.refreshSession();
}

} // namespace

QCoro::Task<Outcome<OrganizationSettings>> SettingsEditor::save(OrganizationSettings settings)
{
    const Ref current = ref();
    const UpdateOrganizationSettings update = current.read(updateOrganizationSettingsProvider);
    const HeldMoneyAndZone before = heldMoneyAndZone(current);
    // Named first: GCC 12 mishandles lambdas made inside a co_await expression.
    auto action = [update, settings] { return update.call(settings); };
    auto step = [current, before](const OrganizationSettings &saved) { return afterSettingsSaved(current, before, saved); };
    Outcome<OrganizationSettings> saved = co_await execute(std::move(action), std::move(step));
    co_return saved;
}

} // namespace velmora
