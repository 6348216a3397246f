#include "shared/widgets/documents.h"

#include "documents/document_providers.h"
#include "i18n/app_texts/shared_views_texts.h"
#include "platform/state/view_binding.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/snack_bar.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

namespace {

bool unsafeInFileNames(QChar c)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c);
}

// The controls that reorder text shown around them: the embeddings and overrides U+202A to
// U+202E and the isolates U+2066 to U+2069. In a file name a right-to-left override turns
// "invoice\u202Efdp.exe" into what reads as "invoiceexe.pdf".
bool reordersText(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

bool reservedByWindows(QStringView base)
{
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    if (devices.contains(base.toString(), Qt::CaseInsensitive))
        return true;
    if (base.size() != 4)
        return false;
    const QStringView prefix = base.first(3);
    const QChar digit = base.at(3);
    return (prefix.compare(u"COM", Qt::CaseInsensitive) == 0 || prefix.compare(u"LPT", Qt::CaseInsensitive) == 0)
        && digit >= QLatin1Char('1') && digit <= QLatin1Char('9');
}

// The sentence of a failed share: a failure's own, else the generic one.
QString shareFailureText(const QWidget *view, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FailureError &failure) {
        return FailureText::failureMessage(VelmoraKitLocalizations::of(view), failure.failure());
    } catch (...) {
        return SharedViewsTexts::of(view).documentShareFailed();
    }
}

} // namespace

QString shareableFileName(const QString &fileName)
{
    QString name;
    name.reserve(fileName.size());
    for (QChar c : fileName) {
        if (reordersText(c))
            continue;
        name.append(unsafeInFileNames(c) ? QChar(u'_') : c);
    }
    // "." and ".." name folders: a save dialog given one opens the folder instead of a file.
    if (!name.isEmpty() && name.count(QLatin1Char('.')) == name.size())
        name.fill(QLatin1Char('_'));
    QStringView base = QStringView(name);
    if (const qsizetype dot = base.indexOf(QLatin1Char('.')); dot >= 0)
        base = base.first(dot);
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    if (reservedByWindows(base))
        name.prepend(QLatin1Char('_'));
    return name;
}

QCoro::Task<void> shareDocument(QWidget *context, DocumentBuild build, QString fileName)
{
    const QPointer<QWidget> view(context);
    std::exception_ptr error;
    try {
        // Both are taken now, so the share goes on when the page (and its scope) closes.
        ProviderContainer &container = containerOf(context);
        const std::shared_ptr<DocumentSharer> sharer = container.read(documentSharerProvider);
        SharedFuture<std::shared_ptr<const PdfAssets>> loading = container.read(pdfAssetsProvider.future());
        const std::shared_ptr<const PdfAssets> assets = co_await loading;
        Result<QByteArray> pdf = build(*assets);
        QByteArray bytes = valueOrRaise(std::move(pdf));
        QCoro::Task<void> sharing = sharer->share(std::move(bytes), shareableFileName(fileName));
        co_await std::move(sharing);
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (view)
        showAppSnackBar(view, shareFailureText(view, error));
}

} // namespace velmora
