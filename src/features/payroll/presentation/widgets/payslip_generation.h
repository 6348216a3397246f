#pragma once

// Making a month's pay slips: the question, the request through the payroll actions, and the sheet
// that tells what was made and whom the server passed by.

#include "features/payroll/domain/payslip.h"
#include "kit/design_system/app_sheet.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QWidget>

namespace velmora {

class AppIconView;
class AppText;

// Asks, from the payroll page `page`, to make the drafts of the month it shows, and on the
// member's word asks the server. The month and the finance venue are taken at the press. With a
// venue chosen the question waits for the venues to load and says the drafts are only for the
// members who work there (by name, or "the chosen venue" when its name cannot be had), and the
// request carries the venue. A run while another payroll write runs does nothing. A failure shows
// in a snack bar; a success opens the result sheet while the page is there. The payroll revision
// is bumped on success either way.
QCoro::Task<void> confirmPayslipGeneration(QWidget *page);

// The result of a generation: the count made (a check in green when any, else an information
// icon), the count skipped, and a row per member skipped (an avatar, the name, the reason) in the
// server's order; "Done" and "Close" both close it.
class GeneratedPayslipsSheet final : public AppFormSheet {
    Q_OBJECT
public:
    GeneratedPayslipsSheet(QDate month, GeneratedPayslips result, QWidget *parent = nullptr);

    AppIconView *madeIcon() const { return m_icon; }
    AppText *madeText() const { return m_made; }
    AppText *skippedText() const { return m_skipped; }
    struct SkippedRow {
        AppText *name = nullptr;
        AppText *reason = nullptr;
    };
    const QList<SkippedRow> &skippedRows() const { return m_rows; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QDate m_month;
    GeneratedPayslips m_result;
    AppIconView *m_icon;
    AppText *m_made;
    AppText *m_skipped;
    QList<SkippedRow> m_rows;
};

// Opens the result sheet over the page of `context`; completes when it closes.
QCoro::Task<void> showGeneratedPayslips(QWidget *context, QDate month, GeneratedPayslips result);

} // namespace velmora
