/*
 * Shows one booking link as a card, shows the view for a link just made, and builds the address
 * and WhatsApp message both of them share. Each widget keeps its own copy of the link and builds
 * its children from it once, so a changed link needs a new widget. Texts are written by
 * `retranslate`, first from the constructor and again when the language changes. The address waits
 * for `showEvent`, because the configuration is looked up through the widget's surroundings.
 * Turning a link on or off and deleting it go through one shared provider, whose busy state
 * disables the card's write buttons, and the outcome is reported on the page instead of the card.
 */
#include "features/booking_links/presentation/widgets/booking_link_card.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/booking_links/presentation/booking_link_labels.h"
#include "features/booking_links/presentation/booking_links_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/browser/link_service.h"
#include "kit/browser/outward_links.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int linkAvatarSize = 40;

// The round mark of a link card: a person for a personal link, a chain link otherwise, in the
// colours of the status tone.
class BookingLinkAvatar final : public QWidget {
public:
    // The icon is settled here for good, while the tone is kept and turned into colours at each
    // paint.
    BookingLinkAvatar(BookingLinkKind kind, AppTone tone, QWidget *parent = nullptr)
        : QWidget(parent), m_tone(tone),
          m_icon(AppIcon::named(kind == BookingLinkKind::personal ? QStringLiteral("person") : QStringLiteral("link")))
    {
        setFixedSize(linkAvatarSize, linkAvatarSize);
        // Mouse events pass through to whatever lies beneath, so the mark never takes a click or
        // hover from the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the default pen would draw a thin outline around the circle, partly cut off
        // at the widget's edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTones::backgroundOf(m_tone, this));
        painter.drawEllipse(rect());
        const int iconSize = 20;
        // Centres the icon: at a width of 40 the offset is (40 - 20) / 2.0 = 10, so it covers 10
        // to 30 on both axes. Dividing by 2.0 keeps the half pixel if the sizes ever differ by an
        // odd number.
        const QRectF iconRect((width() - iconSize) / 2.0, (height() - iconSize) / 2.0, iconSize, iconSize);
        m_icon.paint(painter, iconRect, iconSize, AppTones::foregroundOf(m_tone, this), this);
    }

private:
    AppTone m_tone;
    AppIcon m_icon;
};

// The public address, selectable and always laid out left to right.
QLabel *linkAddressLabel(const QString &address, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // A QLabel otherwise guesses the format from its content; the address has to appear exactly as
    // it is.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // An explicit direction stops the label from inheriting a right-to-left one from its parent,
    // which would also move the left alignment below to the other side.
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setText(address);
    return label;
}

// Called from each `retranslate`, not from the label's maker. The palette is copied, changed in
// one role and set back, so the label's other colours stay as they were.
void styleLinkAddress(QLabel *label)
{
    label->setFont(AppTypography::font(AppTextStyle::bodyMedium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTones::foregroundOf(AppTone::brand, label));
    label->setPalette(palette);
}

// Needs a provider container reachable from `context`, since `containerOf` gives a reference and
// not something to test. Callers that may run too early ask `findContainer` first, as
// `LinkReady::showEvent` does.
QString addressOf(const QWidget *context, const BookingLink &link)
{
    return bookingLinkAddress(containerOf(context).read(appConfigProvider), link);
}

// The button starts without a label; the card's `retranslate` supplies it, so a button added with
// this helper needs a line there too.
AppButton *linkButton(AppButtonVariant variant, const QString &icon, QWidget *parent)
{
    auto *button = new AppButton(QString(), variant, AppButtonSize::small, parent);
    button->setLeadingIcon(AppIcon::named(icon));
    return button;
}

} // namespace

// Full encoding percent-encodes spaces and non-ASCII characters, so the address stays in one piece
// when it is pasted or placed inside a message.
QString bookingLinkAddress(const AppConfig &config, const BookingLink &link)
{
    return BookingPages::of(config).link(link.code).toString(QUrl::FullyEncoded);
}

