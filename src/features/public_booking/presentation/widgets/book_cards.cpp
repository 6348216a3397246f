/*
 * Builds the two cards that accompany the booking steps, and they stay current in different ways.
 * BookChoiceSummary is a snapshot: its texts are fixed in the constructor, so a changed choice
 * needs a new card. BookEstimateCard creates its parts once, and refresh() then fills, shows or
 * hides them from the flow's choice and the state of linkQuoteProvider. It only reads that state
 * and does not ask for an estimate itself.
 */
#include "features/public_booking/presentation/widgets/book_cards.h"

#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/quote_panel.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/public_booking/presentation/book_state.h"
#include "features/public_booking/presentation/widgets/loading_dim.h"
#include "i18n/app_texts/public_booking_texts.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_text.h"
#include "platform/state/view_binding.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

// These are the conditions under which LinkQuoteController blanks its state, and the two must
// agree: if the controller blanked a choice that counts as complete here, the card would show
// neither hint nor price.
bool estimateIncomplete(const ClientChoice &choice)
{
    return !choice.hallId || !choice.date || !choice.slot || choice.guests <= 0;
}

// The slot's name as the summary shows it: the session's (the venue's text, isolated), or "By the
// hour".
QString summarySlotName(const QWidget *context, const BookingSlot &slot)
{
    // Any slot that is not a session is named as one by the hour.
    if (const auto *session = std::get_if<SessionSlot>(&slot))
        return BidiText::isolated(context, session->name);
    return PublicBookingTexts::of(context).bookByTheHour();
}

} // namespace

// Reads the event types as they stand and does not observe them, so the caller has to ask again
// once they have loaded. An id that is not in the list gives no name, just as a missing one does.
std::optional<QString> bookEventTypeName(BookFlowState &state)
{
    const std::optional<QString> &id = state.details().eventTypeId;
    ProviderContainer *container = findContainer(&state);
    if (!id || !container)
        return std::nullopt;
    const AsyncValue<QList<Lookup>> types = container->read(eventTypesProvider);
    if (!types.hasValue())
        return std::nullopt;
    for (const Lookup &type : types.value()) {
        if (type.id == *id)
            return type.name;
    }
    return std::nullopt;
}

// ---- BookChoiceSummary -------------------------------------------------------------------------

BookChoiceSummary::BookChoiceSummary(const PublicBookingLink &link, const ClientChoice &choice,
                                     const std::optional<QString> &eventTypeName, QWidget *parent)
    : AppCard(nullptr, parent)
{
    setObjectName(QStringLiteral("choiceSummary"));
    setElevated(false);
    setColor(AppColors::color(AppColors::fill));
    setInset(16);
    const PublicBookingTexts &texts = PublicBookingTexts::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);

    QString place = texts.bookNotChosen();
    // A hall id that the link does not contain leaves the place as "not chosen", the same as no id
    // at all.
    if (const auto chosen = choice.hallId ? link.hall(*choice.hallId) : std::nullopt)
        place = formatters.details({BidiText::isolated(this, chosen->second.name()),
                                    BidiText::isolated(this, chosen->first.name)});
    QString when = texts.bookNotChosen();
    // The slot is dereferenced on the strength of the window alone, so window() must give none
    // while the slot is missing.
    if (const std::optional<EventWindow> window = choice.window())
        when = whenText(formatters, *window, summarySlotName(this, *choice.slot));
    // With 120 guests this is the formatted 120 followed by the count text; 0 or less reads as
    // "not chosen".
    const QString guests =
        choice.guests > 0 ? formatters.number(choice.guests) + texts.bookStatusGuestsCount() : texts.bookNotChosen();

    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);
    m_place = new AppDetailRow(AppIcon::meetingRoom(), texts.bookStatusPlace(), place);
    m_when = new AppDetailRow(AppIcon::calendar(), texts.bookStatusWhen(), when);
    m_guests = new AppDetailRow(AppIcon::groups(), texts.bookStatusGuests(), guests);
    column->addWidget(m_place);
    column->addWidget(m_when);
    column->addWidget(m_guests);
    // Unlike the three rows above, the event has no "not chosen" form: without a name the row is
    // left out and eventRow() stays null.
    if (eventTypeName) {
        m_event = new AppDetailRow(AppIcon::named(QStringLiteral("celebration")), texts.bookStatusEvent(),
                                   BidiText::isolated(this, *eventTypeName));
        column->addWidget(m_event);
    }
    setChild(new AppSection(texts.bookYourChoice(), rows));
}

