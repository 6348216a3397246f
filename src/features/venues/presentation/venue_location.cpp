/*
 * Shows where a venue is and lets its point be changed. The section picks one of two layouts when
 * it is built, an empty card or a map card with buttons, and takes its translated texts from one
 * pass that runs again on a language change. Its edit action opens a sheet with a working point of
 * its own: pasted text or the clear button changes that point, a refresh redraws the sheet from
 * it, and submitting sends it through the venue editor provider. The section keeps the copy of the
 * venue it was built with, so a changed venue needs a new section.
 */
#include "features/venues/presentation/venue_location.h"

#include "shared/state/venue_scope.h"
#include "features/venues/presentation/venue_state.h"
#include "i18n/app_texts/venue_pages_texts.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/di/kit_providers.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/maps/location_map_preview.h"
#include "kit/maps/map_service.h"
#include "kit/maps/parse_coordinates.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

// What stands in for the map: a large pin, the coordinates and the note, on a soft two-colour
// ground.
class VenueMapFallback final : public QWidget {
public:
    // The note comes from the caller, which keeps the pointer so that it can set the text again on
    // a language change. Here it is only styled and placed, and the layout makes it a child of
    // this widget.
    VenueMapFallback(const GeoPoint &point, AppText *note, QWidget *parent = nullptr) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(AppGaps::xxl, AppGaps::xxl, AppGaps::xxl, AppGaps::xxl);
        column->setSpacing(AppGaps::m);
        column->addStretch();
        column->addWidget(new AppIconView(AppIcon::named(QStringLiteral("place")), 56, VelmoraBrand::of(this).brand),
                          0, Qt::AlignHCenter);
        auto *coordinates = new AppText(coordinatesText(point), AppTextStyle::titleSmall);
        // Forced left to right so that the latitude stays in front of the longitude in a
        // right-to-left language too.
        coordinates->setTextDirection(Qt::LeftToRight);
        coordinates->setAlignment(Qt::AlignHCenter);
        column->addWidget(coordinates);
        note->setAlignment(Qt::AlignHCenter);
        note->setColor(QColor(AppColors::mutedInk));
        column->addWidget(note);
        column->addStretch();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient runs corner to corner and is made from the current rectangle at each paint,
        // so it follows a resize without any stored state.
        QLinearGradient ground(rect().topLeft(), rect().bottomRight());
        const VelmoraBrand &brand = VelmoraBrand::of(this);
        ground.setColorAt(0, brand.brandSoft);
        ground.setColorAt(1, QColor(AppColors::fill));
        painter.fillRect(rect(), ground);
    }
};

} // namespace

// QString::number ignores the app's language, so digits and decimal point are the same everywhere.
// Latitude 25.2 with longitude 55.27 gives "25.20000, 55.27000"; the fifth decimal of latitude is
// about one metre on the ground.
QString coordinatesText(const GeoPoint &point)
{
    return QString::number(point.latitude, 'f', 5) + QStringLiteral(", ") + QString::number(point.longitude, 'f', 5);
}

