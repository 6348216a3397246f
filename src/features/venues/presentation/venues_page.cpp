/*
 * Builds the venue cards and the page that lists them, and leads from a card or a newly created
 * venue to that venue's page. The page gives its list control the providers and a set of closures
 * that make cards, the search hint and the empty view. The session decides through showAccess
 * whether creating is offered, and empty() reads the same flag. Card and page create their labels
 * without text and fill them in retranslate, which runs at the end of construction and again on
 * change events.
 */
#include "features/venues/presentation/venues_page.h"

#include "shared/navigation/routes.h"
#include "shared/widgets/velmora_listing.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/halls/presentation/hall_labels.h"
#include "features/venues/presentation/venue_profile_form.h"
#include "features/venues/presentation/venue_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "i18n/localization/app_formatters.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {
constexpr int venueTileWidth = 340;
// Width over height: a cover 340 wide is about 191 high.
constexpr double venueCoverRatio = 16.0 / 9.0;
} // namespace

// Reads the session as it is at this moment and does not follow it; the page observes the session
// and asks again on a change.
bool canManageVenues(ProviderContainer &container)
{
    const std::optional<AuthSession> session = container.read(sessionProvider);
    return session && session->can(PermissionKey::venues);
}

// The card keeps its own copy of the venue, because retranslate and the tap need it long after the
// constructor's reference may be gone.
VenueCard::VenueCard(const VenueSummary &venue, ProviderContainer &container, QWidget *parent)
    : AppCard(nullptr, parent), m_venue(venue), m_cover(new AppImage), m_inactive(new AppBadge(QString(), AppTone::warning)),
      m_name(new AppText(venue.name, AppTextStyle::titleMedium)), m_city(new AppText(venue.city, AppTextStyle::bodySmall)),
      m_halls(new AppBadge(QString(), AppTone::brand)), m_guests(new AppBadge(QString(), AppTone::neutral))
{
    setTappable(true);
    // Without an inset the cover reaches the card's edges; the text below brings its own margins.
    setInset(0);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Prefers the thumbnail and falls back to the full picture when the cover has no thumbnail.
    const QString address = venue.cover ? venue.cover->thumbnailUrl.value_or(venue.cover->url) : QString();
    m_cover->setUrl(address);
    m_cover->setFit(AppImageFit::cover);
    m_cover->setPlaceholderIcon(AppIcon::business());
    m_cover->setBorderRadius(0);
    m_cover->setAspectRatio(venueCoverRatio);
    column->addWidget(m_cover);
    // The badge is a child of the cover but in no layout, so resizeEvent has to place it by hand.
    m_inactive->setParent(m_cover);
    // Must follow setParent, which hides a widget, and which keeps a shown badge from opening as a
    // window of its own.
    m_inactive->setVisible(!venue.isActive);

    auto *text = new QWidget;
    auto *textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins(AppGaps::xl, AppGaps::l, AppGaps::xl, AppGaps::xl);
    textColumn->setSpacing(AppGaps::xs);
    m_name->setMaxLines(1);
    textColumn->addWidget(m_name);
    auto *cityRow = new QHBoxLayout;
    cityRow->setSpacing(AppGaps::xs);
    cityRow->addWidget(new AppIconView(AppIcon::named(QStringLiteral("place")), 16, QColor(AppColors::mutedInk)));
    m_city->setColor(QColor(AppColors::mutedInk));
    m_city->setMaxLines(1);
    cityRow->addWidget(m_city, 1);
    textColumn->addLayout(cityRow);
    auto *badges = new QWidget;
    auto *wrap = new AppWrapLayout(badges, AppGaps::s, AppGaps::s);
    wrap->addWidget(m_halls);
    wrap->addWidget(m_guests);
    // Hidden under the same condition that leaves it without a label in retranslate.
    m_guests->setVisible(venue.guestRange.has_value());
    if (venue.listing() == VelmoraListing::shown)
        wrap->addWidget(new VelmoraBadge(container));
    textColumn->addSpacing(AppGaps::s);
    textColumn->addWidget(badges);
    column->addWidget(text);
    setChild(body);

    connect(this, &AppCard::tapped, this, [this] { goToLocation(this, Routes::venue(m_venue.id)); });
    retranslate();
}

void VenueCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_inactive->setLabel(texts.venueInactive());
    m_halls->setLabel(texts.hallsCount(m_venue.hallCount, formatters.number(m_venue.hallCount)));
    if (m_venue.guestRange)
        m_guests->setLabel(HallLabels::guestRange(texts, this, *m_venue.guestRange));
    m_cover->setSemanticLabel(m_venue.name);
    setAccessibleName(m_venue.name);
    // A new label can change the badge's width, and from right to left its position depends on
    // that width. The null event asks for the placement alone.
    resizeEvent(nullptr);
}

void VenueCard::resizeEvent(QResizeEvent *event)
{
    // Null comes from retranslate, where no resize took place and the base class has nothing to
    // handle.
    if (event)
        AppCard::resizeEvent(event);
    // The inactive badge sits over the picture's top start corner.
    m_inactive->adjustSize();
    // Move takes coordinates from the left edge, so right to left is computed: a cover 340 wide
    // with a badge 80 wide gives 260 less the gap.
    const int x = layoutDirection() == Qt::RightToLeft ? m_cover->width() - m_inactive->width() - AppGaps::l : AppGaps::l;
    m_inactive->move(x, AppGaps::l);
    m_inactive->raise();
}

void VenueCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    // Language changes the words, locale the way numbers are written, and direction the corner in
    // which the badge sits.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange
        || event->type() == QEvent::LayoutDirectionChange)
        retranslate();
}

VenuesPage::VenuesPage(QWidget *parent)
    : AppPage(QString(), parent), m_new(new AppButton(QString(), AppButtonVariant::primary))
{
    ProviderContainer &container = containerOf(this);
    m_new->setLeadingIcon(AppIcon::add());
    setActions({m_new});
    connect(m_new, &AppButton::clicked, this, [this] { fireAndForget(createVenue(), "creating a venue"); });

    // Hint and empty view are passed as closures rather than as finished texts, so that asking
    // again gives them in the current language and for the current access.
    m_control = ListPageControl::build<VenueSummary>(this, venueListProvider, PagedListStyle::tiles)
                    .tiles(venueTileWidth)
                    .items([this](const VenueSummary &venue) { return new VenueCard(venue, containerOf(this)); })
                    .search(venueSearchProvider, [this] { return AppLocalizations::of(this).venuesSearchHint(); })
                    .empty([this] { return empty(); }, ListEmptyFrame::bare)
                    .create();

    // Has to come after the control is created: showAccess uses m_control, which has no value
    // until then. The observed session is ignored because canManageVenues reads it from the
    // container.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &) {
        showAccess(canManageVenues(containerOf(this)));
    });
    retranslate();
}

void VenuesPage::showAccess(bool canEdit)
{
    // Set before the control retranslates, since empty() reads it to decide whether to offer the
    // action.
    m_canEdit = canEdit;
    m_new->setVisible(canEdit);
    m_control->retranslate();
}

ListEmpty VenuesPage::empty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    ListEmpty empty{AppIcon::business(), texts.venuesEmptyTitle(), texts.venuesEmptyText()};
    if (m_canEdit) {
        empty.actionLabel = texts.venuesNew();
        empty.action = [this] { fireAndForget(createVenue(), "creating a venue"); };
    }
    return empty;
}

QCoro::Task<void> VenuesPage::createVenue()
{
    // The form stays open across the co_await and the page may be destroyed meanwhile; the
    // QPointer then becomes null.
    const QPointer<VenuesPage> page(this);
    std::optional<Venue> created = co_await showVenueProfileForm(this, std::nullopt);
    // Ends quietly when no venue was created, when the page is gone or when it is no longer
    // visible, so a member who has moved on is not pulled to the new venue. The pointer is tested
    // before isVisible() is called on it.
    if (!created || !page || !page->isVisible())
        co_return;
    goToLocation(page, Routes::venue(created->id));
}

void VenuesPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.venuesTitle());
    setSubtitle(texts.venuesSubtitle());
    m_new->setLabel(texts.venuesNew());
}

void VenuesPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
