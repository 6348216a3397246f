/*
 * Gives a staff member a sign-in, changes or revokes it, resets its password, and shows a new
 * password in a sheet of its own. AccessForm keeps the chosen role and permissions as its state
 * and redraws its fields from them; its save goes through the staff actions. Granting and
 * resetting both end in handOverPassword, which picks the widget to open the password sheet over.
 * Since a page can close while the server works, these paths take guarded pointers to page and
 * window before they wait.
 */
#include "features/staff/presentation/widgets/staff_access_sheets.h"

#include "features/staff/presentation/staff_state.h"
#include "features/staff/presentation/widgets/permission_areas.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_typography.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "shared/state/marketplace.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Starts hidden, so the empty line takes no room until AccessForm's permissions binding gives it
// an error to show.
AppText *accessErrorText()
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setColor(AppColors::color(AppColors::error));
    text->setVisible(false);
    return text;
}

// With no role picked, the empty optional equals neither value and the answer is false.
bool opensEverything(std::optional<UserRole> role)
{
    return role == UserRole::owner || role == UserRole::admin;
}

// Opens the password sheet over `page` while it is there, else over `window`: a password the
// server has made is always shown once. Nothing happens when both are gone (the program closed).
QCoro::Task<void> handOverPassword(QPointer<QWidget> page, QPointer<QWidget> window, StaffMember member,
                                   AccessGranted granted)
{
    QWidget *host = page ? page.data() : window.data();
    if (!host) {
        granted.password.fill(QLatin1Char('\0'));
        co_return;
    }
    QCoro::Task<void> showing = showOneTimePassword(host, std::move(member), std::move(granted));
    co_await std::move(showing);
}

// Resets the member's password through the staff actions of `page` and hands the new one over.
QCoro::Task<Outcome<Unit>> resetAndHandOver(QPointer<QWidget> page, QPointer<QWidget> window, StaffMember member)
{
    QCoro::Task<Outcome<AccessGranted>> resetting =
        containerOf(page).read(staffActionsProvider.notifier()).resetPassword(member);
    Outcome<AccessGranted> answer = co_await std::move(resetting);
    // An action that did not run is passed on as an empty outcome, so it counts as neither success
    // nor failure.
    if (!answer.ran())
        co_return Outcome<Unit>();
    if (answer.isErr())
        co_return Outcome<Unit>(Err{answer.failure()});
    // Not awaited: the reset is finished once the server has answered, and waiting here would keep
    // the confirmed action running until the user closes the password sheet.
    fireAndForget(handOverPassword(page, window, std::move(member), std::move(answer).value()),
                  "handing a password over");
    co_return Outcome<Unit>(Ok{Unit{}});
}

} // namespace

// ---- AccessForm ------------------------------------------------------------------------------

AccessForm::AccessForm(StaffMember member, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_member(std::move(member)),
      m_presets(AsyncValue<QList<RolePreset>>::loading()), m_note(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_roleField(new AsyncDropdownField(QString())), m_heading(new AppText(QString(), AppTextStyle::labelLarge)),
      m_permissionsError(accessErrorText()), m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    // A member with a sign-in starts from the stored role and permissions. Without one the role
    // stays empty, and input() yields nothing until a role is picked.
    if (m_member.access) {
        m_role = m_member.access->role;
        m_permissions = m_member.access->permissions;
    }
    m_note->setColor(AppColors::color(AppColors::mutedInk));
    addField(m_note);
    // The address is asked for only when granting. Elsewhere m_email is tested for null to tell
    // the two uses of the form apart.
    if (isGranting()) {
        m_email = new AppTextField(QString());
        m_email->setKeyboard(AppKeyboard::email);
        // An address reads left to right even when the app's language runs right to left.
        m_email->setTextDirection(Qt::LeftToRight);
        m_email->setText(m_member.details.email.value_or(QString()));
        addField(m_email);
    }
    addField(m_roleField);
    m_heading->setColor(AppColors::color(AppColors::mutedInk));
    addField(m_heading);
    addField(m_permissionsError);

    // The areas' permissions and icons do not depend on the language; their texts are set by
    // `retranslate`.
    auto *areas = new QWidget;
    auto *column = new QVBoxLayout(areas);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const PermissionArea &area : permissionAreas(AppLocalizations::of(this))) {
        auto *row = new AppSwitchTile(area.label, false);
        row->setLeadingIcon(area.icon);
        // The permission is copied into the handler because `area` belongs to a list that is gone
        // after the loop.
        connect(row, &AppSwitchTile::changed, this,
                [this, permission = area.permission](bool on) { toggleArea(permission, on); });
        column->addWidget(row);
        // The two lists run in parallel: the switch at position i stands for the permission at
        // position i. refreshAreas() and retranslate() rely on this, so append to both or to
        // neither.
        m_areaSwitches.append(row);
        m_areaPermissions.append(area.permission);
    }
    addField(areas);

    using T = AppLocalizations;
    // When access is changed there is no address field, so the key is bound with no place to show
    // its error.
    if (m_email)
        m_fields->bind(AccessFields::email, m_email, &T::staffSignInEmail);
    else
        m_fields->bindError(AccessFields::email, {});
    m_fields->bind(AccessFields::role, m_roleField, &T::staffRole);
    // An error about permissions concerns the whole list, not one switch, so it is shown in the
    // line above the areas. value(0) gives null rather than failing if there are no switches.
    m_fields->bindError(
        AccessFields::permissions,
        [this](const QString &error) {
            m_permissionsError->setText(error);
            m_permissionsError->setVisible(!error.isEmpty());
        },
        m_areaSwitches.value(0));
    // The server's key of the member: no field of its own, but the banner names the fields.
    m_fields->bindError(AccessFields::staffId, {});

    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a sign-in"); });
    // Comes last because it fills the texts left empty above and refreshes the role field, the
    // switches and the bindings, which must all exist by then.
    retranslate();
}

