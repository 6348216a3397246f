#pragma once

// The overview tab of a venue's page: read-only cards of what its profile holds (about, facilities,
// contact, opening hours, good to know) and, while the marketplace is on, its listing. The
// facilities card edits in place for a member who may manage venues. Two columns from 960 wide.

#include "features/venues/domain/venue.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

namespace velmora {

class AppBadge;
class AppDetailLayout;
class AppDetailRow;
class AppIconButton;
class AppSection;
class AppText;
class FacilityChips;

class VenueOverview final : public QWidget {
    Q_OBJECT
public:
    VenueOverview(const Venue &venue, bool canEdit, QWidget *parent = nullptr);

    AppDetailLayout *layoutView() const { return m_layout; }
    AppSection *aboutCard() const { return m_about; }
    AppSection *facilitiesCard() const { return m_facilities; }
    AppSection *contactCard() const { return m_contact; }
    AppSection *hoursCard() const { return m_hours; }
    // Null without rules, parking and accessibility.
    AppSection *guestInfoCard() const { return m_guestInfo; }
    // Null while the marketplace is off.
    QWidget *velmoraCard() const { return m_velmora; }
    // Null without the right to edit.
    AppIconButton *editFacilitiesButton() const { return m_editFacilities; }
    FacilityChips *facilityChips() const { return m_chips; }
    // The contact rows after the address, in order.
    QList<AppDetailRow *> contactRows() const { return m_contactRows; }
    // The hours rows in display order: the day's name and its range or "Closed".
    QList<QPair<AppText *, AppText *>> hoursRows() const { return m_hoursRows; }

    // Picks facilities and saves a chosen set through the venue editor.
    QCoro::Task<void> editFacilities();

protected:
    void changeEvent(QEvent *event) override;

private:
    AppSection *card(QWidget *body);
    void retranslate();

    Venue m_venue;
    bool m_canEdit;
    AppDetailLayout *m_layout = nullptr;
    AppSection *m_about;
    AppText *m_description;
    AppSection *m_facilities;
    FacilityChips *m_chips;
    AppIconButton *m_editFacilities = nullptr;
    AppSection *m_contact;
    AppDetailRow *m_addressRow;
    QList<AppDetailRow *> m_contactRows;
    AppSection *m_hours;
    QList<QPair<AppText *, AppText *>> m_hoursRows;
    AppSection *m_guestInfo = nullptr;
    QList<QPair<AppText *, AppText *>> m_guestItems;
    QWidget *m_velmora = nullptr;
    QWidget *m_velmoraContacts = nullptr;
    AppBadge *m_guests = nullptr;
};

} // namespace velmora
