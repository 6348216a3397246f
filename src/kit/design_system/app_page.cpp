#include "kit/design_system/app_page.h"
#include "kit/design_system/app_detail_side.h"

#include "platform/async/fire_and_forget.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_items_layout.h"
#include "kit/design_system/app_spinner.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/responsive/window_size.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace velmora {

// ---- AppPageHeader ---------------------------------------------------------------------------

// The title column at the start and the actions at the end of one line, both standing on its
// bottom; when the two do not fit side by side, the actions wrap under the title, 12 below it.
class HeaderLayout final : public AppItemsLayout {
public:
    using AppItemsLayout::AppItemsLayout;

    bool oneLine(int width) const
    {
        QLayoutItem *actions = m_items.value(1);
        if (!actions || actions->isEmpty())
            return true;
        return m_items[0]->sizeHint().width() + 16 + actions->sizeHint().width() <= width;
    }
    QSize minimumSize() const override
    {
        return QSize(m_items.isEmpty() ? 0 : m_items[0]->minimumSize().width(), 0);
    }

protected:
    int arrange(const QRect &rect, bool apply) const override
    {
        if (m_items.isEmpty())
            return 0;
        QLayoutItem *title = m_items[0];
        QLayoutItem *actions = m_items.value(1);
        const int width = rect.width();
        if (!actions || actions->isEmpty()) {
            const int h = heightOf(title, width);
            if (apply)
                title->setGeometry(QRect(rect.x(), rect.y(), width, h));
            return h;
        }
        if (oneLine(width)) {
            const int aw = actions->sizeHint().width();
            const int tw = width - 16 - aw;
            const int th = heightOf(title, tw);
            const int ah = heightOf(actions, aw);
            const int line = std::max(th, ah);
            if (apply) {
                title->setGeometry(placed(rect, QRect(rect.x(), rect.y() + line - th, tw, th)));
                actions->setGeometry(placed(rect, QRect(rect.right() + 1 - aw, rect.y() + line - ah, aw, ah)));
            }
            return line;
        }
        const int th = heightOf(title, width);
        const int ah = heightOf(actions, width);
        if (apply) {
            title->setGeometry(QRect(rect.x(), rect.y(), width, th));
            actions->setGeometry(QRect(rect.x(), rect.y() + th + 12, width, ah));
        }
        return th + 12 + ah;
    }
};

