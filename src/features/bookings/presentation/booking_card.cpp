#include "features/bookings/presentation/booking_card.h"

#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/booking_status_badge.h"
#include "features/bookings/presentation/couple_card.h"
#include "features/bookings/presentation/date_tile.h"
#include "features/bookings/presentation/payment_rows.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "platform/state/view_binding.h"

#include <QEvent>

#include <algorithm>

namespace velmora {

namespace {

bool summaryClosed(BookingStatus status)
{
    return status == BookingStatus::cancelled || status == BookingStatus::expired;
}

// The runs of the card's text block, in the order they stand (the badges after the heading).
enum BookingCardRun { headingRun, detailsRun, coupleRun, factsRun, holdRun };

} // namespace

BookingCard::BookingCard(BookingSummary summary, std::function<void()> onTap, QWidget *parent)
    : AppCard(nullptr, parent), m_summary(std::move(summary)),
      m_tile(new DateTile(m_summary.window.date, summaryClosed(m_summary.status) ? AppTone::neutral : AppTone::brand)),
      m_body(new AppTextBlock(AppGaps::xs)),
      m_badge(new BookingStatusBadge(m_summary.status, m_summary.unknownStatusName)),
      m_total(new AppText(QString(), AppTextStyle::titleSmall)),
      m_hasHold(m_summary.status == BookingStatus::hold && m_summary.holdExpiresAt)
{
    setElevated(true);
    setTappable(true);
    if (onTap)
        connect(this, &AppCard::tapped, this, std::move(onTap));
    const QColor muted = AppColors::color(AppColors::mutedInk);
    const bool closed = isClosed();
    m_total->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    if (closed)
        m_total->setColor(muted);

    // The badges under the heading, wrapping rather than cut short: a tile of 340 leaves too
    // little room for a heading and two badges on one line.
    auto *badges = new QWidget;
    auto *badgeLayout = new AppWrapLayout(badges, AppGaps::s, AppGaps::xs);
    badgeLayout->addWidget(m_badge);
    if (m_summary.paymentStatus == PaymentStatus::overdue) {
        m_overdue = new PaymentStatusBadge(PaymentStatus::overdue);
        badgeLayout->addWidget(m_overdue);
    }

    // Runs left empty (no couple, no hold) take no room.
    m_body->addRun(AppTextStyle::titleSmall);
    m_body->addWidget(badges);
    m_body->addRun(AppTextStyle::bodySmall);
    m_body->addRun(AppTextStyle::bodySmall);
    m_body->addRun(AppTextStyle::bodySmall);
    m_body->addRun(AppTextStyle::bodySmall);
    m_body->setMaxLines(headingRun, 2);
    m_body->setStrikeOut(headingRun, closed);
    for (const int run : {detailsRun, factsRun})
        m_body->setColor(run, muted);
    m_body->setColor(holdRun, AppTones::foregroundOf(AppTone::warning, this));
    m_row = new AppCardRow(m_tile, m_body, m_total);
    setChild(m_row);
    retranslate();
}

QString BookingCard::headingText() const
{
    return m_body->text(headingRun);
}

QString BookingCard::detailsText() const
{
    return m_body->text(detailsRun);
}

QString BookingCard::coupleText() const
{
    return m_body->text(coupleRun);
}

QString BookingCard::factsText() const
{
    return m_body->text(factsRun);
}

QString BookingCard::holdText() const
{
    return m_body->text(holdRun);
}

bool BookingCard::isClosed() const
{
    return summaryClosed(m_summary.status);
}

void BookingCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const bool titled = !m_summary.title.isEmpty();
    const QString heading = titled ? m_summary.title : m_summary.customerName;
    m_body->setText(headingRun, heading);
    setAccessibleName(heading);
    m_body->setText(detailsRun, formatters.details({m_summary.eventTypeName,
                                                    titled ? m_summary.customerName : QString(), m_summary.reference}));
    if (m_summary.couple.isNotEmpty())
        m_body->setText(coupleRun, coupleNames(this, m_summary.couple).value_or(QString()));
    m_body->setText(factsRun, formatters.details({m_summary.spaceName, slotText(this, m_summary.window),
                                                  texts.bookingsGuests(formatters.number(m_summary.guests))}));
    m_total->setText(formatters.money(m_summary.total));
    // A badge is never cut: a card too narrow for the widest beside the total puts the total
    // under the lines.
    int widestBadge = m_badge->sizeHint().width();
    if (m_overdue)
        widestBadge = std::max(widestBadge, m_overdue->sizeHint().width());
    m_row->setStackBelow(DateTile::width + AppGaps::xl + widestBadge + AppGaps::l + m_total->sizeHint().width());
    if (m_hasHold)
        m_body->setText(holdRun,
                        texts.bookingsHoldEndsIn(holdRemainingText(texts, formatters, *m_summary.holdExpiresAt, now())));
}

QDateTime BookingCard::now() const
{
    // The clock of the program (or of a test) when the card is drawn.
    const ProviderContainer *container = findContainer(this);
    return container ? const_cast<ProviderContainer *>(container)->read(clockProvider)->now() : QDateTime::currentDateTime();
}

void BookingCard::showEvent(QShowEvent *event)
{
    AppCard::showEvent(event);
    // A day of another year says its year: a contractor's bookings reach back years, a hold may
    // be for next year.
    m_tile->setYearShown(m_summary.window.date.year() != now().date().year());
    if (m_hasHold)
        retranslate();
}

void BookingCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
