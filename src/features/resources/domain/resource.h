#pragma once

// A venue's rentable equipment as countable resources. Bookings reserve units for their events
// and release them when the events end; units taken out of service (a maintenance record) cannot
// be booked until they are back. Resources are neither created nor edited here: they come with the
// catalog's equipment items.

#include "core/clock.h"
#include "core/failure.h"
#include "core/result.h"
#include "core/time_spans.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// What a booking's hold on units is doing. Events' equipment lines read it too. `unknown` is a
// state read from an answer that this client does not know (its server name is kept beside it).
enum class ResourceState { reserved, inUse, released, unknown };

// "ResourceState." followed by the value's name.
QString resourceStateText(ResourceState state);

// One row of a venue's equipment.
struct Resource {
    QString id;
    QString name;
    QString venueName;
    int quantityOwned = 0;
    int outOfService = 0;
    // Units out at an event at this moment.
    int inUseNow = 0;
    // The most units booked at once over the days ahead, and the day of that peak (none when
    // nothing is booked ahead).
    int peakReserved = 0;
    std::optional<QDate> peakDate;

    // Owned minus out of service; what can be booked or taken out.
    int inService() const { return quantityOwned - outOfService; }

    friend bool operator==(const Resource &, const Resource &) = default;
};

// Units held by one booking.
struct Reservation {
    QString bookingReference;
    QString title;
    // The event's day and daily times in the venue's zone.
    EventWindow window;
    int quantity = 0;
    ResourceState state = ResourceState::unknown;
    // The server's name of a state outside the list; none for known states.
    std::optional<QString> stateName;

    friend bool operator==(const Reservation &, const Reservation &) = default;
};

// Units taken out of service together.
struct MaintenanceRecord {
    QString id;
    int quantity = 0;
    QString reason;
    // Local time.
    QDateTime since;
    // The expected day of return.
    std::optional<QDate> untilDate;
    std::optional<QString> recordedByName;
    // When the units came back (local time); a record with it is closed.
    std::optional<QDateTime> returnedAt;

    bool isOpen() const { return !returnedAt.has_value(); }

    friend bool operator==(const MaintenanceRecord &, const MaintenanceRecord &) = default;
};

// One resource with its bookings and repairs, both lists in the server's order.
struct ResourceDetails {
    Resource resource;
    // The first day the reservation list covers.
    QDate reservationsSince;
    QList<Reservation> reservations;
    QList<MaintenanceRecord> maintenance;

    friend bool operator==(const ResourceDetails &, const ResourceDetails &) = default;
};

// The keys of the maintenance form's fields in validation failures.
namespace MaintenanceFields {
inline const QString quantity = QStringLiteral("quantity");
inline const QString reason = QStringLiteral("reason");
inline const QString untilDate = QStringLiteral("untilDate");
} // namespace MaintenanceFields

// What the maintenance form sends.
struct MaintenanceInput {
    int quantity = 1;
    // As typed; trimmed only when written.
    QString reason;
    std::optional<QDate> untilDate;

    // The maintenance rule, given the units in service and today: 1 ≤ quantity ≤ available
    // ("quantity", outOfRange); a reason that is not blank ("reason", required) and at most 300
    // characters once trimmed ("reason", tooLong); a return day not before today ("untilDate",
    // outOfRange). Every broken field at once; null when the input passes. Whether the units are
    // free of upcoming bookings is the server's to say.
    ValidationFailurePtr validate(int available, QDate today) const;

    friend bool operator==(const MaintenanceInput &, const MaintenanceInput &) = default;
};

inline constexpr int maintenanceReasonMaxLength = 300;

// The resources on the backend. Every call gives a result and never throws for data errors.
class ResourceRepository {
public:
    virtual ~ResourceRepository() = default;

    // The resources of a venue; every resource of the organization without one.
    virtual QCoro::Task<Result<QList<Resource>>> listResources(std::optional<QString> venueId) = 0;
    virtual QCoro::Task<Result<ResourceDetails>> getResource(QString id) = 0;
    // The details as the server holds them after the write.
    virtual QCoro::Task<Result<ResourceDetails>> startMaintenance(QString id, MaintenanceInput input) = 0;
    virtual QCoro::Task<Result<ResourceDetails>> endMaintenance(QString id, QString recordId) = 0;
};

class ListResources {
public:
    explicit ListResources(std::shared_ptr<ResourceRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<QList<Resource>>> operator()(std::optional<QString> venueId) const
    {
        return m_repository->listResources(std::move(venueId));
    }

private:
    std::shared_ptr<ResourceRepository> m_repository;
};

class GetResource {
public:
    explicit GetResource(std::shared_ptr<ResourceRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<ResourceDetails>> operator()(QString id) const { return m_repository->getResource(std::move(id)); }

private:
    std::shared_ptr<ResourceRepository> m_repository;
};

// Takes units out of service after the maintenance rule, checked against the resource's units in
// service and the clock's today; a broken rule gives its validation failure and sends nothing.
class StartMaintenance {
public:
    StartMaintenance(std::shared_ptr<ResourceRepository> repository, std::shared_ptr<const Clock> clock)
        : m_repository(std::move(repository)), m_clock(std::move(clock))
    {
    }
    QCoro::Task<Result<ResourceDetails>> operator()(Resource resource, MaintenanceInput input) const;

private:
    std::shared_ptr<ResourceRepository> m_repository;
    std::shared_ptr<const Clock> m_clock;
};

class EndMaintenance {
public:
    explicit EndMaintenance(std::shared_ptr<ResourceRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<Result<ResourceDetails>> operator()(QString resourceId, QString recordId) const
    {
        return m_repository->endMaintenance(std::move(resourceId), std::move(recordId));
    }

private:
    std::shared_ptr<ResourceRepository> m_repository;
};

} // namespace velmora