AppPageHeader::AppPageHeader(const QString &title, QWidget *parent)
    : QWidget(parent), m_titleColumn(new QWidget), m_title(new AppText(title, AppTextStyle::displayMedium)),
      m_subtitle(new AppText(QString(), AppTextStyle::bodyLarge)), m_actions(new QWidget),
      m_layout(new HeaderLayout(this))
{
    m_title->setHeading(true);
    m_subtitle->setColor(AppColors::color(AppColors::mutedInk));
    auto *column = new QVBoxLayout(m_titleColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    m_subtitle->hide();
    new AppWrapLayout(m_actions, 8, 8);
    m_actions->hide();
    m_layout->addWidget(m_titleColumn);
    m_layout->addWidget(m_actions);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AppPageHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AppPageHeader::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void AppPageHeader::setActions(const QList<QWidget *> &actions)
{
    QLayout *wrap = m_actions->layout();
    while (QLayoutItem *item = wrap->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (QWidget *action : actions)
        addAction(action);
    m_actions->setVisible(!actions.isEmpty());
}

void AppPageHeader::addAction(QWidget *action)
{
    m_actions->layout()->addWidget(action);
    m_actions->show();
}

bool AppPageHeader::actionsBelowTitle() const
{
    return !m_actions->isHidden() && !m_layout->oneLine(width());
}

// ---- AppPageBack -----------------------------------------------------------------------------

AppPageBack *AppPageBack::place(QWidget *host, const QString &label, std::function<void()> onBack)
{
    AppPageBack *marker = host->findChild<AppPageBack *>(QString(), Qt::FindDirectChildrenOnly);
    if (marker) {
        marker->set(label, std::move(onBack));
        return marker;
    }
    marker = new AppPageBack(host);
    marker->set(label, std::move(onBack));
    // The pages already below look for it now; they never change parents to notice it.
    resolveBelow(host);
    return marker;
}

void AppPageBack::remove(QWidget *host)
{
    AppPageBack *marker = host->findChild<AppPageBack *>(QString(), Qt::FindDirectChildrenOnly);
    if (!marker)
        return;
    delete marker;
    resolveBelow(host);
}

void AppPageBack::resolveBelow(QWidget *host)
{
    for (AppPage *page : host->findChildren<AppPage *>())
        page->resolveBack();
}

AppPageBack *AppPageBack::nearest(const QWidget *widget)
{
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *marker = w->findChild<AppPageBack *>(QString(), Qt::FindDirectChildrenOnly))
            return marker;
    }
    return nullptr;
}

void AppPageBack::trigger() const
{
    if (m_onBack)
        m_onBack();
}

void AppPageBack::set(const QString &label, std::function<void()> onBack)
{
    m_label = label;
    m_onBack = std::move(onBack);
    Q_EMIT changed();
}

// ---- AppPage ---------------------------------------------------------------------------------

namespace {
// Set on views that move with the page's scroll by themselves.
constexpr const char *pageFollowsViewProperty = "velmoraFollowsView";
} // namespace

namespace {
// The page's scroll area. Qt moves the focus on by the path of Tab when the focused control is
// hidden (a view rebuilt after a reload hides its old buttons), and a scroll area then scrolls to
// whatever control comes next in the window's chain, often far down the page: the page jumped
// while the person looked at it. Only a move the person asked for (Tab, Shift+Tab) brings the
// control that takes the focus into view.
class PageScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override
    {
        const QWidget *leaving = QApplication::focusWidget();
        if (leaving && isAncestorOf(leaving) && !leaving->isVisible())
            return QWidget::focusNextPrevChild(next);
        return QScrollArea::focusNextPrevChild(next);
    }
};

// Keeps what is under the pointer in place while the page's content is laid out again. The
// control last pressed is the anchor (after a scroll that took it out of view: the one under the
// pointer, else the focused one); when views above it appear, grow, shrink or go, the scroll
// follows so that the anchor stays where it was on screen. A scroll that the content's shrinking
// forced (its end came up) is not the person's: when the content grows back, so does the scroll
// (a reload that rebuilds the views keeps the page where it was). Views that follow the scroll
// themselves (a detail layout's side column kept in view) are never the anchor.
//
// It follows the application's presses and moves only while its page is shown: every event of
// the program passes the application's filters, and the pages built and left on the way (a page
// the router has not deleted yet, a page kept hidden) are not pressed and do not move on screen.
class PageScrollAnchor final : public QObject {
public:
    PageScrollAnchor(QScrollArea *area, QWidget *column) : QObject(area), m_area(area), m_column(column)
    {
        QScrollBar *bar = area->verticalScrollBar();
        connect(bar, &QScrollBar::rangeChanged, this, &PageScrollAnchor::keep);
        connect(bar, &QScrollBar::valueChanged, this, &PageScrollAnchor::scrolled);
        area->installEventFilter(this);
        listen(area->isVisible());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_area && (type == QEvent::Show || type == QEvent::Hide)) {
            // Presses and moves anywhere while shown: the anchor is whatever the person pressed
            // on this page, and a move of it or of any view between it and the column moves it on
            // screen.
            listen(type == QEvent::Show);
            return false;
        }
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched->isWidgetType()) {
            auto *pressed = static_cast<QWidget *>(watched);
            // A press the pressed control left goes on to its parents: the first one counts.
            if (m_column->isAncestorOf(pressed) && !(m_anchor && (pressed == m_anchor || pressed->isAncestorOf(m_anchor))))
                setAnchor(pressed);
        } else if (type == QEvent::Move && m_anchor) {
            for (const QPointer<QWidget> &up : std::as_const(m_chain)) {
                if (up.data() == watched) {
                    keep();
                    break;
                }
            }
        }
        return false;
    }

