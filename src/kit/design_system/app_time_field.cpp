/*
 * Shows a time of day in a form field and lets the user choose another in a dialog. The field
 * opens the picker with its value; OK closes the overlay route with a LocalTime, which the field
 * passes on through `changed`. It does not keep the new time itself: the owner answers with
 * `setValue`. Inside the picker each unit holds its own number and the picker holds the half of
 * the day, so `time()` joins the three. The `refresh` methods set the texts again when the locale
 * changes.
 */
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_overlay_keys.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/design_system/velmora_brand.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace velmora {

namespace {

// The number box of a time unit: focusable, drawn in the fill colour (the brand's soft colour
// while focused), the number in display large.
class NumberBox final : public QWidget {
public:
    explicit NumberBox(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(96, 72);
    }
    // Whoever sets this must also call update(); the box does not notice a change.
    QString text;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VelmoraBrand &brand = VelmoraBrand::of(this);
        const bool focused = hasFocus();
        p.setPen(focused ? QPen(brand.brand, 2) : Qt::NoPen);
        p.setBrush(focused ? brand.brandSoft : AppColors::color(AppColors::fill));
        // The pen is 2 wide and centred on the outline, so an inset of 1 keeps the whole focus
        // ring inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppRadii::control, AppRadii::control);
        p.setPen(focused ? brand.brandDark : AppColors::color(AppColors::ink));
        QFont font = AppTypography::font(AppTextStyle::displayLarge);
        p.setFont(font);
        p.drawText(rect(), Qt::AlignCenter, text);
    }
    void focusInEvent(QFocusEvent *e) override
    {
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }
};

} // namespace

// ---- AppTimeUnit -----------------------------------------------------------------------------

AppTimeUnit::AppTimeUnit(int value, int min, int max, int step, QWidget *parent)
    : QWidget(parent), m_value(value), m_min(min), m_max(max), m_step(step),
      m_up(new AppIconButton(AppIcon::expandLess(), QString(), 24)), m_box(new NumberBox),
      m_down(new AppIconButton(AppIcon::expandMore(), QString(), 24))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    // The arrows take no focus, so a click on them leaves the keyboard with the number box.
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_up, 0, Qt::AlignHCenter);
    column->addWidget(m_box, 0, Qt::AlignHCenter);
    column->addWidget(m_down, 0, Qt::AlignHCenter);
    m_box->installEventFilter(this);
    // `this->` is needed: the constructor's parameter `step` hides the method.
    connect(m_up, &AppIconButton::clicked, this, [this] { this->step(m_step); });
    connect(m_down, &AppIconButton::clicked, this, [this] { this->step(-m_step); });
    setValue(value);
}

// Clamps to the range and emits nothing, so a caller can set or redraw a value without an echo;
// `step` and typing emit on their own.
void AppTimeUnit::setValue(int value)
{
    m_value = std::clamp(value, m_min, m_max);
    const QString two = QString::number(m_value).rightJustified(2, u'0');
    // The cast holds because the constructor made `m_box` a NumberBox. Only the drawn text gets
    // the locale's digits; the accessible name keeps the plain ones.
    static_cast<NumberBox *>(m_box)->text = AppFormatters::of(this).localizeDigits(two);
    m_box->setAccessibleName(two);
    m_box->update();
}

void AppTimeUnit::step(int by)
{
    // The units go round: past 12 comes 1, past 59 comes 0.
    const int span = m_max - m_min + 1;
    // In C++ the remainder of a negative number is not positive, hence the second round. Hour 1
    // stepped by -1 gives (1 - 1 - 1) % 12 = -1, then 11, then 12 once `m_min` is added back.
    const int next = ((m_value - m_min + by) % span + span) % span + m_min;
    setValue(next);
    Q_EMIT valueChanged(m_value);
}

