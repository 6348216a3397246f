#pragma once

// "/bookings/links": the organization's booking links in two tabs (general and personal), a page of
// 30 at a time as cards, "New link", and a refresh (button and F5). A new link switches to its
// kind's tab and is shown in the link-ready view.

#include "features/booking_links/domain/booking_link.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"

#include <QCoro/QCoroTask>

namespace velmora {

class AppButton;
class BookingLinkCard;

class BookingLinksPage final : public AppPage {
    Q_OBJECT
public:
    explicit BookingLinksPage(QWidget *parent = nullptr);

    AppButton *newButton() const { return m_new; }
    AppTabBar *tabBar() const { return m_control->tabBar(); }
    AppIconButton *refreshButton() const { return m_control->refreshButton(); }
    PagedSliverList<BookingLink> *list() const { return m_control->listOf<BookingLink>(); }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    QList<BookingLinkCard *> cards() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> newLink();
    ListEmpty empty();
    void retranslate();

    AppButton *m_new;
    ListPageControl *m_control;
};

} // namespace velmora