private:
    void listen(bool shown)
    {
        if (shown == m_listening)
            return;
        m_listening = shown;
        if (shown)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    int topOf(const QWidget *w) const { return w->mapTo(m_column, QPoint(0, 0)).y(); }

    bool usable(const QWidget *w) const
    {
        if (!w || !w->isVisible() || !m_column->isAncestorOf(w))
            return false;
        for (const QWidget *up = w; up && up != m_column; up = up->parentWidget()) {
            if (up->property(pageFollowsViewProperty).toBool())
                return false;
        }
        return true;
    }

    bool inView(const QWidget *w) const
    {
        if (!usable(w))
            return false;
        const QRect shown(w->mapTo(m_area->viewport(), QPoint(0, 0)), w->size());
        return shown.intersects(m_area->viewport()->rect());
    }

    void setAnchor(QWidget *w)
    {
        m_chain.clear();
        m_anchor = usable(w) ? w : nullptr;
        if (!m_anchor)
            return;
        for (QWidget *up = m_anchor; up && up != m_column; up = up->parentWidget())
            m_chain.append(up);
        m_want = m_area->verticalScrollBar()->value();
        m_inView = topOf(m_anchor) - m_want;
    }

    void keep()
    {
        if (m_keeping)
            return;
        if (usable(m_anchor))
            m_want = topOf(m_anchor) - m_inView;
        QScrollBar *bar = m_area->verticalScrollBar();
        if (bar->value() == std::clamp(m_want, bar->minimum(), bar->maximum()))
            return;
        m_keeping = true;
        bar->setValue(m_want);
        m_keeping = false;
    }

    void scrolled(int value)
    {
        if (m_keeping)
            return;
        const QScrollBar *bar = m_area->verticalScrollBar();
        if ((value == bar->maximum() && m_want > value) || (value == bar->minimum() && m_want < value))
            return;
        // The person's scroll, or a view brought into view: the anchor is taken afresh.
        m_want = value;
        QWidget *next = m_anchor && inView(m_anchor) ? m_anchor.data() : nullptr;
        if (!next) {
            // Where the pointer is is asked only when the anchor left the view.
            QWidget *view = m_area->viewport();
            const QPoint pointer = view->mapFromGlobal(QCursor::pos());
            QWidget *under =
                view->rect().contains(pointer) ? m_column->childAt(m_column->mapFrom(view, pointer)) : nullptr;
            if (under && inView(under))
                next = under;
        }
        if (!next && QApplication::focusWidget() && inView(QApplication::focusWidget()))
            next = QApplication::focusWidget();
        setAnchor(next);
    }

    QScrollArea *m_area;
    QWidget *m_column;
    QPointer<QWidget> m_anchor;
    QList<QPointer<QWidget>> m_chain;
    int m_want = 0;   // the scroll the page should have
    int m_inView = 0; // the anchor's top in the view
    bool m_keeping = false;
    bool m_listening = false;
};
} // namespace

// The scrolling column of a page: every piece at the same side insets, which are the side inset of
// the window class or, on wide pages, whatever keeps the content 1280 wide and centred.
class PageColumnLayout final : public AppItemsLayout {
public:
    using AppItemsLayout::AppItemsLayout;

    void setSideInset(int inset)
    {
        m_side = inset;
        invalidate();
    }
    int sideInset() const { return m_side; }
    int insetFor(int width) const { return std::max(m_side, (width - AppWidths::pageContent) / 2); }
    void setSpacingBefore(QWidget *widget, int spacing)
    {
        m_spacing[widget] = spacing;
        invalidate();
    }
    QSize minimumSize() const override
    {
        int least = 0;
        for (QLayoutItem *item : m_items) {
            if (!item->isEmpty())
                least = std::max(least, item->minimumSize().width());
        }
        return QSize(least + 2 * m_side, 0);
    }

protected:
    int arrange(const QRect &rect, bool apply) const override
    {
        const int inset = insetFor(rect.width());
        const int width = std::max(0, rect.width() - 2 * inset);
        int y = rect.y() + m_side;
        bool first = true;
        for (QLayoutItem *item : m_items) {
            if (item->isEmpty())
                continue;
            if (!first)
                y += m_spacing.value(item->widget(), 16);
            first = false;
            const int h = heightOf(item, width);
            if (apply)
                item->setGeometry(QRect(rect.x() + inset, y, width, h));
            y += h;
        }
        return y - rect.y() + 48;
    }

    int m_side = 16;
    QHash<QWidget *, int> m_spacing;
};

