#pragma once

// Staff: the team of each venue with their positions, venues and sign-in accounts
// (data/staff.json), their weekly schedules (data/work_schedules.json), time off
// (data/time_off.json), pay records (data/staff_compensation.json) and one-off bonuses and
// deductions (data/staff_bonuses.json, data/staff_deductions.json). Like a server, the routes
// compute what a member's answer says about today (on leave, working), which pay record is current,
// which actions the asking member may take and the totals of a range of bonuses or deductions,
// and refuse what a server refuses with the field it names.
//
// `StaffRules` holds the rules; staff_routes.cpp declares the routes that hand it each request.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_http.h"
#include "demo_backend/demo_query.h"
#include "demo_backend/demo_store.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora::demo::staff {

// One kind of pay adjustment (bonuses, deductions): where its records live and how answers name it.
struct AdjustmentKind;

// A sign-in account as a member's answer carries it under "account", from the demo member's
// identity {"user", "organization", "permissions"}: the account's id is the user's.
QJsonObject accountAnswer(const QJsonObject &identity);

class StaffRules {
public:
    explicit StaffRules(DemoBackend &backend) : m_backend(backend) {}

    // ---- Members ----

    DemoReply list(const DemoRequest &request);

    DemoReply one(const DemoRequest &request);

    DemoReply create(const DemoRequest &request);

    DemoReply update(const DemoRequest &request);

    // Switches a member active or inactive; nobody switches themselves off.
    DemoReply setStatus(const DemoRequest &request);

    // ---- Schedules ----

    DemoReply schedule(const DemoRequest &request);

    DemoReply saveSchedule(const DemoRequest &request);

    // The signed-in member's own schedule, through the team member their sign-in is linked to.
    DemoReply mySchedule(const DemoRequest &request);

    // ---- Time off ----

    DemoReply listTimeOff(const DemoRequest &request);

    DemoReply myTimeOff(const DemoRequest &request);

    DemoReply createTimeOff(const DemoRequest &request);

    DemoReply updateTimeOff(const DemoRequest &request);

    DemoReply deleteTimeOff(const DemoRequest &request);

    // ---- Pay ----

    DemoReply compensation(const DemoRequest &request);

    // A change of pay adds a record from its effective day; earlier records stay in the history.
    DemoReply changeCompensation(const DemoRequest &request);

    DemoReply listBonuses(const DemoRequest &request);
    DemoReply listDeductions(const DemoRequest &request);
    DemoReply addBonus(const DemoRequest &request);
    DemoReply addDeduction(const DemoRequest &request);
    DemoReply deleteBonus(const DemoRequest &request);
    DemoReply deleteDeduction(const DemoRequest &request);

private:
    DemoStore &store() { return m_backend.store(); }
    QDate today() const { return m_backend.now().toTimeZone(demoZone()).date(); }
    DemoRecords members(const DemoRequest &request);
    DemoRecords timeOff(const DemoRequest &request);
    DemoRecords pay(const DemoRequest &request);
    static AdjustmentKind bonusKind();
    static AdjustmentKind deductionKind();

    static DemoReply staffNotFound(const DemoRequest &request);
    static DemoReply timeOffNotFound(const DemoRequest &request);
    static DemoReply noTeamProfile(const DemoRequest &request);

    // An empty venue list means every venue.
    static bool worksAt(const QJsonObject &member, const QString &venueId);

    static bool matches(const QJsonObject &member, const QString &search);

    std::optional<QJsonObject> memberOfSignIn(const DemoRequest &request);

    // The sign-in account a member is linked to: a demo member of the same organization.
    std::optional<QJsonObject> account(const QJsonObject &member, const DemoRequest &request) const;

    QJsonArray allowedActions(const QJsonObject &member, const std::optional<QJsonObject> &access,
                              const DemoRequest &request) const;

    QJsonObject answer(const QJsonObject &member, const DemoRequest &request);

    static QJsonObject positionAnswer(int id, const DemoRequest &request);

    static bool knownPosition(int id);

    // The checks of a create (every required key) or an update (the keys sent); none when the
    // body passes.
    std::optional<DemoReply> checkDetails(const QJsonObject &body, bool creating, const DemoRequest &request);

    // Stores the keys a body sends; "" (or null) clears an optional value.
    static void applyDetails(QJsonObject &member, const QJsonObject &body);

    // ---- Schedules ----

    // The member's stored week by wire day; none when no schedule was ever saved.
    std::optional<QJsonObject> storedSchedule(const QString &staffId, const DemoRequest &request);

    QJsonObject scheduleAnswer(const QString &staffId, const DemoRequest &request);

    // Whether the member's schedule has hours on `day`; none when the member has no schedule.
    std::optional<bool> worksOn(const QString &staffId, QDate day, const DemoRequest &request);

    // The seven days of a save, in wire order, into `week`; or the reply that refuses them. A day
    // whose start equals its end is a 24-hour day.
    static std::optional<DemoReply> checkWeek(const QJsonValue &days, std::optional<QJsonArray> &week,
                                              const DemoRequest &request);

    // ---- Time off ----

    bool onLeaveOn(const QString &staffId, QDate day, const DemoRequest &request);

    DemoReply timeOffPage(const std::optional<QString> &staffId, const DemoRequest &request);

    QJsonObject timeOffAnswer(const QJsonObject &record, const DemoRequest &request);

    // Checks the keys a create (all of them) or an update (those sent) gives and stores them in
    // `record`; the reply that refuses them otherwise, leaving `record` as it was.
    std::optional<DemoReply> applyTimeOff(QJsonObject &record, const QJsonObject &body, bool creating,
                                          const DemoRequest &request);

    // ---- Pay ----

    // The member's pay: the record in force today and every record, newest first.
    QJsonObject payOf(const QString &staffId, const DemoRequest &request);

    static QJsonObject payAnswer(const QJsonObject &record, bool current, const DemoRequest &request);

    static std::optional<DemoReply> checkPayChange(const QJsonObject &body, const DemoRequest &request);

    QJsonObject adjustmentAnswer(const AdjustmentKind &kind, const QJsonObject &record, const DemoRequest &request);

    // A page of a member's bonuses or deductions within the days asked for (both included),
    // newest first, with the total and count of the whole range.
    DemoReply adjustments(const AdjustmentKind &kind, const DemoRequest &request);

    DemoReply addAdjustment(const AdjustmentKind &kind, const DemoRequest &request);

    // Removes a bonus or deduction that no pay slip includes yet.
    DemoReply deleteAdjustment(const AdjustmentKind &kind, const DemoRequest &request);

    DemoBackend &m_backend;
    DemoKeptRecords m_timeOffByStart; // every time off record by its first day; by organization
};

} // namespace velmora::demo::staff
