/*
 * Builds the menu step, where the visitor picks optional items for the chosen hall.
 * makeBookMenuStep lays out the fixed parts and observes the items' provider; each value it
 * delivers goes to BookMenuItems, which replaces its content with one view that fits. Picks go
 * from the picker into the flow state and are then read back from it, so the state's choice
 * decides what is shown as selected.
 */
#include "features/public_booking/presentation/widgets/book_menu_step.h"

#include "features/bookings/presentation/menu_picker.h"
#include "features/public_booking/presentation/book_state.h"
#include "features/public_booking/presentation/widgets/book_cards.h"
#include "features/public_booking/presentation/widgets/book_step_column.h"
#include "i18n/app_texts/public_booking_texts.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_text.h"
#include "platform/state/view_binding.h"

#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

// What the items' state shows under the step's title: a spinner, the failure, the empty text or
// the picker. Drawn again only when the items' state changes.
class BookMenuItems final : public QWidget {
public:
    BookMenuItems(BookFlowState &state, const QString &hallId) : m_state(&state), m_hallId(hallId), m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }

    // The order of the tests matters. Loading counts only while there is no value, so a reload
    // with items at hand doesn't fall back to the spinner. An error comes before a value, so the
    // banner replaces the picker even if older items are still there.
    void show(const AsyncValue<QList<LinkItemGroup>> &items)
    {
        // takeAt hands over the layout item but not its widget, so each is disposed of separately.
        // The widget is deleted later, since it may still be handling an event.
        while (QLayoutItem *item = m_layout->takeAt(0)) {
            if (QWidget *view = item->widget()) {
                view->hide();
                view->deleteLater();
            }
            delete item;
        }
        if (!m_state)
            return;
        if (items.isLoading() && !items.hasValue()) {
            auto *spinner = new AppSpinner(32, 3);
            spinner->setObjectName(QStringLiteral("itemsLoading"));
            m_layout->addWidget(spinner, 0, Qt::AlignHCenter);
            return;
        }
        if (items.hasError()) {
            auto *banner = new AppErrorBanner(
                FailureText::failureMessage(VelmoraKitLocalizations::of(this), items.error()));
            banner->setObjectName(QStringLiteral("itemsFailure"));
            m_layout->addWidget(banner);
            return;
        }
        if (!items.hasValue())
            return;
        VenueCatalog catalog;
        for (const LinkItemGroup &group : items.value())
            catalog.insert(group.kind, group.items);
        if (catalog.isEmpty()) {
            auto *empty = new AppText(PublicBookingTexts::of(this).bookMenuEmpty(), AppTextStyle::bodyMedium);
            empty->setObjectName(QStringLiteral("itemsEmpty"));
            empty->setColor(AppColors::color(AppColors::mutedInk));
            m_layout->addWidget(empty);
            return;
        }
        auto *picker = new MenuPicker;
        picker->setObjectName(QStringLiteral("menu"));
        // The picker starts from the choice kept in the state, so picks made earlier are there
        // again when the step or the picker is rebuilt.
        picker->setInputs({catalog, m_state->choice().items, {}, false, {m_hallId}});
        const QPointer<BookFlowState> flow(m_state);
        // The state takes the edit first, then its own items go back to the picker with the other
        // inputs unchanged. If editItems keeps something other than what was passed, the picker
        // shows what was kept.
        QObject::connect(picker, &MenuPicker::changed, picker, [flow, picker](const QList<ItemSelection> &next) {
            if (!flow)
                return;
            flow->editItems(next);
            MenuPicker::Inputs shown = picker->inputs();
            shown.selected = flow->choice().items;
            picker->setInputs(std::move(shown));
        });
        m_layout->addWidget(picker);
    }

private:
    QPointer<BookFlowState> m_state;
    QString m_hallId;
    QVBoxLayout *m_layout;
};

} // namespace

QWidget *makeBookMenuStep(BookFlowState &state, bool expanded)
{
    auto *column = new BookStepColumn(state);
    column->setObjectName(QStringLiteral("menuStep"));
    // Without a hall there is no key to ask for items with, so the column is returned empty.
    const auto chosen = state.hall();
    if (!chosen)
        return column;
    const PublicBookingTexts &texts = PublicBookingTexts::of(column);
    auto *title = new AppText(texts.bookChooseMenu(), AppTextStyle::titleMedium);
    title->setHeading(true);
    column->add(title);
    auto *hint = new AppText(texts.bookMenuHint(), AppTextStyle::bodyMedium);
    hint->setColor(AppColors::color(AppColors::mutedInk));
    column->add(hint);

    auto *items = new BookMenuItems(state, chosen->second.id());
    items->setObjectName(QStringLiteral("items"));
    column->add(items);
    // The provider is keyed by link code and hall, so another hall gets its own items. Only the
    // items view is redrawn by a new value; the title and hint stay as they are.
    observe(items, containerOf(&state), linkItemsProvider(LinkHallKey{state.link().code, chosen->second.id()}),
            [items](const AsyncValue<QList<LinkItemGroup>> &value) { items->show(value); });

    if (!expanded) {
        column->addSpacing(AppGaps::xxl - AppGaps::l);
        column->add(new BookEstimateCard(state, true));
    }
    return column;
}

} // namespace velmora