AppPage::AppPage(const QString &title, QWidget *parent)
    : QWidget(parent), m_scroll(new PageScrollArea), m_column(new QWidget), m_layout(new PageColumnLayout(m_column)),
      m_top(new QWidget), m_topLayout(new QVBoxLayout(m_top)), m_back(new AppButton(QString(), AppButtonVariant::ghost)),
      m_backGap(new QWidget), m_header(new AppPageHeader(title)), m_headerGap(new QWidget),
      m_spinner(new AppSpinner(24, 2.5, this))
{
    // The page colour behind everything the page shows.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, AppColors::color(AppColors::page));
    setPalette(ground);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    m_scroll->setWidget(m_column);
    m_column->setAutoFillBackground(false); // the scroll area turned it on: the page colour shows
    m_scroll->viewport()->installEventFilter(this);
    new PageScrollAnchor(m_scroll, m_column);

    // The back button: the toolkit's text button, back arrow and label in the brand colour.
    m_back->setLeadingIcon(AppIcon::arrowBack());
    m_back->setMetricsOverride(40, 8);
    m_back->hide();
    m_backGap->setFixedHeight(8);
    m_backGap->hide();
    m_headerGap->setFixedHeight(24);
    m_topLayout->setContentsMargins(0, 0, 0, 0);
    m_topLayout->setSpacing(0);
    m_topLayout->addWidget(m_back, 0, Qt::AlignLeading);
    m_topLayout->addWidget(m_backGap);
    m_topLayout->addWidget(m_header);
    m_topLayout->addWidget(m_headerGap);
    m_layout->addWidget(m_top);
    connect(m_back, &AppButton::clicked, this, [this] {
        if (m_hasOwnBack) {
            if (m_ownBack)
                m_ownBack();
        } else if (m_inherited) {
            m_inherited->trigger();
        }
    });

    m_spinner->setColor(VelmoraBrand::of(this).brand);
    m_spinner->hide();

    auto *refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // The shown page of the window refreshes, wherever the focus is (a hidden page does not).
    refreshKey->setContext(Qt::WindowShortcut);
    connect(refreshKey, &QShortcut::activated, this, &AppPage::refresh);

    m_layout->setSideInset(pageSideInset(WindowSizeContext::windowSize(this)));
    WindowSizeWatcher::watch(this, [this](WindowSize size) { m_layout->setSideInset(pageSideInset(size)); });
    resolveBack();
}

AppPage::~AppPage() = default;

void AppPage::setTitle(const QString &title)
{
    m_header->setTitle(title);
}

void AppPage::setSubtitle(const QString &subtitle)
{
    m_header->setSubtitle(subtitle);
}

void AppPage::setActions(const QList<QWidget *> &actions)
{
    m_header->setActions(actions);
}

void AppPage::addAction(QWidget *action)
{
    m_header->addAction(action);
}

void AppPage::setHeader(QWidget *header)
{
    if (m_headerView)
        delete m_headerView;
    m_headerView = header;
    if (header)
        m_topLayout->addWidget(header);
}

void AppPage::addContent(QWidget *piece, int spacingBefore)
{
    m_layout->setSpacingBefore(piece, spacingBefore);
    m_layout->addWidget(piece);
    m_content.append(piece);
}

void AppPage::clearContent()
{
    for (const QPointer<QWidget> &piece : std::as_const(m_content))
        delete piece;
    m_content.clear();
}

void AppPage::setBack(const QString &label, std::function<void()> onBack)
{
    m_hasOwnBack = true;
    m_ownBackLabel = label;
    m_ownBack = std::move(onBack);
    refreshBack();
}

void AppPage::clearBack()
{
    m_hasOwnBack = false;
    m_ownBack = nullptr;
    refreshBack();
}

int AppPage::sideInset() const
{
    return m_layout->sideInset();
}

int AppPage::contentInset() const
{
    return m_layout->insetFor(m_column->width());
}

void AppPage::resolveBack()
{
    AppPageBack *marker = AppPageBack::nearest(this);
    if (marker != m_inherited) {
        disconnect(m_inheritedChanged);
        m_inherited = marker;
        if (marker)
            m_inheritedChanged = connect(marker, &AppPageBack::changed, this, &AppPage::refreshBack);
    }
    refreshBack();
}

void AppPage::refreshBack()
{
    const bool shown = m_hasOwnBack || m_inherited;
    m_back->setLabel(m_hasOwnBack ? m_ownBackLabel : (m_inherited ? m_inherited->label() : QString()));
    m_back->setVisible(shown);
    m_backGap->setVisible(shown);
}

void AppPage::setOnRefresh(std::function<QCoro::Task<void>()> onRefresh)
{
    m_onRefresh = std::move(onRefresh);
}

void AppPage::refresh()
{
    if (!m_onRefresh || m_refreshing)
        return;
    fireAndForget(runRefresh(), QStringLiteral("page refresh"));
}

QCoro::Task<void> AppPage::runRefresh()
{
    QPointer<AppPage> self(this);
    auto work = m_onRefresh;
    m_refreshing = true;
    m_spinner->move((width() - m_spinner->width()) / 2, 12);
    m_spinner->show();
    m_spinner->raise();
    std::exception_ptr error;
    try {
        co_await work();
    } catch (...) {
        error = std::current_exception();
    }
    // The indicator goes when the task ends, however it ends; a failure is reported by the caller.
    if (self) {
        self->m_refreshing = false;
        self->m_spinner->hide();
    }
    if (error)
        std::rethrow_exception(error);
}

