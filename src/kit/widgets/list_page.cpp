/*
 * Builds what surrounds a paged list (tabs, search row, refresh button, empty view) and keeps its
 * texts current. The builder's create() sets the order: assemble() makes the header and the empty
 * view, the list is made around emptyWidget(), place() puts it in, then the observers are attached
 * and retranslate() fills in the texts. A chosen tab or typed search goes out through the
 * callbacks in m_parts; showTab() and showSearch() bring the provider's value back and refresh the
 * empty view.
 */
#include "kit/widgets/list_page.h"

#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_wrap_layout.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// The parent decides the lifetime: built into a body, the control is destroyed with that body
// while the page lives on.
ListPageControl::ListPageControl(AppPage *page, QWidget *body)
    : QObject(body ? static_cast<QObject *>(body) : page), m_page(page), m_watched(page), m_body(body)
{
    page->installEventFilter(this);
}

// Runs after assemble(): in a body the header went into this same layout, so adding the list later
// puts it underneath.
void ListPageControl::place(QWidget *list)
{
    if (m_body)
        m_body->layout()->addWidget(list);
    else
        m_page->addContent(list);
}

void ListPageControl::assemble(Parts parts)
{
    // Stored before anything is connected, because the lambdas below read m_parts through `this`
    // long after this call returns.
    m_parts = std::move(parts);
    if (m_parts.tabs) {
        m_tabs = new AppTabBar(m_parts.tabs(), 0);
        connect(m_tabs, &AppTabBar::activated, this, [this](int index) { m_parts.selectTab(index); });
    }
    if (m_parts.setSearch) {
        // The hint stays blank until retranslate() sets it, as do the refresh button's tooltip and
        // the empty view's texts.
        m_search = new AppSearchField(QString(), QString());
        if (m_parts.searchWait > 0)
            m_search->setWait(m_parts.searchWait);
        connect(m_search, &AppSearchField::changed, this, [this](const QString &text) { m_parts.setSearch(text); });
    }
    if (m_parts.refreshTooltip) {
        m_refresh = new AppIconButton(AppIcon::refresh(), QString());
        connect(m_refresh, &QAbstractButton::clicked, this, [this] {
            if (m_page)
                m_page->refresh();
        });
    }

    // The search and the views beside it share one row that wraps.
    QWidget *searchRow = m_search;
    if (!m_parts.besideSearch.isEmpty()) {
        searchRow = new QWidget;
        auto *row = new AppWrapLayout(searchRow, AppGaps::m, AppGaps::m);
        row->setContentsMargins(0, 0, 0, 0);
        if (m_search)
            row->addWidget(m_search);
        for (QWidget *widget : std::as_const(m_parts.besideSearch))
            row->addWidget(widget);
    }
    const QList<QWidget *> header{m_tabs, m_parts.extraHeader, searchRow};
    const qsizetype pieces = std::count_if(header.cbegin(), header.cend(), [](QWidget *w) { return w != nullptr; });
    // A body takes precedence over headerBox when both are given; either needs its layout set
    // beforehand.
    if (QWidget *box = m_body ? m_body : m_parts.headerBox) {
        for (QWidget *piece : header) {
            if (piece)
                box->layout()->addWidget(piece);
        }
    } else if (pieces == 1) {
        // Exactly one entry is non-null here, so with tabs alone searchRow is null and the tab bar
        // itself becomes the header.
        m_page->setHeader(searchRow ? searchRow : m_tabs ? static_cast<QWidget *>(m_tabs) : m_parts.extraHeader);
    } else if (pieces > 1) {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(AppGaps::l);
        if (m_tabs)
            layout->addWidget(m_tabs, 0, Qt::AlignLeading);
        if (m_parts.extraHeader)
            layout->addWidget(m_parts.extraHeader);
        // The two are equal when nothing stands beside the search: the bare field keeps its own
        // width at the leading edge, while a wrapping row gets the full width. The second test
        // rules out both being null.
        if (searchRow == m_search && m_search)
            layout->addWidget(m_search, 0, Qt::AlignLeading);
        else if (searchRow)
            layout->addWidget(searchRow);
        m_page->setHeader(column);
    }

    if (m_parts.emptyFrame == ListEmptyFrame::card) {
        m_emptyCard = new AppEmptyCard(AppIcon(), QString(), QString());
        m_emptyView = m_emptyCard->view();
    } else {
        m_emptyView = new AppEmptyView(AppIcon(), QString(), QString());
    }
}

// The outermost widget, so that the list shows and hides the card together with the view inside
// it.
QWidget *ListPageControl::emptyWidget() const
{
    return m_emptyCard ? static_cast<QWidget *>(m_emptyCard) : m_emptyView;
}

// The index is kept for retranslate(); it is -1 when the provider's value has no tab.
void ListPageControl::showTab(int index)
{
    m_tab = index;
    if (m_tabs)
        m_tabs->setSelectedIndex(index);
    showEmpty();
}

// The field's text is compared trimmed, so "ab " in the field against "ab" from the provider
// leaves the field alone.
void ListPageControl::showSearch(const QString &text)
{
    m_searchText = text;
    // A search set from elsewhere (emptied when the page shows another kind of list) shows in the
    // field; one the person is still typing is left to its wait.
    if (m_search && !m_search->isWaiting() && m_search->text().trimmed() != text)
        m_search->lineEdit()->setText(text);
    showEmpty();
}

void ListPageControl::showEmpty()
{
    if (!m_page || !m_emptyView)
        return;
    if (searching()) {
        const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(m_page);
        m_emptyView->setIcon(AppIcon::search());
        m_emptyView->setTitle(kit.noMatches());
        m_emptyView->setMessage(kit.noMatchesHint());
        // Clears an action left by the page's own empty text, which would otherwise stay under the
        // "no matches" message.
        m_emptyView->setAction(QString(), {});
        return;
    }
    if (!m_parts.empty)
        return;
    ListEmpty empty = m_parts.empty();
    m_emptyView->setIcon(empty.icon);
    m_emptyView->setTitle(empty.title);
    m_emptyView->setMessage(empty.message);
    m_emptyView->setAction(empty.actionLabel, std::move(empty.action));
}

void ListPageControl::retranslate()
{
    if (!m_page)
        return;
    if (m_tabs) {
        // The tabs are replaced as a whole, so the selection is applied again from m_tab.
        m_tabs->setTabs(m_parts.tabs());
        m_tabs->setSelectedIndex(m_tab);
    }
    if (m_search) {
        m_search->setHint(m_parts.searchHint ? m_parts.searchHint() : QString());
        m_search->setClearTooltip(VelmoraKitLocalizations::of(m_page).clear());
    }
    // The button exists only when refreshTooltip is set, so the call needs no check, unlike
    // searchHint above.
    if (m_refresh)
        m_refresh->setToolTip(m_parts.refreshTooltip());
    showEmpty();
}

bool ListPageControl::eventFilter(QObject *watched, QEvent *event)
{
    // The page (this control's parent, or its tab body's) compared as a plain object, and only for
    // the two events that matter: while the page is being destroyed it is no longer an AppPage,
    // and reading the guarded pointer then would treat it as one.
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && watched == m_watched)
        retranslate();
    // The event is passed on, so the page still handles the change itself.
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
