/*
 * Keeps the status and the server's name for it, from which retranslate() rebuilds the label after
 * construction, after setStatus() and on a language or locale change, while tone and icon follow
 * the status alone.
 */
#include "features/bookings/presentation/booking_status_badge.h"

#include "features/bookings/presentation/booking_labels.h"

#include <QEvent>

namespace velmora {

BookingStatusBadge::BookingStatusBadge(BookingStatus status, std::optional<QString> unknownName, QWidget *parent)
    : AppBadge(QString(), BookingStatusStyle::tone(status), BookingStatusStyle::icon(status), parent),
      m_status(status), m_unknownName(std::move(unknownName))
{
    // The base starts with an empty label; the real one needs both members set.
    retranslate();
}

void BookingStatusBadge::setStatus(BookingStatus status, std::optional<QString> unknownName)
{
    m_status = status;
    m_unknownName = std::move(unknownName);
    setTone(BookingStatusStyle::tone(status));
    setIcon(BookingStatusStyle::icon(status));
    // Runs after both members are assigned, since the label is built from them.
    retranslate();
}

void BookingStatusBadge::retranslate()
{
    setLabel(BookingLabels::bookingStatus(AppLocalizations::of(this), m_status, m_unknownName));
}

void BookingStatusBadge::changeEvent(QEvent *event)
{
    AppBadge::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
