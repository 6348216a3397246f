#pragma once

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_badge.h"

#include <optional>

namespace velmora {

// A booking's status as a badge: its label, tone and icon from the status table. An unknown
// status shows the server's name (or "Unknown") in the neutral tone.
class BookingStatusBadge final : public AppBadge {
    Q_OBJECT
public:
    explicit BookingStatusBadge(BookingStatus status, std::optional<QString> unknownName = std::nullopt,
                                QWidget *parent = nullptr);

    BookingStatus status() const { return m_status; }
    void setStatus(BookingStatus status, std::optional<QString> unknownName = std::nullopt);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    BookingStatus m_status;
    std::optional<QString> m_unknownName;
};

} // namespace velmora
