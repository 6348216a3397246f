#pragma once

// The expenses page's views: the row of one expense and the card of the selection's totals.

#include "features/expenses/domain/expense.h"
#include "kit/design_system/app_tap_area.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace velmora {

class AppAmountRow;
class AppBadge;
class AppChip;
class AppIconView;
class AppProgressBar;
class AppStatTile;
class AppText;
class AsyncView;
class ProviderContainer;
class ReceiptPhotosButton;

// One expense: a receipt icon (a badge icon for a salary), the description, the details line (the
// day, the category, the venue or "Whole organization", the hall, the vendor), a "Salary" badge for
// a salary expense, the "To pay" badge and the booking's chip when they apply, and at the end the
// amount with the receipt photos' button. Tapping the chip reports `bookingTapped`; tapping the
// rest of the row `tapped`.
class ExpenseTile final : public AppTapArea {
    Q_OBJECT
public:
    explicit ExpenseTile(Expense expense, QWidget *parent = nullptr);

    const Expense &expense() const { return m_expense; }
    bool isSalary() const { return m_expense.payslipId.has_value(); }
    AppText *titleText() const { return m_title; }
    AppText *detailsText() const { return m_details; }
    AppText *amountText() const { return m_amount; }
    // Null when they do not apply.
    AppBadge *salaryBadge() const { return m_salary; }
    AppBadge *toPayBadge() const { return m_toPay; }
    AppChip *bookingChip() const { return m_booking; }
    ReceiptPhotosButton *receiptsButton() const { return m_receipts; }

Q_SIGNALS:
    void bookingTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Expense m_expense;
    AppIconView *m_icon;
    AppText *m_title;
    AppText *m_details;
    AppBadge *m_salary = nullptr;
    AppBadge *m_toPay = nullptr;
    AppChip *m_booking = nullptr;
    AppText *m_amount;
    ReceiptPhotosButton *m_receipts;
};

// The totals of the page's selection in a card: "Total spent" with the count and the average, the
// row of what is still to pay, and one bar per category (its share of the total spent). While the
// totals load the kit's loading view stands in the card, after a failure its error view with a retry.
class ExpenseTotalsCard final : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseTotalsCard(QWidget *parent = nullptr);

    // Observes the page's totals while the card lives.
    void follow(ProviderContainer &container);
    void show(const ExpenseTotals &totals);

    AsyncView *asyncView() const { return m_async; }
    AppStatTile *totalTile() const { return m_total; }
    // Null without anything to pay.
    AppAmountRow *toPayRow() const { return m_toPay; }
    struct CategoryRow {
        AppAmountRow *amount = nullptr;
        AppProgressBar *bar = nullptr;
    };
    const QList<CategoryRow> &categories() const { return m_categories; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    std::optional<ExpenseTotals> m_totals;
    AsyncView *m_async;
    QWidget *m_content;
    AppStatTile *m_total;
    QWidget *m_rows;
    QList<QWidget *> m_rowViews;
    AppAmountRow *m_toPay = nullptr;
    QList<CategoryRow> m_categories;
};

} // namespace velmora
