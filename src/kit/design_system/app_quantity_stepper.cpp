/*
 * Draws a pill with two buttons around a number and proposes neighbouring values without changing
 * its own. A click emits `changed`; the number moves only when the owner answers with `setValue`.
 * The setters for value, range, step and format all end in `refresh()`, which updates the text and
 * both buttons' enabled state together.
 */
#include "kit/design_system/app_quantity_stepper.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "i18n/localization/app_formatters.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace velmora {

AppQuantityStepper::AppQuantityStepper(int value, int min, int max, int step, QWidget *parent)
    : QWidget(parent), m_value(value), m_min(min), m_max(max), m_step(std::max(1, step)),
      m_minus(new AppIconButton(AppIcon::remove(), QString(), 18)),
      m_text(new AppText(QString(), AppTextStyle::titleSmall)), m_plus(new AppIconButton(AppIcon::add(), QString(), 18))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (AppIconButton *b : {m_minus, m_plus}) {
        b->setTargetSize(48);
        b->setIconColor(AppColors::color(AppColors::ink));
    }
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setMaxLines(1);
    m_text->setMinimumWidth(36);
    row->addWidget(m_minus);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addWidget(m_plus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_minus, &AppIconButton::clicked, this, [this] {
        if (m_value - m_step >= m_min)
            Q_EMIT changed(m_value - m_step);
    });
    connect(m_plus, &AppIconButton::clicked, this, [this] {
        if (m_value + m_step <= m_max)
            Q_EMIT changed(m_value + m_step);
    });
    refresh();
}

// Emits nothing, so an owner can call it from its `changed` handler without a loop. The value is
// not clamped: 12 in a range of 1 to 10 with step 1 shows 12, minus enabled and plus disabled.
void AppQuantityStepper::setValue(int value)
{
    m_value = value;
    refresh();
}

void AppQuantityStepper::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
    refresh();
}

void AppQuantityStepper::setStep(int step)
{
    // A step of 0 or less becomes 1, so a proposed value differs from the current one.
    m_step = std::max(1, step);
    refresh();
}

void AppQuantityStepper::setTooltips(const QString &decrease, const QString &increase)
{
    m_minus->setToolTip(decrease);
    m_plus->setToolTip(increase);
}

// An empty function brings back the plain integer from `AppFormatters`.
void AppQuantityStepper::setFormat(std::function<QString(int)> format)
{
    m_format = std::move(format);
    refresh();
}

void AppQuantityStepper::refresh()
{
    m_text->setText(m_format ? m_format(m_value) : AppFormatters::of(this).integer(m_value));
    m_text->setMinimumWidth(std::max(36, m_text->sizeHint().width()));
    // The whole step must fit: with value 2, min 1 and step 2, minus would give 0, so it is
    // disabled.
    m_minus->setEnabled(m_value - m_step >= m_min);
    m_plus->setEnabled(m_value + m_step <= m_max);
    m_text->setAccessibleName(m_text->text());
}

void AppQuantityStepper::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(AppColors::fill));
    const QRectF box = QRectF(rect());
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

// The text is stored already formatted, so a new locale shows only once it is written again.
void AppQuantityStepper::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace velmora
