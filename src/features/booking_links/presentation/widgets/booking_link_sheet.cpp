/*
 * Runs the form that makes a new booking link, from choosing its kind, place and contact to
 * closing with the link that was made. The choices live in members such as `m_kind`, `m_venueId`
 * and `m_fromCustomer`, and the show methods redraw the widgets from them, so a change sets the
 * member first and redraws afterwards. The constructor builds and binds the fields without any
 * provider; `opened` then connects them to venues, session and editor state. On submit the fields
 * and members are gathered into one `NewBookingLink` and sent to the editor. A failure returns
 * through the observed editor state, while a success closes the sheet.
 */
#include "features/booking_links/presentation/widgets/booking_link_sheet.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/booking_links/presentation/booking_links_state.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "features/halls/presentation/hall_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "shared/state/venue_scope.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace velmora {

namespace booking_link_sheet_detail {

// One entry of the venue or hall drop-down: an empty id is "every venue" or "every hall".
struct LinkPlaceOption {
    // The "every" entry has an empty name as well as an empty id; its translated label is supplied
    // when the drop-down is drawn, so a language change needs no new kind of entry.
    QString id;
    QString name;
    // Entries are the same when they name the same place (the shown one is found by its id).
    friend bool operator==(const LinkPlaceOption &a, const LinkPlaceOption &b) { return a.id == b.id; }
};

// The options of a drop-down: the "every" entry first, then the places; loading and failures as
// they came.
template <typename T, typename Place>
AsyncValue<QList<LinkPlaceOption>> linkPlaceOptions(const AsyncValue<QList<T>> &source, Place place)
{
    // The value is asked for first, so a source holding both a value and an error still shows its
    // options.
    if (source.hasValue()) {
        // Starts with one default entry, so an empty source still offers "every". `place` may
        // return nothing to leave an item out: three halls with one inactive give 1 + 2 = 3
        // entries.
        QList<LinkPlaceOption> options{LinkPlaceOption{}};
        for (const T &item : source.value()) {
            if (std::optional<LinkPlaceOption> option = place(item))
                options.append(*option);
        }
        return AsyncValue<QList<LinkPlaceOption>>::data(options);
    }
    if (source.hasError())
        return AsyncValue<QList<LinkPlaceOption>>::error(source.error());
    return AsyncValue<QList<LinkPlaceOption>>::loading();
}

// The name can stay empty because options are compared by id alone. No id becomes the empty id,
// which matches the "every" entry.
LinkPlaceOption linkPlaceShown(const std::optional<QString> &id)
{
    return LinkPlaceOption{id.value_or(QString()), QString()};
}

// The reverse of `linkPlaceShown`: the "every" entry turns back into no id, so an empty string is
// never stored as a venue or hall.
std::optional<QString> linkPlaceChosen(const LinkPlaceOption &option)
{
    return option.id.isEmpty() ? std::nullopt : std::optional<QString>(option.id);
}

// Awaits the write and closes the sheet with the link when it is still open; a write that failed
// (or was ignored) leaves it open with the failure the editor holds.
QCoro::Task<void> makeBookingLinkFrom(QPointer<BookingLinkSheet> sheet, NewBookingLink link)
{
    // The sheet comes as a QPointer because it can be destroyed while the write runs. Without a
    // sheet or a container nothing is sent.
    ProviderContainer *container = sheet ? findContainer(sheet) : nullptr;
    if (!container)
        co_return;
    QCoro::Task<Outcome<BookingLink>> making = container->read(bookingLinkEditorProvider.notifier()).create(std::move(link));
    Outcome<BookingLink> made = co_await std::move(making);
    // The sheet is tested again because it may have gone during the wait. The link has been made
    // all the same; there is just nothing left to close.
    if (!made.isOk() || !sheet)
        co_return;
    // The user may have closed the sheet during the write while the widget still exists, so the
    // route is closed only if it is still open.
    AppOverlayRoute *route = AppOverlayRoute::of(sheet);
    if (route && route->isOpen())
        route->close(made.value());
}

} // namespace booking_link_sheet_detail

using namespace booking_link_sheet_detail;

