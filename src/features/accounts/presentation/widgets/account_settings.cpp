/*
 * Shows the signed-in member's details and lets them edit the profile, change the password or
 * delete the account. AccountSettings observes the session, keeps a copy and from it fills the
 * header, creates the profile form once and later offers it changed users. The form and the two
 * sheets work alike: edits and submits go to a controller, and its observed SubmitState returns as
 * errors and a busy button. The profile form is given its container because it is built without a
 * parent, while the sheets look theirs up once they are shown. Work that continues after a wait
 * holds its widget through a QPointer, as the widget may be gone by then.
 */
#include "features/accounts/presentation/widgets/account_settings.h"

#include "features/accounts/domain/auth_records.h"
#include "shared/legal_links/legal_links.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/accounts/presentation/widgets/auth_form_parts.h"
#include "features/accounts/presentation/widgets/auth_layout.h"
#include "features/accounts/presentation/widgets/password_change_fields.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

// A card holding one tappable row: an icon, a title and a chevron at the end.
AppCard *accountActionRow(const AppIcon &icon, const QColor &color, AppText **title, QWidget *parent)
{
    // The row's title is handed back through `title` because the caller sets its text later, on
    // each retranslation. The card owns the label, so the pointer is good only as long as the card
    // lives.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppGaps::l);
    layout->addWidget(new AppIconView(icon, 24, color));
    *title = new AppText(QString(), AppTextStyle::titleSmall);
    // The primary colour marks an ordinary row, whose title keeps the text style's own colour.
    // Another colour, such as the error colour of the deletion row, tints the title along with the
    // icon.
    if (color != QColor::fromRgba(AppColors::primary))
        (*title)->setColor(color);
    layout->addWidget(*title, 1);
    layout->addWidget(new AppIconView(AppIcon::chevronRight(), 20, QColor::fromRgba(AppColors::faintInk)));
    auto *card = new AppCard(row, parent);
    card->setInset(16);
    card->setTappable(true);
    return card;
}

} // namespace

// --- Profile form -----------------------------------------------------------------------------

AccountProfileForm::AccountProfileForm(ProviderContainer &container, const SessionUser &user, QWidget *parent)
    : QWidget(parent), m_banner(new AppErrorBanner), m_bannerGap(authGap(16)), m_first(new AppTextField(QString())),
      m_last(new AppTextField(QString())), m_email(new AppTextField(QString())), m_phone(new AppTextField(QString())),
      m_save(new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::medium)), m_fields(new FormBinder(this))
{
    // E-mail and phone stay left to right even when the interface runs right to left.
    m_first->setInputAction(AppInputAction::next);
    m_last->setInputAction(AppInputAction::next);
    m_email->setIcon(AppIcon::mail());
    m_email->setKeyboard(AppKeyboard::email);
    m_email->setTextDirection(Qt::LeftToRight);
    m_phone->setIcon(AppIcon::phone());
    m_phone->setKeyboard(AppKeyboard::phone);
    m_phone->setTextDirection(Qt::LeftToRight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_banner);
    column->addWidget(m_bannerGap);
    column->addWidget(new AppFieldRow({m_first, m_last}, 420));
    column->addWidget(authGap(16));
    column->addWidget(new AppFieldRow({m_email, m_phone}, 420));
    column->addWidget(authGap(16));
    column->addWidget(m_save, 0, Qt::AlignTrailing);

    namespace F = AccountFields;
    // Each binding ties a field key to its widget, its label and a member of ProfileChanges. That
    // lets load() and read() move the whole form at once, and lets a failure find its field by
    // key. The bindings must exist before showUser() below, which fills the fields through them.
    m_fields->bind(F::firstName, m_first, &AppLocalizations::authFirstName, &ProfileChanges::firstName);
    m_fields->bind(F::lastName, m_last, &AppLocalizations::authLastName, &ProfileChanges::lastName);
    m_fields->bind(F::email, m_email, &VelmoraKitLocalizations::workEmail, &ProfileChanges::email);
    m_fields->bind(F::phone, m_phone, &AppLocalizations::authMobileNumber, &ProfileChanges::phone);
    // Filled before the edit handler is set, so this first fill can't count as typing.
    showUser(user);
    // Editing the e-mail or the phone also drops a conflict (the address or number in use).
    m_fields->setOnEdited([this](const QStringList &keys) {
        // Set before the container is looked up, so typed text is protected from showUser() even
        // when no container is found.
        m_edited = true;
        if (ProviderContainer *found = findContainer(this))
            found->read(profileControllerProvider.notifier()).edited(keys, keys.contains(F::email) || keys.contains(F::phone));
    });
    connect(m_save, &AppButton::clicked, this, &AccountProfileForm::save);

    retranslate();
    // Uses the container passed in, because AccountSettings creates the form without a parent and
    // there is nothing yet to find one through.
    observe(this, container, profileControllerProvider, &AccountProfileForm::showState);
}

