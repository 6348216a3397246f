#pragma once

// The wire forms of events as the backend's answers carry them. Every reader is strict: a key of
// the wrong type fails the whole answer with the readers' ContractException naming the key. An
// unknown stage, phase or equipment state reads as `unknown` with the server's name kept; an
// unknown action or crew warning is dropped. Instants stay instants here; `EventMapper` reads
// them in the venue's zone.

#include "features/bookings/data/booking_models.h"
#include "features/events/domain/event.h"
#include "features/staff/data/staff_models.h"
#include "network/wire_enum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// "EventStage": upcoming 0, live 1, done 2, cancelled 3; fallback unknown.
const WireEnum<EventStage> &eventStageWire();
// "ChecklistPhase": before 0, dayOf 1, after 2; fallback unknown.
const WireEnum<ChecklistPhase> &checklistPhaseWire();
// "EventAction": editRunSheet 0 … addTask 5; no fallback.
const WireEnum<EventAction> &eventActionWire();

// One element of "events", and the top of an event object.
struct EventSummaryModel {
    QString id;
    QString reference;
    QString title;
    QString customerName;
    EventCouple couple;
    QString eventTypeName;
    QString venueId;
    QString venueName;
    QString spaceName;
    EventTimesModel times;
    int guests = 0;
    EventStage stage = EventStage::unknown;
    std::optional<QString> stageName;
    Readiness readiness;

    static EventSummaryModel fromJson(const QJsonObject &json);
};

struct RunSheetItemModel {
    QString id;
    QDateTime scheduledAt;
    QString title;
    std::optional<QString> notes;
    std::optional<QString> ownerStaffId;
    std::optional<QString> ownerName;

    static RunSheetItemModel fromJson(const QJsonObject &json);
};

struct ChecklistItemModel {
    QString id;
    QString title;
    ChecklistPhase phase = ChecklistPhase::unknown;
    std::optional<QString> phaseName;
    bool isDone = false;
    std::optional<QString> doneByName;
    std::optional<QDateTime> doneAt;

    static ChecklistItemModel fromJson(const QJsonObject &json);
};

struct CrewModel {
    QString staffId;
    QString staffName;
    QString phone;
    Lookup position;
    QDateTime callAt;
    std::optional<QString> notes;
    QList<CrewWarning> warnings;

    static CrewModel fromJson(const QJsonObject &json);
};

struct EquipmentUseModel {
    QString itemId; // read, not carried into the domain
    QString name;
    int quantity = 0;
    ResourceState state = ResourceState::unknown;
    std::optional<QString> stateName;

    static EquipmentUseModel fromJson(const QJsonObject &json);
};

struct StockUseModel {
    QString movementId; // read, not carried into the domain
    QString itemId;     // read, not carried into the domain
    QString itemName;
    double quantity = 0;
    QString unitName;
    std::optional<QString> note;
    std::optional<QString> recordedByName;
    QDateTime recordedAt;

    static StockUseModel fromJson(const QJsonObject &json);
};

// The object "event".
struct EventDetailsModel {
    EventSummaryModel summary;
    QDateTime planStartsAt;
    QDateTime planEndsAt;
    QString customerPhone;
    std::optional<QString> notes;
    QList<RunSheetItemModel> runSheet;
    QList<ChecklistItemModel> checklist;
    QList<CrewModel> crew;
    QList<EquipmentUseModel> equipment;
    QList<StockUseModel> stockUsage;
    QList<EventAction> allowedActions;

    static EventDetailsModel fromJson(const QJsonObject &json);
};

} // namespace velmora
