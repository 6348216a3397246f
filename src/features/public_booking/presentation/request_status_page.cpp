/*
 * Shows where one sent request stands, looked up by its status token. RequestStatusPage observes
 * the provider entry of its token, and render() swaps the body of the public frame between a
 * spinner, a failure message and a RequestStatusView. That view is laid out once, in its
 * constructor, from its own copy of the request and is not updated afterwards. Its refresh button
 * therefore only invalidates the entry, and the page, which observes the same entry, puts a new
 * view in its place. The page's getters keep no state of their own: they look at which widget the
 * frame holds.
 */
#include "features/public_booking/presentation/request_status_page.h"

#include "features/booking_links/presentation/booking_link_labels.h"
#include "features/booking_requests/presentation/request_labels.h"
#include "features/bookings/presentation/booking_labels.h"
#include "features/public_booking/presentation/book_state.h"
#include "features/public_booking/presentation/widgets/public_frame.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/browser/link_service.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/async_views.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Shared by the status and details cards, so their contents start at the same distance from the
// edge.
constexpr int statusCardInset = 16;

// The card starts without a parent; the layout the caller adds it to gives it one.
AppCard *statusCardOf(QWidget *content)
{
    auto *card = new AppCard(content);
    card->setInset(statusCardInset);
    return card;
}

// An item asked for: its name, the quantity above 1, then its extras.
QString statusItemText(const QWidget *context, const RequestedItem &item)
{
    const AppFormatters &formatters = AppFormatters::of(context);
    // The name and extras are isolated so that a right-to-left name does not reorder the number or
    // separators beside it in a left-to-right page, and the reverse.
    QStringList parts{BidiText::isolated(context, item.name)};
    // A quantity of 3 with one extra gives three parts: the name, 3 and the extra. A quantity of 1
    // without extras gives the name alone.
    if (item.quantity > 1)
        parts.append(formatters.number(item.quantity));
    for (const QString &extra : item.extras)
        parts.append(BidiText::isolated(context, extra));
    return formatters.details(parts);
}

} // namespace

QString clientStatusExplanation(const QWidget *context, const SentRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const QString venue = BidiText::isolated(context, request.venueName);
    // Every status is listed and there is no default, so a compiler that checks enum switches can
    // point here when a status is added.
    switch (request.status) {
    case MarketRequestStatus::pending: return texts.bookStatusPendingText(venue);
    case MarketRequestStatus::accepted:
        // An accepted request may carry no booking reference yet still needs its sentence, so the
        // optional is tested before it is read.
        return request.bookingReference
                   ? texts.bookStatusAcceptedBooking(venue, BidiText::isolated(context, *request.bookingReference))
                   : texts.bookStatusAcceptedText(venue);
    case MarketRequestStatus::declined: return texts.bookStatusDeclinedText(venue);
    case MarketRequestStatus::cancelled: return texts.bookStatusCancelledText();
    case MarketRequestStatus::expired: return texts.bookStatusExpiredText(venue);
    case MarketRequestStatus::unknown: break;
    }
    // Reached for an unknown status. The view takes the empty text as "no explanation" and creates
    // no label.
    return {};
}

// ---- RequestStatusView -------------------------------------------------------------------------

