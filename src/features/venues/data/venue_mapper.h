#pragma once

#include "features/venues/data/venue_models.h"
#include "features/venues/domain/venue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace velmora {

// The change of one day of the opening hours, sent to that day's row.
struct DayChange {
    int wireDay = 0;
    QJsonObject change;
    // The server listed no row for the day: the request creates it.
    bool newRow = false;

    friend bool operator==(const DayChange &, const DayChange &) = default;
};

// Between the venue's wire models and its records, both ways. Stateless.
class VenueMapper {
public:
    VenueSummary summaryToDomain(const VenueModel &model) const;
    Venue toDomain(const VenueModel &model, const WeeklyHours &hours) const;
    // The working rows' days in the rows' order; a later row of the same day replaces an earlier.
    WeeklyHours weekOf(const QList<OpeningHourModel> &rows) const;

    // The body of a create (`isUpdate` false) or an update. On update a cleared optional text goes
    // as an empty string (on create it is left out), "is_published" always goes, and
    // "public_contact_ids" only when the kinds differ from `previous` (the profile as loaded;
    // without it they always go). A create carries the seven days under "opening_hours".
    QJsonObject profileToJson(const VenueProfile &profile, bool isUpdate,
                              const std::optional<VenueProfile> &previous = std::nullopt) const;
    // The seven days, Sunday (wire day 0) first: {"day", "is_working"[, "open_time", "close_time"]}.
    QJsonArray weekToJson(const WeeklyHours &hours) const;
    // What must change for the server's rows to hold `hours`: per row, in the rows' order, only
    // what differs ("is_working", "open_time", "close_time"); days without a change are left out.
    // An open day the server listed no row for is sent whole after them (`newRow`), so that it is
    // not lost; a closed day without a row needs nothing.
    QList<DayChange> hourChanges(const WeeklyHours &hours, const QList<OpeningHourModel> &rows) const;
};

} // namespace velmora