// A customer id outranks the requested kind: general with a customer id becomes personal, starting
// on the picker side. The picker itself is not built here, because it needs a container;
// `ensurePicker` adds it later.
BookingLinkSheet::BookingLinkSheet(BookingLinkKind kind, std::optional<QString> customerId, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent),
      m_kind(customerId ? BookingLinkKind::personal : kind), m_customerId(customerId),
      m_fromCustomer(customerId.has_value()), m_tabs(new AppTabBar),
      m_kindHelp(new AppText(QString(), AppTextStyle::bodyMedium)), m_venue(new AsyncDropdownField(QString())),
      m_hall(new AsyncDropdownField(QString())), m_personal(new QWidget),
      m_contractorHeading(new AppText(QString(), AppTextStyle::titleSmall)), m_pickerBox(new QWidget),
      m_typed(new QWidget), m_firstName(new AppTextField(QString())),
      m_lastName(new AppTextField(QString())), m_phone(new AppTextField(QString())),
      m_email(new AppTextField(QString())), m_switch(new AppButton(QString(), AppButtonVariant::ghost)),
      m_validDays(new AppNumberField(QString())), m_name(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    // Any kind other than personal falls back to general, so `m_kind` is always one of
    // `offeredKinds` and its index is never -1.
    if (m_kind != BookingLinkKind::personal)
        m_kind = BookingLinkKind::general;
    m_kindHelp->setColor(AppColors::color(AppColors::mutedInk));
    m_kindHelp->setObjectName(QStringLiteral("kindHelp"));
    // Stays hidden until a venue is chosen, since halls are listed per venue; `showHalls` takes
    // over from there.
    m_hall->hide();

    // The box gets its layout now but stays empty until `ensurePicker` puts the picker in it.
    auto *pickerColumn = new QVBoxLayout(m_pickerBox);
    pickerColumn->setContentsMargins(0, 0, 0, 0);
    pickerColumn->setSpacing(AppGaps::xs);

    m_phone->setKeyboard(AppKeyboard::phone);
    m_phone->setTextDirection(Qt::LeftToRight);
    m_email->setKeyboard(AppKeyboard::email);
    m_email->setTextDirection(Qt::LeftToRight);
    auto *typedColumn = new QVBoxLayout(m_typed);
    typedColumn->setContentsMargins(0, 0, 0, 0);
    typedColumn->setSpacing(AppGaps::l);
    typedColumn->addWidget(new AppFieldRow({m_firstName, m_lastName}));
    typedColumn->addWidget(m_phone);
    typedColumn->addWidget(m_email);

    auto *personalColumn = new QVBoxLayout(m_personal);
    personalColumn->setContentsMargins(0, 0, 0, 0);
    personalColumn->setSpacing(AppGaps::l);
    personalColumn->addWidget(m_contractorHeading);
    personalColumn->addWidget(m_pickerBox);
    personalColumn->addWidget(m_typed);
    personalColumn->addWidget(m_switch, 0, Qt::AlignLeading);
    personalColumn->addWidget(m_validDays);
    m_switch->hide();

    addField(m_tabs);
    addField(m_kindHelp);
    addField(m_venue);
    addField(m_hall);
    addField(m_personal);
    addField(m_name);

    namespace F = BookingLinkFields;
    using T = AppLocalizations;
    m_fields->bindError(F::kind, {});
    // Venue and hall are bound without a member of `NewBookingLink`, unlike the text fields below,
    // because `submit` fills them from `m_venueId` and `m_hallId`.
    m_fields->bind(F::venueId, m_venue, &T::bookingLinkVenue);
    m_fields->bind(F::hallId, m_hall, &T::bookingLinkHall);
    // Goes through a method and not straight to the picker, which does not exist yet at this
    // point.
    m_fields->bindError(F::customerId, [this](const QString &error) { showPickerError(error); }, m_pickerBox);
    m_fields->bind(F::contactFirstName, m_firstName, &T::bookingLinkFirstName, &NewBookingLink::contactFirstName);
    m_fields->bind(F::contactLastName, m_lastName, &T::bookingLinkLastName, &NewBookingLink::contactLastName);
    m_fields->bind(F::contactPhone, m_phone, &T::bookingLinkPhone, &NewBookingLink::contactPhone);
    m_fields->bind(F::contactEmail, m_email, &T::bookingLinkEmail, &NewBookingLink::contactEmail);
    // Read by hand: only a personal link's days are read (a general link's stay the default).
    m_fields->bind(F::validDays, m_validDays, &T::bookingLinkValidDays);
    m_fields->bind(F::name, m_name, &T::bookingLinkName, &NewBookingLink::name);
    m_fields->load(NewBookingLink{});
    // The days are bound without a member, so `load` has nothing to fill them from and the default
    // is written by hand.
    m_validDays->setText(QString::number(NewBookingLink{}.validDays));
    // The container is looked up at each edit, so the binding can be made before the sheet has
    // one. Until then edits are not passed on to the editor.
    m_fields->setOnEdited([this](const QStringList &keys) {
        if (ProviderContainer *container = findContainer(this))
            container->read(bookingLinkEditorProvider.notifier()).edited(keys);
    });

    // The tab index is turned into a kind through the same list that sets the selected tab; an
    // index outside it is ignored.
    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        const QList<BookingLinkKind> kinds = offeredKinds();
        if (index >= 0 && index < kinds.size())
            chooseKind(kinds.at(index));
    });
    connect(m_switch, &AppButton::clicked, this, &BookingLinkSheet::switchContact);
    connect(this, &AppFormSheet::submitRequested, this, &BookingLinkSheet::submit);

    setSubmitIcon(AppIcon::named(QStringLiteral("link")));
    retranslate();
    showKindParts();
}

