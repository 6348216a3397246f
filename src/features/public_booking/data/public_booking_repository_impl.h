#pragma once

#include "features/public_booking/data/public_booking_mapper.h"
#include "features/public_booking/data/public_booking_remote_data_source.h"
#include "features/public_booking/domain/public_booking_repository.h"

#include <QHash>

#include <memory>
#include <optional>

namespace velmora {

// Every call inside `guard`. It keeps the venue zones of every link it opened, by code (an open
// link's answer replaces the code's earlier entry; a closed one leaves it), so that a visitor's
// wall-clock choice travels as the instants of the venue's own clock. A hall whose zone
// is not known (a link not opened here, a venue without a known zone) is never converted with the
// computer's own zone: estimating, sending and the month of that hall fail with an
// `UnknownFailure` "VENUE_ZONE_UNKNOWN" before any request.
class PublicBookingRepositoryImpl final : public PublicBookingRepository {
public:
    // Link code → venue id → zone.
    using ZoneTable = QHash<QString, QHash<QString, WireZone>>;

    explicit PublicBookingRepositoryImpl(std::shared_ptr<const RestPublicBookingRemoteDataSource> remote,
                                         PublicBookingMapper mapper = {});

    QCoro::Task<Result<PublicBookingLink>> open(QString code) override;
    QCoro::Task<Result<QList<CatalogItem>>> items(PublicBookingLink link, QString hallId) override;
    QCoro::Task<Result<HallCalendar>> calendar(PublicBookingLink link, QString hallId, QDate month) override;
    QCoro::Task<Result<Quote>> quote(PublicBookingLink link, ClientChoice choice) override;
    QCoro::Task<Result<SentRequest>> send(PublicBookingLink link, ClientChoice choice, ClientDetails details) override;
    QCoro::Task<Result<SentRequest>> status(QString token) override;

    // The zone of the venue that holds the hall, as the link's opening answered it; nothing when
    // the hall is not the link's, the link was not opened here or its venue named no known zone.
    std::optional<WireZone> zoneOf(const PublicBookingLink &link, const std::optional<QString> &hallId) const;

    // The failure of a hall whose venue's zone is not known, and of items or an estimate of a
    // closed link (a link without a currency).
    static FailurePtr unknownZone();
    static FailurePtr closedLink();

private:
    std::shared_ptr<const RestPublicBookingRemoteDataSource> m_remote;
    PublicBookingMapper m_mapper;
    // Shared with the requests under way, so an answer that comes after the repository is gone
    // writes nowhere harmful.
    std::shared_ptr<ZoneTable> m_zones = std::make_shared<ZoneTable>();
};

} // namespace velmora
