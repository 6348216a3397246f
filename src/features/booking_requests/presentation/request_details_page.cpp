/*
 * Shows one booking request as a page of cards and lets the member answer it, open its booking or
 * reach the contact. The request arrives through the bound async view and the session through an
 * observer; `showRequest` stores the request, removes the old cards and builds new ones. The slots
 * behind buttons and rows read that stored copy, not the widgets. A language change takes the same
 * path, since texts are fixed when a card is built. The free functions at the top turn request
 * data into display text and small widgets for the card builders.
 */
#include "features/booking_requests/presentation/request_details_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/booking_requests/presentation/request_labels.h"
#include "features/booking_requests/presentation/request_state.h"
#include "features/booking_requests/presentation/widgets/request_sheets.h"
#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/couple_card.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/browser/link_service.h"
#include "kit/browser/outward_links.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/async_views.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/clock_provider.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace request_page_detail {

constexpr int requestSideWidth = 380;
constexpr int requestCardInset = 16;
constexpr int requestAvatarSize = 40;

AppCard *requestCard(QWidget *content)
{
    auto *card = new AppCard(content);
    card->setInset(requestCardInset);
    return card;
}

// Stacks the views in list order without outer margins. The column has no parent yet; whoever
// places it in a layout or card takes it over.
QWidget *requestColumn(const QList<QWidget *> &views, int spacing = AppGaps::s)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *view : views) {
        // Null entries are skipped, so a caller can list an optional row without a test of its
        // own; `contactCardFor` passes a null e-mail row this way.
        if (view)
            layout->addWidget(view);
    }
    return column;
}

AppText *requestMuted(const QString &text, AppTextStyle style = AppTextStyle::bodySmall)
{
    auto *view = new AppText(text, style);
    view->setColor(AppColors::color(AppColors::mutedInk));
    return view;
}

// Text someone typed, with its line breaks kept and read in its own direction.
QString requestTyped(const QWidget *context, const QString &text)
{
    // Trimming comes first, so blank lines before and after the text do not become empty lines on
    // the card.
    QString shown = BidiText::isolated(context, text.trimmed());
    // Carriage returns go before line feeds are replaced, so "a\r\nb" gives one break, not two. A
    // line feed would end the bidi paragraph, and with it the reading direction; a line separator
    // breaks the line inside the same paragraph.
    shown.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return shown;
}

// The time comes from the clock provider, so the remaining time on the card follows the app's
// clock. Without a container around the widget it falls back to the system time.
QDateTime requestNow(const QWidget *context)
{
    const ProviderContainer *container = findContainer(context);
    return container ? const_cast<ProviderContainer *>(container)->read(clockProvider)->now()
                     : QDateTime::currentDateTime();
}

// One requested item: its name, the quantity above 1, the hours, the extras.
QString requestItemText(const QWidget *context, const RequestedItem &item)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const AppFormatters &formatters = AppFormatters::of(context);
    // Builds the parts in a fixed order and leaves out what says nothing. Quantity 2, 3 hours and
    // one extra give four parts: name, 2, the hours and the extra. Quantity 1 without hours or
    // extras gives the name alone.
    QStringList parts{BidiText::isolated(context, item.name)};
    if (item.quantity > 1)
        parts.append(formatters.number(item.quantity));
    if (item.hours)
        parts.append(texts.hoursCount(*item.hours, formatters.number(*item.hours)));
    for (const QString &extra : item.extras)
        parts.append(BidiText::isolated(context, extra));
    return formatters.details(parts);
}