bool AccessForm::isAllOpen() const
{
    return opensEverything(m_role);
}

std::optional<AccessInput> AccessForm::input() const
{
    // Without a role there is nothing to send, and save() stops on this empty result.
    if (!m_role)
        return std::nullopt;
    AccessInput input;
    input.role = *m_role;
    // As they stand, also while the role opens everything.
    input.permissions = m_permissions;
    if (m_email)
        input.email = m_email->text();
    return input;
}

void AccessForm::chooseRole(UserRole role)
{
    // Picking a role can replace the permissions as well, so both are reported as edited.
    m_fields->edited({AccessFields::role, AccessFields::permissions});
    m_role = role;
    // The preset replaces the whole set, including areas switched by hand: with a preset of
    // bookings and staff, a payroll switch turned on earlier is lost. If the presets are not
    // loaded or do not list the role, the permissions stay as they were.
    if (const QList<RolePreset> *presets = m_presets.valueOrNull()) {
        for (const RolePreset &preset : *presets) {
            if (preset.role == role) {
                m_permissions = preset.defaultPermissions;
                break;
            }
        }
    }
    setEdited(true);
    refreshRoles();
    refreshAreas();
}

void AccessForm::toggleArea(PermissionKey permission, bool on)
{
    // Without a role, or with one that opens everything, the switches do not show the stored set,
    // so a toggle must not change it.
    if (!m_role || isAllOpen())
        return;
    m_fields->edited({AccessFields::permissions});
    if (on)
        m_permissions.insert(permission);
    else
        m_permissions.remove(permission);
    setEdited(true);
    refreshAreas();
}

void AccessForm::refreshRoles()
{
    m_roleOptions.clear();
    if (const QList<RolePreset> *presets = m_presets.valueOrNull()) {
        for (const RolePreset &preset : *presets)
            m_roleOptions.append(preset.role);
        // The current role stays in the list even if the presets do not offer it: presets of admin
        // alone and a member who is owner give admin, owner.
        if (m_role && !m_roleOptions.contains(*m_role))
            m_roleOptions.append(*m_role);
    }
    // The value is tested before the error, so roles that are loaded stay selectable even if an
    // error is held too.
    const AsyncValue<QList<UserRole>> options = m_presets.hasValue() ? AsyncValue<QList<UserRole>>::data(m_roleOptions)
        : m_presets.hasError() ? AsyncValue<QList<UserRole>>::error(m_presets.error())
                               : AsyncValue<QList<UserRole>>::loading();
    // The server's own role name applies only while the member's original role is selected, and
    // the label below uses it only for a role the program does not know.
    const std::optional<QString> rawRole =
        m_member.access && m_role == m_member.access->role ? m_member.access->roleName : std::nullopt;
    m_roleField->showOptions<UserRole>(
        options, m_role,
        [this, rawRole](const UserRole &role) {
            return AccessLabels::roleLabel(VelmoraKitLocalizations::of(this), role,
                                           role == UserRole::unknown ? rawRole : std::nullopt);
        },
        [this](const UserRole &role) { chooseRole(role); });
}

