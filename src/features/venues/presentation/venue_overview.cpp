/*
 * Lays a venue's profile out as cards, in one order for two columns and another for a narrow page.
 * The constructor decides from the venue which cards and rows exist and creates most of their
 * texts empty; a separate pass fills them in, and does so again on a language change. Both work
 * from the copy of the venue the view holds. Facilities are the one part edited here: a picker
 * returns the new set and the venue editor provider writes it, while the chips on screen are left
 * to the venue's reload.
 */
#include "features/venues/presentation/venue_overview.h"

#include "shared/state/marketplace.h"
#include "shared/widgets/velmora_listing.h"
#include "features/halls/presentation/hall_labels.h"
#include "features/lookups/presentation/facility_views.h"
#include "features/venues/presentation/opening_hours_editor.h"
#include "features/venues/presentation/venue_profile_form.h"
#include "features/venues/presentation/venue_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/browser/link_service.h"
#include "kit/browser/outward_links.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/di/kit_providers.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

QWidget *overviewCard(AppSection *section)
{
    auto *card = new AppCard(section);
    card->setInset(AppGaps::xl);
    return card;
}

} // namespace

// Works in three steps: build the sections, wrap each in a card, then arrange the cards. The call
// to retranslate has to come last, since it uses the about, facilities, contact and hours members
// without testing them.
VenueOverview::VenueOverview(const Venue &venue, bool canEdit, QWidget *parent)
    : QWidget(parent), m_venue(venue), m_canEdit(canEdit)
{
    ProviderContainer &container = containerOf(parent ? parent : this);
    const VenueProfile &profile = venue.profile;

    // About: the description and the guest range.
    auto *about = new QWidget;
    auto *aboutColumn = new QVBoxLayout(about);
    aboutColumn->setContentsMargins(0, 0, 0, 0);
    aboutColumn->setSpacing(AppGaps::l);
    m_description = new AppText(QString(), AppTextStyle::bodyLarge);
    aboutColumn->addWidget(m_description);
    // The badge exists only for a venue with a guest range, so retranslate tests for it before
    // setting its label.
    if (venue.guestRange) {
        m_guests = new AppBadge(QString(), AppTone::brand, AppIcon::groups());
        aboutColumn->addWidget(m_guests, 0, Qt::AlignLeading);
    }
    m_about = card(about);

    // Facilities, edited in place.
    m_chips = new FacilityChips(container, profile.facilityCodes, QString());
    m_facilities = card(m_chips);
    // Without the right to edit there is no button at all, and the chips are simply read.
    if (canEdit) {
        m_editFacilities = new AppIconButton(AppIcon::named(QStringLiteral("edit")), QString(), 20);
        m_facilities->setTrailing(m_editFacilities);
        connect(m_editFacilities, &AppIconButton::clicked, this,
                [this] { fireAndForget(editFacilities(), "editing a venue's facilities"); });
    }

    // Contact: the address, then each contact value (tappable, left to right).
    auto *contact = new QWidget;
    auto *contactColumn = new QVBoxLayout(contact);
    contactColumn->setContentsMargins(0, 0, 0, 0);
    contactColumn->setSpacing(AppGaps::xs);
    QStringList address;
    // Parts made only of spaces count as missing, so a city without a street line is shown with no
    // comma in front.
    for (const QString &part : {profile.address.line, profile.address.city}) {
        if (!part.trimmed().isEmpty())
            address.append(part);
    }
    m_addressRow = new AppDetailRow(AppIcon::named(QStringLiteral("place")), QString(), address.join(QStringLiteral(", ")));
    contactColumn->addWidget(m_addressRow);
    // Adds a row only for a value that is present and not blank. This lambda captures the
    // constructor's locals by reference and may be called only inside it. The inner one runs on a
    // later tap, when those locals are gone, so it copies the text and the opening function.
    const auto addContact = [&](const std::optional<QString> &value, const AppIcon &icon,
                                std::function<bool(const LinkService &, const QString &)> open) {
        if (!value || value->trimmed().isEmpty())
            return;
        auto *row = new AppDetailRow(icon, QString(), *value, true);
        row->setTappable(true);
        const QString text = *value;
        connect(row, &AppDetailRow::tapped, this, [this, text, open] {
            // The container is looked up at the tap, not kept from construction; if none is found,
            // the tap does nothing.
            if (ProviderContainer *live = findContainer(this))
                open(*live->read(linkServiceProvider), text);
        });
        contactColumn->addWidget(row);
        m_contactRows.append(row);
    };
    addContact(profile.contacts.phone, AppIcon::phone(), [](const LinkService &links, const QString &v) { return links.dial(v); });
    addContact(profile.contacts.email, AppIcon::named(QStringLiteral("mail")),
               [](const LinkService &links, const QString &v) { return links.email(v); });
    // The website and both social contacts share this handler, so all three values are opened
    // through the link service's website call.
    const auto web = [](const LinkService &links, const QString &v) { return links.website(v); };
    addContact(profile.contacts.website, AppIcon::named(QStringLiteral("public")), web);
    addContact(profile.contacts.instagram, AppIcon::named(QStringLiteral("link")), web);
    addContact(profile.contacts.facebook, AppIcon::named(QStringLiteral("link")), web);
    m_contact = card(contact);

    // Opening hours, in the language's weekday order.
    auto *hours = new QWidget;
    auto *hoursColumn = new QVBoxLayout(hours);
    hoursColumn->setContentsMargins(0, 0, 0, 0);
    hoursColumn->setSpacing(AppGaps::m);
    // The rows are made without a weekday. The order of the week depends on the language, so
    // retranslate assigns the days by position: row 0 becomes whichever day orderedWeekdays puts
    // first.
    for (int i = 0; i < 7; ++i) {
        auto *row = new QHBoxLayout;
        auto *day = new AppText(QString(), AppTextStyle::bodyMedium);
        auto *range = new AppText(QString(), AppTextStyle::bodyMedium);
        range->setAlignment(Qt::AlignTrailing);
        row->addWidget(day, 1);
        row->addWidget(range);
        hoursColumn->addLayout(row);
        m_hoursRows.append(qMakePair(day, range));
    }
    m_hours = card(hours);

    // Good to know: only what is there.
    const QList<std::optional<QString>> guestTexts{profile.rules, profile.parking, profile.accessibility};
    if (std::any_of(guestTexts.cbegin(), guestTexts.cend(), [](const auto &text) { return text && !text->trimmed().isEmpty(); })) {
        auto *guest = new QWidget;
        auto *guestColumn = new QVBoxLayout(guest);
        guestColumn->setContentsMargins(0, 0, 0, 0);
        guestColumn->setSpacing(AppGaps::l);
        for (const std::optional<QString> &text : guestTexts) {
            if (!text || text->trimmed().isEmpty()) {
                // An empty pair keeps the place of a missing text. With only parking given the
                // list is null, parking, null, so index 1 still finds the parking title.
                m_guestItems.append(QPair<AppText *, AppText *>(nullptr, nullptr));
                continue;
            }
            auto *title = new AppText(QString(), AppTextStyle::titleSmall);
            auto *body = new AppText(QString(), AppTextStyle::bodyMedium);
            body->setColor(QColor(AppColors::mutedInk));
            auto *item = new QVBoxLayout;
            item->setSpacing(AppGaps::xxs);
            item->addWidget(title);
            item->addWidget(body);
            guestColumn->addLayout(item);
            m_guestItems.append(qMakePair(title, body));
        }
        m_guestInfo = card(guest);
    }

    QWidget *aboutCard = overviewCard(m_about);
    QWidget *facilitiesCard = overviewCard(m_facilities);
    QWidget *contactCard = overviewCard(m_contact);
    QWidget *hoursCard = overviewCard(m_hours);
    QWidget *guestCard = m_guestInfo ? overviewCard(m_guestInfo) : nullptr;
    QList<QWidget *> main{aboutCard, facilitiesCard};
    if (guestCard)
        main.append(guestCard);
    QList<QWidget *> side{contactCard};

    // The setting is read once and not observed, so whether the marketplace card exists is settled
    // for the life of this view.
    if (container.read(marketplaceEnabledProvider)) {
        const bool arabic = AppFormatters::of(parent ? parent : this).language() == QStringLiteral("ar");
        const QUrl page = VelmoraPages::of(container.read(appConfigProvider)).venue(venue.id, arabic, venue.slug);
        QList<QWidget *> details;
        // The row of visible contacts is made only for a listing that is shown. Its label and
        // value stay empty until retranslate fills them.
        if (venue.listing() == VelmoraListing::shown) {
            auto *contacts = new AppDetailRow(AppIcon::named(QStringLiteral("chat_bubble_outline")), QString(), QString());
            m_velmoraContacts = contacts;
            details.append(contacts);
        }
        m_velmora = new VelmoraListingCard(container, venue.listing(), QString(), page, venue.hidden, details);
        side.append(m_velmora);
    }
    side.append(hoursCard);

    // These are the same card widgets as in main and side, only in another order. The guest card
    // comes third in the wide main column but last here, after the opening hours. A new card has
    // to be entered in both arrangements.
    QList<QWidget *> narrow{aboutCard, facilitiesCard, contactCard};
    if (m_velmora)
        narrow.append(m_velmora);
    narrow.append(hoursCard);
    if (guestCard)
        narrow.append(guestCard);

    m_layout = new AppDetailLayout(main, side);
    m_layout->setNarrowOrder(narrow);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);
    retranslate();
}

