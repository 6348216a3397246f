/*
 * Lets the user pick a date within a range: the field's button opens a dialog whose month grid
 * holds the chosen day. The grid keeps the chosen day, the keyboard's day and the month on show
 * apart, and signals a new month or choice; the dialog answers both by rewriting its texts and
 * arrow states. OK closes the overlay route with the chosen day, and the field passes that on as a
 * signal without storing it, so its owner must call setValue to show it. A locale change rewrites
 * the texts of dialog and field.
 */
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_overlay_keys.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/design_system/velmora_brand.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

// With a range of 10 to 20 May, 3 May gives 10 May, and two invalid dates give 20 May. The check
// against `last` runs second, so `last` wins if the range is reversed.
QDate datePickerStart(QDate value, QDate initialDate, QDate first, QDate last)
{
    QDate start = value.isValid() ? value : (initialDate.isValid() ? initialDate : last);
    if (start < first)
        start = first;
    if (start > last)
        start = last;
    return start;
}

// ---- AppCalendarGrid -------------------------------------------------------------------------

AppCalendarGrid::AppCalendarGrid(QDate first, QDate last, QDate selected, QWidget *parent)
    : QWidget(parent), m_first(first), m_last(last), m_selected(selected), m_focus(selected),
      m_today(QDate::currentDate())
{
    setFocusPolicy(Qt::StrongFocus);
    // cellRect works in cells of 40 and does not scale with the widget, so the size stays at the
    // hint of 280 by 280.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // m_month is still null, so setMonth does not return early. Nothing is connected to its
    // monthChanged yet, which is why the dialog calls refresh itself once it is built.
    setMonth(selected);
}

// Shows the month that holds `anyDay` and leaves the chosen day alone, which may then be out of
// view. The range is not checked here: callers clamp the date or disable their button first.
void AppCalendarGrid::setMonth(QDate anyDay)
{
    const QDate month(anyDay.year(), anyDay.month(), 1);
    if (month == m_month)
        return;
    m_month = month;
    // Brings the keyboard's day along, with its day number where the month has it: 31 January
    // becomes 28 February in a month of 28 days, or 20 February if the range ends there.
    if (m_focus.year() != month.year() || m_focus.month() != month.month()) {
        QDate focus(month.year(), month.month(), std::min(m_focus.day(), month.daysInMonth()));
        m_focus = std::clamp(focus, m_first, m_last);
    }
    update();
    Q_EMIT monthChanged(m_month);
}

// Compares first days of months: with a range from 10 March, March on show gives false, although
// its first nine days are disabled.
bool AppCalendarGrid::canGoBack() const
{
    return m_month > QDate(m_first.year(), m_first.month(), 1);
}

bool AppCalendarGrid::canGoForward() const
{
    // `last` is cut to the first of its month too. Compared with 5 June itself, 1 June would still
    // count as earlier and the arrow would lead past the range.
    return m_month < QDate(m_last.year(), m_last.month(), 1);
}

Qt::DayOfWeek AppCalendarGrid::firstDayOfWeek() const
{
    return locale().firstDayOfWeek();
}

// Row 0 holds the weekday names, rows 1 to 6 the days. Right to left mirrors the columns, so
// column 0 starts at x 240 instead of 0.
QRect AppCalendarGrid::cellRect(int row, int column) const
{
    const int x = layoutDirection() == Qt::RightToLeft ? (6 - column) * cell : column * cell;
    return QRect(x, row * cell, cell, cell);
}

// Gives (-1, -1) for a day outside the month on show.
QPoint AppCalendarGrid::cellCenter(QDate day) const
{
    if (day.year() != m_month.year() || day.month() != m_month.month())
        return {-1, -1};
    // Blank cells before the 1st; adding 7 keeps the remainder from going negative. A month
    // starting on Wednesday (3) in a week starting on Sunday (7) has 3, so the 15th gets index 17:
    // row 3, column 3.
    const int lead = (m_month.dayOfWeek() - int(firstDayOfWeek()) + 7) % 7;
    const int index = lead + day.day() - 1;
    // The largest index is 6 + 30 = 36, which lands in row 6, the last of the seven rows.
    return cellRect(1 + index / 7, index % 7).center();
}

