/*
 * Builds what a page shows when it has no content: a scrollable message with an icon and an
 * optional button, the same message in a card, and a spinner for loading. The message's
 * constructor nests a width-capped column in a page with stretches above and below, so the column
 * is centred when there is room and scrolls when there is not. setAction later swaps the button's
 * label and callback and opens or closes the gap above it; the size methods measure that same
 * column and add the page's inset.
 */
#include "kit/design_system/app_message_view.h"

#include "kit/design_system/app_style.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tap_area.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Used for the page's margins and in the size methods alike; the two must agree, or the reported
// height would not fit the layout.
constexpr int outerInset = 32;

// The column of the message, never wider than 420, centred in the space.
class MessageColumn final : public QWidget {
public:
    using QWidget::QWidget;
    // The page aligns the column to the centre, which gives it its preferred width rather than all
    // the space, so the cap belongs in the hint: 600 becomes 420, 300 stays 300.
    QSize sizeHint() const override
    {
        const QSize own = QWidget::sizeHint();
        return {std::min(own.width(), AppWidths::messageView), own.height()};
    }
};
} // namespace

AppMessageView::AppMessageView(const AppIcon &icon, const QString &title, const QString &message, AppMessageTone tone,
                               QWidget *parent)
    : QScrollArea(parent), m_tone(tone), m_content(new MessageColumn), m_box(new AppFilledBox(AppRadii::dialog)),
      m_icon(new AppIconView(icon, 28, QColor())), m_title(new AppText(title, AppTextStyle::titleLarge)),
      m_message(new AppText(message, AppTextStyle::bodyMedium)), m_button(new AppButton(QString(), AppButtonVariant::secondary))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    AppStyle::makeScrollAreaClear(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    const VelmoraBrand &brand = VelmoraBrand::of(this);
    auto *box = static_cast<AppFilledBox *>(m_box);
    box->setColor(tone == AppMessageTone::error ? AppColors::color(AppColors::errorBackground) : brand.brandSoft);
    m_icon->setColor(tone == AppMessageTone::error ? AppColors::color(AppColors::error) : brand.brand);
    m_box->setFixedSize(64, 64);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_icon, 0, Qt::AlignCenter);

    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setHeading(true);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setColor(AppColors::color(AppColors::mutedInk));

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_box, 0, Qt::AlignHCenter);
    column->addSpacing(AppGaps::xl);
    column->addWidget(m_title);
    column->addSpacing(AppGaps::m);
    column->addWidget(m_message);
    column->addSpacing(AppGaps::xxl);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    m_content->setMaximumWidth(AppWidths::messageView);
    m_button->hide();
    // The second-to-last item is the gap above the button. A layout skips a hidden button but not
    // a spacer, so the gap is closed by hand. setAction finds it by the same index, so the button
    // has to stay the last item.
    column->itemAt(column->count() - 2)->spacerItem()->changeSize(0, 0);
    // Connected once, with m_action read at the click, so setAction can replace the action without
    // reconnecting. Calling an empty std::function would throw, hence the test.
    connect(m_button, &AppButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });

    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(outerInset, outerInset, outerInset, outerInset);
    outer->addStretch(1);
    outer->addWidget(m_content, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    setWidget(page);
    // setWidget turns the background on; the message stands on whatever is behind the view.
    page->setAutoFillBackground(false);
}

void AppMessageView::setIcon(const AppIcon &icon)
{
    m_icon->setIcon(icon);
}

const AppIcon &AppMessageView::icon() const
{
    return m_icon->icon();
}

void AppMessageView::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AppMessageView::setMessage(const QString &message)
{
    m_message->setText(message);
}

void AppMessageView::setAction(const QString &label, std::function<void()> action)
{
    m_action = std::move(action);
    m_button->setLabel(label);
    const bool shown = !label.isEmpty();
    m_button->setVisible(shown);
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    column->itemAt(column->count() - 2)->spacerItem()->changeSize(0, shown ? 24 : 0);
    // A spacer changed in place takes effect once its layout is invalidated; updateGeometry then
    // makes the parent layout ask for the size again.
    column->invalidate();
    updateGeometry();
}

int AppMessageView::heightForWidth(int width) const
{
    // The width left for the column: 400 gives 336, 600 gives 536 and is capped to 420, and a
    // width below the insets still gives 1 rather than a negative number.
    const int inner = std::min(AppWidths::messageView, std::max(1, width - 2 * outerInset));
    QLayout *column = m_content->layout();
    return column->totalHeightForWidth(inner) + 2 * outerInset;
}

QSize AppMessageView::sizeHint() const
{
    // At most 420 + 64 = 484, from which heightForWidth takes the insets off again to measure the
    // column at its capped width.
    const int w = std::min(AppWidths::messageView, m_content->sizeHint().width()) + 2 * outerInset;
    return {w, heightForWidth(w)};
}

QSize AppMessageView::minimumSizeHint() const
{
    // Room for the icon box of 64 and the insets, 128 each way; the rest is reached by scrolling.
    return {2 * outerInset + 64, 2 * outerInset + 64};
}

// ---- AppEmptyCard ----------------------------------------------------------------------------

AppEmptyCard::AppEmptyCard(const AppIcon &icon, const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent), m_card(new AppCard), m_view(new AppEmptyView(icon, title, message))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    m_card->setInset(16);
    m_card->setElevated(true);
    m_card->setChild(m_view);
    // Set on the view rather than on the card, so the 220 does not count the card's inset.
    m_view->setMinimumHeight(220);
}

void AppEmptyCard::setAction(const QString &label, std::function<void()> action)
{
    m_view->setAction(label, std::move(action));
}

// ---- AppLoadingView --------------------------------------------------------------------------

AppLoadingView::AppLoadingView(const QString &label, QWidget *parent)
    : QWidget(parent), m_spinner(new AppSpinner(26, 2.5))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The alignment keeps the spinner at its own size instead of stretching it over the whole
    // view.
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_spinner->setColor(VelmoraBrand::of(this).brand);
    setAccessibleName(label);
}

void AppLoadingView::setLabel(const QString &label)
{
    setAccessibleName(label);
}

} // namespace velmora
