/*
 * Lays the views of a step in one vertical column and keeps its error texts current by replaying
 * stored closures. Fields register through `follow`, which runs a closure at once and again on
 * each `errorsChanged` of the flow state, so the fields themselves stay in place. The list is not
 * pruned while the column lives, which is why the closures hold guarded pointers to what they
 * update.
 */
#include "features/public_booking/presentation/widgets/book_step_column.h"

#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"

#include <QVBoxLayout>

namespace velmora {

QString bookStepError(const QWidget *context, const BookFlowState &state, const QString &key,
                      const ReasonMessages &messages)
{
    // Checked before the failure: guests text that cannot be read gets this sentence even when the
    // failure has its own text for the field.
    if (key == PublicBookingFields::guests && state.reader().unreadable().contains(key))
        return VelmoraKitLocalizations::of(context).enterANumber();
    return FailureText::fieldError(VelmoraKitLocalizations::of(context), state.shownFailure(), key, messages)
        .value_or(QString());
}

BookStepColumn::BookStepColumn(BookFlowState &state) : m_state(&state), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(AppGaps::l);
    connect(&state, &BookFlowState::errorsChanged, this, [this] { refreshErrors(); });
}

void BookStepColumn::add(QWidget *view)
{
    m_layout->addWidget(view);
}

void BookStepColumn::addSpacing(int gap)
{
    m_layout->addSpacing(gap);
}

void BookStepColumn::setSpacing(int gap)
{
    m_layout->setSpacing(gap);
}

AppTextField *BookStepColumn::textField(const QString &label, QString BookFlowTexts::*field, const QString &key,
                                        bool leftToRight)
{
    auto *edit = new AppTextField(label);
    edit->setObjectName(key);
    // Filled before `changed` is connected, so showing the stored text cannot come back as an
    // edit.
    edit->setText(m_state->texts().*field);
    if (leftToRight)
        edit->setTextDirection(Qt::LeftToRight);
    connect(edit, &AppTextField::changed, this, [this, field](const QString &text) {
        if (m_state)
            m_state->edit(field, text);
    });
    watch(edit, key);
    add(edit);
    return edit;
}

AppText *BookStepColumn::errorText(const QString &key, const ReasonMessages &messages)
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setObjectName(key);
    text->setColor(AppColors::color(AppColors::error));
    const QPointer<AppText> held(text);
    follow([this, held, key, messages] {
        if (!held || !m_state)
            return;
        const QString error = bookStepError(this, *m_state, key, messages);
        held->setText(error);
        held->setVisible(!error.isEmpty());
    });
    return text;
}

void BookStepColumn::follow(std::function<void()> show)
{
    // Must run before the move, which may leave `show` empty.
    show();
    m_errors.append(std::move(show));
}

void BookStepColumn::refreshErrors()
{
    for (const std::function<void()> &show : std::as_const(m_errors))
        show();
}

} // namespace velmora