LinkWhatsApp linkWhatsApp(const AppLocalizations &texts, const AppConfig &config,
                          const std::optional<AuthSession> &session, const BookingLink &link)
{
    // Two absences fold into one here: no session, and a session without an organization. Both
    // give an empty name and, further down, no country code.
    const std::optional<Organization> organization = session ? session->organization : std::nullopt;
    const QString organizationName = organization ? organization->name : QString();
    const QString address = bookingLinkAddress(config, link);
    const WhatsApp whatsApp = WhatsApp::of(config);
    // With nobody to address, the message goes into the share form and the address is handed to
    // the translation, which decides where it stands in the sentence.
    if (!link.contact) {
        const QString message = texts.bookingLinkShareMessage(organizationName, address);
        return {message, whatsApp.share(message)};
    }
    // Unlike the share message, the address is appended after the translated text. Nothing is put
    // between them here, so a space before the address has to come from the translation.
    const QString message = texts.bookingLinkChatMessage(link.contact->firstName, organizationName) + address;
    // The contact's phone is passed on as stored, with the country code beside it. Without an
    // organization the code is absent, which is different from an empty one.
    const std::optional<QString> countryCode = organization ? std::optional<QString>(organization->countryCode) : std::nullopt;
    return {message, whatsApp.chat(link.contact->phone, countryCode, message)};
}

// The address is built again at the press and not taken from a label, so this works from a widget
// that has not shown it yet.
void copyLink(QWidget *context, const BookingLink &link)
{
    copyToClipboard(context, addressOf(context, link), AppLocalizations::of(context).bookingLinkCopied());
}

// Session, configuration and language are read at the press, so the message names the organization
// of that moment. Only the address is opened, because it already carries the message.
void sendLinkOnWhatsApp(QWidget *context, const BookingLink &link)
{
    ProviderContainer &container = containerOf(context);
    const LinkWhatsApp whatsApp = linkWhatsApp(AppLocalizations::of(context), container.read(appConfigProvider),
                                               container.read(sessionProvider), link);
    container.read(linkServiceProvider)->open(whatsApp.address);
}