// Sends all four fields, changed or not. A failure needs no handling here, since it arrives
// through showState().
void AccountProfileForm::save()
{
    dropFieldFocus(this);
    ProfileController &controller = containerOf(this).read(profileControllerProvider.notifier());
    ProfileChanges changes;
    m_fields->read(changes);
    const QPointer<AccountProfileForm> self(this);
    // The lambda captures nothing on purpose. Its closure is gone when save() returns, while
    // parameters are copied into the coroutine's frame and outlive the wait. `typed` is kept there
    // so that saved() can compare it with what the fields hold afterwards.
    auto saving = [](ProfileController *profile, ProfileChanges typed, QPointer<AccountProfileForm> form) -> QCoro::Task<void> {
        const Outcome<AuthSession> saved = co_await profile->save(typed);
        if (saved.isOk() && form) {
            form->saved(typed);
            showAppSnackBar(form, AppLocalizations::of(form).accountProfileSaved());
        }
    };
    fireAndForget(saving(&controller, changes, self), "saving the profile");
}

// A user without a phone number is shown with an empty field. m_shown is empty before the first
// fill and so equals nothing, which lets that fill through. Later a user with the same four
// values, for example after a change of photo only, leaves the fields untouched.
void AccountProfileForm::showUser(const SessionUser &user)
{
    ProfileChanges shown{user.firstName, user.lastName, user.email, user.phone.value_or(QString())};
    if (m_edited || m_shown == shown)
        return;
    // Must come before the move on the next line, which empties `shown`.
    m_fields->load(shown);
    m_shown = std::move(shown);
}

void AccountProfileForm::saved(const ProfileChanges &sent)
{
    // What was sent is now the user's; only what was typed while it was on its way is still unsaved.
    ProfileChanges now;
    // If "100" was sent as the phone number and the field now reads "1001", the two differ, so the
    // form stays edited and showUser() keeps its hands off. If they are equal, m_shown takes the
    // sent values, and a session that brings the same ones causes no refill.
    m_fields->read(now);
    if (now == sent) {
        m_edited = false;
        m_shown = sent;
    }
}

bool AccountProfileForm::hasUnsavedChanges() const
{
    // Typing a value back to what it was still counts as unsaved, because the flag is cleared by a
    // successful save and not by comparing texts.
    return m_edited;
}

void AccountProfileForm::showState(const SubmitState &state)
{
    // Kept so that changeEvent() can build the error texts again in the new language without
    // asking the container.
    m_state = state;
    const std::optional<QString> banner = m_fields->formError(state.failure);
    m_banner->setMessage(banner.value_or(QString()));
    m_banner->setVisible(banner.has_value());
    // The gap is a widget of its own and has to be hidden with the banner, or an empty strip would
    // stay above the fields.
    m_bannerGap->setVisible(banner.has_value());
    m_fields->show(state.failure, state.busy);
    m_save->setBusy(state.busy);
}

void AccountProfileForm::retranslate()
{
    m_save->setLabel(VelmoraKitLocalizations::of(this).save());
    m_fields->retranslate();
}

void AccountProfileForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // Comes after the labels because the errors on screen are translated texts as well and
        // would otherwise stay in the old language.
        showState(m_state);
    }
}

// --- Password change sheet --------------------------------------------------------------------

ChangePasswordSheet::ChangePasswordSheet(QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_fields(new PasswordChangeFields)
{
    // The title and button labels were passed as empty strings above; retranslate() at the end of
    // the constructor fills them in.
    addField(m_fields);
    m_fields->binder()->setOnEdited([this](const QStringList &keys) {
        if (ProviderContainer *found = findContainer(this))
            found->read(changePasswordControllerProvider.notifier()).edited(keys);
    });
    // Submitting from within the fields and pressing the sheet's own button take the same path.
    connect(m_fields, &PasswordChangeFields::submitRequested, this, &ChangePasswordSheet::change);
    connect(this, &AppFormSheet::submitRequested, this, &ChangePasswordSheet::change);
    retranslate();
}

void ChangePasswordSheet::showEvent(QShowEvent *event)
{
    AppFormSheet::showEvent(event);
    // The sheet sees its page's scope only once it is open.
    if (m_observing)
        return;
    // Qt sends a show event each time a widget is shown, so the flag keeps a second showing from
    // adding a second observer.
    m_observing = true;
    observe(this, containerOf(this), changePasswordControllerProvider, [this](const SubmitState &state) {
        // One failure is split in two: the part that belongs to the form as a whole goes to the
        // sheet, and the rest to the fields by key.
        showSubmitState(state.busy, m_fields->binder()->formError(state.failure));
        m_fields->showFailure(state.failure, state.busy);
    });
}

// The three passwords are handed over as typed; whether the new one matches its confirmation isn't
// checked here. Without a container the call does nothing.
void ChangePasswordSheet::change()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    const PasswordChangeInputs typed = m_fields->inputs();
    ChangePasswordController &controller = container->read(changePasswordControllerProvider.notifier());
    // As in the profile form, all the coroutine needs is passed as parameters, since captures
    // would not survive the wait.
    auto changing = [](ChangePasswordController *passwords, PasswordChangeInputs inputs,
                       QPointer<ChangePasswordSheet> sheet) -> QCoro::Task<void> {
        const Outcome<Unit> changed = co_await passwords->change(inputs.current, inputs.newPassword, inputs.confirm);
        // The sheet may have been dismissed during the wait, hence the pointer test. The result
        // true is what openChangePassword() waits for before it reports success. After a failure
        // the sheet stays open and the observer shows the error.
        if (changed.isOk() && sheet) {
            if (AppOverlayRoute *route = AppOverlayRoute::of(sheet))
                route->close(true);
        }
    };
    fireAndForget(changing(&controller, typed, QPointer<ChangePasswordSheet>(this)), "changing the password");
}

void ChangePasswordSheet::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(kit.changePassword());
    setSubmitLabel(kit.changePassword());
    setCancelLabel(kit.cancel());
}

void ChangePasswordSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- Deletion sheet ---------------------------------------------------------------------------

DeleteAccountSheet::DeleteAccountSheet(bool isOwner, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_isOwner(isOwner), m_notice(new AuthNotice),
      m_password(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    // The notice is added first so that the consequences are read before the password is asked
    // for.
    addField(m_notice);
    makePasswordField(m_password);
    m_password->setInputAction(AppInputAction::done);
    addField(m_password);
    setSubmitVariant(AppButtonVariant::destructive);
    // Bound under the password key, so a failure about the password appears at this field instead
    // of as a general error.
    m_fields->bind(AccountFields::password, m_password, &VelmoraKitLocalizations::password);
    m_fields->setOnEdited([this](const QStringList &keys) {
        if (ProviderContainer *found = findContainer(this))
            found->read(deleteAccountControllerProvider.notifier()).edited(keys);
    });
    connect(m_password, &AppTextField::submitted, this, &DeleteAccountSheet::deleteAccount);
    connect(this, &AppFormSheet::submitRequested, this, &DeleteAccountSheet::deleteAccount);
    retranslate();
}

void DeleteAccountSheet::showEvent(QShowEvent *event)
{
    AppFormSheet::showEvent(event);
    if (m_observing)
        return;
    // The sheet is created without a parent, so a container can be looked up only after it has
    // been opened, and the flag limits this to one observer.
    m_observing = true;
    observe(this, containerOf(this), deleteAccountControllerProvider, [this](const SubmitState &state) {
        showSubmitState(state.busy, m_fields->formError(state.failure));
        m_fields->show(state.failure, state.busy);
    });
}

void DeleteAccountSheet::deleteAccount()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    dropFieldFocus(this);
    DeleteAccountController &controller = container->read(deleteAccountControllerProvider.notifier());
    // The password is read before the task starts and nothing afterwards touches the sheet, so no
    // guarded pointer is needed, unlike in the password change.
    fireAndForget(controller.deleteAccount(m_password->text()), "deleting the account");
}

