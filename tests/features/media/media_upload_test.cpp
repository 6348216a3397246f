// The upload path of photos: the checks before any request, the multipart request and the reading
// of its answer, the sequential batch of the photo uploader, and the demo backend's "/media".

#include "demo_backend/demo_fixture.h"
#include "features/media/data/media_remote_data_source.h"
#include "features/media/data/media_repository_impl.h"
#include "features/media/presentation/media_providers.h"
#include "features/media/presentation/photo_uploader.h"
#include "media_samples.h"
#include "network/data_exception.h"
#include "support/network/scripted_transport.h"
#include "support/network/settle.h"
#include "support/network/test_pipeline.h"
#include "support/test_support.h"
#include "kit/design_system/design_test_support.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

// Runs photo uploads at four levels: the checks of `UploadMedia`, the repository over a scripted
// transport, the batches of `PhotoUploader`, and the demo backend's "/media". A slot whose name
// ends in `_data` fills the table from which Qt Test runs the slot of the same name, once per row.
// The class has no fields: each test builds its own repository, container, pipeline or demo, so no
// test leans on another. Calls are asynchronous, so their tasks go through `settle`, whose `value`
// holds the result. Replies, failures and gates are set before the step that meets them.
class MediaUploadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- UploadMedia ---------------------------------------------------------------------------

    void checksBeforeAnyRequest_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The type the caller claims for the bytes. The rows let it disagree with the bytes to
        // show which of the two counts.
        QTest::addColumn<QString>("declared");
        // The reason of the refusal; empty: sent, with the type read from the bytes.
        QTest::addColumn<QString>("refusal");
        // The type the repository must receive; left empty in rows that are refused, where nothing
        // is sent.
        QTest::addColumn<QString>("sentType");

        const QByteArray png = samplePng(40, 30);
        QTest::newRow("png") << png << "image/png" << "" << "image/png";
        QTest::newRow("jpeg") << sampleJpeg(40, 30) << "image/jpeg" << "" << "image/jpeg";
        // Only the signature is needed here, since these bytes are no decodable image and must
        // still pass. The declared JPEG type is replaced by the WebP type.
        QTest::newRow("webp signature") << sampleWebpHeader() << "image/jpeg" << "" << "image/webp";
        // The picker labels any other name "image/jpeg"; the bytes decide.
        QTest::newRow("png named .gif") << png << "image/jpeg" << "" << "image/png";
        // The limit is inclusive: 10 × 1024 × 1024 = 10,485,760 bytes pass, and the next row shows
        // that 10,485,761 do not. The padding keeps the PNG signature at the front, so size alone
        // decides.
        QTest::newRow("exactly 10 MiB") << paddedTo(png, 10'485'760) << "image/png" << "" << "image/png";
        QTest::newRow("one byte more") << paddedTo(png, 10'485'761) << "image/png" << "tooLong" << "";
        // The length 10 is given because the literal holds zero bytes; without it the array would
        // end at the first one, after seven bytes.
        QTest::newRow("a gif") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << "image/jpeg" << "invalidFormat" << "";
        QTest::newRow("text") << QByteArray("hello") << "image/png" << "invalidFormat" << "";
        // Empty input has no signature to read, so it counts as a wrong format and not as a length
        // problem.
        QTest::newRow("nothing") << QByteArray() << "image/png" << "invalidFormat" << "";
        // A file of another type over the limit is refused for its type first.
        QTest::newRow("large text") << QByteArray(10'485'761, 'x') << "image/png" << "invalidFormat" << "";
    }
    // Puts `UploadMedia` in front of a recording repository, so a test can see both the result and
    // what was passed on. The name is "p.gif" in every row, accepted ones included, which shows
    // that the extension plays no part.
    void checksBeforeAnyRequest()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, declared);
        QFETCH(QString, refusal);
        QFETCH(QString, sentType);

        auto repository = std::make_shared<RecordingMediaRepository>();
        const UploadMedia uploadMedia(repository);
        const Result<MediaItem> result = *settle(uploadMedia.call(MediaUpload{bytes, QStringLiteral("p.gif"), declared})).value;
        if (refusal.isEmpty()) {
            QVERIFY(result.isOk());
            QCOMPARE(repository->uploads.size(), 1);
            QCOMPARE(repository->uploads.first().contentType, sentType);
            // The bytes go on at their full length: the padded row must still arrive with
            // 10,485,760.
            QCOMPARE(repository->uploads.first().bytes.size(), bytes.size());
            QCOMPARE(repository->uploads.first().fileName, QStringLiteral("p.gif"));
            return;
        }
        QVERIFY(result.isErr());
        const auto *validation = result.failure()->as<ValidationFailure>();
        QVERIFY(validation);
        QCOMPARE(validation->field().value_or(QString()), QStringLiteral("file"));
        // `reasonFor` is compared as an optional, so the expected enum value is wrapped in the
        // same type; a field without a reason would then fail the comparison and not be
        // dereferenced.
        QCOMPARE(validation->reasonFor(QStringLiteral("file")),
                 std::optional<ValidationReason>(refusal == QLatin1String("tooLong") ? ValidationReason::tooLong
                                                                                     : ValidationReason::invalidFormat));
        // The refusal has to come before the repository is called, not merely before the network
        // is reached.
        QVERIFY(repository->uploads.isEmpty());
    }

    // ---- RestMediaRemoteDataSource and MediaRepositoryImpl -------------------------------------

    void postsOneMultipartFilePart()
    {
        TestPipeline net;
        // The reply is scripted before the upload starts, so the request finds its answer waiting.
        net.transport->reply("POST", "/media", 201,
                             envelope(QJsonObject{{"media", QJsonObject{{"id", "med-9"},
                                                                        {"url", "https://cdn.example/9.jpg"},
                                                                        {"thumbnail_url", "https://cdn.example/9s.jpg"}}}}));
        MediaRepositoryImpl repository(std::make_shared<RestMediaRemoteDataSource>(net.pipeline->api()));
        const QByteArray bytes = samplePng(8, 8);
        const Result<MediaItem> result =
            *settle(repository.upload(MediaUpload{bytes, QStringLiteral("Hall front.png"), QStringLiteral("image/png")})).value;
        QVERIFY(result.isOk());
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(result.value(), (MediaItem{"med-9", "https://cdn.example/9.jpg", QStringLiteral("https://cdn.example/9s.jpg")}));

        const QList<HttpRequest> sent = net.transport->requests("POST", "/media");
        QCOMPARE(sent.size(), 1);
        const MultipartForm *form = sent.first().body.form();
        QVERIFY(form);
        // One part and no more: the name and the type travel as attributes of the file part, not
        // as form fields of their own.
        QCOMPARE(form->parts().size(), 1);
        const MultipartForm::Part &part = form->parts().first();
        QCOMPARE(part.name, QStringLiteral("file"));
        QCOMPARE(part.fileName, QStringLiteral("Hall front.png"));
        QCOMPARE(part.contentType, QStringLiteral("image/png"));
        QCOMPARE(part.bytes, bytes);
    }

    void readsTheAnswer_data()
    {
        QTest::addColumn<QJsonValue>("data");
        // The contract failure's message; empty: read.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("thumbnail");

        // A default `QJsonValue` is null, so the key is present with a null value, which must read
        // as no thumbnail.
        const QJsonObject item{{"id", "m1"}, {"url", "https://cdn.example/1.jpg"}, {"thumbnail_url", QJsonValue()}};
        QTest::newRow("thumbnail null") << QJsonValue(QJsonObject{{"media", item}}) << "" << false;
        // A copy is changed, so `item` keeps its null thumbnail for the rows below.
        QJsonObject withThumbnail = item;
        withThumbnail.insert("thumbnail_url", "https://cdn.example/1s.jpg");
        QTest::newRow("thumbnail") << QJsonValue(QJsonObject{{"media", withThumbnail}}) << "" << true;
        QTest::newRow("media null") << QJsonValue(QJsonObject{{"media", QJsonValue()}})
                                    << R"(Expected "media" to be an object.)" << false;
        // An absent key must give the same message as a null one, and so must a value of the wrong
        // type in the next row.
        QTest::newRow("media missing") << QJsonValue(QJsonObject{}) << R"(Expected "media" to be an object.)" << false;
        QTest::newRow("media a text") << QJsonValue(QJsonObject{{"media", "m1"}}) << R"(Expected "media" to be an object.)"
                                      << false;
        // Here the outer value is already wrong, so the message names "data" and not "media".
        QTest::newRow("data a list") << QJsonValue(QJsonArray{item}) << R"(Expected "data" to be an object.)" << false;
        QJsonObject noUrl = item;
        noUrl.remove("url");
        // Only a fragment of the message is given; the test looks for it anywhere in the text.
        QTest::newRow("no url") << QJsonValue(QJsonObject{{"media", noUrl}}) << "url" << false;
    }
    // Sends the same small PNG each time and varies only the answer. A success status with a
    // malformed body must end as a failure of kind unknown, whose cause keeps the message saying
    // what was wrong.
    void readsTheAnswer()
    {
        QFETCH(QJsonValue, data);
        QFETCH(QString, problem);
        QFETCH(bool, thumbnail);
        TestPipeline net;
        net.transport->reply("POST", "/media", 201, envelope(data));
        MediaRepositoryImpl repository(std::make_shared<RestMediaRemoteDataSource>(net.pipeline->api()));
        const Result<MediaItem> result =
            *settle(repository.upload(MediaUpload{samplePng(4, 4), QStringLiteral("a.png"), QStringLiteral("image/png")})).value;
        if (problem.isEmpty()) {
            QVERIFY(result.isOk());
            QCOMPARE(result.value().id, QStringLiteral("m1"));
            QCOMPARE(result.value().thumbnailUrl.has_value(), thumbnail);
            return;
        }
        QVERIFY(result.isErr());
        QCOMPARE(result.failure()->kind(), FailureKind::unknown);
        const auto *unknown = result.failure()->as<UnknownFailure>();
        // Both pointers are checked first, since the next line reads the message through them.
        QVERIFY(unknown && unknown->cause());
        QVERIFY2(unknown->cause()->message().contains(problem), qPrintable(unknown->cause()->message()));
    }

    // A 422 answer becomes a `ValidationFailure` on "file", the same field `UploadMedia` uses for
    // its own refusals, so callers can treat both alike. The server's text is kept as the message.
    void serverRefusalsKeepTheirFieldAndMessage()
    {
        TestPipeline net;
        net.transport->reply("POST", "/media", 422, errorBody("VALIDATION_ERROR", "The photo could not be read.", "file"));
        MediaRepositoryImpl repository(std::make_shared<RestMediaRemoteDataSource>(net.pipeline->api()));
        const Result<MediaItem> result =
            *settle(repository.upload(MediaUpload{samplePng(4, 4), QStringLiteral("a.png"), QStringLiteral("image/png")})).value;
        QVERIFY(result.isErr());
        const auto *validation = result.failure()->as<ValidationFailure>();
        QVERIFY(validation);
        QCOMPARE(validation->field().value_or(QString()), QStringLiteral("file"));
        QCOMPARE(result.failure()->message().value_or(QString()), QStringLiteral("The photo could not be read."));
    }

    // ---- PhotoUploader -------------------------------------------------------------------------

    void batchStopsAtTheFirstFailure_data()
    {
        QTest::addColumn<int>("images");
        // The position of the image whose upload fails; -1: none fails.
        QTest::addColumn<int>("failing");
        // How many uploads reach the repository. A failing one counts, as it is recorded before it
        // fails: with position 1 failing, images 0 and 1 are tried and image 2 is never sent.
        QTest::addColumn<int>("tried");

        QTest::newRow("all uploaded") << 3 << -1 << 3;
        QTest::newRow("second fails") << 3 << 1 << 2;
        QTest::newRow("first fails") << 3 << 0 << 1;
        // All three are tried, yet the batch as a whole still fails.
        QTest::newRow("last fails") << 3 << 2 << 3;
    }
    void batchStopsAtTheFirstFailure()
    {
        QFETCH(int, images);
        QFETCH(int, failing);
        QFETCH(int, tried);
        auto repository = std::make_shared<RecordingMediaRepository>();
        if (failing >= 0)
            repository->failAt = failing;
        // The provider takes the interface pointer, while `repository` keeps the concrete type so
        // that the test can read its records.
        ProviderContainer container({mediaRepositoryProvider.overrideWithValue(std::shared_ptr<MediaRepository>(repository))});
        // The subscription is held to the end of the test, so the provider stays listened to while
        // `uploader`, a plain reference to its notifier, is in use.
        const ProviderSubscription listening = container.listen(photoUploaderProvider, [](const SubmitState &) {});
        PhotoUploader &uploader = container.read(photoUploaderProvider.notifier());

        const auto uploaded = *settle(uploader.upload(samplePicks(images), 7)).value;
        QCOMPARE(repository->uploads.size(), tried);
        // Strictly one after another: never two uploads at once.
        QCOMPARE(repository->mostAtOnce, 1);
        // The file names prove the order: uploads follow the order of the picks.
        for (int i = 0; i < tried; ++i)
            QCOMPARE(repository->uploads[i].fileName, QStringLiteral("photo-%1.png").arg(i + 1));
        QVERIFY(!uploader.state().busy);
        if (failing < 0) {
            QVERIFY(uploaded.isOk());
            QCOMPARE(uploaded.value().size(), images);
            QCOMPARE(uploaded.value().first().id, QStringLiteral("up-1"));
            // Ids are numbered by upload, so "up-1" first and "up-3" last show that the results
            // keep the order of the images.
            QCOMPARE(uploaded.value().last().id, QStringLiteral("up-%1").arg(images));
            QVERIFY(!uploader.state().failure);
            return;
        }
        QVERIFY(uploaded.isErr());
        QVERIFY(uploader.state().failure);
        QCOMPARE(uploader.state().failure->kind(), FailureKind::server);
        // The failure belongs to the owner that started the batch.
        QCOMPARE(uploader.failureOf(7), uploader.state().failure);
        // 8 started nothing, so it must not be shown the failure of 7.
        QVERIFY(!uploader.failureOf(8));
    }

    // Holds a batch at the repository's gate to look at the uploader in mid-run. The gate and
    // `failAt` have to be set before the upload they are meant for reaches them.
    void aSecondBatchIsIgnoredAndANewBatchClearsTheFailure()
    {
        auto repository = std::make_shared<RecordingMediaRepository>();
        repository->gated = true;
        ProviderContainer container({mediaRepositoryProvider.overrideWithValue(std::shared_ptr<MediaRepository>(repository))});
        const ProviderSubscription listening = container.listen(photoUploaderProvider, [](const SubmitState &) {});
        PhotoUploader &uploader = container.read(photoUploaderProvider.notifier());

        auto first = uploader.upload(samplePicks(2), 1);
        // Without a task, this only lets the batch run on until its first upload waits at the
        // gate.
        settle();
        QVERIFY(uploader.state().busy);
        // Asked while the first runs: nothing, at once, and nothing sent for it.
        const auto second = *settle(uploader.upload(samplePicks(1), 2)).value;
        QVERIFY(!second.ran());
        // The one upload is the first image of the first batch, still waiting.
        QCOMPARE(repository->uploads.size(), 1);
        // Position 0 is at the gate, so 1 is the second image of the same batch. It is set before
        // `open()`, which lets the rest of the batch run without another stop.
        repository->failAt = 1;
        repository->open();
        const auto firstResult = *settle(std::move(first)).value;
        QVERIFY(firstResult.isErr());
        QVERIFY(uploader.failureOf(1));

        // The next batch starts clean and ends without a failure.
        repository->failAt = -1;
        // `open()` switched the gate off, so it is closed again; otherwise the batch could finish
        // before its busy state is seen.
        repository->gated = true;
        auto third = uploader.upload(samplePicks(1), 2);
        settle();
        QVERIFY(uploader.state().busy);
        QVERIFY(!uploader.state().failure);
        // The old failure is gone for its own owner too, as soon as another owner's batch starts.
        QVERIFY(!uploader.failureOf(1));
        repository->open();
        QCOMPARE(settle(std::move(third)).value->value().size(), 1);
        QVERIFY(!uploader.state().failure);
    }

    // With no repository bound in the container, the batch must still finish with an error result
    // and leave the uploader ready for use, not stuck as busy.
    void anUnboundRepositoryFailsTheBatch()
    {
        ProviderContainer container;
        const ProviderSubscription listening = container.listen(photoUploaderProvider, [](const SubmitState &) {});
        PhotoUploader &uploader = container.read(photoUploaderProvider.notifier());
        // The whole outcome is kept, so that `ok()` can be checked before `value` is dereferenced.
        const auto uploaded = settle(uploader.upload(samplePicks(1), 1));
        QVERIFY(uploaded.ok());
        QVERIFY(uploaded.value->isErr());
        QVERIFY(uploader.state().failure);
        QVERIFY(!uploader.state().busy);
    }

    // ---- the demo backend's "/media" -----------------------------------------------------------

    void demoUploadsAreCheckedAsAServerChecksThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<int>("status");
        // The field a 422 answer must name; empty for the other statuses, where it is not
        // compared.
        QTest::addColumn<QString>("field");

        const QByteArray png = samplePng(40, 30);
        QTest::newRow("a png") << png << "image/png" << 201 << "";
        QTest::newRow("exactly 10 MiB") << paddedTo(png, 10'485'760) << "image/png" << 201 << "";
        QTest::newRow("over 10 MiB") << paddedTo(png, 10'485'761) << "image/png" << 413 << "";
        // The demo backend refuses a declared type that differs from the bytes, where
        // `UploadMedia` would correct it before sending.
        QTest::newRow("declared another type") << png << "image/jpeg" << 415 << "";
        QTest::newRow("a gif") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << "image/gif" << 415 << "";
        // The first 40 bytes hold the PNG signature and header, which end at byte 33, but no image
        // data. The type is therefore recognised and decoding fails, giving 422 and not 415.
        QTest::newRow("a broken png") << png.left(40) << "image/png" << 422 << "file";
        QTest::newRow("empty") << QByteArray() << "image/png" << 422 << "file";
    }
    // Posts straight to the API, past `UploadMedia`, which would refuse or relabel several of
    // these rows before the backend saw them. Signing in comes first, as the route refuses guests.
    void demoUploadsAreCheckedAsAServerChecksThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, declared);
        QFETCH(int, status);
        QFETCH(QString, field);
        Demo demo;
        QVERIFY(demo.signIn().isOk());
        MultipartForm form;
        form.addFile(QStringLiteral("file"), QStringLiteral("photo.png"), bytes, declared);
        const Result<ApiResponse> answer =
            *settle(guard(demo.net->api().post(QStringLiteral("/media"), HttpBody(std::move(form))))).value;
        if (status == 201) {
            QVERIFY(answer.isOk());
            const MediaItem item = RestMediaRemoteDataSource::uploadedMedia(answer.value());
            QVERIFY(item.url.startsWith(QStringLiteral("https://media.demo.velmora.invalid/media/")));
            // A 40 × 30 photo is its own thumbnail; the server makes none.
            QVERIFY(!item.thumbnailUrl);
            // The bytes are served back at the address, without a token.
            const demo::DemoReply file = demo.backend->handle(HttpRequest("GET", QUrl(item.url).path(), BaseOptions{}));
            QCOMPARE(file.status, 200);
            // The stored bytes are the sent ones, not a new encoding: the padded row gets its
            // trailing zeros back as well.
            QCOMPARE(file.body, bytes);
            return;
        }
        QVERIFY(answer.isErr());
        const FailurePtr failure = answer.failure();
        QVERIFY(failure->message().has_value());
        if (status == 422) {
            QCOMPARE(failure->as<ValidationFailure>()->field().value_or(QString()), field);
        } else {
            // 413 and 415 share the kind server, so only the code tells them apart.
            QCOMPARE(failure->kind(), FailureKind::server);
            QCOMPARE(failure->code().value_or(QString()),
                     status == 413 ? QStringLiteral("FILE_TOO_LARGE") : QStringLiteral("UNSUPPORTED_MEDIA_TYPE"));
        }
    }

    // The image and its declared type are valid, so the missing sign-in is the one reason left for
    // a refusal.
    void demoUploadsNeedASignedInMember()
    {
        Demo demo;
        MultipartForm form;
        form.addFile(QStringLiteral("file"), QStringLiteral("photo.png"), samplePng(4, 4), QStringLiteral("image/png"));
        const Result<ApiResponse> answer =
            *settle(guard(demo.net->api().post(QStringLiteral("/media"), HttpBody(std::move(form))))).value;
        QVERIFY(answer.isErr());
        QCOMPARE(answer.failure()->kind(), FailureKind::unauthorized);
    }

    // Takes the route of the app's repository this time, then reads the images from the backend by
    // path, so the host in the address is never looked up.
    void demoMakesAThumbnailOfALargePhotoAndServesSeededPhotos()
    {
        Demo demo;
        QVERIFY(demo.signIn().isOk());
        MediaRepositoryImpl repository(std::make_shared<RestMediaRemoteDataSource>(demo.net->pipeline->api()));
        const Result<MediaItem> uploaded =
            *settle(repository.upload(MediaUpload{sampleJpeg(1200, 900), QStringLiteral("wide.jpg"), QStringLiteral("image/jpeg")}))
                 .value;
        QVERIFY(uploaded.isOk());
        QVERIFY(uploaded.value().thumbnailUrl);
        const demo::DemoReply thumbnail =
            demo.backend->handle(HttpRequest("GET", QUrl(*uploaded.value().thumbnailUrl).path(), BaseOptions{}));
        QCOMPARE(thumbnail.status, 200);
        // The width shrinks from 1200 to 480, measured on the decoded image and not taken from the
        // answer.
        QCOMPARE(QImage::fromData(thumbnail.body).width(), 480);

        // The seeded galleries name drawn photos, served at their addresses.
        const demo::DemoReply seeded =
            demo.backend->handle(HttpRequest("GET", QStringLiteral("/media/med-crystal-wide/thumbnail"), BaseOptions{}));
        QCOMPARE(seeded.status, 200);
        // These photos need no upload: a fresh demo already serves them, with thumbnails of the
        // same 480 width.
        QCOMPARE(QImage::fromData(seeded.body).size(), QSize(480, 360));
        const demo::DemoReply unknown =
            demo.backend->handle(HttpRequest("GET", QStringLiteral("/media/med-404/file"), BaseOptions{}));
        QCOMPARE(unknown.status, 404);
    }
};

// The class is declared in a .cpp file, so the code moc generates for `Q_OBJECT` has to be
// included after it, under this file's own name.
VELMORA_TEST_CLASS(MediaUploadTest)
#include "media_upload_test.moc"
