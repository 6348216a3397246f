/*
 * Builds what the public pages share: a frame with a fixed-height bar over a replaceable body, a
 * scroll area whose margins and column width follow the window size, and a message card inside
 * such a scroll. Bar and scroll take their side margins from the same marginFor, and each watches
 * the window size for itself. The frame keeps its title as optional text and writes it to the
 * labels in refresh, which runs at construction, on a new title and on a language change. A
 * message shows the strings it was given when it was made.
 */
#include "features/public_booking/presentation/widgets/public_frame.h"

#include "i18n/app_texts/public_booking_texts.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_text.h"
#include "kit/language/language_controls.h"
#include "kit/widgets/async_views.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {
constexpr int publicBarHeight = 64;
} // namespace

// ---- PublicScroll ------------------------------------------------------------------------------

PublicScroll::PublicScroll(QWidget *child, QWidget *parent) : QScrollArea(parent), m_child(child)
{
    // Lets the inner widget follow the viewport's width. Otherwise it would keep its own size, and
    // the margins and the centring below would not react to the window.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(inner);
    row->setSpacing(0);
    m_column = new QWidget;
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    // Takes the spare height, so a child shorter than the viewport can sit at the top.
    column->addStretch(1);
    // The 1 : 1000 : 1 stretches give the column nearly all the width until it reaches its
    // maximum; the rest then goes equally to both sides and centres it. With the expanded values
    // in a viewport 1400 wide, 32 on each side leaves 1336, the column takes 1100 and 118 stays
    // free on either side.
    row->addStretch(1);
    row->addWidget(m_column, 1000);
    row->addStretch(1);
    setWidget(inner);
    WindowSizeWatcher *watcher = WindowSizeWatcher::watch(this, [this](WindowSize size) { arrange(size); });
    // The callback above serves later changes; this call sets the margins and the limit for the
    // size the window has now. It has to come after setWidget, because arrange goes through
    // widget()->layout().
    arrange(watcher->current());
}

int PublicScroll::marginFor(WindowSize size)
{
    switch (size) {
    case WindowSize::compact: return 16;
    case WindowSize::medium: return 24;
    // Expanded leaves the switch for the return below, so every path returns a margin, and a value
    // outside the named sizes would get 32 too.
    case WindowSize::expanded: break;
    }
    return 32;
}

int PublicScroll::widthLimitFor(WindowSize size)
{
    return size == WindowSize::expanded ? 1100 : 720;
}

int PublicScroll::margin() const
{
    // Reading one side is enough, as arrange sets all four margins to the same value.
    return widget()->layout()->contentsMargins().left();
}

int PublicScroll::contentWidthLimit() const
{
    return m_column->maximumWidth();
}

void PublicScroll::arrange(WindowSize size)
{
    const int margin = marginFor(size);
    widget()->layout()->setContentsMargins(margin, margin, margin, margin);
    m_column->setMaximumWidth(widthLimitFor(size));
}

// ---- PublicMessage -----------------------------------------------------------------------------

PublicMessage::PublicMessage(const AppIcon &icon, const QString &title, const QString &message, QWidget *parent)
    : PublicScroll(new AppEmptyCard(icon, title, message), parent)
{
    // The cast holds because the constructor has just handed an AppEmptyCard to the base class as
    // its child. If another type is passed up there, this line must change with it.
    m_card = static_cast<AppEmptyCard *>(child());
}

void PublicMessage::setAction(const QString &label, std::function<void()> action)
{
    m_card->setAction(label, std::move(action));
}

QString PublicMessage::title() const
{
    return m_card->view()->titleText()->text();
}

QString PublicMessage::message() const
{
    return m_card->view()->messageText()->text();
}

AppButton *PublicMessage::actionButton() const
{
    AppButton *button = m_card->view()->actionButton();
    // A button that exists but is hidden counts as none. isHidden looks at the button's own flag,
    // while isVisible would also be false as long as the page around it has not been shown.
    return button && !button->isHidden() ? button : nullptr;
}

