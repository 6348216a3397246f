/*
 * Builds the form that adds or edits a team member, and opens it as a sheet. Texts live in their
 * fields and are read through the binder, while the position, venues, dates, gender and photo are
 * held in members that the choose, toggle and remove methods change; `details()` joins both into
 * what Save sends. Once `opened()` has run, four observed providers feed it: the staff actions and
 * the photo uploader through `showState()`, the positions and the venues through their own refresh
 * methods. A photo is uploaded as soon as it is picked, but reaches the member only with Save,
 * which does nothing while an upload runs.
 */
#include "features/staff/presentation/widgets/staff_forms.h"

#include "features/lookups/presentation/lookup_providers.h"
#include "features/media/presentation/photo_uploader.h"
#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/staff_state.h"
#include "features/staff/presentation/widgets/staff_sheet_closing.h"
#include "features/venues/domain/venue.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "kit/media_picker/media_picker.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/picked_image_text.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "shared/state/venue_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

constexpr int staffAvatarSize = 64;
// The form's rows of two fields stack below this width.
constexpr int staffFormRowWidth = 420;

// Every key the form shows an error for; a failure naming one of them makes the banner say
// "Check the fields marked below." ("venueIds" has no field of its own and shows only so).
const QStringList staffFormKeys{StaffFields::firstName,
                                StaffFields::lastName,
                                StaffFields::phone,
                                StaffFields::email,
                                StaffFields::position,
                                StaffFields::venueIds,
                                StaffFields::notes,
                                StaffFields::hireDate,
                                StaffFields::birthDate,
                                StaffFields::gender,
                                StaffFields::photoId,
                                StaffFields::emergencyContactName,
                                StaffFields::emergencyContactPhone,
                                StaffFields::address};

// An empty text becomes no value, so that "nothing chosen" has one form only in the details and
// never travels as an empty id.
std::optional<QString> optionalText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

AppText *secondaryText(AppTextStyle style)
{
    auto *text = new AppText(QString(), style);
    text->setColor(AppColors::color(AppColors::mutedInk));
    return text;
}

// Starts hidden and without text, so that it is not shown until `showErrorText` gives it a
// sentence.
AppText *errorText()
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setColor(AppColors::color(AppColors::error));
    text->setVisible(false);
    return text;
}

// A widget whose children wrap, 8 apart.
QWidget *wrappingRow(AppWrapLayout *&layout)
{
    auto *row = new QWidget;
    layout = new AppWrapLayout(row, AppGaps::m, AppGaps::m);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

// The visibility follows the text: an empty error hides the line again, so clearing an error needs
// no second call.
void showErrorText(AppText *text, const QString &error)
{
    text->setText(error);
    text->setVisible(!error.isEmpty());
}

} // namespace

// The days a birth date may have, both ends included: on 10 March 2024 they run from 1 January
// 1920 to 9 March 2024, so today itself is out.
std::pair<QDate, QDate> staffBirthDateRange(QDate today)
{
    const QDate latest = today.addDays(-1);
    // On a clock set before 1920 the range still holds one day at least: it starts at the latest.
    const QDate earliest = std::min(QDate(1920, 1, 1), latest);
    return {earliest, latest};
}

// The last day of next year, whatever the day in this one: both 1 January 2024 and 31 December
// 2024 give 31 December 2025. The limit thus lies between one and almost two years ahead.
QDate staffLatestHireDate(QDate today)
{
    return QDate(today.year() + 1, 12, 31);
}

