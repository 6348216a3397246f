/*
 * Decides what a policy means for an installed build and whether a snooze hides an offer.
 */
#include "features/app_update/domain/app_update.h"

namespace velmora {

std::optional<QString> AppVersionPolicy::messageIn(const QString &languageCode) const
{
    return languageCode == QLatin1String("ar") ? messageAr : messageEn;
}

UpdateStatus UpdateStatus::of(const AppVersionPolicy &policy, qint64 build)
{
    // With a minimum of 10 and a latest of 20, build 9 is required to update, 10 to 19 get the
    // offer, and 20 is up to date.
    if (build < policy.minimumBuild)
        return UpdateRequired{};
    if (build >= policy.latestBuild)
        return UpToDate{};
    return UpdateAvailable{policy.latestVersion, policy.latestBuild};
}

bool UpdateSnooze::silences(const UpdateAvailable &offer, const QDateTime &now) const
{
    return offer.build == build && now < until;
}

} // namespace velmora