// The order has to match the tabs set in `retranslate`: index 0 is general and 1 is personal.
// Changing one without the other would make a tab choose the wrong kind.
QList<BookingLinkKind> BookingLinkSheet::offeredKinds()
{
    return {BookingLinkKind::general, BookingLinkKind::personal};
}

// The part of the setup that needs providers, which the constructor cannot reach.
void BookingLinkSheet::opened(ProviderContainer &container)
{
    observe(this, container, bookingLinkEditorProvider, &BookingLinkSheet::showState);
    // The delivered value is ignored because `showVenues` reads the provider itself; it also runs
    // after a choice and a language change, when no value is delivered.
    observe(this, container, venueOptionsProvider, [this](const AsyncValue<QList<VenueSummary>> &) { showVenues(); });
    m_venue->setOnRetry(invalidating(container, venueOptionsProvider));
    // Observed and not read once, so the switch to the customer picker appears or disappears if
    // the permission changes while the sheet is open. No session counts as no permission.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_canSeeCustomers = session && session->can(PermissionKey::customers);
        showKindParts();
    });
    // Opened for a given customer, the sheet starts on the picker side, and this is the first
    // moment a container is at hand to build it.
    if (m_fromCustomer)
        ensurePicker();
}

// Only visibility changes: what was typed for the other kind stays in its fields and is there
// again after switching back.
void BookingLinkSheet::chooseKind(BookingLinkKind kind)
{
    m_kind = kind;
    m_tabs->setSelectedIndex(int(offeredKinds().indexOf(kind)));
    showKindParts();
    m_fields->edited({BookingLinkFields::kind});
}

void BookingLinkSheet::chooseVenue(std::optional<QString> venueId)
{
    m_venueId = std::move(venueId);
    // Another venue never keeps a hall of the one before.
    m_hallId.reset();
    // Both keys are reported, because choosing a venue has changed the hall as well.
    m_fields->edited({BookingLinkFields::venueId, BookingLinkFields::hallId});
    showVenues();
    // The old venue's listener is replaced before the halls are drawn. The `showHalls` call after
    // it is still needed: with "every venue" there is no listener to trigger it, and the hall
    // field has to be hidden.
    listenToHalls();
    showHalls();
}

// Neither the picked customer nor the typed contact is cleared, so switching back and forth loses
// nothing; `submit` sends only the side that is showing.
void BookingLinkSheet::switchContact()
{
    m_fromCustomer = !m_fromCustomer;
    if (m_fromCustomer)
        ensurePicker();
    showKindParts();
    m_fields->edited({BookingLinkFields::customerId});
}