// The sentence of the status card; none for a status this client does not know.
std::optional<QString> requestStatusSentence(const QWidget *context, const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const AppFormatters &formatters = AppFormatters::of(context);
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a status is added.
    switch (request.status) {
    case MarketRequestStatus::pending:
        // The sentence gives both the expiry time and what remains until it. The remainder is
        // worked out when the card is built and stays as it is until the next rebuild.
        return texts.requestPendingSentence(
            formatters.dateTime(request.expiresAt),
            holdRemainingText(texts, formatters, request.expiresAt, requestNow(context)));
    case MarketRequestStatus::accepted:
        // An accepted request may lack its booking reference; the general sentence then stands in
        // for the one that quotes it.
        return request.bookingReference ? texts.requestAcceptedSentence(BidiText::isolated(context, *request.bookingReference))
                                        : texts.requestAcceptedPlaced();
    case MarketRequestStatus::declined: return texts.requestDeclinedSentence();
    case MarketRequestStatus::cancelled: return texts.requestCancelledSentence();
    case MarketRequestStatus::expired: return texts.requestExpiredSentence();
    case MarketRequestStatus::unknown: break;
    }
    // Reached for `unknown` only; `statusCardFor` then leaves the sentence out and shows just the
    // label.
    return std::nullopt;
}

} // namespace request_page_detail

using namespace request_page_detail;

// ---- RequestActionBar ------------------------------------------------------------------------

RequestActionBar::RequestActionBar(QWidget *parent)
    : QWidget(parent), m_decline(new AppButton(QString(), AppButtonVariant::outline)),
      m_accept(new AppButton(QString(), AppButtonVariant::primary)),
      m_openBooking(new AppButton(QString(), AppButtonVariant::outline))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::m);
    m_decline->setLeadingIcon(AppIcon::cancel());
    m_accept->setLeadingIcon(AppIcon::checkCircle());
    m_openBooking->setLeadingIcon(AppIcon::named(QStringLiteral("event_note")));
    for (AppButton *button : {m_decline, m_accept, m_openBooking}) {
        row->addWidget(button);
        // Hidden explicitly, after the layout has made the button a child of the bar: a child
        // hidden this way stays hidden when the bar is shown. So the bar is empty until
        // `setRequest` decides.
        button->hide();
    }
    connect(m_decline, &AppButton::clicked, this, &RequestActionBar::declineAsked);
    connect(m_accept, &AppButton::clicked, this, &RequestActionBar::acceptAsked);
    connect(m_openBooking, &AppButton::clicked, this, &RequestActionBar::openBookingAsked);
    retranslate();
}

void RequestActionBar::setRequest(const std::optional<MarketRequest> &request)
{
    // Each button follows its own condition. The two answers depend on `can`, which refuses an
    // unknown status, while opening the booking depends only on a non-empty booking id. Without a
    // request all three are hidden.
    m_decline->setVisible(request && request->can(MarketRequestAction::decline));
    m_accept->setVisible(request && request->can(MarketRequestAction::accept));
    m_openBooking->setVisible(request && request->bookingId && !request->bookingId->isEmpty());
}

QList<AppButton *> RequestActionBar::shown() const
{
    QList<AppButton *> all;
    for (AppButton *button : {m_decline, m_accept, m_openBooking}) {
        // Asks for the button's own hidden flag. `isVisible` would also be false while the page is
        // not yet on screen, and the list would then be empty although buttons are meant to show.
        if (!button->isHidden())
            all.append(button);
    }
    return all;
}

// Changes the labels only; which buttons show stays as `setRequest` left it. The constructor
// relies on this for the first labels, as the buttons are created with empty ones.
void RequestActionBar::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_decline->setLabel(texts.requestDecline());
    m_accept->setLabel(texts.requestAccept());
    m_openBooking->setLabel(texts.requestOpenBooking());
}

void RequestActionBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---- RequestDetailsPage ----------------------------------------------------------------------

RequestDetailsPage::RequestDetailsPage(QString requestId, QWidget *parent)
    : AppPage(QString(), parent), m_requestId(std::move(requestId)), m_body(new QWidget), m_async(nullptr),
      m_actions(new RequestActionBar)
{
    // Everything below that observes or binds uses this one container, found from the page itself.
    ProviderContainer &container = containerOf(this);
    setActions({m_actions});
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_async = new AsyncView(m_body);
    addContent(m_async, 0);

    connect(m_actions, &RequestActionBar::acceptAsked, this, &RequestDetailsPage::accept);
    connect(m_actions, &RequestActionBar::declineAsked, this, &RequestDetailsPage::decline);
    // The handler reads the stored request at the click, so after a reload it opens the booking of
    // the request now shown.
    connect(m_actions, &RequestActionBar::openBookingAsked, this, [this] {
        if (m_request && m_request->bookingId)
            goToLocation(this, Routes::booking(*m_request->bookingId));
    });

    // The cards depend on the session, because the link to the contractor needs a permission, so a
    // session change rebuilds them. Before the first request has arrived there is nothing to build
    // and the session is only stored.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_session = session;
        if (m_request)
            showRequest(*m_request);
    });
    // Each request the provider delivers goes through `showRequest`, so a reload after an answer
    // replaces the cards and the buttons together.
    m_async->bind(container, marketRequestProvider(m_requestId),
                  [this](const MarketRequest &request) { showRequest(request); });
    // Also sets the back link, which needs no request and so is there while the request still
    // loads.
    retranslate();
}

