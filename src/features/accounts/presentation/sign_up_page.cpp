/*
 * Collects the details of a person and a business, submits them to signUpControllerProvider and,
 * on success, moves on to the e-mail verification route. Typed fields go through a FormBinder,
 * which can copy them into a SignUpDetails, while the business type, country and currency come
 * from three observed providers and their choices are held in the form. details() joins both
 * sources for createAccount(). Failures and the busy flag return through showState(). SignUpPage
 * only puts the form into an AuthLayout, with a link to the login route.
 */
#include "features/accounts/presentation/sign_up_page.h"

#include "shared/navigation/routes.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/accounts/presentation/widgets/auth_form_parts.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/password_change_fields.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "shared/legal_links/legal_links.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {
namespace F = AccountFields;

// The chosen entry as the list now names it: the lists are read again in the new language when it
// changes, and the choice follows by its id. A choice the list no longer holds is kept as it was.
template <typename T, typename Id>
void followChoice(std::optional<T> &chosen, const AsyncValue<QList<T>> &options, Id idOf)
{
    // Without a choice, or while the list has no value, there is nothing to compare and the choice
    // stays.
    if (!chosen || !options.hasValue())
        return;
    for (const T &option : options.value()) {
        if (idOf(option) == idOf(*chosen)) {
            // The whole entry is replaced, so its name is the one in the new list, while the id
            // that was matched stays equal. A country chosen under its English name thus takes its
            // translated name, and details() still sends the same code.
            chosen = option;
            return;
        }
    }
}
} // namespace

