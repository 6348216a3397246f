/*
 * Shows one day of a venue as cards, one per space, each listing the entries that occupy the
 * space, the sessions still free and, where offered, booking by the hour. DayView::showDay throws
 * away the old cards, puts halls before combined spaces and builds the first page; the load-more
 * row appends further pages from the same stored data. A card works out its contents once, in its
 * constructor, so new entries need new cards, while a language change only rewrites texts in
 * place. Booking from a card navigates to the new-booking route with the space, date and session
 * filled in.
 */
#include "features/calendar/presentation/day_view.h"

#include "core/calendar_dates.h"
#include "features/calendar/presentation/calendar_entry_tile.h"
#include "features/halls/presentation/hall_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_items_layout.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/routing/navigation.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int dayColumnWidth = 380;
constexpr int maxDayColumns = 3;
constexpr int dayCardGap = 16;

// Space cards in equal columns, wrapping into rows aligned at the top.
class SpaceColumnsLayout final : public AppItemsLayout {
public:
    using AppItemsLayout::AppItemsLayout;

protected:
    // Does both measuring and placing: with apply false it only computes the height, so the two
    // cannot disagree. At a width of 800 there are 2 columns of (800 - 16) / 2 = 392, the second
    // starting at x offset 408.
    int arrange(const QRect &rect, bool apply) const override
    {
        const int columns = DayView::columnsFor(rect.width());
        const int width = (rect.width() - (columns - 1) * dayCardGap) / columns;
        int y = rect.y();
        int rowHeight = 0;
        int column = 0;
        for (QLayoutItem *item : m_items) {
            // An empty item, such as a hidden card, takes no cell and leaves no hole in its row.
            if (item->isEmpty())
                continue;
            // The row is closed only when another card needs room, so a full last row adds no gap
            // beneath it.
            if (column == columns) {
                y += rowHeight + dayCardGap;
                rowHeight = 0;
                column = 0;
            }
            const int h = heightOf(item, width);
            if (apply)
                item->setGeometry(placed(rect, QRect(rect.x() + column * (width + dayCardGap), y, width, h)));
            rowHeight = std::max(rowHeight, h);
            ++column;
        }
        // The last row's height is not yet part of y, so it is added here; with no cards the
        // result is 0.
        return y + rowHeight - rect.y();
    }
};

QString spaceKindName(SpaceKind kind)
{
    return kind == SpaceKind::combined ? QStringLiteral("combined") : QStringLiteral("hall");
}

} // namespace

// An empty book callback means the row is shown without a button, and m_book is then not created.
// The label and price arrive already formatted.
FreeSessionRow::FreeSessionRow(QString label, QString price, std::function<void()> book, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_line(new AppText(QString(), AppTextStyle::labelLarge))
{
    const QColor green = AppTones::foregroundOf(AppTone::success, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppGaps::l, AppGaps::m, AppGaps::m, AppGaps::m);
    row->setSpacing(AppGaps::m);
    row->addWidget(new AppIconView(AppIcon::named(QStringLiteral("event_available")), 20, green), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(AppGaps::xxs);
    m_line->setColor(AppColors::color(AppColors::ink));
    column->addWidget(m_line);
    auto *priceText = new AppText(price, AppTextStyle::bodySmall);
    priceText->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(priceText);
    row->addLayout(column, 1);
    if (book) {
        m_book = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small);
        connect(m_book, &AppButton::clicked, this, [book = std::move(book)] { book(); });
        row->addWidget(m_book, 0, Qt::AlignVCenter);
    }
    retranslate();
}

QString FreeSessionRow::line() const
{
    return m_line->text();
}

void FreeSessionRow::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_line->setText(texts.calendarFreeSession(m_label));
    if (m_book)
        m_book->setLabel(texts.calendarBook());
}

void FreeSessionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset centres the one-pixel pen on whole pixels, which keeps the border sharp
    // and inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadii::small, AppRadii::small);
    painter.fillPath(box, AppTones::backgroundOf(AppTone::success, this));
    QColor border = AppTones::foregroundOf(AppTone::success, this);
    border.setAlphaF(0.25f);
    painter.setPen(QPen(border, 1));
    painter.drawPath(box);
}

void FreeSessionRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Entries are matched by overlap with the day, not by start date, so a booking from 20:00 to 02:00
// also appears on the second day. This relies on the day before being loaded too. A combined space
// lists none, whatever occupies it.
QList<CalendarEntry> SpaceDayCard::shownOn(const BookableSpace &space, QDate date, const QList<CalendarEntry> &entries)
{
    QList<CalendarEntry> shown;
    if (space.ref.kind == SpaceKind::combined)
        return shown;
    const WallClockSpan day{WallClock(date), WallClock(date.addDays(1))};
    for (const CalendarEntry &entry : entries) {
        if (entry.occupies(space.ref.id) && entry.span().overlaps(day))
            shown.append(entry);
    }
    return shown;
}

// Keeps the sessions, in the space's own order, that clash with nothing when held on this date. It
// takes the full entry list rather than the result of shownOn, which is empty for a combined space
// and would make its taken sessions look free.
QList<SpaceSession> SpaceDayCard::freeOn(const BookableSpace &space, QDate date, const QList<CalendarEntry> &entries)
{
    QList<SpaceSession> free;
    for (const SpaceSession &session : space.sessions) {
        if (clashesWith(space, EventWindow{date, session.range}, entries).isEmpty())
            free.append(session);
    }
    return free;
}

SpaceDayCard::SpaceDayCard(const BookableSpace &space, QDate date, const QList<CalendarEntry> &entries, bool mayBook,
                           QWidget *parent)
    : QWidget(parent), m_space(space), m_date(date), m_name(new AppText(space.name, AppTextStyle::titleSmall)),
      m_guests(new AppText(QString(), AppTextStyle::bodySmall))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);

    auto *header = new QHBoxLayout;
    header->setSpacing(AppGaps::m);
    const bool combined = space.ref.kind == SpaceKind::combined;
    header->addWidget(new AppIconView(combined ? AppIcon::joinedRooms() : AppIcon::meetingRoom(), 20,
                                      AppColors::color(AppColors::mutedInk)),
                      0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    m_name->setMaxLines(1);
    names->addWidget(m_name);
    m_guests->setColor(AppColors::color(AppColors::mutedInk));
    names->addWidget(m_guests);
    header->addLayout(names, 1);
    column->addLayout(header);

    const QList<CalendarEntry> shown = shownOn(space, date, entries);
    for (const CalendarEntry &entry : shown) {
        auto *tile = new CalendarEntryTile(entry);
        m_tiles.append(tile);
        column->addWidget(tile);
    }
    const AppFormatters &formatters = AppFormatters::of(this);
    m_freeSessions = freeOn(space, date, entries);
    for (const SpaceSession &session : m_freeSessions) {
        const QString label = formatters.details({session.name, timeRangePlain(formatters, session.range)});
        // Left empty when the member may not book, which makes the row leave out its button.
        std::function<void()> bookIt;
        // The id is copied into the closure because the click comes long after this loop has
        // ended.
        if (mayBook)
            bookIt = [this, id = session.id] { book(id); };
        auto *row = new FreeSessionRow(label, formatters.money(session.price), std::move(bookIt));
        m_free.append(row);
        column->addWidget(row);
    }
    // Offered whatever the day already holds: the entries are not consulted here. No session is
    // passed, so the prefill carries only space and date.
    if (space.hourly && mayBook) {
        m_hourly = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small);
        m_hourly->setLeadingIcon(AppIcon::named(QStringLiteral("timer")));
        connect(m_hourly, &AppButton::clicked, this, [this] { book(std::nullopt); });
        column->addWidget(m_hourly, 0, Qt::AlignLeading);
    }
    // Only a space that offers sessions can be fully booked: one without any has nothing to take.
    if (shown.isEmpty() && !space.sessions.isEmpty() && m_freeSessions.isEmpty() && !space.hourly) {
        // With two sessions both taken by a booking, a hall shows that booking's tile and not this
        // line. A combined space has no tiles, so this line is what tells that its sessions are
        // gone.
        m_fullyBooked = new AppText(QString(), AppTextStyle::bodyMedium);
        m_fullyBooked->setColor(AppColors::color(AppColors::mutedInk));
        column->addWidget(m_fullyBooked);
    }

    auto *card = new AppCard(content);
    card->setInset(AppGaps::xl);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    // Comes last because it fills in the texts of the optional widgets created above.
    retranslate();
}

