#pragma once

// The customers page ("/customers", "Contractors" on screen): a search and the paged list of
// customers as tiles, 30 at a time, each opening the customer's page; "New contractor" opens the
// form and then the new customer's page.

#include "features/customers/domain/customer.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/paged_sliver_list.h"

namespace velmora {

class AppButton;
class AppEmptyCard;
class AppSearchField;

class CustomersPage final : public AppPage {
    Q_OBJECT
public:
    explicit CustomersPage(QWidget *parent = nullptr);

    AppButton *addButton() const { return m_add; }
    AppSearchField *searchField() const { return m_search; }
    AppEmptyCard *emptyCard() const { return m_empty; }
    PagedSliverList<Customer> *list() const { return m_list; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void refreshEmpty();
    QWidget *tileFor(const Customer &customer);
    void create();

    AppButton *m_add;
    AppSearchField *m_search;
    AppEmptyCard *m_empty;
    PagedSliverList<Customer> *m_list;
    QString m_searchText;
};

} // namespace velmora
