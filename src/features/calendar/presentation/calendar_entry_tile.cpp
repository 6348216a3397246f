/*
 * Turns a calendar entry into what a tile shows, then measures, paints and presses that tile.
 * `EntryTileLook::of` settles the texts, colours and icon in one go, so the painters need just the
 * look, a rectangle and a widget for the direction. The compact, full and column tiles share one
 * cached ground, and the column tile's height comes from the same line breaking, fonts and padding
 * as its painting, so these must change together. The kept times, grounds and font are function
 * statics without a lock, so this code belongs on the GUI thread.
 */
#include "features/calendar/presentation/calendar_entry_tile.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/couple_card.h"
#include "features/calendar/presentation/calendar_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/app_typography.h"
#include "kit/widgets/action_reports.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// The bar is drawn on one side but its width is taken off both, so the room for text is the same
// in either direction: a full or column tile loses 2 * (3 + 8) = 22 of its width, a compact one 2
// * (3 + 4) = 14.
constexpr double tileBar = 3;
constexpr int tileIcon = 18;
constexpr int compactPadding = 4;
constexpr int fullPadding = 8;
// Blocked time's dot in a narrow month cell.
constexpr QRgb blockDot = 0xFF8CA3A6;

// The value's date and time pass unchanged into a QDateTime, which reads them as local time. It is
// used for formatting, not for comparing moments.
QDateTime shownAt(const WallClock &value)
{
    return QDateTime(value.date(), value.time());
}

std::optional<AuthSession> sessionOf(const QWidget *context)
{
    // A widget with no container above it counts as signed out, so each permission check on it
    // answers no.
    ProviderContainer *container = findContainer(context);
    return container ? container->read(sessionProvider) : std::nullopt;
}

bool sessionCan(const QWidget *context, PermissionKey key)
{
    // The session is read at the moment of the call and not watched, so a changed permission
    // counts from the next press.
    const std::optional<AuthSession> session = sessionOf(context);
    return session && session->can(key);
}

// Where an action's outcome is told: the page, which outlives the views the reload replaces.
QWidget *reportingView(QWidget *context)
{
    // The search starts at the widget itself and stops at the nearest page. Outside a page the
    // widget given is used.
    for (QWidget *view = context; view; view = view->parentWidget()) {
        if (qobject_cast<AppPage *>(view))
            return view;
    }
    return context;
}

// A booking's start as a time of day, kept per formatter set and minute: a month shows the same few
// start times over and over.
QString startTimeText(const AppFormatters &formatters, LocalTime start)
{
    static QHash<std::pair<const AppFormatters *, int>, QString> shown;
    // The key holds the formatters' address, so each set of formatters gets its own texts, at most
    // one per minute of the day. A change inside the same formatters object would not reach texts
    // already kept.
    const std::pair<const AppFormatters *, int> key{&formatters, start.minuteOfDay()};
    auto found = shown.constFind(key);
    if (found == shown.cend())
        found = shown.insert(key, formatters.timeOfDay(start));
    return *found;
}

void askToRemove(QWidget *context, const BlockEntry &block)
{
    // The page, not the pressed tile, supplies the container and the texts and shows the outcome.
    QWidget *page = reportingView(context);
    const AppLocalizations &texts = AppLocalizations::of(page);
    // The id is copied because `block` belongs to the caller and may be gone by the time the
    // question is answered. The success text below is looked up when the removal ends, so it
    // follows the language of that moment.
    auto action = [page, id = block.id] { return containerOf(page).read(calendarEditorProvider.notifier()).unblock(id); };
    const ConfirmTexts question{.title = texts.calendarRemoveBlockTitle(),
                                .message = texts.calendarRemoveBlockMessage(block.reason),
                                .confirmLabel = texts.calendarRemoveBlock(),
                                .destructive = true};
    fireAndForget(confirmAndRun(page, std::move(action), question,
                                {.done = [page](const Unit &) { return AppLocalizations::of(page).calendarTimeOpenedUp(); }}),
                  "removing a blocked time");
}

} // namespace

QString entryTileName(const QWidget *context, const EntryTileLook &look)
{
    return AppFormatters::of(context).details({look.label, look.title});
}

