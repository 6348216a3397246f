#pragma once

// The customer form: creates a customer or edits one, then stores or removes its ID picture.

#include "core/picked_image.h"
#include "features/customers/domain/customer.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace velmora {

class AppTextField;
class FormBinder;
class IdPictureField;

// The first and last name a typed name prefills: split at its first blank (trimmed; the rest
// after it, trimmed, is the last name; no blank: all of it is the first name).
std::pair<QString, QString> splitCustomerName(const QString &typed);

// "New contractor" (no customer; the names prefilled from `initialName`) or "Edit contractor":
// first and last name, phone and e-mail (left to right), notes, and the ID picture field for
// members who may see customers. "Save" saves the details through `CustomerEditor`, then uploads
// a picked picture (or removes the one on file when marked) through `CustomerIdPhotoEditor`, and
// closes with the customer. After a failed picture step the customer is saved: the next "Save"
// updates that customer (its saved id) and tries the picture again.
class CustomerForm final : public AppFormSheet {
    Q_OBJECT
public:
    explicit CustomerForm(std::optional<Customer> customer = std::nullopt,
                          std::optional<QString> initialName = std::nullopt, QWidget *parent = nullptr);
    ~CustomerForm() override;

    AppTextField *firstNameField() const { return m_firstName; }
    AppTextField *lastNameField() const { return m_lastName; }
    AppTextField *phoneField() const { return m_phone; }
    AppTextField *emailField() const { return m_email; }
    AppTextField *notesField() const { return m_notes; }
    IdPictureField *pictureField() const { return m_picture; }
    const std::optional<QString> &savedId() const { return m_savedId; }

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showState();
    void refreshPicture();
    CustomerDetails details() const;
    QCoro::Task<void> save();
    QCoro::Task<void> choosePicture();
    void removePictureChoice();
    bool hasPictureOnFile() const;

    std::optional<Customer> m_customer;
    AppTextField *m_firstName;
    AppTextField *m_lastName;
    AppTextField *m_phone;
    AppTextField *m_email;
    AppTextField *m_notes;
    IdPictureField *m_picture;
    FormBinder *m_fields;
    std::optional<PickedImage> m_picked;
    bool m_removing = false;
    std::optional<QString> m_savedId;
    std::optional<QString> m_refusedPick;
    SubmitState m_customerState;
    SubmitState m_pictureState;
};

// Opens the form in the kit's sheet; the saved customer, or none when it was closed otherwise.
QCoro::Task<std::optional<Customer>> showCustomerForm(QWidget *context, std::optional<Customer> customer = std::nullopt,
                                                      std::optional<QString> initialName = std::nullopt);

} // namespace velmora
