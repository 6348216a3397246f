/*
 * Shows pay slips in lists and a payroll's totals in a grid. A slip's status is mapped to one tone
 * and one icon; `PayslipTile` passes that tone to its period tile and the status to its badge, so
 * both colours agree. Each widget keeps the data it was given, builds its parts with empty texts,
 * and fills them at the end of its constructor and again when the language or locale changes. Only
 * the totals can be replaced later, through `setTotals`; the other widgets keep the slip data they
 * were made with.
 */
#include "features/payroll/presentation/widgets/payslip_views.h"

#include "features/payroll/presentation/payroll_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/responsive/window_size.h"
#include "platform/routing/navigation.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

constexpr int payslipTileInset = 16;
constexpr int payrollFigureInset = 14;
constexpr int periodTileRadius = 12;
// Used twice and meant to agree: above and below the text in `sizeHint`, and as the smallest top
// offset in `paintEvent`.
constexpr int periodTilePadding = 8;
constexpr int periodMonthWeight = 700;

} // namespace

// Draft and unknown share the neutral tone. They are listed rather than covered by a default, so a
// compiler can warn when a status is added without a tone.
AppTone PayslipStatusStyle::tone(PayslipStatus status)
{
    switch (status) {
    case PayslipStatus::approved: return AppTone::info;
    case PayslipStatus::partiallyPaid: return AppTone::warning;
    case PayslipStatus::paid: return AppTone::success;
    case PayslipStatus::cancelled: return AppTone::error;
    case PayslipStatus::draft:
    case PayslipStatus::unknown: break;
    }
    return AppTone::neutral;
}

// Unlike the tone, a draft has an icon of its own here; only unknown falls through to the plain
// receipt.
AppIcon PayslipStatusStyle::icon(PayslipStatus status)
{
    switch (status) {
    case PayslipStatus::draft: return AppIcon::named(QStringLiteral("edit"));
    case PayslipStatus::approved: return AppIcon::named(QStringLiteral("check_circle"));
    case PayslipStatus::partiallyPaid: return AppIcon::named(QStringLiteral("pending_actions"));
    case PayslipStatus::paid: return AppIcon::check();
    case PayslipStatus::cancelled: return AppIcon::named(QStringLiteral("block"));
    case PayslipStatus::unknown: break;
    }
    return AppIcon::receipt();
}

// ---------------------------------------------------------------------------------------------

PayslipStatusBadge::PayslipStatusBadge(PayslipStatus status, bool live, std::optional<QString> statusName,
                                       QWidget *parent)
    : QWidget(parent), m_value(status), m_statusName(std::move(statusName)),
      m_status(new AppBadge(QString(), PayslipStatusStyle::tone(status), PayslipStatusStyle::icon(status)))
{
    auto *wrap = new AppWrapLayout(this, AppGaps::s, AppGaps::xs);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(m_status);
    // The second badge exists only for a live slip; for the others `m_live` stays null, which is
    // why `retranslate` tests it. In a narrow space the wrap layout can put it under the status
    // badge.
    if (live) {
        m_live = new AppBadge(QString(), AppTone::accent, AppIcon::named(QStringLiteral("sensors")));
        wrap->addWidget(m_live);
    }
    retranslate();
}

void PayslipStatusBadge::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_status->setLabel(PayrollLabels::payslipStatus(texts, m_value, m_statusName));
    if (m_live)
        m_live->setLabel(texts.payslipLive());
}

void PayslipStatusBadge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

PayslipPeriodTile::PayslipPeriodTile(QDate start, AppTone tone, QWidget *parent)
    : QWidget(parent), m_start(start), m_tone(tone), m_month(QString(), AppTextStyle::labelLarge),
      m_year(QString(), AppTextStyle::labelSmall)
{
    // `width` is the tile's own constant here, not `QWidget::width()`; the size hint and the
    // painting use the same value.
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The month and year are text runs drawn by `paintEvent`, not child labels, so their weight,
    // alignment, colour and changes have to be handled by this class.
    m_month.setWeight(periodMonthWeight);
    m_month.setAlignment(Qt::AlignHCenter);
    m_month.setMaxLines(1);
    m_year.setAlignment(Qt::AlignHCenter);
    m_year.setMaxLines(1);
    refresh();
}

