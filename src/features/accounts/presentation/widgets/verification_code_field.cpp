/*
 * A text field set up for one-time codes, whose input filter limits what can be typed and whose
 * label follows the language.
 */
#include "features/accounts/presentation/widgets/verification_code_field.h"

#include "i18n/localization/kit_localizations.h"

#include <QEvent>

namespace velmora {

VerificationCodeField::VerificationCodeField(QWidget *parent)
    : AppTextField(QString(), parent)
{
    setLabel(VelmoraKitLocalizations::of(this).verificationCode());
    setIcon(AppIcon::named(QStringLiteral("pin")));
    setKeyboard(AppKeyboard::number);
    setInputAction(AppInputAction::done);
    setTextDirection(Qt::LeftToRight);
    setAutofocus(true);
    setInputFormatters({codeFilter()});
}

AppInputFormatter VerificationCodeField::codeFilter()
{
    // Filtering comes before cutting, so other characters take up none of the six places: "123
    // 456" gives "123456", where cutting first would leave "12345".
    return [digits = numberInputFormatter(0)](const QString &text) { return digits(text).left(codeLength); };
}

void VerificationCodeField::changeEvent(QEvent *event)
{
    AppTextField::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        setLabel(VelmoraKitLocalizations::of(this).verificationCode());
}

} // namespace velmora
