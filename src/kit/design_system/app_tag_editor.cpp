/*
 * Shows a list of tags as chips above a text field and turns typing and deleting into proposed new
 * lists. Neither adding nor deleting touches `m_tags`: both emit `changed` with the list as it
 * would be, and the chips stay as they are until the owner hands a list back through `setTags`.
 * That call emits nothing, so a slot on `changed` can make it without a loop. Chips are not
 * updated in place: a new list or tooltip function goes through `rebuildChips`, which replaces
 * them.
 */
#include "kit/design_system/app_tag_editor.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

AppTagChip::AppTagChip(const QString &tag, const QString &deleteTooltip, QWidget *parent)
    : QWidget(parent), m_tag(tag), m_delete(new AppIconButton(AppIcon::cancel(), deleteTooltip, 18))
{
    auto *row = new QHBoxLayout(this);
    setStartEndMargins(row, QMargins(12, 0, 2, 0)); // the label side and the delete side
    row->setSpacing(AppGaps::xxs);
    auto *label = new AppText(tag, AppTextStyle::labelMedium);
    label->setMaxLines(1);
    row->addWidget(label, 1, Qt::AlignVCenter);
    m_delete->setTargetSize(30);
    m_delete->setIconColor(AppColors::color(AppColors::mutedInk));
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    setFixedHeight(34);
    connect(m_delete, &AppIconButton::clicked, this, &AppTagChip::deleteRequested);
    setAccessibleName(tag);
}

void AppTagChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1-pixel outline whole inside the widget. At the fixed
    // height of 34 the box is 33 high and the radius 16.5, which makes the ends half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppColors::color(AppColors::line), 1));
    p.setBrush(AppColors::color(AppColors::surface));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

// `m_wrap` is built on `m_chips`, so `m_chips` has to stay declared before it in the class.
AppTagEditor::AppTagEditor(const QString &label, const QStringList &tags, QWidget *parent)
    : QWidget(parent), m_tags(tags), m_label(new AppText(label, AppTextStyle::labelMedium)), m_chips(new QWidget),
      m_wrap(new AppWrapLayout(m_chips, 8, 8)), m_chipsGap(new QWidget), m_field(new AppTextField(QString())),
      m_add(new AppIconButton(AppIcon::add(), QString(), 20))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_label->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(m_label);
    column->addSpacing(AppGaps::s);
    column->addWidget(m_chips);
    m_chipsGap->setFixedHeight(8);
    column->addWidget(m_chipsGap);
    column->addWidget(m_field);
    // With the default action the field's Return handler would move the focus on after
    // `submitted`; `done` keeps it here for the next tag.
    m_field->setInputAction(AppInputAction::done);
    m_add->setIconColor(AppColors::color(AppColors::mutedInk));
    m_field->box()->addTrailing(m_add);
    connect(m_add, &AppIconButton::clicked, this, &AppTagEditor::add);
    connect(m_field, &AppTextField::submitted, this, &AppTagEditor::add);
    rebuildChips();
}

void AppTagEditor::setTags(const QStringList &tags)
{
    m_tags = tags;
    rebuildChips();
}

void AppTagEditor::setLabel(const QString &label)
{
    m_label->setText(label);
}

void AppTagEditor::setHint(const QString &hint)
{
    m_field->setHint(hint);
}

void AppTagEditor::setAddTooltip(const QString &tooltip)
{
    m_add->setToolTip(tooltip);
}

void AppTagEditor::setDeleteTooltip(std::function<QString(const QString &)> tooltip)
{
    m_deleteTooltip = std::move(tooltip);
    rebuildChips();
}

QList<AppTagChip *> AppTagEditor::chips() const
{
    return m_chips->findChildren<AppTagChip *>(QString(), Qt::FindDirectChildrenOnly);
}

void AppTagEditor::add()
{
    const QString tag = m_field->text().trimmed();
    if (tag.isEmpty() || m_tags.contains(tag, Qt::CaseSensitive))
        return;
    m_field->setText(QString());
    Q_EMIT changed(m_tags + QStringList{tag});
}

void AppTagEditor::rebuildChips()
{
    for (AppTagChip *chip : chips()) {
        m_wrap->removeWidget(chip);
        // The click that led here may still be running inside this chip, so its deletion waits for
        // the event loop. Losing its parent now takes it off the screen and out of `chips()`.
        chip->deleteLater();
        chip->setParent(nullptr);
    }
    for (const QString &tag : std::as_const(m_tags)) {
        auto *chip = new AppTagChip(tag, m_deleteTooltip ? m_deleteTooltip(tag) : QString(), m_chips);
        m_wrap->addWidget(chip);
        // The lambda keeps its own copy of the tag and reads `m_tags` at the click, not when the
        // chip was built.
        connect(chip, &AppTagChip::deleteRequested, this, [this, tag] {
            QStringList rest = m_tags;
            rest.removeOne(tag);
            Q_EMIT changed(rest);
        });
    }
    // The gap is a widget so that it can be hidden too: without tags neither takes room above the
    // field.
    m_chips->setVisible(!m_tags.isEmpty());
    m_chipsGap->setVisible(!m_tags.isEmpty());
}

} // namespace velmora
