/*
 * Runs the sheet that creates or edits a customer together with an optional ID picture. The
 * constructor binds each text field to a member of CustomerDetails and loads the starting values;
 * opened() then observes both editors and the session. The two editors' states are kept side by
 * side, and showState() merges them into one busy flag, one banner and the field errors. save()
 * works in two steps, details first and picture second, because the picture needs the id the first
 * step returns. The sheet closes once the needed steps have succeeded.
 */
#include "features/customers/presentation/widgets/customer_form.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/customers/domain/customer_repository.h"
#include "features/customers/presentation/customer_state.h"
#include "features/customers/presentation/widgets/id_picture.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text_field.h"
#include "kit/di/kit_providers.h"
#include "kit/media_picker/media_picker.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/picked_image_text.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QPointer>

namespace velmora {

std::pair<QString, QString> splitCustomerName(const QString &typed)
{
    const QString text = typed.trimmed();
    // Looks for a plain space, although trimmed() strips other whitespace too: a name with a tab
    // in the middle stays whole as the first name.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {text, QString()};
    // For "Ann  Mary Lee" the blank is at 3: left(3) gives "Ann" and mid(4) gives " Mary Lee",
    // whose extra space the second trim removes.
    return {text.left(blank), text.mid(blank + 1).trimmed()};
}

namespace {

const QStringList customerFormKeys{CustomerFields::firstName, CustomerFields::lastName, CustomerFields::phone,
                                   CustomerFields::email, CustomerFields::notes};

} // namespace

CustomerForm::CustomerForm(std::optional<Customer> customer, std::optional<QString> initialName, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_customer(std::move(customer)),
      m_firstName(new AppTextField(QString())), m_lastName(new AppTextField(QString())), m_phone(new AppTextField(QString())),
      m_email(new AppTextField(QString())), m_notes(new AppTextField(QString())), m_picture(new IdPictureField),
      m_fields(new FormBinder(this))
{
    setSubmitVariant(AppButtonVariant::primary);
    for (AppTextField *field : {m_firstName, m_lastName, m_phone, m_email})
        field->setInputAction(AppInputAction::next);
    m_phone->setKeyboard(AppKeyboard::phone);
    m_phone->setIcon(AppIcon::phone());
    m_phone->setTextDirection(Qt::LeftToRight);
    m_email->setKeyboard(AppKeyboard::email);
    m_email->setIcon(AppIcon::mail());
    m_email->setTextDirection(Qt::LeftToRight);
    m_notes->setKeyboard(AppKeyboard::multiline);
    m_notes->setMaxLines(3);
    m_notes->setMinLines(3);
    m_firstName->setAutofocus(true);

    addField(new AppFieldRow({m_firstName, m_lastName}));
    addField(new AppFieldRow({m_phone, m_email}));
    addField(m_notes);
    addField(m_picture);

    using T = AppLocalizations;
    // The bindings must exist before load() below, which fills the fields through them. The same
    // bindings serve readInto() when saving, so a new text field needs just one more bind here.
    m_fields->bind(CustomerFields::firstName, m_firstName, &T::customerFirstName, &CustomerDetails::firstName);
    m_fields->bind(CustomerFields::lastName, m_lastName, &T::customerLastName, &CustomerDetails::lastName);
    m_fields->bind(CustomerFields::phone, m_phone, &T::customerPhone, &CustomerDetails::phone);
    m_fields->bind(CustomerFields::email, m_email, &T::customerEmail, &CustomerDetails::email);
    m_fields->bind(CustomerFields::notes, m_notes, &T::customerNotes, &CustomerDetails::notes);
    // An existing customer wins: `initialName` is not looked at when there is one to edit.
    if (m_customer) {
        m_fields->load(m_customer->details);
    } else {
        const auto [first, last] = splitCustomerName(initialName.value_or(QString()));
        CustomerDetails named;
        named.firstName = first;
        named.lastName = last;
        m_fields->load(named);
    }
    // A phone another customer has (a conflict) shows under the phone.
    m_fields->setErrorText([this](const FailurePtr &failure, const QString &key) -> std::optional<QString> {
        // Other keys and other kinds of failure get no text from here; the conflict's own message
        // is preferred over the general one.
        if (key != CustomerFields::phone || !failure || !failure->is<ConflictFailure>())
            return std::nullopt;
        return failure->message().value_or(VelmoraKitLocalizations::of(this).failureConflict());
    });
    refreshPicture();

    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), QStringLiteral("saving a customer")); });
    connect(m_picture, &IdPictureField::chooseRequested, this,
            [this] { fireAndForget(choosePicture(), QStringLiteral("choosing an ID picture")); });
    connect(m_picture, &IdPictureField::removeRequested, this, &CustomerForm::removePictureChoice);
    // Comes last because it ends in showState(), which uses the binder and the picture field set
    // up above.
    retranslate();
}