QString calendarDayLabel(const QWidget *context, QDate day, QDate today, qsizetype entries)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const AppFormatters &formatters = AppFormatters::of(context);
    // The count goes in twice below, as a plain number for the wording and as text in the
    // formatters' digits.
    const int count = int(entries);
    // Read out, so parted by commas: the date holds the details' separator already.
    return BidiText::joined(formatters.direction(),
                            {formatters.date(day), day == today ? texts.calendarToday() : QString(),
                             texts.calendarEntryCount(count, formatters.integer(count))},
                            formatters.comma() + QLatin1Char(' '));
}

// Each branch fills the compact line before the early return, so that line is there in both modes.
// Callers that ask for `compactOnly` must not paint or measure the details.
EntryTileLook EntryTileLook::of(const QWidget *context, const CalendarEntry &entry, bool compactOnly)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    const AppFormatters &formatters = AppFormatters::of(context);
    EntryTileLook look;
    if (const BookingEntry *booking = entry.booking()) {
        const AppTone tone = BookingStatusStyle::tone(booking->status);
        look.light = AppTones::backgroundOf(tone, context);
        look.strong = AppTones::foregroundOf(tone, context);
        look.icon = BookingStatusStyle::icon(booking->status);
        look.label = BookingLabels::bookingStatus(texts, booking->status, booking->statusName);
        // The customer's name stands in for an empty title, and the compact line below uses
        // whichever was chosen.
        look.title = booking->title.isEmpty() ? booking->customerName : booking->title;
        look.compactLine = BidiText::joined(formatters.direction(),
                                            {startTimeText(formatters, booking->window.range.start), look.title},
                                            QStringLiteral(" "));
        if (compactOnly)
            return look;
        QStringList parts{slotText(formatters, booking->window, booking->sessionName), booking->spaceName};
        if (booking->guests > 0)
            parts.append(texts.calendarGuests(formatters.integer(booking->guests)));
        if (const std::optional<QString> couple = coupleNames(context, booking->couple))
            parts.append(*couple);
        // A null string equals an empty one in Qt, so this drops a missing slot or space name as
        // well, and no separator is left beside an empty part.
        parts.removeAll(QString());
        look.details = formatters.details(parts);
        return look;
    }
    // An entry that is not a booking is taken to be a block, without a check.
    const BlockEntry &block = *entry.block();
    look.light = AppTones::backgroundOf(AppTone::neutral, context);
    look.strong = AppTones::foregroundOf(AppTone::neutral, context);
    look.icon = AppIcon::named(QStringLiteral("event_busy"));
    look.label = texts.calendarBlockTime();
    // The reason is free text and may run against the direction of the view. Isolating it keeps
    // its punctuation and numbers in place.
    look.title = BidiText::isolated(context, block.reason);
    look.compactLine = look.title;
    if (compactOnly)
        return look;
    look.details = formatters.dateTime(shownAt(block.span.start)) + QStringLiteral(" – ")
                   + formatters.dateTime(shownAt(block.span.end));
    return look;
}

QColor entryDotColor(const QWidget *context, const CalendarEntry &entry)
{
    // The dot takes the same tone as the bar of the booking's tile, so a status keeps its colour
    // when the cell becomes too narrow for tiles.
    if (const BookingEntry *booking = entry.booking())
        return AppTones::foregroundOf(BookingStatusStyle::tone(booking->status), context);
    return AppColors::color(blockDot);
}

int entryTileHeight(const QWidget *context, bool compact)
{
    Q_UNUSED(context);
    // Line heights can be fractions, so they are rounded up before the whole padding is added: a
    // line of 15.2 gives 16 + 2 * 4 = 24.
    if (compact)
        return int(std::ceil(AppTypography::lineHeight(AppTextStyle::labelSmall))) + 2 * compactPadding;
    // Two lines of details are counted whether or not the entry fills them, so full tiles are
    // equally tall and their height needs neither the entry nor a width.
    return int(std::ceil(AppTypography::lineHeight(AppTextStyle::labelLarge)
                         + 2 * AppTypography::lineHeight(AppTextStyle::bodySmall)))
           + 2 * fullPadding;
}

