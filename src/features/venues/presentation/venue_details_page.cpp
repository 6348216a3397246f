/*
 * Shows one venue: a cover photo, a tab bar and the content of the chosen tab, with edit and
 * delete for those who may manage venues. The binding to venueProvider delivers the venue to
 * showVenue, which stores it in m_venue and updates the cover, the texts and the tab. Only the
 * selected tab has a widget; buildTab deletes the old one and makes the next. Session changes
 * arrive in refreshAccess, which rebuilds the tab only if the right to edit changed. Until the
 * venue arrives m_venue is empty, and the steps that need it are skipped.
 */
#include "features/venues/presentation/venue_details_page.h"

#include "shared/navigation/app_module.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/media/presentation/widgets/gallery_editor.h"
#include "features/halls/presentation/venue_halls_section.h"
#include "features/venues/presentation/venue_location.h"
#include "features/venues/presentation/venue_overview.h"
#include "features/venues/presentation/venue_profile_form.h"
#include "features/venues/presentation/venue_state.h"
#include "features/venues/presentation/venues_page.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_image.h"
#include "kit/design_system/app_image_viewer.h"
#include "kit/design_system/app_tab_bar.h"
#include "i18n/localization/app_formatters.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The order shown in the tab bar. It also translates between a bar index and a tab in both
// directions, so labels and selection must use this same list.
const QList<VenueTab> venueTabs{VenueTab::overview, VenueTab::halls, VenueTab::photos, VenueTab::location};

QString venueTabLabel(const AppLocalizations &texts, VenueTab tab)
{
    switch (tab) {
    case VenueTab::overview: return texts.venueTabOverview();
    case VenueTab::halls: return texts.venueTabHalls();
    case VenueTab::photos: return texts.venueTabPhotos();
    case VenueTab::location: return texts.venueTabLocation();
    }
    return QString();
}

} // namespace

VenueHero::VenueHero(QWidget *parent) : QWidget(parent), m_image(new AppImage)
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_image);
    m_image->setFit(AppImageFit::cover);
    m_image->setBorderRadius(AppRadii::card);
    m_image->setPlaceholderIcon(AppIcon::business());
    // Lets clicks on the picture reach the hero, whose mouseReleaseEvent opens the viewer.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeHeight();
}