void DeleteAccountSheet::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.accountDeleteTitle());
    setSubmitLabel(texts.accountDelete());
    setCancelLabel(kit.cancel());
    // The role was fixed when the sheet was made, so text and tone don't follow a role that
    // changes while it is open.
    m_notice->setNotice(m_isOwner ? texts.accountDeleteOwnerNotice() : texts.accountDeleteMemberNotice(),
                        m_isOwner ? AppTone::error : AppTone::warning);
    m_password->setHint(texts.accountCurrentPasswordHint());
    m_fields->retranslate();
}

void DeleteAccountSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// --- The block --------------------------------------------------------------------------------

AccountSettings::AccountSettings(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_content(new QWidget(this)), m_avatar(new AppAvatar(QString(), QString(), 48)),
      m_name(new AppText(QString(), AppTextStyle::titleMedium)), m_details(new AppText(QString(), AppTextStyle::bodySmall)),
      m_profileSection(nullptr), m_profileCard(new AppCard), m_passwordSection(nullptr), m_passwordRow(nullptr),
      m_passwordTitle(nullptr), m_deleteSection(nullptr), m_deleteRow(nullptr), m_deleteTitle(nullptr),
      m_container(container.weak())
{
    // The labels created here start out empty. Those of the sections and rows are set by
    // retranslate(), and the name and details wait for a session.
    m_details->setColor(QColor::fromRgba(AppColors::mutedInk));
    auto *identity = new QWidget;
    auto *identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 0, 0);
    identityRow->setSpacing(AppGaps::l);
    identityRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(AppGaps::xxs);
    nameColumn->addWidget(m_name);
    nameColumn->addWidget(m_details);
    identityRow->addLayout(nameColumn, 1);
    auto *identityCard = new AppCard(identity);
    identityCard->setInset(16);

    m_profileCard->setInset(16);
    m_profileSection = new AppSection(QString(), m_profileCard);
    // The row is built before its section because the section takes it as content, and the same
    // call fills in m_passwordTitle, which retranslate() later uses without a null test.
    m_passwordRow = accountActionRow(AppIcon::named(QStringLiteral("lock_outline")), QColor::fromRgba(AppColors::primary),
                                     &m_passwordTitle, nullptr);
    m_passwordSection = new AppSection(QString(), m_passwordRow);
    m_deleteRow = accountActionRow(AppIcon::deleteOutline(), QColor::fromRgba(AppColors::error), &m_deleteTitle, nullptr);
    m_deleteSection = new AppSection(QString(), m_deleteRow);

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(identityCard);
    column->addWidget(authGap(24));
    column->addWidget(m_profileSection);
    column->addWidget(authGap(24));
    column->addWidget(m_passwordSection);
    column->addWidget(authGap(24));
    column->addWidget(m_deleteSection);
    column->addWidget(authGap(12));
    column->addWidget(new LegalLinks(container, {LegalPage::privacy}));
    // All content sits in one inner widget, so showSession() can hide it without changing the
    // visibility of the block itself, which is left to whoever placed it.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_content);

    connect(m_passwordRow, &AppCard::tapped, this, &AccountSettings::openChangePassword);
    connect(m_deleteRow, &AppCard::tapped, this, &AccountSettings::openDeleteAccount);

    // Needs every section and row title to exist, so it can't move above their creation.
    retranslate();
    observe(this, container, sessionProvider, &AccountSettings::showSession);
}