// `m_link` is declared before the widgets, so it is filled by the time the badge is built from it;
// the parameter has been moved from and must not be read in the body. The link's status, contact,
// expiry and request id decide here which facts and buttons exist. Those not made stay null, and
// the later methods test for that.
BookingLinkCard::BookingLinkCard(BookingLink link, QWidget *parent)
    : AppCard(nullptr, parent), m_link(std::move(link)), m_title(new AppText(QString(), AppTextStyle::titleSmall)),
      m_badge(new BookingLinkStatusBadge(m_link)), m_scope(new AppText(QString(), AppTextStyle::bodySmall)),
      m_requests(new AppFact(AppIcon::inbox(), QString())), m_address(nullptr), m_delete(nullptr)
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::l);
    // No stretch and top alignment keep the mark beside the heading while the column next to it
    // takes the remaining width and grows downwards.
    row->addWidget(new BookingLinkAvatar(m_link.kind, BookingLinkStatusStyle::tone(m_link.status)), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(AppGaps::s);
    // The column joins the row before it is filled, so widgets added to it get `body` as their
    // parent at once.
    row->addLayout(column, 1);

    auto *headingBox = new QWidget;
    auto *heading = new AppWrapLayout(headingBox, AppGaps::m, AppGaps::xs);
    heading->setCrossAlignment(Qt::AlignVCenter);
    m_title->setMaxLines(2);
    heading->addWidget(m_title);
    heading->addWidget(m_badge);
    column->addWidget(headingBox);
    m_scope->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(m_scope);

    auto *factsBox = new QWidget;
    auto *facts = new AppWrapLayout(factsBox, AppGaps::l, AppGaps::xs);
    if (m_link.contact) {
        m_phone = new AppFact(AppIcon::phone(), QString());
        facts->addWidget(m_phone);
    }
    facts->addWidget(m_requests);
    // The status decides which buttons exist, while `isActive` decides which way the toggle goes.
    // The two are separate values of the link.
    const bool active = m_link.status == BookingLinkStatus::active;
    // The expiry is shown only on an active link; with another status an existing expiry date is
    // left out.
    if (active && m_link.expiresAt) {
        m_expiry = new AppFact(AppIcon::schedule(), QString());
        facts->addWidget(m_expiry);
    }
    column->addWidget(factsBox);

    m_address = linkAddressLabel(QString(), body);
    column->addWidget(m_address);

    auto *buttonsBox = new QWidget;
    auto *buttons = new AppWrapLayout(buttonsBox, AppGaps::m, AppGaps::m);
    if (active) {
        m_copy = linkButton(AppButtonVariant::outline, QStringLiteral("content_copy"), buttonsBox);
        m_whatsApp = linkButton(AppButtonVariant::outline, QStringLiteral("chat_bubble_outline"), buttonsBox);
        m_open = linkButton(AppButtonVariant::ghost, QStringLiteral("open_in_new"), buttonsBox);
        buttons->addWidget(m_copy);
        buttons->addWidget(m_whatsApp);
        buttons->addWidget(m_open);
        connect(m_copy, &AppButton::clicked, this, [this] { copyLink(this, m_link); });
        connect(m_whatsApp, &AppButton::clicked, this, [this] { sendLinkOnWhatsApp(this, m_link); });
        connect(m_open, &AppButton::clicked, this, [this] { openPublicPage(this, Routes::book(m_link.code)); });
    }
    // This does not depend on the status: a link that is no longer active still leads to its
    // request. The id is dereferenced without a test in the handler, because the button exists
    // only with one and `m_link` is not changed later.
    if (m_link.requestId) {
        m_request = linkButton(AppButtonVariant::outline, QStringLiteral("inbox"), buttonsBox);
        buttons->addWidget(m_request);
        connect(m_request, &AppButton::clicked, this, [this] { goToLocation(this, Routes::request(*m_link.requestId)); });
    }
    // Statuses other than active and off get no toggle. For a link that is off with `isActive`
    // false, the button shows the chain icon, and a press asks for `setActive(..., true)`.
    if (active || m_link.status == BookingLinkStatus::off) {
        m_toggle = linkButton(AppButtonVariant::ghost, m_link.isActive ? QStringLiteral("visibility_off") : QStringLiteral("link"),
                              buttonsBox);
        buttons->addWidget(m_toggle);
        connect(m_toggle, &AppButton::clicked, this, &BookingLinkCard::toggle);
    }
    // Made for each status, so `showEvent` and `retranslate` use it without a null test.
    m_delete = linkButton(AppButtonVariant::ghost, QStringLiteral("delete_outline"), buttonsBox);
    m_delete->setVariant(AppButtonVariant::destructive);
    buttons->addWidget(m_delete);
    connect(m_delete, &AppButton::clicked, this, &BookingLinkCard::askToDelete);
    column->addSpacing(AppGaps::xs);
    column->addWidget(buttonsBox);

    setChild(body);
    setInset(AppGaps::xl);
    // Has to come after the widgets are made: it writes to the address label and the delete button
    // without testing them, and skips optional ones that are still null.
    retranslate();
}

// The card is made before it stands in its page: it reads the address and follows the page's
// shared write once it is shown there, where the page's scope is found above it.
void BookingLinkCard::showEvent(QShowEvent *event)
{
    AppCard::showEvent(event);
    ProviderContainer *container = findContainer(this);
    // A show event comes each time the card reappears, and without the flag each one would add
    // another observer. When no container is found the flag stays false, so the next show tries
    // again.
    if (m_attached || !container)
        return;
    m_attached = true;
    // Read once and not observed, so the text stays the same for the card's life.
    m_address->setText(bookingLinkAddress(container->read(appConfigProvider), m_link));
    // The provider is shared, so a write started from another card disables these buttons as well.
    // The toggle may not exist for this status; the delete button does.
    observe(this, *container, bookingLinkActionsProvider, [this](const SubmitState &state) {
        if (m_toggle)
            m_toggle->setEnabled(!state.busy);
        m_delete->setEnabled(!state.busy);
    });
}