void VenueHero::showVenue(const Venue &venue)
{
    m_venue = venue;
    // Set even without photos, so the address of an earlier cover is replaced by an empty one.
    m_image->setUrl(venue.images.isEmpty() ? QString() : venue.images.first().url);
    // Without photos there is nothing to open, so the hero takes no keyboard focus and shows the
    // plain cursor.
    setFocusPolicy(isTappable() ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(isTappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    retranslate();
}

bool VenueHero::isTappable() const
{
    return m_venue && !m_venue->images.isEmpty();
}

void VenueHero::openViewer()
{
    // Needed here because the mouse path calls this without checking first.
    if (!isTappable())
        return;
    QStringList addresses;
    for (const MediaItem &image : m_venue->images)
        addresses.append(image.url);
    openAppPhotoViewer(this, AppLocalizations::of(this).venuePhotoViewerClose(), addresses, 0);
}

void VenueHero::mouseReleaseEvent(QMouseEvent *event)
{
    // The release goes to the widget that was pressed even if the pointer has left it, so moving
    // off the picture before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openViewer();
    QWidget::mouseReleaseEvent(event);
}

void VenueHero::keyPressEvent(QKeyEvent *event)
{
    // The handled keys stop here. Other keys, and these ones when there are no photos, go to the
    // base class, so a parent can still react.
    if (isTappable() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        openViewer();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VenueHero::retranslate()
{
    if (!m_venue)
        return;
    // Joins the venue's name and the translated word for photos, so it is built again for a new
    // venue and for a new language.
    const QString label = m_venue->profile.name + QStringLiteral(", ") + AppLocalizations::of(this).venueTabPhotos();
    setAccessibleName(label);
    m_image->setSemanticLabel(label);
}

void VenueHero::placeHeight()
{
    // Called from resizeEvent too. Setting the height it already has changes nothing, so the
    // resize this causes does not repeat as long as the window's size class stays the same.
    setFixedHeight(WindowSizeContext::isCompact(this) ? 200 : 300);
}

void VenueHero::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHeight();
}

void VenueHero::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

VenueDetailsPage::VenueDetailsPage(QString venueId, QWidget *parent)
    : AppPage(QString(), parent), m_venueId(std::move(venueId)), m_body(new QWidget), m_hero(new VenueHero),
      m_tabs(new AppTabBar), m_tabHost(new QWidget), m_edit(new AppButton(QString(), AppButtonVariant::outline)),
      m_delete(new AppButton(QString(), AppButtonVariant::ghost))
{
    ProviderContainer &container = containerOf(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xl);
    column->addWidget(m_hero);
    column->addWidget(m_tabs, 0, Qt::AlignLeading);
    auto *hostLayout = new QVBoxLayout(m_tabHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabHost);

    m_edit->setLeadingIcon(AppIcon::named(QStringLiteral("edit")));
    m_delete->setLeadingIcon(AppIcon::deleteOutline());
    m_delete->setVariant(AppButtonVariant::destructive);
    setActions({m_edit, m_delete});
    // Both buttons stay hidden until there is a venue and the right to edit it is known.
    m_edit->hide();
    m_delete->hide();

    m_async = new AsyncView(m_body);
    addContent(m_async);
    // QList::value gives a default tab for an index outside the list instead of reading past its
    // end.
    connect(m_tabs, &AppTabBar::activated, this, [this](int index) { selectTab(venueTabs.value(index)); });
    // A click handler cannot await, so the task is handed over with a text that names the action.
    connect(m_edit, &AppButton::clicked, this, [this] { fireAndForget(editProfile(), "editing a venue's profile"); });
    connect(m_delete, &AppButton::clicked, this, [this] { fireAndForget(deleteVenue(), "deleting a venue"); });

    // Bound after the widgets are built, because showVenue uses the hero, the tabs, the buttons
    // and the layout of m_tabHost.
    m_async->bind(container, venueProvider(m_venueId), [this](const Venue &venue) { showVenue(venue); });
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &) { refreshAccess(); });
    retranslate();
}

void VenueDetailsPage::refreshAccess()
{
    const bool canEdit = canManageVenues(containerOf(this));
    m_edit->setVisible(canEdit && m_venue);
    m_delete->setVisible(canEdit && m_venue);
    // Stops when the right is unchanged, so an ordinary session change does not throw away the tab
    // and what was going on in it.
    if (canEdit == m_canEdit)
        return;
    // Stored before buildTab, which passes it to the new content.
    m_canEdit = canEdit;
    if (m_venue)
        buildTab();
}

void VenueDetailsPage::showVenue(const Venue &venue)
{
    m_venue = venue;
    m_canEdit = canManageVenues(containerOf(this));
    m_edit->setVisible(m_canEdit);
    m_delete->setVisible(m_canEdit);
    m_hero->showVenue(venue);
    retranslate();
    // The gallery keeps its place (and an upload in progress) when the venue reloads.
    if (auto *gallery = qobject_cast<GalleryEditor *>(m_content.data()); gallery && m_tab == VenueTab::photos) {
        gallery->setEditable(m_canEdit);
        gallery->setPhotos(venue.images);
        return;
    }
    // The other tabs are made anew, as is a photos tab that has no gallery yet.
    buildTab();
}

void VenueDetailsPage::selectTab(VenueTab tab)
{
    // Selecting the open tab again keeps its content. The test of m_content lets the first
    // selection through, when nothing has been built.
    if (tab == m_tab && m_content)
        return;
    m_tab = tab;
    m_tabs->setSelectedIndex(int(venueTabs.indexOf(tab)));
    // Before the venue arrives only the choice is remembered; showVenue builds that tab later.
    if (m_venue)
        buildTab();
}

void VenueDetailsPage::buildTab()
{
    if (!m_venue)
        return;
    // Deleted at once, so the layout never holds two contents. On the first build the pointer is
    // null, and the delete does nothing.
    delete m_content;
    QWidget *content = nullptr;
    const Venue venue = *m_venue;
    switch (m_tab) {
    case VenueTab::overview: content = new VenueOverview(venue, m_canEdit, m_tabHost); break;
    case VenueTab::halls: {
        auto *halls = new VenueHallsSection(venue.id, m_tabHost);
        halls->setCanEdit(m_canEdit);
        content = halls;
        break;
    }
    case VenueTab::photos: {
        auto *gallery = new GalleryEditor(containerOf(this), m_tabHost);
        // The same number as galleryMaxPhotos, above which UpdateVenueGallery refuses the photos.
        // The two limits must stay equal, or the editor would accept a gallery that the save turns
        // down.
        gallery->setMaxPhotos(30);
        gallery->setEditable(m_canEdit);
        gallery->setOrdered(true);
        gallery->setPhotos(venue.images);
        QPointer<VenueDetailsPage> page(this);
        const QString id = venue.id;
        // The captures are read only before the first suspension, and the editor keeps the lambda.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        gallery->setOnChanged([page, id](QList<MediaItem> photos) -> QCoro::Task<Result<Unit>> {
            ProviderContainer *container = page ? findContainer(page) : nullptr;
            if (!container)
                co_return ok();
            // `id` and `photos` are handed over here, before the await below can suspend.
            QCoro::Task<Outcome<Venue>> saving = container->read(venueEditorProvider.notifier()).setGallery(id, photos);
            const Outcome<Venue> written = co_await std::move(saving);
            // The editor gets only success or the failure; the saved venue itself is not passed
            // on.
            if (written.isErr())
                co_return Err{written.failure()};
            co_return ok();
        });
        content = gallery;
        break;
    }
    case VenueTab::location: content = new VenueLocationSection(venue, m_canEdit, m_tabHost); break;
    }
    m_content = content;
    m_tabHost->layout()->addWidget(content);
    // A child made under a parent that is already visible starts hidden, so it is shown
    // explicitly.
    content->show();
}