// Searches the days by the centres that paintEvent draws around, so clicks and painting agree in
// both layout directions. Returns an invalid date where no day is near.
QDate AppCalendarGrid::dayAt(QPoint pos) const
{
    for (int day = 1; day <= m_month.daysInMonth(); ++day) {
        const QDate date(m_month.year(), m_month.month(), day);
        const QPoint c = cellCenter(date);
        // A point halfway between two cells matches both, and the earlier day wins.
        if (std::abs(pos.x() - c.x()) <= cell / 2 && std::abs(pos.y() - c.y()) <= cell / 2)
            return date;
    }
    return {};
}

void AppCalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraBrand &brand = VelmoraBrand::of(this);

    // The weekday row, in the language's narrow names.
    p.setFont(AppTypography::font(AppTextStyle::bodySmall));
    p.setPen(AppColors::color(AppColors::mutedInk));
    for (int column = 0; column < 7; ++column) {
        // Qt numbers weekdays from 1 (Monday) to 7 (Sunday). With Sunday first, column 0 gives 6 %
        // 7 + 1 = 7 and column 1 gives 7 % 7 + 1 = 1.
        const int weekday = (int(firstDayOfWeek()) - 1 + column) % 7 + 1;
        p.drawText(cellRect(0, column), Qt::AlignCenter, locale().standaloneDayName(weekday, QLocale::NarrowFormat));
    }

    p.setFont(AppTypography::font(AppTextStyle::bodyLarge));
    for (int day = 1; day <= m_month.daysInMonth(); ++day) {
        const QDate date(m_month.year(), m_month.month(), day);
        const QPoint c = cellCenter(date);
        const QRectF circle(c.x() - 18, c.y() - 18, 36, 36);
        const bool enabled = inRange(date);
        QColor text = AppColors::color(enabled ? AppColors::ink : AppColors::faintInk);
        // The chosen day comes before today, so a day that is both is filled and not outlined.
        if (date == m_selected && enabled) {
            p.setPen(Qt::NoPen);
            p.setBrush(brand.brand);
            p.drawEllipse(circle);
            text = Qt::white;
        } else if (date == m_today) {
            p.setPen(QPen(enabled ? brand.brand : AppColors::color(AppColors::faintInk), 1));
            p.setBrush(Qt::NoBrush);
            // Moved in by half the pen's width, so the outline ends where a filled circle would.
            p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
            if (enabled)
                text = brand.brand;
        }
        // Drawn on top of the fill or outline, since the keyboard's day can also be the chosen day
        // or today.
        if (date == m_focus && hasFocus() && m_keyboardMoved) {
            p.setPen(QPen(brand.brandDark, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(-1, -1, 1, 1));
        }
        p.setPen(text);
        p.drawText(circle, Qt::AlignCenter, formatters.integer(day));
    }
}

// Picks the day under the pointer at release and moves the keyboard's day there, so the arrows go
// on from it. Disabled days and blank cells do nothing.
void AppCalendarGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QDate day = dayAt(event->position().toPoint());
    if (day.isValid() && inRange(day)) {
        m_selected = day;
        m_focus = day;
        update();
        Q_EMIT selectedChanged(day);
    }
}

// A move past either end of the range stops at that end, so m_focus stays a day that can be
// chosen.
void AppCalendarGrid::moveFocus(QDate day)
{
    day = std::clamp(day, m_first, m_last);
    m_keyboardMoved = true;
    // Set before setMonth, which would otherwise work out a focused day of its own from the old
    // one.
    m_focus = day;
    setMonth(day);
    // setMonth returns early within the same month, so the moved ring needs its own repaint.
    update();
}

