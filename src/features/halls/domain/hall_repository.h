#pragma once

#include "core/result.h"
#include "features/halls/domain/hall.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The halls and combined spaces of the organization's venues. Every operation runs inside the
// network guard and gives a failure instead of throwing. Hall amounts are read in the
// organization's currency as the organization context holds it when the answer arrives.
class HallRepository {
public:
    virtual ~HallRepository() = default;

    virtual QCoro::Task<Result<QList<Hall>>> listHalls(QString venueId) = 0;
    virtual QCoro::Task<Result<Hall>> getHall(QString id) = 0;
    virtual QCoro::Task<Result<Hall>> createHall(QString venueId, HallDetails details) = 0;
    virtual QCoro::Task<Result<Hall>> updateHall(QString id, HallDetails details) = 0;
    virtual QCoro::Task<Result<Unit>> deleteHall(QString id) = 0;
    // The photos in this order (the first is the cover).
    virtual QCoro::Task<Result<Hall>> setGallery(QString id, QStringList mediaIds) = 0;
    virtual QCoro::Task<Result<QList<CombinedSpace>>> listCombinedSpaces(QString venueId) = 0;
    virtual QCoro::Task<Result<CombinedSpace>> createCombinedSpace(QString venueId, CombinedSpaceDetails details) = 0;
    virtual QCoro::Task<Result<CombinedSpace>> updateCombinedSpace(QString id, CombinedSpaceDetails details) = 0;
    virtual QCoro::Task<Result<Unit>> deleteCombinedSpace(QString id) = 0;
};

} // namespace velmora
