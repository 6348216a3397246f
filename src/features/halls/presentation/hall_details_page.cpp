/*
 * Shows one hall from the newest value of its provider and starts the changes a member makes to
 * it. The constructor builds the lasting widgets and binds the view; showHall() keeps each hall
 * that arrives, and refresh() repaints the page from that hall, its venue and the signed-in
 * session. The cards of figures are thrown away and built again on such a repaint, while the
 * gallery, chips and description are updated in place. Edits and deletion run as coroutines that
 * can outlast the page, so they work on a copied hall and a guarded page pointer.
 */
#include "features/halls/presentation/hall_details_page.h"

#include "shared/navigation/routes.h"
#include "shared/state/marketplace.h"
#include "shared/state/venue_scope.h"
#include "shared/widgets/velmora_listing.h"
#include "features/accounts/providers/auth_providers.h"
#include "platform/routing/navigation.h"
#include "features/halls/presentation/hall_form.h"
#include "features/halls/presentation/hall_labels.h"
#include "features/halls/presentation/hall_state.h"
#include "features/lookups/presentation/facility_views.h"
#include "features/media/presentation/widgets/gallery_editor.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/browser/outward_links.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

namespace velmora {
namespace hall_page_detail {


// An icon, the label in the muted colour and the value in the title style; stacked under large
// text, otherwise the label fills the line and the value follows it.
QWidget *keyValue(const AppIcon &icon, const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *icons = new AppIconView(icon, 20, AppColors::color(AppColors::mutedInk));
    auto *labelText = new AppText(label, AppTextStyle::bodyMedium);
    labelText->setColor(AppColors::color(AppColors::mutedInk));
    auto *valueText = new AppText(value, AppTextStyle::titleSmall);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppGaps::l);
    layout->addWidget(icons, 0, Qt::AlignTop);
    // In the stacked form the column takes the stretch, so a long value wraps under its label
    // instead of squeezing it.
    if (WindowSizeContext::largeText(row)) {
        auto *column = new QVBoxLayout;
        column->setSpacing(AppGaps::xxs);
        column->addWidget(labelText);
        column->addWidget(valueText);
        layout->addLayout(column, 1);
    } else {
        // The stretch on the label pushes the value to the far end of the line, so values of rows
        // under each other end at the same edge.
        layout->addWidget(labelText, 1);
        layout->addWidget(valueText);
    }
    return row;
}

// The common frame of the cards in the side column: capacity, pricing, marketplace and facilities
// all pass through here, so a change of the inset moves them together.
AppCard *whiteCard(QWidget *content)
{
    auto *card = new AppCard(content);
    card->setInset(16);
    return card;
}

// Saves the hall with other facilities; a failure is shown in a snack bar, a success is silent
// (the page shows the new chips when the hall reloads).
QCoro::Task<void> saveFacilitiesOf(QPointer<HallDetailsPage> page, Hall hall, QSet<QString> codes)
{
    // The picker was open until now, so both the page and its container are looked up again;
    // without either there is nothing to save through.
    ProviderContainer *container = page ? findContainer(page) : nullptr;
    if (!container)
        co_return;
    HallEditor &editor = container->read(hallEditorProvider.notifier());
    // The whole details go to the editor, not the codes alone: the hall as it was at the click,
    // with its facility codes replaced.
    QCoro::Task<Outcome<Hall>> saving = editor.save(hall.details.withFacilityCodes(codes), hall.id, hall.venueId);
    QCoro::Task<void> reporting = reportResult(page, std::move(saving));
    co_await std::move(reporting);
}

// Opens the picker with the hall's present codes ticked, then hands the choice to
// saveFacilitiesOf(). The result is an optional set, so a dismissed picker and an empty choice
// differ: no value ends here without a write, while an empty set goes on and takes the last
// facilities off the hall.
QCoro::Task<void> pickFacilitiesOf(QPointer<HallDetailsPage> page, Hall hall)
{
    QCoro::Task<std::optional<QSet<QString>>> picking = pickFacilities(page, hall.details.facilityCodes);
    const std::optional<QSet<QString>> codes = co_await std::move(picking);
    // The page may have been destroyed while the picker was open; the guarded pointer is then
    // null.
    if (!codes || !page)
        co_return;
    co_await saveFacilitiesOf(page, hall, *codes);
}

// Asks before deleting and, after a success, leaves for the venue's page, since the hall shown
// here is gone. The names in `leaving` were copied at the click, so the question keeps its wording
// even if the spaces reload while it is open.
QCoro::Task<void> deleteOf(QPointer<HallDetailsPage> page, Hall hall, QStringList leaving)
{
    if (!page)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(page);
    QString message = texts.hallDeleteMessage();
    if (!leaving.isEmpty()) {
        QStringList names;
        // Each name is isolated on its own, before joining: an Arabic name beside a Latin one
        // could otherwise pull the commas and its neighbours into the wrong order.
        for (const QString &name : std::as_const(leaving))
            names.append(BidiText::isolated(page.data(), name));
        // The separator is the comma of the page's language plus a space, so the names A and B
        // read "A, B" in English.
        message = texts.hallDeleteMessageNamed(names.join(AppFormatters::of(page).comma() + QLatin1Char(' ')));
    }
    // Built now but run after the answer, so it holds copies of the page pointer and the hall
    // instead of references to this coroutine's parameters.
    auto action = [page, hall] { return containerOf(page).read(hallEditorProvider.notifier()).remove(hall); };
    const ConfirmTexts question{.title = texts.commonDeleteTitle(hall.details.name),
                                .message = message,
                                .confirmLabel = texts.commonDelete(),
                                .destructive = true};
    // On the window, so that the message stays while the venue's page replaces this one.
    const ActionReport<Unit> report{.onSuccess = [page, venueId = hall.venueId](const Unit &) {
        // The message comes before the navigation because it needs the page to find its window and
        // its texts.
        showAppSnackBar(page->window(), AppLocalizations::of(page).hallDeleted());
        goToLocation(page, Routes::venue(venueId));
    }};
    QCoro::Task<void> asking = confirmAndRun(page, std::move(action), question, report);
    co_await std::move(asking);
}

} // namespace hall_page_detail