// The widgets are made without texts; `retranslate()` at the end of the body fills them in, so a
// new text belongs there and not here. `member` is moved into `m_member`, so the body must read
// `m_member`. `m_uploadOwner` marks the uploads this form starts, which lets `showState()` tell
// their failures from those of others.
StaffForm::StaffForm(std::optional<StaffMember> member, QDate today, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_member(std::move(member)), m_today(today),
      m_uploadOwner(PhotoUploader::newOwner()), m_positions(AsyncValue<QList<Lookup>>::loading()),
      m_venues(AsyncValue<QList<VenueSummary>>::loading()),
      m_avatar(new AppAvatar(QString(), QString(), staffAvatarSize)),
      m_photoButton(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_removePhoto(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small)), m_photoError(errorText()),
      m_firstName(new AppTextField(QString())), m_lastName(new AppTextField(QString())),
      m_job(new AsyncDropdownField(QString())), m_phone(new AppTextField(QString())),
      m_email(new AppTextField(QString())), m_worksAt(secondaryText(AppTextStyle::labelLarge)),
      m_worksAtNote(secondaryText(AppTextStyle::bodySmall)), m_notes(new AppTextField(QString())),
      m_personal(new AppText(QString(), AppTextStyle::titleSmall)),
      m_hireDate(new AppDateField(QString(), QDate(1970, 1, 1), staffLatestHireDate(today))),
      m_birthDate(new AppDateField(QString(), staffBirthDateRange(today).first, staffBirthDateRange(today).second)),
      m_genderLabel(secondaryText(AppTextStyle::labelLarge)), m_male(new AppChip(QString())),
      m_female(new AppChip(QString())), m_genderError(errorText()), m_emergencyName(new AppTextField(QString())),
      m_emergencyPhone(new AppTextField(QString())), m_address(new AppTextField(QString())),
      m_payNote(secondaryText(AppTextStyle::bodySmall)), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    // A new member starts from default details, so adding and editing share one path from here on.
    // The values copied below are those the binder does not hold, as it loads and reads texts
    // only.
    const StaffDetails initial = m_member ? m_member->details : StaffDetails{};
    m_positionId = initial.positionId;
    m_venueIds = initial.venueIds;
    m_photo = initial.photo;
    m_hireDay = initial.hireDate;
    m_birthDay = initial.birthDate;
    m_gender = initial.gender;

    // The photo row: the avatar, then the photo's buttons.
    m_photoButton->setLeadingIcon(AppIcon::named(QStringLiteral("add_a_photo")));
    m_removePhoto->setLeadingIcon(AppIcon::deleteOutline());
    m_removePhoto->setVariant(AppButtonVariant::destructive);
    auto *photoRow = new QWidget;
    auto *photoLayout = new QHBoxLayout(photoRow);
    photoLayout->setContentsMargins(0, 0, 0, 0);
    photoLayout->setSpacing(AppGaps::xl);
    photoLayout->addWidget(m_avatar);
    auto *photoButtons = new QWidget;
    auto *buttonsLayout = new QHBoxLayout(photoButtons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(AppGaps::m);
    buttonsLayout->addWidget(m_photoButton);
    buttonsLayout->addWidget(m_removePhoto);
    buttonsLayout->addStretch(1);
    photoLayout->addWidget(photoButtons, 1);
    addField(photoRow);
    addField(m_photoError);

    for (AppTextField *field : {m_firstName, m_lastName, m_phone, m_email, m_emergencyName, m_emergencyPhone})
        field->setInputAction(AppInputAction::next);
    // Phone numbers keep their left-to-right order in right-to-left languages too, as does the
    // e-mail address below.
    for (AppTextField *field : {m_phone, m_emergencyPhone}) {
        field->setKeyboard(AppKeyboard::phone);
        field->setTextDirection(Qt::LeftToRight);
    }
    m_email->setKeyboard(AppKeyboard::email);
    m_email->setTextDirection(Qt::LeftToRight);
    for (AppTextField *field : {m_notes, m_address}) {
        field->setKeyboard(AppKeyboard::multiline);
        field->setMaxLines(2);
        field->setMinLines(2);
    }
    m_firstName->setAutofocus(true);

    addField(new AppFieldRow({m_firstName, m_lastName}, staffFormRowWidth));
    addField(new AppFieldRow({m_job, m_phone}, staffFormRowWidth));
    addField(m_email);

    AppWrapLayout *venueLayout = nullptr;
    auto *worksAtBlock = new QWidget;
    auto *worksAtColumn = new QVBoxLayout(worksAtBlock);
    worksAtColumn->setContentsMargins(0, 0, 0, 0);
    worksAtColumn->setSpacing(AppGaps::xs);
    worksAtColumn->addWidget(m_worksAt);
    worksAtColumn->addWidget(m_worksAtNote);
    // The row stays empty here; `refreshVenues()` adds the chips once the venues are known, and
    // reaches the layout through `m_venueRow`.
    m_venueRow = wrappingRow(venueLayout);
    worksAtColumn->addSpacing(AppGaps::xs);
    worksAtColumn->addWidget(m_venueRow);
    addField(worksAtBlock);
    addField(m_notes);
    addField(m_personal);

    // The formatter is looked up at each call instead of being kept, so a day is written by the
    // language in force at that moment.
    for (AppDateField *field : {m_hireDate, m_birthDate})
        field->setFormat([field](QDate day) { return AppFormatters::of(field).date(day); });
    m_hireDate->setInitialDate(today);
    // Twenty-five years back, on the first of the month: 17 May 2024 gives 1 May 1999. The fixed
    // day keeps the date valid, since 29 February 2024 would otherwise give 29 February 1999,
    // which does not exist.
    const QDate birthStart(today.year() - 25, today.month(), 1);
    m_birthDate->setInitialDate(birthStart);
    addField(new AppFieldRow({m_hireDate, m_birthDate}, staffFormRowWidth));

    AppWrapLayout *genderLayout = nullptr;
    auto *genderBlock = new QWidget;
    auto *genderColumn = new QVBoxLayout(genderBlock);
    genderColumn->setContentsMargins(0, 0, 0, 0);
    genderColumn->setSpacing(AppGaps::s);
    genderColumn->addWidget(m_genderLabel);
    QWidget *genderRow = wrappingRow(genderLayout);
    genderLayout->addWidget(m_male);
    genderLayout->addWidget(m_female);
    genderColumn->addWidget(genderRow);
    genderColumn->addWidget(m_genderError);
    addField(genderBlock);

    addField(new AppFieldRow({m_emergencyName, m_emergencyPhone}, staffFormRowWidth));
    addField(m_address);
    addField(m_payNote);
    // Shown only when editing a member whose `payVisible` is set; a new member has no such flag,
    // so the note stays hidden.
    m_payNote->setVisible(m_member && m_member->payVisible);

    using T = AppLocalizations;
    // A binding with a `StaffDetails` member is loaded and read by the binder. Those without one
    // (position, hire date, birth date) get only their label and errors from it, and `details()`
    // adds their values from the form's own members.
    m_fields->bind(StaffFields::firstName, m_firstName, &T::staffFirstName, &StaffDetails::firstName);
    m_fields->bind(StaffFields::lastName, m_lastName, &T::staffLastName, &StaffDetails::lastName);
    m_fields->bind(StaffFields::position, m_job, &T::staffJob);
    m_fields->bind(StaffFields::phone, m_phone, &T::staffPhone, &StaffDetails::phone);
    m_fields->bind(StaffFields::email, m_email, &T::staffEmail, &StaffDetails::email);
    m_fields->bind(StaffFields::notes, m_notes, &T::staffNotes, &StaffDetails::notes);
    m_fields->bind(StaffFields::hireDate, m_hireDate, &T::staffHireDate);
    m_fields->bind(StaffFields::birthDate, m_birthDate, &T::staffBirthDate);
    m_fields->bind(StaffFields::emergencyContactName, m_emergencyName, &T::staffEmergencyName, &StaffDetails::emergencyContactName);
    m_fields->bind(StaffFields::emergencyContactPhone, m_emergencyPhone, &T::staffEmergencyPhone, &StaffDetails::emergencyContactPhone);
    m_fields->bind(StaffFields::address, m_address, &T::staffAddress, &StaffDetails::address);
    // Comes after the bindings, because it fills the fields they name.
    m_fields->load(initial);
    // The photo and the gender are not single fields that could carry an error, so the binder is
    // given a function that writes to the error line of each.
    m_fields->bindError(
        StaffFields::photoId, [this](const QString &error) { showErrorText(m_photoError, error); }, m_photoButton);
    m_fields->bindError(
        StaffFields::gender, [this](const QString &error) { showErrorText(m_genderError, error); }, m_male);
    // The container is looked up when an edit happens, not now, because the form under
    // construction need not be in a page yet. Without a container the edit is simply not reported.
    m_fields->setOnEdited([this](const QStringList &keys) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(staffActionsProvider.notifier()).edited(keys);
    });

    // The avatar's initials follow the names as they are typed.
    connect(m_firstName, &AppTextField::changed, this, &StaffForm::refreshPhoto);
    connect(m_lastName, &AppTextField::changed, this, &StaffForm::refreshPhoto);
    connect(m_photoButton, &AppButton::clicked, this,
            [this] { fireAndForget(pickPhoto(), "picking a member's photo"); });
    connect(m_removePhoto, &AppButton::clicked, this, &StaffForm::removePhoto);
    connect(m_hireDate, &AppDateField::changed, this, [this](QDate day) { chooseHireDate(day); });
    connect(m_hireDate, &AppDateField::cleared, this, [this] { chooseHireDate(std::nullopt); });
    connect(m_birthDate, &AppDateField::changed, this, [this](QDate day) { chooseBirthDate(day); });
    connect(m_birthDate, &AppDateField::cleared, this, [this] { chooseBirthDate(std::nullopt); });
    connect(m_male, &AppChip::changed, this, [this](bool on) { toggleGender(Gender::male, on); });
    connect(m_female, &AppChip::changed, this, [this](bool on) { toggleGender(Gender::female, on); });
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a team member"); });

    // The date fields take an invalid `QDate` for "no day", while the form itself keeps an empty
    // optional; the two are translated wherever a day is handed over.
    m_hireDate->setValue(m_hireDay.value_or(QDate()));
    m_birthDate->setValue(m_birthDay.value_or(QDate()));
    refreshPhoto();
    refreshGender();
    // Has to come last: it refreshes the widgets and the bound fields and ends in `showState()`,
    // all of which need the set-up above.
    retranslate();
}