void RequestDetailsPage::accept()
{
    // Repeats the condition that shows the button, against the request stored now, so a call for a
    // request that no longer allows the answer does nothing.
    if (m_request && m_request->can(MarketRequestAction::accept))
        fireAndForget(acceptRequest(this, *m_request), "accepting a booking request");
}

void RequestDetailsPage::decline()
{
    if (m_request && m_request->can(MarketRequestAction::decline))
        fireAndForget(declineRequest(this, *m_request), "declining a booking request");
}

void RequestDetailsPage::dial()
{
    // The same test makes the phone row tappable in `contactCardFor`; change both together, or a
    // row could invite a tap that does nothing.
    if (m_request && !m_request->contact.phone.trimmed().isEmpty())
        containerOf(this).read(linkServiceProvider)->dial(m_request->contact.phone);
}

void RequestDetailsPage::email()
{
    // The address must pass the same check that makes the e-mail row tappable.
    if (m_request && m_request->contact.email && requestEmailLaunchable(*m_request->contact.email))
        containerOf(this).read(linkServiceProvider)->email(*m_request->contact.email);
}

QUrl RequestDetailsPage::whatsAppAddress() const
{
    // No request gives an empty address; `messageOnWhatsApp` checks for a request itself, so it
    // does not open that one.
    if (!m_request)
        return {};
    const AppConfig config = containerOf(this).read(appConfigProvider);
    // A missing session and a session without an organization end alike: the text is made with an
    // empty organization name, and no country code is passed along with the phone number.
    const std::optional<Organization> organization = m_session ? m_session->organization : std::nullopt;
    const QString text =
        requestWhatsAppText(*m_request, organization ? organization->name : QString(), BookingPages::of(config));
    const std::optional<QString> countryCode =
        organization ? std::optional<QString>(organization->countryCode) : std::nullopt;
    return WhatsApp::of(config).chat(m_request->contact.phone, countryCode, text);
}

void RequestDetailsPage::messageOnWhatsApp()
{
    if (m_request)
        containerOf(this).read(linkServiceProvider)->open(whatsAppAddress());
}

// Builds the card from top to bottom: icon and label, the sentence, the reason, then who decided
// and when. Only the first line is always there.
QWidget *RequestDetailsPage::statusCardFor(const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const AppTone tone = RequestStatusStyle::tone(request.status);
    const QColor foreground = AppTones::foregroundOf(tone, this);

    auto *head = new QWidget;
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(AppGaps::s);
    headRow->addWidget(new AppIconView(RequestStatusStyle::icon(request.status), 20, foreground));
    auto *label = new AppText(RequestLabels::requestStatus(texts, request.status, request.unknownStatusName),
                              AppTextStyle::titleSmall);
    label->setColor(foreground);
    headRow->addWidget(label, 1);

    QList<QWidget *> lines{head};
    // Cleared first because an unknown status has no sentence, and the pointer would otherwise
    // keep naming the label of the card being replaced.
    m_statusSentence = nullptr;
    if (const std::optional<QString> sentence = requestStatusSentence(this, request)) {
        m_statusSentence = new AppText(*sentence, AppTextStyle::bodyMedium);
        lines.append(m_statusSentence);
    }
    // The reason is picked by status, so only the one belonging to the present status can show: a
    // decline reason on an accepted request stays out. A blank reason adds no line.
    std::optional<QString> reason;
    if (request.status == MarketRequestStatus::declined)
        reason = request.declineReason;
    else if (request.status == MarketRequestStatus::cancelled)
        reason = request.cancelReason;
    if (reason && !reason->trimmed().isEmpty())
        lines.append(new AppText(texts.requestReason(requestTyped(this, *reason)), AppTextStyle::bodyMedium));
    // A pending request shows no decision line even if it carries a decision time. The time alone
    // is enough for the line; a missing name goes in as an empty part.
    if (request.decidedAt && request.status != MarketRequestStatus::pending)
        lines.append(requestMuted(formatters.details({request.decidedByName.value_or(QString()),
                                                      formatters.dateTime(*request.decidedAt)})));
    auto *card = requestCard(requestColumn(lines));
    // The card takes the background of the status tone, matching the foreground used for its icon
    // and label.
    card->setElevated(false);
    card->setColor(AppTones::backgroundOf(tone, this));
    card->setObjectName(QStringLiteral("requestStatusCard"));
    m_statusCard = card;
    return card;
}

