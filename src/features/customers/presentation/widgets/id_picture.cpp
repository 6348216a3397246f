/*
 * Decodes ID pictures within a memory limit and puts them to use in a form field, a details card
 * and a viewer. The field decides nothing itself: the form pushes state in through setState() and
 * gets requests back as signals. The card instead writes at once through
 * customerIdPhotoEditorProvider, whose busy state drives its buttons, and takes the changed
 * customer through setCustomer(). Replacing and viewing are coroutines, so they hold a QPointer to
 * their widget and test it after the wait for a picture, before they touch the widget again.
 */
#include "features/customers/presentation/widgets/id_picture.h"

#include "features/customers/presentation/customer_state.h"
#include "features/customers/providers/customer_providers.h"
#include "i18n/app_texts/customers_texts.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_image_viewer.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "kit/media_picker/media_picker.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/picked_image_text.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

// Reads the size from the header, refuses what is too large, then lets the reader scale while
// decoding. A 4000 × 3000 picture needs 48,000,000 bytes and passes the 64 MiB limit, while 5000 ×
// 4000 needs 80,000,000 and gives a null image. A picture smaller than `fit` is not enlarged.
QImage decodeIdPicture(const QByteArray &bytes, QSize fit)
{
    // QBuffer takes a pointer to a non-const array; this copy shares the bytes rather than
    // duplicating them. It must be declared before the buffer and the reader, which use it until
    // the end.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize own = reader.size();
    // An unreadable header, or a format that doesn't tell its size, stops here, since the limit
    // below couldn't be checked.
    if (!own.isValid() || own.isEmpty())
        return {};
    // The header's size is what the decoder allocates for: refuse a picture too large for memory
    // before a pixel is read.
    if (qint64(own.width()) * own.height() * 4 > idPictureDecodeLimit)
        return {};
    if (fit.isValid() && !fit.isEmpty() && (own.width() > fit.width() || own.height() > fit.height())) {
        // size() and setScaledSize() work on the stored picture, before the automatic rotation, so
        // the sides are swapped for a quarter turn and swapped back. Stored 4000 × 3000 with a
        // turn and a 56 × 56 fit: 3000 × 4000 scales to 42 × 56, the reader is given 56 × 42, and
        // the turned result is 42 × 56. The bit is also set in the 270 degree and mirrored quarter
        // turns.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        QSize target = (turned ? own.transposed() : own).scaled(fit, Qt::KeepAspectRatio);
        // A very thin picture can round to nothing: 4000 × 10 fitted to 56 × 56 gives 56 × 0,
        // which is raised to 56 × 1.
        target = target.expandedTo(QSize(1, 1));
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    // Damaged pixel data also gives a null image, so callers have one test for all the failures.
    return reader.read();
}

// ---------------------------------------------------------------------------------------------

// The field's square: the picked picture cut to rounded corners, or a placeholder with an image icon.
class IdPictureThumbnail final : public QWidget {
public:
    static constexpr int side = 56;

    IdPictureThumbnail() { setFixedSize(side, side); }

    void setPicture(const std::optional<PickedImage> &picked)
    {
        const qreal ratio = devicePixelRatioF();
        // Decoded once here rather than at each paint, and in device pixels: at a ratio of 2 the
        // fit is 112 × 112. No pick, or bytes that can't be decoded, leave m_image null, which
        // paints the placeholder.
        m_image = picked ? decodeIdPicture(picked->bytes, QSize(int(side * ratio), int(side * ratio))) : QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), AppRadii::control, AppRadii::control);
        // Set before the branch, so the placeholder gets the same rounded corners as a picture.
        painter.setClipPath(box);
        if (m_image.isNull()) {
            painter.fillRect(rect(), AppColors::color(AppColors::fill));
            AppIcon::image().paint(painter, QRectF(rect()), 24, AppColors::color(AppColors::mutedInk), this);
            return;
        }
        // Cover the square, centred.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatioByExpanding);
        // The longer side overhangs and the clip cuts it: a 56 × 42 image grows to about 74.7 × 56
        // and starts at x = -9.3, losing the same width left and right.
        const QRectF target((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled.width(), scaled.height());
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

namespace {

AppText *idPictureMutedText(AppTextStyle style = AppTextStyle::bodySmall)
{
    auto *text = new AppText(QString(), style);
    text->setColor(AppColors::color(AppColors::mutedInk));
    return text;
}

} // namespace

IdPictureField::IdPictureField(QWidget *parent)
    : QWidget(parent), m_caption(new AppText(QString(), AppTextStyle::labelLarge)), m_thumbnail(new IdPictureThumbnail),
      m_status(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_add(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_replace(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_remove(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small)), m_note(idPictureMutedText()),
      m_error(new AppText(QString(), AppTextStyle::bodySmall))
{
    m_add->setLeadingIcon(AppIcon::named(QStringLiteral("add_photo_alternate")));
    m_remove->setVariant(AppButtonVariant::destructive);
    m_error->setColor(AppColors::color(AppColors::error));
    m_error->hide();

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(AppGaps::m);
    buttons->addWidget(m_add);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);

    auto *right = new QVBoxLayout;
    right->setSpacing(AppGaps::s);
    right->addWidget(m_status);
    right->addLayout(buttons);

    auto *row = new QHBoxLayout;
    row->setSpacing(AppGaps::l);
    row->addWidget(m_thumbnail, 0, Qt::AlignTop);
    row->addLayout(right, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);
    column->addWidget(m_caption);
    column->addLayout(row);
    column->addWidget(m_note);
    column->addWidget(m_error);

    // Adding and replacing send the same signal; in both cases the form just needs a new pick.
    connect(m_add, &AppButton::clicked, this, &IdPictureField::chooseRequested);
    connect(m_replace, &AppButton::clicked, this, &IdPictureField::chooseRequested);
    connect(m_remove, &AppButton::clicked, this, &IdPictureField::removeRequested);
    // Brings the buttons and texts in line with the empty state; until then the labels are blank
    // and no button has been hidden.
    setState(false, std::nullopt, false);
}

void IdPictureField::setState(bool hasPicture, const std::optional<PickedImage> &picked, bool removing)
{
    m_hasPicture = hasPicture;
    // Compared before m_picked is overwritten. The form can then repeat the same state without the
    // picture being decoded again.
    const bool newPick = picked != m_picked;
    m_picked = picked;
    m_removing = removing;
    if (newPick)
        m_thumbnail->setPicture(m_picked);
    // A pick counts even while the old picture is marked for removal. With a picture on file,
    // removing = true and no pick, only the add button is left; with a pick, replace and remove
    // show whether or not anything is on file.
    const bool shown = m_picked.has_value() || (m_hasPicture && !m_removing);
    m_add->setVisible(!shown);
    m_replace->setVisible(shown);
    m_remove->setVisible(shown);
    retranslate();
}

void IdPictureField::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void IdPictureField::retranslate()
{
    const CustomersTexts &texts = CustomersTexts::of(this);
    m_caption->setText(texts.idPicture());
    // The order settles which status wins: a pick over a removal, and a removal over the picture
    // on file. The file name is isolated by itself so that, say, a Latin name in an Arabic
    // sentence doesn't reorder the words around it.
    if (m_picked)
        m_status->setText(BidiText::isolated(this, texts.idPictureWillBeSaved(BidiText::isolated(this, m_picked->fileName))));
    else if (m_removing)
        m_status->setText(texts.idPictureRemovedOnSave());
    else if (m_hasPicture)
        m_status->setText(texts.idPictureOnFile());
    else
        m_status->setText(texts.idPictureNone());
    m_add->setLabel(texts.idPictureAdd());
    m_replace->setLabel(texts.idPictureReplace());
    m_remove->setLabel(texts.idPictureRemove());
    m_note->setText(texts.idPictureNote());
}

void IdPictureField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Picks one picture; with one, stores it through the page's editor and reports it.
QCoro::Task<void> replaceIdPicture(QPointer<QWidget> card, QString customerId)
{
    // Both parameters are taken by value, as the coroutine keeps its copies across the waits while
    // the caller's objects may go.
    ProviderContainer *container = card ? findContainer(card) : nullptr;
    if (!container)
        co_return;
    // The shared pointer stays in the coroutine's frame, so the picker object lives through the
    // wait even if the container lets go of it.
    const std::shared_ptr<MediaPicker> picker = container->read(mediaPickerProvider);
    const PickedImages picked = co_await picker->pickImages(false);
    if (!card)
        co_return;
    QWidget *page = AppSnackBar::hostFor(card);
    if (picked.images.isEmpty()) {
        // No image can mean that the member chose nothing or that the choice was refused; only a
        // refusal gets a message.
        if (!picked.refused.isEmpty())
            showAppSnackBar(page, PickedImageText::refusals(card, picked.refused));
        co_return;
    }
    // Looked up again because the pointer from before the wait may no longer be valid.
    container = findContainer(card);
    if (!container)
        co_return;
    QCoro::Task<Outcome<Customer>> writing =
        container->read(customerIdPhotoEditorProvider.notifier()).set(customerId, picked.images.first());
    QCoro::Task<void> report = reportResult<Customer>(
        page, std::move(writing), {.done = [page](const Customer &) { return CustomersTexts::of(page).idPictureSaved(); }});
    co_await std::move(report);
}

} // namespace

IdPictureCard::IdPictureCard(ProviderContainer &container, Customer customer, bool canEdit, QWidget *parent)
    : QWidget(parent), m_customer(std::move(customer)), m_canEdit(canEdit),
      m_status(new AppText(QString(), AppTextStyle::bodyMedium)), m_note(idPictureMutedText()),
      m_view(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_replace(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_remove(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small))
{
    m_view->setLeadingIcon(AppIcon::visibility());
    m_remove->setVariant(AppButtonVariant::destructive);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(AppGaps::m);
    statusRow->addWidget(new AppIconView(AppIcon::named(QStringLiteral("badge")), 20, AppColors::color(AppColors::mutedInk)),
                         0, Qt::AlignTop);
    statusRow->addWidget(m_status, 1);

    // The buttons wrap to a second line in a narrow side column rather than cut their labels.
    auto *buttonBox = new QWidget;
    auto *buttons = new AppWrapLayout(buttonBox);
    buttons->addWidget(m_view);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_remove);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addLayout(statusRow);
    column->addWidget(m_note);
    column->addWidget(buttonBox);
    auto *card = new AppCard(content);
    card->setInset(16);
    m_section = new AppSection(QString(), card);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);

    connect(m_view, &AppButton::clicked, this, [this] {
        // The id is read at the click, so the viewer opens for the customer last given to
        // setCustomer().
        fireAndForget(showCustomerIdPicture(this, m_customer.id), QStringLiteral("showing an ID picture"));
    });
    connect(m_replace, &AppButton::clicked, this, &IdPictureCard::choose);
    connect(m_remove, &AppButton::clicked, this, &IdPictureCard::askToRemove);
    // Subscribed after the buttons are made, since showBusy() uses them. The busy state belongs to
    // the provider, so a write started elsewhere in the same container shows here too.
    observe(this, container, customerIdPhotoEditorProvider, [this](const SubmitState &state) { showBusy(state.busy); });
    // Uses the same path as later updates, so visibility, icons and labels are decided in one
    // place.
    setCustomer(m_customer, m_canEdit);
}

// Without a picture an editor sees just the add form of m_replace; with one, view, replace and
// remove. Someone who can't edit gets the view button at most. The icon set here and the label set
// in retranslate() both follow hasIdPhoto() and must change together.
void IdPictureCard::setCustomer(const Customer &customer, bool canEdit)
{
    m_customer = customer;
    m_canEdit = canEdit;
    m_view->setVisible(m_customer.hasIdPhoto());
    m_replace->setVisible(m_canEdit);
    m_replace->setLeadingIcon(m_customer.hasIdPhoto() ? AppIcon::named(QStringLiteral("edit"))
                                                      : AppIcon::named(QStringLiteral("add_photo_alternate")));
    m_remove->setVisible(m_canEdit && m_customer.hasIdPhoto());
    retranslate();
}

void IdPictureCard::showBusy(bool busy)
{
    // A removal shows as busy on m_replace as well, as the two share one editor. The view button
    // stays usable meanwhile.
    m_replace->setBusy(busy);
    m_remove->setEnabled(!busy);
}

void IdPictureCard::choose()
{
    // Ignores a click while a write is running, so that no second pick starts on top of it.
    if (m_replace->isBusy())
        return;
    fireAndForget(replaceIdPicture(QPointer<QWidget>(this), m_customer.id), QStringLiteral("storing an ID picture"));
}

void IdPictureCard::askToRemove()
{
    const CustomersTexts &texts = CustomersTexts::of(this);
    // The id is fixed when the question is asked: if setCustomer() brings another customer before
    // the answer, the removal still goes to the one that was asked about.
    auto action = [this, id = m_customer.id] {
        return containerOf(this).read(customerIdPhotoEditorProvider.notifier()).remove(id);
    };
    const ConfirmTexts question{.title = texts.idPictureRemoveTitle(), .message = texts.idPictureRemoveMessage(),
                                .confirmLabel = texts.idPictureRemove(), .destructive = true};
    // The done message is built from the page and not from the card, so it doesn't need the card
    // to exist once the write ends.
    QWidget *page = AppSnackBar::hostFor(this);
    fireAndForget(confirmAndRun(page, std::move(action), question,
                                {.done = [page](const Customer &) { return CustomersTexts::of(page).idPictureRemoved(); }}),
                  QStringLiteral("removing an ID picture"));
}

void IdPictureCard::retranslate()
{
    const CustomersTexts &texts = CustomersTexts::of(this);
    m_section->setTitle(texts.idPicture());
    m_status->setText(m_customer.idPhotoUpdatedAt
                          ? texts.idPictureOnFileSince(AppFormatters::of(this).date(m_customer.idPhotoUpdatedAt->date()))
                          : texts.idPictureNone());
    m_note->setText(texts.idPictureNote());
    m_view->setLabel(texts.idPictureView());
    m_replace->setLabel(m_customer.hasIdPhoto() ? texts.idPictureReplace() : texts.idPictureAdd());
    m_remove->setLabel(texts.idPictureRemove());
}

void IdPictureCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A locale change matters here beyond the labels, as the status line holds a formatted date.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<void> showCustomerIdPicture(QWidget *context, QString customerId)
{
    // Guards the download: if the widget has gone when it ends, the coroutine stops before it
    // looks up texts or a window.
    const QPointer<QWidget> view(context);
    ProviderContainer *container = findContainer(context);
    if (!container)
        co_return;
    // Held as a local so that it exists for the whole call, which is still running while the
    // coroutine waits.
    const GetCustomerIdPhoto get = container->read(getCustomerIdPhotoProvider);
    QCoro::Task<Result<IdPhoto>> reading = get.call(std::move(customerId));
    const Result<IdPhoto> photo = co_await std::move(reading);
    if (!view)
        co_return;
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(view);
    QWidget *page = AppSnackBar::hostFor(view);
    if (photo.isErr()) {
        showAppSnackBar(page, FailureText::failureMessage(kit, photo.failure()));
        co_return;
    }
    // Fitted to the window (at its pixel density), decoded in memory only.
    const QWidget *window = view->window();
    const qreal ratio = window->devicePixelRatioF();
    // The fit is in device pixels: a 1200 × 800 window at a ratio of 2 gives 2400 × 1600, and a
    // 4000 × 3000 picture is decoded at 2133 × 1600.
    const QImage image = decodeIdPicture(photo.value().bytes, QSize(int(window->width() * ratio), int(window->height() * ratio)));
    // Unreadable bytes and a picture over the decode limit both end here, with the same general
    // failure message.
    if (image.isNull()) {
        showAppSnackBar(page, FailureText::failureMessage(kit, UnknownFailure::make()));
        co_return;
    }
    const CustomersTexts &texts = CustomersTexts::of(view);
    QCoro::Task<void> viewing = showAppImageViewer(view, texts.idPictureClose(), {image}, {texts.idPicture()});
    // Waiting here ties the coroutine to the viewer: its own hold on the image and the downloaded
    // bytes ends with the frame, after the viewer is closed.
    co_await std::move(viewing);
}

} // namespace velmora
