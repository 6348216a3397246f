#pragma once

// The team member form: adds a member or edits a member's details (names, job, phone, e-mail,
// venues, notes, dates, gender, photo, emergency contact and address) through `StaffActions`.

#include "core/lookup.h"
#include "core/media_item.h"
#include "features/staff/domain/staff.h"
#include "features/venues/domain/venue.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/async_value.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QSet>

#include <optional>

namespace velmora {

class AppAvatar;
class AppButton;
class AppChip;
class AppDateField;
class AppText;
class AppTextField;
class AsyncDropdownField;
class FormBinder;

// The earliest and latest birth date the form offers for `today`: from 1 January 1920 to the day
// before today, the earliest never after the latest whatever the clock says.
std::pair<QDate, QDate> staffBirthDateRange(QDate today);
// The latest hire date the form offers: 31 December of the year after today's.
QDate staffLatestHireDate(QDate today);

// "New team member" (no member) or "Team member" (editing `member`, whose details it reads once).
// A photo is picked and uploaded at once through the one photo uploader; Save sends the details
// with that photo's id through `StaffActions`, and on success closes and says "Team member saved."
// on the page that opened it. A failed save stays open with everything typed: validation errors
// under their fields (the first one focused), others in the banner.
class StaffForm final : public AppFormSheet {
    Q_OBJECT
public:
    StaffForm(std::optional<StaffMember> member, QDate today, QWidget *parent = nullptr);

    // What a save sends now.
    StaffDetails details() const;

    AppAvatar *avatar() const { return m_avatar; }
    AppButton *photoButton() const { return m_photoButton; }
    AppButton *removePhotoButton() const { return m_removePhoto; }
    AppText *photoError() const { return m_photoError; }
    AppTextField *firstNameField() const { return m_firstName; }
    AppTextField *lastNameField() const { return m_lastName; }
    AsyncDropdownField *jobField() const { return m_job; }
    AppTextField *phoneField() const { return m_phone; }
    AppTextField *emailField() const { return m_email; }
    // One chip per venue of the venue options, in their order.
    const QList<AppChip *> &venueChips() const { return m_venueChips; }
    AppTextField *notesField() const { return m_notes; }
    AppDateField *hireDateField() const { return m_hireDate; }
    AppDateField *birthDateField() const { return m_birthDate; }
    AppChip *maleChip() const { return m_male; }
    AppChip *femaleChip() const { return m_female; }
    AppText *genderError() const { return m_genderError; }
    AppTextField *emergencyNameField() const { return m_emergencyName; }
    AppTextField *emergencyPhoneField() const { return m_emergencyPhone; }
    AppTextField *addressField() const { return m_address; }
    // Shown only when editing a member whose pay the signed-in member sees.
    AppText *payNote() const { return m_payNote; }

    // The form's own moves, as its fields make them.
    void choosePosition(const QString &id);
    void toggleVenue(const QString &venueId, bool on);
    void chooseHireDate(std::optional<QDate> day);
    void chooseBirthDate(std::optional<QDate> day);
    void toggleGender(Gender gender, bool on);
    void removePhoto();

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showState();
    void refreshPhoto();
    void refreshJob();
    void refreshVenues();
    void refreshGender();
    QCoro::Task<void> pickPhoto();
    QCoro::Task<void> save();

    std::optional<StaffMember> m_member;
    QDate m_today;
    std::optional<QString> m_positionId;
    QSet<QString> m_venueIds;
    std::optional<MediaItem> m_photo;
    std::optional<QDate> m_hireDay;
    std::optional<QDate> m_birthDay;
    std::optional<Gender> m_gender;
    quint64 m_uploadOwner;
    SubmitState m_staffState;
    SubmitState m_uploadState;
    AsyncValue<QList<Lookup>> m_positions;
    AsyncValue<QList<VenueSummary>> m_venues;

    AppAvatar *m_avatar;
    AppButton *m_photoButton;
    AppButton *m_removePhoto;
    AppText *m_photoError;
    AppTextField *m_firstName;
    AppTextField *m_lastName;
    AsyncDropdownField *m_job;
    AppTextField *m_phone;
    AppTextField *m_email;
    AppText *m_worksAt;
    AppText *m_worksAtNote;
    QWidget *m_venueRow;
    QList<AppChip *> m_venueChips;
    AppTextField *m_notes;
    AppText *m_personal;
    AppDateField *m_hireDate;
    AppDateField *m_birthDate;
    AppText *m_genderLabel;
    AppChip *m_male;
    AppChip *m_female;
    AppText *m_genderError;
    AppTextField *m_emergencyName;
    AppTextField *m_emergencyPhone;
    AppTextField *m_address;
    AppText *m_payNote;
    FormBinder *m_fields;
};

// Opens the form over the page of `context` for `member`, or for a new member without one;
// completes when the sheet closes.
QCoro::Task<void> showStaffForm(QWidget *context, std::optional<StaffMember> member = std::nullopt);

} // namespace velmora
