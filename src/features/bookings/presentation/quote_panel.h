#pragma once

// The views of a quote: `QuoteBreakdown` (its lines and totals, shown by the booking editor, the
// booking's price card, invoices and the public estimate) and `QuotePanel` (the editor's side card:
// the breakdown with its loading, failure, hint and conflicts, and the editor's save actions).
// Neither computes a price; every amount is the server's.

#include "core/failure.h"
#include "features/bookings/domain/quote.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QVBoxLayout;

namespace velmora {

class AppAmountRow;
class AppCard;
class AppErrorBanner;
class AppSpinner;
class AppText;

// One quote line: the title ("Outside vendors" for that kind, "+ " before an extra), under it
// "<quantity> × <unit price> <unit suffix>" when the quantity is not 1 and the line has a pricing
// unit, and the amount at the end.
class QuoteLineRow final : public QWidget {
    Q_OBJECT
public:
    explicit QuoteLineRow(const QuoteLine &line, QWidget *parent = nullptr);

    const QuoteLine &line() const { return m_line; }
    void setLine(const QuoteLine &line);
    AppText *titleText() const { return m_title; }
    AppText *detailText() const { return m_detail; }
    AppText *amountText() const { return m_amount; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    QuoteLine m_line;
    AppText *m_title;
    AppText *m_detail;
    AppText *m_amount;
};

// The lines in the server's order, a divider, "Subtotal", "Discount (p)" (only when the discount is
// not zero, negated), "VAT (p)" (always), "Total" (emphasised) and, with `showDeposit`, the deposit
// that confirms the booking on a warm card. Updated in place when the quote changes.
class QuoteBreakdown final : public QWidget {
    Q_OBJECT
public:
    QuoteBreakdown(const QList<QuoteLine> &lines, const QuoteTotals &totals, bool showDeposit = false,
                   QWidget *parent = nullptr);

    void setQuote(const QList<QuoteLine> &lines, const QuoteTotals &totals);
    void setShowDeposit(bool show);

    QList<QuoteLineRow *> lineRows() const { return m_rows; }
    AppAmountRow *subtotalRow() const { return m_subtotal; }
    AppAmountRow *discountRow() const { return m_discount; }
    AppAmountRow *taxRow() const { return m_tax; }
    AppAmountRow *totalRow() const { return m_total; }
    AppAmountRow *depositRow() const { return m_deposit; }
    AppCard *depositCard() const { return m_depositCard; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshTotals();

    QList<QuoteLine> m_lines;
    QuoteTotals m_totals;
    bool m_showDeposit;
    QVBoxLayout *m_lineColumn;
    QList<QuoteLineRow *> m_rows;
    AppAmountRow *m_subtotal;
    AppAmountRow *m_discount;
    AppAmountRow *m_tax;
    AppAmountRow *m_total;
    AppAmountRow *m_deposit;
    AppCard *m_depositCard;
};

// The editor's price card. Its body, in this order: the hint while the draft is incomplete; a
// failure without a quote as a banner ("Check the marked fields to see the price." when the
// failure concerns one of the form's fields, else its sentence); a quote as its breakdown, under
// "This isn’t available:" and its conflicts when it has any, dimmed while a newer one loads;
// nothing while the first quote loads (the header's spinner is the only sign). The actions (the
// editor's banner and save buttons) follow, 16 under the body, 8 apart.
class QuotePanel final : public QWidget {
    Q_OBJECT
public:
    explicit QuotePanel(QWidget *parent = nullptr);

    struct Inputs {
        std::optional<Quote> quote;
        bool loading = false;
        FailurePtr failure;
        bool incomplete = true;
    };
    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return m_inputs; }
    // The form's validation field keys: a failure about one of them is summed up as "Check the
    // marked fields to see the price.".
    void setFieldKeys(const QStringList &keys);
    // The views under the body, in order; the panel takes them over (earlier ones are deleted
    // unless given again).
    void setActions(const QList<QWidget *> &actions);

    AppText *titleText() const { return m_title; }
    AppSpinner *spinner() const { return m_spinner; }
    AppText *hintText() const { return m_hint; }
    AppErrorBanner *failureBanner() const { return m_failure; }
    AppErrorBanner *conflictsBanner() const { return m_conflicts; }
    QuoteBreakdown *breakdown() const { return m_breakdown; }
    // The breakdown's opacity now: 0.5 while loading, 1 otherwise (animated over 120 ms).
    double breakdownOpacity() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    Inputs m_inputs;
    QStringList m_fieldKeys;
    AppText *m_title;
    AppSpinner *m_spinner;
    AppText *m_hint;
    AppErrorBanner *m_failure;
    AppErrorBanner *m_conflicts;
    QuoteBreakdown *m_breakdown;
    QGraphicsOpacityEffect *m_dim;
    QPropertyAnimation *m_dimming;
    double m_dimTarget = 1.0;
    QWidget *m_actionBox;
    QVBoxLayout *m_actionColumn;
    QList<QPointer<QWidget>> m_actions;
};

} // namespace velmora
