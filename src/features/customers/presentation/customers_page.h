#pragma once

// The customers page ("/customers", "Contractors" on screen): a search and the paged list of
// customers as tiles, 30 at a time, each opening the customer's page; "New contractor" opens the
// form and then the new customer's page.

#include "features/customers/domain/customer.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/list_page.h"

namespace velmora {

class AppButton;

class CustomersPage final : public AppPage {
    Q_OBJECT
public:
    explicit CustomersPage(QWidget *parent = nullptr);

    AppButton *addButton() const { return m_add; }
    AppSearchField *searchField() const { return m_control->searchField(); }
    AppEmptyCard *emptyCard() const { return m_control->emptyCard(); }
    PagedSliverList<Customer> *list() const { return m_control->listOf<Customer>(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    ListEmpty empty();
    QWidget *tileFor(const Customer &customer);
    void create();

    AppButton *m_add;
    ListPageControl *m_control;
};

} // namespace velmora