using namespace hall_page_detail;

QStringList combinedSpacesLeftWithOneHall(const QString &hallId, const QList<CombinedSpace> &spaces)
{
    QStringList names;
    for (const CombinedSpace &space : spaces) {
        // The set drops repeated ids, so the count is of different halls. For hall a, a space
        // listing a, a, b counts two and is named, since only b would remain; a space listing a,
        // b, c counts three and is left out. A space holding a alone is named as well.
        const QSet<QString> halls(space.details.hallIds.begin(), space.details.hallIds.end());
        if (halls.contains(hallId) && halls.size() <= 2)
            names.append(space.details.name);
    }
    return names;
}

// ---- HallSessionLine --------------------------------------------------------------------------

HallSessionLine::HallSessionLine(const HallSession &session, QWidget *parent)
    : QWidget(parent), m_name(new AppText(session.name, AppTextStyle::titleSmall)),
      m_times(new AppText(timeRangeText(this, session.range), AppTextStyle::bodySmall)),
      m_nextDay(new AppBadge(AppLocalizations::of(this).hallNextDay(), AppTone::info)),
      m_price(new AppText(AppFormatters::of(this).money(session.price), AppTextStyle::titleSmall))
{
    m_times->setColor(AppColors::color(AppColors::mutedInk));
    // The badge is always created and merely hidden, so a session from 13:00 to 18:00 has it too,
    // unseen; one from 20:00 to 01:00 shows it.
    m_nextDay->setVisible(session.range.crossesMidnight());
    auto *timesRow = new QHBoxLayout;
    timesRow->setSpacing(AppGaps::m);
    timesRow->addWidget(m_times);
    timesRow->addWidget(m_nextDay);
    // The stretch keeps the badge right beside the times instead of at the end of the line.
    timesRow->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(AppGaps::xxs);
    column->addWidget(m_name);
    column->addLayout(timesRow);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(AppGaps::l);
    row->addLayout(column, 1);
    // The price joins the column as its third line under large text; otherwise it stands at the
    // end of the row, centred against the name and times.
    if (WindowSizeContext::largeText(this))
        column->addWidget(m_price);
    else
        row->addWidget(m_price, 0, Qt::AlignVCenter);
}