// Rewrites the card's own texts in the current language and may run any number of times. It leaves
// the address text alone, so what `showEvent` put there survives a language change.
void BookingLinkCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_title->setText(BidiText::isolated(this, BookingLinkLabels::bookingLinkTitle(texts, m_link)));
    m_scope->setText(BookingLinkLabels::bookingLinkScope(texts, m_link));
    // The phone fact exists only when the link has a contact, so this test also covers the
    // dereference of `contact`. The expiry fact vouches for `expiresAt` in the same way.
    if (m_phone)
        m_phone->setText(BidiText::isolated(this, m_link.contact->phone));
    m_requests->setText(BookingLinkLabels::bookingLinkRequests(texts, formatters, m_link));
    if (m_expiry)
        m_expiry->setText(texts.bookingLinkOpenUntil(formatters.dateTime(m_link.expiresAt->toLocalTime())));
    styleLinkAddress(m_address);
    // Copy, WhatsApp and open are made together for an active link, so testing one of them answers
    // for all three. Making them separately would need separate tests here.
    if (m_copy) {
        m_copy->setLabel(texts.bookingLinkCopy());
        m_whatsApp->setLabel(texts.bookingLinkSendWhatsApp());
        m_open->setLabel(texts.bookingLinkOpen());
    }
    if (m_request)
        m_request->setLabel(texts.bookingLinkOpenRequest());
    // Follows the same flag as the icon chosen in the constructor, so label and icon agree.
    if (m_toggle)
        m_toggle->setLabel(m_link.isActive ? texts.bookingLinkTurnOff() : texts.bookingLinkTurnOn());
    m_delete->setLabel(texts.commonDelete());
    // Assistive technology gets the plain title, without the direction handling applied to the
    // visible one, and the status as words in place of a coloured badge.
    setAccessibleName(BookingLinkLabels::bookingLinkTitle(texts, m_link));
    setAccessibleDescription(BookingLinkLabels::bookingLinkStatus(texts, kit, m_link.status, m_link.statusName));
}

void BookingLinkCard::toggle()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    // Copied now because the report comes after the write, when this card may be gone. If the link
    // was on, `wasOn` is true, `setActive` gets false, and the report says it was turned off.
    const bool wasOn = m_link.isActive;
    QCoro::Task<Outcome<BookingLink>> writing =
        container->read(bookingLinkActionsProvider.notifier()).setActive(m_link, !wasOn);
    // A success reloads the list, which makes the cards anew: the page reports the outcome, with
    // the message of what this card showed when it was pressed.
    QWidget *page = AppSnackBar::hostFor(this);
    // The callback holds the page and `wasOn` but not `this`, so it does not depend on the card
    // still existing.
    fireAndForget(reportResult(page, std::move(writing),
                               {.done = [page = QPointer<QWidget>(page), wasOn](const BookingLink &) {
                                   const AppLocalizations &texts = AppLocalizations::of(page);
                                   return wasOn ? texts.bookingLinkTurnedOff() : texts.bookingLinkTurnedOn();
                               }}),
                  "turning a booking link on or off");
}

// Asked and reported on the page: the deleted link's card goes with the reload.
void BookingLinkCard::askToDelete()
{
    QWidget *page = AppSnackBar::hostFor(this);
    // The callbacks below use `containerOf(page)`, which needs a container to be there. Without a
    // page or a container nothing is asked and nothing is deleted.
    if (!page || !findContainer(page))
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The link is copied into the action, not reached through `this`, so it is still available
    // after the question has been answered. The busy check reads the same shared state that
    // disables the buttons in `showEvent`.
    fireAndForget(confirmAndRun(
                      page,
                      [page, link = m_link] {
                          return containerOf(page).read(bookingLinkActionsProvider.notifier()).remove(link);
                      },
                      ConfirmTexts{.title = texts.bookingLinkDeleteTitle(), .message = texts.bookingLinkDeleteMessage(),
                                   .confirmLabel = texts.commonDelete(), .destructive = true},
                      {.done = [page](const Unit &) { return AppLocalizations::of(page).bookingLinkDeleted(); },
                       .busy = [page] { return containerOf(page).read(bookingLinkActionsProvider).busy; }}),
                  "deleting a booking link");
}

