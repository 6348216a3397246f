#pragma once

#include "core/media_item.h"
#include "features/halls/domain/hall_repository.h"

#include <memory>
#include <optional>

namespace velmora {

// The use cases of halls and combined spaces, one class per operation. Those that save check
// their input first and give a validation failure without a request.

class ListHalls {
public:
    explicit ListHalls(std::shared_ptr<HallRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<QList<Hall>>> call(QString venueId) const { return m_repository->listHalls(std::move(venueId)); }

private:
    std::shared_ptr<HallRepository> m_repository;
};

class GetHall {
public:
    explicit GetHall(std::shared_ptr<HallRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Hall>> call(QString hallId) const { return m_repository->getHall(std::move(hallId)); }

private:
    std::shared_ptr<HallRepository> m_repository;
};

// Creates a hall of the venue (no hall id) or updates one, after `HallDetails::validate`.
class SaveHall {
public:
    explicit SaveHall(std::shared_ptr<HallRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Hall>> call(HallDetails details, std::optional<QString> hallId, QString venueId) const;

private:
    std::shared_ptr<HallRepository> m_repository;
};

class DeleteHall {
public:
    explicit DeleteHall(std::shared_ptr<HallRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString hallId) const { return m_repository->deleteHall(std::move(hallId)); }

private:
    std::shared_ptr<HallRepository> m_repository;
};

// Sets a hall's photos in their order; more than 30 is refused ("mediaIds", tooMany).
class UpdateHallGallery {
public:
    explicit UpdateHallGallery(std::shared_ptr<HallRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Hall>> call(QString hallId, QList<MediaItem> photos) const;

private:
    std::shared_ptr<HallRepository> m_repository;
};

class ListCombinedSpaces {
public:
    explicit ListCombinedSpaces(std::shared_ptr<HallRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<QList<CombinedSpace>>> call(QString venueId) const
    {
        return m_repository->listCombinedSpaces(std::move(venueId));
    }

private:
    std::shared_ptr<HallRepository> m_repository;
};

// Creates a combined space of the venue (no space id) or updates one, after
// `CombinedSpaceDetails::validate` and a check that every hall is one of `venueHalls`
// ("hallIds", invalidFormat).
class SaveCombinedSpace {
public:
    explicit SaveCombinedSpace(std::shared_ptr<HallRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<CombinedSpace>> call(CombinedSpaceDetails details, std::optional<QString> spaceId,
                                            QList<Hall> venueHalls, QString venueId) const;

private:
    std::shared_ptr<HallRepository> m_repository;
};

class DeleteCombinedSpace {
public:
    explicit DeleteCombinedSpace(std::shared_ptr<HallRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<Unit>> call(QString spaceId) const { return m_repository->deleteCombinedSpace(std::move(spaceId)); }

private:
    std::shared_ptr<HallRepository> m_repository;
};

} // namespace velmora
