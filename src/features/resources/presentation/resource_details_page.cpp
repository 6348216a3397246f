/*
 * Shows one resource with its totals, its maintenance records and its reservations, and lets the
 * user take units out of service or bring them back. The page binds to the resource's provider;
 * each new value reaches showDetails, which stores it, rebuilds the rows of both cards and ends in
 * retranslate. Widgets are created with empty texts, and retranslate fills them, both at the start
 * and on a language or locale change. Rows act on copies of their data and translate themselves,
 * while writes run through the shared actions controller and report in the page's snack bar.
 */
#include "features/resources/presentation/resource_details_page.h"

#include "shared/navigation/app_module.h"
#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/date_tile.h"
#include "features/resources/presentation/resource_labels.h"
#include "features/resources/presentation/resource_state.h"
#include "features/resources/presentation/widgets/maintenance_form.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"

#include <QEvent>
#include <QPainter>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int detailRowGap = 12;

AppText *mutedDetailText(const QString &text, AppTextStyle style = AppTextStyle::bodySmall)
{
    auto *view = new AppText(text, style);
    view->setColor(AppColors::color(AppColors::mutedInk));
    return view;
}


QWidget *rowDivider()
{
    return new AppDivider;
}

// A line of a card with the space of a row above and below it.
QWidget *paddedLine(QWidget *line)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, detailRowGap, 0, detailRowGap);
    layout->addWidget(line);
    return box;
}

// Runs "Back in service" through the page's controller and reports it in the page's snack bar
// (the row itself is rebuilt when the details reload); nothing when another write of the
// controller is running (the press is ignored), nothing once the page is gone.
QCoro::Task<void> endRepair(QPointer<QWidget> page, Resource resource, MaintenanceRecord record)
{
    // The page pointer is null when no host was found or the page has since been destroyed;
    // without a container there is no controller to ask, so nothing is sent.
    ProviderContainer *container = page ? findContainer(page) : nullptr;
    if (!container)
        co_return;
    // A QCoro task starts running when it is called, so the write is already under way when it is
    // handed on to be reported.
    QCoro::Task<Outcome<ResourceDetails>> writing =
        container->read(resourceActionsProvider.notifier()).endMaintenance(std::move(resource), std::move(record));
    // The success text is looked up when the write is done, so it follows the language in use by
    // then.
    QCoro::Task<void> report = reportResult<ResourceDetails>(
        page, std::move(writing),
        {.done = [page](const ResourceDetails &) { return AppLocalizations::of(page).resourcesBackInServiceDone(); }});
    co_await std::move(report);
}

// Empties a card before its rows are built anew. takeAt hands the layout item over to the caller,
// hence the delete, but the widget stays a child of the card until the event loop carries out
// deleteLater. Hiding it at once takes it off the screen and lets maintenanceRows and
// reservationRows leave it out. The deferred deletion also keeps a row alive while one of its own
// handlers is still on the stack.
void clearCardRows(QVBoxLayout *rows)
{
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

MaintenanceRow::MaintenanceRow(const Resource &resource, const MaintenanceRecord &record, QWidget *parent)
    : QWidget(parent), m_resource(resource), m_record(record), m_units(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_details(mutedDetailText(QString()))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, detailRowGap, 0, detailRowGap);
    row->setSpacing(AppGaps::l);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(AppGaps::xxs);
    lines->addWidget(m_units);
    lines->addWidget(m_details);
    row->addLayout(lines, 1);
    // Button or badge is chosen once, from the record as it was at construction. A row does not
    // change sides later: when the record is closed, the reloaded details differ and showDetails
    // builds a new row.
    if (record.isOpen()) {
        m_back = new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small);
        row->addWidget(m_back, 0, Qt::AlignVCenter);
        connect(m_back, &AppButton::clicked, this, &MaintenanceRow::bringBack);
    } else {
        m_returned = new AppBadge(QString(), AppTone::success, AppIcon::check());
        row->addWidget(m_returned, 0, Qt::AlignVCenter);
    }
    retranslate();
}

// The snack bar's host is passed instead of the row, because the reload after a successful write
// replaces the row while the report may still be running. The resource and the record go along as
// copies for the same reason.
void MaintenanceRow::bringBack()
{
    fireAndForget(endRepair(QPointer<QWidget>(AppSnackBar::hostFor(this)), m_resource, m_record),
                  QStringLiteral("bringing units back into service"));
}

// Builds all texts again from the stored record. An open record due back on a given day reads
// since, expected back, then who recorded it; once closed, the expected day gives way to the day
// of return.
void MaintenanceRow::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // The quantity goes in twice, as an integer and as text formatted for the locale. The reason
    // is typed by a user and may run in the other direction from the sentence, so it is isolated
    // to keep the words around it in order.
    m_units->setText(texts.maintenanceUnits(m_record.quantity, formatters.number(m_record.quantity),
                                            BidiText::isolated(this, m_record.reason)));
    QStringList parts{texts.resourcesRepairSince(formatters.dateShort(m_record.since.date()))};
    // An expected day means nothing once the units are back, so a closed record leaves it out even
    // if it has one.
    if (m_record.untilDate && m_record.isOpen())
        parts.append(texts.resourcesRepairExpectedBack(formatters.dateShort(*m_record.untilDate)));
    if (m_record.returnedAt)
        parts.append(texts.resourcesRepairReturned(formatters.dateShort(m_record.returnedAt->date())));
    if (m_record.recordedByName)
        parts.append(BidiText::isolated(this, *m_record.recordedByName));
    m_details->setText(formatters.details(parts));
    // Only one of the two widgets was created, so each is tested before its label is set.
    if (m_back)
        m_back->setLabel(texts.resourcesBackInService());
    if (m_returned)
        m_returned->setLabel(texts.resourcesBackBadge());
}

