/*
 * Shows the items a provider delivers as chips and mirrors a selection that is owned elsewhere. A
 * changed chip sends its item's id out through the toggle callback; the new selection comes back
 * through setSelected, which updates the chips in place, while a new item list rebuilds them.
 * m_items and m_chips run in parallel, so one index names the same item in both.
 */
#include "features/catalog/presentation/catalog_components_picker.h"

#include "features/catalog/presentation/catalog_item_card.h"
#include "features/catalog/presentation/catalog_labels.h"
#include "features/catalog/presentation/catalog_state.h"
#include "i18n/app_texts/catalog_pages_texts.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/widgets/async_views.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

CatalogComponentsPicker::CatalogComponentsPicker(QString venueId, QWidget *parent)
    : QWidget(parent), m_venueId(std::move(venueId))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppGaps::m);
    m_label = new AppText(QString(), AppTextStyle::labelMedium);
    m_label->setColor(QColor::fromRgba(AppColors::mutedInk));
    layout->addWidget(m_label);
    m_error = new AppText(QString(), AppTextStyle::bodySmall);
    m_error->setColor(QColor::fromRgba(AppColors::error));
    m_error->hide();
    layout->addWidget(m_error);
    m_chipsBox = new QWidget;
    new AppWrapLayout(m_chipsBox, AppGaps::m, AppGaps::m);
    m_view = new AsyncView(m_chipsBox);
    layout->addWidget(m_view);
    m_label->setText(CatalogPagesTexts::of(this).catalogComponents());
    // Bound after the box and its layout exist, because showItems puts its chips into them.
    m_view->bind(containerOf(this), catalogComponentsProvider(m_venueId),
                 [this](const QList<CatalogItem> &items) { showItems(items); });
}

void CatalogComponentsPicker::showItems(const QList<CatalogItem> &items)
{
    m_items = items;
    // Pointers taken earlier from chips() are dead once a new list arrives.
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const CatalogItem &item : items) {
        auto *chip = new AppChip(item.name(), m_selected.contains(item.id), catalogKindIcon(item.kind()), m_chipsBox);
        // Copied for the closure, since `item` refers into the caller's list and is gone after
        // this call.
        const QString id = item.id;
        connect(chip, &AppChip::changed, this, [this, id] {
            if (m_onToggle)
                m_onToggle(id);
        });
        m_chipsBox->layout()->addWidget(chip);
        m_chips.append(chip);
    }
}

void CatalogComponentsPicker::setSelected(const QStringList &selected)
{
    m_selected = selected;
    refreshSelection();
}

void CatalogComponentsPicker::refreshSelection()
{
    // Before the first load there are no chips and the loop does nothing; showItems applies the
    // stored selection later.
    for (int i = 0; i < m_chips.size() && i < m_items.size(); ++i)
        m_chips.at(i)->setSelected(m_selected.contains(m_items.at(i).id));
}

void CatalogComponentsPicker::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void CatalogComponentsPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_label->setText(CatalogPagesTexts::of(this).catalogComponents());
}

} // namespace velmora
