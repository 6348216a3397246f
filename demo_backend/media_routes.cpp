// Photos: POST "/media" takes one uploaded photo (multipart, one part "file") with the checks a
// server makes, keeps its bytes in memory for the run, makes a thumbnail of a large photo, and
// answers the photo {id, url, thumbnail_url}. The addresses it answers are https addresses on the
// demo's own media host (demoMediaHost), which no network resolves: the demo's image resolver
// (kit/media/transport_images.h) reads them through this backend's "GET /media/{id}/file" and
// "GET /media/{id}/thumbnail". The seeded photos of data/media.json name a drawn scene of
// demo_photos.h instead of bytes.

#include "core/picked_image.h"
#include "demo_backend/demo_backend.h"
#include "demo_backend/demo_features.h"
#include "demo_backend/demo_photos.h"
#include "demo_backend/demo_store.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QUrl>

#include <memory>

namespace velmora::demo {

namespace {

// The most bytes a photo may have, as the client checks too: 10 MiB.
constexpr qint64 mediaUploadLimit = 10LL * 1024 * 1024;
// A photo wider than this gets a thumbnail of this width; a smaller one is its own thumbnail.
constexpr int mediaThumbnailWidth = 480;

const QString mediaFilePart = QStringLiteral("file");

QString mediaAddress(const QString &id, bool thumbnail)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(demoMediaHost());
    url.setPath(QStringLiteral("/media/") + id + (thumbnail ? QStringLiteral("/thumbnail") : QStringLiteral("/file")));
    return url.toString(QUrl::FullyEncoded);
}

// A JPEG of the image scaled to the thumbnail width; empty when it cannot be made.
QByteArray mediaThumbnailOf(const QImage &image)
{
    const QImage scaled = image.scaledToWidth(mediaThumbnailWidth, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "JPEG", 85))
        return {};
    return bytes;
}

// The photo rules: uploads of the organization of the member who asks, kept in memory for the
// backend's run, and the files at the addresses the uploads answer.
class Media {
public:
    explicit Media(DemoBackend &backend) : m_backend(backend) {}

    DemoReply upload(const DemoRequest &request);
    DemoReply file(const DemoRequest &request) { return serve(request, false); }
    DemoReply thumbnail(const DemoRequest &request) { return serve(request, true); }

private:
    DemoReply serve(const DemoRequest &request, bool thumbnail);

    DemoBackend &m_backend;
    // The bytes of uploaded photos and their thumbnails, by photo id.
    QHash<QString, QByteArray> m_full;
    QHash<QString, QByteArray> m_thumbnails;
    QHash<QString, QString> m_types;
};

DemoReply Media::upload(const DemoRequest &request)
{
    const MultipartForm::Part *part = request.form ? request.form->part(mediaFilePart) : nullptr;
    if (!part || !part->isFile() || part->bytes.isEmpty())
        return invalid(request, mediaFilePart, u"Choose a photo to upload.", u"اختر صورة لرفعها.");
    if (part->bytes.size() > mediaUploadLimit) {
        return DemoReply::error(413, QStringLiteral("FILE_TOO_LARGE"),
                                say(request, u"Photos can be at most 10 MB.", u"يمكن أن يصل حجم الصورة إلى ١٠ ميغابايت كحد أقصى."),
                                mediaFilePart);
    }
    // The declared type must be a photo type, and the bytes must be of that type.
    const std::optional<QString> actual = PickedImageFiles::contentTypeOf(part->bytes);
    if (!actual || *actual != part->contentType) {
        return DemoReply::error(415, QStringLiteral("UNSUPPORTED_MEDIA_TYPE"),
                                say(request, u"Send a JPEG, PNG or WebP photo.", u"أرسل صورة بصيغة JPEG أو PNG أو WebP."),
                                mediaFilePart);
    }
    QByteArray bytes = part->bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return invalid(request, mediaFilePart, u"This photo could not be read.", u"تعذّرت قراءة هذه الصورة.");

    DemoRecords media = m_backend.store().records(collections::media, request.organizationId);
    QJsonObject record = media.insert(QJsonObject{{QStringLiteral("file_name"), part->fileName},
                                                  {QStringLiteral("content_type"), *actual},
                                                  {QStringLiteral("size"), double(bytes.size())}});
    const QString id = record.value(QStringLiteral("id")).toString();
    m_full.insert(id, bytes);
    m_types.insert(id, *actual);
    QJsonValue thumbnail = QJsonValue::Null;
    if (image.width() > mediaThumbnailWidth) {
        const QByteArray small = mediaThumbnailOf(image);
        if (!small.isEmpty()) {
            m_thumbnails.insert(id, small);
            thumbnail = mediaAddress(id, true);
        }
    }
    record.insert(QStringLiteral("url"), mediaAddress(id, false));
    record.insert(QStringLiteral("thumbnail_url"), thumbnail);
    media.replace(record);
    return DemoReply::created(QJsonObject{
        {QStringLiteral("media"), QJsonObject{{QStringLiteral("id"), id},
                                              {QStringLiteral("url"), record.value(QStringLiteral("url"))},
                                              {QStringLiteral("thumbnail_url"), thumbnail}}}});
}

DemoReply Media::serve(const DemoRequest &request, bool thumbnail)
{
    const QString id = request.param(QStringLiteral("id"));
    // Files are served to anyone who has the address, as a storage host serves them: the record is
    // looked up among every organization's photos.
    const std::optional<QJsonObject> record = m_backend.store().everyOrganization(collections::media).find(id);
    if (!record)
        return notFound(request, u"No such photo.", u"هذه الصورة غير موجودة.");
    const QString scene = record->value(QStringLiteral("scene")).toString();
    if (!scene.isEmpty() && DemoPhotos::exists(scene))
        return DemoReply::raw(200, DemoPhotos::jpeg(scene, thumbnail), QStringLiteral("image/jpeg"));
    const QHash<QString, QByteArray> &kept = thumbnail ? m_thumbnails : m_full;
    const auto found = kept.constFind(id);
    if (found == kept.constEnd())
        return notFound(request, u"No such photo.", u"هذه الصورة غير موجودة.");
    return DemoReply::raw(200, *found, thumbnail ? QStringLiteral("image/jpeg") : m_types.value(id));
}

} // namespace

QString demoMediaHost()
{
    return QStringLiteral("media.demo.velmora.invalid");
}

void registerMediaRoutes(DemoBackend &backend)
{
    auto media = std::make_shared<Media>(backend);
    backend.route("POST", QStringLiteral("/media"), handledBy(media, &Media::upload));
    // Files are read without a token, as a storage host serves them.
    backend.route("GET", QStringLiteral("/media/{id}/file"), handledBy(media, &Media::file), DemoAccess::anonymous);
    backend.route("GET", QStringLiteral("/media/{id}/thumbnail"), handledBy(media, &Media::thumbnail),
                  DemoAccess::anonymous);
}

} // namespace velmora::demo