// The row has to follow a language change by itself: the page's own retranslate does not reach
// into rows, and showDetails leaves them alone while the details stay equal.
void MaintenanceRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

ReservationRow::ReservationRow(const Reservation &reservation, QWidget *parent)
    : QWidget(parent), m_reservation(reservation),
      m_tile(new DateTile(reservation.window.date, ResourceLabels::stateTone(reservation.state))),
      m_title(new AppText(reservation.title, AppTextStyle::titleSmall)), m_details(mutedDetailText(QString())),
      m_quantity(new AppText(QString(), AppTextStyle::labelLarge)),
      m_badge(new AppBadge(QString(), ResourceLabels::stateTone(reservation.state)))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, detailRowGap, 0, detailRowGap);
    row->setSpacing(AppGaps::l);
    row->addWidget(m_tile);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(AppGaps::xxs);
    // A long title may wrap once and is then cut off, which bounds the height of the row.
    m_title->setMaxLines(2);
    lines->addWidget(m_title);
    lines->addWidget(m_details);
    row->addLayout(lines, 1);
    row->addWidget(m_quantity, 0, Qt::AlignVCenter);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    retranslate();
}

// The title is not touched here, since it is the booking's own text and the same in every
// language. The reference is isolated so that its direction cannot disturb the time slot next to
// it.
void ReservationRow::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_details->setText(formatters.details(
        {BidiText::isolated(this, m_reservation.bookingReference), slotText(this, m_reservation.window)}));
    // The multiplication sign reads the same in both languages: not a text of either.
    m_quantity->setText(QStringLiteral("× ") + formatters.number(m_reservation.quantity));
    // The server's name goes along for a state outside the enum, where the enum value alone could
    // not tell which state it is.
    m_badge->setLabel(
        ResourceLabels::state(texts, VelmoraKitLocalizations::of(this), m_reservation.state, m_reservation.stateName));
    m_tile->setDate(m_reservation.window.date);
}

void ReservationRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

namespace {

// The layout adds no spacing because each row brings its own 12 above and below. With the card's
// inset of 4 that makes 16 at the top and bottom edges, the same as the inset at the sides.
AppCard *whiteRowsCard()
{
    auto *rows = new QWidget;
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *card = new AppCard(rows);
    card->setInset(QMargins(16, 4, 16, 4));
    return card;
}

// The cast is unchecked and holds only for cards made by whiteRowsCard, whose child is given a
// QVBoxLayout. Another kind of layout there would have to change both functions.
QVBoxLayout *rowsOf(AppCard *card)
{
    return static_cast<QVBoxLayout *>(card->child()->layout());
}

AppCard *tileCard(AppStatTile *tile)
{
    auto *card = new AppCard(tile);
    card->setInset(16);
    return card;
}

} // namespace

ResourceDetailsPage::ResourceDetailsPage(QString resourceId, ResourceNavigation navigate, QWidget *parent)
    : AppPage(QString(), parent), m_id(std::move(resourceId)), m_navigate(std::move(navigate)), m_async(nullptr),
      m_takeOut(new AppButton(QString(), AppButtonVariant::outline)),
      m_owned(new AppStatTile(QString(), QString(), AppIcon::inbox(), AppTone::brand)),
      m_outOfService(new AppStatTile(QString(), QString(), AppIcon::warningAmber(), AppTone::warning)),
      m_mostBooked(new AppStatTile(QString(), QString(), AppIcon::trendingUp(), AppTone::info)),
      m_repairsCard(whiteRowsCard()), m_bookingsCard(whiteRowsCard())
{
    ProviderContainer &container = containerOf(this);
    // The controller (and its busy state) lives as long as the page.
    keepAliveWhile(this, container, resourceActionsProvider);

    // Stays off until showDetails knows how many units are in service.
    m_takeOut->setEnabled(false);
    setActions({m_takeOut});
    connect(m_takeOut, &AppButton::clicked, this, &ResourceDetailsPage::takeOut);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xxl);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(AppGaps::l);
    for (AppStatTile *tile : {m_owned, m_outOfService, m_mostBooked})
        tiles->addWidget(tileCard(tile), 1);
    column->addLayout(tiles);
    m_repairs = new AppSection(QString(), m_repairsCard);
    m_bookings = new AppSection(QString(), m_bookingsCard);
    column->addWidget(m_repairs);
    column->addWidget(m_bookings);

    m_async = new AsyncView(body);
    addContent(m_async, 0);
    // Binding comes after every widget that showDetails and retranslate use has been created, so
    // details delivered within this very call would find them all in place.
    m_async->bind(container, resourceProvider(m_id), [this](const ResourceDetails &details) { showDetails(details); });
    retranslate();
}

