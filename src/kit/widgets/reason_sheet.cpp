#include "kit/widgets/reason_sheet.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>

namespace velmora {

ReasonSheet::ReasonSheet(const ReasonTexts &texts, QWidget *parent)
    : AppFormSheet(texts.title, texts.submitLabel, QString(), parent),
      m_message(new AppText(texts.message, AppTextStyle::bodyMedium)),
      m_field(new AppTextField(QString()))
{
    setSubmitVariant(texts.destructive ? AppButtonVariant::destructive : AppButtonVariant::primary);
    m_message->setColor(AppColors::color(AppColors::mutedInk));
    m_field->setMaxLines(3);
    m_field->setAutofocus(true);
    addField(m_message);
    addField(m_field);
    connect(this, &AppFormSheet::submitRequested, this, [this] { Q_EMIT saveRequested(m_field->text()); });
    connect(m_field, &AppTextField::changed, this, [this] { Q_EMIT reasonEdited(); });
    retranslate();
}

QString ReasonSheet::reason() const
{
    return m_field->text();
}

void ReasonSheet::showState(const SubmitState &state)
{
    m_state = state;
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    showSubmitState(state.busy, FailureText::formError(kit, state.failure, {fieldKey()}));
    m_field->setError(FailureText::fieldError(kit, state.failure, fieldKey()).value_or(QString()));
}

void ReasonSheet::retranslate()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setCancelLabel(kit.cancel());
    m_field->setLabel(kit.reason());
    showState(m_state);
}

void ReasonSheet::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