bool AppTimeUnit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        // Each wheel event is one step whatever its size. A purely sideways one steps nothing but
        // is still taken, so a scroll area behind does not move.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            step(delta > 0 ? m_step : -m_step);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up) {
            step(m_step);
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            step(-m_step);
            return true;
        }
        // Keys whose text is not a single digit, such as Enter, fall through to the base class and
        // stay available to the dialog.
        const QString digit = westernDigits(key->text());
        if (digit.size() == 1 && digit[0].isDigit()) {
            // Two digits typed within a second make one number.
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // The second counts from the digit before, and a number that already has two digits is
            // not extended.
            if (now - m_typedAt > 1000 || m_typed.size() >= 2)
                m_typed.clear();
            m_typedAt = now;
            m_typed += digit;
            int typed = m_typed.toInt();
            // A pair beyond the range keeps only its last digit: for hours, 1 then 2 gives 12, but
            // 1 then 5 gives 15, so 5 is taken and may start the next pair.
            if (typed > m_max) {
                typed = digit.toInt();
                m_typed = digit;
            }
            // A leading 0 is below the hour's minimum, so the value stays, but the 0 is
            // remembered: 0 then 7 reads as 7.
            if (typed >= m_min && typed <= m_max) {
                setValue(typed);
                Q_EMIT valueChanged(m_value);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- AppTimePicker ---------------------------------------------------------------------------

AppTimePicker::AppTimePicker(LocalTime initial, QWidget *parent)
    : QWidget(parent), m_hour(new AppTimeUnit(initial.hour() % 12 == 0 ? 12 : initial.hour() % 12, 1, 12, 1)),
      m_minute(new AppTimeUnit(initial.minute(), 0, 59, 1)),
      m_am(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_pm(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small)),
      m_cancel(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)),
      m_ok(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium)), m_afternoon(initial.hour() >= 12)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(0);
    auto *select = new AppText(QString(), AppTextStyle::labelMedium);
    // `refresh` finds this text by its name, so change both together.
    select->setObjectName(QStringLiteral("selectTime"));
    select->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(select);
    column->addSpacing(AppGaps::xl);

    // Hours and minutes read left to right in both languages, as clocks do.
    auto *clock = new QWidget;
    clock->setLayoutDirection(Qt::LeftToRight);
    auto *row = new QHBoxLayout(clock);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::m);
    row->addWidget(m_hour);
    auto *colon = new AppText(QStringLiteral(":"), AppTextStyle::displayLarge);
    colon->setMaxLines(1);
    row->addWidget(colon, 0, Qt::AlignVCenter);
    row->addWidget(m_minute);
    auto *half = new QVBoxLayout;
    half->setSpacing(AppGaps::m);
    half->addStretch(1);
    m_am->setExpand(true);
    m_pm->setExpand(true);
    m_am->setMinimumWidth(56);
    m_pm->setMinimumWidth(56);
    half->addWidget(m_am);
    half->addWidget(m_pm);
    half->addStretch(1);
    row->addSpacing(AppGaps::m);
    row->addLayout(half);
    column->addWidget(clock, 0, Qt::AlignHCenter);
    column->addSpacing(AppGaps::xl);

    auto *actions = new QWidget;
    auto *wrap = new AppWrapLayout(actions, 8, 8);
    wrap->setLineAlignment(Qt::AlignTrailing);
    wrap->addWidget(m_cancel);
    wrap->addWidget(m_ok);
    column->addWidget(actions);

    connect(m_am, &AppButton::clicked, this, [this] { setAfternoon(false); });
    connect(m_pm, &AppButton::clicked, this, [this] { setAfternoon(true); });
    // The route is looked up at the click, as the picker is built before the overlay that shows
    // it. Outside an overlay the button does nothing.
    connect(m_cancel, &AppButton::clicked, this, [this] {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->dismiss();
    });
    // `AppTimeField::open` casts this value back to LocalTime, so the type handed over here must
    // stay the same.
    connect(m_ok, &AppButton::clicked, this, [this] {
        if (AppOverlayRoute *route = AppOverlayRoute::of(this))
            route->close(time());
    });
    refresh();
    // Focus given to the picker goes to the hour, so a digit typed right after opening changes it.
    setFocusProxy(m_hour->numberBox());
}

LocalTime AppTimePicker::time() const
{
    // Undoes the constructor's split: 12 becomes 0, so 12 in the morning is hour 0, 12 in the
    // afternoon is 12 and 3 in the afternoon is 15.
    const int hour12 = m_hour->value() % 12;
    return LocalTime(hour12 + (m_afternoon ? 12 : 0), m_minute->value());
}