// The title is left empty on purpose, as retranslate sets it in the current language. The surface
// around the section is added later by overviewCard.
AppSection *VenueOverview::card(QWidget *body)
{
    return new AppSection(QString(), body);
}

// The picker can stay open for long, and a reload may delete this view meanwhile. The guarded
// pointer turns null in that case, so after the first await the code goes through view and stops
// if it is gone. A picker that gives no value also ends here, whereas an empty set is a real
// choice and is saved as one.
QCoro::Task<void> VenueOverview::editFacilities()
{
    const QPointer<VenueOverview> view(this);
    std::optional<QSet<QString>> chosen = co_await pickFacilities(this, m_venue.profile.facilityCodes);
    if (!chosen || !view)
        co_return;
    ProviderContainer *container = findContainer(view);
    if (!container)
        co_return;
    // Passes the venue together with the chosen codes; the write starts here and reportResult
    // takes over its outcome.
    QCoro::Task<Outcome<Venue>> saving =
        container->read(venueEditorProvider.notifier()).setFacilities(view->m_venue, *chosen);
    // Success is silent: the venue reloads and the chips change.
    QCoro::Task<void> reporting = reportResult(view, std::move(saving));
    co_await std::move(reporting);
}

// Sets each text from the stored venue and the current language, and must be able to run any
// number of times. Parts that depend on the venue are tested first, because the constructor may
// not have made them.
void VenueOverview::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VenueProfile &profile = m_venue.profile;
    m_about->setTitle(texts.venueAbout());
    // Only the placeholder gets the muted colour and the smaller style. Nothing has to undo them,
    // because no method here changes m_venue, so each run takes the same branch.
    if (profile.description.trimmed().isEmpty()) {
        m_description->setText(texts.venueNoDescription());
        m_description->setColor(QColor(AppColors::mutedInk));
        m_description->setTextStyle(AppTextStyle::bodyMedium);
    } else {
        // The description may be written in another direction than the interface, so it is
        // isolated to keep the two from reordering each other.
        m_description->setText(BidiText::isolated(this, profile.description));
    }
    if (m_guests && m_venue.guestRange)
        m_guests->setLabel(HallLabels::guestRange(texts, this, *m_venue.guestRange));
    m_facilities->setTitle(texts.venueFacilities());
    m_chips->setEmptyText(texts.venueNoFacilities());
    if (m_editFacilities)
        m_editFacilities->setToolTip(texts.venueEditFacilities());
    m_contact->setTitle(texts.venueContact());
    m_hours->setTitle(texts.venueOpeningHours());
    const QList<int> days = orderedWeekdays(this);
    // Bounded by both lists, so neither is read past its end.
    for (int i = 0; i < int(days.size()) && i < int(m_hoursRows.size()); ++i) {
        const auto &[day, range] = m_hoursRows.at(i);
        day->setText(weekdayName(this, days.at(i)));
        // A day without a range is shown as closed. The colour is set in both branches because a
        // language change can give a row another weekday: if row 0 turns from a closed Sunday into
        // an open Monday, the muted colour has to go.
        if (const std::optional<DailyTimeRange> open = profile.hours.on(days.at(i))) {
            range->setText(timeRangeText(this, *open));
            range->setColor(QColor(AppColors::ink));
        } else {
            range->setText(texts.venueClosed());
            range->setColor(QColor(AppColors::mutedInk));
        }
    }
    if (m_guestInfo) {
        m_guestInfo->setTitle(texts.venueGoodToKnow());
        const QStringList titles{texts.venueHouseRules(), texts.venueParking(), texts.venueAccessibility()};
        const QList<std::optional<QString>> bodies{profile.rules, profile.parking, profile.accessibility};
        for (int i = 0; i < int(m_guestItems.size()); ++i) {
            const auto &[title, body] = m_guestItems.at(i);
            // The entry is skipped but still counted, so that i keeps pointing at the matching
            // title and body.
            if (!title)
                continue;
            title->setText(titles.at(i));
            body->setText(BidiText::isolated(this, bodies.at(i).value_or(QString())));
        }
    }
    // qobject_cast gives null for a null pointer, so a view built without the marketplace card
    // skips this whole block.
    if (auto *listing = qobject_cast<VelmoraListingCard *>(m_velmora)) {
        ProviderContainer *container = findContainer(this);
        // Only the host of the configured marketplace address goes into the labels; without a
        // container it is empty.
        const QString host = container ? QUrl(container->read(appConfigProvider).marketplaceUrl).host() : QString();
        listing->setStatus(VelmoraLabels(texts, host).velmoraVenueStatus(m_venue.listing()));
        if (auto *contacts = qobject_cast<AppDetailRow *>(m_velmoraContacts)) {
            QStringList shown;
            for (const ContactKind kind : profile.shownContacts())
                shown.append(contactKindLabel(this, kind));
            contacts->setLabel(texts.venueContactsRow());
            // With no visible contact kinds the row says so in words instead of standing there
            // with a blank value.
            contacts->setValue(shown.isEmpty() ? texts.venueNoneShown() : AppFormatters::of(this).details(shown));
        }
    }
}

void VenueOverview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
