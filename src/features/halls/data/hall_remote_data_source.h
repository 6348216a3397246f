#pragma once

#include "features/halls/data/hall_models.h"
#include "network/api_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace velmora {

// The endpoints "/halls" and "/combined-spaces". Ids go into paths as one percent-encoded segment.
// Every call throws the data layer's exceptions; the repository's guard turns them into failures.
class RestHallRemoteDataSource {
public:
    explicit RestHallRemoteDataSource(std::shared_ptr<const ApiClient> api);

    // GET "/halls?venue_id=…": the halls under "halls".
    QCoro::Task<QList<HallModel>> list(QString venueId) const;
    QCoro::Task<HallModel> get(QString id) const;
    QCoro::Task<HallModel> create(QJsonObject body) const;
    // PATCH with the update body, or the gallery body {"media_ids"}.
    QCoro::Task<HallModel> update(QString id, QJsonObject body) const;
    QCoro::Task<void> remove(QString id) const;

    // GET "/combined-spaces?venue_id=…": the spaces under "combined_spaces".
    QCoro::Task<QList<CombinedSpaceModel>> listCombined(QString venueId) const;
    QCoro::Task<CombinedSpaceModel> createCombined(QJsonObject body) const;
    QCoro::Task<CombinedSpaceModel> updateCombined(QString id, QJsonObject body) const;
    QCoro::Task<void> removeCombined(QString id) const;

private:
    std::shared_ptr<const ApiClient> m_api;
};

} // namespace velmora