bool AccountSettings::isOwner() const
{
    // The role is optional too: a missing role compares unequal to owner, so both no session and
    // no role give the member's texts.
    return m_session && m_session->role == UserRole::owner;
}

void AccountSettings::showSession(const std::optional<AuthSession> &session)
{
    // Stored before anything else because isOwner() and retranslate() read the copy and not the
    // argument.
    m_session = session;
    m_content->setVisible(session.has_value());
    if (!session)
        return;
    m_avatar->setName(session->user.name());
    m_avatar->setPhotoUrl(session->user.photoUrl.value_or(QString()));
    // The profile form is made for the user of the moment it is first shown and follows a
    // changed user while nothing is typed in it.
    ProviderContainer *container = m_container.get();
    // A new form is filled by its own constructor, so showUser() is called only for one that
    // already exists. If the container is gone and there is no form yet, neither branch runs.
    // setChild() then places the parentless form in the card.
    if (!m_profile && container) {
        m_profile = new AccountProfileForm(*container, session->user);
        m_profileCard->setChild(m_profile);
    } else if (m_profile) {
        m_profile->showUser(session->user);
    }
    // The name, the details and the wording of the deletion section all depend on the session, so
    // the texts are set again at each change.
    retranslate();
}

bool AccountSettings::hasUnsavedChanges() const
{
    // Before the first session there is no form, and so nothing unsaved.
    return m_profile && m_profile->hasUnsavedChanges();
}

void AccountSettings::openChangePassword()
{
    // The success message is shown on this block because the sheet is closing by then. A sheet
    // closed without a result counts as no change, through value_or(false). The pointer guards
    // against the block going away while the sheet is open.
    auto waiting = [](QCoro::Task<std::optional<bool>> closing, QPointer<AccountSettings> block) -> QCoro::Task<void> {
        const std::optional<bool> changed = co_await std::move(closing);
        if (changed.value_or(false) && block)
            showAppSnackBar(block, VelmoraKitLocalizations::of(block).passwordChanged());
    };
    fireAndForget(waiting(showAppSheet<bool>(this, new ChangePasswordSheet), QPointer<AccountSettings>(this)),
                  "waiting for the password change");
}

void AccountSettings::openDeleteAccount()
{
    // The role is read at the moment of the tap. The sheet's result isn't used, unlike that of the
    // password sheet.
    fireAndForget(showAppSheet<bool>(this, new DeleteAccountSheet(isOwner())), "the account deletion sheet");
}

void AccountSettings::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_profileSection->setTitle(texts.accountProfile());
    m_profileSection->setSubtitle(texts.accountProfileSubtitle());
    m_passwordSection->setTitle(texts.accountPassword());
    m_passwordSection->setSubtitle(kit.changePasswordNote());
    m_passwordTitle->setText(kit.changePassword());
    m_deleteSection->setTitle(texts.accountDeleteSection());
    m_deleteSection->setSubtitle(isOwner() ? texts.accountDeleteOwnerSubtitle() : texts.accountDeleteMemberSubtitle());
    m_deleteTitle->setText(texts.accountDelete());
    // The section titles above are set even without a session; what follows reads the stored user.
    if (!m_session)
        return;
    m_name->setText(m_session->user.name());
    // A missing role or organization is left out rather than added as an empty entry, so the
    // formatter gets two, one or no parts to join.
    QStringList details;
    if (m_session->role)
        details.append(AccessLabels::roleLabel(kit, *m_session->role, m_session->roleName));
    if (m_session->organization)
        details.append(m_session->organization->name);
    m_details->setText(AppFormatters::of(this).details(details));
}

void AccountSettings::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The profile form gets its own language event from Qt and retranslates itself, so only the
    // block's own texts are renewed here.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