void AppCalendarGrid::keyPressEvent(QKeyEvent *event)
{
    // Days run leftwards in right-to-left layouts, so Left then goes to the next day.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Left: moveFocus(m_focus.addDays(rtl ? 1 : -1)); return;
    case Qt::Key_Right: moveFocus(m_focus.addDays(rtl ? -1 : 1)); return;
    case Qt::Key_Up: moveFocus(m_focus.addDays(-7)); return;
    case Qt::Key_Down: moveFocus(m_focus.addDays(7)); return;
    // addMonths shortens the day where needed: 31 March goes back to the last day of February.
    case Qt::Key_PageUp: moveFocus(m_focus.addMonths(-1)); return;
    case Qt::Key_PageDown: moveFocus(m_focus.addMonths(1)); return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The choice is stored and signalled before Enter is passed on, so OK closes with this day
        // and not the one before.
        if (inRange(m_focus)) {
            m_selected = m_focus;
            update();
            Q_EMIT selectedChanged(m_selected);
        }
        // Enter picks the day and goes on to the dialog's OK; Space only picks it.
        if (event->key() != Qt::Key_Space && inRange(m_focus))
            event->ignore();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---- AppDatePicker ---------------------------------------------------------------------------

AppDatePicker::AppDatePicker(QDate initial, QDate first, QDate last, QWidget *parent)
    : QWidget(parent), m_first(first), m_last(last), m_headline(new AppText(QString(), AppTextStyle::headlineMedium)),
      m_monthButton(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small)),
      m_previous(new AppIconButton(AppIcon::chevronLeft(), QString(), 24)),
      m_next(new AppIconButton(AppIcon::chevronRight(), QString(), 24)),
      m_grid(new AppCalendarGrid(first, last, datePickerStart(initial, {}, first, last))), m_years(new QScrollArea),
      m_cancel(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_ok(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium))
{
    // The child widgets are created without a parent; adding them to the layouts hands them to
    // this dialog.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *head = new QWidget;
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(24, 20, 24, 16);
    headLayout->setSpacing(AppGaps::l);
    auto *select = new AppText(QString(), AppTextStyle::labelMedium);
    // refresh finds this text again by its name, as no member points to it.
    select->setObjectName(QStringLiteral("selectDate"));
    select->setColor(AppColors::color(AppColors::mutedInk));
    headLayout->addWidget(select);
    headLayout->addWidget(m_headline);
    column->addWidget(head);
    column->addWidget(new AppDivider);

    auto *nav = new QHBoxLayout;
    nav->setContentsMargins(12, 8, 12, 0);
    m_monthButton->setLeadingIcon(AppIcon::expandMore());
    m_monthButton->setVariant(AppButtonVariant::ghost);
    nav->addWidget(m_monthButton);
    nav->addStretch(1);
    nav->addWidget(m_previous);
    nav->addWidget(m_next);
    column->addLayout(nav);

    auto *gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(12, 4, 12, 0);
    gridRow->addWidget(m_grid, 0, Qt::AlignHCenter);
    column->addLayout(gridRow);

    auto *years = static_cast<QScrollArea *>(m_years);
    years->setFrameShape(QFrame::NoFrame);
    years->setWidgetResizable(true);
    years->viewport()->setAutoFillBackground(false);
    // As tall as the grid it takes the place of.
    years->setFixedHeight(7 * AppCalendarGrid::cell);
    auto *yearGrid = new QWidget;
    auto *yearLayout = new QGridLayout(yearGrid);
    yearLayout->setContentsMargins(24, 4, 24, 4);
    yearLayout->setSpacing(AppGaps::m);
    const AppFormatters &formatters = AppFormatters::of(this);
    int index = 0;
    for (int year = first.year(); year <= last.year(); ++year, ++index) {
        auto *button = new AppButton(formatters.localizeDigits(QString::number(year)), AppButtonVariant::ghost,
                                     AppButtonSize::small);
        button->setExpand(true);
        // refresh and showYears read the year from here, since the label is in the language's
        // digits.
        button->setProperty("year", year);
        yearLayout->addWidget(button, index / 3, index % 3);
        connect(button, &AppButton::clicked, this, [this, year] {
            const QDate month = m_grid->month();
            QDate target(year, month.month(), 1);
            // Keeps the month and changes the year, then moves into the range. With a range of 10
            // March 2020 to 5 June 2024 and September on show, 2024 leads to June 2024.
            target = std::clamp(target, QDate(m_first.year(), m_first.month(), 1), m_last);
            m_grid->setMonth(target);
            showYears(false);
        });
    }
    years->setWidget(yearGrid);
    m_years->hide();
    column->addWidget(m_years);

    auto *actions = new QWidget;
    auto *wrap = new AppWrapLayout(actions, 8, 8);
    wrap->setLineAlignment(Qt::AlignTrailing);
    actions->setContentsMargins(12, 8, 12, 12);
    wrap->addWidget(m_cancel);
    wrap->addWidget(m_ok);
    column->addWidget(actions);

    connect(m_previous, &AppIconButton::clicked, this, [this] { m_grid->setMonth(m_grid->month().addMonths(-1)); });
    connect(m_next, &AppIconButton::clicked, this, [this] { m_grid->setMonth(m_grid->month().addMonths(1)); });
    // isHidden tells whether the years themselves were hidden, whatever the state of the dialog
    // around them.
    connect(m_monthButton, &AppButton::clicked, this, [this] { showYears(m_years->isHidden()); });
    connect(m_grid, &AppCalendarGrid::monthChanged, this, &AppDatePicker::refresh);
    connect(m_grid, &AppCalendarGrid::selectedChanged, this, &AppDatePicker::refresh);
    connect(m_cancel, &AppButton::clicked, this, [this] {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->dismiss();
    });
    connect(m_ok, &AppButton::clicked, this, [this] {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->close(m_grid->selected());
    });
    refresh();
    // Waits for the event loop, by when the caller can have put the dialog in its overlay. With
    // the grid as context, the call is dropped if the grid is gone by then.
    QTimer::singleShot(0, m_grid, [grid = m_grid] { grid->setFocus(Qt::PopupFocusReason); });
}

