#pragma once

// The dashboard ("/dashboard"), where a member lands after signing in: a greeting by the hour of
// the organization's clock with the member's first name, the organization's name under it, then
// the status of the dashboard's request (for members who may see bookings, events or reports: its
// loading before the first answer, or its failure with "Try again"), the overviews the server sent
// (sales, operations, finance), an empty card when nothing else shows, and "Your workspace", the
// shortcuts to the modules the member may use. The blocks stand 32 apart; a reload keeps the
// overviews on screen until the new answer replaces them; F5 or a pull past the top reloads.
// Once its first answer (or failure) is painted, it tells `firstPageShownProvider`.

#include "core/failure.h"
#include "features/dashboard/domain/dashboard.h"
#include "kit/design_system/app_page.h"
#include "platform/state/async_value.h"

#include <optional>

class QVBoxLayout;

namespace velmora {

class AppEmptyCard;
class AppSection;
class AsyncErrorView;
class DashboardShortcutGrid;
class FinanceOverviewView;
class LoadingView;
class OperationsOverviewView;
class SalesOverviewView;

class DashboardPage final : public AppPage {
    Q_OBJECT
public:
    explicit DashboardPage(QWidget *parent = nullptr);

    // Null when not shown.
    LoadingView *loadingView() const;
    AsyncErrorView *errorView() const;
    AppEmptyCard *emptyCard() const;
    SalesOverviewView *salesOverview() const;
    OperationsOverviewView *operationsOverview() const;
    FinanceOverviewView *financeOverview() const;
    AppSection *workspaceSection() const { return m_workspace; }
    DashboardShortcutGrid *shortcutGrid() const { return m_shortcuts; }
    // The page's blocks (everything under the title), hidden without a session.
    QWidget *blocks() const { return m_blocks; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showDashboard(const AsyncValue<Dashboard> &value);
    void rebuildOverviews();
    void refreshBlocks();
    void tellShown();

    QWidget *m_blocks;
    QVBoxLayout *m_column;
    AppEmptyCard *m_empty = nullptr;
    QWidget *m_loadingBox;
    LoadingView *m_loading;
    AsyncErrorView *m_error;
    QWidget *m_overviews;
    QVBoxLayout *m_overviewColumn;
    SalesOverviewView *m_sales = nullptr;
    OperationsOverviewView *m_operations = nullptr;
    FinanceOverviewView *m_finance = nullptr;
    AppSection *m_workspace;
    DashboardShortcutGrid *m_shortcuts;
    AsyncValue<Dashboard> m_state;
    // The dashboard the overviews show now.
    std::optional<Dashboard> m_shown;
    bool m_toldShown = false;
};

} // namespace velmora