// Builds the picker once, when it is first needed. Without a container it returns with `m_picker`
// still null, so a later call can try again.
void BookingLinkSheet::ensurePicker()
{
    if (m_picker)
        return;
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    // `m_picker` is tested inside the callback because it is assigned only after the constructor
    // returns. The chosen id is stored first and then handed back to the picker, so the member
    // stays the one source of the choice.
    m_picker = new CustomerPicker(*container, m_customerId, [this](const Customer &customer) {
        m_customerId = customer.id;
        if (m_picker)
            m_picker->setCustomerId(m_customerId);
        setEdited(true);
        m_fields->edited({BookingLinkFields::customerId});
    });
    m_picker->setObjectName(QStringLiteral("customerPicker"));
    // An error that arrived before the picker existed was kept by `showPickerError` and is shown
    // now.
    m_picker->setErrorText(m_pickerErrorText);
    m_pickerBox->layout()->addWidget(m_picker);
}

// Keeps the text even with no picker to show it, for the one `ensurePicker` may build later.
void BookingLinkSheet::showPickerError(const QString &error)
{
    m_pickerErrorText = error;
    if (m_picker)
        m_picker->setErrorText(error);
}

// Redraws the venue drop-down from the provider and `m_venueId`. It returns quietly without a
// container, which lets `retranslate` call it from the constructor.
void BookingLinkSheet::showVenues()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    const AsyncValue<QList<LinkPlaceOption>> options =
        linkPlaceOptions(container->read(venueOptionsProvider), [](const VenueSummary &venue) {
            return std::optional<LinkPlaceOption>(LinkPlaceOption{venue.id, venue.name});
        });
    m_venue->showOptions<LinkPlaceOption>(
        options, linkPlaceShown(m_venueId),
        [this](const LinkPlaceOption &option) {
            return option.id.isEmpty() ? AppLocalizations::of(this).bookingLinkEveryVenue() : option.name;
        },
        [this](const LinkPlaceOption &chosen) { chooseVenue(linkPlaceChosen(chosen)); });
}

// The halls of the chosen venue: listened to while it is the chosen one.
void BookingLinkSheet::listenToHalls()
{
    // Dropped before the early return, so choosing "every venue" also ends the listening, and a
    // late answer for the former venue no longer redraws the halls.
    m_hallsListener = ProviderSubscription();
    ProviderContainer *container = findContainer(this);
    if (!container || !m_venueId)
        return;
    // Firing immediately draws the present state at once, so halls that are already loaded need no
    // further change to appear.
    m_hallsListener = container->listen(
        hallsProvider(*m_venueId), [this](const AsyncValue<QList<Hall>> &) { showHalls(); }, {.fireImmediately = true});
    // Set again for each venue, since a retry has to reload the halls of the one now chosen.
    m_hall->setOnRetry(invalidating(*container, hallsProvider(*m_venueId)));
}

void BookingLinkSheet::showHalls()
{
    // Comes before the early return, so the field is hidden when no venue is chosen.
    m_hall->setVisible(m_venueId.has_value());
    ProviderContainer *container = findContainer(this);
    if (!container || !m_venueId)
        return;
    const AsyncValue<QList<LinkPlaceOption>> options =
        linkPlaceOptions(container->read(hallsProvider(*m_venueId)), [](const Hall &hall) {
            // Inactive halls are left out of the list, so a new link cannot be limited to one of
            // them.
            return hall.details.isActive ? std::optional<LinkPlaceOption>(LinkPlaceOption{hall.id, hall.details.name})
                                         : std::nullopt;
        });
    m_hall->showOptions<LinkPlaceOption>(
        options, linkPlaceShown(m_hallId),
        [this](const LinkPlaceOption &option) {
            return option.id.isEmpty() ? AppLocalizations::of(this).bookingLinkEveryHall() : option.name;
        },
        [this](const LinkPlaceOption &chosen) {
            m_hallId = linkPlaceChosen(chosen);
            m_fields->edited({BookingLinkFields::hallId});
            showHalls();
        });
}

// The one place that turns kind, contact side and permission into what is visible. It reads only
// members, so it can be called after any change and repeated freely.
void BookingLinkSheet::showKindParts()
{
    const bool personal = m_kind == BookingLinkKind::personal;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Needed even when the kind has not changed, because `retranslate` sets the tabs anew just
    // before calling this.
    m_tabs->setSelectedIndex(int(offeredKinds().indexOf(m_kind)));
    m_kindHelp->setText(personal ? texts.bookingLinkPersonalHelp() : texts.bookingLinkGeneralHelp());
    m_personal->setVisible(personal);
    m_name->setVisible(!personal);
    // Both boxes sit inside `m_personal`, so for a general link they stay out of sight whichever
    // one is switched on here.
    m_pickerBox->setVisible(m_fromCustomer);
    m_typed->setVisible(!m_fromCustomer);
    // Without the permission the switch disappears, and the sheet stays on the contact side it was
    // on.
    m_switch->setVisible(m_canSeeCustomers);
    m_switch->setLabel(m_fromCustomer ? texts.bookingLinkTypeInstead() : texts.bookingLinkChooseContractor());
    m_switch->setLeadingIcon(m_fromCustomer ? AppIcon::named(QStringLiteral("edit")) : AppIcon::groups());
}

