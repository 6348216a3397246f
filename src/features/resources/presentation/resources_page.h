#pragma once

// The resources page: the equipment of the selected venue as cards, each with how much of it is in
// service, how heavily it is booked and how much is out at an event now.

#include "features/resources/domain/resource.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_surfaces.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace velmora {

class AppBadge;
class AppProgressBar;
class AppText;
class AppTextBlock;
class AppTextRun;
class AsyncView;
class LoadMoreRow;
class VenueSwitcher;

// Moves the program to a location (the router's `go`); given by the page's builder.
using ResourceNavigation = std::function<void(const QString &location)>;

// One resource: its name with a repair badge when units are out of service, the units in service
// of those owned, a bar of the peak booking against the units in service, the peak's line and,
// when units are at an event now, a line saying how many. A tap opens the resource's page.
class ResourceCard final : public AppCard {
    Q_OBJECT
public:
    explicit ResourceCard(const Resource &resource, QWidget *parent = nullptr);

    const Resource &resource() const { return m_resource; }
    QString nameText() const;
    // Null when no unit is out of service.
    AppBadge *repairBadge() const { return m_badge; }
    // The name (unless beside a badge), the lines and the bar stand in one text block.
    AppTextBlock *body() const { return m_block; }
    const AppTextRun *countText() const;
    AppProgressBar *peakBar() const { return m_bar; }
    const AppTextRun *peakText() const;
    // Null when no unit is at an event now.
    const AppTextRun *inUseText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Resource m_resource;
    AppTextBlock *m_block;
    // The name's own text view beside the badge, else the name's run.
    AppText *m_name = nullptr;
    int m_nameRun = -1;
    AppBadge *m_badge = nullptr;
    int m_countRun = -1;
    AppProgressBar *m_bar;
    int m_peakRun = -1;
    int m_inUseRun = -1;
};

class ResourcesPage final : public AppPage {
    Q_OBJECT
public:
    explicit ResourcesPage(ResourceNavigation navigate, QWidget *parent = nullptr);

    AsyncView *listView() const { return m_async; }
    // The cards made so far: a page of `PagedList::pageSize` at a time, the next when the row under
    // them (`moreRow`, none once every resource has its card) comes on screen.
    QList<ResourceCard *> cards() const;
    LoadMoreRow *moreRow() const { return m_more; }
    // Null unless the list is empty.
    AppEmptyCard *emptyCard() const { return m_empty; }
    AppText *introText() const { return m_intro; }
    VenueSwitcher *venueSwitcher() const { return m_switcher; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showResources(const QList<Resource> &resources);
    void appendCards();
    void showVenueName();
    void placeSwitcher();
    void retranslate();

    ResourceNavigation m_navigate;
    AppText *m_intro;
    QWidget *m_grid;
    QWidget *m_body = nullptr; // the grid, then the row that asks for more cards
    LoadMoreRow *m_more = nullptr;
    qsizetype m_made = 0;
    AsyncView *m_async;
    QPointer<AppEmptyCard> m_empty;
    VenueSwitcher *m_switcher;
    QString m_venueName;
    QList<Resource> m_shown;
    bool m_hasList = false;
};

} // namespace velmora
