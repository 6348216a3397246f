/*
 * Shows a scrolling form for a venue's profile and turns what it holds into a `VenueProfile` that
 * is saved through the venue editor. `showVenueProfileForm` builds the form, opens it as a sheet
 * and waits for the venue it closes with. Text values live in the fields bound to the
 * `FormBinder`, while country, zone, hours, the active switch and the marketplace choices live in
 * members of the form; `profile()` joins both. The marketplace section reports a tap by signal,
 * the form stores the new value and hands it back through `showValues`, so the form's members stay
 * the one source. Fields must be bound before the section is built and before the record is
 * loaded, since both steps go through the binder.
 */
#include "features/venues/presentation/venue_profile_form.h"

#include "shared/state/marketplace.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/velmora_listing.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/venues/presentation/opening_hours_editor.h"
#include "features/venues/presentation/venue_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_wrap_layout.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"

#include <QEvent>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Starts without text: the form's and the section's `retranslate()` fill it, so a heading made
// here also needs a line there.
AppText *formHeading()
{
    auto *heading = new AppText(QString(), AppTextStyle::titleMedium);
    heading->setHeading(true);
    return heading;
}

// Instagram and Facebook share the link icon, so their chips differ by label alone.
AppIcon contactKindIcon(ContactKind kind)
{
    switch (kind) {
    case ContactKind::phone: return AppIcon::phone();
    case ContactKind::whatsapp: return AppIcon::named(QStringLiteral("chat_bubble_outline"));
    case ContactKind::email: return AppIcon::named(QStringLiteral("mail"));
    case ContactKind::website: return AppIcon::named(QStringLiteral("public"));
    case ContactKind::instagram:
    case ContactKind::facebook: return AppIcon::named(QStringLiteral("link"));
    }
    // Reached when `kind` holds a value outside the listed cases; without it the function would
    // end without returning an icon.
    return AppIcon::named(QStringLiteral("link"));
}

// Maps an empty stored text to "nothing chosen", the form in which the dropdown code tests country
// and zone. `profile()` goes the other way with `value_or(QString())`, so an unset value makes the
// round trip as an empty text.
std::optional<QString> venueFieldValue(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// The language is looked up from `view` at each call, so a caller has to ask again after a
// language change; a kind outside the listed cases gives an empty label.
QString contactKindLabel(const QWidget *view, ContactKind kind)
{
    const AppLocalizations &texts = AppLocalizations::of(view);
    switch (kind) {
    case ContactKind::phone: return texts.venueContactPhone();
    case ContactKind::whatsapp: return texts.venueContactWhatsApp();
    case ContactKind::email: return texts.venueContactEmail();
    case ContactKind::website: return texts.venueContactWebsite();
    case ContactKind::instagram: return texts.venueContactInstagram();
    case ContactKind::facebook: return texts.venueContactFacebook();
    }
    return QString();
}

// `contacts` is called during construction already, through the closing `retranslate()`, so
// whatever it reads has to exist by then. Widgets start with empty texts for the same reason: that
// one call fills them all.
VenueMarketplaceSection::VenueMarketplaceSection(ProviderContainer &container, std::function<ContactInfo()> contacts,
                                                 QWidget *parent)
    : QWidget(parent), m_contacts(std::move(contacts)), m_heading(formHeading()),
      m_about(new AppText(QString(), AppTextStyle::bodySmall)), m_published(new AppSwitchTile(QString(), false)),
      m_warning(new VelmoraNote(container, QString(), true)),
      m_contactsLabel(new AppText(QString(), AppTextStyle::titleSmall)),
      m_contactsNote(new AppText(QString(), AppTextStyle::bodySmall)), m_missing(new VelmoraNote(container, QString(), false))
{
    m_host = QUrl(container.read(appConfigProvider).marketplaceUrl).host();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);
    m_about->setColor(QColor(AppColors::mutedInk));
    m_contactsNote->setColor(QColor(AppColors::mutedInk));
    column->addWidget(m_heading);
    column->addWidget(m_about);
    column->addWidget(m_published);
    column->addWidget(m_warning);
    column->addSpacing(AppGaps::s);
    column->addWidget(m_contactsLabel);
    column->addWidget(m_contactsNote);
    auto *chips = new QWidget;
    auto *wrap = new AppWrapLayout(chips, AppGaps::m, AppGaps::m);
    // Chips are appended in the order of `allContactKinds`, and later loops pair chip `i` with
    // kind `i`. Adding a chip out of that order would give it another kind's label and selection.
    for (const ContactKind kind : allContactKinds) {
        auto *chip = new AppChip(QString(), false, contactKindIcon(kind));
        wrap->addWidget(chip);
        m_chips.append(chip);
        // Works on a copy and leaves `m_kinds` alone: with {phone} set, selecting email emits
        // {phone, email}, and the section's own set changes when the owner answers with
        // `showValues`.
        connect(chip, &AppChip::changed, this, [this, kind](bool selected) {
            QSet<ContactKind> next = m_kinds;
            if (selected)
                next.insert(kind);
            else
                next.remove(kind);
            Q_EMIT kindsChanged(next);
        });
    }
    column->addWidget(chips);
    column->addWidget(m_missing);
    // Passes the switch's signal straight on; `m_isPublished`, and with it the warning, follows
    // once the owner calls `showValues`.
    connect(m_published, &AppSwitchTile::changed, this, &VenueMarketplaceSection::publishedChanged);
    retranslate();
}