// Expects at least one conflict, which `showRequest` checks; with none, the heading would stand
// over an empty list.
QWidget *RequestDetailsPage::conflictsCardFor(const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *head = new QWidget;
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(AppGaps::s);
    const QColor foreground = AppTones::foregroundOf(AppTone::warning, this);
    headRow->addWidget(new AppIconView(AppIcon::named(QStringLiteral("event_busy")), 20, foreground));
    auto *heading = new AppText(texts.requestTakenOnCalendar(), AppTextStyle::titleSmall);
    heading->setColor(foreground);
    headRow->addWidget(heading, 1);
    QStringList lines;
    // All clashes go into one text view, one line each: three conflicts give three lines joined by
    // two line separators.
    for (const SlotConflict &conflict : request.conflicts)
        lines.append(BookingLabels::conflictText(texts, conflict));
    auto *card = requestCard(requestColumn({head, new AppText(texts.requestConflictsNow(), AppTextStyle::bodyMedium),
                                            new AppText(lines.join(QChar(QChar::LineSeparator)), AppTextStyle::bodyMedium)}));
    card->setElevated(false);
    card->setColor(AppTones::backgroundOf(AppTone::warning, this));
    m_conflictsCard = card;
    return card;
}

// Made for every request, so unlike the optional cards it has no condition in `showRequest` and
// its pointer is set anew on each build.
QWidget *RequestDetailsPage::eventCardFor(const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    auto *rows = requestColumn(
        {new AppDetailRow(AppIcon::calendar(), texts.requestDate(), requestWhenText(this, request)),
         new AppDetailRow(AppIcon::meetingRoom(), texts.requestSpace(),
                          formatters.details({request.hallName, request.venueName})),
         new AppDetailRow(AppIcon::groups(), texts.requestGuestsLabel(), formatters.number(request.guests)),
         new AppDetailRow(AppIcon::named(QStringLiteral("celebration")), texts.requestOccasion(), request.eventType.name),
         new AppDetailRow(AppIcon::inbox(), texts.requestReceived(), formatters.dateTime(request.createdAt))},
        AppGaps::xs);
    m_eventCard = requestCard(new AppSection(texts.requestAskedFor(), rows));
    return m_eventCard;
}

QWidget *RequestDetailsPage::choiceCardFor(const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    QList<QWidget *> rows;
    // An unnamed link may be a general one as well as a personal one.
    rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("link")), texts.requestThrough(),
                                 request.linkName ? *request.linkName : texts.requestABookingLink()));
    if (request.title)
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("description")), texts.requestTitle(),
                                     BidiText::isolated(this, *request.title)));
    const AppIcon menu = AppIcon::named(QStringLiteral("restaurant_menu"));
    // With nothing chosen this single row takes the place of the list, and the loop below does not
    // run.
    if (request.items.isEmpty())
        rows.append(new AppDetailRow(menu, texts.requestMenu(), texts.requestNothingChosen()));
    // Only the first item carries the menu icon and label, so the items read as one group: of
    // three items, the second and third rows have an empty label.
    for (int i = 0; i < request.items.size(); ++i)
        rows.append(new AppDetailRow(i == 0 ? menu : AppIcon(), i == 0 ? texts.requestMenu() : QString(),
                                     requestItemText(this, request.items.at(i))));
    // The note belongs to the amount, so both appear or neither does.
    if (request.estimatedTotal) {
        rows.append(new AppAmountRow(texts.requestEstimate(), formatters.money(*request.estimatedTotal), true));
        rows.append(requestMuted(texts.requestEstimateNote()));
    }
    m_choiceCard = requestCard(new AppSection(texts.requestContractorChose(), requestColumn(rows, AppGaps::xs)));
    return m_choiceCard;
}