// The context only serves to look up the texts in its language. The message is made without a
// parent, so the caller has to place it, for example with PublicFrame::setBody, or delete it.
PublicMessage *publicLoadFailure(const QWidget *context, const FailurePtr &failure, std::function<void()> retry)
{
    auto *message = new PublicMessage(AppIcon::errorOutline(), PublicBookingTexts::of(context).bookPageFailed(),
                                      failureTextFor(context, failure));
    message->setAction(VelmoraKitLocalizations::of(context).tryAgain(), std::move(retry));
    return message;
}

// ---- PublicFrame -------------------------------------------------------------------------------

PublicFrame::PublicFrame(QWidget *parent)
    : QWidget(parent), m_bar(new QWidget), m_titleText(new AppText(QString(), AppTextStyle::titleMedium)),
      m_caption(new AppText(QString(), AppTextStyle::bodySmall)), m_toggle(new LanguageToggle)
{
    m_bar->setObjectName(QStringLiteral("publicBar"));
    // A plain child widget paints no background of its own, so the bar needs both auto-fill and a
    // Window colour in its palette to stand out from the page colour that the frame paints behind
    // it.
    m_bar->setAutoFillBackground(true);
    QPalette bar = m_bar->palette();
    bar.setColor(QPalette::Window, AppColors::color(AppColors::surface));
    m_bar->setPalette(bar);
    m_bar->setFixedHeight(publicBarHeight);
    m_titleText->setMaxLines(1);
    m_titleText->setHeading(true);
    m_caption->setColor(AppColors::color(AppColors::mutedInk));

    // Equal stretches above and below centre the text in the bar. A hidden title takes no room in
    // the layout, so the caption alone is centred as well.
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addStretch(1);
    names->addWidget(m_titleText);
    names->addWidget(m_caption);
    names->addStretch(1);
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->addLayout(names, 1);
    barRow->addWidget(m_toggle, 0, Qt::AlignVCenter);
    // Only the side margins follow the window. The vertical ones stay 0, which leaves the full
    // fixed height to the centred names and the language switch.
    WindowSizeWatcher *watcher = WindowSizeWatcher::watch(this, [barRow](WindowSize size) {
        const int margin = PublicScroll::marginFor(size);
        barRow->setContentsMargins(margin, 0, margin, 0);
    });
    const int margin = PublicScroll::marginFor(watcher->current());
    barRow->setContentsMargins(margin, 0, margin, 0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    refresh();
}

void PublicFrame::setTitle(const std::optional<QString> &title)
{
    m_title = title;
    refresh();
}

void PublicFrame::setBody(QWidget *body)
{
    // Without this return, setting the current body again would schedule it for deletion and then
    // put it back in the layout.
    if (body == m_body)
        return;
    if (m_body)
        m_body->deleteLater();
    // deleteLater waits for the event loop, so the old body is hidden at once; otherwise it would
    // share the column with the new one until then. m_body is a QPointer and turns null if the
    // body is destroyed elsewhere, which makes these checks hold in that case too.
    if (m_body)
        m_body->hide();
    m_body = body;
    // The stretch of 1 gives the body all the height the bar leaves. The layout also makes the
    // frame its parent. A null body just leaves the frame without one.
    if (body)
        static_cast<QVBoxLayout *>(layout())->addWidget(body, 1);
}

void PublicFrame::refresh()
{
    const PublicBookingTexts &texts = PublicBookingTexts::of(this);
    // A name made only of spaces counts as no name. The caption then takes over the title's style
    // and the full ink colour instead of standing small and muted under an empty line.
    const bool named = m_title && !m_title->trimmed().isEmpty();
    m_titleText->setVisible(named);
    if (named)
        m_titleText->setText(BidiText::isolated(this, *m_title));
    m_caption->setText(texts.bookRequestCaption());
    m_caption->setTextStyle(named ? AppTextStyle::bodySmall : AppTextStyle::titleMedium);
    m_caption->setColor(AppColors::color(named ? AppColors::mutedInk : AppColors::ink));
}

void PublicFrame::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The labels hold copies of the texts, so they have to be filled again when the language
    // changes.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void PublicFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::color(AppColors::page));
    painter.setPen(AppColors::color(AppColors::line));
    const int y = m_bar->geometry().bottom();
    painter.drawLine(0, y, width(), y);
}

} // namespace velmora