void AppPage::showEvent(QShowEvent *event)
{
    // A page moved with an ancestor (the shell takes the router's host of the page into its own
    // area) gets no parent change of its own: it looks for its back target whenever it is shown.
    resolveBack();
    QWidget::showEvent(event);
}

void AppPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        resolveBack();
    if (event->type() == QEvent::StyleChange)
        m_spinner->setColor(VelmoraBrand::of(this).brand);
    QWidget::changeEvent(event);
}

bool AppPage::eventFilter(QObject *watched, QEvent *event)
{
    // Scrolling on past the top, three notches' worth, asks for a refresh.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_scroll->verticalScrollBar();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_lastWheel > 700)
            m_overscroll = 0;
        m_lastWheel = now;
        if (bar->value() == bar->minimum() && wheel->angleDelta().y() > 0) {
            m_overscroll += wheel->angleDelta().y();
            if (m_overscroll >= 360) {
                m_overscroll = 0;
                refresh();
            }
        } else {
            m_overscroll = 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, 12);
}

// ---- AppDetailLayout / AppDetailSlivers ------------------------------------------------------

class DetailLayout final : public AppItemsLayout {
public:
    DetailLayout(QWidget *parent, int sideWidth) : AppItemsLayout(parent), m_sideWidth(sideWidth) {}

    void setParts(const QList<QWidget *> &main, const QList<QWidget *> &side)
    {
        m_main = main;
        m_side = side;
        for (QWidget *w : main)
            addWidget(w);
        for (QWidget *w : side)
            addWidget(w);
    }
    void addSide(QWidget *w)
    {
        m_side.append(w);
        if (!m_narrow.isEmpty())
            m_narrow.append(w);
        addWidget(w);
    }
    void setNarrowOrder(const QList<QWidget *> &order)
    {
        m_narrow = order;
        invalidate();
    }
    void setGaps(int wideGap, int narrowGap)
    {
        m_wideGap = wideGap;
        m_narrowGap = narrowGap;
    }
    bool twoColumns(int width) const { return width >= AppDetailLayout::twoColumnsFrom; }
    // The side column's height at the layout's `width` in two columns.
    int sideHeight(int width) const
    {
        const int sideW = std::min(m_sideWidth, std::max(0, width - m_wideGap));
        return stack(m_side, 0, 0, sideW, false, QRect());
    }
    // Moves the side column down by `offset` (placing it again at once when it changed).
    void setSideOffset(int offset)
    {
        if (offset == m_sideOffset)
            return;
        m_sideOffset = offset;
        if (geometry().isValid())
            arrange(geometry(), true);
    }
    int sideOffset() const { return m_sideOffset; }
    const QList<QWidget *> &sideViews() const { return m_side; }

private:
    QLayoutItem *itemOf(QWidget *w) const
    {
        for (QLayoutItem *item : m_items) {
            if (item->widget() == w)
                return item;
        }
        return nullptr;
    }
    int stack(const QList<QWidget *> &widgets, int x, int y, int width, bool apply, const QRect &area) const
    {
        int top = y;
        bool first = true;
        for (QWidget *w : widgets) {
            QLayoutItem *item = itemOf(w);
            if (!item || item->isEmpty())
                continue;
            if (!first)
                top += 16;
            first = false;
            const int h = heightOf(item, width);
            if (apply)
                item->setGeometry(placed(area, QRect(x, top, width, h)));
            top += h;
        }
        return top - y;
    }
    int arrange(const QRect &rect, bool apply) const override
    {
        const int width = rect.width();
        if (twoColumns(width)) {
            const int sideW = std::min(m_sideWidth, std::max(0, width - m_wideGap));
            const int mainW = std::max(0, width - m_wideGap - sideW);
            const int mh = stack(m_main, rect.x(), rect.y(), mainW, apply, rect);
            const int sh = stack(m_side, rect.x() + mainW + m_wideGap, rect.y() + m_sideOffset, sideW, apply, rect);
            return std::max(mh, sh);
        }
        QList<QWidget *> order = m_narrow;
        if (order.isEmpty())
            order = m_main + m_side;
        if (apply) {
            // Views the narrow order leaves out take no room.
            for (QLayoutItem *item : m_items) {
                if (!order.contains(item->widget()))
                    item->setGeometry(QRect(rect.topLeft(), QSize(0, 0)));
            }
        }
        int top = rect.y();
        bool first = true;
        for (QWidget *w : order) {
            QLayoutItem *item = itemOf(w);
            if (!item || item->isEmpty())
                continue;
            if (!first)
                top += m_narrowGap;
            first = false;
            const int h = heightOf(item, width);
            if (apply)
                item->setGeometry(QRect(rect.x(), top, width, h));
            top += h;
        }
        return top - rect.y();
    }