// Starts from empty details, not from the member's old ones. A field of `StaffDetails` that is
// neither bound to a text nor copied here would therefore be sent with its default value, also
// when editing, so a new field needs one or the other.
StaffDetails StaffForm::details() const
{
    StaffDetails details;
    m_fields->read(details); // texts only: they read
    details.positionId = m_positionId;
    details.venueIds = m_venueIds;
    details.hireDate = m_hireDay;
    details.birthDate = m_birthDay;
    details.gender = m_gender;
    details.photo = m_photo;
    return details;
}

// The choose, toggle and remove methods share this pattern: name the key to the binder, change the
// held value, mark the sheet as edited and bring the widgets in line. Leaving out the key would
// keep the binder from learning of the edit. An empty id means no position.
void StaffForm::choosePosition(const QString &id)
{
    m_fields->edited({StaffFields::position});
    m_positionId = optionalText(id);
    setEdited(true);
    refreshJob();
}

void StaffForm::toggleVenue(const QString &venueId, bool on)
{
    m_fields->edited({StaffFields::venueIds});
    if (on)
        m_venueIds.insert(venueId);
    else
        m_venueIds.remove(venueId);
    setEdited(true);
    // The venues have not changed since the last refresh, so this only reselects the chips. That
    // matters because the call can come from a chip's own signal, and making the chips again would
    // delete that chip while it is still emitting.
    refreshVenues();
}