// ---- HallDetailsPage --------------------------------------------------------------------------

HallDetailsPage::HallDetailsPage(const QString &hallId, QWidget *parent)
    : AppPage(QString(), parent), m_hallId(hallId), m_body(new QWidget),
      m_edit(new AppButton(QString(), AppButtonVariant::outline)), m_delete(new AppButton(QString(), AppButtonVariant::ghost)),
      m_capacityHolder(new QWidget), m_pricingHolder(new QWidget), m_velmoraHolder(new QWidget),
      m_facilitiesSection(nullptr), m_editFacilities(new AppIconButton(AppIcon::add(), QString())),
      m_photosSection(nullptr), m_descriptionSection(nullptr), m_description(new AppText(QString(), AppTextStyle::bodyLarge))
{
    ProviderContainer &container = containerOf(this);
    // The holders keep the places of the three rebuilt cards in the side column, so capacity,
    // pricing and marketplace stay in this order however often their contents change. placeIn()
    // uses the holder's layout without a check, so it must be set here, before the first
    // refresh().
    for (QWidget *holder : {m_capacityHolder, m_pricingHolder, m_velmoraHolder}) {
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    m_delete->setLeadingIcon(AppIcon::deleteOutline());
    m_delete->setVariant(AppButtonVariant::destructive);
    // Chips, sections and buttons start without texts; refresh() gives them theirs, at the first
    // call and again after a change of language.
    m_chips = new FacilityChips(container, {}, QString());
    m_facilitiesSection = new AppSection(QString(), m_chips);
    m_facilitiesSection->setTrailing(m_editFacilities);
    m_gallery = new GalleryEditor(container);
    m_gallery->setMaxPhotos(30);
    m_gallery->setOrdered(true);
    m_photosSection = new AppSection(QString(), m_gallery);
    m_description->setColor(AppColors::color(AppColors::ink));
    m_descriptionSection = new AppSection(QString(), m_description);

    auto *side = new QWidget;
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(AppGaps::xl);
    sideColumn->addWidget(m_capacityHolder);
    sideColumn->addWidget(m_pricingHolder);
    sideColumn->addWidget(m_velmoraHolder);
    sideColumn->addWidget(whiteCard(m_facilitiesSection));
    auto *photos = new QWidget;
    auto *photosColumn = new QVBoxLayout(photos);
    photosColumn->setContentsMargins(0, 0, 0, 0);
    photosColumn->setSpacing(AppGaps::xl * 2);
    photosColumn->addWidget(m_photosSection);
    photosColumn->addWidget(m_descriptionSection);
    auto *columns = new AppDetailLayout({photos}, {side});
    // In a narrow window the two columns become one, with the facts and prices ahead of the photos
    // and description.
    columns->setNarrowOrder({side, photos});
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(columns);
    m_view = new AsyncView(m_body);
    addContent(m_view);

    // Placed once (the header deletes the actions it is given again); shown only to editors.
    setActions({m_edit, m_delete});
    connect(m_edit, &AppButton::clicked, this, &HallDetailsPage::editHall);
    connect(m_delete, &AppButton::clicked, this, &HallDetailsPage::deleteHall);
    connect(m_editFacilities, &AppIconButton::clicked, this, &HallDetailsPage::editFacilities);
    // The gallery may call back when the page is already gone, so the callback holds this pointer
    // and not `this`.
    const QPointer<HallDetailsPage> guarded(this);
    // The capture is read only before the first suspension, and the gallery keeps the lambda.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
    m_gallery->setOnChanged([guarded](QList<MediaItem> photos) -> QCoro::Task<Result<Unit>> {
        ProviderContainer *open = guarded ? findContainer(guarded) : nullptr;
        // The hall is taken from the page when the photos change, not when the callback is set: at
        // this point in the constructor no hall has arrived, and later ones replace it.
        if (!open || !guarded->m_hall)
            co_return Err{UnknownFailure::make()};
        HallEditor &editor = open->read(hallEditorProvider.notifier());
        QCoro::Task<Outcome<Hall>> writing = editor.setGallery(*guarded->m_hall, photos);
        // After this suspension the code touches neither the page nor the container, only the
        // outcome, so the page may close while the photos are being written.
        const Outcome<Hall> written = co_await std::move(writing);
        if (!written.ran())
            co_return Err{UnknownFailure::make()}; // another write of this hall is still running
        if (written.isErr())
            co_return Err{written.failure()};
        co_return ok();
    });

    // The editor stays while the page shows.
    observe(this, container, hallEditorProvider, [](const SubmitState &) {});
    // A change of session can grant or take away the venues permission, so the edit controls are
    // decided again each time.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &) { refresh(); });
    m_view->bind(container, hallProvider(m_hallId), [this](const Hall &hall) { showHall(hall); });
    // Sets the texts and hides the edit controls even while no hall has arrived; the part that
    // needs a hall is skipped until showHall() supplies one.
    refresh();
}

// Runs for every hall the view delivers, including the reload after a write, and keeps a copy so
// that later refreshes need not read the provider. The venue is watched from here and not from the
// constructor, because its id is known only through the hall.
void HallDetailsPage::showHall(const Hall &hall)
{
    m_hall = hall;
    ProviderContainer *container = findContainer(this);
    if (container && !m_watchingVenue) {
        // The flag keeps this to one subscription for the life of the page; without it each reload
        // of the hall would add another observer and another refresh per change.
        m_watchingVenue = true;
        observe(this, *container, venueOptionsProvider, [this](const AsyncValue<QList<VenueSummary>> &options) {
            // Cleared first, so a list that is loading, failed or no longer holds the venue leaves
            // none behind; the back label then falls back to its general text and the marketplace
            // card goes.
            m_venue.reset();
            if (options.hasValue() && m_hall) {
                for (const VenueSummary &venue : options.value()) {
                    if (venue.id == m_hall->venueId) {
                        m_venue = venue;
                        break;
                    }
                }
            }
            refresh();
        });
    }
    refresh();
}

// Brings the page in line with its members and may run at any time: for a new hall, a change of
// session, venue or language. Permission and fixed texts come first and need no hall; what follows
// the early return does.
void HallDetailsPage::refresh()
{
    ProviderContainer *container = findContainer(this);
    // Without a container the session counts as absent, which makes the page read-only.
    const std::optional<AuthSession> session = container ? container->read(sessionProvider) : std::nullopt;
    const bool canEditNow = session && session->can(PermissionKey::venues);
    if (canEditNow && !m_watchingSpaces && container && m_hall) {
        m_watchingSpaces = true;
        // The spaces that would go with the hall are needed only by members who may delete it.
        observe(this, *container, combinedSpacesProvider(m_hall->venueId),
                [this](const AsyncValue<QList<CombinedSpace>> &spaces) {
                    m_spaces = spaces.hasValue() ? spaces.value() : QList<CombinedSpace>();
                    // No refresh() follows: nothing drawn on the page uses these names, and
                    // deleteHall() reads them when the button is pressed.
                    m_leaving = m_hall ? combinedSpacesLeftWithOneHall(m_hall->id, m_spaces) : QStringList();
                });
    }
    m_canEdit = canEditNow && m_hall.has_value();
    if (!m_canEdit)
        m_leaving.clear();

    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_edit->setLabel(kit.edit());
    m_delete->setLabel(texts.commonDelete());
    m_editFacilities->setToolTip(texts.hallEditFacilities());
    m_editFacilities->setAccessibleName(texts.hallEditFacilities());
    m_facilitiesSection->setTitle(texts.hallFacilities());
    m_chips->setEmptyText(texts.hallNoFacilities());
    m_photosSection->setTitle(texts.hallPhotos());
    m_descriptionSection->setTitle(texts.hallAbout());
    m_edit->setVisible(m_canEdit);
    m_delete->setVisible(m_canEdit);
    m_editFacilities->setVisible(m_canEdit);
    m_gallery->setEditable(m_canEdit);
    // Labels and the visibility of the edit controls are already settled here, so they are right
    // while the hall is still loading.
    if (!m_hall)
        return;

    const HallDetails &details = m_hall->details;
    setTitle(details.name);
    // The setting comes first and the inactive mark is added after it, so an active hall has one
    // part and an inactive one has two, joined by the formatter.
    QStringList subtitle{HallLabels::hallSetting(texts, details.setting, details.settingName)};
    if (!details.isActive)
        subtitle.append(texts.hallInactive());
    setSubtitle(AppFormatters::of(this).details(subtitle));
    const QString venueId = m_hall->venueId;
    // The button leads to the venue whether or not its name is known. The id is copied into the
    // callback, so a later press does not depend on what m_hall holds by then.
    setBack(m_venue ? m_venue->name : texts.hallBackToVenues(), [this, venueId] { goToLocation(this, Routes::venue(venueId)); });
    m_chips->setChosen(details.facilityCodes);
    m_gallery->setPhotos(m_hall->images);
    m_description->setText(BidiText::isolated(this, details.description));
    // The hall's own description is tested, not the isolated text set above, so a hall without one
    // shows no empty section.
    m_descriptionSection->setVisible(!details.description.isEmpty());
    rebuildCards();
}

// Replaces what the holder shows. A layout item does not own its widget, so both are deleted, the
// widget first because it is reached through the item. They go at once, not later, so pointers to
// the old content must be reset or replaced by the caller. Null content hides the holder, and the
// column then leaves no gap for it.
void HallDetailsPage::placeIn(QWidget *holder, QWidget *content)
{
    QLayout *layout = holder->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (content)
        layout->addWidget(content);
    holder->setVisible(content != nullptr);
}

// Needs a hall: the builders read m_hall unchecked, and refresh() calls this after its own test.
// The line and marketplace pointers are dropped first, because placeIn() is about to delete the
// widgets they point to.
void HallDetailsPage::rebuildCards()
{
    m_lines.clear();
    m_velmora = nullptr;
    m_capacity = buildCapacityCard();
    placeIn(m_capacityHolder, m_capacity);
    m_pricing = buildPricingCard();
    placeIn(m_pricingHolder, m_pricing);
    ProviderContainer *container = findContainer(this);
    // The venue must be known too, because the hall's listing is worked out from the venue's.
    if (container && m_venue && container->read(marketplaceEnabledProvider)) {
        const AppLocalizations &texts = AppLocalizations::of(this);
        const AppConfig config = container->read(appConfigProvider);
        const VelmoraLabels labels(texts, QUrl(config.marketplaceUrl).host());
        const VelmoraListing listing = m_hall->listingIn(m_venue->listing());
        auto *prices = new AppDetailRow(AppIcon::payments(), texts.velmoraPrices(),
                                        labels.priceDisplay(m_hall->details.priceDisplay, m_hall->details.priceDisplayName));
        m_velmora = new VelmoraListingCard(*container, listing, labels.velmoraHallStatus(listing),
                                           VelmoraPages::of(config).hall(m_hall->id, texts.isArabic(), m_hall->slug),
                                           m_hall->hidden, {prices});
        placeIn(m_velmoraHolder, whiteCard(m_velmora));
    } else {
        // Removes a card left from an earlier refresh, for instance when the venue has dropped out
        // of the list.
        placeIn(m_velmoraHolder, nullptr);
    }
}

QWidget *HallDetailsPage::buildCapacityCard()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const HallDetails &details = m_hall->details;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    column->addWidget(keyValue(AppIcon::groups(), texts.hallGuests(), HallLabels::guestRange(texts, this, details.guestRange)));
    column->addWidget(new AppDivider);
    column->addWidget(keyValue(AppIcon::schedule(), texts.hallSetupCleanup(),
                               texts.hallTurnoverMinutes(AppFormatters::of(this).integer(details.turnoverBufferMinutes))));
    return whiteCard(content);
}

