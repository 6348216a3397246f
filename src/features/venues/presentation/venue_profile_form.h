#pragma once

// The venue profile form: a new venue, or the profile of one (name, description, address, country
// and zone, contacts, weekly hours, guest information, the active switch and, while the marketplace
// is on, the marketplace section). It saves through `VenueEditor`; the location, the facilities
// and the photos of a venue travel through a save unchanged, as do its marketplace values while
// the marketplace is off. The fields are declared once to a `FormBinder` under the keys of
// `VenueFields`.

#include "features/venues/domain/venue.h"
#include "kit/design_system/app_sheet.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppChip;
class AppLocalizations;
class AppSwitchTile;
class AppText;
class AppTextField;
class AsyncDropdownField;
class FormBinder;
template <typename R, typename V>
struct RecordValue;
class OpeningHoursEditor;
class ProviderContainer;
class VelmoraNote;

// The label of a contact kind ("Phone", "WhatsApp" …) in the language of `view`.
QString contactKindLabel(const QWidget *view, ContactKind kind);

// The form's marketplace block: the heading and what Velmora shows, "Show on Velmora" with its
// warning, and a chip per contact kind with a note naming chosen kinds whose value is still empty.
// It holds nothing of its own: the form sets the values and hears the changes.
class VenueMarketplaceSection final : public QWidget {
    Q_OBJECT
public:
    VenueMarketplaceSection(ProviderContainer &container, std::function<ContactInfo()> contacts,
                            QWidget *parent = nullptr);

    void showValues(bool published, bool active, const QSet<ContactKind> &kinds);
    // The contact fields changed: the note follows at once.
    void contactsEdited();

    AppSwitchTile *publishedSwitch() const { return m_published; }
    VelmoraNote *warning() const { return m_warning; }
    QList<AppChip *> chips() const { return m_chips; }
    VelmoraNote *missingNote() const { return m_missing; }

Q_SIGNALS:
    void publishedChanged(bool published);
    void kindsChanged(const QSet<ContactKind> &kinds);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    std::function<ContactInfo()> m_contacts;
    bool m_isPublished = false;
    bool m_isActive = true;
    QSet<ContactKind> m_kinds;
    QString m_host;
    AppText *m_heading;
    AppText *m_about;
    AppSwitchTile *m_published;
    VelmoraNote *m_warning;
    AppText *m_contactsLabel;
    AppText *m_contactsNote;
    QList<AppChip *> m_chips;
    VelmoraNote *m_missing;
};

class VenueProfileForm final : public AppFormSheet {
    Q_OBJECT
public:
    // `organization` gives a new venue its country and zone (the signed-in member's, when known);
    // `marketplace`: whether the marketplace section is built.
    VenueProfileForm(std::optional<Venue> venue, std::optional<QString> organizationCountry,
                     std::optional<QString> organizationZone, ProviderContainer &container, QWidget *parent = nullptr);

    // Builds the profile from the fields and saves it; a saved venue closes the sheet with it.
    QCoro::Task<void> save();
    // The profile the fields hold now.
    VenueProfile profile() const;

    AppTextField *nameField() const { return m_name; }
    AppTextField *descriptionField() const { return m_description; }
    AppTextField *streetField() const { return m_line; }
    AppTextField *cityField() const { return m_city; }
    AppTextField *phoneField() const { return m_phone; }
    AppTextField *emailField() const { return m_email; }
    AppTextField *websiteField() const { return m_website; }
    AppTextField *instagramField() const { return m_instagram; }
    AppTextField *facebookField() const { return m_facebook; }
    AppTextField *rulesField() const { return m_rules; }
    AppTextField *parkingField() const { return m_parking; }
    AppTextField *accessibilityField() const { return m_accessibility; }
    AsyncDropdownField *countryField() const { return m_countryField; }
    AsyncDropdownField *timeZoneField() const { return m_zoneField; }
    OpeningHoursEditor *hoursEditor() const { return m_hoursEditor; }
    AppSwitchTile *activeSwitch() const { return m_activeSwitch; }
    // Null while the marketplace is off.
    VenueMarketplaceSection *marketplaceSection() const { return m_marketplace; }


protected:
    // Follows the editor's state, the countries and the zones.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    // A text field of `key` showing `value` of the profile.
    template <typename V>
    AppTextField *addText(const QString &key, QString (AppLocalizations::*label)() const,
                          RecordValue<VenueProfile, V> value, int lines = 1);
    void hoursChanged(const WeeklyHours &hours);
    void retranslate();
    ContactInfo typedContacts() const;

    std::optional<Venue> m_venue;
    std::optional<QString> m_country;
    std::optional<QString> m_timeZone;
    WeeklyHours m_hours;
    bool m_active = true;
    bool m_published = false;
    QSet<ContactKind> m_contacts;
    FormBinder *m_fields;

    AppTextField *m_name;
    AppTextField *m_description;
    AppText *m_addressHeading;
    AppTextField *m_line;
    AppTextField *m_city;
    AsyncDropdownField *m_countryField;
    AsyncDropdownField *m_zoneField;
    AppText *m_contactHeading;
    AppTextField *m_phone;
    AppTextField *m_email;
    AppTextField *m_website;
    AppTextField *m_instagram;
    AppTextField *m_facebook;
    OpeningHoursEditor *m_hoursEditor;
    AppText *m_guestHeading;
    AppTextField *m_rules;
    AppTextField *m_parking;
    AppTextField *m_accessibility;
    AppSwitchTile *m_activeSwitch;
    VenueMarketplaceSection *m_marketplace = nullptr;
};

// Opens the profile form over the page of `context` (a bottom sheet in a compact window, a dialog
// otherwise): the saved venue, or nothing when it was closed without saving.
QCoro::Task<std::optional<Venue>> showVenueProfileForm(QWidget *context, std::optional<Venue> venue);

} // namespace velmora