// A venue without a point gets the empty card alone and the constructor returns early, leaving the
// map, text and button members null. Both branches end in retranslate, because the widgets are
// created with empty texts.
VenueLocationSection::VenueLocationSection(const Venue &venue, bool canEdit, QWidget *parent)
    : QWidget(parent), m_venue(venue), m_canEdit(canEdit)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const std::optional<GeoPoint> point = venue.profile.location;
    if (!point) {
        m_empty = new AppEmptyCard(AppIcon::named(QStringLiteral("map")), QString(), QString());
        column->addWidget(m_empty);
        retranslate();
        return;
    }
    auto *body = new QWidget;
    auto *inside = new QVBoxLayout(body);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(AppGaps::xl);
    m_mapNote = new AppText(QString(), AppTextStyle::bodySmall);
    m_preview = new LocationMapPreview(*point, false, new VenueMapFallback(*point, m_mapNote));
    inside->addWidget(m_preview);

    auto *place = new QHBoxLayout;
    place->setSpacing(AppGaps::l);
    place->addWidget(new AppIconView(AppIcon::named(QStringLiteral("place")), 24, QColor(AppColors::mutedInk)), 0,
                     Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(AppGaps::xxs);
    m_name = new AppText(venue.profile.name, AppTextStyle::titleSmall);
    m_address = new AppText(QString(), AppTextStyle::bodyMedium);
    m_coordinates = new AppText(coordinatesText(*point), AppTextStyle::bodySmall);
    m_coordinates->setTextDirection(Qt::LeftToRight);
    m_coordinates->setColor(QColor(AppColors::mutedInk));
    lines->addWidget(m_name);
    lines->addWidget(m_address);
    lines->addWidget(m_coordinates);
    place->addLayout(lines, 1);
    inside->addLayout(place);

    auto *buttons = new QWidget;
    auto *wrap = new AppWrapLayout(buttons, AppGaps::m, AppGaps::m);
    m_open = new AppButton(QString(), AppButtonVariant::outline);
    m_open->setLeadingIcon(AppIcon::named(QStringLiteral("map")));
    m_directions = new AppButton(QString(), AppButtonVariant::outline);
    m_directions->setLeadingIcon(AppIcon::named(QStringLiteral("directions"), true));
    wrap->addWidget(m_open);
    wrap->addWidget(m_directions);
    connect(m_open, &AppButton::clicked, this, [this] {
        // The location is dereferenced unchecked, here and for the directions. That holds because
        // both buttons are made only when the venue has a point, and m_venue is not changed after
        // construction.
        containerOf(this).read(mapServiceProvider)->openLocation(*m_venue.profile.location, m_venue.profile.name);
    });
    connect(m_directions, &AppButton::clicked, this,
            [this] { containerOf(this).read(mapServiceProvider)->openDirections(*m_venue.profile.location); });
    // Without the right to edit the button is not created at all, so m_change stays null and
    // retranslate has to test it.
    if (canEdit) {
        m_change = new AppButton(QString(), AppButtonVariant::ghost);
        m_change->setLeadingIcon(AppIcon::named(QStringLiteral("edit")));
        wrap->addWidget(m_change);
        connect(m_change, &AppButton::clicked, this, &VenueLocationSection::openEditor);
    }
    inside->addWidget(buttons);
    auto *card = new AppCard(body);
    card->setInset(AppGaps::xl);
    column->addWidget(card);
    retranslate();
}

void VenueLocationSection::openEditor()
{
    // A click handler cannot await, so the coroutine is started and left to run. The venue is
    // passed by value, which gives the sheet a copy that does not depend on this section staying
    // alive.
    fireAndForget(showVenueLocationEditor(this, m_venue), "editing a venue's location");
}

void VenueLocationSection::retranslate()
{
    const VenuePagesTexts &texts = VenuePagesTexts::of(this);
    // m_empty tells the two layouts apart. The return is needed, since in this layout the members
    // used below are null.
    if (m_empty) {
        m_empty->view()->setTitle(texts.venueNoLocation());
        m_empty->view()->setMessage(texts.venueNoLocationText());
        // The action is set here and not in the constructor because its label is translated, so it
        // is set again on each language change.
        if (m_canEdit)
            m_empty->setAction(texts.venueSetLocation(), [this] { openEditor(); });
        return;
    }
    m_mapNote->setText(texts.venueMapNote());
    const Address &address = m_venue.profile.address;
    QStringList parts;
    // Parts that are blank after trimming are left out before joining: an empty line with the city
    // "Cairo" gives "Cairo", not ", Cairo".
    for (const QString &part : {address.line, address.city}) {
        if (!part.trimmed().isEmpty())
            parts.append(part);
    }
    m_address->setText(parts.join(QStringLiteral(", ")));
    m_open->setLabel(texts.venueOpenInMaps());
    m_directions->setLabel(texts.venueDirections());
    if (m_change)
        m_change->setLabel(texts.venueChangeLocation());
}

void VenueLocationSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// m_point is read from m_venue, not from the argument, which has been moved from by then. This
// relies on m_venue being declared before m_point in the class, as members are initialised in
// declaration order.
VenueLocationEditor::VenueLocationEditor(Venue venue, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_venue(std::move(venue)), m_point(m_venue.profile.location),
      m_paste(new AppTextField(QString())), m_pointText(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_check(new AppButton(QString(), AppButtonVariant::outline)),
      m_clear(new AppButton(QString(), AppButtonVariant::ghost)), m_fields(new FormBinder(this))
{
    m_paste->setIcon(AppIcon::named(QStringLiteral("link")));
    m_paste->setTextDirection(Qt::LeftToRight);
    m_paste->setKeyboard(AppKeyboard::url);
    addField(m_paste);

    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::m);
    row->addWidget(new AppIconView(AppIcon::named(QStringLiteral("place")), 20, QColor(AppColors::mutedInk)));
    row->addWidget(m_pointText, 1);
    m_check->setButtonSize(AppButtonSize::small);
    row->addWidget(m_check);
    auto *card = new AppCard(box);
    card->setElevated(false);
    card->setInset(AppGaps::l);
    addField(card);
    m_clear->setButtonSize(AppButtonSize::small);
    m_clear->setLeadingIcon(AppIcon::named(QStringLiteral("delete_outline")));
    addField(m_clear);

    connect(m_paste, &AppTextField::changed, this, &VenueLocationEditor::parse);
    connect(m_check, &AppButton::clicked, this, [this] {
        // The button is hidden while there is no point, but the test stays here because
        // dereferencing an empty optional is undefined.
        if (m_point)
            containerOf(this).read(mapServiceProvider)->openLocation(*m_point, m_venue.profile.name);
    });
    connect(m_clear, &AppButton::clicked, this, &VenueLocationEditor::clearPoint);
    connect(this, &AppFormSheet::submitRequested, this, [this] { fireAndForget(save(), "saving a venue's location"); });
    refresh();
}

// Remembers the organization at the moment of opening and dismisses the sheet once a different one
// is reported, so the editor of one organization's venue does not stay open under another. A
// report of the same organization has no effect. This waits for opening because it needs the
// container.
void VenueLocationEditor::opened(ProviderContainer &container)
{
    const std::optional<QString> organization = container.read(sessionOrganizationIdProvider);
    observeChanges(this, container, sessionOrganizationIdProvider, [this, organization](const std::optional<QString> &now) {
        if (now != organization) {
            if (AppOverlayRoute *route = AppOverlayRoute::of(this))
                route->dismiss();
        }
    });
    // The pasted text is the editor's own to read (its error is not the write's): no field is
    // declared, so every failure of the write stands in the banner.
    m_fields->follow(this, container, venueEditorProvider);
}

// Blank text only removes the error and leaves the point alone, since emptying the field is not
// the same as clearing the location. Readable text replaces the point. Unreadable text raises the
// error but keeps the last point: after a good paste of B over the venue's A, a bad paste still
// shows B.
void VenueLocationEditor::parse(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        m_unreadable = false;
    } else if (const std::optional<GeoPoint> point = parseCoordinates(text)) {
        m_point = point;
        m_unreadable = false;
    } else {
        m_unreadable = true;
    }
    refresh();
}

// Resets the working point only; the pasted text and its error flag stay as they are. A later save
// then hands withLocation an empty optional.
void VenueLocationEditor::clearPoint()
{
    m_point.reset();
    refresh();
}

// Sends the whole profile with the working point put in, along with the venue as it was when the
// sheet opened. Without a container it ends quietly and nothing is sent.
QCoro::Task<void> VenueLocationEditor::save()
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        co_return;
    // QCoro tasks start at once, so the write is already under way here, before its result is
    // handed to the report.
    QCoro::Task<Outcome<Venue>> saving =
        container->read(venueEditorProvider.notifier()).save(m_venue.profile.withLocation(m_point), m_venue);
    ActionReport<Venue> closing = closingForm<Venue>(this);
    // The sheet may be closed while this is awaited, so nothing after it should use this object's
    // members.
    co_await reportResult(this, std::move(saving), std::move(closing));
}

// Redraws all that depends on language, point or error flag. The constructor, parse, clearPoint
// and a language change all end here, so each value has to be set for both states and not only
// when it appears.
void VenueLocationEditor::refresh()
{
    const VenuePagesTexts &texts = VenuePagesTexts::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.venueLocationTitle());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_paste->setLabel(texts.venueLocationField());
    m_paste->setHint(texts.venueLocationHint());
    m_paste->setHelpText(texts.venueLocationNote());
    m_paste->setError(m_unreadable ? texts.venueLocationUnreadable() : QString());
    if (m_point) {
        m_pointText->setText(coordinatesText(*m_point));
        m_pointText->setTextDirection(Qt::LeftToRight);
    } else {
        m_pointText->setText(texts.venueNoLocation());
        // The same label may just have held coordinates, so the forced direction is lifted again;
        // otherwise the translated sentence would keep running left to right.
        m_pointText->setTextDirection(std::nullopt);
    }
    m_check->setLabel(texts.venueCheckOnMap());
    m_check->setVisible(m_point.has_value());
    m_clear->setLabel(texts.venueClearLocation());
    m_clear->setVisible(m_point.has_value());
    m_fields->retranslate();
}

void VenueLocationEditor::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// Makes a fresh sheet for each opening, so the working point starts from the given venue and not
// from an earlier, abandoned edit. The awaited value is dropped: callers learn only that the sheet
// has closed.
QCoro::Task<void> showVenueLocationEditor(QWidget *context, Venue venue)
{
    auto *sheet = new VenueLocationEditor(std::move(venue));
    QCoro::Task<std::optional<Venue>> closing = showAppSheet<Venue>(context, sheet);
    co_await std::move(closing);
}

} // namespace velmora
