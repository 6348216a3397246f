#pragma once

// A hall as a card of the halls tab: its cover (16 : 9), its setting, "Inactive" and the
// marketplace badge over the picture, then its name, guests, sessions and hourly rate.

#include "features/halls/domain/hall.h"
#include "platform/state/providers.h"
#include "kit/design_system/app_surfaces.h"

#include <optional>

namespace velmora {

class AppBadge;
class AppImage;
class AppText;
class AppTextBlock;
class AppTextRun;
class VelmoraBadge;

class HallCard final : public AppCard {
    Q_OBJECT
public:
    // `venueListing`: the venue's marketplace listing, none when it is not known (or the
    // marketplace is off). A tap emits `tapped`.
    HallCard(ProviderContainer &container, Hall hall, std::optional<VelmoraListing> venueListing,
             QWidget *parent = nullptr);

    const Hall &hall() const { return m_hall; }
    // Whether the hall shows on the marketplace: a venue listing is known and the hall's listing
    // in it is `shown`.
    bool shownOnMarketplace() const;

    AppImage *picture() const { return m_picture; }
    AppBadge *settingBadge() const { return m_setting; }
    AppBadge *inactiveBadge() const { return m_inactive; }
    VelmoraBadge *marketplaceBadge() const { return m_marketplace; }
    AppText *nameText() const { return m_name; }
    // The fact lines under the name, top to bottom (the runs of one text block).
    QList<const AppTextRun *> facts() const;
    AppTextBlock *factsBlock() const { return m_factsBlock; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Hall m_hall;
    std::optional<VelmoraListing> m_venueListing;
    AppImage *m_picture;
    AppBadge *m_setting;
    AppBadge *m_inactive;
    VelmoraBadge *m_marketplace;
    AppText *m_name;
    AppTextBlock *m_factsBlock;
    int m_guestsRun = -1;
    int m_sessionsRun = -1;
    int m_hourlyRun = -1;
};

} // namespace velmora