void AccessForm::refreshAreas()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const bool allOpen = isAllOpen();
    m_heading->setText(allOpen ? texts.staffAdminsOpenEverything() : texts.staffCanOpen());
    for (qsizetype i = 0; i < m_areaSwitches.size(); ++i) {
        AppSwitchTile *row = m_areaSwitches.at(i);
        // Only the display is forced on. An admin with two stored permissions sees every switch on
        // and disabled, while m_permissions still holds the two and input() sends them.
        row->setValue(allOpen || m_permissions.contains(m_areaPermissions.at(i)));
        row->setEnabled(m_role.has_value() && !allOpen);
    }
}

void AccessForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(isGranting() ? texts.staffGiveSignIn() : texts.staffChangeAccess());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_note->setText(isGranting() ? texts.staffGiveSignInNote(m_member.name())
                                 : texts.staffChangeAccessNote(m_member.name(), m_member.access->email));
    const QList<PermissionArea> areas = permissionAreas(texts, m_marketplace);
    // Only the texts are replaced; the switches, their icons and their permissions stay. Matching
    // by index works because permissionAreas() keeps its order in every language.
    for (qsizetype i = 0; i < m_areaSwitches.size() && i < areas.size(); ++i) {
        m_areaSwitches.at(i)->setTitle(areas.at(i).label);
        m_areaSwitches.at(i)->setSubtitle(areas.at(i).description.value_or(QString()));
    }
    // The role labels and the heading depend on the language too, so both are set again here.
    refreshRoles();
    refreshAreas();
    m_fields->retranslate();
}

void AccessForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void AccessForm::opened(ProviderContainer &container)
{
    m_fields->follow(this, container, staffActionsProvider);
    // The setting only changes the note under bookings, so setting the texts again is enough.
    observe(this, container, marketplaceEnabledProvider, [this](bool marketplace) {
        m_marketplace = marketplace;
        retranslate();
    });
    // Presets that arrive only fill the role list. They must not touch m_permissions, or opening
    // the form would overwrite the member's stored access with the role's defaults.
    observe(this, container, rolePresetsProvider, [this](const AsyncValue<QList<RolePreset>> &presets) {
        m_presets = presets;
        refreshRoles();
    });
    m_roleField->setOnRetry(invalidating(container, rolePresetsProvider));
}

QCoro::Task<void> AccessForm::save()
{
    ProviderContainer *container = findContainer(this);
    // Read before the first wait, so what is sent is what stood in the form when Save was pressed.
    const std::optional<AccessInput> typed = input();
    if (!container || !typed)
        co_return;
    StaffActions &actions = container->read(staffActionsProvider.notifier());
    if (!isGranting()) {
        QCoro::Task<Outcome<StaffAccess>> changing = actions.changeAccess(m_member, *typed);
        auto done = [this, name = m_member.name()](const StaffAccess &) {
            return AppLocalizations::of(this).staffAccessChanged(name);
        };
        // Closes without a value, so showAccessForm() finds nothing granted and opens no password
        // sheet.
        ActionReport<StaffAccess> closing = closingForm<StaffAccess>(this, {.done = done}, FormCloses::withNone);
        co_await reportResult(this, std::move(changing), std::move(closing));
        co_return;
    }
    // The password is the server's once: when this form or its page is gone by the time it comes,
    // it is shown over the window all the same.
    const QPointer<AccessForm> self(this);
    // Window and member are copied out now because the form may be destroyed during the wait;
    // after it, the form is reached only through `self`.
    const QPointer<QWidget> window(opener() ? opener()->window() : this->window());
    const StaffMember member = m_member;
    QCoro::Task<Outcome<AccessGranted>> granting = actions.grantAccess(m_member, *typed);
    Outcome<AccessGranted> granted = co_await std::move(granting);
    if (!granted.isOk())
        co_return; // the banner and the fields show why
    // While the sheet is open, the grant becomes its result and showAccessForm() shows the
    // password. Otherwise it is shown from here, so one grant opens one password sheet.
    AppOverlayRoute *route = self ? AppOverlayRoute::of(self) : nullptr;
    if (route && route->isOpen()) {
        route->close(std::any(std::move(granted).value()));
        co_return;
    }
    // The page is passed as null, which sends handOverPassword() straight to the window.
    QCoro::Task<void> handing = handOverPassword(nullptr, window, member, std::move(granted).value());
    co_await std::move(handing);
}

QCoro::Task<void> showAccessForm(QWidget *context, StaffMember member)
{
    const QPointer<QWidget> page(context);
    const QPointer<QWidget> window(context->window());
    QCoro::Task<std::optional<AccessGranted>> closing = showAppSheet<AccessGranted>(context, new AccessForm(member));
    std::optional<AccessGranted> granted = co_await std::move(closing);
    // Empty when the form was cancelled or when it changed existing access; neither has a password
    // to show.
    if (!granted)
        co_return;
    QCoro::Task<void> handing = handOverPassword(page, window, std::move(member), std::move(*granted));
    co_await std::move(handing);
}

