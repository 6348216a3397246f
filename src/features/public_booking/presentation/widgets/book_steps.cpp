#include "features/public_booking/presentation/widgets/book_steps.h"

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

// The error under a field of a step: "Enter a number." for an unreadable guests text, else the
// failure's own text for the key.
QString bookStepError(const QWidget *context, const BookFlowState &state, const QString &key)
{
    if (key == PublicBookingFields::guests && state.reader().unreadable().contains(key))
        return VelmoraKitLocalizations::of(context).enterANumber();
    return FailureText::fieldError(VelmoraKitLocalizations::of(context), state.shownFailure(), key).value_or(QString());
}

// A column of a step's views with the errors refreshed whenever the state's failure changes.
class BookStepColumn final : public QWidget {
public:
    explicit BookStepColumn(BookFlowState &state) : m_state(&state), m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(AppGaps::l);
        connect(&state, &BookFlowState::errorsChanged, this, [this] { refreshErrors(); });
    }

    void add(QWidget *view) { m_layout->addWidget(view); }

    // A text field kept in `field` of the texts, with the errors of `key`.
    AppTextField *textField(const QString &label, QString BookFlowTexts::*field, const QString &key,
                            bool leftToRight = false)
    {
        auto *edit = new AppTextField(label);
        edit->setObjectName(key);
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

    // `field` shows the error of `key` now and whenever the failure changes.
    template <typename Field>
    void watch(Field *field, const QString &key)
    {
        const QPointer<Field> held(field);
        auto show = [this, held, key] {
            if (held && m_state)
                held->setError(bookStepError(this, *m_state, key));
        };
        m_errors.append(show);
        show();
    }

    void refreshErrors()
    {
        for (const std::function<void()> &show : std::as_const(m_errors))
            show();
    }

private:
    QPointer<BookFlowState> m_state;
    QVBoxLayout *m_layout;
    QList<std::function<void()>> m_errors;
};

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

QWidget *bookWhenStep(BookFlowState &state)
{
    auto *column = new BookStepColumn(state);
    const AppLocalizations &texts = AppLocalizations::of(column);
    const QPointer<BookFlowState> flow(&state);

    auto *day = new AppTextField(texts.slotDate());
    day->setObjectName(PublicBookingFields::eventDate);
    day->setHint(QStringLiteral("YYYY-MM-DD"));
    day->setTextDirection(Qt::LeftToRight);
    if (state.choice().date)
        day->setText(state.choice().date->toString(Qt::ISODate));
    QObject::connect(day, &AppTextField::changed, column, [flow](const QString &text) {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (flow && date.isValid() && date != flow->choice().date)
            flow->update(flow->choice().copyWith({.date = date}));
    });
    column->watch(day, PublicBookingFields::eventDate);
    column->add(day);

    auto *session = new AppDropdownField(texts.slotSession());
    session->setObjectName(PublicBookingFields::sessionId);
    QList<SpaceSession> sessions;
    if (const auto chosen = state.hall())
        sessions = chosen->second.space.sessions;
    std::optional<SpaceSession> current;
    if (state.choice().slot) {
        if (const auto *slot = std::get_if<SessionSlot>(&*state.choice().slot)) {
            for (const SpaceSession &each : sessions) {
                if (each.id == slot->sessionId)
                    current = each;
            }
        }
    }
    session->setItems<SpaceSession>(
        sessions, current, [](const SpaceSession &each) { return each.name; },
        [flow](const SpaceSession &each) {
            if (flow)
                flow->update(flow->choice().copyWith({.slot = BookingSlot(SessionSlot{each.id, each.name, each.range})}));
        });
    column->watch(session, PublicBookingFields::sessionId);
    column->add(session);

    AppTextField *guests = column->textField(texts.bookingGuests(), &BookFlowTexts::guests, PublicBookingFields::guests, true);
    guests->setKeyboard(AppKeyboard::number);

    auto *type = new AsyncDropdownField(texts.bookingOccasion());
    type->setObjectName(PublicBookingFields::eventType);
    ProviderContainer &container = containerOf(&state);
    type->setOnRetry(invalidating(container, eventTypesProvider));
    observe(type, container, eventTypesProvider, [type, flow](const AsyncValue<QList<Lookup>> &types) {
        if (!flow)
            return;
        std::optional<Lookup> chosen;
        if (types.hasValue()) {
            for (const Lookup &each : types.value()) {
                if (each.id == flow->details().eventTypeId)
                    chosen = each;
            }
        }
        type->showOptions<Lookup>(types, chosen, [](const Lookup &each) { return each.name; },
                                  [flow](const Lookup &each) {
                                      if (flow)
                                          flow->chooseEventType(each.id);
                                  });
    });
    column->watch(type, PublicBookingFields::eventType);
    column->add(type);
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
    case BookStep::when: return bookWhenStep(state);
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
