/*
 * Builds a sideways scrolling bar of tabs, and a separate label between two step buttons. The bar
 * holds a scroll area whose widget is the track; the track is the parent of the tabs and paints
 * their pills, reading each tab's selection() and pillRect(). A tap goes from the tab through the
 * bar's `activated` signal to the owner, and the look changes when the owner calls
 * setSelectedIndex. Sizes flow the other way: a tab's new size hint resizes the track through its
 * layout, and the bar watches that resize to ask for new room and bring the selected tab back into
 * view.
 */
#include "kit/design_system/app_tab_bar.h"

#include "kit/design_system/app_style.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_scroll_edge_fade.h"
#include "kit/design_system/app_shadows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace velmora {

namespace {
constexpr int tabMargin = 4;      // the tap area reaches 4 above and below the pill
// With tabMargin on both sides this makes a tab at least 44 high.
constexpr int pillMinHeight = 36;
constexpr int pillPaddingX = 16;
constexpr int pillPaddingY = 8;
constexpr int trackInset = 4;     // the track's inner spacing at the sides
constexpr int selectionMs = 220;
} // namespace

// The grey pill behind the tabs; it also draws each tab's white pill and shadows, which reach
// past the tab's own box.
class AppTabTrack final : public QWidget {
public:
    explicit AppTabTrack(QWidget *parent = nullptr) : QWidget(parent) {}
    // A copy of the bar's list, with plain pointers to tabs that the bar creates and deletes;
    // setTabs must renew it whenever it rebuilds them.
    QList<AppTab *> tabs;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::color(AppColors::fill));
        const double r = height() / 2.0;
        p.drawRoundedRect(QRectF(rect()), r, r);
        const auto shadows = AppShadows::cardOf(this);
        for (AppTab *tab : tabs) {
            const double t = tab->selection();
            // A fully unselected tab has no pill. While the selection moves, two tabs can be above
            // this limit at once, which makes the cross-fade.
            if (t <= 0.001)
                continue;
            // pillRect is in the tab's own coordinates; adding the tab's position turns it into
            // the track's, as the tabs are the track's direct children.
            const QRectF pill = QRectF(tab->pillRect().translated(tab->pos()));
            const double pr = pill.height() / 2;
            // Faded by the painter's opacity rather than the shadows' colours: the blurred
            // shadows are kept per colour, and a colour for every frame of the fade would blur
            // them anew each frame.
            p.setOpacity(t);
            AppShadows::paint(p, pill, pr, *shadows);
            // The brush below carries t in its own alpha. With the painter's opacity left on, t
            // would count twice: at 0.5 the pill would be drawn at 0.25.
            p.setOpacity(1);
            p.setBrush(AppColors::withOpacity(AppColors::surface, t));
            p.drawRoundedRect(pill, pr, pr);
        }
    }
};

// ---- AppTab ----------------------------------------------------------------------------------

AppTab::AppTab(const QString &label, const AppIcon &icon, QWidget *parent)
    : AppTapArea(parent), m_icon(new AppIconView(icon, 16, QColor(), this)),
      m_text(new AppText(label, AppTextStyle::labelMedium, this))
{
    m_icon->setVisible(!icon.isNull());
    m_text->setMaxLines(1);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_selection = v.toDouble();
        // The pill is painted by the parent track, so it is the parent that has to repaint for
        // each step of the fade.
        if (parentWidget())
            parentWidget()->update();
    });
    refreshColors();
}

QString AppTab::label() const
{
    return m_text->text();
}

void AppTab::setContent(const QString &label, const AppIcon &icon)
{
    if (label == m_text->text() && icon == m_icon->icon())
        return;
    m_text->setText(label);
    m_icon->setIcon(icon);
    m_icon->setVisible(!icon.isNull());
    setAccessibleName(label);
    // A resize event comes only if the size changes, so the new content is placed here in case the
    // tab keeps its size.
    placeContent();
    updateGeometry();
}

