/*
 * Builds the sign-up form and the page that frames it. The form observes three option lists and
 * the sign-up controller's state: a new list redraws its dropdown, a new state redraws the errors
 * and the button. An edit travels the other way, to the controller under the key of its field, and
 * the same keys later find the error that belongs to each field. Pressing the button gathers the
 * entries, submits them and, on success, moves on to the verify-email route. A language change
 * sets the texts again in both widgets, and in the form the errors too.
 */
#include "features/authentication/presentation/sign_up_page.h"

#include "app/router/routes.h"
#include "auth/presentation/auth_providers.h"
#include "features/authentication/presentation/account_navigation.h"
#include "features/authentication/presentation/widgets/auth_form_parts.h"
#include "features/authentication/presentation/widgets/auth_layout.h"
#include "features/authentication/presentation/widgets/password_change_fields.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/shared/legal_links.h"
#include "l10n/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "ui/design_system/app_button.h"
#include "ui/design_system/app_colors.h"
#include "ui/design_system/app_field_row.h"
#include "ui/design_system/app_text.h"
#include "ui/design_system/app_text_field.h"
#include "ui/localization/failure_text.h"
#include "ui/localization/kit_localizations.h"
#include "ui/widgets/async_views.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {
// One key joins a field's edits to its error: the change handlers pass it to edited(), and
// showState() looks up the error under it through fieldsInOrder(). Both must use the same
// constant, or an edit would name another field than the one that shows the error.
const QString firstNameKey = QStringLiteral("firstName");
const QString lastNameKey = QStringLiteral("lastName");
const QString emailKey = QStringLiteral("email");
const QString phoneKey = QStringLiteral("phone");
const QString passwordKey = QStringLiteral("password");
const QString confirmKey = QStringLiteral("confirmPassword");
const QString organizationNameKey = QStringLiteral("organizationName");
const QString organizationTypeKey = QStringLiteral("organizationType");
const QString countryKey = QStringLiteral("countryCode");
const QString currencyKey = QStringLiteral("currencyCode");

// The chosen entry as the list now names it: the lists are read again in the new language when it
// changes, and the choice follows by its id. A choice the list no longer holds is kept as it was.
template <typename T, typename Id>
void followChoice(std::optional<T> &chosen, const AsyncValue<QList<T>> &options, Id idOf)
{
    // A list without a value says nothing about the choice, so the choice stays until a list
    // arrives.
    if (!chosen || !options.hasValue())
        return;
    // The whole entry is replaced, not just its name. A choice with id 7 read as "Hall" becomes
    // the new list's entry with id 7, whatever name that one carries.
    for (const T &option : options.value()) {
        if (idOf(option) == idOf(*chosen)) {
            chosen = option;
            return;
        }
    }
}
} // namespace

// `parent` must already lead to a provider container, since containerOf(this) runs in the
// initializer list. Parts made here without a parent get one when they are added to the column.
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
      m_legal(new LegalLinks(containerOf(this), {LegalPage::terms, LegalPage::privacy, LegalPage::refundPolicy}))
{
    // The gap under the notice is this box's bottom margin, so hiding the box removes the notice
    // and its gap together. A separate authGap would stay behind and push the heading down.
    auto *notice = new QVBoxLayout(m_noticeBox);
    notice->setContentsMargins(0, 0, 0, AppGaps::xl);
    notice->addWidget(m_notice);

    // The spacing is zero because the authGap widgets make the distances. A layout spacing would
    // be added on both sides of each gap.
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

    for (AppTextField *field : {m_firstName, m_lastName, m_email, m_phone, m_password, m_confirm, m_businessName})
        field->setInputAction(AppInputAction::next);
    // The form starts in its first field (left to the window, the first focus went to the
    // business type list).
    m_firstName->setAutofocus(true);
    makeEmailField(m_email);
    m_phone->setIcon(AppIcon::phone());
    m_phone->setKeyboard(AppKeyboard::phone);
    // A phone number is read from left to right in a right-to-left language too.
    m_phone->setTextDirection(Qt::LeftToRight);
    m_businessName->setIcon(AppIcon::named(QStringLiteral("business")));

    // Each handler names the keys its edit concerns. The e-mail and the phone also pass true for
    // `conflict`, which edited() hands on to the controller as it is.
    connect(m_firstName, &AppTextField::changed, this, [this] { edited({firstNameKey}); });
    connect(m_lastName, &AppTextField::changed, this, [this] { edited({lastNameKey}); });
    connect(m_email, &AppTextField::changed, this, [this] { edited({emailKey}, true); });
    connect(m_phone, &AppTextField::changed, this, [this] { edited({phoneKey}, true); });
    // Whether the repeated password matches depends on both texts, so a new password concerns the
    // confirmation's error as well. An edit of the confirmation names only itself.
    connect(m_password, &AppTextField::changed, this, [this] { edited({passwordKey, confirmKey}); });
    connect(m_confirm, &AppTextField::changed, this, [this] { edited({confirmKey}); });
    connect(m_businessName, &AppTextField::changed, this, [this] { edited({organizationNameKey}); });
    connect(m_create, &AppButton::clicked, this, [this] { fireAndForget(createAccount(), "creating an account"); });

    // The fields take their tab order from fieldsInOrder(), between the notice in front and the
    // button and legal links at the end.
    QList<QWidget *> tabParts{m_noticeBox};
    for (const auto &[key, field] : fieldsInOrder())
        tabParts.append(field);
    tabParts.append(m_create);
    tabParts.append(m_legal);
    retranslate(); // makes the password editors, so the order is set after it
    chainTabStops(tabParts);
    ProviderContainer &container = containerOf(this);
    // A retry invalidates just the provider of its own list. The new result comes back through the
    // observer below, and the other two lists are not read again for it.
    m_type->setOnRetry(invalidating(container, organizationTypesProvider));
    m_country->setOnRetry(invalidating(container, countriesProvider));
    m_currency->setOnRetry(invalidating(container, currenciesProvider));
    // The order matters: the list is stored first, then the choice is matched against it, then
    // both are drawn. Drawn before the match, the field would still get the entry of the former
    // language. The list is kept in a member because the selection callback needs it later.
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
        // Currencies are matched by their code, the same value that details() sends.
        followChoice(m_chosenCurrency, m_currencies, [](const CurrencyOption &currency) { return currency.currencyCode(); });
        showCurrencies();
    });
    // The state passed in is ignored because showState() reads it from the container itself, which
    // lets changeEvent() call it without having a state at hand.
    observe(this, container, signUpControllerProvider, [this](const SubmitState &) { showState(); });
}