QSize PayslipPeriodTile::sizeHint() const
{
    // Each line height is rounded up by itself, as in `paintEvent`: lines of 19.2 and 14.4 give 20
    // + 15, and with the padding of 8 on both sides the hint is 51.
    return QSize(width, 2 * periodTilePadding + int(std::ceil(m_month.lineHeight())) + int(std::ceil(m_year.lineHeight())));
}

void PayslipPeriodTile::refresh()
{
    const AppFormatters &formatters = AppFormatters::of(this);
    m_month.setText(formatters.monthShort(m_start).toUpper());
    // A year is no amount: its digits stand without the grouping separator of either language.
    QString year = formatters.integer(m_start.year());
    // Formatting through the locale keeps its digits but may group them, so 2025 could come out as
    // "2,025"; removing the comma and U+066C, the Arabic thousands separator, leaves the four
    // digits.
    year.remove(QLatin1Char(','));
    year.remove(QChar(0x066C));
    m_year.setText(year);
    // The foreground is stored in the runs, so a change of colours reaches the text only when
    // `refresh` runs again; the background is looked up at each paint.
    const QColor foreground = AppTones::foregroundOf(m_tone, this);
    m_month.setColor(foreground);
    m_year.setColor(foreground);
    // The painted text is not in any child label, so the accessible name is what gives it to a
    // screen reader.
    setAccessibleName(m_month.text() + QLatin1Char(' ') + m_year.text());
    // New text or fonts can change the line heights: `updateGeometry` makes the layout ask for the
    // size hint again, and `update` alone would only repaint at the old size.
    updateGeometry();
    update();
}

void PayslipPeriodTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), periodTileRadius, periodTileRadius);
    painter.fillPath(path, AppTones::backgroundOf(m_tone, this));
    // The two lines centred in the box, whatever height the row gives it.
    const double textHeight = std::ceil(m_month.lineHeight()) + std::ceil(m_year.lineHeight());
    // With 35 of text, a height of 80 gives a top of 22.5, while a height of 40 would give 2.5 and
    // is raised to the padding of 8, so the first line keeps its distance from the upper edge.
    const double top = std::max<double>(periodTilePadding, (height() - textHeight) / 2);
    m_month.draw(painter, QPointF(0, top), width, layoutDirection());
    m_year.draw(painter, QPointF(0, top + std::ceil(m_month.lineHeight())), width, layoutDirection());
}

void PayslipPeriodTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Besides language and locale, events that make a text run out of date are handled too, since
    // the runs are not widgets and receive no events themselves.
    if (AppTextRun::isOutdatedBy(event) || event->type() == QEvent::LanguageChange
        || event->type() == QEvent::LocaleChange)
        refresh();
}

// ---------------------------------------------------------------------------------------------

