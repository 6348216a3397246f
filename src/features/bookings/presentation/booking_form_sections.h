#pragma once

// The booking form's sections below the slot and the event's occasion and guests: the couple, the
// rest of the event (title, source, salesperson), the menu from the venue's catalog, the own
// costs of the booked items, the custom additions, the outside vendors and the discount, and the
// notes. Each section declares its fields once on the form's binder, which shows the draft and the
// errors in them in place and hands every edit to the form's one update (the draft's field table
// says which edits re-quote); a choice or a list's row changes the draft through the binder too.
// Like the form, they keep their widgets: a field being typed in is never written back.

#include "features/bookings/domain/booking.h"
#include "features/bookings/domain/quote.h"
#include "features/bookings/presentation/venue_catalog.h"
#include "features/staff/domain/staff.h"
#include "kit/widgets/async_views.h"
#include "platform/state/async_value.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppIconButton;
class FormBinder;
class AppMoneyField;
class AppNumberField;
class AppQuantityStepper;
class AppText;
class AppTextField;
class ItemCostsEditor;
class MenuPicker;

// ---------------------------------------------------------------------------------------------
// Rules the sections follow, apart from their widgets.

// The rate a typed discount amount stands for against the quote's subtotal: amount × 10000 ÷
// subtotal, rounded half away from zero, within 0…10000. None without a subtotal above zero (the
// draft keeps its discount). A text that is no number is an amount of 0.
std::optional<Rate> discountRateForAmount(const QString &amountText, const std::optional<Money> &subtotal);

// The texts of one custom-addition row.
struct AdditionTexts {
    QString title;
    QString cost;
    QString myCost;
    QString supplier;

    // Blank when the title and the cost, each trimmed, are both empty: not part of the draft.
    bool isBlank() const;
    static AdditionTexts of(const CustomAddition &addition);

    friend bool operator==(const AdditionTexts &, const AdditionTexts &) = default;
};

// The draft's custom additions of the non-blank rows, in order: the title trimmed, the amount of
// the trimmed cost (none when no number), and with cost access a line cost of the trimmed own cost
// and the supplier as typed.
QList<CustomAddition> additionsOf(const QList<AdditionTexts> &rows, const Currency &currency, bool costAccess);

// The validation key of a row's field ("customAdditions.<i>.<suffix>", i counted among the
// non-blank rows); none for a blank row, which shows no error.
std::optional<QString> additionFieldKey(const QList<AdditionTexts> &rows, qsizetype row, const QString &suffix);

// The salesperson field's choices: "" (nobody) first, then the salespeople in order, then the
// booking's own salesperson and the member's own staff record when they are not among them.
struct SalespersonChoices {
    QStringList ids;
    QHash<QString, QString> names;
};
SalespersonChoices salespersonChoices(const QList<StaffMember> &salespeople, const std::optional<Booking> &booking,
                                      const std::optional<QString> &ownStaffId, const QString &ownName);

// The map of equipment shortages of a quote: each equipment conflict's label to its available
// count (0 when the server gives none).
QHash<QString, int> equipmentShortages(const std::optional<Quote> &quote);

// ---------------------------------------------------------------------------------------------

// "Groom and bride": the note and the four fields; no edit re-quotes.
class CoupleSection final : public QWidget {
    Q_OBJECT
public:
    explicit CoupleSection(FormBinder &fields, QWidget *parent = nullptr);
    AppTextField *groomName() const { return m_groomName; }
    AppTextField *groomPhone() const { return m_groomPhone; }
    AppTextField *brideName() const { return m_brideName; }
    AppTextField *bridePhone() const { return m_bridePhone; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    AppText *m_note;
    AppTextField *m_groomName;
    AppTextField *m_groomPhone;
    AppTextField *m_brideName;
    AppTextField *m_bridePhone;
};

// The event section's second row and the salesperson: title, source, salesperson; none re-quotes.
class EventDetailsFields final : public QWidget {
    Q_OBJECT
public:
    // `booking` when editing; `ownStaffId` and `ownName` of the signed-in member (new booking only).
    EventDetailsFields(FormBinder &fields, std::optional<Booking> booking, std::optional<QString> ownStaffId,
                       QString ownName, QWidget *parent = nullptr);
    AppTextField *titleField() const { return m_title; }
    AsyncDropdownField *sourceField() const { return m_source; }
    AsyncDropdownField *salespersonField() const { return m_salesperson; }
    // The salesperson shown now ("" for nobody).
    QString shownSalesperson() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showSalespeople();
    void retranslate();
    FormBinder &m_fields;
    std::optional<Booking> m_booking;
    std::optional<QString> m_ownStaffId;
    QString m_ownName;
    AppTextField *m_title;
    AsyncDropdownField *m_source;
    AsyncDropdownField *m_salesperson;
    AppText *m_salespersonNote;
    AsyncValue<QList<StaffMember>> m_salespeople;
};

// "Food, drinks & services" and "My costs": the venue catalog for the draft's space with the menu
// picker (every change re-quotes), the items the space does not offer dropped once its catalog has
// loaded (with a snack bar naming them), and, for members with cost access, the own costs of the
// booked items (no re-quote).
class MenuSections final : public QObject {
    Q_OBJECT
public:
    MenuSections(FormBinder &fields, QString venueId, QString keep, Currency currency, bool costAccess,
                 QHash<QString, QString> itemNames, QWidget *host);