// Hands the dropdown the current list, the choice and a callback for a new selection. It runs
// after each change of the list, while a selection only updates the field's index.
void SignUpForm::showTypes()
{
    m_type->showOptions<Lookup>(
        m_types, m_chosenType, [](const Lookup &type) { return type.name; },
        [this](const Lookup &type) {
            edited({organizationTypeKey});
            // The optional keeps its own copy of the entry, so the choice outlives the list it
            // came from when a later read replaces m_types.
            m_chosenType = type;
            // The list is the one shown; the callback running now belongs to the field, so the
            // field is only told its new choice.
            m_type->field()->setCurrentIndex(int(m_types.value().indexOf(type)));
        });
}

// Choosing a country reports and stores the country alone; the currency already chosen stays as it
// is.
void SignUpForm::showCountries()
{
    m_country->showOptions<CountryOption>(
        m_countries, m_chosenCountry, [](const CountryOption &country) { return country.name; },
        [this](const CountryOption &country) {
            edited({countryKey});
            m_chosenCountry = country;
            // The list is the one shown; the callback running now belongs to the field, so the
            // field is only told its new choice.
            m_country->field()->setCurrentIndex(int(m_countries.value().indexOf(country)));
        });
}

// The currency is shown by its name but identified by its code, so two lists in different
// languages still agree on the choice.
void SignUpForm::showCurrencies()
{
    m_currency->showOptions<CurrencyOption>(
        m_currencies, m_chosenCurrency, [](const CurrencyOption &currency) { return currency.name; },
        [this](const CurrencyOption &currency) {
            edited({currencyKey});
            m_chosenCurrency = currency;
            // The list is the one shown; the callback running now belongs to the field, so the
            // field is only told its new choice.
            m_currency->field()->setCurrentIndex(int(m_currencies.value().indexOf(currency)));
        });
}

// Only reports the edit and redraws nothing itself. If the controller's state changes because of
// it, the observer set up in the constructor calls showState().
void SignUpForm::edited(const QStringList &keys, bool conflict)
{
    containerOf(this).read(signUpControllerProvider.notifier()).edited(keys, conflict);
}

// Takes the texts as typed, without trimming or checking them. The confirmation is not part of the
// details; createAccount() passes it to the controller beside them.
SignUpDetails SignUpForm::details() const
{
    SignUpDetails details;
    details.firstName = m_firstName->text();
    details.lastName = m_lastName->text();
    details.email = m_email->text();
    details.phone = m_phone->text();
    details.password = m_password->text();
    details.organizationName = m_businessName->text();
    // With nothing chosen, the field keeps the default that SignUpDetails gives it. The same goes
    // for the country and the currency.
    if (m_chosenType)
        details.organizationType = m_chosenType->id;
    if (m_chosenCountry)
        details.countryCode = m_chosenCountry->id;
    if (m_chosenCurrency)
        details.currencyCode = m_chosenCurrency->currencyCode();
    return details;
}

