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

namespace velmora {

namespace {

constexpr double tileBar = 3;
constexpr int tileIcon = 18;
constexpr int compactPadding = 4;
constexpr int fullPadding = 8;
// Blocked time's dot in a narrow month cell.
constexpr QRgb blockDot = 0xFF8CA3A6;

QDateTime shownAt(const WallClock &value)
{
    return QDateTime(value.date(), value.time());
}

std::optional<AuthSession> sessionOf(const QWidget *context)
{
    ProviderContainer *container = findContainer(context);
    return container ? container->read(sessionProvider) : std::nullopt;
}

bool sessionCan(const QWidget *context, PermissionKey key)
{
    const std::optional<AuthSession> session = sessionOf(context);
    return session && session->can(key);
}

// Where an action's outcome is told: the page, which outlives the views the reload replaces.
QWidget *reportingView(QWidget *context)
{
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
    const std::pair<const AppFormatters *, int> key{&formatters, start.minuteOfDay()};
    auto found = shown.constFind(key);
    if (found == shown.cend())
        found = shown.insert(key, formatters.timeOfDay(start));
    return *found;
}

void askToRemove(QWidget *context, const BlockEntry &block)
{
    QWidget *page = reportingView(context);
    const AppLocalizations &texts = AppLocalizations::of(page);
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
    const int count = int(entries);
    // Read out, so parted by commas: the date holds the details' separator already.
    return BidiText::joined(formatters.direction(),
                            {formatters.date(day), day == today ? texts.calendarToday() : QString(),
                             texts.calendarEntryCount(count, formatters.integer(count))},
                            formatters.comma() + QLatin1Char(' '));
}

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
        parts.removeAll(QString());
        look.details = formatters.details(parts);
        return look;
    }
    const BlockEntry &block = *entry.block();
    look.light = AppTones::backgroundOf(AppTone::neutral, context);
    look.strong = AppTones::foregroundOf(AppTone::neutral, context);
    look.icon = AppIcon::named(QStringLiteral("event_busy"));
    look.label = texts.calendarBlockTime();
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
    if (const BookingEntry *booking = entry.booking())
        return AppTones::foregroundOf(BookingStatusStyle::tone(booking->status), context);
    return AppColors::color(blockDot);
}

int entryTileHeight(const QWidget *context, bool compact)
{
    Q_UNUSED(context);
    if (compact)
        return int(std::ceil(AppTypography::lineHeight(AppTextStyle::labelSmall))) + 2 * compactPadding;
    return int(std::ceil(AppTypography::lineHeight(AppTextStyle::labelLarge)
                         + 2 * AppTypography::lineHeight(AppTextStyle::bodySmall)))
           + 2 * fullPadding;
}