    QWidget *menuView() const { return m_menuView; }
    QWidget *costsView() const { return m_costsView; }
    MenuPicker *picker() const { return m_picker; }
    ItemCostsEditor *costsEditor() const { return m_costs; }

    // The card that holds the costs, shown only with cost access and at least one item.
    void setCostsCard(QWidget *card) { m_costsCard = card; }
    // Shows the draft; a new space fetches its catalog. `hallIds`: the halls of the chosen space,
    // whose prices the items show.
    void refresh(const std::optional<Quote> &quote, const QStringList &hallIds);

private:
    void watchCatalog(const VenueCatalogKey &key);
    void showCatalog(const AsyncValue<VenueCatalog> &catalog);
    void dropOthers(const QSet<QString> &offered);

    FormBinder &m_fields;
    QString m_venueId;
    QString m_keep;
    Currency m_currency;
    bool m_costAccess;
    QHash<QString, QString> m_itemNames;
    QWidget *m_host;
    std::optional<VenueCatalogKey> m_key;
    QObject *m_watch = nullptr;
    std::optional<VenueCatalog> m_catalog;
    std::optional<Quote> m_quote;
    QStringList m_hallIds;
    bool m_dropScheduled = false;
    MenuPicker *m_picker;
    AsyncView *m_menuView;
    ItemCostsEditor *m_costs;
    QWidget *m_costsView;
    QWidget *m_costsCard = nullptr;
};

// "Custom additions": the rows (blank rows stay on screen but not in the draft), their errors by
// their place among the non-blank rows, and "Add custom addition" while fewer than 20 rows.
class AdditionsSection final : public QWidget {
    Q_OBJECT
public:
    AdditionsSection(FormBinder &fields, Currency currency, bool costAccess, QWidget *parent = nullptr);
    void refresh();

    struct Row {
        QWidget *view = nullptr;
        AppTextField *title = nullptr;
        AppMoneyField *cost = nullptr;
        AppMoneyField *myCost = nullptr;
        AppTextField *supplier = nullptr;
        AppIconButton *remove = nullptr;
    };
    const QList<Row> &rows() const { return m_rows; }
    AppButton *addButton() const { return m_add; }
    void addRow(const AdditionTexts &texts = {});
    void removeRow(qsizetype index);

protected:
    void changeEvent(QEvent *event) override;

private:
    QList<AdditionTexts> texts() const;
    void rowsChanged();
    void retranslate();

    FormBinder &m_fields;
    Currency m_currency;
    bool m_costAccess;
    AppText *m_note;
    QVBoxLayout *m_rowsColumn;
    QList<Row> m_rows;
    AppButton *m_add;
};

// "Extras & discount": the outside vendors (when the policies allow them), the discount as a
// percent or an amount, and its reason. Every edit re-quotes. An amount typed keeps meaning that
// amount: each new quote with another subtotal turns it into the rate again.
class DiscountSection final : public QWidget {
    Q_OBJECT
public:
    DiscountSection(FormBinder &fields, Currency currency, QWidget *parent = nullptr);
    void refresh();
    // A new quote arrived: the amount field follows it, or, when the amount was typed, the rate
    // follows the amount.
    void quoteArrived(const Quote &quote);

    AppNumberField *percentField() const { return m_percent; }
    AppMoneyField *amountField() const { return m_amount; }
    AppTextField *reasonField() const { return m_reason; }
    AppQuantityStepper *vendorsStepper() const { return m_vendors; }
    QWidget *vendorsRow() const { return m_vendorsRow; }
    bool typedAsAmount() const { return m_typedAsAmount; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void amountChanged(const QString &text);
    void applyRate(Rate rate);
    // Under the amount: why it was refused, or the nearest amount the rate gives.
    void showAmountNote();
    void retranslate();

    FormBinder &m_fields;
    Currency m_currency;
    bool m_typedAsAmount = false;
    bool m_amountRefused = false;
    std::optional<Money> m_subtotal;
    // The last quote's discount and the rate it was priced at.
    std::optional<Money> m_quotedDiscount;
    Rate m_quotedRate;
    std::optional<Money> m_vendorFee;
    bool m_vendorsAllowed = false;
    QWidget *m_vendorsRow;
    AppText *m_vendorsTitle;
    AppText *m_vendorsNote;
    AppQuantityStepper *m_vendors;
    AppNumberField *m_percent;
    AppMoneyField *m_amount;
    AppTextField *m_reason;
};

// "Notes": the internal notes; no re-quote.
class NotesSection final : public QWidget {
    Q_OBJECT
public:
    explicit NotesSection(FormBinder &fields, QWidget *parent = nullptr);
    AppTextField *notesField() const { return m_notes; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    AppTextField *m_notes;
};

} // namespace velmora