// The one place where the section takes in new state. The members are set first because
// `retranslate()` derives the warning and the note of missing contacts from them.
void VenueMarketplaceSection::showValues(bool published, bool active, const QSet<ContactKind> &kinds)
{
    m_isPublished = published;
    m_isActive = active;
    m_kinds = kinds;
    m_published->setValue(published);
    for (int i = 0; i < int(m_chips.size()); ++i)
        m_chips.at(i)->setSelected(m_kinds.contains(allContactKinds[i]));
    retranslate();
}

// The typed values are not passed in: `retranslate()` fetches them again through the `m_contacts`
// callback.
void VenueMarketplaceSection::contactsEdited()
{
    retranslate();
}

// Does more than change the language: it also recomputes which notes are visible, which is why
// state changes and contact edits end here too.
void VenueMarketplaceSection::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_heading->setText(texts.velmoraTitle());
    m_about->setText(texts.venueVelmoraAbout(m_host));
    m_published->setTitle(texts.venueShowOnVelmora());
    // Not being published is tested first, so a venue that is both unpublished and inactive shows
    // the "not on" text; the inactive text appears for a published venue alone. Published and
    // active hides the warning.
    if (!m_isPublished) {
        m_warning->setText(texts.venueNotOnVelmora());
        m_warning->setVisible(true);
    } else if (!m_isActive) {
        m_warning->setText(texts.velmoraVenueInactive());
        m_warning->setVisible(true);
    } else {
        m_warning->setVisible(false);
    }
    m_contactsLabel->setText(texts.venueContactsShown());
    m_contactsNote->setText(texts.venueContactsShownNote());
    QStringList missing;
    // Calling an empty `std::function` throws, so a section built without a callback falls back to
    // a default `ContactInfo`.
    const ContactInfo info = m_contacts ? m_contacts() : ContactInfo{};
    for (int i = 0; i < int(m_chips.size()); ++i) {
        const ContactKind kind = allContactKinds[i];
        m_chips.at(i)->setLabel(contactKindLabel(this, kind));
        // A kind is named when it is both chosen and without a value. With phone and email chosen
        // and just the phone filled in, the note lists email; an empty website that is not chosen
        // stays out.
        if (m_kinds.contains(kind) && !info.valueOf(kind))
            missing.append(contactKindLabel(this, kind));
    }
    m_missing->setText(texts.venueContactsMissing(AppFormatters::of(this).details(missing)));
    m_missing->setVisible(!missing.isEmpty());
}

void VenueMarketplaceSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The order of the steps matters: starting values, then fields and their binding, then the
// marketplace section, which reads the bound contacts while it is built, then loading the record,
// and last the texts, which need all headings and switches to exist.
VenueProfileForm::VenueProfileForm(std::optional<Venue> venue, std::optional<QString> organizationCountry,
                                   std::optional<QString> organizationZone, ProviderContainer &container, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_venue(std::move(venue)), m_fields(new FormBinder(this))
{
    namespace F = VenueFields;
    using T = AppLocalizations;
    // These values have no text field to live in, so they are copied into members here; the texts
    // of the record follow later through `m_fields->load`. The organization's country and zone are
    // ignored for an existing venue, even when its own are empty.
    if (m_venue) {
        const VenueProfile &initial = m_venue->profile;
        m_country = venueFieldValue(initial.address.countryCode);
        m_timeZone = venueFieldValue(initial.timeZone);
        m_hours = initial.hours;
        m_active = initial.isActive;
        m_published = initial.isPublished;
        m_contacts = initial.publicContacts;
    } else {
        // An organization can carry an empty text here; it is treated like a missing one so that
        // the dropdown starts with nothing chosen.
        m_country = organizationCountry && !organizationCountry->isEmpty() ? organizationCountry : std::nullopt;
        m_timeZone = organizationZone && !organizationZone->isEmpty() ? organizationZone : std::nullopt;
    }

    m_name = addText(F::name, &T::venueFormName, recordValue(&VenueProfile::name));
    // The cursor starts in the name for a new venue only; editing opens without claiming the focus
    // for it.
    m_name->setAutofocus(!m_venue);
    addField(m_name);
    m_description = addText(F::description, &T::venueFormDescription, recordValue(&VenueProfile::description), 4);
    addField(m_description);

    m_addressHeading = formHeading();
    addField(m_addressHeading);
    m_line = addText(F::address, &T::venueFormStreet, recordValue(&VenueProfile::address, &Address::line));
    addField(m_line);
    m_city = addText(F::city, &T::venueFormCity, recordValue(&VenueProfile::address, &Address::city));
    m_countryField = new AsyncDropdownField(QString());
    // Bound with a key and a label but no record value, unlike the text fields: the chosen country
    // is kept in `m_country`, and `profile()` writes it. The zone below works the same way with
    // `m_timeZone`.
    m_fields->bind(F::countryCode, m_countryField, &T::venueFormCountry);
    addField(new AppFieldRow({m_city, m_countryField}));
    m_zoneField = new AsyncDropdownField(QString());
    m_fields->bind(F::timezone, m_zoneField, &T::venueFormTimeZone);
    addField(m_zoneField);

    m_contactHeading = formHeading();
    addField(m_contactHeading);
    m_phone = addText(F::phone, &T::venueContactPhone, recordValue(&VenueProfile::contacts, &ContactInfo::phone));
    m_phone->setKeyboard(AppKeyboard::phone);
    m_email = addText(F::email, &T::venueContactEmail, recordValue(&VenueProfile::contacts, &ContactInfo::email));
    m_email->setKeyboard(AppKeyboard::email);
    addField(new AppFieldRow({m_phone, m_email}));
    m_website = addText(F::website, &T::venueContactWebsite, recordValue(&VenueProfile::contacts, &ContactInfo::website));
    m_website->setKeyboard(AppKeyboard::url);
    m_website->setHint(QStringLiteral("https://"));
    addField(m_website);
    m_instagram = addText(F::instagram, &T::venueContactInstagram, recordValue(&VenueProfile::contacts, &ContactInfo::instagram));
    m_instagram->setKeyboard(AppKeyboard::url);
    m_facebook = addText(F::facebook, &T::venueContactFacebook, recordValue(&VenueProfile::contacts, &ContactInfo::facebook));
    m_facebook->setKeyboard(AppKeyboard::url);
    addField(new AppFieldRow({m_instagram, m_facebook}));
    // Phone numbers and addresses read left to right even when the interface language runs right
    // to left.
    for (AppTextField *field : {m_phone, m_email, m_website, m_instagram, m_facebook})
        field->setTextDirection(Qt::LeftToRight);

    m_hoursEditor = new OpeningHoursEditor;
    // The editor asks for a day's error by number, while the binder keeps errors under keys and
    // reports "none" as an empty text; this lookup translates between the two.
    m_hoursEditor->setErrorLookup([fields = m_fields](int day) -> std::optional<QString> {
        const QString error = fields->error(F::openingHoursDay(day));
        return error.isEmpty() ? std::nullopt : std::optional<QString>(error);
    });
    // Days count from 1 to 7, and each has an error key of its own. The text handed over is
    // ignored, because `refreshErrors` makes the editor fetch the errors through the lookup set
    // above.
    for (int day = 1; day <= 7; ++day)
        m_fields->bindError(F::openingHoursDay(day), [this](const QString &) { m_hoursEditor->refreshErrors(); }, m_hoursEditor);
    // A day whose closing time is its opening time gets its own sentence, not the kit's range text.
    m_fields->setMessages([this](const QString &key) {
        // The added dot limits the match to keys below `openingHours`; the bare key and those of
        // other fields get an empty map and so no wording of their own.
        return key.startsWith(F::openingHours + QLatin1Char('.'))
            ? ReasonMessages{{ValidationReason::invalidRange, AppLocalizations::of(this).venueHoursSameTimes()}}
            : ReasonMessages{};
    });
    addField(m_hoursEditor);

    m_guestHeading = formHeading();
    addField(m_guestHeading);
    m_rules = addText(F::rules, &T::venueHouseRules, recordValue(&VenueProfile::rules), 3);
    addField(m_rules);
    m_parking = addText(F::parking, &T::venueParking, recordValue(&VenueProfile::parking), 2);
    addField(m_parking);
    m_accessibility = addText(F::accessibility, &T::venueAccessibility, recordValue(&VenueProfile::accessibility), 2);
    addField(m_accessibility);

    m_activeSwitch = new AppSwitchTile(QString(), m_active);
    addField(m_activeSwitch);
    // The marketplace section is told as well because its warning depends on the active state. The
    // pointer is tested when the switch is used, since the section is built after this connection,
    // or not at all.
    connect(m_activeSwitch, &AppSwitchTile::changed, this, [this](bool active) {
        m_active = active;
        m_activeSwitch->setValue(active);
        if (m_marketplace)
            m_marketplace->showValues(m_published, m_active, m_contacts);
    });

    // Read once while building: turning the marketplace on or off later neither adds nor removes
    // the section in an open form.
    if (container.read(marketplaceEnabledProvider)) {
        // Has to come after the contact fields are bound, as the section's constructor already
        // calls `typedContacts()`.
        m_marketplace = new VenueMarketplaceSection(container, [this] { return typedContacts(); });
        addField(m_marketplace);
        m_marketplace->showValues(m_published, m_active, m_contacts);
        connect(m_marketplace, &VenueMarketplaceSection::publishedChanged, this, [this](bool published) {
            m_published = published;
            m_marketplace->showValues(m_published, m_active, m_contacts);
        });
        connect(m_marketplace, &VenueMarketplaceSection::kindsChanged, this, [this](const QSet<ContactKind> &kinds) {
            m_contacts = kinds;
            m_marketplace->showValues(m_published, m_active, m_contacts);
        });
        // These five fields supply the values behind the contact kinds, so an edit in one of them
        // can add a kind to the missing note or take it away.
        for (AppTextField *field : {m_phone, m_email, m_website, m_instagram, m_facebook})
            connect(field, &AppTextField::changed, m_marketplace, &VenueMarketplaceSection::contactsEdited);
    }

    if (m_venue) {
        // Runs after the last field is bound, so that each one receives its part of the record.
        m_fields->load(m_venue->profile);
        // The section worked out its note while the fields were still empty; without this second
        // pass it could name contacts that the record does hold.
        if (m_marketplace)
            m_marketplace->contactsEdited();
    }
    // Filled before `changed` is connected, so the first fill cannot arrive in `hoursChanged` as
    // an edit.
    m_hoursEditor->setHours(m_hours);
    connect(m_hoursEditor, &OpeningHoursEditor::changed, this, &VenueProfileForm::hoursChanged);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a venue"); });
    retranslate();
}

// `label` is a pointer to a method of the texts, not a text, so the binder can ask for it again in
// another language. With `lines` above 1, minimum and maximum are equal: 4 gives a field of
// exactly four lines.
template <typename V>
AppTextField *VenueProfileForm::addText(const QString &key, QString (AppLocalizations::*label)() const,
                                        RecordValue<VenueProfile, V> value, int lines)
{
    auto *field = new AppTextField(QString());
    if (lines > 1) {
        field->setMaxLines(lines);
        field->setMinLines(lines);
    }
    m_fields->bind(key, field, label, std::move(value));
    return field;
}

// Reports just the days that differ, so a change to day 3 marks the key of day 3 as edited and
// leaves the other six alone.
void VenueProfileForm::hoursChanged(const WeeklyHours &hours)
{
    QStringList changedDays;
    for (int day = 1; day <= 7; ++day) {
        if (m_hours.on(day) != hours.on(day))
            changedDays.append(VenueFields::openingHoursDay(day));
    }
    // Must follow the comparison above: stored any earlier, the old and new hours would be equal
    // and no day would count as changed.
    m_hours = hours;
    m_hoursEditor->setHours(m_hours);
    if (!changedDays.isEmpty())
        m_fields->edited(changedDays);
}

// The form starts to follow shared state here, not in its constructor. The observers take `this`
// as their first argument and read `m_country` and `m_timeZone` when they run, so a list that
// arrives late or again is shown with the current choice, not the one the form opened with.
void VenueProfileForm::opened(ProviderContainer &container)
{
    // The form belongs to the organization it was opened for: it closes when that ends (a sign-out,
    // another organization) rather than save into another one.
    const std::optional<QString> organization = container.read(sessionOrganizationIdProvider);
    // Compares with the id captured at opening, so an empty id after a sign-out counts as a change
    // too. Dismissing passes no venue along, unlike the `close` in `save()`.
    observeChanges(this, container, sessionOrganizationIdProvider, [this, organization](const std::optional<QString> &now) {
        if (now != organization) {
            if (AppOverlayRoute *route = AppOverlayRoute::of(this))
                route->dismiss();
        }
    });
    // Ties the fields to the same provider whose notifier `save()` calls.
    m_fields->follow(this, container, venueEditorProvider);
    m_countryField->setOnRetry(invalidating(container, countriesProvider));
    observe(this, container, countriesProvider, [this](const AsyncValue<QList<CountryOption>> &countries) {
        std::optional<CountryOption> chosen;
        // While the list is loading or failed there is nothing to search, and `chosen` stays
        // empty. `m_country` is not touched, so a code the list does not contain shows as no
        // choice but is still written by `profile()`.
        if (countries.hasValue() && m_country) {
            for (const CountryOption &country : countries.value()) {
                if (country.id == *m_country)
                    chosen = country;
            }
        }
        m_countryField->showOptions<CountryOption>(
            countries, chosen, [](const CountryOption &country) { return country.name; },
            [this](const CountryOption &country) {
                m_country = country.id;
                m_fields->edited({VenueFields::countryCode});
            });
    });
    m_zoneField->setOnRetry(invalidating(container, timeZonesProvider));
    observe(this, container, timeZonesProvider, [this](const AsyncValue<QStringList> &zones) {
        AsyncValue<QList<QString>> shown = zones;
        // Lists that are loading or failed pass through unchanged. The comparison is exact, and
        // the zone is added at the end: for a list of A and B and a venue in C the field offers A,
        // B, C.
        if (zones.hasValue() && m_timeZone && !zones.value().contains(*m_timeZone)) {
            // The venue's own zone stays selectable when the list lacks it.
            QStringList withOwn = zones.value();
            withOwn.append(*m_timeZone);
            shown = AsyncValue<QList<QString>>::data(withOwn);
        }
        m_zoneField->showOptions<QString>(
            shown, m_timeZone, [](const QString &zone) { return zone; },
            [this](const QString &zone) {
                m_timeZone = zone;
                m_fields->edited({VenueFields::timezone});
            });
    });
}

// Reads all bound fields into a throwaway profile and keeps its contacts. The addresses are not
// trimmed here as they are in `profile()`.
ContactInfo VenueProfileForm::typedContacts() const
{
    VenueProfile typed;
    m_fields->read(typed);
    return typed.contacts;
}

// Builds on an empty profile, not on the loaded one, so a value that is neither bound to a field
// nor assigned here is lost on saving. A new member of `VenueProfile` therefore needs one or the
// other.
VenueProfile VenueProfileForm::profile() const
{
    const std::optional<VenueProfile> initial = m_venue ? std::optional<VenueProfile>(m_venue->profile) : std::nullopt;
    VenueProfile profile;
    m_fields->read(profile); // texts only: every value reads
    // Addresses go without the blanks around them; the phone goes as typed.
    for (std::optional<QString> *address : {&profile.contacts.email, &profile.contacts.website,
                                             &profile.contacts.instagram, &profile.contacts.facebook}) {
        if (*address)
            *address = address->value().trimmed();
    }
    profile.address.countryCode = m_country.value_or(QString());
    profile.timeZone = m_timeZone.value_or(QString());
    // The form has no field for the location, nor for the facilities below, so both come from the
    // venue as it was when the form opened; a new venue starts with neither.
    profile.location = initial ? initial->location : std::nullopt;
    profile.hours = m_hours;
    profile.facilityCodes = initial ? initial->facilityCodes : QSet<QString>();
    profile.isActive = m_active;
    profile.isPublished = m_published;
    profile.publicContacts = m_contacts;
    return profile;
}

// Ends quietly without a container, after a failed save, or when the form is gone. After a failure
// the sheet stays open with what was typed, ready for another try.
QCoro::Task<void> VenueProfileForm::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The form can be destroyed while the save is under way, so after the wait it is reached
    // through this pointer and not through `this`.
    const QPointer<VenueProfileForm> form(this);
    // `profile()` is taken before the wait, so edits made while saving is under way are not part
    // of it. `m_venue` tells the editor which venue is being changed and is empty for a new one.
    QCoro::Task<Outcome<Venue>> saving = container->read(venueEditorProvider.notifier()).save(profile(), m_venue);
    Outcome<Venue> saved = co_await std::move(saving);
    if (!saved.isOk() || !form)
        co_return;
    // The route may be missing by now; otherwise the saved venue given here is what
    // `showVenueProfileForm` returns to its caller.
    if (AppOverlayRoute *route = AppOverlayRoute::of(form))
        route->close(saved.value());
}

