#pragma once

// The new-link sheet: a general link (optionally named, for every venue, one venue or one hall) or
// a personal link for one contractor, typed in or picked from the customers, open for a number of
// days. It writes through `BookingLinkEditor` and shows its busy flag and failure through a
// `FormBinder` (keys of `BookingLinkFields`).
//
//     QCoro::Task<std::optional<BookingLink>> made = newBookingLink(this, customer.id);
//
// A sheet belongs to the page it was opened from: it sees that page's provider scope and ends with
// none when the page goes away.

#include "features/booking_links/domain/booking_link.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/provider_container.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace velmora {

class AppButton;
class AppFieldRow;
class AppNumberField;
class AppTabBar;
class AppText;
class AppTextField;
class AsyncDropdownField;
class FormBinder;

class BookingLinkSheet final : public AppFormSheet {
    Q_OBJECT
public:
    // A customer id makes the link personal, with that customer picked.
    BookingLinkSheet(BookingLinkKind kind, std::optional<QString> customerId, QWidget *parent = nullptr);

    // The kinds the tabs offer, in order.
    static QList<BookingLinkKind> offeredKinds();

    BookingLinkKind kind() const { return m_kind; }
    const std::optional<QString> &venueId() const { return m_venueId; }
    const std::optional<QString> &hallId() const { return m_hallId; }
    const std::optional<QString> &customerId() const { return m_customerId; }
    bool fromCustomer() const { return m_fromCustomer; }

    AppTabBar *kindTabs() const { return m_tabs; }
    AppText *kindHelpText() const { return m_kindHelp; }
    AsyncDropdownField *venueField() const { return m_venue; }
    AsyncDropdownField *hallField() const { return m_hall; }
    AppText *contractorHeading() const { return m_contractorHeading; }
    // Made when the contractor is first picked rather than typed; null before.
    CustomerPicker *customerPicker() const { return m_picker; }
    AppTextField *firstNameField() const { return m_firstName; }
    AppTextField *lastNameField() const { return m_lastName; }
    AppTextField *phoneField() const { return m_phone; }
    AppTextField *emailField() const { return m_email; }
    AppButton *switchButton() const { return m_switch; }
    AppNumberField *validDaysField() const { return m_validDays; }
    AppTextField *nameField() const { return m_name; }
    FormBinder *fields() const { return m_fields; }


protected:
    // Follows the editor, the venue options, the chosen venue's halls and the session.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void chooseKind(BookingLinkKind kind);
    void chooseVenue(std::optional<QString> venueId);
    void switchContact();
    void showVenues();
    void listenToHalls();
    void showHalls();
    void showKindParts();
    void ensurePicker();
    void showPickerError(const QString &error);
    void showState(const SubmitState &state);
    void retranslate();
    void submit();

    BookingLinkKind m_kind;
    std::optional<QString> m_venueId;
    std::optional<QString> m_hallId;
    std::optional<QString> m_customerId;
    bool m_fromCustomer;
    bool m_canSeeCustomers = false;
    QString m_pickerErrorText;
    ProviderSubscription m_hallsListener;
    SubmitState m_state;

    AppTabBar *m_tabs;
    AppText *m_kindHelp;
    AsyncDropdownField *m_venue;
    AsyncDropdownField *m_hall;
    QWidget *m_personal;
    AppText *m_contractorHeading;
    QWidget *m_pickerBox;
    QPointer<CustomerPicker> m_picker;
    QWidget *m_typed;
    AppTextField *m_firstName;
    AppTextField *m_lastName;
    AppTextField *m_phone;
    AppTextField *m_email;
    AppButton *m_switch;
    AppNumberField *m_validDays;
    AppTextField *m_name;
    FormBinder *m_fields;
};

// Opens the new-link sheet over the page of `context`: personal with `customerId` picked when one
// is given (whatever `kind` says), else of `kind`. The made link, or none when the sheet was closed
// without one.
QCoro::Task<std::optional<BookingLink>> newBookingLink(QWidget *context, std::optional<QString> customerId = std::nullopt,
                                                       BookingLinkKind kind = BookingLinkKind::general);

} // namespace velmora