namespace {

// The room over which a text breaks into the same lines.
struct TextBreakRange {
    // Starts as every width from 0 up. Each measured text can raise `from` or lower `below`, and
    // one range can gather the limits of several texts.
    double from = 0;
    double below = std::numeric_limits<double>::infinity();
};

// The words of `text` in lines no wider than `width`, at most `maxLines`: the last line holds the
// rest, cut with an ellipsis when it does not fit. Returns how many lines; `lines` (when given)
// receives them. Counting alone cuts nothing: a tile's height needs only the count, and cutting is
// a second shaping of each line. `holds` (when given) narrows to the widths at which the words
// break into the same lines: from the widest line that had to fit (a line's first word is taken
// whatever its width) to below the narrowest line that did not.
qsizetype breakTileText(const QString &text, const QFontMetricsF &metrics, double width, int maxLines,
                        QStringList *lines, TextBreakRange *holds = nullptr)
{
    // An empty text has no lines and sets no limit on the width.
    if (text.isEmpty() || maxLines < 1)
        return 0;
    // The whole text is tried first, which keeps its spacing as written. Once it is split into
    // words, runs of spaces become single ones.
    const double whole = metrics.horizontalAdvance(text);
    if (whole <= width) {
        if (lines)
            lines->append(text);
        if (holds)
            holds->from = std::max(holds->from, whole);
        return 1;
    }
    // At this width or above the text would be one line, so the present breaks cannot hold from
    // there on.
    if (holds)
        holds->below = std::min(holds->below, whole);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype count = 0;
    qsizetype used = 0;
    // Fills every line but the last one allowed, so with `maxLines` 1 it does not run. With words
    // 40, 30 and 45 wide, spaces of 5, a width of 80 and two lines, the first takes two words (75)
    // because the third would make 125. The rest is the second line, and the breaks hold from 75
    // to below 125.
    while (used < words.size() && count + 1 < maxLines) {
        QString line;
        qsizetype next = used;
        for (; next < words.size(); ++next) {
            const QString longer = line.isEmpty() ? words.at(next) : line + QLatin1Char(' ') + words.at(next);
            // A line's first word is taken unmeasured, so each pass uses at least one word and the
            // loop ends even when a word is wider than the line.
            if (!line.isEmpty()) {
                const double advance = metrics.horizontalAdvance(longer);
                if (advance > width) {
                    if (holds)
                        holds->below = std::min(holds->below, advance);
                    break;
                }
                if (holds)
                    holds->from = std::max(holds->from, advance);
            }
            line = longer;
        }
        // This cuts just a lone word that is too wide, since longer lines were measured to fit.
        if (lines)
            lines->append(metrics.elidedText(line, Qt::ElideRight, width));
        ++count;
        used = next;
    }
    // The rest is one line whether it is cut or not, so its width does not narrow `holds`. When
    // the words ran out earlier, the count stays below `maxLines`.
    if (used < words.size()) {
        if (lines)
            lines->append(metrics.elidedText(words.mid(used).join(QLatin1Char(' ')), Qt::ElideRight, width));
        ++count;
    }
    return count;
}

QStringList tileTextLines(const QString &text, const QFontMetricsF &metrics, double width, int maxLines)
{
    QStringList lines;
    breakTileText(text, metrics, width, maxLines, &lines);
    return lines;
}

// Draws `lines` one under the other from `top`, each `lineHeight` high, at the start side.
double drawTileLines(QPainter &painter, const QRectF &inner, double top, double lineHeight, const QStringList &lines,
                     Qt::Alignment start)
{
    // The value returned is the bottom of the last line, where the next text starts. With no lines
    // it is `top` unchanged.
    for (const QString &line : lines) {
        painter.drawText(QRectF(inner.left(), top, inner.width(), lineHeight), start | Qt::AlignVCenter, line);
        top += lineHeight;
    }
    return top;
}

// The tile's ground (its light colour, rounded, with the bar on the start side) drawn once per
// colour, size and direction and then copied: a month paints a hundred alike.
QPixmap tileGround(const EntryTileLook &look, QSize size, bool rightToLeft, qreal pixelRatio)
{
    // Everything that changes the pixels must be part of the key. The pixel ratio is there because
    // a window moved to another screen needs a ground of another resolution.
    struct Key {
        QRgb light;
        QRgb strong;
        QSize size;
        bool rightToLeft;
        qreal pixelRatio;
        bool operator==(const Key &) const = default;
    };
    static QList<std::pair<Key, QPixmap>> grounds;
    const Key key{look.light.rgba(), look.strong.rgba(), size, rightToLeft, pixelRatio};
    // A plain search is enough for the few grounds kept, and the copy returned shares its pixels
    // with the kept one.
    for (const auto &[kept, ground] : std::as_const(grounds)) {
        if (kept == key)
            return ground;
    }
    // The pixmap is sized in device pixels but drawn in logical ones: a tile of 100 by 24 at ratio
    // 2 gets 200 by 48 pixels.
    QPixmap ground(size * pixelRatio);
    ground.setDevicePixelRatio(pixelRatio);
    // A new pixmap's content is undefined, and the corners outside the rounded shape have to let
    // the view show through.
    ground.fill(Qt::transparent);
    QPainter painter(&ground);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    QPainterPath path;
    path.addRoundedRect(box, AppRadii::small, AppRadii::small);
    painter.fillPath(path, look.light);
    // The clip makes the bar follow the rounded corners on its side instead of filling them
    // square.
    painter.setClipPath(path);
    painter.fillRect(rightToLeft ? QRectF(box.right() - tileBar, 0, tileBar, box.height())
                                 : QRectF(0, 0, tileBar, box.height()),
                     look.strong);
    // The painter has to let go of the pixmap before it is copied into the list and returned.
    painter.end();
    constexpr qsizetype keptGrounds = 64;
    // The ground made first goes first, however recently it was used, since a hit does not move it
    // in the list. A dropped ground is drawn again when next asked for.
    if (grounds.size() >= keptGrounds)
        grounds.removeFirst();
    grounds.append({key, ground});
    return ground;
}

// The compact line's font and its metrics, made again only when the theme's language or text
// scale changes: a month draws a hundred compact lines in one paint.
const std::pair<QFont, QFontMetricsF> &compactFont()
{
    // Callers get a reference to the kept pair, which is replaced in place when the language or
    // the scale changes, so it should not be held beyond the paint at hand.
    static std::optional<std::pair<QFont, QFontMetricsF>> kept;
    static QString language;
    static double scale = 0;
    const AppThemeData &theme = AppTheme::current();
    if (!kept || language != theme.language || scale != theme.textScale) {
        const QFont font = theme.font(AppTextStyle::labelSmall);
        kept.emplace(font, QFontMetricsF(font));
        language = theme.language;
        scale = theme.textScale;
    }
    return *kept;
}

} // namespace

