#pragma once

// What the venue, hall and catalog rules of the demo backend share: the answers they build from
// stored records and the checks of the values a client sends. Every record is read in the
// organization of the member who asks (collections::venues, halls, media, …).

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_collections.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora::demo::venues {

// 404 for a venue id that names no venue of the member's organization.
DemoReply venueNotFound(const DemoRequest &request);

// Every text of a stored text value (both languages of a seeded {"en", "ar"}, or the text as a
// client wrote it), for matching a search or a name.
QStringList textsOf(const QJsonValue &value);
// Whether `value` reads as `name` in some language, ignoring case and surrounding white space.
bool sameName(const QJsonValue &value, const QString &name);

// The facility lookups of the ids, named in the request's language; unknown ids are left out.
QJsonArray facilitiesOf(const QJsonArray &ids, const DemoRequest &request);
// Whether every id is a facility id.
bool knownFacilities(const QJsonValue &ids);
// The organization's stored photos of the ids, in order; unknown ids are left out.
QJsonArray imagesOf(DemoStore &store, const QJsonArray &mediaIds, const DemoRequest &request);
// A "media_ids" value: absent when it is a list of at most 30 photo ids of the organization;
// else the reply to refuse it with.
std::optional<DemoReply> checkMediaIds(DemoStore &store, const QJsonValue &ids, const DemoRequest &request);

// A venue as the API answers it: hall count and guest range computed from its halls, facilities,
// public contacts and photos as objects, texts in the request's language.
QJsonObject venueAnswer(DemoStore &store, const QJsonObject &venue, const DemoRequest &request);
// The same with the venue's halls already picked out (a list answers every venue from one pass
// over the halls).
QJsonObject venueAnswer(DemoStore &store, const QJsonObject &venue, const QList<QJsonObject> &venueHalls,
                        const DemoRequest &request);
// The organization's halls by their "venue_id", each venue's in the order they were stored.
QHash<QString, QList<QJsonObject>> hallsByVenue(DemoStore &store, const DemoRequest &request);

// "HH:mm" with a two-digit hour up to 23 and minute up to 59.
bool isTimeOfDay(const QJsonValue &value);
// A JSON number holding a whole number.
bool isWholeNumber(const QJsonValue &value);

} // namespace velmora::demo::venues