// Lists the sessions, then the hourly offer; either may be missing. A hall with two sessions and
// an hourly rate gets the label, two lines, a divider, the rate and the hour range; a hall booked
// by the hour alone gets just the last two.
QWidget *HallDetailsPage::buildPricingCard()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const HallDetails &details = m_hall->details;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);
    if (details.bookableBySession()) {
        auto *label = new AppText(texts.hallSessions(), AppTextStyle::labelMedium);
        label->setColor(AppColors::color(AppColors::mutedInk));
        column->addWidget(label);
        for (const HallSession &session : details.sessions) {
            auto *line = new HallSessionLine(session);
            // rebuildCards() emptied the list beforehand, so it holds the lines of the present
            // card in the order of the hall's sessions.
            m_lines.append(line);
            column->addWidget(line);
        }
    }
    if (details.hourly) {
        // The divider separates two groups, so it is left out when no sessions stand above it.
        if (details.bookableBySession())
            column->addWidget(new AppDivider);
        column->addWidget(keyValue(AppIcon::schedule(), texts.hallHourlyBooking(),
                                   texts.hallPerHour(formatters.money(details.hourly->rate))));
        auto *range = new AppText(texts.hallHourlyRange(formatters.integer(details.hourly->minHours),
                                                        formatters.integer(details.hourly->maxHours)),
                                  AppTextStyle::bodySmall);
        range->setColor(AppColors::color(AppColors::mutedInk));
        column->addWidget(range);
    }
    auto *section = new AppSection(texts.hallBookingPrices(), content);
    return whiteCard(section);
}