PayslipTile::PayslipTile(PayslipSummary summary, std::function<void()> onTap, bool showMember, QWidget *parent)
    : AppCard(nullptr, parent), m_summary(std::move(summary)), m_onTap(std::move(onTap)), m_showMember(showMember),
      m_period(new PayslipPeriodTile(m_summary.periodStart, PayslipStatusStyle::tone(m_summary.status))),
      m_title(new AppText(QString(), AppTextStyle::titleSmall)), m_details(new AppText(QString(), AppTextStyle::bodySmall)),
      m_badge(new PayslipStatusBadge(m_summary.status, m_summary.live, m_summary.statusName)),
      m_paid(new AppText(QString(), AppTextStyle::bodySmall)), m_toPay(new AppText(QString(), AppTextStyle::bodySmall)),
      m_net(new AppText(QString(), AppTextStyle::titleSmall)), m_netLabel(new AppText(QString(), AppTextStyle::bodySmall))
{
    // The initialisers above read `m_summary`, not the parameter already moved into it, so
    // `m_summary` has to stay declared before the members built from it.
    const QColor muted = AppColors::color(AppColors::mutedInk);
    m_details->setColor(muted);
    m_paid->setColor(muted);
    m_netLabel->setColor(muted);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xxs);
    column->addWidget(m_title);
    column->addWidget(m_details);
    column->addSpacing(AppGaps::xxs);
    column->addWidget(m_badge);
    column->addWidget(m_paid);
    column->addWidget(m_toPay);

    auto *end = new QWidget;
    auto *endColumn = new QVBoxLayout(end);
    endColumn->setContentsMargins(0, 0, 0, 0);
    endColumn->setSpacing(AppGaps::xxs);
    // The alignment is set on the label for its text and again in the layout for its place;
    // trailing follows the layout direction, so the amounts change sides in a right-to-left
    // language.
    m_net->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    m_netLabel->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
    endColumn->addWidget(m_net, 0, Qt::AlignTrailing);
    endColumn->addWidget(m_netLabel, 0, Qt::AlignTrailing);
    // Takes the spare height, keeping the amount and its label at the top of a tall row.
    endColumn->addStretch(1);

    const bool cancelled = m_summary.status == PayslipStatus::cancelled;
    // Both labels are already in the layout of `body` and so have a parent; showing a label
    // without one would open it as a window. A partly paid slip with 400 paid and 600 outstanding
    // shows both lines, a draft with nothing paid shows neither, and a cancelled slip hides both
    // whatever its amounts.
    m_paid->setVisible(!cancelled && !m_summary.paid.isZero());
    m_toPay->setVisible(!cancelled && !m_summary.outstanding.isZero() && m_summary.status != PayslipStatus::draft);
    m_net->setStrikeOut(cancelled);
    if (m_summary.net.isNegative())
        m_net->setColor(AppColors::color(AppColors::error));

    setChild(new AppCardRow(m_period, body, end));
    setInset(payslipTileInset);
    setTappable(true);
    // The card is tappable even without a callback, and calling an empty `std::function` throws,
    // hence the test.
    connect(this, &AppCard::tapped, this, [this] {
        if (m_onTap)
            m_onTap();
    });
    retranslate();
}

void PayslipTile::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const QString period = payslipPeriod(m_summary, formatters);
    const QString name = BidiText::isolated(this, m_summary.staffName);
    // In a list over several members the name is the title and the period leads the details,
    // followed by position and number; otherwise the period is the title and the details hold the
    // number alone.
    m_title->setText(m_showMember ? name : period);
    QStringList details;
    if (m_showMember)
        details << period << BidiText::isolated(this, m_summary.position.name);
    details << BidiText::isolated(this, m_summary.number);
    m_details->setText(formatters.details(details));
    const QString paid = formatters.money(m_summary.paid);
    // The payment time decides the wording: with it the line names payer and time, and a missing
    // or empty payer becomes a dash; without it only the amount is given. The text is set even
    // while the label is hidden.
    if (m_summary.lastPaidAt) {
        const QString payer = m_summary.lastPaidBy && !m_summary.lastPaidBy->isEmpty()
                                  ? BidiText::isolated(this, *m_summary.lastPaidBy)
                                  : QStringLiteral("\u2014");
        m_paid->setText(texts.payslipPaidAmountBy(paid, payer) + formatters.comma() + QLatin1Char(' ')
                        + formatters.dateTime(*m_summary.lastPaidAt));
    } else {
        m_paid->setText(texts.payslipPaidAmount(paid));
    }
    m_toPay->setText(texts.payslipToPay(formatters.money(m_summary.outstanding)));
    m_toPay->setColor(AppTones::foregroundOf(AppTone::warning, this));
    m_net->setText(formatters.money(m_summary.net));
    m_netLabel->setText(texts.payslipNet());
    // Uses the name as it stands in the summary, without the direction isolation applied to the
    // visible title.
    setAccessibleName(m_showMember ? m_summary.staffName : period);
}

void PayslipTile::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

PayrollTotalsGrid::PayrollTotalsGrid(PayrollTotals totals, FigureLink figureLink, QWidget *parent)
    : QWidget(parent), m_totals(std::move(totals)), m_link(std::move(figureLink)), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(AppGaps::l);
    // Icons, tiles and cards are indexed by the number that is cast to `PayrollFigure`, so this
    // array has to follow the order of that enum.
    static const std::array<AppIcon, 4> icons{AppIcon::named(QStringLiteral("account_balance_wallet")),
                                              AppIcon::named(QStringLiteral("savings")), AppIcon::payments(),
                                              AppIcon::named(QStringLiteral("hourglass_top"))};
    for (int figure = 0; figure < 4; ++figure) {
        m_tiles[figure] = new AppStatTile(QString(), QString(), icons[figure]);
        auto *card = new AppCard(m_tiles[figure]);
        card->setInset(payrollFigureInset);
        // The route is asked for at the tap and not remembered from construction, so the tap
        // follows what the link answers then; with no route nothing happens.
        connect(card, &AppCard::tapped, this, [this, figure] {
            if (const std::optional<QString> route = routeOf(PayrollFigure(figure)))
                goToLocation(this, *route);
        });
        m_cards[figure] = card;
    }
    // The first arrangement uses the window's present size, and the watcher repeats it with each
    // size it reports.
    arrange(WindowSizeContext::isCompact(this));
    WindowSizeWatcher::watch(this, [this](WindowSize size) { arrange(size == WindowSize::compact); });
    retranslate();
}