// A change of locale counts as well as one of language, since the request count and the expiry
// date are written with the formatters.
void BookingLinkCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// The address label is left empty on purpose: `showEvent` takes the empty text as the sign that
// the address has yet to be read.
LinkReady::LinkReady(BookingLink link, QWidget *parent)
    : QWidget(parent), m_link(std::move(link)), m_title(new AppText(QString(), AppTextStyle::titleLarge, this)),
      m_message(new AppText(QString(), AppTextStyle::bodyMedium, this)), m_address(nullptr),
      m_whatsApp(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium, this)),
      m_copy(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::medium, this)),
      m_done(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium, this))
{
    auto *column = new QVBoxLayout(this);
    setStartEndMargins(column, QMargins(AppGaps::xxl, AppGaps::xxl, AppGaps::xxl, AppGaps::xxl));
    column->setSpacing(AppGaps::l);
    m_title->setHeading(true);
    m_message->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(m_title);
    column->addWidget(m_message);
    m_address = linkAddressLabel(QString(), this);
    column->addWidget(m_address);
    column->addSpacing(AppGaps::xs);
    m_whatsApp->setLeadingIcon(AppIcon::named(QStringLiteral("chat_bubble_outline")));
    m_copy->setLeadingIcon(AppIcon::named(QStringLiteral("content_copy")));
    // The order of this list is the order of the buttons on screen, with sharing first and closing
    // last.
    for (AppButton *button : {m_whatsApp, m_copy, m_done}) {
        button->setExpand(true);
        column->addWidget(button);
    }
    connect(m_whatsApp, &AppButton::clicked, this, [this] { sendLinkOnWhatsApp(this, m_link); });
    connect(m_copy, &AppButton::clicked, this, [this] { copyLink(this, m_link); });
    // The route is looked up at the press, since the view is not yet in a sheet when it is built.
    // Outside a sheet the button does nothing.
    connect(m_done, &AppButton::clicked, this, [this] {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->dismiss();
    });
    retranslate();
}

// Only a personal link has its title in the message; a general link gets a fixed sentence. The
// address text is not touched here.
void LinkReady::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setText(texts.bookingLinkReadyTitle());
    m_message->setText(m_link.kind == BookingLinkKind::personal
                           ? texts.bookingLinkReadyPersonal(
                                 BidiText::isolated(this, BookingLinkLabels::bookingLinkTitle(texts, m_link)))
                           : texts.bookingLinkReadyGeneral());
    styleLinkAddress(m_address);
    m_whatsApp->setLabel(texts.bookingLinkSendWhatsApp());
    m_copy->setLabel(texts.bookingLinkCopy());
    m_done->setLabel(VelmoraKitLocalizations::of(this).done());
}

// The address is read once the view stands over its page and sees that page's configuration.
void LinkReady::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The empty text serves as the once-only check, so no flag is needed as on the card, where an
    // observer is set up too. If no container is found, the next show tries again.
    if (m_address->text().isEmpty() && findContainer(this))
        m_address->setText(addressOf(this, m_link));
}

void LinkReady::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// The link is taken by value because a coroutine keeps its parameters in its own frame, and a
// reference could outlive the caller's object. The sheet's bool result is dropped; the wait is
// only for the closing.
QCoro::Task<void> showLinkReady(QWidget *context, BookingLink link)
{
    QCoro::Task<std::optional<bool>> shown = showAppSheet<bool>(context, new LinkReady(std::move(link)));
    co_await std::move(shown);
}

} // namespace velmora
