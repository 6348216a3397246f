#pragma once

// The views every pay slip list shares: the status badge, the period tile, the tile of one slip
// and the grid of a selection's four totals. A page hosts them; they read no provider.

#include "features/payroll/domain/payslip.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text_run.h"
#include "kit/design_system/app_tone.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QGridLayout;

namespace velmora {

class AppBadge;
class AppStatTile;
class AppText;

// The tone and icon of each status: draft and unknown neutral, approved info, partly paid warning,
// paid success, cancelled error.
struct PayslipStatusStyle {
    static AppTone tone(PayslipStatus status);
    static AppIcon icon(PayslipStatus status);
};

// A slip's status as a badge, followed on the same line (wrapping when there is no room) by a
// "Live" badge while the server works the slip out afresh on every read.
class PayslipStatusBadge final : public QWidget {
    Q_OBJECT
public:
    PayslipStatusBadge(PayslipStatus status, bool live, std::optional<QString> statusName = std::nullopt,
                       QWidget *parent = nullptr);

    AppBadge *statusBadge() const { return m_status; }
    // Null when the slip is not live.
    AppBadge *liveBadge() const { return m_live; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PayslipStatus m_value;
    std::optional<QString> m_statusName;
    AppBadge *m_status;
    AppBadge *m_live = nullptr;
};

// The box at a slip's start: 56 wide, corners rounded 12, in the background of the status's tone,
// with the start day's short month in capitals (bold) over its year, both in the tone's
// foreground; the year in the language's digits without a grouping separator. It paints both
// texts itself.
class PayslipPeriodTile final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 56;

    PayslipPeriodTile(QDate start, AppTone tone, QWidget *parent = nullptr);

    AppTone tone() const { return m_tone; }
    const QString &monthText() const { return m_month.text(); }
    const QString &yearText() const { return m_year.text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QDate m_start;
    AppTone m_tone;
    AppTextRun m_month;
    AppTextRun m_year;
};

// One slip of a list, a tappable card (inset 16) that runs `onTap`: the period tile; the member's
// name (with `showMember`, where the list holds many members' slips) or else the period as its
// title; the details line (with `showMember` the period and the position, then always the number);
// the status badge; what is paid (not for a cancelled slip, nor while nothing is) and, in amber,
// what is left to pay (not for a cancelled slip or a draft, nor when nothing is left); at the end
// the net (red when below zero, struck through when cancelled) over "Net".
class PayslipTile final : public AppCard {
    Q_OBJECT
public:
    PayslipTile(PayslipSummary summary, std::function<void()> onTap, bool showMember, QWidget *parent = nullptr);

    const PayslipSummary &summary() const { return m_summary; }
    bool showsMember() const { return m_showMember; }
    PayslipPeriodTile *periodTile() const { return m_period; }
    AppText *titleText() const { return m_title; }
    AppText *detailsText() const { return m_details; }
    PayslipStatusBadge *statusBadge() const { return m_badge; }
    // Hidden when they do not apply.
    AppText *paidText() const { return m_paid; }
    AppText *toPayText() const { return m_toPay; }
    AppText *netText() const { return m_net; }
    AppText *netLabel() const { return m_netLabel; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    PayslipSummary m_summary;
    std::function<void()> m_onTap;
    bool m_showMember;
    PayslipPeriodTile *m_period;
    AppText *m_title;
    AppText *m_details;
    PayslipStatusBadge *m_badge;
    AppText *m_paid;
    AppText *m_toPay;
    AppText *m_net;
    AppText *m_netLabel;
};

// The grid's four figures, in their order.
enum class PayrollFigure { gross, net, paid, outstanding };

// The four money figures of a selection of slips, each a figure tile in a white card (inset 14):
// gross pay with the slip count, net pay with the deductions (when there are any), paid, and what
// is left to pay. When `figureLink` gives a route for a figure, its card is tappable (going there
// replaces the current location) and shows a chevron. Two tiles a row on a compact window, else
// all four in one row; 12 apart; the tiles of a row share its height and its width.
class PayrollTotalsGrid final : public QWidget {
    Q_OBJECT
public:
    using FigureLink = std::function<std::optional<QString>(PayrollFigure)>;

    explicit PayrollTotalsGrid(PayrollTotals totals, FigureLink figureLink = {}, QWidget *parent = nullptr);

    const PayrollTotals &totals() const { return m_totals; }
    void setTotals(PayrollTotals totals);

    AppStatTile *tile(PayrollFigure figure) const { return m_tiles.at(int(figure)); }
    AppCard *card(PayrollFigure figure) const { return m_cards.at(int(figure)); }
    // The route of a figure's card; none when it does not link.
    std::optional<QString> routeOf(PayrollFigure figure) const;
    // How many rows the tiles stand in now.
    int rowCount() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void arrange(bool compact);

    PayrollTotals m_totals;
    FigureLink m_link;
    std::array<AppStatTile *, 4> m_tiles{};
    std::array<AppCard *, 4> m_cards{};
    QGridLayout *m_grid;
    int m_rows = 0;
};

} // namespace velmora