CustomerForm::~CustomerForm() = default;

// The provider work waits for this call because it needs the container. Each observer stores its
// editor's state before calling showState(), so a change in one still shows the last known state
// of the other.
void CustomerForm::opened(ProviderContainer &container)
{
    m_fields->setOnEdited([this](const QStringList &keys) {
        // Editing the phone also drops a conflict answered to the last save; other fields keep it.
        if (ProviderContainer *scope = findContainer(this))
            scope->read(customerEditorProvider.notifier()).edited(keys, keys.contains(CustomerFields::phone));
    });
    observe(this, container, customerEditorProvider, [this](const SubmitState &state) {
        m_customerState = state;
        showState();
    });
    observe(this, container, customerIdPhotoEditorProvider, [this](const SubmitState &state) {
        m_pictureState = state;
        showState();
    });
    // The picture is offered only to members who may see customers (the picker opens this form
    // for members who book without that permission).
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        // Without a session the picture field is hidden as well.
        m_picture->setVisible(session && session->can(PermissionKey::customers));
    });
}

// Looks at the customer the form was opened with. save() does not update m_customer, so a create
// stays without a picture on file here even after its first save.
bool CustomerForm::hasPictureOnFile() const
{
    return m_customer && m_customer->hasIdPhoto();
}

void CustomerForm::refreshPicture()
{
    m_picture->setState(hasPictureOnFile(), m_picked, m_removing);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const std::optional<QString> error = FailureText::fieldError(kit, m_pictureState.failure, CustomerFields::file);
    // An error from the picture editor comes before the text of a refused pick; with neither, an
    // empty text is passed.
    m_picture->setError(error.value_or(m_refusedPick.value_or(QString())));
}

void CustomerForm::showState()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    std::optional<QString> banner;
    // The conflict's message already stands under the phone, so the banner just asks to check the
    // fields.
    if (m_customerState.failure && m_customerState.failure->is<ConflictFailure>())
        banner = kit.formCheckFields();
    else
        banner = m_fields->formError(m_customerState.failure);
    // The picture's failure gets the banner when the customer has none to show, so the earlier
    // step is reported first.
    if (!banner && m_pictureState.failure)
        banner = FailureText::formError(kit, m_pictureState.failure, {CustomerFields::file});
    // Either write keeps the sheet busy, so it stays busy through the picture step after the
    // details are saved.
    showSubmitState(m_customerState.busy || m_pictureState.busy, banner);
    m_fields->show(m_customerState.failure, m_customerState.busy);
    refreshPicture();
}

CustomerDetails CustomerForm::details() const
{
    // Text fields only: every value reads.
    CustomerDetails details;
    m_fields->readInto(details);
    return details;
}

