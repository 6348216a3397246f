#pragma once

// The catalog page's tile for one item: its photo (or the icon of its kind), name, description,
// its price across the venue's halls and its badges. Neither the cost nor the supplier is shown.

#include "features/catalog/domain/catalog.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tone.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace velmora {

class AppBadge;
class AppImage;
class AppLocalizations;
class AppFormatters;
class AppText;
class AppTextBlock;
class AppTextRun;

// One badge of an item card.
struct CatalogBadge {
    QString text;
    AppTone tone = AppTone::neutral;

    friend bool operator==(const CatalogBadge &, const CatalogBadge &) = default;
};

// The badges of an item, in the order the card shows them: inactive, the provider of a service, the
// quantity of equipment, the number of a package's components, the guest range of a package or a
// menu.
QList<CatalogBadge> catalogBadges(const AppLocalizations &texts, const AppFormatters &formatters,
                                  const QWidget *context, const CatalogItem &item);

class CatalogItemCard final : public AppCard {
    Q_OBJECT
public:
    // Without `onTap` the card is inert: it takes no click and no focus.
    explicit CatalogItemCard(CatalogItem item, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    const CatalogItem &item() const { return m_item; }
    bool isInert() const { return !m_onTap; }
    AppImage *thumbnail() const { return m_thumbnail; }
    // The name, the description and the price: the runs of one text block.
    AppTextBlock *texts() const { return m_texts; }
    const AppTextRun *nameText() const;
    const AppTextRun *descriptionText() const;
    const AppTextRun *priceText() const;
    QList<AppBadge *> badges() const { return m_badgeViews; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    CatalogItem m_item;
    std::function<void()> m_onTap;
    AppImage *m_thumbnail;
    AppTextBlock *m_texts;
    QWidget *m_badgeRow;
    QList<AppBadge *> m_badgeViews;
};

} // namespace velmora
