#include "kit/widgets/picked_image_text.h"

#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QStringList>
#include <QWidget>

namespace velmora {

QString PickedImageText::refusal(const QWidget *context, const RefusedImage &refused)
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(context);
    // The name keeps its own direction inside a sentence of either language.
    const QString name = BidiText::isolated(context, refused.fileName);
    switch (refused.reason) {
    case ImageRefusal::notAnImage:
        return kit.pickedImageNotAnImage(name);
    case ImageRefusal::tooLarge:
        return kit.pickedImageTooLarge(name, FileSizeLabels::fileSize(kit, AppFormatters::of(context), refused.limit));
    case ImageRefusal::unreadable:
        break;
    }
    return kit.pickedImageUnreadable(name);
}

QString PickedImageText::refusals(const QWidget *context, const QList<RefusedImage> &refused)
{
    QStringList lines;
    for (const RefusedImage &one : refused)
        lines.append(refusal(context, one));
    return lines.join(QLatin1Char('\n'));
}

} // namespace velmora
