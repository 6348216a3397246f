#pragma once

#include "core/guest_range.h"
#include "core/local_time.h"
#include "core/media_item.h"
#include "features/halls/domain/hall.h"
#include "network/wire_enum.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// "HallSetting": 0 indoor, 1 outdoor, 2 mixed; any other number reads as unknown.
const WireEnum<HallSetting> &hallSettingWire();
// "PriceDisplay": 0 startingPrice, 1 onRequest; any other number reads as unknown.
const WireEnum<PriceDisplay> &priceDisplayWire();

// A session as the backend sends it; the price in major units.
struct HallSessionModel {
    QString id;
    QString name;
    LocalTime start;
    LocalTime end;
    double price = 0;

    static HallSessionModel fromJson(const QJsonObject &json);
};

struct HourlyModel {
    double rate = 0; // major units
    int minHours = 0;
    int maxHours = 0;
};

// A hall as the backend sends it. The keys are read in the table's order; the first bad one fails
// the read with the reader's message naming it.
struct HallModel {
    QString id;
    QString venueId;
    QString name;
    QString description; // empty for null or missing
    HallSetting setting = HallSetting::unknown;
    std::optional<QString> settingName; // the server's name when the setting is unknown
    GuestRange guestRange;
    QList<HallSessionModel> sessions;
    std::optional<HourlyModel> hourly; // read only when "hourly_enabled" is true
    int turnoverBufferMinutes = 0;
    QStringList facilityCodes;
    bool isActive = false;
    QList<MediaItem> images;
    bool isPublished = false;
    PriceDisplay priceDisplay = PriceDisplay::unknown;
    std::optional<QString> priceDisplayName;
    std::optional<VelmoraHidden> hidden;
    std::optional<QString> slug;

    static HallModel fromJson(const QJsonObject &json);
};

struct CombinedSpaceModel {
    QString id;
    QString venueId;
    QString name;
    QStringList hallIds; // empty for null or missing
    GuestRange guestRange;
    bool isActive = false;

    static CombinedSpaceModel fromJson(const QJsonObject &json);
};

} // namespace velmora