// The container is needed as early as the initializer of m_legal, so the form must be created
// under a parent from which containerOf() can find one.
SignUpForm::SignUpForm(QWidget *parent)
    : QWidget(parent),
      m_noticeBox(new QWidget(this)),
      m_notice(new AuthNotice),
      m_aboutYou(new AppText(QString(), AppTextStyle::titleLarge)),
      m_firstName(new AppTextField(QString(), this)),
      m_lastName(new AppTextField(QString(), this)),
      m_email(new AppTextField(QString(), this)),
      m_phone(new AppTextField(QString(), this)),
      m_password(new AppTextField(QString(), this)),
      m_confirm(new AppTextField(QString(), this)),
      m_yourBusiness(new AppText(QString(), AppTextStyle::titleLarge)),
      m_businessName(new AppTextField(QString(), this)),
      m_type(new AsyncDropdownField(QString(), this)),
      m_country(new AsyncDropdownField(QString(), this)),
      m_currency(new AsyncDropdownField(QString(), this)),
      m_create(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::large)),
      m_agreement(new AppText(QString(), AppTextStyle::bodySmall)),
      m_legal(new LegalLinks(containerOf(this), {LegalPage::terms, LegalPage::privacy, LegalPage::refundPolicy})),
      m_fields(new FormBinder(this))
{
    auto *notice = new QVBoxLayout(m_noticeBox);
    // The space under the banner belongs to the box and vanishes with it.
    notice->setContentsMargins(0, 0, 0, AppGaps::xl);
    notice->addWidget(m_notice);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_noticeBox);
    m_aboutYou->setHeading(true);
    column->addWidget(m_aboutYou);
    column->addWidget(authGap(AppGaps::l));
    column->addWidget(new AppFieldRow({m_firstName, m_lastName}, 420));
    column->addWidget(authGap(AppGaps::xl));
    column->addWidget(m_email);
    column->addWidget(authGap(AppGaps::xl));
    column->addWidget(m_phone);
    column->addWidget(authGap(AppGaps::xl));
    column->addWidget(m_password);
    column->addWidget(authGap(AppGaps::xl));
    column->addWidget(m_confirm);
    column->addWidget(authGap(AppGaps::xxxl));
    m_yourBusiness->setHeading(true);
    column->addWidget(m_yourBusiness);
    column->addWidget(authGap(AppGaps::l));
    column->addWidget(m_businessName);
    column->addWidget(authGap(AppGaps::xl));
    column->addWidget(m_type);
    column->addWidget(authGap(AppGaps::xl));
    column->addWidget(new AppFieldRow({m_country, m_currency}, 420));
    column->addWidget(authGap(AppGaps::xxl));
    m_create->setExpand(true);
    column->addWidget(m_create);
    column->addWidget(authGap(AppGaps::l));
    m_agreement->setColor(AppColors::color(AppColors::mutedInk));
    m_agreement->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_agreement);
    column->addWidget(m_legal);

    // Every text field leads on to the next, and none has its submit signal connected here; the
    // button is what starts createAccount().
    for (AppTextField *field : {m_firstName, m_lastName, m_email, m_phone, m_password, m_confirm, m_businessName})
        field->setInputAction(AppInputAction::next);
    // The form starts in its first field (left to the window, the first focus went to the
    // business type list).
    m_firstName->setAutofocus(true);
    makeEmailField(m_email);
    m_phone->setIcon(AppIcon::phone());
    m_phone->setKeyboard(AppKeyboard::phone);
    // A phone number reads from left to right in right-to-left languages too, so its direction is
    // fixed.
    m_phone->setTextDirection(Qt::LeftToRight);
    m_businessName->setIcon(AppIcon::named(QStringLiteral("business")));

    // Each field once, in the order of the form; a password's edit clears the confirmation's
    // error too.
    using T = AppLocalizations;
    using K = VelmoraKitLocalizations;
    // The member pointer at the end tells readInto() where the text goes. The confirmation has
    // none because it is passed to the controller separately, and the three lists have none
    // because details() adds their choices. The order of these calls matters as well, since the
    // tab order is taken from the binder's keys.
    m_fields->bind(F::firstName, m_firstName, &T::authFirstName, &SignUpDetails::firstName);
    m_fields->bind(F::lastName, m_lastName, &T::authLastName, &SignUpDetails::lastName);
    m_fields->bind(F::email, m_email, &K::workEmail, &SignUpDetails::email);
    m_fields->bind(F::phone, m_phone, &T::authMobileNumber, &SignUpDetails::phone);
    m_fields->bind(F::password, m_password, &K::password, &SignUpDetails::password, {F::confirmPassword});
    m_fields->bind(F::confirmPassword, m_confirm, &T::authConfirmPassword);
    m_fields->bind(F::organizationName, m_businessName, &T::authBusinessName, &SignUpDetails::organizationName);
    m_fields->bind(F::organizationType, m_type, &T::authBusinessType);
    m_fields->bind(F::countryCode, m_country, &T::authCountry);
    m_fields->bind(F::currencyCode, m_currency, &T::authCurrency);
    // Editing the e-mail or the mobile number also drops a conflict (the address or number in use).
    m_fields->setOnEdited([this](const QStringList &keys) {
        // The second argument is true only when the e-mail or the phone is among the edited keys;
        // an edit of the business name alone passes false.
        containerOf(this).read(signUpControllerProvider.notifier()).edited(keys, keys.contains(F::email) || keys.contains(F::phone));
    });
    connect(m_create, &AppButton::clicked, this, [this] { fireAndForget(createAccount(), "creating an account"); });

    // The tab order runs from the banner through the bound fields to the button and the legal
    // links. Taking the fields from the binder keeps it in step with the bindings.
    QList<QWidget *> tabParts{m_noticeBox};
    for (const auto &[key, field] : fieldsInOrder())
        tabParts.append(field);
    tabParts.append(m_create);
    tabParts.append(m_legal);
    retranslate(); // makes the password editors, so the order is set after it
    chainTabStops(tabParts);
    ProviderContainer &container = containerOf(this);
    // Retry invalidates the provider, and the list read afterwards arrives through the observers
    // below.
    m_type->setOnRetry(invalidating(container, organizationTypesProvider));
    m_country->setOnRetry(invalidating(container, countriesProvider));
    m_currency->setOnRetry(invalidating(container, currenciesProvider));
    // The order of the steps matters: the new list is stored first, then the choice is matched
    // against it, and then both are shown. Showing before matching would present the new list with
    // the old entry. The countries and currencies follow the same pattern.
    observe(this, container, organizationTypesProvider, [this](const AsyncValue<QList<Lookup>> &types) {
        m_types = types;
        followChoice(m_chosenType, m_types, [](const Lookup &type) { return type.id; });
        showTypes();
    });
    observe(this, container, countriesProvider, [this](const AsyncValue<QList<CountryOption>> &countries) {
        m_countries = countries;
        followChoice(m_chosenCountry, m_countries, [](const CountryOption &country) { return country.id; });
        showCountries();
    });
    observe(this, container, currenciesProvider, [this](const AsyncValue<QList<CurrencyOption>> &currencies) {
        m_currencies = currencies;
        followChoice(m_chosenCurrency, m_currencies, [](const CurrencyOption &currency) { return currency.currencyCode(); });
        showCurrencies();
    });
    observe(this, container, signUpControllerProvider, [this](const SubmitState &) { showState(); });
}

// Hands the field the list in its present state, the current choice, a way to name an entry and a
// callback for a new choice. The callback reads m_types when it runs, so that member must hold the
// list on display.
void SignUpForm::showTypes()
{
    m_type->showOptions<Lookup>(
        m_types, m_chosenType, [](const Lookup &type) { return type.name; },
        [this](const Lookup &type) {
            // A choice from a list is not a text edit, so the binder is told about it here, with
            // the key of the field.
            m_fields->edited({F::organizationType});
            // The choice is stored for details() before the field moves. The index is found by
            // equality in m_types, the list the entry was picked from.
            m_chosenType = type;
            // The list is the one shown; the callback running now belongs to the field, so the
            // field is only told its new choice.
            m_type->field()->setCurrentIndex(int(m_types.value().indexOf(type)));
        });
}

// Works like showTypes(); the id of the chosen country is what details() sends as the country
// code.
void SignUpForm::showCountries()
{
    m_country->showOptions<CountryOption>(
        m_countries, m_chosenCountry, [](const CountryOption &country) { return country.name; },
        [this](const CountryOption &country) {
            m_fields->edited({F::countryCode});
            m_chosenCountry = country;
            // The list is the one shown; the callback running now belongs to the field, so the
            // field is only told its new choice.
            m_country->field()->setCurrentIndex(int(m_countries.value().indexOf(country)));
        });
}

