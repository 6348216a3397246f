#pragma once

// The bookings module's page: the tabs (or, opened from a report, the report link's banner), the
// search and the bookings as cards in tiles, a page of the list at a time. A card opens the
// booking; F5 or the refresh button reloads the list from its first page.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/paged_sliver_list.h"

#include <QPointer>

#include <optional>

namespace velmora {

class AppButton;
class AppEmptyCard;
class AppIconButton;
class AppSearchField;
class AppTabBar;
class BookingCard;
class ReportLinkBanner;
struct BookedLink;

class BookingsPage final : public AppPage {
    Q_OBJECT
public:
    static constexpr int tileWidth = 340;

    explicit BookingsPage(QWidget *parent = nullptr);

    AppTabBar *tabBar() const { return m_tabs; }
    // Shown instead of the tabs while the page lists a report link.
    ReportLinkBanner *banner() const { return m_banner; }
    AppSearchField *searchField() const { return m_search; }
    PagedSliverList<BookingSummary> *list() const { return m_list; }
    AppEmptyCard *emptyCard() const { return m_empty; }
    AppButton *linksButton() const { return m_links; }
    AppButton *newButton() const { return m_new; }
    AppIconButton *refreshButton() const { return m_refresh; }
    QList<BookingCard *> cards() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *cardFor(const BookingSummary &summary);
    void showLink(const std::optional<BookedLink> &link);
    void refreshEmpty();
    void refreshSubtitle();
    void retranslate();

    AppTabBar *m_tabs;
    ReportLinkBanner *m_banner;
    AppSearchField *m_search;
    AppEmptyCard *m_empty;
    PagedSliverList<BookingSummary> *m_list;
    AppButton *m_links;
    AppButton *m_new;
    AppIconButton *m_refresh;
    QString m_searchText;
    int m_tab = 0;
    bool m_linked = false;
    QDate m_linkFrom;
    QDate m_linkTo;
    std::optional<QString> m_linkVenueId;
    QString m_selectedVenueName;
    QList<std::pair<QString, QString>> m_venueNames;
};

} // namespace velmora
