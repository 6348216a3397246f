#pragma once

// Receipt photos of expenses and payslip payments: the field of their forms and the button of
// their lists.

#include "core/media_item.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_button.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace velmora {

class AppText;
class AppOverlayRoute;
class GalleryEditor;

// "Receipt photos" over a gallery editor of at most 10 photos, without a cover, and the hint
// "Photos of the receipt or bill, up to 10.". Picked receipts are uploaded at once, but the list
// changes only in the owning form: the field reports the new list and the form gives it back with
// `setPhotos`, and sends the photos' ids when it is saved. Removing a photo deletes nothing on the
// server.
class ReceiptPhotosField : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultMaxPhotos = 10;

    using OnChanged = std::function<void(const QList<MediaItem> &)>;

    ReceiptPhotosField(ProviderContainer &container, QList<MediaItem> photos, OnChanged onChanged,
                       int maxPhotos = defaultMaxPhotos, QWidget *parent = nullptr);

    const QList<MediaItem> &photos() const;
    void setPhotos(const QList<MediaItem> &photos);

    AppText *label() const { return m_label; }
    GalleryEditor *editor() const { return m_editor; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    int m_maxPhotos;
    OnChanged m_onChanged;
    AppText *m_label;
    GalleryEditor *m_editor;
};

// The receipt icon button of a saved expense or payslip payment: its tooltip counts the photos
// ("View the receipt photo", "View 3 receipt photos") and pressing it opens the viewer on them
// from the first. Without photos it is hidden and takes no room.
class ReceiptPhotosButton : public AppIconButton {
    Q_OBJECT
public:
    explicit ReceiptPhotosButton(QList<MediaItem> photos = {}, QWidget *parent = nullptr);

    const QList<MediaItem> &photos() const { return m_photos; }
    void setPhotos(const QList<MediaItem> &photos);

    // Opens the viewer on the photos' full images, from the first; null without photos.
    AppOverlayRoute *openViewer();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QList<MediaItem> m_photos;
};

} // namespace velmora