QString entryCompactLineShown(const EntryTileLook &look, double tileWidth)
{
    // The width taken off must match the inner rectangle of `paintCompactEntryTile`: a tile 100
    // wide leaves 86 for the line.
    return compactFont().second.elidedText(look.compactLine, Qt::ElideRight, tileWidth - 2 * (tileBar + compactPadding));
}

// `shown` is drawn as it comes, without another cut, so it has to be made for this rectangle's
// width. Passing it in lets a caller reuse a line it has already cut.
void paintCompactEntryTile(QPainter &painter, const QRectF &rect, const EntryTileLook &look, const QString &shown,
                           const QWidget *context)
{
    const bool rightToLeft = context->layoutDirection() == Qt::RightToLeft;
    painter.drawPixmap(rect.topLeft(),
                       tileGround(look, rect.size().toSize(), rightToLeft, painter.device()->devicePixelRatioF()));
    // A painter set to right to left swaps left and right by itself. `AlignAbsolute` stops that,
    // as the side has already been chosen here.
    const Qt::Alignment start = Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const QRectF inner = rect.adjusted(tileBar + compactPadding, compactPadding, -(tileBar + compactPadding), -compactPadding);
    painter.setLayoutDirection(context->layoutDirection());
    // The painter's font and pen are left as the line set them; callers set their own.
    painter.setFont(compactFont().first);
    painter.setPen(look.strong);
    painter.drawText(inner, start | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void paintEntryTile(QPainter &painter, const QRectF &rect, const EntryTileLook &look, bool compact,
                    const QWidget *context)
{
    if (compact) {
        paintCompactEntryTile(painter, rect, look, entryCompactLineShown(look, rect.width()), context);
        return;
    }
    const bool rightToLeft = context->layoutDirection() == Qt::RightToLeft;
    painter.drawPixmap(rect.topLeft(),
                       tileGround(look, rect.size().toSize(), rightToLeft, painter.device()->devicePixelRatioF()));

    const Qt::Alignment start = Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    QRectF inner = rect.adjusted(tileBar + fullPadding, fullPadding, -(tileBar + fullPadding), -fullPadding);
    // Set before the save, so the direction stays on the painter afterwards, while the font and
    // pen are restored.
    painter.setLayoutDirection(context->layoutDirection());
    painter.save();
    const QRectF icon = rightToLeft ? QRectF(inner.right() - tileIcon, inner.top(), tileIcon, tileIcon)
                                    : QRectF(inner.left(), inner.top(), tileIcon, tileIcon);
    look.icon.paint(painter, icon, tileIcon, look.strong, context);
    // The title and the details both stand beside the icon, which takes its width and a gap from
    // the start side.
    inner = rightToLeft ? inner.adjusted(0, 0, -(tileIcon + AppGaps::m), 0) : inner.adjusted(tileIcon + AppGaps::m, 0, 0, 0);
    const QFont titleFont = AppTypography::font(AppTextStyle::labelLarge);
    painter.setFont(titleFont);
    painter.setPen(AppColors::color(AppColors::ink));
    const double top = drawTileLines(painter, inner, inner.top(), AppTypography::lineHeight(AppTextStyle::labelLarge),
                                     tileTextLines(look.title, QFontMetricsF(titleFont), inner.width(), 1), start);
    const QFont detailFont = AppTypography::font(AppTextStyle::bodySmall);
    painter.setFont(detailFont);
    painter.setPen(AppColors::color(AppColors::mutedInk));
    // Up to two lines: words fill the first, the rest is cut with an ellipsis on the second.
    drawTileLines(painter, inner, top, AppTypography::lineHeight(AppTextStyle::bodySmall),
                  tileTextLines(look.details, QFontMetricsF(detailFont), inner.width(), 2), start);
    painter.restore();
}

namespace {

double columnTileInnerWidth(double width)
{
    // Used for both measuring and painting, so that the two break the texts at the same width.
    return width - 2 * (tileBar + fullPadding);
}

QStringList columnDetailLines(const EntryTileLook &look, double width)
{
    // The limit of two lines must stay equal to the one in `entryColumnTileFit`, or the details
    // would outgrow the measured height.
    return tileTextLines(look.details, QFontMetricsF(AppTypography::font(AppTextStyle::bodySmall)),
                         columnTileInnerWidth(width), 2);
}

} // namespace

QStringList entryColumnTitleLines(const EntryTileLook &look, int width)
{
    return tileTextLines(look.title, QFontMetricsF(AppTypography::font(AppTextStyle::labelLarge)),
                         columnTileInnerWidth(width), columnTileTitleLines);
}

ColumnTileFit entryColumnTileFit(const EntryTileLook &look, int width)
{
    // Both texts are measured against this width and narrow the same `holds`, so the range is one
    // in which neither of them breaks differently.
    const double inner = columnTileInnerWidth(width);
    TextBreakRange holds;
    // An empty title still counts as one line of height.
    const auto titleLines = double(std::max<qsizetype>(
        1, breakTileText(look.title, QFontMetricsF(AppTypography::font(AppTextStyle::labelLarge)), inner,
                         columnTileTitleLines, nullptr, &holds)));
    const auto detailLines = double(breakTileText(
        look.details, QFontMetricsF(AppTypography::font(AppTextStyle::bodySmall)), inner, 2, nullptr, &holds));
    // The limits found are text widths. For a tile 140 wide the inner width is 118, so limits of
    // 110 and 131 become 110 - 118 + 140 = 132 and 131 - 118 + 140 = 153: the height holds from
    // 132 to 152. An infinite upper limit stays infinite.
    ColumnTileFit fit;
    fit.height = int(std::ceil(titleLines * AppTypography::lineHeight(AppTextStyle::labelLarge)
                               + detailLines * AppTypography::lineHeight(AppTextStyle::bodySmall)))
                 + 2 * fullPadding;
    // Back from the texts' widths to the tile's: the same padding at every width.
    fit.from = holds.from - inner + width;
    fit.below = holds.below - inner + width;
    return fit;
}

void paintEntryColumnTile(QPainter &painter, const QRectF &rect, const EntryTileLook &look, const QWidget *context)
{
    // Nothing is clipped to `rect`: it should be as tall as `entryColumnTileFit` says for the same
    // width, or the lines run past the ground.
    const bool rightToLeft = context->layoutDirection() == Qt::RightToLeft;
    painter.drawPixmap(rect.topLeft(),
                       tileGround(look, rect.size().toSize(), rightToLeft, painter.device()->devicePixelRatioF()));
    const Qt::Alignment start = Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const QRectF inner = rect.adjusted(tileBar + fullPadding, fullPadding, -(tileBar + fullPadding), -fullPadding);
    painter.save();
    painter.setLayoutDirection(context->layoutDirection());
    painter.setFont(AppTypography::font(AppTextStyle::labelLarge));
    painter.setPen(AppColors::color(AppColors::ink));
    const double top = drawTileLines(painter, inner, inner.top(), AppTypography::lineHeight(AppTextStyle::labelLarge),
                                     entryColumnTitleLines(look, int(rect.width())), start);
    painter.setFont(AppTypography::font(AppTextStyle::bodySmall));
    painter.setPen(AppColors::color(AppColors::mutedInk));
    drawTileLines(painter, inner, top, AppTypography::lineHeight(AppTextStyle::bodySmall),
                  columnDetailLines(look, rect.width()), start);
    painter.restore();
}

void pressCalendarEntry(QWidget *context, const CalendarEntry &entry)
{
    // The event's route takes the booking's id as well. The return stands outside the permission
    // checks, so a booking the member may not open does nothing and does not reach the block's
    // question.
    if (const BookingEntry *booking = entry.booking()) {
        if (sessionCan(context, PermissionKey::bookings))
            goToLocation(context, Routes::booking(booking->id));
        else if (booking->hasEvent && sessionCan(context, PermissionKey::events))
            goToLocation(context, Routes::event(booking->id));
        return;
    }
    if (sessionCan(context, PermissionKey::venues))
        askToRemove(context, *entry.block());
}

CalendarEntryTile::CalendarEntryTile(CalendarEntry entry, QWidget *parent)
    : AppTapArea(parent), m_entry(std::move(entry))
{
    // The tile stretches across its card but keeps the hinted height, which is why both size hints
    // give the same one.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &AppTapArea::tapped, this, [this] { pressCalendarEntry(this, m_entry); });
    refresh();
}

void CalendarEntryTile::refresh()
{
    // The look is kept, so painting looks up no texts. It has to be rebuilt whenever the language,
    // direction or style changes.
    m_look = EntryTileLook::of(this, m_entry);
    // Assistive technology names a tapped view by its tooltip.
    setToolTip(entryTileName(this, m_look));
    setAccessibleDescription(m_look.details);
    // The line heights may have changed with the style, so the layout asks for the size again
    // before the repaint.
    updateGeometry();
    update();
}

QSize CalendarEntryTile::sizeHint() const
{
    return {240, entryTileHeight(this, false)};
}

QSize CalendarEntryTile::minimumSizeHint() const
{
    return {120, entryTileHeight(this, false)};
}

void CalendarEntryTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box = QRectF(rect());
    paintEntryTile(painter, box, m_look, false, this);
    // Drawn after the tile so that the marks lie on top of its ground.
    paintTapMarks(painter, box, AppRadii::small);
}

void CalendarEntryTile::changeEvent(QEvent *event)
{
    // The base class handles the event first, then the look is rebuilt for changes that alter its
    // wording, the order of its text or its colours.
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::StyleChange)
        refresh();
}

} // namespace velmora