// An empty `day` clears the date. The value is written back to the field as well, so that a call
// from code shows just like a choice made in the field.
void StaffForm::chooseHireDate(std::optional<QDate> day)
{
    m_fields->edited({StaffFields::hireDate});
    m_hireDay = day;
    m_hireDate->setValue(day.value_or(QDate()));
    setEdited(true);
}

void StaffForm::chooseBirthDate(std::optional<QDate> day)
{
    m_fields->edited({StaffFields::birthDate});
    m_birthDay = day;
    m_birthDate->setValue(day.value_or(QDate()));
    setEdited(true);
}

// The two chips act as one choice that can also be empty. With male held, switching female on
// stores female and `refreshGender()` deselects male; a late "off" from male then changes nothing,
// as male is no longer the held value. Switching off the held one leaves no gender.
void StaffForm::toggleGender(Gender gender, bool on)
{
    m_fields->edited({StaffFields::gender});
    if (on)
        m_gender = gender;
    else if (m_gender == gender)
        m_gender.reset();
    setEdited(true);
    refreshGender();
}

// Only lets go of the photo in the form. Nothing is sent from here; the member loses the photo
// when the details are saved without it.
void StaffForm::removePhoto()
{
    m_fields->edited({StaffFields::photoId});
    m_photo.reset();
    setEdited(true);
    refreshPhoto();
}

