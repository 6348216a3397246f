#pragma once

// The customers of the demo server (shown as contractors): the records of the store collection
// "customers" that the bookings read too, searched by name or e-mail, or by phone when the search
// holds at least 3 digits; a phone another customer has is refused (409); a customer with
// bookings cannot be deleted (409); the booking count and the last booking are computed from the
// bookings on every answer. ID pictures are kept in memory for the run with their type, and only
// members who may see customers get them (403 otherwise). `CustomerRules` holds the rules; the
// routes (customer_routes.cpp) hand it the request.

#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_query.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora::demo {

class CustomerRules {
public:
    // The most bytes an ID picture may have: 8 MiB.
    static constexpr qint64 pictureLimit = 8LL * 1024 * 1024;
    // The most a stored picture's pixels may take (width × height × 4 bytes): 64 MiB.
    static constexpr qint64 picturePixelLimit = 64LL * 1024 * 1024;

    explicit CustomerRules(DemoBackend &backend) : m_backend(backend) {}

    DemoReply list(const DemoRequest &request);
    DemoReply one(const DemoRequest &request);
    DemoReply create(const DemoRequest &request);
    DemoReply update(const DemoRequest &request);
    DemoReply remove(const DemoRequest &request);
    DemoReply idPhoto(const DemoRequest &request);
    DemoReply setIdPhoto(const DemoRequest &request);
    DemoReply deleteIdPhoto(const DemoRequest &request);

    // Whether a search matches the stored customer: with at least 3 digits in it, the digits of
    // the phone hold its digits; otherwise a name (either language) or the e-mail holds it,
    // ignoring case.
    static bool matches(const QJsonObject &customer, const QString &search);
    // The customer as the API answers it to the request's member.
    QJsonObject answer(const QJsonObject &customer, const DemoRequest &request);

private:
    struct Picture {
        QByteArray bytes;
        QString contentType;
    };

    // Customers are read by members who may see customers or bookings (the booking editor's
    // picker creates them too); else 403.
    std::optional<DemoReply> refusal(const DemoRequest &request) const;
    std::optional<DemoReply> checked(const QJsonObject &body, const QString &ownId, bool update,
                                     const DemoRequest &request);
    std::optional<Picture> pictureOf(const QJsonObject &customer);
    DemoRecords customers(const DemoRequest &request);
    // The organization's customers sorted by name in the request's language (stable: as stored at
    // equal names), kept while the store does not change: a page filters the sorted run.
    const QList<QJsonObject> &byName(const DemoRequest &request);

    DemoBackend &m_backend;
    DemoKeptRecords m_byName; // by organization and language
    // Pictures stored through the API, by customer id; a seeded customer with a picture on file
    // has a drawn one until replaced.
    QHash<QString, Picture> m_pictures;
};

} // namespace velmora::demo