// Called only for a message that is not blank; the empty fallback merely keeps the read of the
// optional valid.
QWidget *RequestDetailsPage::messageCardFor(const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *message = new AppText(requestTyped(this, request.message.value_or(QString())), AppTextStyle::bodyLarge);
    message->setObjectName(QStringLiteral("requestMessage"));
    m_messageCard = requestCard(new AppSection(texts.requestTheirMessage(), message));
    return m_messageCard;
}

QWidget *RequestDetailsPage::contactCardFor(const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const QString name = request.contact.name();
    auto *who = new QWidget;
    auto *whoRow = new QHBoxLayout(who);
    whoRow->setContentsMargins(0, 0, 0, 0);
    whoRow->setSpacing(AppGaps::m);
    whoRow->addWidget(new AppAvatar(name, QString(), requestAvatarSize));
    whoRow->addWidget(new AppText(name, AppTextStyle::titleSmall), 1);

    m_phone = new AppDetailRow(AppIcon::phone(), texts.requestPhone(), request.contact.phone, true);
    // Must agree with the check in `dial`: a phone number of blanks only is shown but cannot be
    // tapped.
    m_phone->setTappable(!request.contact.phone.trimmed().isEmpty());
    connect(m_phone, &AppDetailRow::tapped, this, &RequestDetailsPage::dial);
    // Stays null without an e-mail address; `requestColumn` then drops the row, and no pointer to
    // the previous build's row remains.
    m_email = nullptr;
    if (request.contact.email) {
        m_email = new AppDetailRow(AppIcon::mail(), texts.requestEmail(), *request.contact.email, true);
        // An address that cannot be launched is still shown as text, only without the tap.
        m_email->setTappable(requestEmailLaunchable(*request.contact.email));
        connect(m_email, &AppDetailRow::tapped, this, &RequestDetailsPage::email);
    }
    m_whatsApp = new AppButton(texts.requestMessageOnWhatsApp(), AppButtonVariant::outline, AppButtonSize::small);
    m_whatsApp->setLeadingIcon(AppIcon::named(QStringLiteral("chat_bubble_outline")));
    connect(m_whatsApp, &AppButton::clicked, this, &RequestDetailsPage::messageOnWhatsApp);
    // The button gets a row of its own with a stretch behind it, so it keeps its natural width
    // instead of filling the card.
    auto *button = new QWidget;
    auto *buttonRow = new QHBoxLayout(button);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(m_whatsApp);
    buttonRow->addStretch(1);
    m_contactCard = requestCard(new AppSection(texts.requestWhoAsked(),
                                               requestColumn({who, m_phone, m_email, button}, AppGaps::xs)));
    return m_contactCard;
}

