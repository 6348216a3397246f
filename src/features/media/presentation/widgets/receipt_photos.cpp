/*
 * Puts receipt photos on screen in two ways: an editable form field built on the gallery editor,
 * and a button that opens its photos in the viewer. In the field, a change runs from the editor to
 * the form's callback, and the form passes the list back through `setPhotos`. The button keeps its
 * own list and derives visibility, tooltip and size from it. Both set their texts again on a
 * language or locale change.
 */
#include "features/media/presentation/widgets/receipt_photos.h"

#include "features/media/presentation/widgets/gallery_editor.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_image_viewer.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/app_formatters.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Reports the list to the form and answers at once: the form keeps it until it is saved.
QCoro::Task<Result<Unit>> keptByTheForm()
{
    co_return ok();
}

} // namespace

// ---- ReceiptPhotosField -----------------------------------------------------------------------

ReceiptPhotosField::ReceiptPhotosField(ProviderContainer &container, QList<MediaItem> photos, OnChanged onChanged,
                                       int maxPhotos, QWidget *parent)
    : QWidget(parent), m_maxPhotos(maxPhotos), m_onChanged(std::move(onChanged)),
      m_label(new AppText(QString(), AppTextStyle::labelMedium)), m_editor(new GalleryEditor(container))
{
    m_label->setColor(AppColors::color(AppColors::mutedInk));
    m_editor->setMaxPhotos(maxPhotos);
    m_editor->setEditable(true);
    m_editor->setOrdered(false);
    m_editor->setPhotos(photos);
    m_editor->setOnChanged([this](QList<MediaItem> next) {
        // An empty callback is skipped, since calling an empty std::function throws. The editor
        // still gets its ok, so it has no error to report in a snack bar.
        if (m_onChanged)
            m_onChanged(next);
        return keptByTheForm();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppGaps::m);
    layout->addWidget(m_label);
    layout->addWidget(m_editor);
    retranslate();
}

// The field stores no list of its own: this reference points into the editor and shows whatever
// the editor holds now.
const QList<MediaItem> &ReceiptPhotosField::photos() const
{
    return m_editor->photos();
}

void ReceiptPhotosField::setPhotos(const QList<MediaItem> &photos)
{
    m_editor->setPhotos(photos);
}

void ReceiptPhotosField::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_label->setText(texts.receiptPhotosLabel());
    // Replaces the editor's default hint, which speaks of a cover that an unordered list does not
    // have.
    m_editor->setHint(texts.receiptPhotosHint(AppFormatters::of(this).number(m_maxPhotos)));
}

void ReceiptPhotosField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---- ReceiptPhotosButton ----------------------------------------------------------------------

ReceiptPhotosButton::ReceiptPhotosButton(QList<MediaItem> photos, QWidget *parent)
    : AppIconButton(AppIcon::receiptLong(), QString(), 24, parent)
{
    setIconColor(AppColors::color(AppColors::mutedInk));
    setCursor(Qt::PointingHandCursor);
    connect(this, &AppIconButton::clicked, this, [this] { openViewer(); });
    setPhotos(photos);
}

void ReceiptPhotosButton::setPhotos(const QList<MediaItem> &photos)
{
    // The list must be stored first, because visibility, the tooltip and `sizeHint` all read it.
    // The closing `updateGeometry` makes a layout ask again when the size switches between 0 by 0
    // and the normal button size.
    m_photos = photos;
    setVisible(!m_photos.isEmpty());
    retranslate();
    updateGeometry();
}

AppOverlayRoute *ReceiptPhotosButton::openViewer()
{
    if (m_photos.isEmpty())
        return nullptr;
    QStringList addresses;
    for (const MediaItem &photo : std::as_const(m_photos))
        addresses.append(photo.url);
    return openAppPhotoViewer(this, AppLocalizations::of(this).galleryClose(), addresses, 0);
}

QSize ReceiptPhotosButton::sizeHint() const
{
    return m_photos.isEmpty() ? QSize(0, 0) : AppIconButton::sizeHint();
}

void ReceiptPhotosButton::retranslate()
{
    // The count goes in twice, as a number and as locale-formatted text: 3 photos give "View 3
    // receipt photos".
    const qsizetype count = m_photos.size();
    setToolTip(count == 0 ? QString()
                          : AppLocalizations::of(this).receiptsView(count, AppFormatters::of(this).number(count)));
}

void ReceiptPhotosButton::changeEvent(QEvent *event)
{
    AppIconButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
