#pragma once

// The two cards that go with the steps: what the visitor has chosen so far, and the price the
// venue's server estimates for it. Both stand in the side column of an expanded window, and under
// the menu and review steps on narrower ones.

#include "features/public_booking/presentation/book_flow_state.h"
#include "kit/design_system/app_surfaces.h"

#include <QPointer>

#include <optional>

namespace velmora {

class AppAmountRow;
class AppDetailRow;
class AppErrorBanner;
class AppSpinner;
class AppText;
class LoadingDim;
class QuoteBreakdown;

// The name of the event type the visitor chose, once the types are loaded; none before.
std::optional<QString> bookEventTypeName(BookFlowState &state);

// "Your choice" on a flat grey card: the place, the time, the guests and, when known, the event.
class BookChoiceSummary final : public AppCard {
    Q_OBJECT
public:
    BookChoiceSummary(const PublicBookingLink &link, const ClientChoice &choice,
                      const std::optional<QString> &eventTypeName, QWidget *parent = nullptr);

    AppDetailRow *placeRow() const { return m_place; }
    AppDetailRow *whenRow() const { return m_when; }
    AppDetailRow *guestsRow() const { return m_guests; }
    AppDetailRow *eventRow() const { return m_event; }

private:
    AppDetailRow *m_place;
    AppDetailRow *m_when;
    AppDetailRow *m_guests;
    AppDetailRow *m_event = nullptr;
};

// "Estimated price": the hint while the choice lacks the hall, day, time or guests; the estimate's
// total (compact) or its lines and totals (full), at half opacity while a newer one loads; the
// failure's sentence when the estimate failed. It follows the flow's choice and the estimate.
class BookEstimateCard final : public AppCard {
    Q_OBJECT
public:
    BookEstimateCard(BookFlowState &state, bool compact, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    AppSpinner *spinner() const { return m_spinner; }
    AppText *incompleteText() const { return m_incomplete; }
    AppAmountRow *totalRow() const { return m_total; }
    QuoteBreakdown *breakdown() const { return m_breakdown; }
    AppErrorBanner *banner() const { return m_banner; }
    // How opaque the estimate is drawn now (0.5 while a newer one loads, once faded).
    double quoteOpacity() const;

private:
    void refresh();

    QPointer<BookFlowState> m_state;
    bool m_compact;
    AppSpinner *m_spinner;
    AppText *m_incomplete;
    QWidget *m_quote;
    AppAmountRow *m_total = nullptr;
    QuoteBreakdown *m_breakdown = nullptr;
    AppErrorBanner *m_banner;
    LoadingDim *m_dim;
};

} // namespace velmora