    QList<QWidget *> m_main;
    QList<QWidget *> m_side;
    QList<QWidget *> m_narrow;
    int m_sideWidth;
    int m_wideGap = 24;
    int m_narrowGap = 16;
    int m_sideOffset = 0;
};

AppDetailLayout::AppDetailLayout(QWidget *parent, int sideWidth)
    : QWidget(parent), m_layout(new DetailLayout(this, sideWidth))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

AppDetailLayout::AppDetailLayout(const QList<QWidget *> &main, const QList<QWidget *> &side, int sideWidth,
                                 QWidget *parent)
    : AppDetailLayout(parent, sideWidth)
{
    m_layout->setParts(main, side);
}

void AppDetailLayout::setNarrowOrder(const QList<QWidget *> &order)
{
    m_layout->setNarrowOrder(order);
}

void AppDetailLayout::addSide(QWidget *view)
{
    m_layout->addSide(view);
}

bool AppDetailLayout::isTwoColumns() const
{
    return m_layout->twoColumns(width());
}

namespace {
// Follows the scroll of the page around a detail layout and moves its side column down with it.
class DetailSideKeeper final : public QObject {
public:
    static constexpr const char *name = "velmoraDetailSideKeeper";

    explicit DetailSideKeeper(AppDetailLayout *layout) : QObject(layout), m_layout(layout)
    {
        setObjectName(QLatin1String(name));
        // The side views move with the scroll: what the page keeps in place is never one of them.
        for (QWidget *side : static_cast<DetailLayout *>(layout->layout())->sideViews())
            side->setProperty(pageFollowsViewProperty, true);
        layout->installEventFilter(this);
        watchScrollArea();
        follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_layout) {
            switch (event->type()) {
            case QEvent::ParentChange:
            case QEvent::Show:
                watchScrollArea();
                follow();
                break;
            case QEvent::Resize:
            case QEvent::LayoutRequest:
                // After the layout has placed its views at the new size.
                QTimer::singleShot(0, this, &DetailSideKeeper::follow);
                break;
            default: break;
            }
        } else if (m_area && watched == m_area->viewport() && event->type() == QEvent::Resize) {
            follow();
        }
        return false;
    }

    void follow()
    {
        auto *detail = static_cast<DetailLayout *>(m_layout->layout());
        int offset = 0;
        if (m_area && m_layout->isTwoColumns() && m_layout->isVisible()) {
            QWidget *view = m_area->viewport();
            // Where the top of the view is, in the layout's own coordinates.
            const int viewTop = -m_layout->mapTo(view, QPoint(0, 0)).y();
            const int side = detail->sideHeight(m_layout->width());
            if (side + 2 * AppGaps::xl <= view->height())
                offset = std::clamp(viewTop + AppGaps::xl, 0, std::max(0, m_layout->height() - side));
        }
        detail->setSideOffset(offset);
    }

private:
    void watchScrollArea()
    {
        QScrollArea *area = nullptr;
        for (QWidget *w = m_layout->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea *>(w);
        if (area == m_area)
            return;
        if (m_area) {
            m_area->viewport()->removeEventFilter(this);
            disconnect(m_area->verticalScrollBar(), nullptr, this, nullptr);
        }
        m_area = area;
        if (area) {
            area->viewport()->installEventFilter(this);
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &DetailSideKeeper::follow);
        }
    }

    AppDetailLayout *m_layout;
    QPointer<QScrollArea> m_area;
};
} // namespace

void keepDetailSideInView(AppDetailLayout *layout)
{
    if (layout && !layout->findChild<QObject *>(QLatin1String(DetailSideKeeper::name), Qt::FindDirectChildrenOnly))
        new DetailSideKeeper(layout);
}

int detailSideOffset(const AppDetailLayout *layout)
{
    return static_cast<const DetailLayout *>(layout->layout())->sideOffset();
}

AppDetailSlivers::AppDetailSlivers(QWidget *main, QWidget *side, int sideWidth, QWidget *parent)
    : AppDetailLayout(parent, sideWidth)
{
    m_layout->setParts({main}, {side});
    m_layout->setNarrowOrder({side, main});
}

} // namespace velmora
