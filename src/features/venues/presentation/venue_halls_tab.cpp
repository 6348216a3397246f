/*
 * Fills the halls tab of a venue with one card per hall. The builder makes the list widget, hands
 * it to an async view and binds that view to the halls of the given venue; each delivered list
 * then reaches the list widget through the callback, which rebuilds all rows. The list widget
 * itself knows nothing of loading or failing.
 */
#include "features/venues/presentation/venue_halls_tab.h"

#include "features/halls/presentation/hall_labels.h"
#include "features/halls/presentation/hall_state.h"
#include "l10n/app_localizations.h"
#include "platform/state/view_binding.h"
#include "ui/design_system/app_colors.h"
#include "ui/design_system/app_surfaces.h"
#include "ui/design_system/app_text.h"
#include "ui/widgets/async_views.h"

#include <QVBoxLayout>

namespace velmora {

namespace {

// The rows of the halls, rebuilt from each list the provider gives.
class VenueHallsList final : public QWidget {
public:
    VenueHallsList() : m_rows(new QVBoxLayout(this))
    {
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(AppGaps::m);
    }

    void showHalls(const QList<Hall> &halls)
    {
        // takeAt only detaches the layout item, so the card and the item are deleted separately;
        // otherwise the old cards would stay visible beneath the new ones.
        while (QLayoutItem *item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const AppLocalizations &texts = AppLocalizations::of(this);
        for (const Hall &hall : halls) {
            auto *body = new QWidget;
            auto *column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(AppGaps::xxs);
            column->addWidget(new AppText(hall.details.name, AppTextStyle::titleSmall));
            auto *guests = new AppText(HallLabels::guestRange(texts, this, hall.details.guestRange), AppTextStyle::bodySmall);
            guests->setColor(QColor(AppColors::mutedInk));
            column->addWidget(guests);
            auto *card = new AppCard(body);
            card->setInset(AppGaps::xl);
            m_rows->addWidget(card);
        }
    }

private:
    QVBoxLayout *m_rows;
};

} // namespace

QWidget *buildVenueHallsTab(const QString &venueId, QWidget *parent)
{
    auto *list = new VenueHallsList;
    auto *view = new AsyncView(list, {}, parent);
    // The container is looked up through parent, not through the new view, so parent has to be a
    // widget from which one can be found.
    view->bind(containerOf(parent), hallsProvider(venueId), [list](const QList<Hall> &halls) { list->showHalls(halls); });
    return view;
}

} // namespace velmora