// Works like showTypes(), but a currency is matched and sent by its currencyCode() and not by an
// id.
void SignUpForm::showCurrencies()
{
    m_currency->showOptions<CurrencyOption>(
        m_currencies, m_chosenCurrency, [](const CurrencyOption &currency) { return currency.name; },
        [this](const CurrencyOption &currency) {
            m_fields->edited({F::currencyCode});
            m_chosenCurrency = currency;
            // The list is the one shown; the callback running now belongs to the field, so the
            // field is only told its new choice.
            m_currency->field()->setCurrentIndex(int(m_currencies.value().indexOf(currency)));
        });
}

// Gathers the input without checking it. A list with no choice leaves its member at the default
// value, so the result can be incomplete.
SignUpDetails SignUpForm::details() const
{
    SignUpDetails details;
    // Copies the text fields that were bound with a member pointer; the list choices are added
    // after it.
    m_fields->readInto(details);
    if (m_chosenType)
        details.organizationType = m_chosenType->id;
    if (m_chosenCountry)
        details.countryCode = m_chosenCountry->id;
    if (m_chosenCurrency)
        details.currencyCode = m_chosenCurrency->currencyCode();
    return details;
}

// Pairs each key with its widget in the order of the binder's keys, which the constructor uses for
// the tab order.
QList<std::pair<QString, QWidget *>> SignUpForm::fieldsInOrder() const
{
    QList<std::pair<QString, QWidget *>> fields;
    for (const QString &key : m_fields->keys())
        fields.append({key, m_fields->field(key)});
    return fields;
}

QCoro::Task<void> SignUpForm::createAccount()
{
    dropFieldFocus(this);
    // The form may be destroyed during the wait, for example when the user leaves the page. The
    // QPointer then turns null and the coroutine ends without using the form.
    const QPointer<SignUpForm> self(this);
    SignUpController &controller = containerOf(this).read(signUpControllerProvider.notifier());
    // SignUpDetails gets no confirmation, so that text goes along as a second argument. Both are
    // read before the coroutine is suspended.
    const Outcome<CodeSent> sent = co_await controller.submit(details(), m_confirm->text());
    // A failed submit just ends here; the banner and the field errors come from the observed
    // state.
    if (!self || !sent.isOk())
        co_return;
    // The address and the cooldown come from the controller's answer, so the fields are not read
    // again after the wait.
    goToLocation(self, Routes::verifyEmailFor(sent.value().email, sent.value().cooldown));
}

// Sets the texts that the binder does not keep. The labels given to bind() are renewed by
// m_fields->retranslate(), which changeEvent() calls next.
void SignUpForm::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_aboutYou->setText(texts.authAboutYou());
    makeEmailField(m_email);
    m_password->setHelpText(kit.passwordRules());
    makePasswordField(m_password);
    makePasswordField(m_confirm);
    m_yourBusiness->setText(texts.authYourBusiness());
    m_businessName->setHint(texts.authBusinessNameHint());
    m_create->setLabel(texts.authCreateAccount());
    m_agreement->setText(texts.authAgreement());
}

void SignUpForm::showState()
{
    // Reading the state here lets changeEvent() redraw without a new state from the observer.
    const SubmitState state = containerOf(this).read(signUpControllerProvider);
    const std::optional<QString> banner = m_fields->formError(state.failure);
    if (banner)
        m_notice->setNotice(*banner, AppTone::error);
    // The box is shown only when formError() returns a text; other failures are left to the
    // fields, which get the same failure below.
    m_noticeBox->setVisible(banner.has_value());
    m_fields->show(state.failure, state.busy);
    m_create->setBusy(state.busy);
}

void SignUpForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The error texts are redrawn last, after the labels, because they too are strings in the
    // former language. List entries are not renamed here: their new names come with the lists from
    // the providers, and followChoice() updates the choices.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && findContainer(this)) {
        retranslate();
        m_fields->retranslate();
        showState();
    }
}

// --- SignUpPage --------------------------------------------------------------------------------

SignUpPage::SignUpPage(QWidget *parent)
    : QWidget(parent), m_form(new SignUpForm(this)), m_switch(new AuthSwitchLink(this)),
      m_layout(new AuthLayout(m_form, m_switch, maxFormWidth, this))
{
    // The layout fills the page to its edges, so the frame alone decides the spacing around the
    // form.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_layout);
    connect(m_switch, &AuthSwitchLink::activated, this, [this] { goToLocation(this, Routes::login); });
    retranslate();
}

void SignUpPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_layout->setTitle(texts.authCreateYourAccount());
    m_layout->setSubtitle(texts.authSignUpSubtitle());
    m_switch->setTexts(texts.authAlreadyHaveAccount(), VelmoraKitLocalizations::of(this).signIn());
}

void SignUpPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only the frame's texts are renewed here. Qt passes a language change on to child widgets, so
    // the form handles it in its own changeEvent().
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