// ---- BookEstimateCard --------------------------------------------------------------------------

BookEstimateCard::BookEstimateCard(BookFlowState &state, bool compact, QWidget *parent)
    : AppCard(nullptr, parent), m_state(&state), m_compact(compact), m_spinner(new AppSpinner(18)),
      m_incomplete(new AppText(QString(), AppTextStyle::bodyMedium)), m_quote(new QWidget),
      m_banner(new AppErrorBanner), m_dim(new LoadingDim(m_quote))
{
    // The dimmer was created around m_quote in the initialiser list. Members are initialised in
    // the order they are declared, so m_quote has to stay declared before m_dim.
    setObjectName(QStringLiteral("estimate"));
    setElevated(true);
    setColor(AppColors::color(AppColors::surface));
    setInset(16);
    const PublicBookingTexts &texts = PublicBookingTexts::of(this);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The gaps are added by hand, so the hint, the quote and the banner take turns in one place
    // between two fixed gaps.
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    auto *title = new AppText(texts.bookEstimatedPrice(), AppTextStyle::titleSmall);
    title->setHeading(true);
    head->addWidget(title, 1);
    head->addWidget(m_spinner, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(AppGaps::l);

    m_incomplete->setText(texts.bookEstimateIncomplete());
    m_incomplete->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(m_incomplete);
    auto *quote = new QVBoxLayout(m_quote);
    quote->setContentsMargins(0, 0, 0, 0);
    // Only one of m_total and m_breakdown is created; the other stays null, which is how refresh()
    // knows what to fill.
    if (compact) {
        m_total = new AppAmountRow(texts.bookStatusEstimate(), QString(), true);
        quote->addWidget(m_total);
    } else {
        m_breakdown = new QuoteBreakdown({}, {}, false);
        quote->addWidget(m_breakdown);
    }
    column->addWidget(m_quote);
    column->addWidget(m_banner);
    column->addSpacing(AppGaps::l);
    auto *note = new AppText(texts.bookEstimateNote(), AppTextStyle::bodySmall);
    note->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(note);
    setChild(content);

    // The card depends on two sources, the estimate and the choice, and either one alone can
    // change what it shows. The container is the flow's, the same one refresh() reads from.
    observe(this, containerOf(&state), linkQuoteProvider, [this](const LinkQuoteState &) { refresh(); });
    // The guests typed and the menu changed do not redraw the step: the card follows them itself.
    connect(&state, &BookFlowState::choiceEdited, this, [this] { refresh(); });
}

double BookEstimateCard::quoteOpacity() const
{
    return m_dim->opacity();
}

void BookEstimateCard::refresh()
{
    // The flow is held by a QPointer and may be gone before the card; the card then stays as it
    // was last drawn.
    ProviderContainer *container = m_state ? findContainer(m_state) : nullptr;
    if (!container)
        return;
    const LinkQuoteState estimate = container->read(linkQuoteProvider);
    const bool incomplete = estimateIncomplete(m_state->choice());
    // An incomplete choice outranks whatever the estimate holds, so a price for an earlier choice
    // does not appear beside the hint.
    const bool quoted = !incomplete && estimate.quote.has_value();
    // A first load shows the spinner alone, a later one the spinner with the old price dimmed, and
    // an incomplete choice no spinner.
    m_spinner->setVisible(estimate.loading && !incomplete);
    m_incomplete->setVisible(incomplete);
    m_quote->setVisible(quoted);
    if (quoted) {
        if (m_total)
            m_total->setAmount(AppFormatters::of(this).money(estimate.quote->totals.total));
        if (m_breakdown)
            m_breakdown->setQuote(estimate.quote->lines, estimate.quote->totals);
    }
    // The failure gives way to a quote, so the banner and a price are not shown together. The
    // message is cleared otherwise, so no old sentence stays in the hidden banner.
    const bool failed = !incomplete && !quoted && estimate.failure;
    m_banner->setMessage(failed ? FailureText::failureMessage(VelmoraKitLocalizations::of(this), estimate.failure)
                                : QString());
    m_banner->setVisible(failed);

    // Set on every refresh, so the arrival of the new quote also lifts the dimming.
    m_dim->setDimmed(quoted && estimate.loading);
}

} // namespace velmora