void SpaceDayCard::book(std::optional<QString> sessionId)
{
    NewBookingPrefill prefill;
    prefill.spaceKind = spaceKindName(m_space.ref.kind);
    prefill.spaceId = m_space.ref.id;
    prefill.date = m_date;
    prefill.sessionId = std::move(sessionId);
    goToLocation(this, Routes::newBooking(prefill));
}

void SpaceDayCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_guests->setText(HallLabels::guestRange(texts, this, m_space.guests));
    // The button exists only if the member may book, so its absence is normal even for a space
    // with an hourly rate.
    if (m_hourly && m_space.hourly)
        m_hourly->setLabel(texts.calendarBookByTheHour(AppFormatters::of(this).money(m_space.hourly->rate)));
    if (m_fullyBooked)
        m_fullyBooked->setText(texts.calendarFullyBooked());
}

void SpaceDayCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The cards sit in an area of their own, so the load-more row can be added below them without
// taking a cell in the columns.
DayView::DayView(QWidget *parent) : QWidget(parent), m_cardsArea(new QWidget)
{
    new SpaceColumnsLayout(m_cardsArea);
    m_cardsArea->layout()->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_cardsArea);
}

// Whole columns of at least 380, between 1 and 3: 759 gives 1, 760 gives 2, 1140 gives 3 and 2000
// still 3. The lower bound also keeps the layout from dividing by zero at tiny widths.
int DayView::columnsFor(int width)
{
    return std::clamp(width / dayColumnWidth, 1, maxDayColumns);
}

void DayView::showDay(QDate date, const QList<BookableSpace> &spaces, const QList<CalendarEntry> &entries, bool mayBook)
{
    for (SpaceDayCard *card : std::as_const(m_cards)) {
        // Taken out of the layout and hidden right away, as the deferred deletion would otherwise
        // leave old cards taking up room beside the new ones.
        m_cardsArea->layout()->removeWidget(card);
        card->hide();
        card->deleteLater(); // not at once: a card's button may be delivering the click that led here
    }
    // Must be emptied before appendCards, which uses the number of cards as the index of the next
    // space to show.
    m_cards.clear();
    m_spaces.clear();
    // Two passes put halls first and combined spaces last, each group in its given order: combined
    // A, hall 1, hall 2 becomes hall 1, hall 2, combined A.
    for (const BookableSpace &space : spaces) {
        if (space.ref.kind != SpaceKind::combined)
            m_spaces.append(space);
    }
    for (const BookableSpace &space : spaces) {
        if (space.ref.kind == SpaceKind::combined)
            m_spaces.append(space);
    }
    // Kept because later pages are built from these values when the load-more row calls back,
    // after this call has returned.
    m_date = date;
    m_entries = entries;
    m_mayBook = mayBook;
    appendCards();
    arrange();
}

void DayView::appendCards()
{
    // A page of cards at a time, as the paged lists show theirs: a venue may have hundreds of
    // spaces, and a card is a dozen widgets.
    const qsizetype end = std::min(m_spaces.size(), m_cards.size() + cardsPageSize);
    // Continues after the cards already there. If a page were 20, 45 spaces would come as 20, 20
    // and 5.
    for (qsizetype i = m_cards.size(); i < end; ++i) {
        auto *card = new SpaceDayCard(m_spaces.at(i), m_date, m_entries, m_mayBook, m_cardsArea);
        m_cards.append(card);
        m_cardsArea->layout()->addWidget(card);
    }
    // Runs on every call, so a row left from the previous day goes too, even if the new day has no
    // spaces.
    if (m_more) {
        m_more->hide();
        m_more->deleteLater(); // it may be the row whose call this is
        m_more = nullptr;
    }
    if (m_cards.size() < m_spaces.size()) {
        m_more = new LoadMoreRow([this] { appendCards(); });
        layout()->addWidget(m_more);
    }
}

void DayView::arrange()
{
    // Only records the column count; the layout places the cards itself, using the same columnsFor
    // on its own width.
    m_columns = columnsFor(width());
}

void DayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

} // namespace velmora