void BookingLinkSheet::submit()
{
    const bool personal = m_kind == BookingLinkKind::personal;
    const bool typed = personal && !m_fromCustomer;
    NewBookingLink link;
    m_fields->startReading();
    m_fields->readInto(link);
    // A general link skips this and keeps the default number of days, even if the hidden field
    // holds something else. Clamping matters for large input: 5000000000 becomes 2147483647, where
    // a plain cast would give 705032704, a number that no longer shows what was typed.
    if (personal) {
        // A number beyond an int still reaches the rules as one out of range.
        if (const std::optional<qint64> days = m_fields->integer(m_validDays))
            link.validDays = int(std::clamp<qint64>(*days, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    m_fields->refresh();
    if (!m_fields->finishReading())
        return; // "Enter a number." under the days; nothing is sent
    // Kind, venue and hall are not read by the binder, so they are set from the members.
    link.kind = m_kind;
    link.venueId = m_venueId;
    link.hallId = m_hallId;
    // The flag is sent apart from the id, so "wants to pick but has picked nobody" (true, no id)
    // can be told from a typed contact (false). A customer picked earlier is not sent once the
    // user has switched to typing.
    link.pickedContact = personal && m_fromCustomer;
    link.customerId = link.pickedContact ? m_customerId : std::nullopt;
    // Covers both a general link and a picked customer. The binder reads hidden fields too, so
    // text typed before switching would otherwise go along.
    if (!typed) {
        // The typed contact is hidden then: it is not the link's.
        link.contactFirstName.clear();
        link.contactLastName.clear();
        link.contactPhone.clear();
        link.contactEmail.clear();
    }
    fireAndForget(makeBookingLinkFrom(QPointer<BookingLinkSheet>(this), std::move(link)), "making a booking link");
}

// The state is kept so `retranslate` can word the same failure again in a new language. The
// failure is shown twice over: as the form's own message and through the bound fields.
void BookingLinkSheet::showState(const SubmitState &state)
{
    m_state = state;
    showSubmitState(state.busy, m_fields->formError(state.failure));
    m_fields->show(state.failure, state.busy);
}

void BookingLinkSheet::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(texts.bookingLinkNew());
    setSubmitLabel(texts.bookingLinkMake());
    setCancelLabel(kit.cancel());
    // Same order as `offeredKinds`, which turns a tab's index into a kind.
    m_tabs->setTabs({{texts.bookingLinkGeneral(), AppIcon::named(QStringLiteral("public"))},
                     {texts.bookingLinkPersonal(), AppIcon::named(QStringLiteral("person"))}});
    m_contractorHeading->setText(texts.bookingLinkContractor());
    m_validDays->setHelpText(texts.bookingLinkValidDaysHelp(formatters.integer(BookingLinkLimits::minValidDays),
                                                            formatters.integer(BookingLinkLimits::maxValidDays)));
    m_name->setHint(texts.bookingLinkNameHint());
    // These three run again because help texts and the "every" entries are translated when drawn.
    // In the constructor no container is expected yet, so the drop-downs are filled only after
    // `opened`.
    showKindParts();
    showVenues();
    showHalls();
    showSubmitState(m_state.busy, m_fields->formError(m_state.failure));
    m_fields->retranslate();
}

void BookingLinkSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The result type has to match the value `makeBookingLinkFrom` closes the route with, a
// `BookingLink`. The sheet's task is returned as it is, so the caller awaits the sheet directly.
QCoro::Task<std::optional<BookingLink>> newBookingLink(QWidget *context, std::optional<QString> customerId,
                                                       BookingLinkKind kind)
{
    return showAppSheet<BookingLink>(context, new BookingLinkSheet(kind, std::move(customerId)));
}

} // namespace velmora
