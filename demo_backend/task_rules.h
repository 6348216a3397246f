#pragma once

// The tasks of the demo server: the team's to-dos, each for a staff member or nobody, tied to an
// event (a confirmed booking's id) or a venue. Like a server, it answers "me" as the member's own
// staff record, computes "is_overdue" from its clock, searches titles and notes in the request's
// language, and writes the status only through its own endpoint.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_query.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace velmora::demo {

class TaskRules {
public:
    // As the wire numbers them.
    enum Status { open = 0, inProgress, done };
    enum Priority { low = 0, normal, high };

    explicit TaskRules(DemoBackend &backend) : m_backend(backend) {}

    DemoReply list(const DemoRequest &request);
    DemoReply create(const DemoRequest &request);
    DemoReply update(const DemoRequest &request);
    DemoReply setStatus(const DemoRequest &request);
    DemoReply remove(const DemoRequest &request);
    // Ties the seeded tasks to the demo's events (run once the bookings are made, so the events'
    // open-task counts hold them from the first read).
    void tieSeededTasks(const DemoRequest &request);

    // The organization's tasks as stored, the demo's seeded ones tied to its events on first use.
    QList<QJsonObject> tasksOf(const DemoRequest &request);
    // A stored task as the server answers it to the request's member.
    QJsonObject answer(const QJsonObject &task, const DemoRequest &request);

private:
    std::optional<DemoReply> checkDetails(const QJsonObject &body, bool update, const DemoRequest &request);
    std::optional<QJsonObject> staffMember(const QString &id, const DemoRequest &request);
    std::optional<QJsonObject> eventOf(const QString &id, const DemoRequest &request);
    // The staff id of the request's member ("me"); none when the member has no staff record.
    std::optional<QString> myStaffId(const DemoRequest &request);

    DemoBackend &m_backend;
    DemoKeptRecords m_dueFirst; // every task in the list's order; by organization
};

} // namespace velmora::demo
