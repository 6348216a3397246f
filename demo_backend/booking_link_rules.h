#pragma once

// The booking links of the demo server: general links (anyone may send requests through them) and
// personal ones (one contractor, one request, open for a number of days). Like a server, it makes
// each link's code, sets a personal link's expiry from its days, copies the contractor from the
// customer it names, and derives every status from its clock.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_query.h"

#include <QDateTime>
#include <QJsonObject>

namespace velmora::demo {

class BookingLinkRules {
public:
    // As the wire numbers them.
    enum Kind { general = 0, personal };
    enum Status { active = 0, off, used, expired };

    explicit BookingLinkRules(DemoBackend &backend) : m_backend(backend) {}

    DemoReply list(const DemoRequest &request);
    DemoReply create(const DemoRequest &request);
    DemoReply update(const DemoRequest &request);
    DemoReply remove(const DemoRequest &request);

    // A stored link's status at `now`: used once its one request is sent, else off while the
    // business has it turned off, else expired from its expiry on, else active.
    static Status statusOf(const QJsonObject &link, const QDateTime &now);

private:
    QJsonObject answer(const QJsonObject &link, const DemoRequest &request) const;
    std::optional<DemoReply> checkPlace(const QJsonObject &body, QJsonObject &link, const DemoRequest &request);
    std::optional<DemoReply> checkContractor(const QJsonObject &body, QJsonObject &link, const DemoRequest &request);
    QString newCode(const DemoRequest &request) const;

    DemoBackend &m_backend;
    DemoKeptRecords m_newestFirst; // every link, the newest first; by organization
};

} // namespace velmora::demo
