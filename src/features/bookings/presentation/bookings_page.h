#pragma once

// The bookings module's page: the tabs (or, opened from a report, the report link's banner), the
// search and the bookings as cards in tiles, a page of the list at a time. A card opens the
// booking; F5 or the refresh button reloads the list from its first page.

#include "features/bookings/domain/booking.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"

#include <QPointer>

#include <optional>

namespace velmora {

class AppButton;
class BookingCard;
class ReportLinkBanner;
struct BookedLink;

class BookingsPage final : public AppPage {
    Q_OBJECT
public:
    static constexpr int tileWidth = 340;

    explicit BookingsPage(QWidget *parent = nullptr);

    AppTabBar *tabBar() const { return m_control->tabBar(); }
    // Shown instead of the tabs while the page lists a report link.
    ReportLinkBanner *banner() const { return m_banner; }
    AppSearchField *searchField() const { return m_control->searchField(); }
    PagedSliverList<BookingSummary> *list() const { return m_control->listOf<BookingSummary>(); }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    AppButton *linksButton() const { return m_links; }
    AppButton *newButton() const { return m_new; }
    AppIconButton *refreshButton() const { return m_control->refreshButton(); }
    QList<BookingCard *> cards() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *cardFor(const BookingSummary &summary);
    void showLink(const std::optional<BookedLink> &link);
    QList<AppTabBar::Tab> tabs() const;
    void refreshSubtitle();
    void retranslate();

    ReportLinkBanner *m_banner;
    AppButton *m_links;
    AppButton *m_new;
    ListPageControl *m_control;
    bool m_linked = false;
    QDate m_linkFrom;
    QDate m_linkTo;
    std::optional<QString> m_linkVenueId;
    QString m_selectedVenueName;
    QList<std::pair<QString, QString>> m_venueNames;
};

} // namespace velmora