void PayrollTotalsGrid::setTotals(PayrollTotals totals)
{
    // The tiles are reused. `retranslate` also asks the link again, so a figure can gain or lose
    // its chevron along with its new value.
    m_totals = std::move(totals);
    retranslate();
}

std::optional<QString> PayrollTotalsGrid::routeOf(PayrollFigure figure) const
{
    // Without a link function no figure has a route, so the cards are neither tappable nor marked
    // with a chevron.
    return m_link ? m_link(figure) : std::nullopt;
}

int PayrollTotalsGrid::rowCount() const
{
    // Kept apart from the grid's own count, because a `QGridLayout` does not give up rows it once
    // had.
    return m_rows;
}

void PayrollTotalsGrid::arrange(bool compact)
{
    // Compact windows get two rows of two, wider ones a single row of four. Removing a card from
    // the layout neither deletes nor hides it, so the same cards are placed again below.
    const int perRow = compact ? 2 : 4;
    for (AppCard *card : m_cards)
        m_grid->removeWidget(card);
    // All four columns are reset first, because the grid keeps the stretch of a column that has
    // become empty: going from four to two, columns 2 and 3 would still take half the width.
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnStretch(column, 0);
    // The fourth figure, number 3, lands in row 1, column 1 when compact (3 / 2 and 3 % 2), and in
    // row 0, column 3 otherwise.
    for (int figure = 0; figure < 4; ++figure)
        m_grid->addWidget(m_cards[figure], figure / perRow, figure % perRow);
    for (int column = 0; column < perRow; ++column)
        m_grid->setColumnStretch(column, 1);
    m_rows = 4 / perRow;
}

void PayrollTotalsGrid::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    AppStatTile *gross = tile(PayrollFigure::gross);
    gross->setLabel(texts.payrollGrossPay());
    gross->setValue(formatters.money(m_totals.gross));
    gross->setCaption(texts.payrollSlipCount(m_totals.slips, formatters.integer(m_totals.slips)));
    gross->setTone(AppTone::brand);

    AppStatTile *net = tile(PayrollFigure::net);
    net->setLabel(texts.payrollNetPay());
    net->setValue(formatters.money(m_totals.net));
    // With no deductions the caption is set to empty rather than skipped, which clears the one
    // left by earlier totals.
    net->setCaption(m_totals.deductions.isZero() ? QString()
                                                 : texts.payrollDeductionsCaption(formatters.money(m_totals.deductions)));
    net->setTone(m_totals.net.isNegative() ? AppTone::error : AppTone::brand);

    AppStatTile *paid = tile(PayrollFigure::paid);
    paid->setLabel(texts.payrollPaid());
    paid->setValue(formatters.money(m_totals.paid));
    paid->setCaption(QString());
    paid->setTone(AppTone::success);

    AppStatTile *outstanding = tile(PayrollFigure::outstanding);
    outstanding->setLabel(texts.payrollToPay());
    outstanding->setValue(formatters.money(m_totals.outstanding));
    outstanding->setCaption(QString());
    // Only an amount still owed warns; zero or a negative outstanding amount stays neutral.
    outstanding->setTone(m_totals.outstanding.isPositive() ? AppTone::warning : AppTone::neutral);

    // Tapping and the chevron are switched by the same answer, so a card shows the chevron exactly
    // when it was found to lead somewhere.
    for (int figure = 0; figure < 4; ++figure) {
        const bool links = routeOf(PayrollFigure(figure)).has_value();
        m_cards[figure]->setTappable(links);
        m_tiles[figure]->setShowsChevron(links);
    }
}

void PayrollTotalsGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace velmora
