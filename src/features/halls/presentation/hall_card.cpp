/*
 * Shows one hall as a tappable card: its cover with badges on top, then the name and a few lines
 * of facts. The constructor fixes the structure from the hall it is given, including which badges
 * are visible and which fact lines exist. `retranslate` then fills in the texts, and does so again
 * on each language or locale change without altering that structure.
 */
#include "features/halls/presentation/hall_card.h"

#include "shared/widgets/velmora_listing.h"
#include "core/gallery_ordering.h"
#include "features/halls/presentation/hall_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "i18n/localization/app_formatters.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

HallCard::HallCard(ProviderContainer &container, Hall hall, std::optional<VelmoraListing> venueListing, QWidget *parent)
    : AppCard(nullptr, parent), m_hall(std::move(hall)), m_venueListing(venueListing), m_picture(new AppImage),
      m_setting(new AppBadge(QString(), AppTone::brand)), m_inactive(new AppBadge(QString(), AppTone::warning)),
      m_marketplace(new VelmoraBadge(container)), m_name(new AppText(QString(), AppTextStyle::titleLarge)),
      m_factsBlock(new AppTextBlock(4))
{
    setTappable(true);
    // Without an inset the picture reaches the card's edges; the text below brings its own
    // margins.
    setInset(0);

    // The cover by its thumbnail, or by its full address when it has none.
    if (const std::optional<MediaItem> cover = GalleryOrdering::cover(m_hall.images))
        m_picture->setUrl(cover->thumbnailUrl.value_or(cover->url));
    // A picture 320 wide is thus 180 high.
    m_picture->setAspectRatio(16.0 / 9.0);
    m_picture->setFit(AppImageFit::cover);
    m_picture->setBorderRadius(AppRadii::card);
    m_picture->setPlaceholderIcon(AppIcon::meetingRoom());
    m_picture->setSemanticLabel(m_hall.details.name);
    // The badges lie over the picture, at its top start corner.
    auto *badgeRow = new QWidget;
    auto *badges = new QHBoxLayout(badgeRow);
    badges->setContentsMargins(12, 12, 12, 12);
    badges->setSpacing(AppGaps::s);
    badges->addWidget(m_setting, 0, Qt::AlignTop);
    badges->addWidget(m_inactive, 0, Qt::AlignTop);
    badges->addWidget(m_marketplace, 0, Qt::AlignTop);
    badges->addStretch(1);
    // Visibility is decided here once; `retranslate` touches labels only.
    m_inactive->setVisible(!m_hall.details.isActive);
    m_marketplace->setVisible(shownOnMarketplace());

    m_name->setMaxLines(2);
    m_name->setHeading(true);
    // The fact lines under the name, each a run of one text block: the guests, then the sessions
    // and the hourly rate of a hall booked that way (a line the hall does not use has no run).
    m_guestsRun = m_factsBlock->addRun(AppTextStyle::bodyMedium);
    if (m_hall.details.bookableBySession())
        m_sessionsRun = m_factsBlock->addRun(AppTextStyle::bodyMedium);
    if (m_hall.details.bookableByHour())
        m_hourlyRun = m_factsBlock->addRun(AppTextStyle::bodyMedium);
    for (int run = 0; run < m_factsBlock->runCount(); ++run)
        m_factsBlock->setColor(run, AppColors::color(AppColors::mutedInk));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(AppGaps::xs);
    body->addWidget(m_name);
    body->addWidget(m_factsBlock);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Picture and badges share one grid cell, which makes them overlap. The badges are added
    // second and so lie in front, and the top alignment keeps their row from stretching over the
    // whole picture.
    auto *pictureBox = new QGridLayout;
    pictureBox->setContentsMargins(0, 0, 0, 0);
    pictureBox->addWidget(m_picture, 0, 0);
    pictureBox->addWidget(badgeRow, 0, 0, Qt::AlignTop);
    column->addLayout(pictureBox);
    column->addLayout(body);
    // Spare height goes below the text when the card is taller than its content.
    column->addStretch(1);
    setChild(content);
    retranslate();
}

// The pointers lead into `m_factsBlock`, so they must not be kept beyond the life of the card.
QList<const AppTextRun *> HallCard::facts() const
{
    QList<const AppTextRun *> runs;
    for (int run = 0; run < m_factsBlock->runCount(); ++run)
        runs.append(&m_factsBlock->run(run));
    return runs;
}

bool HallCard::shownOnMarketplace() const
{
    // A card given no venue listing never shows the marketplace badge, because the hall's own
    // listing can't be worked out without the venue's.
    return m_venueListing && m_hall.listingIn(*m_venueListing) == VelmoraListing::shown;
}

void HallCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const HallDetails &details = m_hall.details;
    m_setting->setLabel(HallLabels::hallSetting(texts, details.setting, details.settingName));
    m_inactive->setLabel(texts.hallInactive());
    m_name->setText(details.name);
    m_factsBlock->setText(m_guestsRun, HallLabels::guestRange(texts, this, details.guestRange));
    // A negative index marks a line this hall doesn't have, so the text is set only on runs the
    // constructor added.
    if (m_sessionsRun >= 0) {
        QStringList names;
        for (const HallSession &session : details.sessions)
            names.append(session.name);
        m_factsBlock->setText(m_sessionsRun, formatters.details(names));
    }
    // `hourly` is tested again because the next line reads through the optional.
    if (m_hourlyRun >= 0 && details.hourly)
        m_factsBlock->setText(m_hourlyRun, texts.hallPerHour(formatters.money(details.hourly->rate)));
    setAccessibleName(details.name);
}

void HallCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
