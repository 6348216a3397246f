#pragma once

// The customer's ID picture: the field of the customer form (choose, replace or remove before
// saving), the card of the customer details page (view, add, replace, remove at once) and the
// viewer. The picture stays private: it is downloaded through the authenticated API only when
// someone opens it, held in memory while the viewer is open, and never written to disk (not
// through the image loader and its disk cache) or put on a document.

#include "core/picked_image.h"
#include "features/customers/domain/customer.h"
#include "features/customers/domain/customer_repository.h"
#include "platform/state/submit_controller.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QSize>
#include <QWidget>

#include <optional>

namespace velmora {

class AppButton;
class AppSection;
class AppText;
class IdPictureThumbnail;
class ProviderContainer;

// The most pixels a picture's decoding may allocate for (width × height × 4 bytes): 64 MiB, the
// limit a picture is taken within. The size is read from the header before any pixel is decoded.
inline constexpr qint64 idPictureDecodeLimit = SetCustomerIdPhoto::maxPixelBytes;

// Decodes a picture's bytes in memory, scaled down to fit `fit` (keeping its shape; an empty size
// keeps its own). Null when the bytes are not a picture or their size would need more than the
// decode limit.
QImage decodeIdPicture(const QByteArray &bytes, QSize fit = {});

// The ID picture field of the customer form: the caption, a 56 square thumbnail of the picked
// picture (a placeholder otherwise; the picture on file is not downloaded for the form), the
// status line, "Replace" and "Remove" (a pick, or a picture on file not marked for removal) or
// "Add ID picture" alone, the privacy note and the error. It shows what the form sets and tells
// the form what the member asks for.
class IdPictureField final : public QWidget {
    Q_OBJECT
public:
    explicit IdPictureField(QWidget *parent = nullptr);

    void setState(bool hasPicture, const std::optional<PickedImage> &picked, bool removing);
    void setError(const QString &error); // empty: none

    AppText *statusText() const { return m_status; }
    AppButton *addButton() const { return m_add; }
    AppButton *replaceButton() const { return m_replace; }
    AppButton *removeButton() const { return m_remove; }
    AppText *errorText() const { return m_error; }

Q_SIGNALS:
    void chooseRequested();
    void removeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    bool m_hasPicture = false;
    std::optional<PickedImage> m_picked;
    bool m_removing = false;
    AppText *m_caption;
    IdPictureThumbnail *m_thumbnail;
    AppText *m_status;
    AppButton *m_add;
    AppButton *m_replace;
    AppButton *m_remove;
    AppText *m_note;
    AppText *m_error;
};

// The ID picture card of the customer details page: the date of the picture on file (or none),
// the privacy note, "View ID picture" with a picture on file, and with `canEdit` "Add ID picture"
// or "Replace" and "Remove", which write at once through `CustomerIdPhotoEditor` and report in the
// page's snack bar. Needs its page's container (the editor's busy state).
class IdPictureCard final : public QWidget {
    Q_OBJECT
public:
    IdPictureCard(ProviderContainer &container, Customer customer, bool canEdit, QWidget *parent = nullptr);

    void setCustomer(const Customer &customer, bool canEdit);

    AppText *statusText() const { return m_status; }
    AppButton *viewButton() const { return m_view; }
    AppButton *replaceButton() const { return m_replace; }
    AppButton *removeButton() const { return m_remove; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showBusy(bool busy);
    void choose();
    void askToRemove();

    Customer m_customer;
    bool m_canEdit;
    AppSection *m_section;
    AppText *m_status;
    AppText *m_note;
    AppButton *m_view;
    AppButton *m_replace;
    AppButton *m_remove;
};

// Downloads the customer's ID picture and opens the full-window viewer on it (fitted to the
// window, "ID picture", closed by "Close"), until it is closed. A failed download, or bytes that
// are no picture, show the failure in a snack bar and open nothing; nothing is shown once
// `context` is gone.
QCoro::Task<void> showCustomerIdPicture(QWidget *context, QString customerId);

} // namespace velmora