RequestStatusView::RequestStatusView(SentRequest request, QString token, QWidget *parent)
    : QWidget(parent), m_request(std::move(request)), m_token(std::move(token))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // From here on the request is read through the member: the parameter has been moved from. The
    // tone colours the icon and the heading, and later the background of the card.
    const AppTone tone = RequestStatusStyle::tone(m_request.status);
    const QColor foreground = AppTones::foregroundOf(tone, this);

    // The status, in its tone.
    auto *statusContent = new QWidget;
    auto *statusRow = new QHBoxLayout(statusContent);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(AppGaps::l);
    statusRow->addWidget(new AppIconView(RequestStatusStyle::icon(m_request.status), 28, foreground), 0, Qt::AlignTop);
    auto *statusColumn = new QVBoxLayout;
    statusColumn->setSpacing(AppGaps::xs);
    m_status = new AppText(BookingLinkLabels::clientRequestStatus(texts, VelmoraKitLocalizations::of(this),
                                                                  m_request.status, m_request.unknownStatusName),
                           AppTextStyle::titleLarge);
    m_status->setColor(foreground);
    m_status->setHeading(true);
    statusColumn->addWidget(m_status);
    const QString explanation = clientStatusExplanation(this, m_request);
    // An empty label would still take up a gap in the column, so none is made and the pointer
    // stays null.
    if (!explanation.isEmpty()) {
        m_explanation = new AppText(explanation, AppTextStyle::bodyMedium);
        statusColumn->addWidget(m_explanation);
    }
    // A reason of spaces only counts as none. The test does not look at the status, so a reason is
    // shown with whichever status carries it.
    if (m_request.declineReason && !m_request.declineReason->trimmed().isEmpty()) {
        m_reason = new AppText(texts.bookStatusReason() + BidiText::isolated(this, *m_request.declineReason),
                               AppTextStyle::bodyMedium);
        statusColumn->addWidget(m_reason);
    }
    statusRow->addLayout(statusColumn, 1);
    auto *statusCard = statusCardOf(statusContent);
    statusCard->setColor(AppTones::backgroundOf(tone, this));
    m_statusCard = statusCard;

    // What was asked for.
    QList<QWidget *> rows;
    // The order of this list is the order on screen, and also the order in which detailRows()
    // reports the rows.
    rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("place")), texts.bookStatusPlace(),
                                 formatters.details({BidiText::isolated(this, m_request.hallName),
                                                     BidiText::isolated(this, m_request.venueName)})));
    // A request without a session name was made by the hour, and says so beside its time.
    rows.append(new AppDetailRow(AppIcon::calendar(), texts.bookStatusWhen(),
                                 whenText(this, m_request.window,
                                          m_request.sessionName.value_or(texts.slotByTheHour()))));
    // Nothing is put between the number and the text, so the translation has to bring its own
    // space.
    rows.append(new AppDetailRow(AppIcon::groups(), texts.bookStatusGuests(),
                                 formatters.number(m_request.guests) + texts.bookStatusGuestsCount()));
    QStringList event{BidiText::isolated(this, m_request.eventType.name)};
    // The visitor's title is optional; when it is missing or blank, the row shows the event type
    // alone.
    if (m_request.title && !m_request.title->trimmed().isEmpty())
        event.append(BidiText::isolated(this, *m_request.title));
    rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("celebration")), texts.bookStatusEvent(),
                                 formatters.details(event)));
    // Each item has its own row with an empty label, which detailRows() reports as an empty
    // string.
    for (const RequestedItem &item : m_request.items)
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("restaurant_menu")), QString(),
                                     statusItemText(this, item)));
    if (m_request.estimate) {
        auto *estimate = new AppDetailRow(AppIcon::payments(), texts.bookStatusEstimate(),
                                          formatters.money(*m_request.estimate));
        estimate->valueText()->setWeight(QFont::DemiBold);
        rows.append(estimate);
    }
    auto *detailsColumn = new QWidget;
    auto *detailsLayout = new QVBoxLayout(detailsColumn);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->setSpacing(AppGaps::s);
    for (QWidget *row : rows)
        detailsLayout->addWidget(row);
    // Kept for detailRows(), which searches only the direct children of this widget: a row wrapped
    // in another widget would drop out of its result.
    m_details = detailsColumn;
    auto *section = new AppSection(texts.bookStatusYourRequest() + BidiText::isolated(this, m_request.number), detailsColumn);
    m_refresh = new AppButton(texts.bookStatusRefresh(), AppButtonVariant::ghost, AppButtonSize::small);
    m_refresh->setLeadingIcon(AppIcon::refresh());
    // The container is looked up at the click, and without one the click does nothing. The token
    // must be the one the page observes, or the reload would not reach it.
    connect(m_refresh, &AppButton::clicked, this, [this] {
        if (ProviderContainer *container = findContainer(this))
            container->invalidate(requestStatusProvider(m_token));
    });
    section->setTrailing(m_refresh);

    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppGaps::xl);
    layout->addWidget(statusCard);
    layout->addWidget(statusCardOf(section));
    if (m_request.venuePhone && !m_request.venuePhone->trimmed().isEmpty()) {
        m_call = new AppButton(texts.bookStatusCall() + BidiText::isolated(this, m_request.venueName),
                               AppButtonVariant::outline, AppButtonSize::medium);
        m_call->setLeadingIcon(AppIcon::phone());
        // The phone can be dereferenced here because the button exists only when there is one, and
        // the view does not change its request after construction.
        connect(m_call, &AppButton::clicked, this, [this] {
            if (ProviderContainer *container = findContainer(this))
                container->read(linkServiceProvider)->dial(*m_request.venuePhone);
        });
        // The leading alignment keeps the button at its own width and moves it to the right edge
        // in right-to-left languages.
        layout->addWidget(m_call, 0, Qt::AlignLeading);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PublicScroll(column));
}