// The result of the form is not used: a reloaded venue reaches the page through the binding in the
// constructor.
QCoro::Task<void> VenueDetailsPage::editProfile()
{
    if (!m_venue)
        co_return;
    QCoro::Task<std::optional<Venue>> editing = showVenueProfileForm(this, *m_venue);
    co_await std::move(editing); // the editor has reloaded the venue
}

QCoro::Task<void> VenueDetailsPage::deleteVenue()
{
    if (!m_venue)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Copied because `leave` empties m_venue.
    const QString id = m_venue->id;
    // The page can be destroyed while the question or the request is still open; the guarded
    // pointer then turns null and `leave` does nothing.
    const QPointer<VenueDetailsPage> page(this);
    // Leaves before the venues reload, so the deleted venue is never asked for again; the message
    // goes to the window, which stays.
    auto leave = [page] {
        if (!page)
            return;
        // The window and the message are taken while the page is still there, because both are
        // used after the navigation.
        QWidget *window = page->window();
        const QString done = AppLocalizations::of(page).venueDeleted();
        // The page is deleted later; its view of the venue stops listening now.
        page->m_venue.reset();
        page->clearContent();
        goToLocation(page, AppModule(AppModule::venues).path());
        showAppSnackBar(window, done);
    };
    auto action = [page, id, leave] { return containerOf(page).read(venueEditorProvider.notifier()).remove(id, leave); };
    // Filled in before the first await, while m_venue is certain to hold the name.
    const ConfirmTexts question{.title = texts.commonDeleteTitle(m_venue->profile.name),
                                .message = texts.venueDeleteMessage(),
                                .confirmLabel = texts.commonDelete(),
                                .destructive = true};
    QCoro::Task<void> asking = confirmAndRun(this, std::move(action), question);
    co_await std::move(asking);
}

// Sets all the texts of the page. showVenue calls it as well, since the title and the subtitle
// come from the venue.
void VenueDetailsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setBack(texts.venuesTitle(), [this] { goToLocation(this, AppModule(AppModule::venues).path()); });
    m_edit->setLabel(texts.venueEditProfile());
    m_delete->setLabel(texts.commonDelete());
    QList<AppTabBar::Tab> tabs;
    for (const VenueTab tab : venueTabs)
        tabs.append({venueTabLabel(texts, tab), AppIcon()});
    m_tabs->setTabs(tabs);
    // The tabs were just replaced, so the selection is set again from m_tab.
    m_tabs->setSelectedIndex(int(venueTabs.indexOf(m_tab)));
    // The back link, the buttons and the tabs need no venue; the title and the subtitle below do.
    if (!m_venue)
        return;
    setTitle(m_venue->profile.name);
    // An inactive venue in Lyon with 3 halls lists the city, the hall count and the inactive note,
    // in that order. A blank city is left out, while a count of 0 is still listed.
    QStringList facts;
    if (!m_venue->profile.address.city.trimmed().isEmpty())
        facts.append(m_venue->profile.address.city);
    facts.append(texts.hallsCount(m_venue->hallCount, formatters.number(m_venue->hallCount)));
    if (!m_venue->profile.isActive)
        facts.append(texts.venueInactive());
    setSubtitle(formatters.details(facts));
}

void VenueDetailsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
