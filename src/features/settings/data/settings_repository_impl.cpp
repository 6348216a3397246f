/*
 * Reads and saves the settings as coroutines over copied parts, each wrapped in a guard that turns
 * data exceptions into a failed result. Both paths obtain a model, resolve its currency code and
 * only then map it, because the fee cannot become money without its currency. A save additionally
 * updates the shared organization context as its last step.
 */
#include "features/settings/data/settings_repository_impl.h"

#include "network/data_exception.h"
#include "network/guard.h"

namespace velmora {

using SettingsParts = SettingsRepositoryImpl::Parts;

namespace {

QCoro::Task<Currency> resolvedCurrency(SettingsParts parts, QString code)
{
    if (const std::optional<Currency> held = parts.context->currency(); held && held->currencyCode == code)
        co_return *held;
    const QList<settings::CurrencyModel> entries = co_await parts.remote->currencies();
    for (const settings::CurrencyModel &entry : entries) {
        // The code must match exactly, including case.
        if (entry.id == code)
            co_return Currency{entry.id, entry.symbol, entry.decimalPlaces};
    }
    throw ContractException(QStringLiteral("Unknown currency \"%1\".").arg(code));
}

QCoro::Task<OrganizationSettings> settingsRead(SettingsParts parts)
{
    const SettingsModel model = co_await parts.remote->get();
    const Currency currency = co_await resolvedCurrency(parts, model.currencyCode);
    co_return parts.mapper.toDomain(model, currency);
}

QCoro::Task<OrganizationSettings> settingsSaved(SettingsParts parts, OrganizationSettings settings)
{
    const QJsonObject body = parts.mapper.toJson(settings);
    // Once this returns, the backend has answered the PATCH. An unknown currency after that point
    // still makes the call report a failure.
    const SettingsModel model = co_await parts.remote->update(body);
    // The context still holds the old currency here, so a changed one is looked up in the list.
    const Currency currency = co_await resolvedCurrency(parts, model.currencyCode);
    const OrganizationSettings saved = parts.mapper.toDomain(model, currency);
    // Written from the record the backend returned, not the one submitted, and only after lookup
    // and mapping have succeeded, so an exception in either leaves the context untouched.
    parts.context->setCurrency(saved.currency);
    parts.context->setTimeZone(saved.timezone);
    co_return saved;
}

} // namespace

SettingsRepositoryImpl::SettingsRepositoryImpl(std::shared_ptr<const RestSettingsRemoteDataSource> remote,
                                               std::shared_ptr<OrganizationContext> context, SettingsMapper mapper)
    : m_parts{std::move(remote), std::move(context), mapper}
{
}

QCoro::Task<Result<OrganizationSettings>> SettingsRepositoryImpl::getSettings()
{
    return guard(settingsRead(m_parts));
}

QCoro::Task<Result<OrganizationSettings>> SettingsRepositoryImpl::updateSettings(OrganizationSettings settings)
{
    // No validation runs on this path; the record goes out as the caller gives it.
    return guard(settingsSaved(m_parts, std::move(settings)));
}

} // namespace velmora