QList<std::pair<QString, QString>> RequestStatusView::detailRows() const
{
    QList<std::pair<QString, QString>> shown;
    // isHidden() asks about the label itself, whereas isVisible() would also be false while the
    // page is not on screen.
    for (const AppDetailRow *row : m_details->findChildren<AppDetailRow *>(Qt::FindDirectChildrenOnly))
        shown.append({row->labelText()->isHidden() ? QString() : row->labelText()->text(), row->valueText()->text()});
    return shown;
}

// ---- RequestStatusPage -------------------------------------------------------------------------

RequestStatusPage::RequestStatusPage(QString token, QWidget *parent)
    : QWidget(parent), m_token(std::move(token)), m_frame(new PublicFrame)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    // The callback ignores the value it is given, because render() reads the provider itself; that
    // lets changeEvent() call it too.
    observe(this, containerOf(this), requestStatusProvider(m_token), [this](const AsyncValue<SentRequest> &) { render(); });
}

// Null whenever the frame holds another kind of body. The result should not be kept, since the
// next render() puts a different widget there.
RequestStatusView *RequestStatusPage::statusView() const
{
    return qobject_cast<RequestStatusView *>(m_frame->body());
}

PublicMessage *RequestStatusPage::message() const
{
    return qobject_cast<PublicMessage *>(m_frame->body());
}

bool RequestStatusPage::isLoading() const
{
    return qobject_cast<LoadingView *>(m_frame->body()) != nullptr;
}

void RequestStatusPage::render()
{
    ProviderContainer &container = containerOf(this);
    const AsyncValue<SentRequest> request = container.read(requestStatusProvider(m_token));
    // Set apart from the body: a reload that still carries the former value keeps the name in the
    // bar while the spinner shows.
    m_frame->setTitle(request.hasValue() ? std::optional(request.value().organizationName) : std::nullopt);
    // Loading is tested first, because a reloading value may still hold its former result, which
    // would otherwise be shown as current.
    if (request.isLoading()) {
        m_frame->setBody(new LoadingView);
    } else if (request.hasError()) {
        const AppLocalizations &texts = AppLocalizations::of(this);
        // An unknown token gets a message with no way to retry; other failures get a callback that
        // invalidates this entry.
        if (request.error()->kind() == FailureKind::notFound)
            m_frame->setBody(new PublicMessage(AppIcon::named(QStringLiteral("explore_off")), texts.bookStatusMissing(),
                                               texts.bookStatusMissingMessage()));
        else
            m_frame->setBody(publicLoadFailure(this, request.error(), invalidating(container, requestStatusProvider(m_token))));
    } else {
        m_frame->setBody(new RequestStatusView(request.value(), m_token));
    }
}

void RequestStatusPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The texts were resolved when the body was built, so a new language needs a new body. The
    // provider is not invalidated, so the request itself is not reloaded for this.
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace velmora