void AppTab::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Text and icon colours and the weight switch at once; only the pill behind them fades.
    refreshColors();
    const int duration = AppMotion::duration(selectionMs);
    m_animation.stop();
    if (duration > 0 && isVisible()) {
        // Starts from the current value, so a tab deselected in the middle of its fade goes back
        // from there without a jump.
        m_animation.setStartValue(m_selection);
        m_animation.setEndValue(selected ? 1.0 : 0.0);
        m_animation.setDuration(duration);
        m_animation.start();
    } else {
        m_selection = selected ? 1 : 0;
        if (parentWidget())
            parentWidget()->update();
    }
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void AppTab::refreshColors()
{
    const QColor muted = AppColors::color(AppColors::mutedInk);
    m_icon->setColor(m_selected ? VelmoraBrand::of(this).brand : muted);
    m_text->setColor(m_selected ? AppColors::color(AppColors::ink) : muted);
    m_text->setWeight(m_selected ? 600 : 500);
    // The weight set above can change the text's width, so the layout has to measure the tab again
    // and the content has to be centred anew.
    updateGeometry();
    placeContent();
}

QSize AppTab::sizeHint() const
{
    // A 50 x 20 text with an icon gives a content of 72 (50 + 16 + 6) and a width of 104. The pill
    // is 36 high (20 + 2 * 8, also the minimum) and the tab 44.
    const QSize text = m_text->sizeHint();
    int content = text.width();
    // isVisibleTo tells whether the icon would show if the tab did, so the measure is right before
    // the tab is on screen, when isVisible would still be false.
    if (m_icon->isVisibleTo(this))
        content += 16 + 6;
    const int pillHeight = std::max(pillMinHeight, std::max(text.height(), 16) + 2 * pillPaddingY);
    return {content + 2 * pillPaddingX, pillHeight + 2 * tabMargin};
}

QRect AppTab::pillRect() const
{
    // Only the height is trimmed; the pill is as wide as the tab.
    return rect().adjusted(0, tabMargin, 0, -tabMargin);
}

void AppTab::placeContent()
{
    const QRect pill = pillRect();
    const QSize text = m_text->sizeHint();
    const bool withIcon = m_icon->isVisibleTo(this);
    const int content = text.width() + (withIcon ? 22 : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // x runs in reading order for both directions, and `place` mirrors it when needed. In a
    // 104-wide pill with a 50-wide text and an icon, x starts at 16; the icon goes to 16 and the
    // text to 38, or right to left to 72 and 16.
    int x = pill.left() + (pill.width() - content) / 2;
    const auto place = [&](QWidget *w, int width, int height) {
        // QRect::right() is one less than the real edge, hence the + 1.
        const int left = rtl ? pill.right() + 1 - (x - pill.left()) - width : x;
        w->setGeometry(left, pill.top() + (pill.height() - height) / 2, width, height);
        x += width;
    };
    if (withIcon) {
        place(m_icon, 16, 16);
        x += 6;
    }
    place(m_text, text.width(), text.height());
}

void AppTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void AppTab::paintEvent(QPaintEvent *)
{
    // The pill itself is drawn by the track; here: the hover and focus marks.
    QPainter p(this);
    const QRectF pill = QRectF(pillRect());
    paintTapMarks(p, pill, pill.height() / 2);
}

bool AppTab::event(QEvent *event)
{
    switch (event->type()) {
    // refreshColors also places the content again, which is what a change of direction needs.
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        refreshColors();
        break;
    case QEvent::FocusIn:
        // A tab reached with the keyboard is scrolled into view.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                // The nearest scroll area around the tab is the only one moved, with 8 to spare at
                // the sides.
                scroll->ensureWidgetVisible(this, 8, 0);
                break;
            }
        }
        break;
    default:
        break;
    }
    return AppTapArea::event(event);
}

// ---- AppTabBar -------------------------------------------------------------------------------

