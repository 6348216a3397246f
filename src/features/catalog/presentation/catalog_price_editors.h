#pragma once

// The two views of a catalog item's prices inside the item form: the client prices by hall (a card
// per hall of the venue, with the item's price there and the price of each extra) and the list of
// optional extras (name and unit). Both edit drafts that the form owns and outlive them: the form
// passes its lists, the views write what is typed into them and tell the form, and the form asks
// them to rebuild after a change of shape (a hall switched, an extra added or removed, a copy).

#include "core/money.h"
#include "features/catalog/presentation/catalog_price_drafts.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppDropdownField;
class AppIconButton;
class AppMoneyField;
class AppSwitchTile;
class AppText;
class AppTextField;

// The error text under a field, by its validation key; empty for none.
using CatalogFieldError = std::function<QString(const QString &key)>;

class CatalogHallPricesEditor final : public QWidget {
    Q_OBJECT
public:
    CatalogHallPricesEditor(QList<HallPriceDraft> *drafts, const QList<ExtraDraft> *extras, Currency currency,
                            QWidget *parent = nullptr);

    void setUnit(PricingUnit unit);
    void setError(CatalogFieldError error) { m_error = std::move(error); }
    void setOnToggle(std::function<void(int hall, bool offered)> onToggle) { m_onToggle = std::move(onToggle); }
    void setOnCopy(std::function<void()> onCopy) { m_onCopy = std::move(onCopy); }
    void setOnEdited(std::function<void(const QString &key)> onEdited) { m_onEdited = std::move(onEdited); }

    // Builds the cards again from the drafts.
    void rebuild();
    // The labels of the extras' price fields follow the extras' names as they are typed.
    void relabelExtras();
    void refreshErrors();

    // What it shows, for tests.
    QList<AppSwitchTile *> switches() const;
    // The price field of the hall at `hall` (in the venue's order); null while it is switched off.
    AppMoneyField *priceField(int hall) const;
    QList<AppMoneyField *> extraPriceFields(int hall) const;
    AppButton *copyButton() const { return m_copy; }
    AppText *noHallsText() const { return m_noHalls; }
    AppText *helpText() const { return m_help; }

protected:
    void changeEvent(QEvent *event) override;

private:
    struct HallCard {
        AppSwitchTile *toggle = nullptr;
        AppMoneyField *price = nullptr;
        QList<AppMoneyField *> extraPrices;
        AppText *extrasError = nullptr;
        int position = -1; // among the halls switched on
    };
    void retranslate();
    QString extraLabel(int extra) const;

    QList<HallPriceDraft> *m_drafts;
    const QList<ExtraDraft> *m_extras;
    Currency m_currency;
    PricingUnit m_unit = PricingUnit::flat;
    CatalogFieldError m_error;
    std::function<void(int, bool)> m_onToggle;
    std::function<void()> m_onCopy;
    std::function<void(const QString &)> m_onEdited;

    AppText *m_title;
    AppText *m_help;
    AppText *m_noHalls;
    QWidget *m_cardsBox;
    QVBoxLayout *m_cards;
    AppButton *m_copy;
    QList<HallCard> m_hallCards;
};

class CatalogExtrasEditor final : public QWidget {
    Q_OBJECT
public:
    explicit CatalogExtrasEditor(QList<ExtraDraft> *extras, QWidget *parent = nullptr);

    void setError(CatalogFieldError error) { m_error = std::move(error); }
    void setOnAdd(std::function<void()> onAdd) { m_onAdd = std::move(onAdd); }
    void setOnRemove(std::function<void(int extra)> onRemove) { m_onRemove = std::move(onRemove); }
    void setOnUnitChanged(std::function<void(int extra, PricingUnit unit)> onUnitChanged)
    {
        m_onUnitChanged = std::move(onUnitChanged);
    }
    void setOnEdited(std::function<void(const QString &key)> onEdited) { m_onEdited = std::move(onEdited); }

    void rebuild();
    void refreshErrors();

    QList<AppTextField *> nameFields() const;
    QList<AppDropdownField *> unitFields() const;
    QList<AppIconButton *> removeButtons() const;
    AppButton *addButton() const { return m_add; }

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Row {
        AppTextField *name = nullptr;
        AppDropdownField *unit = nullptr;
        AppIconButton *remove = nullptr;
    };
    void retranslate();
    void chooseUnit(int extra, PricingUnit unit);

    QList<ExtraDraft> *m_extras;
    CatalogFieldError m_error;
    std::function<void()> m_onAdd;
    std::function<void(int)> m_onRemove;
    std::function<void(int, PricingUnit)> m_onUnitChanged;
    std::function<void(const QString &)> m_onEdited;

    AppText *m_title;
    AppText *m_help;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rows;
    AppButton *m_add;
    QList<Row> m_rowViews;
};

} // namespace velmora
