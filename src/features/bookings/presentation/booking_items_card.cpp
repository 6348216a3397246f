/*
 * Shows what a booking ordered as rows of icon, name, extras and quantity or hours inside a titled
 * card. The constructor builds the fixed frame once, and rebuild() fills it from the stored copy
 * of the booking. A new booking and a change of language both go through rebuild(), which throws
 * the old rows away, so widgets taken from rows() are gone after either.
 */
#include "features/bookings/presentation/booking_items_card.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

QString bookedItemEndText(const AppLocalizations &texts, const AppFormatters &formatters, const BookedItem &item)
{
    const ItemSelection &selection = item.selection;
    // Quantity wins over hours: two of an item booked for 3 hours end in "× 2" and the hours are
    // not shown, while one of it ends in the hours text. Equipment shows its count even when that
    // is 1.
    if (item.kind == CatalogKind::equipment || selection.quantity > 1)
        return QStringLiteral("× ") + formatters.number(selection.quantity);
    if (selection.hours)
        return texts.hoursCount(*selection.hours, formatters.number(*selection.hours));
    return {};
}

QString bookedItemExtrasText(const BookedItem &item)
{
    QStringList parts;
    for (const QString &extra : item.selection.extras)
        parts << QStringLiteral("+ ") + extra;
    return parts.join(QStringLiteral("  "));
}

namespace {

BookingItemsCard::Row bookedItemRow(const AppIcon &icon, const QString &name, const QString &extras, const QString &end)
{
    BookingItemsCard::Row row;
    row.view = new QWidget;
    auto *line = new QHBoxLayout(row.view);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(AppGaps::l);
    line->addWidget(new AppIconView(icon, 18, QColor::fromRgba(AppColors::mutedInk)), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(AppGaps::xxs);
    row.name = new AppText(name, AppTextStyle::bodyMedium);
    row.extras = new AppText(extras, AppTextStyle::bodySmall);
    row.extras->setColor(QColor::fromRgba(AppColors::mutedInk));
    row.extras->setVisible(!extras.isEmpty());
    texts->addWidget(row.name);
    texts->addWidget(row.extras);
    // The stretch of 1 gives the texts the spare width, which keeps the end text at the far edge.
    line->addLayout(texts, 1);
    row.end = new AppText(end, AppTextStyle::bodyMedium);
    row.end->setVisible(!end.isEmpty());
    line->addWidget(row.end, 0, Qt::AlignTop);
    return row;
}

} // namespace

BookingItemsCard::BookingItemsCard(const Booking &booking, QWidget *parent)
    : QWidget(parent), m_booking(booking), m_body(new QWidget)
{
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    m_body->layout()->setSpacing(AppGaps::l);
    m_section = new AppSection(QString(), m_body);
    auto *card = new AppCard(m_section);
    card->setInset(16);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // Has to come last, as it writes the title through m_section and adds the rows to m_body's
    // layout.
    rebuild();
}

void BookingItemsCard::setBooking(const Booking &booking)
{
    m_booking = booking;
    rebuild();
}

void BookingItemsCard::rebuild()
{
    // Deleting a view also deletes the labels inside it and takes it out of the layout. The list
    // must be emptied right after, or the last loop would add dead views again.
    for (const Row &row : std::as_const(m_rows))
        delete row.view;
    m_rows.clear();
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_section->setTitle(texts.bookingItemsSection());
    for (const BookedItem &item : std::as_const(m_booking.items))
        m_rows << bookedItemRow(catalogKindIcon(item.kind), BidiText::isolated(this, item.name),
                                bookedItemExtrasText(item), bookedItemEndText(texts, formatters, item));
    if (m_booking.outsideVendors > 0)
        m_rows << bookedItemRow(AppIcon::named(QStringLiteral("handshake")), texts.quoteOutsideVendors(), QString(),
                                QStringLiteral("× ") + formatters.number(m_booking.outsideVendors));
    // The layout makes each view a child of m_body, which owns it from here on.
    for (const Row &row : std::as_const(m_rows))
        m_body->layout()->addWidget(row.view);
}

void BookingItemsCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        rebuild();
}

} // namespace velmora