QCoro::Task<void> CustomerForm::save()
{
    // The sheet can be destroyed during any await below, so `form` is checked after each one
    // before a member is used.
    const QPointer<CustomerForm> form(this);
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // The saved id comes first. A new customer starts with no id and is created; if the server
    // answers id 7 and the picture then fails, the next save passes 7 and updates instead of
    // creating a second customer.
    const std::optional<QString> id = m_savedId ? m_savedId : (m_customer ? std::optional<QString>(m_customer->id) : std::nullopt);
    QCoro::Task<Outcome<Customer>> saving = container->read(customerEditorProvider.notifier()).save(details(), id);
    const Outcome<Customer> saved = co_await std::move(saving);
    // Nothing is reported here on failure: the observer set in opened() receives the editor's
    // state and shows it.
    if (!saved.isOk() || !form)
        co_return;
    // Kept, so that a second "Save" after a failed picture updates this customer.
    m_savedId = saved.value().id;
    Customer result = saved.value();
    // Looked up again because the one found before the await may no longer apply.
    container = findContainer(this);
    if (!container)
        co_return;
    if (m_picked) {
        QCoro::Task<Outcome<Customer>> storing =
            container->read(customerIdPhotoEditorProvider.notifier()).set(*m_savedId, *m_picked);
        const Outcome<Customer> stored = co_await std::move(storing);
        if (!stored.isOk() || !form)
            co_return;
        // The picture step answers with a newer customer, and that is the one the sheet should
        // return.
        result = stored.value();
    } else if (m_removing && result.hasIdPhoto()) {
        QCoro::Task<Outcome<Customer>> removing = container->read(customerIdPhotoEditorProvider.notifier()).remove(*m_savedId);
        const Outcome<Customer> removed = co_await std::move(removing);
        if (!removed.isOk() || !form)
            co_return;
        result = removed.value();
    }
    if (AppOverlayRoute *route = AppOverlayRoute::of(this))
        route->close(std::any(result));
}

QCoro::Task<void> CustomerForm::choosePicture()
{
    const QPointer<CustomerForm> form(this);
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    const std::shared_ptr<MediaPicker> picker = container->read(mediaPickerProvider);
    const PickedImages picked = co_await picker->pickImages(false);
    // `form` is tested before any member is used. An empty pick leaves the earlier choice, removal
    // mark and error as they were.
    if (!form || picked.isEmpty())
        co_return;
    // Tells the editor that the file was edited, since a failure of the earlier picture no longer
    // describes the new choice.
    if (ProviderContainer *scope = findContainer(this))
        scope->read(customerIdPhotoEditorProvider.notifier()).edited({CustomerFields::file});
    // When no image was accepted, the refusal is shown and an earlier accepted picture stays
    // chosen.
    if (picked.images.isEmpty()) {
        m_refusedPick = PickedImageText::refusals(this, picked.refused);
    } else {
        m_refusedPick.reset();
        m_picked = picked.images.first();
        // A picked picture and a removal exclude each other, so the new pick clears the mark.
        m_removing = false;
        setEdited(true);
    }
    refreshPicture();
}

void CustomerForm::removePictureChoice()
{
    if (ProviderContainer *scope = findContainer(this))
        scope->read(customerIdPhotoEditorProvider.notifier()).edited({CustomerFields::file});
    m_refusedPick.reset();
    m_picked.reset();
    // Marks a removal just when there is a picture on file. For a new customer, dropping the pick
    // is enough: the mark stays false and save() skips the picture step.
    m_removing = hasPictureOnFile();
    setEdited(true);
    refreshPicture();
}

void CustomerForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    // Depends on how the form was opened, so a create keeps its title even after the details are
    // saved and the picture failed.
    setTitle(m_customer ? texts.customerEditTitle() : texts.customersNew());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_notes->setHint(texts.customerNotesHint());
    m_fields->retranslate();
    // Banner and error texts are built as finished strings, so they have to be made again in the
    // new language.
    showState();
}

void CustomerForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

QCoro::Task<std::optional<Customer>> showCustomerForm(QWidget *context, std::optional<Customer> customer,
                                                      std::optional<QString> initialName)
{
    return showAppSheet<Customer>(context, new CustomerForm(std::move(customer), std::move(initialName)));
}

} // namespace velmora
