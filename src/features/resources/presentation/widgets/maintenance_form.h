#pragma once

// The "Take out of service" sheet: how many units, why, and optionally when they are expected
// back. It writes through `ResourceActions::startMaintenance` and shows the controller's busy
// state and failure.

#include "features/resources/domain/resource.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <optional>

namespace velmora {

class AppButton;
class AppDateField;
class AppQuantityStepper;
class AppText;
class AppTextField;
class FormBinder;

class MaintenanceForm final : public AppFormSheet {
    Q_OBJECT
public:
    // `today` bounds the expected return (today to today + 365 days) and starts it at today + 7.
    MaintenanceForm(Resource resource, QDate today, QWidget *parent = nullptr);

    const Resource &resource() const { return m_resource; }
    // What a save sends: the quantity, the reason as typed, the day or none.
    MaintenanceInput input() const;

    AppText *explanationText() const { return m_explanation; }
    AppQuantityStepper *quantityStepper() const { return m_stepper; }
    AppText *quantityError() const { return m_quantityError; }
    AppTextField *reasonField() const { return m_reason; }
    AppButton *addReturnButton() const { return m_addReturn; }
    AppDateField *returnField() const { return m_returnField; }

protected:
    // Follows the resource actions of the page's scope and saves through them.
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void setQuantity(int quantity);
    void setReturn(std::optional<QDate> day);
    void retranslate();

    Resource m_resource;
    QDate m_today;
    int m_quantity = 1;
    std::optional<QDate> m_until;
    AppText *m_explanation;
    AppText *m_quantityLabel;
    AppQuantityStepper *m_stepper;
    AppText *m_quantityError;
    AppTextField *m_reason;
    AppButton *m_addReturn;
    AppDateField *m_returnField;
    FormBinder *m_fields;
};

// Opens the sheet over the page of `context` for `resource`; completes when the sheet closes.
// A failure an earlier write left in the controller is dropped as the sheet opens. A save that
// comes back with details shows "Taken out of service." on the page and closes the sheet; any
// failure stays on the sheet with everything typed.
QCoro::Task<void> showMaintenanceForm(QWidget *context, const Resource &resource);

} // namespace velmora