QWidget *RequestDetailsPage::contractorCardFor(const MarketRequest &request)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const bool pending = request.status == MarketRequestStatus::pending;
    // Whom the open button leads to: while pending, the server's match, or nobody without one;
    // after that, the contractor recorded on the request. A pending request with a customer id but
    // no match therefore gets no button.
    std::optional<QString> target;
    if (pending && request.customerMatch)
        target = request.customerMatch->customerId;
    else if (!pending)
        target = request.customerId;

    QList<QWidget *> rows;
    QString sentence;
    // The same three cases choose the sentence: pending with a match, pending without one, and no
    // longer pending. Keep them in step with the target above.
    if (pending && request.customerMatch)
        sentence = texts.requestMatchNote();
    else if (pending)
        sentence = texts.requestNoMatchNote(BidiText::isolated(this, request.contact.name()));
    else
        sentence = texts.requestInTheirName();
    rows.append(requestMuted(sentence, AppTextStyle::bodyMedium));
    // The match's own name, phone and e-mail are listed, not the contact's, so the member can
    // compare the two before accepting.
    if (pending && request.customerMatch) {
        const RequestCustomerMatch &match = *request.customerMatch;
        rows.append(new AppDetailRow(AppIcon::named(QStringLiteral("person")), QString(), match.name));
        rows.append(new AppDetailRow(AppIcon::phone(), QString(), match.phone, true));
        if (match.email)
            rows.append(new AppDetailRow(AppIcon::mail(), QString(), *match.email, true));
    }
    auto *section = new AppSection(texts.requestContractor(), requestColumn(rows, AppGaps::xs));
    m_openContractor = nullptr;
    // The button needs a non-empty target and a session with the customers permission. While no
    // session is stored it is left out, and the observer's rebuild can add it later.
    if (target && !target->isEmpty() && m_session && m_session->can(PermissionKey::customers)) {
        m_openContractor = new AppButton(texts.requestOpen(), AppButtonVariant::ghost, AppButtonSize::small);
        // The id is copied into the handler, so the click does not depend on the request or on
        // local variables here.
        connect(m_openContractor, &AppButton::clicked, this,
                [this, id = *target] { goToLocation(this, Routes::customer(id)); });
        section->setTrailing(m_openContractor);
    }
    m_contractorCard = requestCard(section);
    return m_contractorCard;
}

// Rebuilds the whole page content from one request. It runs for a newly delivered request, a
// changed session and a changed language; the last two pass the stored request itself.
void RequestDetailsPage::showRequest(const MarketRequest &request)
{
    // Stored before anything is built, so the slots connected below find the same request that the
    // cards show.
    m_request = request;
    const AppFormatters &formatters = AppFormatters::of(this);

    QLayout *layout = m_body->layout();
    // `takeAt` hands the layout item to the caller, and deleting the item does not delete its
    // widget, so both are released here. The widget goes through `deleteLater` because a rebuild
    // may start while one of its children is still handling an event.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // These four cards are optional. Cleared here, their pointers stay null when the new request
    // has no such card, instead of naming one about to be deleted.
    m_conflictsCard = nullptr;
    m_choiceCard = nullptr;
    m_messageCard = nullptr;
    m_contractorCard = nullptr;

    // The order of the appends is the order on the page: the status first, then what blocks the
    // requested time, then the request itself.
    QList<QWidget *> main{statusCardFor(request)};
    if (!request.conflicts.isEmpty())
        main.append(conflictsCardFor(request));
    main.append(eventCardFor(request));
    // What was chosen through a link matters only for that channel; requests from the marketplace
    // site or an unknown channel skip the card.
    if (request.channel == RequestChannel::bookingLink)
        main.append(choiceCardFor(request));
    if (request.message && !request.message->trimmed().isEmpty())
        main.append(messageCardFor(request));

    QList<QWidget *> side{contactCardFor(request)};
    if (request.couple.isNotEmpty())
        side.append(new CoupleCard(request.couple));
    // A pending request always gets the card, since even a missing match is worth telling. Any
    // other needs a customer id: a declined request without one has no contractor card.
    if (request.status == MarketRequestStatus::pending || (request.customerId && !request.customerId->isEmpty()))
        side.append(contractorCardFor(request));
    layout->addWidget(new AppDetailLayout(main, side, requestSideWidth));

    setTitle(request.contact.name());
    setSubtitle(formatters.details({request.number, request.eventType.name}));
    // The bar is updated in the same pass as the cards, so the buttons offered match the status
    // shown.
    m_actions->setRequest(m_request);
}

// Setting the labels anew is not enough here: dates, amounts and sentences are formatted into the
// cards when they are built, so the shown request is built again.
void RequestDetailsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setBack(texts.moduleRequests(), [this] { goToLocation(this, AppModule(AppModule::requests).path()); });
    if (m_request)
        showRequest(*m_request);
}

void RequestDetailsPage::changeEvent(QEvent *event)
{
    // The base class handles the event first, whatever its type; only a language change needs
    // more.
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