namespace {
// Turns the vertical wheel into sideways scrolling over a track that only scrolls sideways.
class SidewaysWheel final : public QObject {
public:
    // Owned by the scroll area it points to, so the pointer stays valid for the filter's whole
    // life.
    SidewaysWheel(QScrollArea *scroll) : QObject(scroll), m_scroll(scroll) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_scroll->horizontalScrollBar();
        // With nothing to scroll the event passes on, so a page around the tabs can still use the
        // wheel.
        if (bar->maximum() <= 0)
            return false;
        // Pixel deltas are used as they come. A usual wheel notch has an angle delta of 120 and
        // becomes 60 pixels.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 2 : wheel->pixelDelta();
        // The stronger axis wins, and a tie goes to the vertical one.
        const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        const bool rtl = m_scroll->layoutDirection() == Qt::RightToLeft;
        bar->setValue(bar->value() + (rtl ? step : -step));
        // Taken even when the bar is already at an end, so the surroundings do not start scrolling
        // in the middle of a gesture.
        return true;
    }

private:
    QScrollArea *m_scroll;
};
} // namespace

void scrollSidewaysOnWheel(QScrollArea *scroll)
{
    scroll->viewport()->installEventFilter(new SidewaysWheel(scroll));
}

AppTabBar::AppTabBar(QWidget *parent) : AppTabBar({}, -1, parent) {}

// The row is built on m_track, so m_track has to stay declared before m_row in the class: members
// are initialised in that order.
AppTabBar::AppTabBar(const QList<Tab> &tabs, int selectedIndex, QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea(this)), m_track(new AppTabTrack), m_row(new QHBoxLayout(m_track))
{
    m_row->setContentsMargins(trackInset, 0, trackInset, 0);
    m_row->setSpacing(0);
    // Holds the track at its layout's size hint. Together with the scroll area not resizing its
    // widget, this lets the track be wider than the bar, which is what makes it scroll.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_track);
    m_track->setAutoFillBackground(false); // setWidget turned it on
    AppStyle::makeScrollAreaClear(m_scroll);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_track->setAutoFillBackground(false);
    m_scroll->viewport()->installEventFilter(new SidewaysWheel(m_scroll));
    m_edgeFade = new AppScrollEdgeFade(m_scroll);
    // The track sizes itself to its tabs (new labels, another font): the bar asks for that size.
    m_track->installEventFilter(this);
    // The bar may be squeezed below the width of its tabs but does not stretch beyond it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The tabs must exist first, as setSelectedIndex checks the index against them.
    setTabs(tabs);
    setSelectedIndex(selectedIndex);
}

void AppTabBar::setTabs(const QList<Tab> &tabs)
{
    // As many tabs as before (the same tabs in another language, or again): shown in place,
    // without making every tab again.
    if (tabs.size() == m_tabs.size() && !tabs.isEmpty()) {
        for (int i = 0; i < tabs.size(); ++i)
            m_tabs[i]->setContent(tabs[i].label, tabs[i].icon);
        // Runs the pending layout now, so the track is measured with the new labels rather than
        // the old ones.
        m_row->activate();
        m_track->adjustSize();
        updateGeometry();
        return;
    }
    qDeleteAll(m_tabs);
    m_tabs.clear();
    for (int i = 0; i < tabs.size(); ++i) {
        auto *tab = new AppTab(tabs[i].label, tabs[i].icon, m_track);
        m_row->addWidget(tab);
        // A child made after its parent was shown stays hidden until shown itself (the layout
        // would show it only later, after the track had been measured without it).
        tab->show();
        // The index is captured by value and stays right because tabs keep their places until a
        // rebuild replaces them all.
        connect(tab, &AppTab::tapped, this, [this, i] { Q_EMIT activated(i); });
        m_tabs.append(tab);
    }
    // Until this line the track still points to the deleted tabs, so it has to come before the
    // next paint.
    m_track->tabs = m_tabs;
    // The selection is applied again to the new tabs and kept if it still fits: going from four
    // tabs to three, index 1 stays selected while index 3 becomes -1.
    const int selected = m_selected;
    m_selected = -1;
    setSelectedIndex(selected);
    m_row->activate();
    m_track->adjustSize();
    updateGeometry();
}

