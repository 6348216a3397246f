#pragma once

// The two answers to a waiting booking request, each a sheet over the page that asked:
//
//     fireAndForget(acceptRequest(this, request), "accepting a booking request");
//     fireAndForget(declineRequest(this, request), "declining a booking request");
//
// Accepting places a hold (or, for a request from a booking link, a booking awaiting its deposit)
// in the name of the contractor on file with the same phone or e-mail, one the member picks, or the
// contact added as a new contractor; the time's clashes show first. Declining closes the request
// with an optional reason the contractor sees. Both write through `RequestActions` and show its
// busy flag and failure through a `FormBinder` (keys of `MarketRequestFields`).

#include "features/booking_requests/domain/market_request.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/provider_container.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace velmora {

class AppAvatar;
class AppButton;
class AppCard;
class AppNumberField;
class AppTabBar;
class AppText;
class AppTextField;
class FormBinder;

// What the accept sheet closes with: the booking placed, and whether it was booked (awaiting its
// deposit) rather than held.
struct RequestAcceptance {
    AcceptedRequest accepted;
    bool commit = false;
};

class AcceptRequestSheet final : public AppFormSheet {
    Q_OBJECT
public:
    explicit AcceptRequestSheet(MarketRequest request, QWidget *parent = nullptr);

    const MarketRequest &request() const { return m_request; }
    bool commit() const { return m_commit; }
    bool picking() const { return m_picking; }
    const std::optional<QString> &pickedCustomerId() const { return m_pickedId; }
    // The hold's length in hours that the organization's policy gives; none until its settings load.
    std::optional<int> policyHours() const { return m_policyHours; }

    AppText *introText() const { return m_intro; }
    AppCard *conflictsBox() const { return m_conflictsBox; }
    AppText *conflictsHeading() const { return m_conflictsHeading; }
    AppText *conflictsText() const { return m_conflictLines; }
    // Only for a request from a booking link.
    AppTabBar *choiceTabs() const { return m_choice; }
    AppText *choiceHelp() const { return m_choiceHelp; }
    AppNumberField *holdHoursField() const { return m_holdHours; }
    AppText *contractorHeading() const { return m_contractorHeading; }
    AppCard *contractorCard() const { return m_contractorCard; }
    AppText *contractorName() const { return m_contractorName; }
    AppText *contractorNote() const { return m_contractorNote; }
    AppButton *pickButton() const { return m_pick; }
    // Made when the member first picks another contractor; null before.
    CustomerPicker *customerPicker() const { return m_picker; }
    FormBinder *fields() const { return m_fields; }

    // The member's moves, as the sheet's controls make them.
    void chooseCommit(bool commit);
    void togglePicking();
    void pickCustomer(const Customer &customer);

protected:
    // Follows the controller, the organization's settings (the hold policy) and the session (who
    // may pick another contractor).
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void applyPolicy(std::optional<int> hours);
    void showParts();
    void showState();
    void retranslate();
    void submit();
    QCoro::Task<void> accept(AcceptRequestInput input);

    MarketRequest m_request;
    bool m_offersCommit;
    bool m_commit = false;
    bool m_picking = false;
    bool m_canPick = false;
    bool m_holdTyped = false;
    std::optional<QString> m_pickedId;
    std::optional<int> m_policyHours;
    QString m_pickerError;
    SubmitState m_state;

    AppText *m_intro;
    AppCard *m_conflictsBox;
    AppText *m_conflictsHeading;
    AppText *m_conflictLines;
    AppTabBar *m_choice;
    AppText *m_choiceHelp;
    AppNumberField *m_holdHours;
    AppText *m_contractorHeading;
    AppCard *m_contractorCard;
    AppAvatar *m_avatar;
    AppText *m_contractorName;
    AppText *m_contractorNote;
    QWidget *m_pickerBox;
    QPointer<CustomerPicker> m_picker;
    AppButton *m_pick;
    FormBinder *m_fields;
};

class DeclineRequestSheet final : public AppFormSheet {
    Q_OBJECT
public:
    explicit DeclineRequestSheet(MarketRequest request, QWidget *parent = nullptr);

    const MarketRequest &request() const { return m_request; }
    AppText *messageText() const { return m_message; }
    AppTextField *reasonField() const { return m_reason; }

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void showState();
    void retranslate();
    QCoro::Task<void> decline();

    MarketRequest m_request;
    SubmitState m_state;
    AppText *m_message;
    AppTextField *m_reason;
    FormBinder *m_fields;
};

// Opens the accept sheet for `request` over the page of `context`. Once it closes with a booking and
// the page is still there: the page says what was placed ("Accepted: <reference> is on hold", or
// "… is booked, awaiting its deposit") and goes to the booking. Closed without one, nothing moves.
QCoro::Task<void> acceptRequest(QWidget *context, MarketRequest request);
// Opens the decline sheet for `request` over the page of `context`; once it closes with the declined
// request and the page is still there, the page says "Request declined" (and reloads through the
// requests revision).
QCoro::Task<void> declineRequest(QWidget *context, MarketRequest request);

} // namespace velmora
