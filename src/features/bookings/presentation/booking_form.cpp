/*
 * Holds one booking draft and keeps the sections, the price panel and the save buttons in step
 * with it. Edits from the field binder, the slot picker, the contractor picker and a prefilled
 * session all arrive at update(), which swaps the draft, asks for a new price when the edit is
 * priced, tells the editor which errors are stale and then calls refresh(). Spaces, quotes, save
 * states and day entries come back through observed providers, are stored in members and end in
 * the same refresh(). The constructor's order matters: the binder must exist before the sections
 * are built, and the sections before the providers are observed. save() and leave() are coroutines
 * that can outlive the form, so they hold it through a guarded pointer.
 */
#include "features/bookings/presentation/booking_form.h"

#include "core/lookup.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/booking_form_sections.h"
#include "features/bookings/presentation/booking_state.h"
#include "features/bookings/presentation/day_entries.h"
#include "features/bookings/presentation/quote_panel.h"
#include "features/bookings/presentation/slot_picker.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/settings/presentation/settings_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_detail_side.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "kit/design_system/app_colors.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int bookingSectionInset = 20;

// A titled white card of the form.
AppSection *bookingSectionCard(QWidget *child, QVBoxLayout *column, QList<QWidget *> &cards)
{
    // The title stays empty here. The caller gives the returned section an object name, and
    // retranslate() finds it by that name to set the title. The card, not the section, goes into
    // `cards`, whose order tabOrder() follows.
    auto *section = new AppSection(QString(), child);
    auto *card = new AppCard(section);
    card->setInset(bookingSectionInset);
    column->addWidget(card);
    cards << card;
    return section;
}

} // namespace

