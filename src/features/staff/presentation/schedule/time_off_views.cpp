/*
 * Shows a member's time off as tappable rows under a section header. The list binds to the
 * member's paged provider and builds a tile for each record; the tile and the header's button both
 * open the same form, the tile with its record and the button without one. Neither touches the
 * list after a save: the provider watches the revisions and reloads by itself. Texts are made
 * empty and filled by retranslate(), which runs again when the language changes.
 */
#include "features/staff/presentation/schedule/time_off_views.h"

#include "features/staff/presentation/schedule/schedule_state.h"
#include "features/staff/presentation/staff_labels.h"
#include "features/staff/presentation/widgets/staff_schedule.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

AppText *timeOffMuted(AppTextStyle style = AppTextStyle::bodySmall)
{
    auto *text = new AppText(QString(), style);
    text->setColor(AppColors::color(AppColors::mutedInk));
    return text;
}

} // namespace

// The walk starts at `view` itself, so a page passed in is its own answer, and the nearest page
// wins. Callers look it up at the moment of the tap, when the view stands in its final place.
QWidget *scheduleSheetOpener(QWidget *view)
{
    for (QWidget *up = view; up; up = up->parentWidget()) {
        if (auto *page = qobject_cast<AppPage *>(up))
            return page;
    }
    return view;
}

// In a range only the last day gets the full date form, the first the short one: "30 Dec" and then
// "Sat, 2 Jan 2027". A record that starts and ends on one day shows that date once. The count is
// passed as a number and also as text in the formatter's number format.
QString timeOffDays(const AppLocalizations &texts, const AppFormatters &formatters, const TimeOff &timeOff)
{
    const QString dates = timeOff.lastDay != timeOff.firstDay
                              ? formatters.dateShort(timeOff.firstDay) + QStringLiteral(" \u2013 ") +
                                    formatters.date(timeOff.lastDay)
                              : formatters.date(timeOff.firstDay);
    const int days = timeOff.days();
    return formatters.details({dates, texts.timeOffDayCount(days, formatters.number(days))});
}

// ---------------------------------------------------------------------------------------------

TimeOffTile::TimeOffTile(TimeOff timeOff, bool mayEdit, QWidget *parent)
    : AppTapArea(parent), m_timeOff(std::move(timeOff)),
      m_icon(new AppIconView(AppIcon::named(QStringLiteral("beach_access")), 20,
                             m_timeOff.type == TimeOffType::unpaid ? AppTones::heldForeground(AppTone::warning)
                                                                   : AppColors::color(AppColors::primary))),
      m_title(new AppText(QString(), AppTextStyle::titleSmall)), m_days(timeOffMuted()),
      m_note(new AppText(QString(), AppTextStyle::bodySmall)), m_recorded(timeOffMuted())
{
    m_note->setMaxLines(0);
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(AppGaps::xxs);
    lines->addWidget(m_title);
    lines->addWidget(m_days);
    lines->addWidget(m_note);
    lines->addWidget(m_recorded);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppGaps::xl, AppGaps::l, AppGaps::xl, AppGaps::l);
    row->setSpacing(AppGaps::l);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addLayout(lines, 1);
    if (mayEdit) {
        m_chevron = new AppIconView(AppIcon::chevronRight(), 20, AppColors::color(AppColors::faintInk));
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
        // The record is read from m_timeOff at the tap, so the form opens with what the row shows.
        // With `this` as the context, the connection ends with the tile.
        connect(this, &AppTapArea::tapped, this, [this] {
            fireAndForget(showTimeOffForm(scheduleSheetOpener(this), m_timeOff.staffId, m_timeOff), "editing time off");
        });
    }
    // Also decides whether paintEvent draws the tap marks, so a row without a chevron shows no
    // sign of being tappable.
    setTapEnabled(mayEdit);
    retranslate();
}

// Fills every text from m_timeOff, so it can run any number of times. The days line has to be set
// before the accessible name, which reads it back.
void TimeOffTile::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const QString type =
        StaffLabels::timeOffType(texts, VelmoraKitLocalizations::of(this), m_timeOff.type, m_timeOff.typeName);
    m_title->setText(type);
    m_days->setText(timeOffDays(texts, formatters, m_timeOff));
    // A note of spaces alone counts as none and leaves no blank line. Trimming serves this test
    // only; a shown note keeps its spaces.
    const bool hasNote = m_timeOff.note && !m_timeOff.note->trimmed().isEmpty();
    m_note->setVisible(hasNote);
    if (hasNote)
        m_note->setText(BidiText::isolated(this, *m_timeOff.note));
    m_recorded->setVisible(m_timeOff.recordedBy.has_value());
    if (m_timeOff.recordedBy)
        m_recorded->setText(texts.timeOffRecordedBy(*m_timeOff.recordedBy));
    // A screen reader hears the type and the days; the note and the recorder are not part of the
    // name.
    setAccessibleName(formatters.details({type, m_days->text()}));
}

void TimeOffTile::changeEvent(QEvent *event)
{
    AppTapArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The painter is made after the base class has painted, since a widget can have only one active
// painter at a time. The marks therefore lie on top of the base's drawing.
void TimeOffTile::paintEvent(QPaintEvent *event)
{
    AppTapArea::paintEvent(event);
    if (!isTapEnabled())
        return;
    QPainter painter(this);
    paintTapMarks(painter, QRectF(rect()), AppRadii::card);
}

// ---------------------------------------------------------------------------------------------

TimeOffList::TimeOffList(QString staffId, bool mayEdit, QWidget *parent) : QWidget(parent)
{
    auto *emptyText = timeOffMuted(AppTextStyle::bodyMedium);
    emptyText->setText(AppLocalizations::of(this).timeOffNone());
    auto *empty = new AppCard(emptyText);
    empty->setInset(AppGaps::xl);
    m_list = new PagedSliverList<TimeOff>(PagedListStyle::grouped, empty, this);
    // `mayEdit` is captured by value because the builder runs long after the constructor, as pages
    // arrive.
    m_list->setItemBuilder([mayEdit](const TimeOff &record) -> QWidget * { return new TimeOffTile(record, mayEdit); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // Bound last, when the builder and the layout are ready for records the provider may already
    // hold.
    m_list->bind(containerOf(this), memberTimeOffProvider(staffId));
}

// ---------------------------------------------------------------------------------------------

TimeOffHeader::TimeOffHeader(QString staffId, bool mayEdit, QWidget *child, QWidget *parent)
    : AppSection(QString(), child, parent), m_staffId(std::move(staffId))
{
    if (mayEdit) {
        m_add = new AppButton(QString(), AppButtonVariant::secondary, AppButtonSize::small);
        m_add->setLeadingIcon(AppIcon::add());
        // No record is passed, unlike in TimeOffTile, so the form starts a new one for this
        // member.
        connect(m_add, &AppButton::clicked, this, [this] {
            fireAndForget(showTimeOffForm(scheduleSheetOpener(this), m_staffId), "adding time off");
        });
        setTrailing(m_add);
    }
    retranslate();
}

void TimeOffHeader::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.timeOffHeading());
    setSubtitle(texts.staffTimeOffUnpaidHint());
    // The button exists only when the member may be edited, so each use of m_add needs this check.
    if (m_add)
        m_add->setLabel(texts.timeOffAdd());
}

void TimeOffHeader::changeEvent(QEvent *event)
{
    AppSection::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
