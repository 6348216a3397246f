#pragma once

// A booking request at a glance: its status badge, the badge of the booking link it came through,
// and the inbox's card of one request.

#include "features/booking_requests/domain/market_request.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_surfaces.h"

#include <QDateTime>

namespace velmora {

class AppTextBlock;
class DateTile;

// The status's label, tone and icon; an unknown status shows the server's name (or "Unknown").
class RequestStatusBadge final : public AppBadge {
    Q_OBJECT
public:
    explicit RequestStatusBadge(const MarketRequest &request, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    MarketRequestStatus m_status;
    std::optional<QString> m_unknownName;
};

// "From link: <name>", or "From a booking link" without a name, in the brand tone.
class RequestFromLinkBadge final : public AppBadge {
    Q_OBJECT
public:
    explicit RequestFromLinkBadge(const MarketRequest &request, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    std::optional<QString> m_linkName;
};

// One request of the inbox, one tap target: the event day's tile (brand while it waits, neutral
// otherwise), the contact's name with the status badge (and the from-link badge for a link's
// request), the event type and number, the couple, the facts (space, slot, guests) and, while it
// waits, how long is left to answer — counted when the card is shown, not ticking by itself.
class RequestCard final : public AppCard {
    Q_OBJECT
public:
    explicit RequestCard(MarketRequest request, QWidget *parent = nullptr);

    const MarketRequest &request() const { return m_request; }
    DateTile *dateTile() const { return m_tile; }
    RequestStatusBadge *statusBadge() const { return m_status; }
    // Null unless the request came through a booking link.
    RequestFromLinkBadge *fromLinkBadge() const { return m_fromLink; }
    QString headingText() const;
    QString detailsText() const;
    // Empty when the couple has no names.
    QString coupleText() const;
    QString factsText() const;
    // Empty unless the request waits.
    QString answerText() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();

    MarketRequest m_request;
    DateTile *m_tile;
    AppTextBlock *m_body;
    RequestStatusBadge *m_status;
    RequestFromLinkBadge *m_fromLink = nullptr;
};

} // namespace velmora