// The marketplace section is not called from here, because it listens for language changes itself.
void VenueProfileForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(m_venue ? texts.venueEditProfile() : texts.venuesNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_addressHeading->setText(texts.venueFormAddress());
    m_contactHeading->setText(texts.venueContact());
    m_guestHeading->setText(texts.venueGoodToKnow());
    m_activeSwitch->setTitle(texts.venueFormActive());
    m_activeSwitch->setSubtitle(texts.venueFormActiveNote());
    // Covers the labels of the bound fields, which were created with empty texts and registered
    // with a label method.
    m_fields->retranslate();
}

void VenueProfileForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The organization's country and zone are looked up for an existing venue too, though the form
// uses them for a new one alone. Without a session or an organization both stay empty and a new
// venue starts with nothing chosen.
QCoro::Task<std::optional<Venue>> showVenueProfileForm(QWidget *context, std::optional<Venue> venue)
{
    ProviderContainer &container = containerOf(context);
    std::optional<QString> country;
    std::optional<QString> zone;
    if (const std::optional<AuthSession> session = container.read(sessionProvider)) {
        if (session->organization) {
            country = session->organization->countryCode;
            zone = session->organization->timeZone;
        }
    }
    auto *form = new VenueProfileForm(std::move(venue), country, zone, container);
    QCoro::Task<std::optional<Venue>> closing = showAppSheet<Venue>(context, form);
    co_return co_await std::move(closing);
}

} // namespace velmora
