#pragma once

// The field that chooses a customer: it searches, picks one, or creates one on the spot. Forms
// that need a customer embed it (the booking editor, the booking-link and request sheets) and give
// it the chosen id, a change callback and their own field's error. It needs the container of the
// view it stands in (its page's scope).

#include "features/customers/domain/customer.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppCard;
class AppSearchField;
class AppText;
class CustomerTile;

// Search mode (no customer chosen, or after "Change"): the search field ("Name, phone or email",
// 300 ms after the last keystroke), the owner's error, the server's first six matches of the
// trimmed query as tiles (a tap picks one), and "New contractor", which opens the customer form
// prefilled with a typed name (a query with fewer than 3 digits or plus signs) and picks what it
// saves. Selected mode: a flat card with the chosen customer's tile and "Change". Picking leaves
// the search and calls `onChanged`; the picker shows the choice once its owner passes the id back.
class CustomerPicker final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const Customer &)>;

    CustomerPicker(ProviderContainer &container, std::optional<QString> customerId, OnChanged onChanged,
                   QWidget *parent = nullptr);

    // The owner's choice (shown unless the member is searching) and its field's error.
    void setCustomerId(std::optional<QString> customerId);
    void setErrorText(const QString &error); // empty: none

    bool isSearching() const;
    const QString &query() const { return m_query; }
    AppSearchField *searchField() const { return m_search; }
    AppButton *newButton() const { return m_new; }
    AppButton *changeButton() const { return m_change; }
    // The match tiles shown now (search mode), and the chosen customer's tile (selected mode).
    QList<CustomerTile *> matchTiles() const;
    CustomerTile *selectedTile() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void listenToMatches(ProviderContainer &container);
    void listenToSelected(ProviderContainer &container);
    void showMode();
    void showMatches();
    void showSelected();
    void pick(const Customer &customer);
    QCoro::Task<void> create();
    void retranslate();

    std::optional<QString> m_customerId;
    OnChanged m_onChanged;
    bool m_searching;
    // The customer whose match tile had the focus when the tiles last went (a refresh): its new
    // tile takes the focus back.
    QString m_refocusMatch;
    QString m_query;
    AppSearchField *m_search;
    AppText *m_error;
    QWidget *m_matches;
    QVBoxLayout *m_matchRows;
    AppButton *m_new;
    QWidget *m_searchBox;
    AppCard *m_selectedCard;
    QPointer<AppButton> m_change;
    std::optional<AsyncValue<QList<Customer>>> m_matchesValue;
    std::optional<AsyncValue<Customer>> m_selectedValue;
    ProviderSubscription m_matchesListener;
    ProviderSubscription m_selectedListener;
};

// What `_create` prefills from a query: the query itself as a name while it holds fewer than 3
// digits or plus signs; none (an empty form) with 3 or more.
std::optional<QString> customerNameFromQuery(const QString &query);

} // namespace velmora
