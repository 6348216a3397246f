/*
 * Runs the saving operations for halls, photo galleries and combined spaces. Each one checks its
 * input, returns `Err` before the repository is touched when a check fails, and otherwise awaits a
 * single repository call whose result it passes on unchanged. Saving creates or updates depending
 * on whether an id was given.
 */
#include "features/halls/domain/hall_use_cases.h"

#include "features/venues/domain/venue_use_cases.h"

namespace velmora {

QCoro::Task<Result<Hall>> SaveHall::call(HallDetails details, std::optional<QString> hallId, QString venueId) const
{
    if (ValidationFailurePtr failure = details.validate())
        co_return Err{failure};
    if (!hallId) {
        Result<Hall> created = co_await m_repository->createHall(std::move(venueId), std::move(details));
        co_return created;
    }
    // `venueId` plays no part in an update; the hall is found by its id alone.
    Result<Hall> updated = co_await m_repository->updateHall(*hallId, std::move(details));
    co_return updated;
}

QCoro::Task<Result<Hall>> UpdateHallGallery::call(QString hallId, QList<MediaItem> photos) const
{
    Result<QStringList> ids = galleryMediaIds(photos, galleryMaxPhotos);
    if (ids.isErr())
        co_return Err{ids.failure()};
    Result<Hall> hall = co_await m_repository->setGallery(std::move(hallId), std::move(ids).value());
    co_return hall;
}

QCoro::Task<Result<CombinedSpace>> SaveCombinedSpace::call(CombinedSpaceDetails details, std::optional<QString> spaceId,
                                                           QList<Hall> venueHalls, QString venueId) const
{
    if (ValidationFailurePtr failure = details.validate())
        co_return Err{failure};
    // A combined space may only join halls in `venueHalls`. The first id outside that list refuses
    // the whole save, so with an empty list every space that names a hall is refused.
    QSet<QString> known;
    for (const Hall &hall : venueHalls)
        known.insert(hall.id);
    for (const QString &hallId : details.hallIds) {
        if (!known.contains(hallId))
            co_return Err{ValidationFailure::make(QStringLiteral("hallIds"), ValidationReason::invalidFormat)};
    }
    if (!spaceId) {
        Result<CombinedSpace> created = co_await m_repository->createCombinedSpace(std::move(venueId), std::move(details));
        co_return created;
    }
    Result<CombinedSpace> updated = co_await m_repository->updateCombinedSpace(*spaceId, std::move(details));
    co_return updated;
}

} // namespace velmora