// Rows in the order the search finds them, without those already cleared: these are hidden but
// remain children of the card until the event loop deletes them.
QList<MaintenanceRow *> ResourceDetailsPage::maintenanceRows() const
{
    QList<MaintenanceRow *> rows;
    for (MaintenanceRow *row : m_repairsCard->findChildren<MaintenanceRow *>()) {
        if (!row->isHidden())
            rows.append(row);
    }
    return rows;
}

QList<ReservationRow *> ResourceDetailsPage::reservationRows() const
{
    QList<ReservationRow *> rows;
    for (ReservationRow *row : m_bookingsCard->findChildren<ReservationRow *>()) {
        if (!row->isHidden())
            rows.append(row);
    }
    return rows;
}

void ResourceDetailsPage::showDetails(const ResourceDetails &details)
{
    // An equal value, such as a reload that changed nothing, keeps the present rows instead of
    // replacing them with identical ones.
    if (m_details && *m_details == details)
        return;
    // Stored before the rebuild because retranslate, called at the end, reads the title and the
    // figures from here.
    m_details = details;
    const Resource &resource = details.resource;
    m_takeOut->setEnabled(resource.inService() >= 1);

    QVBoxLayout *repairs = rowsOf(m_repairsCard);
    clearCardRows(repairs);
    // The old line was just scheduled for deletion with its row. Clearing the pointer keeps
    // retranslate from writing to it when the new list has entries.
    m_noRepairs = nullptr;
    if (details.maintenance.isEmpty()) {
        m_noRepairs = mutedDetailText(QString(), AppTextStyle::bodyMedium);
        repairs->addWidget(paddedLine(m_noRepairs));
    }
    // Dividers go between rows only: three records get two, a single record none.
    for (qsizetype i = 0; i < details.maintenance.size(); ++i) {
        if (i > 0)
            repairs->addWidget(rowDivider());
        repairs->addWidget(new MaintenanceRow(resource, details.maintenance.at(i)));
    }

    // The second card is rebuilt in the same way. Its rows take only the reservation, having no
    // action that would need the resource.
    QVBoxLayout *bookings = rowsOf(m_bookingsCard);
    clearCardRows(bookings);
    m_noBookings = nullptr;
    if (details.reservations.isEmpty()) {
        m_noBookings = mutedDetailText(QString(), AppTextStyle::bodyMedium);
        bookings->addWidget(paddedLine(m_noBookings));
    }
    for (qsizetype i = 0; i < details.reservations.size(); ++i) {
        if (i > 0)
            bookings->addWidget(rowDivider());
        bookings->addWidget(new ReservationRow(details.reservations.at(i)));
    }
    // Fills the empty-list lines just created without text, and brings the title, tiles and
    // subtitles up to the new details.
    retranslate();
}

void ResourceDetailsPage::takeOut()
{
    // The same condition that enables the button, checked again here because the form needs loaded
    // details and at least one unit to take out. With 5 owned and 5 out of service nothing opens.
    if (!m_details || m_details->resource.inService() < 1)
        return;
    fireAndForget(showMaintenanceForm(this, m_details->resource), QStringLiteral("taking units out of service"));
}

// Works before and after the first load. Labels and section titles need no data and are set every
// time; the part below the check for details needs them and is left out until they arrive.
void ResourceDetailsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // The back link is set anew each time because its label is translated. Its handler does
    // nothing when the page was given no navigation callback.
    setBack(texts.moduleResources(), [this] {
        if (m_navigate)
            m_navigate(AppModule(AppModule::resources).path());
    });
    m_takeOut->setLabel(texts.resourcesTakeOut());
    m_owned->setLabel(texts.resourcesOwned());
    m_outOfService->setLabel(texts.resourcesOutOfService());
    m_mostBooked->setLabel(texts.resourcesMostBooked());
    m_repairs->setTitle(texts.resourcesRepairs());
    m_bookings->setTitle(texts.resourcesBookings());
    // Null while the card has rows to show; the same holds for the bookings line below.
    if (m_noRepairs)
        m_noRepairs->setText(texts.resourcesNoRepairs());
    if (m_noBookings)
        m_noBookings->setText(texts.resourcesNotBookedAhead());
    if (!m_details) {
        setTitle(QString());
        return;
    }
    const Resource &resource = m_details->resource;
    setTitle(resource.name);
    setSubtitle(resource.venueName);
    m_owned->setValue(formatters.number(resource.quantityOwned));
    m_outOfService->setValue(formatters.number(resource.outOfService));
    // The peak over the days ahead, not the units out at this moment.
    m_mostBooked->setValue(formatters.number(resource.peakReserved));
    m_bookings->setSubtitle(texts.resourcesBookingsSince(formatters.dateShort(m_details->reservationsSince)));
}

// The base class handles the event first. The page then renews only its own texts, as the rows
// receive the same change themselves.
void ResourceDetailsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