namespace {

// The tile's ground (its light colour, rounded, with the bar on the start side) drawn once per
// colour, size and direction and then copied: a month paints a hundred alike.
QPixmap tileGround(const EntryTileLook &look, QSize size, bool rightToLeft, qreal pixelRatio)
{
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
    for (const auto &[kept, ground] : std::as_const(grounds)) {
        if (kept == key)
            return ground;
    }
    QPixmap ground(size * pixelRatio);
    ground.setDevicePixelRatio(pixelRatio);
    ground.fill(Qt::transparent);
    QPainter painter(&ground);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    QPainterPath path;
    path.addRoundedRect(box, AppRadii::small, AppRadii::small);
    painter.fillPath(path, look.light);
    painter.setClipPath(path);
    painter.fillRect(rightToLeft ? QRectF(box.right() - tileBar, 0, tileBar, box.height())
                                 : QRectF(0, 0, tileBar, box.height()),
                     look.strong);
    painter.end();
    constexpr qsizetype keptGrounds = 64;
    if (grounds.size() >= keptGrounds)
        grounds.removeFirst();
    grounds.append({key, ground});
    return ground;
}

// The compact line's font and its metrics, made again only when the theme's language or text
// scale changes: a month draws a hundred compact lines in one paint.
const std::pair<QFont, QFontMetricsF> &compactFont()
{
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

void paintEntryTile(QPainter &painter, const QRectF &rect, const EntryTileLook &look, bool compact,
                    const QWidget *context)
{
    const bool rightToLeft = context->layoutDirection() == Qt::RightToLeft;
    painter.drawPixmap(rect.topLeft(),
                       tileGround(look, rect.size().toSize(), rightToLeft, painter.device()->devicePixelRatioF()));

    const Qt::Alignment start = Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const int padding = compact ? compactPadding : fullPadding;
    QRectF inner = rect.adjusted(tileBar + padding, padding, -(tileBar + padding), -padding);
    painter.setLayoutDirection(context->layoutDirection());
    if (compact) {
        // The painter's font and pen are left as the line set them; callers set their own.
        const auto &[font, metrics] = compactFont();
        painter.setFont(font);
        painter.setPen(look.strong);
        painter.drawText(inner, start | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(look.compactLine, Qt::ElideRight, inner.width()));
        return;
    }
    painter.save();
    const QRectF icon = rightToLeft ? QRectF(inner.right() - tileIcon, inner.top(), tileIcon, tileIcon)
                                    : QRectF(inner.left(), inner.top(), tileIcon, tileIcon);
    look.icon.paint(painter, icon, tileIcon, look.strong, context);
    inner = rightToLeft ? inner.adjusted(0, 0, -(tileIcon + AppGaps::m), 0) : inner.adjusted(tileIcon + AppGaps::m, 0, 0, 0);
    const QFont titleFont = AppTypography::font(AppTextStyle::labelLarge);
    const double titleHeight = AppTypography::lineHeight(AppTextStyle::labelLarge);
    painter.setFont(titleFont);
    painter.setPen(AppColors::color(AppColors::ink));
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), titleHeight), start | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(look.title, Qt::ElideRight, inner.width()));
    const QFont detailFont = AppTypography::font(AppTextStyle::bodySmall);
    const double detailHeight = AppTypography::lineHeight(AppTextStyle::bodySmall);
    painter.setFont(detailFont);
    painter.setPen(AppColors::color(AppColors::mutedInk));
    // Up to two lines: words fill the first, the rest is cut with an ellipsis on the second.
    const QFontMetricsF metrics(detailFont);
    QString first = look.details;
    QString second;
    if (metrics.horizontalAdvance(first) > inner.width()) {
        const QStringList words = look.details.split(QLatin1Char(' '));
        first.clear();
        qsizetype used = 0;
        for (; used < words.size(); ++used) {
            const QString next = first.isEmpty() ? words.at(used) : first + QLatin1Char(' ') + words.at(used);
            if (metrics.horizontalAdvance(next) > inner.width() && !first.isEmpty())
                break;
            first = next;
        }
        second = metrics.elidedText(words.mid(used).join(QLatin1Char(' ')), Qt::ElideRight, inner.width());
        first = metrics.elidedText(first, Qt::ElideRight, inner.width());
    }
    const double top = inner.top() + titleHeight;
    painter.drawText(QRectF(inner.left(), top, inner.width(), detailHeight), start | Qt::AlignVCenter, first);
    if (!second.isEmpty())
        painter.drawText(QRectF(inner.left(), top + detailHeight, inner.width(), detailHeight), start | Qt::AlignVCenter,
                         second);
    painter.restore();
}

void pressCalendarEntry(QWidget *context, const CalendarEntry &entry)
{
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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &AppTapArea::tapped, this, [this] { pressCalendarEntry(this, m_entry); });
    refresh();
}

void CalendarEntryTile::refresh()
{
    m_look = EntryTileLook::of(this, m_entry);
    // Assistive technology names a tapped view by its tooltip.
    setToolTip(entryTileName(this, m_look));
    setAccessibleDescription(m_look.details);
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
    paintTapMarks(painter, box, AppRadii::small);
}

void CalendarEntryTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::StyleChange)
        refresh();
}

} // namespace velmora