QSize AppDatePicker::sizeHint() const
{
    // Seven cells and 48 for the sides make 328; the height is left to the layout.
    return QSize(7 * AppCalendarGrid::cell + 48, QWidget::sizeHint().height());
}

// The month arrows go with the grid, as they would change a month that is not in view.
void AppDatePicker::showYears(bool years)
{
    m_years->setVisible(years);
    m_grid->setVisible(!years);
    m_previous->setVisible(!years);
    m_next->setVisible(!years);
    m_monthButton->setLeadingIcon(years ? AppIcon::expandLess() : AppIcon::expandMore());
    if (years) {
        // The chosen month's year in view.
        for (AppButton *b : m_years->findChildren<AppButton *>()) {
            const bool current = b->property("year").toInt() == m_grid->month().year();
            b->setVariant(current ? AppButtonVariant::secondary : AppButtonVariant::ghost);
            if (current)
                static_cast<QScrollArea *>(m_years)->ensureWidgetVisible(b);
        }
    }
}

// Rewrites everything that depends on the language, the month or the chosen day. It runs after
// construction, on both grid signals and on a locale change.
void AppDatePicker::refresh()
{
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    if (auto *select = findChild<AppText *>(QStringLiteral("selectDate")))
        select->setText(kit.pickerSelectDate());
    m_headline->setText(formatters.date(m_grid->selected()));
    m_monthButton->setLabel(formatters.monthYear(m_grid->month()));
    m_monthButton->setToolTip(kit.pickerSelectYear());
    for (AppButton *b : m_years->findChildren<AppButton *>())
        b->setLabel(formatters.localizeDigits(QString::number(b->property("year").toInt())));
    m_previous->setToolTip(kit.pickerPreviousMonth());
    m_next->setToolTip(kit.pickerNextMonth());
    // Disabling the arrows at the ends is what keeps their clicks inside the range, since setMonth
    // does not check it.
    m_previous->setEnabled(m_grid->canGoBack());
    m_next->setEnabled(m_grid->canGoForward());
    m_cancel->setLabel(kit.cancel());
    m_ok->setLabel(kit.pickerOk());
}

void AppDatePicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}

AppOverlayRoute *openAppDatePicker(QWidget *context, QDate initial, QDate first, QDate last)
{
    auto *picker = new AppDatePicker(initial, first, last);
    // The picker has no parent yet and so inherits no locale. If this changes its locale,
    // changeEvent rewrites the texts made in the constructor.
    picker->setLocale(context->locale());
    AppOverlayRoute *route = openAppOverlay(context, picker, AppOverlayKind::dialog);
    // Enter on the grid is passed on unhandled after choosing the day, and this makes OK answer
    // it.
    setOverlayDefaultAction(route, picker->okButton());
    return route;
}

// ---- AppDateField ----------------------------------------------------------------------------

AppDateField::AppDateField(const QString &label, QDate first, QDate last, QWidget *parent)
    : AppFieldFrame(label, 0, parent), m_button(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::medium)),
      m_clear(new AppIconButton(AppIcon::cancel(), QString(), 20)), m_first(first), m_last(last)
{
    auto *control = new QWidget;
    auto *row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::xs);
    m_button->setLeadingIcon(AppIcon::calendar());
    m_button->setExpand(true);
    row->addWidget(m_button, 1);
    m_clear->setIconColor(AppColors::color(AppColors::mutedInk));
    m_clear->hide();
    row->addWidget(m_clear);
    setControl(control, m_button);

    connect(m_button, &AppButton::clicked, this, &AppDateField::open);
    // Clearing is reported just as picking is: m_value stays until the owner sets an invalid date.
    connect(m_clear, &AppIconButton::clicked, this, &AppDateField::cleared);
    refresh();
}

void AppDateField::setValue(QDate value)
{
    m_value = value;
    refresh();
}

// Applies from the next time the picker opens; a value now outside the range is kept and still
// shown.
void AppDateField::setRange(QDate first, QDate last)
{
    m_first = first;
    m_last = last;
}

void AppDateField::setFormat(std::function<QString(QDate)> format)
{
    m_format = std::move(format);
    refresh();
}

void AppDateField::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    refresh();
}

void AppDateField::setClearable(const QString &clearTooltip)
{
    m_clearable = true;
    m_clear->setToolTip(clearTooltip);
    refresh();
}

void AppDateField::refresh()
{
    const QString text = m_value.isValid() ? (m_format ? m_format(m_value) : AppFormatters::of(this).date(m_value))
                                           : m_placeholder;
    m_button->setLabel(text);
    m_button->setAccessibleName(label() + QStringLiteral(", ") + text);
    // Without a value there is nothing to clear, so the button goes even on a clearable field.
    m_clear->setVisible(m_clearable && m_value.isValid());
}

AppOverlayRoute *AppDateField::open()
{
    // m_initial matters just while there is no value. The picker moves its start into the range
    // again, which leaves this one unchanged.
    AppOverlayRoute *route = openAppDatePicker(this, datePickerStart(m_value, m_initial, m_first, m_last), m_first, m_last);
    // The value's type must match what OK passes to close, a QDate, or any_cast throws. With the
    // field as context, a result after its destruction is dropped.
    connect(route, &AppOverlayRoute::finished, this, [this, route] {
        // Closed without a date: nothing changes.
        if (route->value().has_value())
            Q_EMIT changed(std::any_cast<QDate>(route->value()));
    });
    return route;
}

// The date is written anew in the new language, also through a format set with setFormat.
void AppDateField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace velmora
