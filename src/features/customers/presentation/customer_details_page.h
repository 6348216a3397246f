/*
 * Declares a page widget built around one customer id, with accessors that hand out its buttons,
 * texts, picture card and bookings list. The id is held apart from the customer, which is
 * optional, so the page can exist before a customer is there to show. The private methods split
 * the work between showing a customer, showing its actions, setting texts and running the delete
 * and booking link flows.
 */
#pragma once

// The customer details page ("/customers/<id>"): the customer's contact card, ID picture card and
// bookings, with "Edit", "New booking", "Send booking link" and "Delete contractor" by the member's
// permissions.

#include "features/bookings/domain/booking.h"
#include "features/customers/domain/customer.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppSection;
class AppText;
class AsyncView;
class IdPictureCard;

class CustomerDetailsPage final : public AppPage {
    Q_OBJECT
public:
    explicit CustomerDetailsPage(QString customerId, QWidget *parent = nullptr);

    const QString &customerId() const { return m_customerId; }
    AppButton *editButton() const { return m_edit; }
    AppButton *newBookingButton() const { return m_newBooking; }
    AppButton *sendLinkButton() const { return m_sendLink; }
    AppButton *deleteButton() const { return m_delete; }
    AppSection *contactSection() const { return m_contact; }
    AppText *phoneText() const { return m_phone; }
    AppText *emailText() const { return m_email; }
    AppText *notesText() const { return m_notes; }
    IdPictureCard *pictureCard() const { return m_picture; }
    PagedSliverList<BookingSummary> *bookings() const { return m_bookings; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showCustomer(const Customer &customer);
    void showActions();
    void retranslate();
    void askToDelete();
    QCoro::Task<void> sendBookingLink();

    QString m_customerId;
    // Empty by default, so code that reads it must first check that a customer is held; the id
    // above has no such state.
    std::optional<Customer> m_customer;
    // Both flags start as false, so no permission counts as given until one is set.
    bool m_canBook = false;
    bool m_canEdit = false;
    AsyncView *m_async;
    AppButton *m_edit;
    AppButton *m_newBooking;
    AppButton *m_sendLink;
    AppButton *m_delete;
    AppSection *m_contact;
    AppTapArea *m_phoneRow;
    AppText *m_phone;
    AppTapArea *m_emailRow;
    AppText *m_email;
    AppText *m_notesLabel;
    AppText *m_notes;
    // Null by default, so callers of pictureCard() must allow for null. The pointers without an
    // initial value must be set by the constructor before an accessor reads them.
    IdPictureCard *m_picture = nullptr;
    QVBoxLayout *m_side;
    AppSection *m_bookingsSection;
    PagedSliverList<BookingSummary> *m_bookings;
};

} // namespace velmora
