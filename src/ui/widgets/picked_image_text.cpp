/*
 * Words the refusals of picked images as sentences in Arabic or English. refusals calls refusal
 * for each image and puts the results on separate lines; refusal takes the language from the
 * context widget's kit localizations and picks the sentence by the reason.
 */
#include "ui/widgets/picked_image_text.h"

#include "ui/localization/app_formatters.h"
#include "ui/localization/bidi_text.h"
#include "ui/localization/failure_text.h"
#include "ui/localization/kit_localizations.h"

#include <QStringList>
#include <QWidget>

namespace velmora {

QString PickedImageText::refusal(const QWidget *context, const RefusedImage &refused)
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(context);
    // Only the exact name "ar" gives Arabic; any other locale name gets the English sentence.
    const bool arabic = kit.localeName() == QLatin1String("ar");
    // The name keeps its own direction inside a sentence of either language.
    const QString name = BidiText::isolated(context, refused.fileName);
    switch (refused.reason) {
    case ImageRefusal::notAnImage:
        return arabic ? QStringLiteral("الملف «") + name + QStringLiteral("» ليس صورة PNG أو JPEG أو WebP.")
                      : QStringLiteral("\u201C") + name + QStringLiteral("\u201D isn\u2019t a PNG, JPEG or WebP image.");
    case ImageRefusal::tooLarge: {
        const QString limit = FileSizeLabels::fileSize(kit, AppFormatters::of(context), refused.limit);
        return arabic ? QStringLiteral("الملف «") + name + QStringLiteral("» أكبر من ") + limit + QLatin1Char('.')
                      : QStringLiteral("\u201C") + name + QStringLiteral("\u201D is larger than ") + limit + QLatin1Char('.');
    }
    // Leaves the switch for the sentence below, which also serves a reason that has no case here.
    case ImageRefusal::unreadable:
        break;
    }
    return arabic ? QStringLiteral("تعذّرت قراءة الملف «") + name + QStringLiteral("».")
                  : QStringLiteral("Couldn\u2019t read \u201C") + name + QStringLiteral("\u201D.");
}

QString PickedImageText::refusals(const QWidget *context, const QList<RefusedImage> &refused)
{
    // The line break goes only between sentences: two refusals give one break, and an empty list
    // gives an empty string.
    QStringList lines;
    for (const RefusedImage &one : refused)
        lines.append(refusal(context, one));
    return lines.join(QLatin1Char('\n'));
}

} // namespace velmora
