/*
 * Maps a step of the flow to the function that builds its view, and assembles the side column.
 * Only the menu and review steps are told whether the window is expanded.
 */
#include "features/public_booking/presentation/widgets/book_steps.h"

#include "features/public_booking/presentation/widgets/book_cards.h"
#include "features/public_booking/presentation/widgets/book_details_step.h"
#include "features/public_booking/presentation/widgets/book_menu_step.h"
#include "features/public_booking/presentation/widgets/book_place_step.h"
#include "features/public_booking/presentation/widgets/book_review_step.h"
#include "features/public_booking/presentation/widgets/book_when_step.h"
#include "kit/design_system/app_colors.h"

#include <QVBoxLayout>

namespace velmora {

QWidget *makeBookStepView(BookFlowState &state, BookStep step, bool expanded)
{
    switch (step) {
    case BookStep::place: return makeBookPlaceStep(state);
    case BookStep::when: return makeBookWhenStep(state);
    case BookStep::menu: return makeBookMenuStep(state, expanded);
    case BookStep::details: return makeBookDetailsStep(state);
    // Leaves the switch so that the final return serves both review and a value outside the enum.
    case BookStep::review: break;
    }
    return makeBookReviewStep(state, expanded);
}

QWidget *makeBookSideColumn(BookFlowState &state)
{
    // Created without a parent, so the caller has to place it or delete it.
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("side"));
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xl);
    // The summary is given the choice as it stands now, the estimate card the state itself.
    column->addWidget(new BookChoiceSummary(state.link(), state.choice(), bookEventTypeName(state)));
    column->addWidget(new BookEstimateCard(state, false));
    return side;
}

} // namespace velmora
