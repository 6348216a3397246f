/*
 * Draws an event as a tappable card: a date tile, the title with a stage badge, a details line
 * and, unless the event is cancelled, checklist progress with a line of crew and task facts. The
 * constructor builds the widgets and fixes colours and progress from the summary, then retranslate
 * fills in the texts that depend on language. A language or locale change runs retranslate again
 * on the same widgets. The facts line measures its two texts, shares out the width between them in
 * left-to-right coordinates, and mirrors the rectangles only when they are used.
 */
#include "features/events/presentation/event_card.h"

#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/date_tile.h"
#include "features/events/presentation/event_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_run.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <array>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace {

// An unknown stage counts as open, so it keeps its stage tone and can still show the crew warning.
bool eventClosed(EventStage stage)
{
    return stage == EventStage::done || stage == EventStage::cancelled;
}

} // namespace

// The crew and the open tasks, each a 16-pixel icon and a line of text, drawn by one widget as a
// row laid out by a box layout placed them: 12 between each icon and its text, 20 between the two
// facts, the rest of the line left empty; icons centred on the line, texts at its top, the whole
// row mirrored right to left. A text too long for its room is cut with an ellipsis.
class EventFactsLine final : public QWidget {
public:
    EventFactsLine(const AppIcon &crewIcon, const AppIcon &tasksIcon)
        : m_icons{crewIcon, tasksIcon}, m_runs{AppTextRun(QString(), AppTextStyle::bodySmall),
                                               AppTextRun(QString(), AppTextStyle::bodySmall)}
    {
        for (AppTextRun &run : m_runs)
            run.setMaxLines(1);
        // The fixed vertical policy holds the widget at the height of its size hint, so spare
        // height in the card isn't given to this line.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    const AppTextRun &run(int fact) const { return m_runs.at(std::size_t(fact)); }
    void setText(int fact, const QString &text)
    {
        if (m_runs.at(std::size_t(fact)).setText(text))
            relayout();
    }
    // Colours don't affect measurements, so a repaint is enough and the layout is left alone.
    void setColors(const QColor &crew, const QColor &tasks)
    {
        m_colors = {crew, tasks};
        m_runs[0].setColor(crew);
        m_runs[1].setColor(tasks);
        update();
    }
    // Where a fact's text stands now.
    QRect textRect(int fact) const { return QStyle::visualRect(layoutDirection(), rect(), placed().texts.at(std::size_t(fact))); }

    QSize sizeHint() const override
    {
        return {fixedWidth + textWidth(0) + textWidth(1), lineHeight()};
    }
    // Each text asks for at most 24 pixels here, less if it is shorter. The fixed part is 32 + 24
    // + 20 = 76, so the minimum width never exceeds 124 and longer texts are cut instead of
    // widening the card.
    QSize minimumSizeHint() const override
    {
        return {fixedWidth + std::min(textWidth(0), 24) + std::min(textWidth(1), 24), lineHeight()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Computed once per paint so that icons and texts share the same measurements.
        const Placed where = placed();
        for (std::size_t fact = 0; fact < 2; ++fact) {
            m_icons.at(fact).paint(p, QRectF(QStyle::visualRect(layoutDirection(), rect(), where.icons.at(fact))), iconSize,
                                   m_colors.at(fact), this);
            const QRect box = QStyle::visualRect(layoutDirection(), rect(), where.texts.at(fact));
            // The width is zero when the line has no room beyond its icons and gaps; the icon is
            // still drawn.
            if (m_runs.at(fact).text().isEmpty() || box.width() <= 0)
                continue;
            p.save();
            p.setClipRect(box);
            m_runs.at(fact).draw(p, box.topLeft(), box.width(), layoutDirection());
            p.restore();
        }
    }
    void changeEvent(QEvent *event) override
    {
        // The runs are invalidated before relayout, because the new size hint is measured from
        // them.
        if (AppTextRun::isOutdatedBy(event)) {
            for (AppTextRun &run : m_runs)
                run.invalidate();
            relayout();
        }
        QWidget::changeEvent(event);
    }

private:
    static constexpr int iconSize = 16;
    static constexpr int gap = 12;
    // Between the facts: one gap and 8 more (a spacer in a box layout takes no gaps of its own).
    static constexpr int between = gap + 8;
    // Two icons, the gaps after them, and the room between the facts.
    static constexpr int fixedWidth = 2 * iconSize + 2 * gap + between;

    // Rectangles in left-to-right coordinates; users pass them through QStyle::visualRect, which
    // mirrors them for right-to-left layouts.
    struct Placed {
        std::array<QRect, 2> icons;
        std::array<QRect, 2> texts;
    };

    // Needed when a text's size may have changed: updateGeometry makes the parent layout ask for
    // the hints again, and update repaints even if the widget's size stays the same.
    void relayout()
    {
        updateGeometry();
        update();
    }
    int textWidth(int fact) const { return int(m_runs.at(std::size_t(fact)).naturalWidth(layoutDirection())); }
    // Starts from the icon size, so the line is at least 16 high even when both texts are empty.
    int lineHeight() const
    {
        int height = iconSize;
        for (int fact = 0; fact < 2; ++fact)
            height = std::max(height, m_runs.at(std::size_t(fact)).height(textWidth(fact), layoutDirection()));
        return height;
    }
    // Left to right; each text at its own width, both cut evenly when the line is too short.
    Placed placed() const
    {
        std::array<int, 2> widths{textWidth(0), textWidth(1)};
        const int room = width() - fixedWidth;
        // A text that fits in half the room keeps its full width and the other takes the rest. At
        // width 200 the room is 124 and the half 62: widths 40 and 100 become 40 and 84, while 100
        // and 100 become 62 and 62.
        if (widths[0] + widths[1] > room) {
            // Room is negative when the widget is narrower than 76; clamping then makes both
            // widths zero instead of negative.
            const int half = std::max(0, room) / 2;
            if (widths[0] <= half)
                widths[1] = std::max(0, room - widths[0]);
            else if (widths[1] <= half)
                widths[0] = std::max(0, room - widths[1]);
            else
                widths = {half, std::max(0, room) - half};
        }
        Placed where;
        const int iconTop = (height() - iconSize) / 2;
        int x = 0;
        for (std::size_t fact = 0; fact < 2; ++fact) {
            where.icons.at(fact) = QRect(x, iconTop, iconSize, iconSize);
            x += iconSize + gap;
            where.texts.at(fact) = QRect(x, 0, widths.at(fact), height());
            x += widths.at(fact) + between;
        }
        return where;
    }

    std::array<AppIcon, 2> m_icons;
    std::array<AppTextRun, 2> m_runs;
    std::array<QColor, 2> m_colors;
};

// The child widgets read m_summary because the parameter has been moved from by then. Texts
// created empty here are filled by retranslate at the end.
EventCard::EventCard(EventSummary summary, std::function<void()> onPress, QWidget *parent)
    : AppCard(nullptr, parent), m_summary(std::move(summary)),
      m_tile(new DateTile(m_summary.window.date,
                          eventClosed(m_summary.stage) ? AppTone::neutral : EventStageStyle::tone(m_summary.stage))),
      m_title(new AppText(m_summary.title, AppTextStyle::titleSmall)),
      m_badge(new EventStageBadge(m_summary.stage, m_summary.stageName)),
      m_details(new AppText(QString(), AppTextStyle::bodySmall))
{
    setInset(14);
    setTappable(true);
    // An empty function isn't connected, since calling it would throw std::bad_function_call.
    if (onPress)
        connect(this, &AppCard::tapped, this, [onPress] { onPress(); });
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::l);
    row->addWidget(m_tile, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(AppGaps::s);
    auto *head = new QWidget;
    // The wrap layout lets the badge drop below the title when the two don't fit side by side.
    auto *wrap = new AppWrapLayout(head, 8, 4);
    m_title->setMaxLines(2);
    wrap->addWidget(m_title);
    wrap->addWidget(m_badge);
    column->addWidget(head);
    m_details->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(m_details);
    // A cancelled event gets neither progress nor facts, so later code has to test m_ready and
    // m_facts for null before using them.
    if (m_summary.stage != EventStage::cancelled) {
        const Readiness &readiness = m_summary.readiness;
        // The cast avoids integer division: 3 of 4 gives 0.75, not 0. An empty checklist gives 0
        // instead of dividing by zero, so it shows an empty bar in the brand tone and not the
        // success tone of a finished one.
        const double fraction =
            readiness.checklistTotal > 0 ? double(readiness.checklistDone) / readiness.checklistTotal : 0;
        m_bar = new AppProgressBar(fraction);
        m_bar->setTone(fraction >= 1 ? AppTone::success : AppTone::brand);
        m_ready = new AppText(QString(), AppTextStyle::labelMedium);
        auto *progress = new QHBoxLayout;
        progress->setSpacing(AppGaps::m);
        progress->addWidget(m_bar, 1, Qt::AlignVCenter);
        progress->addWidget(m_ready);
        column->addLayout(progress);
        // Evaluated once, as are the bar's fraction and tone; retranslate changes texts only, so a
        // changed summary needs a new card.
        const bool warn = crewWarned();
        const QColor crewColor = warn ? AppTones::foregroundOf(AppTone::warning, this) : AppColors::color(AppColors::mutedInk);
        m_facts = new EventFactsLine(AppIcon::groups(), AppIcon::named(QStringLiteral("task_alt")));
        m_facts->setColors(crewColor, AppColors::color(AppColors::mutedInk));
        column->addWidget(m_facts);
    }
    row->addLayout(column, 1);
    setChild(body);
    // Comes last because it writes into the widgets built above, including the optional ones.
    retranslate();
}

// Null for a cancelled event, which has no facts line; the same holds for tasksText and factsLine.
const AppTextRun *EventCard::crewText() const
{
    return m_facts ? &m_facts->run(0) : nullptr;
}

const AppTextRun *EventCard::tasksText() const
{
    return m_facts ? &m_facts->run(1) : nullptr;
}

QWidget *EventCard::factsLine() const
{
    return m_facts;
}

// Warns only while crew can still matter: no crew on an upcoming, live or unknown event warns, on
// a done one it doesn't.
bool EventCard::crewWarned() const
{
    return m_summary.readiness.crewCount == 0 && !eventClosed(m_summary.stage);
}

void EventCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const Readiness &readiness = m_summary.readiness;
    m_details->setText(formatters.details({m_summary.eventTypeName, m_summary.spaceName,
                                           slotText(this, m_summary.window),
                                           texts.eventGuests(formatters.number(m_summary.guests))}));
    if (m_ready)
        m_ready->setText(texts.eventReady(formatters.number(readiness.checklistDone),
                                          formatters.number(readiness.checklistTotal)));
    if (m_facts) {
        m_facts->setText(0, texts.eventCrewCount(readiness.crewCount, formatters.number(readiness.crewCount)));
        m_facts->setText(1, texts.eventOpenTasks(readiness.openTasks, formatters.number(readiness.openTasks)));
        // Built from the texts just set, so it has to follow both setText calls. The line paints
        // its own text, and this name is what gives assistive tools the two facts.
        m_facts->setAccessibleName(formatters.details({m_facts->run(0).text(), m_facts->run(1).text()}));
    }
}

void EventCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    // Both events matter: the wording follows the language, while numbers and times go through the
    // formatters.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