// Gives the tab order, the keys handed to formError() and the fields that can show an error. A new
// field has to be added here, or its error would have no place to appear. The pointers are plain
// QWidget because text fields and dropdowns are mixed.
QList<std::pair<QString, QWidget *>> SignUpForm::fieldsInOrder() const
{
    return {{firstNameKey, m_firstName},       {lastNameKey, m_lastName},     {emailKey, m_email},
            {phoneKey, m_phone},               {passwordKey, m_password},     {confirmKey, m_confirm},
            {organizationNameKey, m_businessName}, {organizationTypeKey, m_type}, {countryKey, m_country},
            {currencyKey, m_currency}};
}

QCoro::Task<void> SignUpForm::createAccount()
{
    // Comes before details() reads the texts, so whatever a field does on losing the focus has
    // happened by then.
    dropFieldFocus(this);
    // The form can be destroyed while the request runs, for example when its page is left. After
    // the await `this` may dangle, so only `self` is used from there on.
    const QPointer<SignUpForm> self(this);
    SignUpController &controller = containerOf(this).read(signUpControllerProvider.notifier());
    // The entries are read at the moment of the call; text typed while the request runs is not
    // part of it.
    const Outcome<CodeSent> sent = co_await controller.submit(details(), m_confirm->text());
    // `self` is tested first. A failure needs no handling here, because showState() takes it from
    // the controller's state.
    if (!self || !sent.isOk())
        co_return;
    // The e-mail and the cooldown come from the answer, not from the form, whose field could hold
    // another text by now.
    goToLocation(self, Routes::verifyEmailFor(sent.value().email, sent.value().cooldown));
}

// Runs once in the constructor and again on each language change, so every step must bear
// repeating. It sets labels, hints and headings but no field's typed text.
void SignUpForm::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_aboutYou->setText(texts.authAboutYou());
    m_firstName->setLabel(texts.authFirstName());
    m_lastName->setLabel(texts.authLastName());
    m_email->setLabel(kit.workEmail());
    // Repeated for the hint, which is a translated text; the icon, keyboard and direction are
    // merely set to the same values again.
    makeEmailField(m_email);
    m_phone->setLabel(texts.authMobileNumber());
    m_password->setLabel(kit.password());
    m_password->setHelpText(kit.passwordRules());
    makePasswordField(m_password);
    m_confirm->setLabel(texts.authConfirmPassword());
    makePasswordField(m_confirm);
    m_yourBusiness->setText(texts.authYourBusiness());
    m_businessName->setLabel(texts.authBusinessName());
    m_businessName->setHint(texts.authBusinessNameHint());
    m_type->setLabel(texts.authBusinessType());
    m_country->setLabel(texts.authCountry());
    m_currency->setLabel(texts.authCurrency());
    m_create->setLabel(texts.authCreateAccount());
    m_agreement->setText(texts.authAgreement());
}

// Draws the whole state anew each time: banner, field errors and busy button. Nothing is carried
// over from the former state, so it can be called at any moment once the container is found.
void SignUpForm::showState()
{
    const SubmitState state = containerOf(this).read(signUpControllerProvider);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    QStringList keys;
    for (const auto &[key, field] : fieldsInOrder())
        keys.append(key);
    // The keys tell formError() which fields this form can mark itself.
    const std::optional<QString> banner = FailureText::formError(kit, state.failure, keys);
    if (banner)
        m_notice->setNotice(*banner, AppTone::error);
    m_noticeBox->setVisible(banner.has_value());
    for (const auto &[key, field] : fieldsInOrder()) {
        // Every field is given a text, an empty one where it has no error, so that a message from
        // an earlier attempt does not stay.
        const QString error = FailureText::fieldError(kit, state.failure, key).value_or(QString());
        // The two kinds of field are told apart by a cast, as the list holds them as plain
        // widgets. A third kind would need its own branch, or its errors would be dropped
        // silently.
        if (auto *text = qobject_cast<AppTextField *>(field))
            text->setError(error);
        else if (auto *dropdown = qobject_cast<AsyncDropdownField *>(field))
            dropdown->setError(error);
    }
    m_create->setBusy(state.busy);
}

void SignUpForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // showState() reads the controller through the container, so an event that arrives while none
    // can be found is passed over.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && findContainer(this)) {
        retranslate();
        // The messages were written in the former language; they are built again from the failure
        // kept in the state.
        showState();
    }
}

// --- SignUpPage --------------------------------------------------------------------------------

SignUpPage::SignUpPage(QWidget *parent)
    : QWidget(parent), m_form(new SignUpForm(this)), m_switch(new AuthSwitchLink(this)),
      m_layout(new AuthLayout(m_form, m_switch, maxFormWidth, this))
{
    // The layout widget already holds the form and the link, so the page only stretches it to its
    // edges.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_layout);
    connect(m_switch, &AuthSwitchLink::activated, this, [this] { goToLocation(this, Routes::login); });
    retranslate();
}

// Sets the frame's texts only. The form renews its own in its own changeEvent().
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
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
