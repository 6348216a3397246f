/*
 * Draws one catalog item as a card with a thumbnail, a text block and badges. The constructor
 * builds the empty widgets with their styles, then retranslate fills in the texts and badges, and
 * it runs again on a language change. catalogBadges works out the badges from the item alone and
 * needs no card, so it can also be called by itself. The item is a copy fixed at construction.
 */
#include "features/catalog/presentation/catalog_item_card.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "features/halls/presentation/hall_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_wrap_layout.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace catalog_card_detail {

constexpr int thumbnailSize = 72;

// No range comes back both for a kind without a guest limit and for food or a package whose limit
// is unset, so neither case leads to a guest badge.
std::optional<GuestRange> guestsOf(const CatalogSpecifics &specifics)
{
    if (const auto *food = std::get_if<FoodSpecifics>(&specifics))
        return food->guests;
    if (const auto *package = std::get_if<PackageSpecifics>(&specifics))
        return package->guests;
    return std::nullopt;
}

// The first image is the cover. Its thumbnail may be unset or set to an empty text, and in both
// cases the full image's url is used instead. An item without images gives an empty string.
QString thumbnailOf(const CatalogItem &item)
{
    if (item.images.isEmpty())
        return {};
    const MediaItem &cover = item.images.first();
    return cover.thumbnailUrl && !cover.thumbnailUrl->isEmpty() ? *cover.thumbnailUrl : cover.url;
}

} // namespace catalog_card_detail

// The tests are independent of each other, so badges add up: an inactive package of 3 components
// for 50 to 200 guests gets three of them, in the order inactive, items included, guest range.
QList<CatalogBadge> catalogBadges(const AppLocalizations &texts, const AppFormatters &formatters,
                                  const QWidget *context, const CatalogItem &item)
{
    QList<CatalogBadge> badges;
    const CatalogItemDetails &details = item.details;
    if (!details.isActive)
        badges.append({texts.catalogBadgeInactive(), AppTone::warning});
    if (const auto *service = std::get_if<ServiceSpecifics>(&details.specifics)) {
        // A partner service whose name is unset still gets its badge, made with an empty name.
        if (service->serviceProvider == ServiceProvider::partner)
            badges.append({texts.catalogBadgePartner(service->partnerName.value_or(QString())), AppTone::accent});
        else
            badges.append({texts.catalogBadgeInHouse(), AppTone::brand});
    }
    if (const auto *equipment = std::get_if<EquipmentSpecifics>(&details.specifics))
        badges.append({texts.catalogBadgeAvailable(formatters.integer(equipment->quantity)), AppTone::neutral});
    if (const auto *package = std::get_if<PackageSpecifics>(&details.specifics))
    {
        // The count is passed twice, once as a raw number and once formatted for display.
        const qint64 count = package->componentIds.size();
        badges.append({texts.catalogItemsIncluded(count, formatters.integer(count)), AppTone::neutral});
    }
    if (const std::optional<GuestRange> guests = catalog_card_detail::guestsOf(details.specifics))
        badges.append({HallLabels::guestRange(texts, context, *guests), AppTone::neutral});
    return badges;
}

namespace {
// The runs of a catalog card's text block, top to bottom.
enum CatalogCardRun { catalogNameRun, catalogDescriptionRun, catalogPriceRun };
} // namespace

CatalogItemCard::CatalogItemCard(CatalogItem item, std::function<void()> onTap, QWidget *parent)
    : AppCard(nullptr, parent), m_item(std::move(item)), m_onTap(std::move(onTap))
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::l);

    m_thumbnail = new AppImage(catalog_card_detail::thumbnailOf(m_item));
    m_thumbnail->setFixedSize(catalog_card_detail::thumbnailSize, catalog_card_detail::thumbnailSize);
    m_thumbnail->setBorderRadius(AppRadii::control);
    m_thumbnail->setPlaceholderIcon(catalogKindIcon(m_item.kind()));
    row->addWidget(m_thumbnail, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    // The name, the description (no room without one) and the price in one text block.
    m_texts = new AppTextBlock(AppGaps::xs);
    // Runs are addressed by the CatalogCardRun values, so the addRun calls must keep the order of
    // that enum: name 0, description 1, price 2.
    m_texts->addRun(AppTextStyle::titleSmall);
    m_texts->setMaxLines(catalogNameRun, 2);
    m_texts->addRun(AppTextStyle::bodySmall);
    m_texts->setColor(catalogDescriptionRun, QColor::fromRgba(AppColors::mutedInk));
    m_texts->setMaxLines(catalogDescriptionRun, 2);
    m_texts->addRun(AppTextStyle::bodyMedium);
    m_texts->setWeight(catalogPriceRun, 600);
    column->addWidget(m_texts);
    m_badgeRow = new QWidget;
    new AppWrapLayout(m_badgeRow, AppGaps::s, AppGaps::s);
    column->addSpacing(AppGaps::xxs);
    column->addWidget(m_badgeRow);
    column->addStretch(1);
    row->addLayout(column, 1);

    setChild(body);
    setInset(AppGaps::l);
    setTappable(bool(m_onTap));
    // Calling an empty std::function throws, so the signal is connected only when there is a
    // callback.
    if (m_onTap)
        connect(this, &AppCard::tapped, this, [this] { m_onTap(); });
    // Comes last because it writes into the thumbnail, the text block and the badge row made
    // above.
    retranslate();
}

const AppTextRun *CatalogItemCard::nameText() const
{
    return &m_texts->run(catalogNameRun);
}

const AppTextRun *CatalogItemCard::descriptionText() const
{
    return &m_texts->run(catalogDescriptionRun);
}

const AppTextRun *CatalogItemCard::priceText() const
{
    return &m_texts->run(catalogPriceRun);
}

// Changes the texts in place but replaces the badge views, so pointers taken from badges() do not
// outlive a language change.
void CatalogItemCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_texts->setText(catalogNameRun, m_item.name());
    m_thumbnail->setSemanticLabel(m_item.name());
    const QString description = m_item.details.description.trimmed();
    // A description made of blanks counts as none. It is set as an empty string without passing
    // through the isolation, so that the run stays empty.
    m_texts->setText(catalogDescriptionRun, description.isEmpty() ? QString() : BidiText::isolated(this, description));
    m_texts->setText(catalogPriceRun, hallsPriceText(texts, formatters, m_item.details));

    qDeleteAll(m_badgeViews);
    m_badgeViews.clear();
    for (const CatalogBadge &badge : catalogBadges(texts, formatters, this, m_item)) {
        auto *view = new AppBadge(badge.text, badge.tone, AppIcon(), m_badgeRow);
        m_badgeRow->layout()->addWidget(view);
        m_badgeViews.append(view);
    }
    // An active drinks item, for example, has no badge at all, and its row is hidden.
    m_badgeRow->setVisible(!m_badgeViews.isEmpty());
}

void CatalogItemCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