void StaffForm::refreshPhoto()
{
    // Trimming drops the joining space when one name is missing: "Ana" with no last name gives
    // "Ana", and two empty names give an empty text, for which the avatar gets "?".
    const QString typed = (m_firstName->text() + QLatin1Char(' ') + m_lastName->text()).trimmed();
    m_avatar->setName(typed.isEmpty() ? QStringLiteral("?") : typed);
    // The thumbnail is preferred, with the full picture's address when there is none; without a
    // photo the empty address leaves the avatar to the name.
    m_avatar->setPhotoUrl(m_photo ? m_photo->thumbnailUrl.value_or(m_photo->url) : QString());
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_photoButton->setLabel(m_photo ? texts.staffChangePhoto() : texts.staffAddPhoto());
    m_removePhoto->setVisible(m_photo.has_value());
}

void StaffForm::refreshJob()
{
    QStringList ids;
    if (const QList<Lookup> *positions = m_positions.valueOrNull()) {
        for (const Lookup &position : *positions)
            ids.append(position.id);
    }
    // Turns the state of the positions into the same state of their ids, since the drop-down works
    // with ids. A value is asked for first, so the options stay listed whenever there is one, and
    // an error counts only without it.
    const AsyncValue<QList<QString>> options = m_positions.hasValue() ? AsyncValue<QList<QString>>::data(ids)
        : m_positions.hasError() ? AsyncValue<QList<QString>>::error(m_positions.error())
                                 : AsyncValue<QList<QString>>::loading();
    m_job->showOptions<QString>(
        options, m_positionId,
        [this](const QString &id) {
            // An id that the list does not hold, such as a member's position while the list has
            // not arrived, is shown as it stands instead of as an empty label.
            if (const QList<Lookup> *positions = m_positions.valueOrNull()) {
                for (const Lookup &position : *positions) {
                    if (position.id == id)
                        return position.name;
                }
            }
            return id;
        },
        [this](const QString &id) { choosePosition(id); });
}