void HallDetailsPage::editHall()
{
    // The permission is tested again because the method is public and can be called without the
    // button. The coroutine lambda captures nothing: its parameters are copied into the coroutine
    // and live as long as it does, whereas captures would go with the temporary lambda at the
    // first suspension.
    if (m_canEdit && m_hall)
        fireAndForget([](QPointer<HallDetailsPage> page, Hall hall) -> QCoro::Task<void> {
            QCoro::Task<std::optional<Hall>> form = showHallForm(page, hall.venueId, hall);
            const std::optional<Hall> edited = co_await std::move(form);
            Q_UNUSED(edited); // the editor reloads the hall this page shows
        }(QPointer<HallDetailsPage>(this), *m_hall), "editing a hall");
}

void HallDetailsPage::deleteHall()
{
    // The hall and the names are copied now, so the question and the deletion concern the hall
    // that was showing at the click.
    if (m_canEdit && m_hall)
        fireAndForget(deleteOf(QPointer<HallDetailsPage>(this), *m_hall, m_leaving), "deleting a hall");
}

void HallDetailsPage::editFacilities()
{
    if (m_canEdit && m_hall)
        fireAndForget(pickFacilitiesOf(QPointer<HallDetailsPage>(this), *m_hall), "changing a hall's facilities");
}

void HallDetailsPage::changeEvent(QEvent *event)
{
    // The base class handles the event first. refresh() then covers the cards as well, since their
    // texts and formatted numbers are fixed when they are built and change only by building them
    // again.
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refresh();
}

} // namespace velmora
