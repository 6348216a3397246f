/*
 * Draws one booking request as a tappable card, along with the two badges it carries. The badges
 * start with an empty label and the card with empty text runs; each widget's own retranslate()
 * fills them at the end of its constructor and again when the language or locale changes. The
 * card's lines live in one text block addressed by run number, and the text accessors read that
 * block back rather than the request. A pending card is also refilled when it is shown, because
 * the time left to answer is worked out against the clock at that moment.
 */
#include "features/booking_requests/presentation/widgets/request_card.h"

#include "features/booking_requests/presentation/request_labels.h"
#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/couple_card.h"
#include "features/bookings/presentation/date_tile.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_wrap_layout.h"
#include "platform/state/clock_provider.h"
#include "platform/state/view_binding.h"

#include <QEvent>

namespace velmora {

namespace {

// The runs of the card's text block, in the order they stand (the badges after the heading).
enum RequestCardRun { requestHeadingRun, requestDetailsRun, requestCoupleRun, requestFactsRun, requestAnswerRun };

// A locale change counts as well as a language change, since the card's lines also go through
// AppFormatters.
bool requestLanguageEvent(const QEvent *event)
{
    return event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange;
}

} // namespace

RequestStatusBadge::RequestStatusBadge(const MarketRequest &request, QWidget *parent)
    : AppBadge(QString(), RequestStatusStyle::tone(request.status), RequestStatusStyle::icon(request.status), parent),
      m_status(request.status), m_unknownName(request.unknownStatusName)
{
    // The tone and icon were settled from the status in the initializer list; only the label is
    // built again later, so a request with another status needs a new badge.
    retranslate();
}

void RequestStatusBadge::retranslate()
{
    setLabel(RequestLabels::requestStatus(AppLocalizations::of(this), m_status, m_unknownName));
}

void RequestStatusBadge::changeEvent(QEvent *event)
{
    AppBadge::changeEvent(event);
    if (requestLanguageEvent(event))
        retranslate();
}

RequestFromLinkBadge::RequestFromLinkBadge(const MarketRequest &request, QWidget *parent)
    : AppBadge(QString(), AppTone::brand, AppIcon::named(QStringLiteral("link")), parent), m_linkName(request.linkName)
{
    retranslate();
}

void RequestFromLinkBadge::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setLabel(m_linkName ? texts.requestFromLink(*m_linkName) : texts.bookingFromLink());
}

void RequestFromLinkBadge::changeEvent(QEvent *event)
{
    AppBadge::changeEvent(event);
    if (requestLanguageEvent(event))
        retranslate();
}

RequestCard::RequestCard(MarketRequest request, QWidget *parent)
    : AppCard(nullptr, parent), m_request(std::move(request)),
      m_tile(new DateTile(m_request.window.date,
                          m_request.status == MarketRequestStatus::pending ? AppTone::brand : AppTone::neutral)),
      m_body(new AppTextBlock(AppGaps::xs)), m_status(new RequestStatusBadge(m_request))
{
    // The initializers read m_request, not the parameter: the parameter has already been moved
    // from, and m_request is declared first, so it is filled before the tile and the badge need
    // it.
    setElevated(true);
    setTappable(true);

    auto *badges = new QWidget;
    auto *badgeLayout = new AppWrapLayout(badges, AppGaps::s, AppGaps::xs);
    badgeLayout->addWidget(m_status);
    if (m_request.channel == RequestChannel::bookingLink) {
        m_fromLink = new RequestFromLinkBadge(m_request);
        badgeLayout->addWidget(m_fromLink);
    }

    // Runs are numbered in the order they are added, and the badges between them take no number.
    // The heading is therefore 0 and the loop adds 1 to 4, matching the enum; a new run has to be
    // added at the same place in both.
    m_body->addRun(AppTextStyle::titleSmall);
    m_body->addWidget(badges);
    for (int run = requestDetailsRun; run <= requestAnswerRun; ++run)
        m_body->addRun(AppTextStyle::bodySmall);
    m_body->setMaxLines(requestHeadingRun, 2);
    const QColor muted = AppColors::color(AppColors::mutedInk);
    for (const int run : {requestDetailsRun, requestCoupleRun, requestFactsRun})
        m_body->setColor(run, muted);
    m_body->setColor(requestAnswerRun, AppTones::foregroundOf(AppTone::warning, this));
    setChild(new AppCardRow(m_tile, m_body));
    // Comes last because it writes to runs that must already exist.
    retranslate();
}

QString RequestCard::headingText() const
{
    return m_body->text(requestHeadingRun);
}

QString RequestCard::detailsText() const
{
    return m_body->text(requestDetailsRun);
}

QString RequestCard::coupleText() const
{
    return m_body->text(requestCoupleRun);
}

QString RequestCard::factsText() const
{
    return m_body->text(requestFactsRun);
}

QString RequestCard::answerText() const
{
    return m_body->text(requestAnswerRun);
}

void RequestCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const QString name = m_request.contact.name();
    m_body->setText(requestHeadingRun, name);
    setAccessibleName(name);
    m_body->setText(requestDetailsRun, formatters.details({m_request.eventType.name, m_request.number}));
    m_body->setText(requestCoupleRun, coupleNames(this, m_request.couple).value_or(QString()));
    // Hall and venue are joined first so that they count as one part; the facts line then has
    // three parts (space, slot, guests), set apart by the wider separator.
    const QString space = formatters.details({m_request.hallName, m_request.venueName});
    m_body->setText(requestFactsRun,
                    BidiText::joined(formatters.direction(),
                                     {space, requestSlotText(this, m_request), RequestLabels::guests(texts, m_request.guests)},
                                     formatters.spacedDetailSeparator()));
    if (m_request.status == MarketRequestStatus::pending) {
        // The clock of the program (or of a test) when the card is drawn.
        const ProviderContainer *container = findContainer(this);
        const QDateTime now = container ? const_cast<ProviderContainer *>(container)->read(clockProvider)->now()
                                        : QDateTime::currentDateTime();
        m_body->setText(requestAnswerRun,
                        texts.requestAnswerWithin(holdRemainingText(texts, formatters, m_request.expiresAt, now)));
    }
}

void RequestCard::showEvent(QShowEvent *event)
{
    AppCard::showEvent(event);
    // Only a pending card has text that ages: with an expiry at 12:00, a card shown at 10:00
    // counts two hours, and shown again at 11:30 it counts thirty minutes.
    if (m_request.status == MarketRequestStatus::pending)
        retranslate();
}

void RequestCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (requestLanguageEvent(event))
        retranslate();
}

} // namespace velmora