void StaffForm::refreshVenues()
{
    // While the venues load or after they failed, the list counts as empty, so the chips go and
    // the row hides. `m_venueIds` is left alone: the choices come back with the chips, and
    // `details()` carries them meanwhile.
    const QList<VenueSummary> venues = m_venues.hasValue() ? m_venues.value() : QList<VenueSummary>();
    // The chips are made again only when the venues change; a choice only reselects them.
    bool same = venues.size() == m_venueChips.size();
    // Compares place by place, so a renamed venue or a changed order also makes the chips again.
    // `same` starts from equal sizes, which keeps `at(i)` within both lists.
    for (qsizetype i = 0; same && i < venues.size(); ++i)
        same = m_venueChips.at(i)->property("venueId").toString() == venues.at(i).id
            && m_venueChips.at(i)->label() == venues.at(i).name;
    if (!same) {
        // The chips are deleted at once, so the list must be cleared before anything reads it
        // again.
        qDeleteAll(m_venueChips);
        m_venueChips.clear();
        for (const VenueSummary &venue : venues) {
            auto *chip = new AppChip(venue.name, false, AppIcon::venue());
            chip->setProperty("venueId", venue.id);
            // The id is copied into the connection, because `venue` belongs to a list that ends
            // with this method.
            connect(chip, &AppChip::changed, this, [this, id = venue.id](bool on) { toggleVenue(id, on); });
            m_venueRow->layout()->addWidget(chip);
            m_venueChips.append(chip);
        }
    }
    for (AppChip *chip : std::as_const(m_venueChips))
        chip->setSelected(m_venueIds.contains(chip->property("venueId").toString()));
    m_venueRow->setVisible(!m_venueChips.isEmpty());
}

void StaffForm::refreshGender()
{
    m_male->setSelected(m_gender == Gender::male);
    m_female->setSelected(m_gender == Gender::female);
}

// Joins the states of saving and uploading into one banner and one busy state. It runs on each
// change of either, and from `retranslate()`, where the container may still be absent; the
// upload's failure is then left out.
void StaffForm::showState()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    std::optional<QString> banner = FailureText::formError(kit, m_staffState.failure, staffFormKeys);
    // A failed save comes first; the upload's failure is looked at only when there is none.
    if (!m_staffState.failure) {
        // The upload's failure shows here only when this form started the batch that failed.
        const FailurePtr upload = findContainer(this)
            ? findContainer(this)->read(photoUploaderProvider.notifier()).failureOf(m_uploadOwner)
            : nullptr;
        if (upload)
            banner = FailureText::formError(kit, upload, {});
    }
    showSubmitState(m_staffState.busy || m_uploadState.busy, banner);
    m_photoButton->setBusy(m_uploadState.busy);
    m_removePhoto->setEnabled(!m_uploadState.busy);
    // The fields follow the save alone: a running or failed upload shows in the banner and the
    // photo button, not under them.
    m_fields->show(m_staffState.failure, m_staffState.busy);
}

// Runs at the end of construction and at each change of language. The job, photo and banner are
// refreshed too, since their texts depend on the language; the venue chips are not, as they show
// the venues' own names.
void StaffForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(m_member ? texts.staffFormEdit() : texts.staffFormNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_removePhoto->setLabel(texts.staffRemovePhoto());
    m_email->setHint(texts.staffEmailHint());
    m_worksAt->setText(texts.staffWorksAt());
    m_worksAtNote->setText(texts.staffWorksAtNote());
    m_personal->setText(texts.staffPersonalDetails());
    for (AppDateField *field : {m_hireDate, m_birthDate}) {
        field->setPlaceholder(texts.staffDateNotSet());
        field->setClearable(texts.staffClearDate());
    }
    m_genderLabel->setText(texts.staffGender());
    m_male->setLabel(StaffLabels::gender(texts, Gender::male));
    m_female->setLabel(StaffLabels::gender(texts, Gender::female));
    m_payNote->setText(texts.staffPayNote());
    refreshPhoto();
    refreshJob();
    m_fields->retranslate();
    showState();
}

void StaffForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// The providers can be observed only from here on, as the container comes with the call. Until
// their first values arrive, the positions and venues stay in the loading state the constructor
// gave them.
void StaffForm::opened(ProviderContainer &container)
{
    observe(this, container, staffActionsProvider, [this](const SubmitState &state) {
        m_staffState = state;
        showState();
    });
    observe(this, container, photoUploaderProvider, [this](const SubmitState &state) {
        m_uploadState = state;
        showState();
    });
    observe(this, container, staffPositionsProvider, [this](const AsyncValue<QList<Lookup>> &positions) {
        m_positions = positions;
        refreshJob();
    });
    // Retry invalidates the provider, and the outcome comes back through the observer above, so
    // nothing more has to be refreshed here.
    m_job->setOnRetry(invalidating(container, staffPositionsProvider));
    observe(this, container, venueOptionsProvider, [this](const AsyncValue<QList<VenueSummary>> &venues) {
        m_venues = venues;
        refreshVenues();
    });
}

QCoro::Task<void> StaffForm::pickPhoto()
{
    // The form can be closed while the picker or the upload is awaited. `self` turns null then,
    // and has to be checked after each `co_await` before any member is touched.
    const QPointer<StaffForm> self(this);
    ProviderContainer *container = findContainer(this);
    if (!container || m_uploadState.busy)
        co_return;
    // Holding the shared pointer keeps the picker alive for as long as it is awaited.
    const std::shared_ptr<MediaPicker> picker = container->read(mediaPickerProvider);
    const PickedImages picked = co_await picker->pickImages(false);
    if (!self)
        co_return;
    // No image means that nothing was picked or that everything was refused; only refusals are
    // worth a message.
    if (picked.images.isEmpty()) {
        if (!picked.refused.isEmpty())
            showAppSnackBar(this, PickedImageText::refusals(this, picked.refused));
        co_return;
    }
    // Looked up again, because the pointer taken before the wait may no longer hold.
    container = findContainer(this);
    if (!container)
        co_return;
    // Only the first image is used, even if the picker returns more. The owner goes along so that
    // `showState()` can find this upload's failure.
    QCoro::Task<Outcome<QList<MediaItem>>> uploading =
        container->read(photoUploaderProvider.notifier()).upload({picked.images.first()}, m_uploadOwner);
    const Outcome<QList<MediaItem>> uploaded = co_await std::move(uploading);
    if (!self)
        co_return;
    // A failed upload keeps the photo held before; the banner says why.
    if (!uploaded.isOk() || uploaded.value().isEmpty()) {
        showState();
        co_return;
    }
    m_fields->edited({StaffFields::photoId});
    m_photo = uploaded.value().first();
    setEdited(true);
    refreshPhoto();
    showState();
}

QCoro::Task<void> StaffForm::save()
{
    ProviderContainer *container = findContainer(this);
    // A photo on its way is not in the details yet: Save waits for it (the sheet shows busy).
    if (!container || m_uploadState.busy)
        co_return;
    // No id means a new member; with an id the save changes that member.
    const std::optional<QString> id = m_member ? std::optional<QString>(m_member->id) : std::nullopt;
    // `details()` is read here, at the start, so later changes in the form are not part of this
    // save.
    QCoro::Task<Outcome<StaffMember>> saving = container->read(staffActionsProvider.notifier()).save(details(), id);
    // The text is fetched when the report asks for it, so it follows the language of that moment.
    auto done = [this](const StaffMember &) { return AppLocalizations::of(this).staffSaved(); };
    ActionReport<StaffMember> closing = closingForm<StaffMember>(this, {.done = done}, FormCloses::withTrue);
    co_await reportResult(this, std::move(saving), std::move(closing));
}

// Completes when the sheet closes, without telling whether anything was saved: the sheet's `bool`
// is not passed on. Today is read once, so the date ranges stay fixed while the form is open, even
// past midnight.
QCoro::Task<void> showStaffForm(QWidget *context, std::optional<StaffMember> member)
{
    const QDate today = containerOf(context).read(clockProvider)->today();
    return untilStaffSheetCloses(showAppSheet<bool>(context, new StaffForm(std::move(member), today)));
}

} // namespace velmora
