#pragma once

#include "features/accounts/domain/auth_records.h"
#include "core/lookup.h"
#include "features/lookups/data/reference_data.h"
#include "platform/state/async_value.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace velmora {

class AppButton;
class AppText;
class AppTextField;
class AsyncDropdownField;
class AuthLayout;
class AuthNotice;
class AuthSwitchLink;
class FormBinder;
class LegalLinks;

// The sign-up form: about the member (names, work e-mail, mobile number, password and its
// confirmation) and about the business (name, type, country, currency; the three lists from the
// reference data), then "Create account". Each field shows its error from the sign-up controller's
// failure; editing a field (or choosing) clears its own error, and editing the e-mail or the
// mobile number also drops a conflict. Only the button submits. A sent code opens the
// verification page with the address and the wait.
class SignUpForm : public QWidget {
    Q_OBJECT
public:
    explicit SignUpForm(QWidget *parent = nullptr);

    // What was typed and chosen, as the sign-up hands it over.
    SignUpDetails details() const;

    AuthNotice *notice() const { return m_notice; }
    QWidget *noticeBox() const { return m_noticeBox; }
    AppTextField *firstNameField() const { return m_firstName; }
    AppTextField *lastNameField() const { return m_lastName; }
    AppTextField *emailField() const { return m_email; }
    AppTextField *phoneField() const { return m_phone; }
    AppTextField *passwordField() const { return m_password; }
    AppTextField *confirmPasswordField() const { return m_confirm; }
    AppTextField *businessNameField() const { return m_businessName; }
    AsyncDropdownField *businessTypeField() const { return m_type; }
    AsyncDropdownField *countryField() const { return m_country; }
    AsyncDropdownField *currencyField() const { return m_currency; }
    AppButton *createButton() const { return m_create; }
    LegalLinks *legalLinks() const { return m_legal; }

    // Every field in the order of the form, with its field key.
    QList<std::pair<QString, QWidget *>> fieldsInOrder() const;

    QCoro::Task<void> createAccount();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showState();
    void showTypes();
    void showCountries();
    void showCurrencies();

    QWidget *m_noticeBox;
    AuthNotice *m_notice;
    AppText *m_aboutYou;
    AppTextField *m_firstName;
    AppTextField *m_lastName;
    AppTextField *m_email;
    AppTextField *m_phone;
    AppTextField *m_password;
    AppTextField *m_confirm;
    AppText *m_yourBusiness;
    AppTextField *m_businessName;
    AsyncDropdownField *m_type;
    AsyncDropdownField *m_country;
    AsyncDropdownField *m_currency;
    AppButton *m_create;
    AppText *m_agreement;
    LegalLinks *m_legal;

    AsyncValue<QList<Lookup>> m_types;
    AsyncValue<QList<CountryOption>> m_countries;
    AsyncValue<QList<CurrencyOption>> m_currencies;
    std::optional<Lookup> m_chosenType;
    std::optional<CountryOption> m_chosenCountry;
    std::optional<CurrencyOption> m_chosenCurrency;
    FormBinder *m_fields;
};

// "/sign-up": "Create your account" in the account frame (520 wide at most), the sign-up form, and
// "Already have an account? Sign in".
class SignUpPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxFormWidth = 520;

    explicit SignUpPage(QWidget *parent = nullptr);

    AuthLayout *frame() const { return m_layout; }
    SignUpForm *form() const { return m_form; }
    AuthSwitchLink *switchLink() const { return m_switch; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    SignUpForm *m_form;
    AuthSwitchLink *m_switch;
    AuthLayout *m_layout;
};

} // namespace velmora
