/*
 * Shows one customer: contact card and ID picture at the side, the customer's bookings as the main
 * list, and actions for editing, booking, sending a link and deleting. The constructor builds all
 * widgets with empty texts, then binds them to the customer, bookings and session providers. A
 * loaded customer arrives in showCustomer and a session change updates the permission flags; both
 * lead to showActions, which decides what is visible. Texts are set in retranslate, which runs at
 * construction, after each customer update and on a language or locale change.
 */
#include "features/customers/presentation/customer_details_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/booking_links/presentation/widgets/booking_link_sheet.h"
#include "features/booking_links/presentation/widgets/booking_link_card.h"
#include "features/bookings/presentation/booking_card.h"
#include "features/customers/presentation/customer_labels.h"
#include "features/customers/presentation/customer_state.h"
#include "features/customers/presentation/widgets/customer_form.h"
#include "features/customers/presentation/widgets/id_picture.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/browser/link_service.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Given to AppDetailSlivers for the side column with the contact card and the picture.
constexpr int customerSideWidth = 340;

// A tappable line of the contact card: an icon and a left-to-right value.
class CustomerContactRow final : public AppTapArea {
public:
    CustomerContactRow(const AppIcon &icon, AppText *value)
    {
        // Keeps the plus of a number like "+966…" in front even when the interface runs right to
        // left.
        value->setTextDirection(Qt::LeftToRight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(AppGaps::l);
        // The icon keeps its own width; the value, with stretch 1, takes the rest of the line.
        row->addWidget(new AppIconView(icon, 20, AppColors::color(AppColors::mutedInk)), 0, Qt::AlignVCenter);
        row->addWidget(value, 1);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first so that the tap marks are drawn over its background.
        AppTapArea::paintEvent(event);
        QPainter painter(this);
        paintTapMarks(painter, QRectF(rect()), AppRadii::small);
    }
};

QCoro::Task<void> reloadCustomerBookings(WeakContainer weak, QString customerId)
{
    // The refresh may outlive the container, so it is held weakly and looked up once; nothing
    // after the await touches it.
    ProviderContainer *container = weak.get();
    if (!container)
        co_return;
    // Invalidated before the read, so the future awaited below belongs to the new load and not to
    // the earlier result.
    container->invalidate(customerBookingsProvider(customerId));
    const auto firstPage = container->read(customerBookingsProvider(customerId).future());
    // The wait only tells the pull gesture when to end: a reload that throws ends it just as a
    // successful one does.
    try {
        co_await firstPage;
    } catch (...) {
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------


CustomerDetailsPage::CustomerDetailsPage(QString customerId, QWidget *parent)
    : AppPage(QString(), parent), m_customerId(std::move(customerId)),
      m_edit(new AppButton(QString(), AppButtonVariant::outline)), m_newBooking(new AppButton),
      m_sendLink(new AppButton(QString(), AppButtonVariant::outline)),
      m_delete(new AppButton(QString(), AppButtonVariant::ghost)), m_phone(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_email(new AppText(QString(), AppTextStyle::bodyMedium)), m_notesLabel(new AppText(QString(), AppTextStyle::labelLarge)),
      m_notes(new AppText(QString(), AppTextStyle::bodyMedium))
{
    ProviderContainer &container = containerOf(this);
    m_edit->setLeadingIcon(AppIcon::named(QStringLiteral("edit")));
    m_newBooking->setLeadingIcon(AppIcon::add());
    m_sendLink->setLeadingIcon(AppIcon::named(QStringLiteral("link")));
    m_delete->setLeadingIcon(AppIcon::deleteOutline());
    m_delete->setVariant(AppButtonVariant::destructive);
    setActions({m_edit, m_newBooking, m_sendLink, m_delete});
    // Hidden until showActions finds both a loaded customer and the matching permission.
    for (AppButton *button : {m_edit, m_newBooking, m_sendLink, m_delete})
        button->hide();

    // The contact card.
    m_phoneRow = new CustomerContactRow(AppIcon::phone(), m_phone);
    m_emailRow = new CustomerContactRow(AppIcon::mail(), m_email);
    m_notesLabel->setColor(AppColors::color(AppColors::mutedInk));
    auto *contact = new QWidget;
    auto *contactColumn = new QVBoxLayout(contact);
    contactColumn->setContentsMargins(0, 0, 0, 0);
    contactColumn->setSpacing(AppGaps::xs);
    contactColumn->addWidget(m_phoneRow);
    contactColumn->addWidget(m_emailRow);
    // Label and text share a widget of their own because showCustomer hides both through the
    // label's parent. Moving the label elsewhere would hide the wrong widget.
    auto *notes = new QWidget;
    auto *notesColumn = new QVBoxLayout(notes);
    notesColumn->setContentsMargins(8, 8, 8, 8);
    notesColumn->setSpacing(AppGaps::xs);
    notesColumn->addWidget(m_notesLabel);
    notesColumn->addWidget(m_notes);
    contactColumn->addWidget(notes);
    auto *contactCard = new AppCard(contact);
    contactCard->setInset(8);
    m_contact = new AppSection(QString(), contactCard);

    // Starts with an empty customer and no right to edit; showActions supplies the real values
    // once a customer is loaded.
    m_picture = new IdPictureCard(container, Customer{}, false);
    auto *side = new QWidget;
    m_side = new QVBoxLayout(side);
    m_side->setContentsMargins(0, 0, 0, 0);
    m_side->setSpacing(AppGaps::xl);
    m_side->addWidget(m_contact);
    m_side->addWidget(m_picture);

    // The bookings.
    auto *empty = new AppEmptyCard(AppIcon::event(), QString(), QString());
    // The empty card gets its texts in retranslate, which finds it among the list's children.
    m_bookings = new PagedSliverList<BookingSummary>(PagedListStyle::cards, empty);
    // The bookings list's own card: the day with its year when another, the heading, badges and total.
    m_bookings->setItemBuilder([this](const BookingSummary &booking) -> QWidget * {
        // The id is copied into the handler, since the booking reference belongs to the builder
        // call and the tap comes later.
        return new BookingCard(booking, [this, id = booking.id] { goToLocation(this, Routes::booking(id)); });
    });
    // The same provider, with the same id, that reloadCustomerBookings invalidates, so a pull
    // renews this very list.
    m_bookings->bind(container, customerBookingsProvider(m_customerId));
    m_bookingsSection = new AppSection(QString(), m_bookings);

    auto *body = new AppDetailSlivers(m_bookingsSection, side, customerSideWidth);
    m_async = new AsyncView(body);
    addContent(m_async, 0);
    // Bound after the widgets exist: showCustomer reaches the buttons, the picture and the section
    // titles, so even a value delivered at once finds them all.
    m_async->bind(container, customerProvider(m_customerId), [this](const Customer &customer) { showCustomer(customer); });

    // Without a session both flags are false. They are worked out again at each change, so a
    // permission lost while the page is open hides its buttons.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_canBook = session && session->can(PermissionKey::bookings);
        m_canEdit = session && session->can(PermissionKey::customers);
        showActions();
    });

    connect(m_phoneRow, &AppTapArea::tapped, this, [this] {
        // Read at the time of the tap, so an edited number is the one dialled; before the first
        // load a tap does nothing.
        if (m_customer)
            containerOf(this).read(linkServiceProvider)->dial(m_customer->details.phone);
    });
    connect(m_emailRow, &AppTapArea::tapped, this, [this] {
        if (m_customer && m_customer->details.email)
            containerOf(this).read(linkServiceProvider)->email(*m_customer->details.email);
    });
    connect(m_edit, &AppButton::clicked, this, [this] {
        // The form receives the customer as last loaded, which is what makes it an edit.
        if (m_customer)
            fireAndForget(showCustomerForm(this, m_customer), QStringLiteral("editing a customer"));
    });
    connect(m_newBooking, &AppButton::clicked, this, [this] {
        // Uses the id given at construction, so the prefill does not depend on the loaded record.
        goToLocation(this, Routes::newBooking(NewBookingPrefill{.customerId = m_customerId}));
    });
    connect(m_sendLink, &AppButton::clicked, this,
            [this] { fireAndForget(sendBookingLink(), QStringLiteral("making a booking link")); });
    connect(m_delete, &AppButton::clicked, this, &CustomerDetailsPage::askToDelete);
    // Pulling reloads the bookings; the customer reloads only after its own writes or a retry.
    setOnRefresh([weak = container.weak(), id = m_customerId] { return reloadCustomerBookings(weak, id); });
    // Fills the texts left empty above; title and subtitle stay blank until a customer has
    // arrived.
    retranslate();
}

void CustomerDetailsPage::showCustomer(const Customer &customer)
{
    // Stored before anything else because showActions and retranslate, called below, both read it.
    m_customer = customer;
    const CustomerDetails &details = customer.details;
    m_phone->setText(details.phone);
    const QString email = details.email.value_or(QString());
    m_email->setText(email);
    // An absent address and an empty one look the same here: the whole row goes, not just its
    // text.
    m_emailRow->setVisible(!email.isEmpty());
    const QString notes = details.notes.value_or(QString());
    // Isolated so that notes written in the other direction do not disturb the text order of the
    // interface.
    m_notes->setText(BidiText::isolated(this, notes));
    m_notesLabel->parentWidget()->setVisible(!notes.isEmpty());
    showActions();
    retranslate();
}

// Called from both the customer and the session side, in whichever order they arrive, so each
// button tests for a loaded customer as well as a permission.
void CustomerDetailsPage::showActions()
{
    m_edit->setVisible(m_customer && m_canEdit);
    m_newBooking->setVisible(m_customer && m_canBook);
    m_sendLink->setVisible(m_customer && m_canBook);
    // With the edit right, a count of 0 shows the button and a count of 2 hides it. A missing
    // count was read as 0, in which case the server's own refusal still applies.
    m_delete->setVisible(m_customer && m_canEdit && m_customer->bookingCount == 0);
    // The picture card takes the same edit right, so it has to be told of session changes too.
    if (m_customer)
        m_picture->setCustomer(*m_customer, m_canEdit);
}

// A personal link for this customer, shown ready to send while the page is still shown.
QCoro::Task<void> CustomerDetailsPage::sendBookingLink()
{
    // The page may be destroyed while the link is being made; the guarded pointer then turns null,
    // where `this` would dangle.
    QPointer<CustomerDetailsPage> page(this);
    QCoro::Task<std::optional<BookingLink>> making = newBookingLink(this, m_customerId);
    const std::optional<BookingLink> made = co_await std::move(making);
    // Ends quietly when no link was made or the page is gone.
    if (!made || !page)
        co_return;
    QCoro::Task<void> showing = showLinkReady(page, *made);
    co_await std::move(showing);
}

void CustomerDetailsPage::askToDelete()
{
    if (!m_customer)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The id is copied now, so a reload while the question is open cannot change which customer is
    // deleted.
    auto action = [this, id = m_customer->id] { return containerOf(this).read(customerEditorProvider.notifier()).remove(id); };
    // The name is isolated inside the translated title, so a name in another script keeps the
    // sentence in order.
    const ConfirmTexts question{.title = texts.customerDeleteTitle(BidiText::isolated(this, m_customer->name())),
                                .message = texts.customerDeleteMessage(),
                                .confirmLabel = texts.customerDeleteConfirm(),
                                .destructive = true};
    // The success text is looked up when it is needed, in the language then current. Afterwards
    // the page leaves for the customer list, as its own customer no longer exists.
    fireAndForget(confirmAndRun(this, std::move(action), question,
                                {.done = [this](const Unit &) { return AppLocalizations::of(this).customerDeleted(); },
                                 .onSuccess = [this](const Unit &) { goToLocation(this, Routes::module(AppModule::customers)); }}),
                  QStringLiteral("deleting a customer"));
}

// Safe to repeat: it only sets texts and the back action, and it copes with no customer being
// loaded.
void CustomerDetailsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setBack(texts.moduleCustomers(), [this] { goToLocation(this, Routes::module(AppModule::customers)); });
    // "Edit" comes from the kit's shared texts, unlike the other labels, which are the app's own.
    m_edit->setLabel(VelmoraKitLocalizations::of(this).edit());
    m_newBooking->setLabel(texts.customerNewBooking());
    m_sendLink->setLabel(texts.customerSendBookingLink());
    m_delete->setLabel(texts.customerDelete());
    m_contact->setTitle(texts.customerContact());
    m_notesLabel->setText(texts.customerNotes());
    m_bookingsSection->setTitle(texts.customerBookings());
    // The page keeps no member for this card, so it is searched for each time and skipped when not
    // found.
    if (auto *empty = qobject_cast<AppEmptyCard *>(m_bookings->findChild<AppEmptyCard *>())) {
        empty->view()->setTitle(texts.customerNoBookingsTitle());
        empty->view()->setMessage(texts.customerNoBookingsMessage());
    }
    setTitle(m_customer ? m_customer->name() : QString());
    // The line is produced for the current locale, so it has to be built again whenever that
    // changes.
    setSubtitle(m_customer ? CustomerLabels::since(this, *m_customer) : QString());
}

void CustomerDetailsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    // A locale change counts as well as a language change, since locale-dependent text would
    // otherwise stay in its old form.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