// m_draft is copied from m_inputs after `inputs` was moved into it, which works because m_inputs
// is declared first in the class. The widgets made here have no parent yet; buildSections() and
// the panel's actions place them.
BookingForm::BookingForm(BookingFormInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_draft(m_inputs.initialDraft), m_page(new AppPage(QString())),
      m_spacesView(nullptr), m_slots(new SlotPicker), m_occasion(new AsyncDropdownField(QString())),
      m_guests(new AppNumberField(QString())), m_panel(new QuotePanel), m_saveBanner(new AppErrorBanner),
      m_hold(nullptr), m_commit(nullptr), m_saveChanges(nullptr)
{
    ProviderContainer &container = containerOf(this);
    // The salesperson shown is the one saved: a new booking starts with the member's own staff
    // record as its salesperson, so the draft says what the field shows.
    if (!isEditing() && !m_inputs.initialDraft.salespersonId) {
        const std::optional<AuthSession> session = container.read(sessionProvider);
        if (session && session->user.staffId) {
            // Both the starting draft and the working draft get the staff id. If only m_draft had
            // it, isEdited() would be true on an untouched form and leaving would ask about
            // discarding changes.
            m_inputs.initialDraft.salespersonId = session->user.staffId;
            m_draft = m_inputs.initialDraft;
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // Made after the page, so it is deleted after the sections that hold it.
    m_fields = new FormBinder(this);
    // The binder keeps no draft of its own: it reads m_draft through the first function and hands
    // a changed copy to update() through the second.
    m_fields->keepDraft<BookingRequest>([this]() -> const BookingRequest & { return m_draft; },
                                        [this](BookingRequest next) { update(std::move(next)); });
    m_fields->setErrorText([this](const FailurePtr &, const QString &key) { return fieldError(key).value_or(QString()); });

    // buildSections() runs here, while the binder already exists but m_spacesView is still null.
    // The callback invalidates the spaces under the same key that is observed further down; a key
    // built differently would reload a list this form does not watch.
    m_spacesView = new AsyncView(buildSections(), [this] {
        const BookableSpacesKey key{isEditing() ? std::optional<QString>(m_inputs.booking->id) : std::nullopt,
                                    m_inputs.venueId};
        containerOf(this).invalidate(bookableSpacesProvider(key));
    });
    m_page->addContent(m_spacesView);
    m_page->setBack(QString(), [this] { fireAndForget(leave(), QStringLiteral("leaving the booking editor")); });

    // A draft without guests shows an empty field instead of "0"; refresh() applies the same rule.
    m_guests->setText(m_draft.guests >= 1 ? QString::number(m_draft.guests) : QString());
    m_panel->setFieldKeys(BookingFields::editorKeys());
    // An existing booking has one save button, a new one has two. The buttons of the other mode
    // stay null for the form's whole life, so code that touches them has to check the pointer or
    // the mode first.
    if (isEditing()) {
        m_saveChanges = new AppButton(QString());
        m_saveChanges->setExpand(true);
        m_panel->setActions({m_saveBanner, m_saveChanges});
    } else {
        m_hold = new AppButton(QString());
        m_hold->setLeadingIcon(AppIcon::named(QStringLiteral("hourglass_top")));
        m_hold->setExpand(true);
        m_commit = new AppButton(QString(), AppButtonVariant::outline);
        m_commit->setLeadingIcon(AppIcon::named(QStringLiteral("handshake")));
        m_commit->setExpand(true);
        m_panel->setActions({m_saveBanner, m_hold, m_commit});
    }
    if (m_hold)
        connect(m_hold, &AppButton::clicked, this, [this] { fireAndForget(save(false), QStringLiteral("saving the booking")); });
    if (m_commit)
        connect(m_commit, &AppButton::clicked, this, [this] { fireAndForget(save(true), QStringLiteral("saving the booking")); });
    if (m_saveChanges)
        connect(m_saveChanges, &AppButton::clicked, this,
                [this] { fireAndForget(save(false), QStringLiteral("saving the booking")); });

    connect(m_slots, &SlotPicker::changed, this, [this](const BookingRequest &next) { update(next); });
    connect(m_guests, &AppTextField::changed, this, [this](const QString &text) {
        // Each handler copies the current draft, changes its own field and passes the copy on.
        // Changing m_draft directly would leave update() with nothing to compare, so no price
        // would be asked for and no error dropped.
        BookingRequest next = m_draft;
        // Clamped as a 64-bit number before the cast, so a long entry cannot overflow the int:
        // text that is no number gives 0, -5 gives 0, and 2500000 gives 1000000.
        next.guests = static_cast<int>(std::clamp<qint64>(NumberReader::readInteger(text).value_or(0), 0, 1'000'000));
        update(std::move(next));
    });
    m_occasion->setOnRetry([this] { containerOf(this).invalidate(eventTypesProvider); });

    // The handlers observed from here on lead to refresh(), which uses the sections without null
    // checks, so observing has to come after buildSections().
    const BookableSpacesKey key{isEditing() ? std::optional<QString>(m_inputs.booking->id) : std::nullopt, m_inputs.venueId};
    observe(this, container, bookableSpacesProvider(key), &BookingForm::showSpaces);
    observe(this, container, quoteControllerProvider, &BookingForm::showQuote);
    observe(this, container, bookingEditorProvider, &BookingForm::showSaveState);
    observe(this, container, eventTypesProvider, [this](const AsyncValue<QList<Lookup>> &types) {
        // Finds the draft's event type in the loaded list. With none chosen, or an id the list
        // does not hold, the dropdown gets no selection while the draft keeps its id.
        const auto chosen = [this](const QList<Lookup> &items) -> std::optional<Lookup> {
            for (const Lookup &item : items)
                if (m_draft.eventTypeId && item.id == *m_draft.eventTypeId)
                    return item;
            return std::nullopt;
        };
        m_occasion->showOptions<Lookup>(types, types.hasValue() ? chosen(types.value()) : std::nullopt,
                                        [](const Lookup &type) { return type.name; },
                                        [this](const Lookup &type) {
                                            BookingRequest next = m_draft;
                                            next.eventTypeId = type.id;
                                            update(std::move(next));
                                        });
    });
    observe(this, container, organizationSettingsProvider, [this](const AsyncValue<OrganizationSettings> &settings) {
        if (!settings.hasValue()) {
            // Without loaded settings there is no policy to take a last bookable day from, so the
            // picker's date range is taken away.
            m_slots->setDateRange(std::nullopt);
            return;
        }
        const QDate today = containerOf(this).read(clockProvider)->today();
        // The range is worked out when the settings arrive or change, from the draft's date at
        // that moment. Later edits of the date do not work it out again.
        m_slots->setDateRange(SlotDateRange::of(today, settings.value().policies.lastBookableDay(today), m_draft.date));
    });
    m_slots->setClashes([this](const BookingRequest &draft, const DailyTimeRange &range) {
        // The day entries and the selected space are read when the picker asks, not when this
        // function is set. Until the day's entries are in, m_dayEntries is empty and slotClashes()
        // is told so.
        return slotClashes(m_slots->selectedSpace(), draft, range, m_dayEntries,
                           isEditing() ? std::optional<QString>(m_inputs.booking->id) : std::nullopt);
    });
    // The texts come first because titles and button labels were all created empty. The day's
    // entries are asked for before refresh(), so that entries already at hand are part of the
    // first full display.
    retranslate();
    watchDayEntries();
    refresh();
    // The first price once the first frame is drawn: an existing booking at once, a prefilled one
    // as soon as it is complete.
    QTimer::singleShot(0, this, [this] { requote(); });
}

BookingForm::~BookingForm() = default;

// Builds the whole content once, during construction. It places m_slots, m_occasion, m_guests and
// m_panel, which the constructor made, and creates the remaining sections around the shared
// binder.
QWidget *BookingForm::buildSections()
{
    auto *main = new QWidget;
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xl);
    bookingSectionCard(m_slots, column, m_sectionCards)->setObjectName(QStringLiteral("whenAndWhere"));
    const std::optional<AuthSession> session = containerOf(this).read(sessionProvider);
    const bool costAccess = session && session->can(PermissionKey::expenses);
    // An existing booking keeps the currency of its stored total, even if the organization now
    // uses another. A new booking takes the organization's currency, or a default one when there
    // is no session or organization.
    Currency currency = isEditing() ? m_inputs.booking->totals.total.currency() : Currency{};
    if (!isEditing() && session && session->organization)
        currency = session->organization->currency;
    using T = AppLocalizations;
    namespace F = BookingFields;
    m_couple = new CoupleSection(*m_fields, this);
    m_fields->bind(F::eventType, m_occasion, &T::bookingOccasion);
    m_fields->bind(F::guests, m_guests, &T::bookingGuests);
    m_eventDetails = new EventDetailsFields(*m_fields, m_inputs.booking,
                                            session ? session->user.staffId : std::nullopt,
                                            session ? session->user.name() : QString(), this);
    // The ids come from the starting draft, so items added later do not change them: starting
    // items "a" and "b" give "a,b", and no items give an empty string. Names are known only for a
    // stored booking; if an item id occurs twice, the later name replaces the earlier.
    QStringList keep;
    QHash<QString, QString> itemNames;
    for (const ItemSelection &item : std::as_const(m_inputs.initialDraft.items))
        keep << item.itemId;
    if (isEditing())
        for (const BookedItem &item : std::as_const(m_inputs.booking->items))
            itemNames.insert(item.selection.itemId, item.name);
    m_menu = new MenuSections(*m_fields, m_inputs.venueId, keep.join(QLatin1Char(',')), currency, costAccess, itemNames, this);
    m_additions = new AdditionsSection(*m_fields, currency, costAccess, this);
    m_discountSection = new DiscountSection(*m_fields, currency, this);
    m_notes = new NotesSection(*m_fields, this);

    // The contractor books and signs; choosing one changes no price, so it never re-quotes.
    m_contractor = new CustomerPicker(containerOf(this), m_draft.customerId, [this](const Customer &customer) {
        BookingRequest next = m_draft;
        next.customerId = customer.id;
        update(std::move(next));
    });
    m_fields->bindError(F::customerId, [this](const QString &error) { m_contractor->setErrorText(error); }, m_contractor);
    // The slot picker shows its own errors; the binder knows where they stand, so that a refused
    // save scrolls to and focuses the first of them as it does any other field.
    const auto shownByThePicker = [](const QString &) {};
    // Several keys may share one place: the space's id and type both lead to the space section,
    // and the session, start and end all lead to the session section.
    for (const QString &key : {F::spaceId, F::spaceType})
        m_fields->bindError(key, shownByThePicker, m_slots->spaceSection());
    m_fields->bindError(F::eventDate, shownByThePicker, m_slots->dateButton());
    for (const QString &key : {F::sessionId, F::startsAt, F::endsAt})
        m_fields->bindError(key, shownByThePicker, m_slots->sessionSection());
    // The order of these calls is both the order on screen and the order of Tab, since each call
    // adds to the column and to m_sectionCards. The object names must match those in
    // retranslate(); a section whose name is not found there stays untitled.
    bookingSectionCard(m_contractor, column, m_sectionCards)->setObjectName(QStringLiteral("contractor"));
    bookingSectionCard(m_couple, column, m_sectionCards)->setObjectName(QStringLiteral("couple"));
    auto *event = new QWidget;
    auto *eventColumn = new QVBoxLayout(event);
    eventColumn->setContentsMargins(0, 0, 0, 0);
    eventColumn->setSpacing(AppGaps::l);
    eventColumn->addWidget(new AppFieldRow({m_occasion, m_guests}));
    eventColumn->addWidget(m_eventDetails);
    bookingSectionCard(event, column, m_sectionCards)->setObjectName(QStringLiteral("event"));
    bookingSectionCard(m_menu->menuView(), column, m_sectionCards)->setObjectName(QStringLiteral("menu"));
    AppSection *costs = bookingSectionCard(m_menu->costsView(), column, m_sectionCards);
    costs->setObjectName(QStringLiteral("costs"));
    m_menu->setCostsCard(costs->parentWidget());
    bookingSectionCard(m_additions, column, m_sectionCards)->setObjectName(QStringLiteral("additions"));
    bookingSectionCard(m_discountSection, column, m_sectionCards)->setObjectName(QStringLiteral("extras"));
    bookingSectionCard(m_notes, column, m_sectionCards)->setObjectName(QStringLiteral("notes"));
    column->addStretch(1);
    auto *layout = new AppDetailLayout({main}, {m_panel});
    // The price and the save buttons stay beside the part of the form being filled in.
    keepDetailSideInView(layout);
    return layout;
}

// The draft is replaced only here once the form is built, so pricing, stale errors, day entries
// and display cannot be skipped by one of the ways to edit.
void BookingForm::update(BookingRequest next)
{
    // An equal draft stops here. refresh() writes into widgets that may report a change in turn;
    // as they report what the draft already says, the round ends without another quote or redraw.
    if (next == m_draft)
        return;
    // Needs the old and the new draft side by side, so it comes before the move. requote() sends
    // m_draft, so it comes after it.
    const StaleKeys stale = staleKeys(m_draft, next);
    m_draft = std::move(next);
    // The price's wait starts here, while the key press (or pick) is handled, before the form
    // redraws: a redraw of a few milliseconds, or of many on a busy machine, never lengthens it.
    if (stale.priced)
        requote();
    // Runs for unpriced edits too: another contractor needs no new price, but can make an error
    // from the last save stale.
    containerOf(this).read(bookingEditorProvider.notifier()).edited(stale.keys, stale.conflict);
    // Comes before refresh() so that a changed date drops the old day's entries first. Otherwise
    // the picker could mark clashes of the previous day on the new one. With the date unchanged
    // this does nothing.
    watchDayEntries();
    refresh();
}

void BookingForm::requote(bool now)
{
    // Without a container in reach there is no quote controller to ask, and the call ends without
    // a request.
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    QuoteController &quotes = container->read(quoteControllerProvider.notifier());
    const std::optional<QString> bookingId = isEditing() ? std::optional<QString>(m_inputs.booking->id) : std::nullopt;
    if (now)
        quotes.requestNow(m_draft, bookingId);
    else
        quotes.request(m_draft, bookingId);
}

// Everything up to the co_await may use the members freely. After it the form may be gone, so only
// locals and `self` are used.
QCoro::Task<void> BookingForm::save(bool commit)
{
    QPointer<BookingForm> self(this);
    // The full record of the chosen space goes along with the draft. It stays empty when no space
    // is chosen, or when the chosen one is not in the loaded list.
    std::optional<BookableSpace> space;
    for (const BookableSpace &candidate : std::as_const(m_spaces))
        if (m_draft.space && candidate.ref == *m_draft.space)
            space = candidate;
    const std::optional<QString> bookingId = isEditing() ? std::optional<QString>(m_inputs.booking->id) : std::nullopt;
    // Copied before the wait, as is the booking id, because the result is handled after it.
    const bool editing = isEditing();
    BookingEditor &editor = containerOf(this).read(bookingEditorProvider.notifier());
    const Outcome<Booking> saved = co_await editor.save(m_draft, commit, bookingId, space);
    // A save that did not run leaves the page as it is: no move, no message and no new quote.
    if (!self || !saved.ran())
        co_return;
    if (!saved.isOk()) {
        // A slot taken meanwhile: a fresh quote shows what takes it.
        if (std::dynamic_pointer_cast<const ConflictFailure>(saved.failure()))
            self->requote(true);
        // Other failures need nothing here. They reach showSaveState() through the observed editor
        // state, which puts them under the fields or in the banner.
        co_return;
    }
    // The message and target are worked out while the form still exists, because the texts are
    // looked up through it and the move below may delete it.
    const BookingLanding landing = bookingLanding(AppLocalizations::of(self), saved.value(), editing);
    // The page goes with the move (hidden at once, its snack bar with it); the window keeps the
    // message over the booking's page.
    QPointer<QWidget> window = self->window();
    goToLocation(self, landing.location);
    if (window)
        showAppSnackBar(window, landing.message);
}

// An unedited draft leaves at once. An edit that was taken back counts as unedited, because
// isEdited() compares values and not the fact that something was typed.
QCoro::Task<void> BookingForm::leave()
{
    QPointer<BookingForm> self(this);
    if (isEdited()) {
        const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
        const bool discard = co_await showAppConfirmDialog(this, kit.discardChangesTitle(), kit.discardChangesMessage(),
                                                           kit.discard(), kit.cancel(), true);
        // Declining the dialog keeps the form and its draft. The form may also have been deleted
        // while the dialog was open, and then there is nothing to leave.
        if (!self || !discard)
            co_return;
    }
    goToLocation(self, self->isEditing() ? Routes::booking(self->m_inputs.booking->id) : Routes::module(AppModule::bookings));
}

std::optional<QString> BookingForm::fieldError(const QString &key) const
{
    // Too many or too few guests for the chosen space says the range, as the quote does.
    ReasonMessages messages;
    // Only the guests key gets a message of its own. If the chosen space takes 50 to 200 guests,
    // an out-of-range reason names 50 and 200 in the member's number format. With no space chosen
    // or loaded, `messages` stays empty and the general texts apply.
    if (key == BookingFields::guests) {
        for (const BookableSpace &space : m_spaces) {
            if (m_draft.space && space.ref == *m_draft.space)
                messages.insert(ValidationReason::outOfRange,
                                AppLocalizations::of(this).bookingGuestsRange(
                                    AppFormatters::of(this).integer(space.guests.minGuests),
                                    AppFormatters::of(this).integer(space.guests.maxGuests)));
        }
    }
    return bookingFieldError(VelmoraKitLocalizations::of(this), m_saveState.failure, m_quote.failure, key, messages);
}

void BookingForm::watchDayEntries()
{
    // Both dates may be empty, so a draft that starts without a day returns here and subscribes to
    // nothing.
    if (m_draft.date == m_entriesDay)
        return;
    m_entriesDay = m_draft.date;
    // The old subscription is closed before the new day is followed, so a late answer for the
    // earlier day cannot fill m_dayEntries.
    m_dayEntriesSubscription.close();
    m_dayEntries.reset(); // a new day shows no availability until its entries are in
    if (!m_draft.date)
        return;
    // Entries already at hand are delivered inside this call, which means refresh() can run before
    // update() reaches its own. That works because m_draft and m_entriesDay already hold the new
    // day.
    m_dayEntriesSubscription = containerOf(this).listen(
        dayEntriesProvider(DayEntriesKey{*m_draft.date, m_draft.venueId}),
        [this](const AsyncValue<QList<CalendarEntry>> &entries) {
            // While the entries reload, the earlier value of the same day stays; a failure with
            // no earlier value shows nothing.
            m_dayEntries = entries.hasValue() ? std::optional<QList<CalendarEntry>>(entries.value()) : std::nullopt;
            refresh();
        },
        {.fireImmediately = true});
}

void BookingForm::showSpaces(const AsyncValue<QList<BookableSpace>> &spaces)
{
    // The callback gets the loaded list. m_spaces is stored first because applySession(),
    // fieldError() and refresh() all search it, and the picker gets its spaces before refresh()
    // shows the draft in it.
    m_spacesView->showValue(spaces, [this](const QList<BookableSpace> &loaded) {
        m_spaces = loaded;
        m_spacesLoaded = true;
        m_slots->setSpaces(loaded);
        applySession();
        refresh();
    });
}

void BookingForm::applySession()
{
    if (m_sessionApplied || !m_inputs.prefillSession)
        return;
    // Set before the search and kept even if nothing matches. The session is tried against the
    // first loaded list only, so a later reload cannot replace a slot the member has picked since.
    m_sessionApplied = true;
    for (const BookableSpace &space : std::as_const(m_spaces)) {
        if (!m_draft.space || space.ref != *m_draft.space)
            continue;
        if (const std::optional<SpaceSession> session = space.session(*m_inputs.prefillSession)) {
            BookingRequest next = m_draft;
            next.slot = SessionSlot{session->id, session->name, session->range};
            // The update waits for the event loop, so it runs after showSpaces() has finished with
            // the new list instead of in the middle of it. Tying the timer to the form drops the
            // call if the form is deleted first.
            QTimer::singleShot(0, this, [this, next] { update(next); });
        }
    }
}

void BookingForm::showQuote(const QuoteState &state)
{
    // Compared before m_quote is overwritten. A state that only changes the loading flag or the
    // failure, and carries the same quote, does not count as new, so the discount is not told of
    // one quote twice.
    const bool newQuote = state.quote && state.quote != m_quote.quote;
    m_quote = state;
    // m_discount takes the quote before refresh(), the discount section after it, when it has
    // already been refreshed from the draft.
    if (newQuote)
        m_discount.quoteArrived(*state.quote);
    refresh();
    if (newQuote && m_discountSection)
        m_discountSection->quoteArrived(*state.quote);
}

void BookingForm::showSaveState(const SubmitState &state)
{
    // Stored first because refresh() reads it for the errors, the banner and the busy buttons. The
    // errors then stand in the fields before the binder looks for the first one.
    m_saveState = state;
    refresh();
    // The binder's rule: after a refused save the first field in error is scrolled to and focused.
    m_fields->show(state.failure, state.busy);
}

// Brings the widgets in line with the draft, the quote, the save state and the spaces. It runs
// after each edit and each provider change, so it only sets values on existing widgets and never
// changes the draft itself.
void BookingForm::refresh()
{
    const auto error = [this](const QString &key) { return fieldError(key); };
    m_slots->showDraft(m_draft, error);
    // The guests field keeps what is typed; it is set from the draft only when it says another
    // number (a reload of the draft), never while the member types.
    if (!m_guests->isEditing()) {
        // The numbers are compared, not the texts: an empty field and a draft of 0 agree and
        // nothing is written, while "80" against a draft of 120 becomes "120". An entry of
        // 2500000, held in the draft as 1000000, is corrected by the first refresh after editing
        // ends.
        const std::optional<qint64> shown = NumberReader::readInteger(m_guests->text());
        if (shown.value_or(0) != m_draft.guests)
            m_guests->setText(m_draft.guests >= 1 ? QString::number(m_draft.guests) : QString());
    }
    m_contractor->setCustomerId(m_draft.customerId);
    // The draft in the bound fields and every field's error.
    m_fields->showDraft();
    // Stays empty when no space is chosen or the spaces are not loaded yet; the menu is refreshed
    // all the same.
    QStringList hallIds;
    for (const BookableSpace &space : std::as_const(m_spaces)) {
        if (m_draft.space && space.ref == *m_draft.space)
            hallIds = space.hallIds;
    }
    m_menu->refresh(m_quote.quote, hallIds);
    m_additions->refresh();
    m_discountSection->refresh();
    m_panel->setInputs({m_quote.quote, m_quote.loading, m_quote.failure, !m_draft.isQuotable()});
    // The keys are the ones the panel got in the constructor. They tell formError() which errors
    // belong to fields of this form; the banner is hidden when it returns no text.
    const std::optional<QString> banner =
        FailureText::formError(VelmoraKitLocalizations::of(this), m_saveState.failure, BookingFields::editorKeys());
    m_saveBanner->setVisible(banner.has_value());
    m_saveBanner->setMessage(banner.value_or(QString()));
    // The busy state does not say which button started the save. In a new booking the hold button
    // shows the progress either way, and the commit button is disabled meanwhile.
    if (m_hold)
        m_hold->setBusy(m_saveState.busy);
    if (m_commit)
        m_commit->setEnabled(!m_saveState.busy);
    if (m_saveChanges)
        m_saveChanges->setBusy(m_saveState.busy);
}

QList<QWidget *> BookingForm::tabOrder() const
{
    // Reading order: the back button, the sections top to bottom, then the price panel with its
    // buttons (beside the form in two columns, under it in one). Inside a section, the order its
    // views stand in the focus chain; the slot picker makes its chips as the spaces load, after
    // everything else, so it gives its own order.
    const auto focusables = [](QWidget *root) {
        QList<QWidget *> found;
        QWidget *w = root;
        // Qt's focus chain is a ring through the whole window, so the walk ends when it is back at
        // `root`; the guard bounds it should that not happen. A chain of root, a, x, b, root with
        // x in another card gives a and b.
        for (int guard = 0; guard < 100000; ++guard) {
            w = w->nextInFocusChain();
            if (!w || w == root)
                break;
            // A widget with a focus proxy is left out because the proxy takes the focus for it.
            // Hidden and disabled widgets stay in the list; focusNextPrevChild() passes over them.
            if (root->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                found << w;
        }
        return found;
    };
    QList<QWidget *> order;
    if (m_page->backButton())
        order << m_page->backButton();
    for (QWidget *card : m_sectionCards) {
        // The picker's card is known by what it contains, so it may move to another place in the
        // column without a change here.
        if (card->isAncestorOf(m_slots))
            order << m_slots->tabOrder();
        else
            order << focusables(card);
    }
    order << focusables(m_panel);
    return order;
}

// Qt hands Tab from a focused child up through its parents, so this one override serves all fields
// inside the form.
bool BookingForm::focusNextPrevChild(bool next)
{
    // Chips are made when the spaces load and when another space is chosen, after the rest of the
    // form: Tab follows the form's reading order, not the order the widgets were made in.
    const QList<QWidget *> order = tabOrder();
    QWidget *focused = QApplication::focusWidget();
    qsizetype index = -1;
    // A focused widget inside a listed one, such as the line edit within a field, counts as the
    // listed one. The search runs to the end, so with nested matches the later entry wins.
    for (qsizetype i = 0; i < order.size(); ++i)
        if (focused && (order[i] == focused || order[i]->isAncestorOf(focused)))
            index = i;
    if (index >= 0) {
        const qsizetype step = next ? 1 : -1;
        // Starts at the neighbour and goes on past hidden or disabled entries: from index 1 with
        // entry 2 disabled, Tab lands on entry 3 and Shift+Tab on entry 0.
        for (qsizetype i = index + step; i >= 0 && i < order.size(); i += step) {
            QWidget *candidate = order[i];
            if (candidate->isVisible() && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)
                && candidate != focused) {
                // The reason is passed on because widgets act on it; a QLineEdit, for one, selects
                // its text when it is reached by Tab.
                candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    // Reached at either end of the order, or when the focus is on nothing listed. Qt's own
    // handling then takes the focus onward, so Tab is not trapped in the form.
    return QWidget::focusNextPrevChild(next);
}

void BookingForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    if (isEditing()) {
        m_page->setTitle(texts.bookingEditTitle(m_inputs.booking->reference));
        m_page->setSubtitle(m_inputs.booking->venueName);
        // The label and the action are set in one call, so the action is given again with each new
        // label.
        m_page->setBack(m_inputs.booking->reference,
                        [this] { fireAndForget(leave(), QStringLiteral("leaving the booking editor")); });
        m_saveChanges->setLabel(texts.bookingSaveChanges());
    } else {
        m_page->setTitle(texts.bookingNew());
        m_page->setSubtitle(m_inputs.venueName);
        m_page->setBack(texts.moduleBookings(), [this] { fireAndForget(leave(), QStringLiteral("leaving the booking editor")); });
        m_hold->setLabel(texts.bookingPlaceHold());
        m_commit->setLabel(texts.bookingBookAwaitingDeposit());
    }
    m_fields->retranslate();
    // Sections are looked up by object name, as the form keeps pointers to their cards only.
    if (auto *slots = findChild<AppSection *>(QStringLiteral("whenAndWhere")))
        slots->setTitle(texts.bookingWhenAndWhere());
    if (auto *event = findChild<AppSection *>(QStringLiteral("event")))
        event->setTitle(texts.bookingEventSection());
    const std::pair<const char *, QString> sectionTitles[] = {{"contractor", texts.formContractorSection()},
                                                              {"couple", texts.formCoupleSection()},
                                                              {"menu", texts.bookingItemsSection()},
                                                              {"costs", texts.bookingCostsSection()},
                                                              {"additions", texts.formAdditionsSection()},
                                                              {"extras", texts.formExtrasSection()},
                                                              {"notes", texts.formNotesSection()}};
    for (const auto &[name, title] : sectionTitles)
        if (auto *section = findChild<AppSection *>(QLatin1String(name)))
            section->setTitle(title);
}

void BookingForm::keyPressEvent(QKeyEvent *event)
{
    // Arrives here only when the focused widget left the key unhandled. Enter places a hold on a
    // new booking or saves the changes of a stored one; it never commits, which takes a click on
    // that button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        fireAndForget(save(false), QStringLiteral("saving the booking"));
        event->accept();
        return;
    }
    // Goes the same way as the back button, so an edited draft still asks before it is dropped.
    if (event->key() == Qt::Key_Escape) {
        fireAndForget(leave(), QStringLiteral("leaving the booking editor"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BookingForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Sets the texts again in place; the draft and what the member has typed are kept.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
