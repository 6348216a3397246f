#pragma once

// What the venue and hall routes of the demo backend share: the collections they keep, the
// answers they build from stored records, and the checks of the values a client sends.
//
// Collections (seeded from data/<name>.json): "venues", "opening_hours" (one row per venue and
// wire day), "halls", "combined_spaces", and "media" — the uploaded photos {id, url,
// thumbnail_url} that galleries name by id (the photo uploads add to it).

#include "demo_backend/demo_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora::demo::venues {

inline const QString venuesCollection = QStringLiteral("venues");
inline const QString hoursCollection = QStringLiteral("opening_hours");
inline const QString hallsCollection = QStringLiteral("halls");
inline const QString combinedCollection = QStringLiteral("combined_spaces");
inline const QString mediaCollection = QStringLiteral("media");

// The permission that venue, hall and combined-space writes need ("venues", position 5).
inline constexpr int venuesPermission = 5;
// Whether the signed-in member may write venues: owners and admins may do everything, anyone else
// needs the permission.
bool memberHolds(const DemoBackend &backend, const QString &memberId, int permission);
// 403 "FORBIDDEN" in the request's language.
DemoReply forbidden(const DemoRequest &request);

// 404 for a venue id that names no venue.
DemoReply venueNotFound(const DemoRequest &request);

// A text of the request's language: {"en", "ar"} of the server's own messages.
QString say(const DemoRequest &request, const char16_t *english, const char16_t *arabic);
// 422 on `field` with a message in the request's language.
DemoReply invalid(const DemoRequest &request, const QString &field, const char16_t *english, const char16_t *arabic);

// Every text of a stored text value (both languages of a seeded {"en", "ar"}, or the text as a
// client wrote it), for matching a search or a name.
QStringList textsOf(const QJsonValue &value);
// Whether `value` reads as `name` in some language, ignoring case and surrounding white space.
bool sameName(const QJsonValue &value, const QString &name);

// The facility lookups of the ids, named in the request's language; unknown ids are left out.
QJsonArray facilitiesOf(const QJsonArray &ids, const DemoRequest &request);
// Whether every id is a facility id.
bool knownFacilities(const QJsonValue &ids);
// The stored photos of the ids, in order; unknown ids are left out.
QJsonArray imagesOf(DemoStore &store, const QJsonArray &mediaIds);
// A "media_ids" value: absent when it is a list of at most 30 known photo ids; else the reply to
// refuse it with.
std::optional<DemoReply> checkMediaIds(DemoStore &store, const QJsonValue &ids, const DemoRequest &request);

// A venue as the API answers it: hall count and guest range computed from its halls, facilities,
// public contacts and photos as objects, texts in the request's language.
QJsonObject venueAnswer(DemoStore &store, const QJsonObject &venue, const DemoRequest &request);

// "HH:mm" with a two-digit hour up to 23 and minute up to 59.
bool isTimeOfDay(const QJsonValue &value);
// A JSON number holding a whole number.
bool isWholeNumber(const QJsonValue &value);

} // namespace velmora::demo::venues