void AppTabBar::setSelectedIndex(int index)
{
    // Any index outside the list means no tab is selected, including the -1 that indexOf gives for
    // a missing value.
    if (index < 0 || index >= m_tabs.size())
        index = -1;
    m_selected = index;
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setSelected(i == index);
    // A bar that is not visible yet has no settled geometry to scroll in; the resize handlers
    // reveal the tab later.
    if (index >= 0 && isVisible())
        m_scroll->ensureWidgetVisible(m_tabs[index], 8, 0);
}

bool AppTabBar::isScrollable() const
{
    // The scroll bar is never shown, but its range still tells how far the track reaches past the
    // viewport.
    return m_scroll->horizontalScrollBar()->maximum() > 0;
}

QSize AppTabBar::sizeHint() const
{
    return m_track->sizeHint();
}

QSize AppTabBar::minimumSizeHint() const
{
    // A 300-wide track lets the bar shrink to 96 and scroll; a 60-wide one is never cut below its
    // own 60.
    return {std::min(m_track->sizeHint().width(), 96), m_track->sizeHint().height()};
}

bool AppTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_track && event->type() == QEvent::Resize) {
        updateGeometry();
        revealSelected(); // tabs measured anew (shown, another font) move the selected one
    }
    return QWidget::eventFilter(watched, event);
}

void AppTabBar::revealSelected()
{
    if (m_selected >= 0 && m_selected < m_tabs.size())
        m_scroll->ensureWidgetVisible(m_tabs[m_selected], 8, 0);
}

void AppTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area is in no layout, so it is fitted to the bar by hand. This comes before the
    // reveal, which needs the new viewport width.
    m_scroll->setGeometry(rect());
    revealSelected();
}

// ---- AppPeriodSwitcher -----------------------------------------------------------------------

namespace {
// The period's label: at least 132 wide (or as wide as its text), narrower only when space is short.
class PeriodLabel final : public AppText {
public:
    PeriodLabel(const QString &text) : AppText(text, AppTextStyle::titleMedium) {}
    QSize sizeHint() const override
    {
        const QSize own = AppText::sizeHint();
        // A text 90 wide asks for 132, so the buttons stay put between short labels; one 180 wide
        // asks for 180.
        return {std::max(own.width(), 132), own.height()};
    }
    // The small minimum is what lets a layout shrink the label below the width it asks for.
    QSize minimumSizeHint() const override { return {24, AppText::minimumSizeHint().height()}; }
};
} // namespace

AppPeriodSwitcher::AppPeriodSwitcher(const QString &label, const QString &previousTooltip,
                                     const QString &nextTooltip, QWidget *parent)
    : QWidget(parent), m_previous(new AppIconButton(AppIcon::chevronLeft(), previousTooltip)),
      m_label(new PeriodLabel(label)),
      m_next(new AppIconButton(AppIcon::chevronRight(), nextTooltip))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_previous, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    row->addWidget(m_next, 0, Qt::AlignVCenter);
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setMaxLines(1);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The stored action is looked up at each click, so setOnPrevious can replace it without
    // connecting again.
    connect(m_previous, &AppIconButton::clicked, this, [this] {
        if (m_onPrevious)
            m_onPrevious();
    });
    connect(m_next, &AppIconButton::clicked, this, [this] {
        if (m_onNext)
            m_onNext();
    });
    // Both start disabled because no action is set yet; setOnPrevious and setOnNext enable them.
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    setLabel(label);
}

void AppPeriodSwitcher::setLabel(const QString &label)
{
    m_label->setText(label);
}

QString AppPeriodSwitcher::label() const
{
    return m_label->text();
}

void AppPeriodSwitcher::setTooltips(const QString &previousTooltip, const QString &nextTooltip)
{
    m_previous->setToolTip(previousTooltip);
    m_next->setToolTip(nextTooltip);
}

void AppPeriodSwitcher::setOnPrevious(std::function<void()> action)
{
    m_onPrevious = std::move(action);
    // Tests the member, since `action` has been moved from by now. An empty function disables the
    // button again.
    m_previous->setEnabled(bool(m_onPrevious));
}

void AppPeriodSwitcher::setOnNext(std::function<void()> action)
{
    m_onNext = std::move(action);
    m_next->setEnabled(bool(m_onNext));
}

} // namespace velmora