void AppTimePicker::setAfternoon(bool pm)
{
    // The hour keeps its number. Stepping it past 12 does not come here, so 12 stepped to 1 stays
    // in the same half.
    m_afternoon = pm;
    refresh();
}

void AppTimePicker::refresh()
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    if (auto *select = findChild<AppText *>(QStringLiteral("selectTime")))
        select->setText(kit.pickerSelectTime());
    m_am->setLabel(kit.pickerAnteMeridiem());
    m_pm->setLabel(kit.pickerPostMeridiem());
    m_am->setVariant(m_afternoon ? AppButtonVariant::outline : AppButtonVariant::secondary);
    m_pm->setVariant(m_afternoon ? AppButtonVariant::secondary : AppButtonVariant::outline);
    // The accessible name is just the number, so the description tells hour from minute.
    m_hour->numberBox()->setAccessibleDescription(kit.pickerHour());
    m_minute->numberBox()->setAccessibleDescription(kit.pickerMinute());
    for (AppTimeUnit *unit : {m_hour, m_minute}) {
        unit->increaseButton()->setToolTip(kit.pickerIncrease());
        unit->decreaseButton()->setToolTip(kit.pickerDecrease());
        // Setting the same value redraws the digits for the locale and emits nothing.
        unit->setValue(unit->value());
    }
    m_cancel->setLabel(kit.cancel());
    m_ok->setLabel(kit.pickerOk());
}

void AppTimePicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}

AppOverlayRoute *openAppTimePicker(QWidget *context, LocalTime initial)
{
    auto *picker = new AppTimePicker(initial);
    // The picker has no parent yet and cannot inherit a locale, so it takes that of the widget
    // that opens it, before the overlay shows it.
    picker->setLocale(context->locale());
    AppOverlayRoute *route = openAppOverlay(context, picker, AppOverlayKind::dialog);
    // Enter confirms the time, from either number box.
    setOverlayDefaultAction(route, picker->okButton());
    picker->setFocus(Qt::PopupFocusReason);
    return route;
}

// ---- AppTimeField ----------------------------------------------------------------------------

AppTimeField::AppTimeField(const QString &label, LocalTime value, QWidget *parent)
    : AppFieldFrame(label, 16, parent), m_box(new AppInputBox), m_shown(new AppText(QString(), AppTextStyle::bodyLarge)),
      m_value(value)
{
    m_shown->setMaxLines(1);
    // Clicks on the text pass through to `m_box`, the widget given to `activateOn`.
    m_shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_box->setEditor(m_shown);
    auto *icon = new AppIconView(AppIcon::schedule(), 18, AppColors::color(AppColors::faintInk));
    icon->setFixedSize(40, 24);
    m_box->addTrailing(icon);
    m_box->setFixedHeight(AppInputBox::singleLineHeight());
    setControl(m_box);
    activateOn(m_box);
    refresh();
}

void AppTimeField::setValue(LocalTime value)
{
    m_value = value;
    refresh();
}

void AppTimeField::frameChanged()
{
    // The label is part of the accessible name, so `refresh` runs here as well as the update of
    // the error state.
    m_box->setError(!error().isEmpty());
    refresh();
}

void AppTimeField::refresh()
{
    m_shown->setText(AppFormatters::of(this).time(m_value.toQTime()));
    m_box->setAccessibleName(label() + QStringLiteral(", ") + m_shown->text());
}

AppOverlayRoute *AppTimeField::open()
{
    AppOverlayRoute *route = openAppTimePicker(this, m_value);
    // With `this` as the context the connection ends if the field is destroyed while the picker is
    // open. A route that finishes without a value emits nothing.
    connect(route, &AppOverlayRoute::finished, this, [this, route] {
        if (route->value().has_value())
            Q_EMIT changed(std::any_cast<LocalTime>(route->value()));
    });
    return route;
}

void AppTimeField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        refresh();
    // The fixed height was worked out under the old theme; `AppTheme::apply` sends this event to
    // the live widgets, and the height is asked again.
    if (event->type() == QEvent::StyleChange)
        m_box->setFixedHeight(AppInputBox::singleLineHeight());
    QWidget::changeEvent(event);
}

} // namespace velmora
