#include "features/public_booking/presentation/widgets/book_steps.h"

#include "features/public_booking/presentation/widgets/book_step_column.h"
#include "features/public_booking/presentation/widgets/book_when_step.h"

#include "features/lookups/presentation/lookup_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/widgets/async_views.h"
#include "platform/state/view_binding.h"

#include <QVBoxLayout>

#include <functional>

namespace velmora {

namespace {

QWidget *bookPlaceStep(BookFlowState &state)
{
    auto *column = new BookStepColumn(state);
    const QPointer<BookFlowState> flow(&state);
    for (const OfferedVenue &venue : state.link().venues) {
        for (const OfferedHall &hall : venue.halls) {
            auto *pick = new AppButton(hall.name(), state.choice().hallId == hall.id() ? AppButtonVariant::primary
                                                                                         : AppButtonVariant::outline);
            pick->setObjectName(QStringLiteral("hall:") + hall.id());
            pick->setExpand(true);
            QObject::connect(pick, &AppButton::clicked, column, [flow, venueId = venue.id, hallId = hall.id()] {
                if (!flow)
                    return;
                // Another hall drops the day, the slot and the items; the guests stay.
                if (flow->choice().hallId != hallId) {
                    ClientChoice picked;
                    picked.hallId = hallId;
                    picked.guests = flow->choice().guests;
                    flow->update(picked);
                }
                flow->setVenueId(venueId);
                flow->next();
            });
            column->add(pick);
        }
    }
    const QString error = bookStepError(column, state, PublicBookingFields::hallId);
    if (!error.isEmpty()) {
        auto *text = new AppText(error, AppTextStyle::bodySmall);
        text->setObjectName(PublicBookingFields::hallId);
        text->setColor(AppColors::color(AppColors::error));
        column->add(text);
    }
    return column;
}

QWidget *bookDetailsStep(BookFlowState &state)
{
    auto *column = new BookStepColumn(state);
    const AppLocalizations &texts = AppLocalizations::of(column);
    column->textField(texts.bookingLinkFirstName(), &BookFlowTexts::firstName, PublicBookingFields::contactFirstName);
    column->textField(texts.bookingLinkLastName(), &BookFlowTexts::lastName, PublicBookingFields::contactLastName);
    column->textField(texts.bookingLinkPhone(), &BookFlowTexts::phone, PublicBookingFields::contactPhone, true)
        ->setKeyboard(AppKeyboard::phone);
    column->textField(texts.bookingLinkEmail(), &BookFlowTexts::email, PublicBookingFields::contactEmail, true)
        ->setKeyboard(AppKeyboard::email);
    column->textField(texts.requestTitle(), &BookFlowTexts::title, PublicBookingFields::title);
    return column;
}

// The hall, the day with its slot and the guests, one line each.
QStringList bookChoiceLines(const QWidget *context, const BookFlowState &state)
{
    const AppFormatters &formatters = AppFormatters::of(context);
    QStringList lines;
    if (const auto chosen = state.hall())
        lines.append(formatters.details({BidiText::isolated(context, chosen->second.name()),
                                         BidiText::isolated(context, chosen->first.name)}));
    if (state.choice().date) {
        QString slot;
        if (state.choice().slot) {
            if (const auto *session = std::get_if<SessionSlot>(&*state.choice().slot))
                slot = BidiText::isolated(context, session->name);
        }
        lines.append(formatters.details({formatters.date(*state.choice().date), slot}));
    }
    if (state.choice().guests > 0)
        lines.append(formatters.details({AppLocalizations::of(context).bookingGuests(),
                                         formatters.number(state.choice().guests)}));
    return lines;
}

QWidget *bookSummary(BookFlowState &state)
{
    auto *column = new BookStepColumn(state);
    column->setObjectName(QStringLiteral("choiceSummary"));
    for (const QString &line : bookChoiceLines(column, state))
        column->add(new AppText(line, AppTextStyle::bodyMedium));
    return column;
}

} // namespace

QWidget *makeBookStepView(BookFlowState &state, BookStep step)
{
    switch (step) {
    case BookStep::place: return bookPlaceStep(state);
    case BookStep::when: return makeBookWhenStep(state);
    case BookStep::menu: return new QWidget;
    case BookStep::details: return bookDetailsStep(state);
    case BookStep::review: break;
    }
    return bookSummary(state);
}

QWidget *makeBookSideColumn(BookFlowState &state)
{
    auto *card = new AppCard(bookSummary(state));
    card->setInset(16);
    return card;
}

} // namespace velmora