QCoro::Task<void> confirmRevokeAccess(QWidget *context, StaffMember member)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const QString name = member.name();
    // Only a callable is built here, so nothing is sent until confirmAndRun() calls it.
    auto revoke = [context, member] {
        return containerOf(context).read(staffActionsProvider.notifier()).revokeAccess(member);
    };
    ConfirmTexts question{.title = texts.staffRemoveSignInTitle(),
                          .message = texts.staffRemoveSignInMessage(name),
                          .confirmLabel = texts.staffRemoveSignIn(),
                          .destructive = true};
    // The text is looked up when the report is made, so it follows the language in use then.
    ActionReport<Unit> report{.done = [context, name](const Unit &) {
        return AppLocalizations::of(context).staffSignInRemoved(name);
    }};
    QCoro::Task<void> asking = confirmAndRun(context, std::move(revoke), std::move(question), std::move(report));
    co_await std::move(asking);
}

QCoro::Task<void> confirmResetPassword(QWidget *context, StaffMember member)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const QPointer<QWidget> page(context);
    const QPointer<QWidget> window(context->window());
    // The sheet opens from the write, not from the report: the report says nothing once the page is
    // gone, and a reset password must still be seen.
    auto reset = [page, window, member] { return resetAndHandOver(page, window, member); };
    ConfirmTexts question{.title = texts.staffResetPasswordTitle(),
                          .message = texts.staffResetPasswordMessage(member.name()),
                          .confirmLabel = texts.staffResetPassword(),
                          .destructive = false};
    QCoro::Task<void> asking = confirmAndRun(context, std::move(reset), std::move(question));
    co_await std::move(asking);
}

// ---- OneTimePasswordSheet --------------------------------------------------------------------

OneTimePasswordSheet::OneTimePasswordSheet(StaffMember member, AccessGranted granted, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_name(member.name()),
      m_email(granted.access.email), m_secret(std::move(granted.password)),
      m_message(new AppText(QString(), AppTextStyle::bodyMedium)), m_password(new QLabel)
{
    m_message->setColor(AppColors::color(AppColors::mutedInk));
    addField(m_message);

    // The password reads the same in every language: left to right, spaced out, as typed.
    m_password->setTextFormat(Qt::PlainText);
    m_password->setText(m_secret);
    m_password->setLayoutDirection(Qt::LeftToRight);
    m_password->setAlignment(Qt::AlignCenter);
    // Selectable, so the password can also be taken by hand without the copy button.
    m_password->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font = AppTypography::font(AppTextStyle::headlineSmall, QStringLiteral("en"), 1.0);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_password->setFont(font);
    auto *card = new AppCard(m_password);
    card->setInset(16);
    addField(card);

    // Copying is the sheet's submit action, and copy() does not close the sheet, so the password
    // stays in view afterwards.
    connect(this, &AppFormSheet::submitRequested, this, &OneTimePasswordSheet::copy);
    // "Done" closes the sheet as its cancel action does.
    retranslate();
}

OneTimePasswordSheet::~OneTimePasswordSheet()
{
    // Nothing of the password outlives the sheet.
    m_password->clear();
    m_secret.fill(QLatin1Char('\0'));
    m_secret.clear();
}

void OneTimePasswordSheet::copy()
{
    copySecretToClipboard(this, m_secret, AppLocalizations::of(this).staffPasswordCopied());
}

void OneTimePasswordSheet::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.staffOneTimePassword());
    setSubmitLabel(texts.staffCopyPassword());
    setCancelLabel(kit.done());
    m_message->setText(texts.staffOneTimePasswordMessage(m_name, m_email));
    // Gives assistive tools a name for the label, whose text is only the password.
    m_password->setAccessibleName(texts.staffOneTimePassword());
}

void OneTimePasswordSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

QCoro::Task<void> showOneTimePassword(QWidget *context, StaffMember member, AccessGranted granted)
{
    auto *sheet = new OneTimePasswordSheet(std::move(member), std::move(granted));
    // The sheet holds the only copy now.
    granted.password.fill(QLatin1Char('\0'));
    // The result is not used; the wait makes this task complete when the sheet closes.
    QCoro::Task<std::optional<bool>> closing = showAppSheet<bool>(context, sheet);
    co_await std::move(closing);
}

} // namespace velmora
