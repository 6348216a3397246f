// The payments page and the invoice page, driven as a member would over the demo backend through
// the program's pipeline: the tabs and filters the address chooses, the month switcher, the
// invoices search, an invoice issued from a booking (as the booking page issues it) and voided
// through the reason sheet; and their pictures in English and Arabic.

#include "features/bookings/providers/booking_providers.h"
#include "features/invoices/presentation/invoice_labels.h"
#include "features/bookings/presentation/quote_panel.h"
#include "features/invoices/providers/invoice_providers.h"
#include "features/payments/presentation/due_card.h"
#include "features/payments/providers/payment_providers.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/reason_sheet.h"
#include "kit/widgets/snack_bar.h"
#include "../invoices/invoice_samples.h"
#include "payments_world.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/report_link_banner.h"
#include "support/network/settled_result.h"

#include <QLineEdit>

using namespace velmora;
using namespace velmora::test;

// The demo computes every due, ledger row and invoice from its seeded bookings, which it makes on
// the first request of each test: under a loaded machine that first answer takes a while.
#define PAGES_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, ::velmora::test::patience(20000))
#define PAGES_TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, ::velmora::test::patience(20000))

namespace {

const QString pictureFolder = QStringLiteral("payments_pages");

void click(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

template <typename Tile>
QList<Tile *> rowsOf(const PagedListView *list)
{
    QList<Tile *> tiles;
    for (int i = 0; i < list->itemCount(); ++i) {
        const auto *row = qobject_cast<AppGroupedRow *>(list->itemView(i));
        tiles.append(row ? qobject_cast<Tile *>(row->child()) : nullptr);
    }
    return tiles;
}

// Clicks the first row of a list that has just changed, once that row is shown and placed: the
// list shows and lays out new rows over the next frames, and a click before then lands nowhere.
template <typename Tile>
void clickFirstRow(const PagedListView *list)
{
    const auto firstRow = [list]() -> QWidget * {
        const QList<Tile *> tiles = rowsOf<Tile>(list);
        return tiles.isEmpty() ? nullptr : tiles.first();
    };
    QVERIFY(QTest::qWaitFor(
        [&] {
            QWidget *row = firstRow();
            return row && row->isVisible() && !row->visibleRegion().isEmpty()
                && row->visibleRegion().contains(row->rect().center());
        },
        patience(5000)));
    click(firstRow());
}

// The first and last columns of a widget's picture that hold a pixel other than its most common
// colour (the ground); -1, -1 when it is all ground.
std::pair<int, int> inkColumns(QWidget *widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    int left = -1;
    int right = -1;
    const qreal ratio = image.devicePixelRatio();
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != ground) {
                if (left < 0)
                    left = int(x / ratio);
                right = int(x / ratio);
                break;
            }
    return {left, right};
}

bool settledList(const PagedListView *list)
{
    return list && list->shown() != PagedListView::Shown::loading && !list->isAppending();
}

// No instalment due, no payment, no invoice: what an organization without bookings sees.
class NothingOwed : public PaymentRepository {
public:
    QCoro::Task<Result<Paged<DueItem>>> dues(DuesFilter filter, PageRequest) override
    {
        asked.append(filter);
        co_return Ok{Paged<DueItem>{{}, PageMeta{1, 0, 0}}};
    }
    QCoro::Task<Result<Paged<PaymentRecord>>> ledger(LedgerFilter, PageRequest) override
    {
        co_return Ok{Paged<PaymentRecord>{{}, PageMeta{1, 0, 0}}};
    }
    QCoro::Task<Result<LedgerTotals>> ledgerTotals(LedgerFilter) override
    {
        const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        co_return Ok{LedgerTotals{Money::zero(riyal), Money::zero(riyal), Money::zero(riyal), 0}};
    }
    QCoro::Task<Result<Receipt>> receipt(QString) override { co_return Err{UnknownFailure::make()}; }

    QList<DuesFilter> asked;
};

// `count` overdue instalments and nothing else due, answered a page at a time as asked; no
// payment and no invoice.
class ManyOverdue final : public NothingOwed {
public:
    explicit ManyOverdue(int count) : m_count(count) {}
    QCoro::Task<Result<Paged<DueItem>>> dues(DuesFilter filter, PageRequest request) override
    {
        pagesAsked.append(request);
        const int total = filter.overdue ? m_count : 0;
        const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        QList<DueItem> items;
        for (int i = (request.page - 1) * request.perPage; i < std::min(total, request.page * request.perPage); ++i) {
            DueItem item;
            item.bookingId = QStringLiteral("bkg-%1").arg(i);
            item.bookingReference = QStringLiteral("BK-%1").arg(5000 + i);
            item.customerName = QStringLiteral("Customer %1").arg(i);
            item.eventDay = QDate(2026, 3, 1);
            item.installment = Installment{QStringLiteral("ins-%1").arg(i), QDate(2026, 1, 1), Money(100000, riyal),
                                           Money::zero(riyal), InstallmentStatus::overdue, std::nullopt, false};
            items.append(item);
        }
        const int pages = (total + request.perPage - 1) / request.perPage;
        co_return Ok{Paged<DueItem>{items, PageMeta{request.page, total, pages}}};
    }

    QList<PageRequest> pagesAsked;

private:
    int m_count;
};

// One invoice, as the test makes it; nothing else.
class OneInvoice final : public InvoiceRepository {
public:
    explicit OneInvoice(Invoice invoice) : m_invoice(std::move(invoice)) {}
    QCoro::Task<Result<Paged<InvoiceSummary>>> listInvoices(InvoiceFilter, PageRequest) override
    {
        co_return Ok{Paged<InvoiceSummary>{{}, PageMeta{1, 0, 0}}};
    }
    QCoro::Task<Result<Invoice>> getInvoice(QString) override { co_return Ok{m_invoice}; }
    QCoro::Task<Result<Invoice>> issueForBooking(QString) override { co_return Err{UnknownFailure::make()}; }
    QCoro::Task<Result<Invoice>> voidInvoice(QString, QString) override { co_return Err{UnknownFailure::make()}; }

private:
    Invoice m_invoice;
};

// An invoice of a status this client does not know, without e-mail, couple, tax number or
// discount.
Invoice plainInvoice()
{
    Invoice invoice = sampleInvoice();
    invoice.status = InvoiceStatus::unknown;
    invoice.statusName = QStringLiteral("Disputed");
    invoice.couple = {};
    invoice.taxNumber.reset();
    invoice.totals.discountAmount = Money::zero(invoiceRiyal);
    invoice.allowedActions = {InvoiceAction::voidInvoice};
    return invoice;
}

} // namespace

class PaymentsPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { m_world.reset(); }

    // The Due tab follows "show": the banner, the sections and their titles.
    void dueTabFollowsTheAddress_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("banner"); // empty: no banner
        QTest::addColumn<QString>("otherTitle"); // empty: no second section
        QTest::newRow("soon") << "/payments" << "" << "Due in the next 30 days";
        QTest::newRow("all") << "/payments?show=all" << "Everything still to collect, whenever it’s due"
                             << "Still to collect";
        QTest::newRow("overdue") << "/payments?show=overdue" << "Overdue payments only" << "";
        QTest::newRow("unknown values") << "/payments?tab=later&show=never" << "" << "Due in the next 30 days";
    }
    void dueTabFollowsTheAddress()
    {
        QFETCH(QString, location);
        QFETCH(QString, banner);
        QFETCH(QString, otherTitle);
        m_world = std::make_unique<PaymentsWorld>(location);
        auto *page = m_world->page<PaymentsPage>();
        QVERIFY(page);
        QCOMPARE(page->tab(), PaymentsTab::due);
        QCOMPARE(page->tabBar()->selectedIndex(), 0);
        PAGES_TRY_VERIFY(settledList(page->overdueList()));
        if (!otherTitle.isEmpty())
            PAGES_TRY_VERIFY(settledList(page->otherList()));
        QCOMPARE(page->dueBanner()->isVisible(), !banner.isEmpty());
        if (!banner.isEmpty())
            QCOMPARE(page->dueBanner()->textView()->text(), banner);
        QCOMPARE(page->otherSection()->isVisible(), !otherTitle.isEmpty());
        if (!otherTitle.isEmpty()) {
            QCOMPARE(page->otherSection()->titleText()->text(), otherTitle);
            QVERIFY(page->otherList()->itemCount() > 0);
            const auto *card = qobject_cast<DueCard *>(page->otherList()->itemView(0));
            QVERIFY(card);
            QVERIFY(card->item().installment.status != InstallmentStatus::overdue);
            // The count of the list's total in the section's subtitle.
            QVERIFY(page->otherSection()->subtitleText()->text().endsWith(QStringLiteral("installments"))
                    || page->otherSection()->subtitleText()->text() == QStringLiteral("1 installment"));
        }
        for (int i = 0; i < page->overdueList()->itemCount(); ++i) {
            const auto *card = qobject_cast<DueCard *>(page->overdueList()->itemView(i));
            QVERIFY(card);
            QCOMPARE(card->item().installment.status, InstallmentStatus::overdue);
            QCOMPARE(card->remainingColor(), AppTones::foregroundOf(AppTone::error, card));
            // The instalment's amount only under a part payment; the booking's reference in the
            // details; the phone as sent.
            QCOMPARE(card->ofAmountText().isEmpty(), card->item().installment.paid.amount() == 0);
            QVERIFY(card->detailsText().contains(card->item().bookingReference));
            QCOMPARE(card->phoneText(), card->item().customerPhone);
        }
        if (!banner.isEmpty()) {
            click(page->dueBanner()->showAllButton());
            PAGES_TRY_COMPARE(m_world->router->location(), Routes::payments);
        }
    }

    // With nothing owed, the tab is one card; asked for overdue instalments only, it says that none
    // is overdue (the coming days were not looked at).
    void nothingToCollect_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("asked");
        QTest::newRow("soon") << "/payments" << "No installments are overdue or due in the next 30 days." << 2;
        QTest::newRow("overdue") << "/payments?show=overdue" << "No installments are overdue." << 1;
    }
    void nothingToCollect()
    {
        QFETCH(QString, location);
        QFETCH(QString, message);
        QFETCH(int, asked);
        auto nothing = std::make_shared<NothingOwed>();
        m_world = std::make_unique<PaymentsWorld>(
            location, QStringLiteral("en"), 1000, 1000,
            std::vector<Override>{paymentRepositoryProvider.overrideWithValue(std::shared_ptr<PaymentRepository>(nothing))});
        auto *page = m_world->page<PaymentsPage>();
        PAGES_TRY_VERIFY(page->nothingToCollect()->isVisible());
        QCOMPARE(page->nothingToCollect()->view()->titleText()->text(), QStringLiteral("Nothing to collect"));
        QCOMPARE(page->nothingToCollect()->view()->messageText()->text(), message);
        QVERIFY(!page->overdueSection()->isVisible());
        QVERIFY(!page->otherSection()->isVisible());
        QCOMPARE(nothing->asked.size(), asked);
        QVERIFY(nothing->asked.first().overdue);
        if (asked == 2) {
            QVERIFY(!nothing->asked.last().overdue);
            QVERIFY(nothing->asked.last().lastDueDay.has_value());
        }
    }

    // The Due tab shows its instalments a page of 30 at a time: the first page only until more is
    // asked for, then each next page added to the rows already shown, up to the total.
    void dueTabPages()
    {
        auto many = std::make_shared<ManyOverdue>(70);
        m_world = std::make_unique<PaymentsWorld>(
            QStringLiteral("/payments?show=overdue"), QStringLiteral("en"), 1000, 1000,
            std::vector<Override>{paymentRepositoryProvider.overrideWithValue(std::shared_ptr<PaymentRepository>(many))});
        auto *page = m_world->page<PaymentsPage>();
        PAGES_TRY_VERIFY(page->overdueList()->shown() == PagedListView::Shown::items
                         && !page->overdueList()->isAppending());
        QCOMPARE(page->overdueList()->itemCount(), 30);
        QCOMPARE(many->pagesAsked, (QList<PageRequest>{{1, 30}}));
        QCOMPARE(page->overdueSection()->subtitleText()->text(), QStringLiteral("70 installments"));
        const auto *first = qobject_cast<DueCard *>(page->overdueList()->itemView(0));

        // The list lives in the page's own scope (it follows the page's address).
        ProviderContainer &container = *findContainer(page);
        settle(container.read(dueListProvider(true).notifier()).loadMore());
        PAGES_TRY_COMPARE(page->overdueList()->itemCount(), 60);
        // The first page's cards stay; the new rows follow them in order.
        QCOMPARE(qobject_cast<DueCard *>(page->overdueList()->itemView(0)), first);
        QCOMPARE(qobject_cast<DueCard *>(page->overdueList()->itemView(59))->item().customerName,
                 QStringLiteral("Customer 59"));
        settle(container.read(dueListProvider(true).notifier()).loadMore());
        PAGES_TRY_COMPARE(page->overdueList()->itemCount(), 70);
        QCOMPARE(many->pagesAsked, (QList<PageRequest>{{1, 30}, {2, 30}, {3, 30}}));
    }

    // A ledger row and an invoice row: their texts in each language, drawn at the start side of
    // the language (right in Arabic).
    void rowTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ledgerDetails");
        QTest::addColumn<QString>("refundAmount");
        QTest::addColumn<QString>("invoiceDetails");
        QTest::newRow("en") << "en" << "12 Mar · Refund · Cash · RC-7 · BK-1042 · Rose Hall" << "SAR -250"
                            << "Noura Al-Harbi · BK-1042 · 2 Mar";
        // In Arabic the Latin names and references are isolated, so that the line reads in order.
        QTest::newRow("ar") << "ar"
                            << QStringLiteral("١٢ مارس، استرداد، \u2068Cash\u2069، \u2068RC-7\u2069، \u2068BK-1042\u2069، "
                                              "\u2068Rose Hall\u2069")
                            << QStringLiteral("\u061C-٢٥٠ SAR")
                            << QStringLiteral("\u2068Noura Al-Harbi\u2069، \u2068BK-1042\u2069، ٢ مارس");
    }
    void rowTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, ledgerDetails);
        QFETCH(QString, refundAmount);
        QFETCH(QString, invoiceDetails);
        m_world = std::make_unique<PaymentsWorld>(QStringLiteral("/payments?tab=invoices"), language);
        const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        PaymentRecord record;
        record.payment.id = QStringLiteral("pay-1");
        record.payment.type = PaymentType::refund;
        record.payment.amount = Money(25000, riyal);
        record.payment.method = Lookup{QStringLiteral("cash"), QStringLiteral("Cash")};
        record.payment.paidAt = QDate(2026, 3, 12);
        record.payment.receiptNumber = QStringLiteral("RC-7");
        record.bookingId = QStringLiteral("bkg-1");
        record.bookingReference = QStringLiteral("BK-1042");
        record.customerName = QStringLiteral("Noura Al-Harbi");
        record.spaceName = QStringLiteral("Rose Hall");
        InvoiceSummary invoice{QStringLiteral("inv-1"), QStringLiteral("INV-2026-0007"), InvoiceStatus::voided,
                               WallClock::of(2026, 3, 2, 10), QStringLiteral("bkg-1"), QStringLiteral("BK-1042"),
                               QStringLiteral("Noura Al-Harbi"), Money(1000000, riyal)};
        InvoiceSummary issued = invoice;
        issued.status = InvoiceStatus::issued;

        auto *host = new QWidget(m_world->window.get());
        auto *column = new QVBoxLayout(host);
        auto *ledger = new LedgerTile(record);
        auto *voided = new InvoiceTile(invoice);
        auto *plain = new InvoiceTile(issued);
        column->addWidget(ledger);
        column->addWidget(voided);
        column->addWidget(plain);
        host->setGeometry(0, 0, 900, 400);
        host->show();
        settle();

        QCOMPARE(ledger->nameText(), record.customerName);
        QCOMPARE(ledger->detailsText(), ledgerDetails);
        QCOMPARE(ledger->amountText()->text(), refundAmount);
        QCOMPARE(ledger->amountText()->color(), AppTones::foregroundOf(AppTone::error, ledger));
        for (InvoiceTile *tile : {voided, plain}) {
            QCOMPARE(tile->numberText(), invoice.number);
            QCOMPARE(tile->detailsText(), invoiceDetails);
        }
        QVERIFY(voided->badge() && voided->badge()->isVisible());
        QVERIFY(!plain->badge());
        QVERIFY(voided->totalText()->isStrikeOut());
        QVERIFY(!plain->totalText()->isStrikeOut());

        // The texts are drawn at the start side: from the left edge in English, to the right edge in
        // Arabic (the lines are far shorter than the rows).
        const bool arabic = language == QLatin1String("ar");
        for (AppTextBlock *lines : {ledger->lines(), plain->lines()}) {
            QCOMPARE(lines->shownTexts().size(), 2);
            const auto [inkLeft, inkRight] = inkColumns(lines);
            QVERIFY2(inkLeft >= 0, "nothing drawn");
            if (arabic) {
                QVERIFY(inkRight >= lines->width() - 4);
                QVERIFY(inkLeft > lines->width() / 3);
            } else {
                QVERIFY(inkLeft <= 3);
                QVERIFY(inkRight < lines->width() * 2 / 3);
            }
        }
        const QPoint ledgerText = ledger->lines()->mapTo(ledger, QPoint(0, 0));
        const QPoint amount = ledger->amountText()->mapTo(ledger, QPoint(0, 0));
        QCOMPARE(amount.x() < ledgerText.x(), arabic);
    }

    // The Received tab shows the period the address names, else the month switcher.
    void receivedPeriodFromTheAddress_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("period");
        QTest::newRow("March 2025") << "/payments?tab=received&from=2025-03-01&to=2025-03-31" << true;
        QTest::newRow("from after to") << "/payments?tab=received&from=2025-03-31&to=2025-03-01" << false;
        QTest::newRow("from only") << "/payments?tab=received&from=2025-03-01" << false;
        QTest::newRow("period on another tab") << "/payments?tab=invoices&from=2025-03-01&to=2025-03-31" << false;
    }
    void receivedPeriodFromTheAddress()
    {
        QFETCH(QString, location);
        QFETCH(bool, period);
        m_world = std::make_unique<PaymentsWorld>(location);
        auto *page = m_world->page<PaymentsPage>();
        if (page->tab() != PaymentsTab::received) {
            QCOMPARE(page->tab(), PaymentsTab::invoices);
            click(page->tabBar()->tabAt(1));
        }
        QCOMPARE(page->tab(), PaymentsTab::received);
        PAGES_TRY_VERIFY(settledList(page->ledgerList()));
        QCOMPARE(page->periodBanner()->isVisible(), period);
        QCOMPARE(page->monthSwitcher()->isVisible(), !period);
        if (period) {
            QCOMPARE(page->periodBanner()->textView()->text(),
                     QStringLiteral("Received from Saturday, 1 March to Monday, 31 March"));
            // Nothing was paid in March 2025: the empty card names the period, and no totals.
            PAGES_TRY_COMPARE(page->ledgerList()->shown(), PagedListView::Shown::empty);
            QCOMPARE(page->ledgerEmpty()->view()->messageText()->text(),
                     QStringLiteral("Nothing was received or refunded in Saturday, 1 March – Monday, 31 March."));
            QVERIFY(!page->totalsLine()->isVisible());
            click(page->periodBanner()->showAllButton());
            PAGES_TRY_COMPARE(m_world->router->location(), Routes::paymentsReceived);
        } else {
            QCOMPARE(page->monthLabel()->text(),
                     AppFormatters::forLanguage(QStringLiteral("en")).monthYear(QDate::currentDate()));
        }
    }

    // The month switcher: never past the current month; the totals line adds up the month.
    void monthSwitcher()
    {
        m_world = std::make_unique<PaymentsWorld>(QStringLiteral("/payments?tab=received"));
        auto *page = m_world->page<PaymentsPage>();
        const AppFormatters &formatters = AppFormatters::forLanguage(QStringLiteral("en"));
        const QDate today = QDate::currentDate();
        PAGES_TRY_VERIFY(settledList(page->ledgerList()));
        QVERIFY(!page->nextMonthButton()->isEnabled());
        QVERIFY(page->previousMonthButton()->isEnabled());
        QCOMPARE(page->previousMonthButton()->toolTip(), QStringLiteral("Previous month"));
        QCOMPARE(page->nextMonthButton()->toolTip(), QStringLiteral("Next month"));

        click(page->previousMonthButton());
        QCOMPARE(page->monthLabel()->text(), formatters.monthYear(today.addMonths(-1)));
        QVERIFY(page->nextMonthButton()->isEnabled());
        click(page->previousMonthButton());
        QCOMPARE(page->monthLabel()->text(), formatters.monthYear(today.addMonths(-2)));
        PAGES_TRY_VERIFY(settledList(page->ledgerList()));
        // The demo's bookings took deposits two months ago: rows, and their totals line.
        PAGES_TRY_VERIFY(page->ledgerList()->itemCount() > 0);
        PAGES_TRY_VERIFY(page->totalsLine()->isVisible());
        QVERIFY(page->totalsLine()->text().startsWith(QStringLiteral("Collected SAR")));
        QVERIFY(page->totalsLine()->text().contains(QStringLiteral(" · Net SAR")));
        for (LedgerTile *tile : rowsOf<LedgerTile>(page->ledgerList())) {
            QVERIFY(tile);
            const QDate paid = tile->record().payment.paidAt;
            QCOMPARE(CalendarMonth::of(paid), CalendarMonth::of(today.addMonths(-2)));
            if (tile->record().payment.type == PaymentType::refund) {
                QVERIFY(tile->amountText()->text().startsWith(QLatin1Char('-')));
                QCOMPARE(tile->amountText()->color(), AppTones::foregroundOf(AppTone::error, tile));
            }
        }
        click(page->nextMonthButton());
        click(page->nextMonthButton());
        QCOMPARE(page->monthLabel()->text(), formatters.monthYear(today));
        QVERIFY(!page->nextMonthButton()->isEnabled());
        QCOMPARE(m_world->router->location(), QStringLiteral("/payments?tab=received"));
    }

    // The tab bar changes the tab, not the address; the invoices search narrows the list and a
    // row opens its invoice.
    void tabBarAndInvoices()
    {
        m_world = std::make_unique<PaymentsWorld>(QStringLiteral("/payments"));
        auto *page = m_world->page<PaymentsPage>();
        click(page->tabBar()->tabAt(1));
        QCOMPARE(page->tab(), PaymentsTab::received);
        QVERIFY(page->monthSwitcher()->isVisible());
        QCOMPARE(m_world->router->location(), Routes::payments);

        click(page->tabBar()->tabAt(2));
        QCOMPARE(page->tab(), PaymentsTab::invoices);
        PAGES_TRY_VERIFY(page->invoiceList()->shown() == PagedListView::Shown::items
                         && !page->invoiceList()->isAppending());
        const QList<InvoiceTile *> tiles = rowsOf<InvoiceTile>(page->invoiceList());
        QVERIFY(!tiles.isEmpty());
        const InvoiceSummary first = tiles.first()->invoice();

        page->searchField()->lineEdit()->setFocus();
        typeText(page->searchField()->lineEdit(), QStringLiteral("nothing-like-this"));
        PAGES_TRY_COMPARE(page->invoiceList()->shown(), PagedListView::Shown::empty);
        QCOMPARE(page->invoicesEmpty()->view()->titleText()->text(), QStringLiteral("No matches"));
        click(page->searchField()->clearButton());
        PAGES_TRY_VERIFY(page->invoiceList()->shown() == PagedListView::Shown::items
                         && !page->invoiceList()->isAppending());
        page->searchField()->lineEdit()->setFocus();
        typeText(page->searchField()->lineEdit(), first.number);
        PAGES_TRY_COMPARE(page->invoiceList()->itemCount(), 1);

        clickFirstRow<InvoiceTile>(page->invoiceList());
        PAGES_TRY_COMPARE(m_world->router->location(), Routes::invoice(first.bookingId, first.id));
        auto *invoicePage = m_world->page<InvoicePage>();
        QVERIFY(invoicePage);
        PAGES_TRY_COMPARE(invoicePage->view()->shown(), AsyncView::Shown::content);
        QCOMPARE(invoicePage->pageHeader()->titleText()->text(), first.number);
    }

    // An invoice issued from a booked event as the booking page issues it, then voided through
    // the reason sheet: the page follows each step.
    void issueAndVoid()
    {
        m_world = std::make_unique<PaymentsWorld>(QStringLiteral("/payments"));
        ProviderContainer &container = *m_world->container;
        BookingFilter booked;
        booked.statuses = {BookingStatus::confirmed};
        const Paged<BookingSummary> rows =
            valueOf(container.read(listBookingsProvider).call(booked, PageRequest{1, 100}));
        QVERIFY(!rows.items.isEmpty());
        const QString bookingId = rows.items.first().id;
        const Invoice issued = valueOf(container.read(issueInvoiceProvider).call(bookingId));

        m_world->go(Routes::invoice(bookingId, issued.id));
        auto *page = m_world->page<InvoicePage>();
        QVERIFY(page);
        PAGES_TRY_COMPARE(page->view()->shown(), AsyncView::Shown::content);
        QCOMPARE(page->pageHeader()->titleText()->text(), issued.number);
        QCOMPARE(page->statusBadge()->labelText()->text(), QStringLiteral("Issued"));
        QVERIFY(page->snapshotNote()->isVisible());
        QVERIFY(!page->voidReasonText()->isVisible());
        QVERIFY(page->voidButton()->isVisible());
        QCOMPARE(page->partyLabels().mid(0, 2), (QStringList{QStringLiteral("Bill to"), QStringLiteral("Phone")}));
        QVERIFY(page->partyLabels().contains(QStringLiteral("Tax number")));
        const AppFormatters &formatters = AppFormatters::forLanguage(QStringLiteral("en"));
        QCOMPARE(page->paidRow()->amountText()->text(), formatters.money(issued.paid));
        QCOMPARE(page->balanceRow()->amountText()->text(), formatters.money(issued.balance));
        QCOMPARE(page->backButton()->label(), issued.bookingReference);

        click(page->voidButton());
        auto *sheet = topOverlay<ReasonSheet>(m_world->window.get());
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), QStringLiteral("Void this invoice?"));
        // A blank reason is refused here, under the field.
        click(sheet->submitButton());
        PAGES_TRY_COMPARE(sheet->reasonField()->error(), QStringLiteral("This field is required."));
        typeText(sheet->reasonField()->editor(), QStringLiteral("Wrong guest count"));
        click(sheet->submitButton());
        PAGES_TRY_COMPARE(AppSnackBar::shownOn(page) ? AppSnackBar::shownOn(page)->message() : QString(),
                     QStringLiteral("Invoice voided."));
        PAGES_TRY_COMPARE(page->statusBadge()->labelText()->text(), QStringLiteral("Void"));
        QVERIFY(!page->voidButton()->isVisible());
        QVERIFY(!page->snapshotNote()->isVisible());
        QVERIFY(page->voidReasonText()->isVisible());
        QVERIFY(page->voidReasonText()->text().startsWith(QStringLiteral("Voided: ")));
        QVERIFY(page->voidReasonText()->text().contains(QStringLiteral("Wrong guest count")));

        // The back link leads to the booking of the path.
        click(page->backButton());
        PAGES_TRY_COMPARE(m_world->router->location(), Routes::booking(bookingId));
    }

    // A status the client does not know shows the server's name and offers no void, whatever the
    // server lists; the parties show only what the invoice has; no discount, no discount row.
    void anInvoiceWithLittleOnIt()
    {
        auto one = std::make_shared<OneInvoice>(plainInvoice());
        m_world = std::make_unique<PaymentsWorld>(
            Routes::invoice(QStringLiteral("bkg-1"), QStringLiteral("inv-9")), QStringLiteral("en"), 1000, 1000,
            std::vector<Override>{invoiceRepositoryProvider.overrideWithValue(std::shared_ptr<InvoiceRepository>(one))});
        auto *page = m_world->page<InvoicePage>();
        QVERIFY(page);
        PAGES_TRY_COMPARE(page->view()->shown(), AsyncView::Shown::content);
        QCOMPARE(page->statusBadge()->labelText()->text(), QStringLiteral("Disputed"));
        QVERIFY(!page->voidButton()->isVisible());
        QVERIFY(page->shareButton()->isVisible());
        QVERIFY(!page->snapshotNote()->isVisible());
        QCOMPARE(page->partyLabels(), (QStringList{"Bill to", "Phone", "Date", "Space"}));
        QVERIFY(page->breakdown());
        QVERIFY(!page->breakdown()->discountRow()->isVisible());
        QVERIFY(page->breakdown()->taxRow()->isVisible());
        QVERIFY(!page->breakdown()->depositRow() || !page->breakdown()->depositRow()->isVisible());
        QCOMPARE(page->pageHeader()->subtitleText()->text(), QStringLiteral("Noura Al-Harbi · BK-1042"));
    }

    // Pictures of the three tabs and an invoice, in both languages; also at the narrowest width of
    // the wide layout and at a common laptop width (named with the width).
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en") << "en" << 1100;
        QTest::newRow("ar") << "ar" << 1100;
        QTest::newRow("en 899") << "en" << 899;
        QTest::newRow("ar 899") << "ar" << 899;
        QTest::newRow("en 1280") << "en" << 1280;
        QTest::newRow("ar 1280") << "ar" << 1280;
    }
    void pictures()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        const QString suffix = QLatin1Char('_') + language + (width == 1100 ? QString() : QStringLiteral("_%1").arg(width));
        m_world = std::make_unique<PaymentsWorld>(QStringLiteral("/payments?show=all"), language, width, 1200);
        auto *page = m_world->page<PaymentsPage>();
        PAGES_TRY_VERIFY(settledList(page->otherList()));
        QVERIFY(!savePngIn(pictureFolder, m_world->window.get(), QStringLiteral("due") + suffix).isEmpty());
        click(page->tabBar()->tabAt(1));
        click(page->previousMonthButton());
        click(page->previousMonthButton());
        // The month stands between its arrows on one line, the previous arrow at the start side.
        {
            const auto box = [page](QWidget *view) { return QRect(view->mapTo(page, QPoint(0, 0)), view->size()); };
            const QRect previous = box(page->previousMonthButton());
            const QRect month = box(page->monthLabel());
            const QRect next = box(page->nextMonthButton());
            const bool rightToLeft = language == QLatin1String("ar");
            QVERIFY(rightToLeft ? previous.left() > month.right() : previous.right() < month.left());
            QVERIFY(rightToLeft ? next.right() < month.left() : next.left() > month.right());
            QVERIFY(month.top() >= previous.top() && month.bottom() <= previous.bottom());
            QCOMPARE(next.top(), previous.top());
            QVERIFY(!page->monthLabel()->isElided());
        }
        PAGES_TRY_VERIFY(page->ledgerList()->itemCount() > 0);
        PAGES_TRY_VERIFY(page->totalsLine()->isVisible());
        QVERIFY(!savePngIn(pictureFolder, m_world->window.get(), QStringLiteral("received") + suffix).isEmpty());
        click(page->tabBar()->tabAt(2));
        PAGES_TRY_VERIFY(page->invoiceList()->shown() == PagedListView::Shown::items
                         && !page->invoiceList()->isAppending());
        QVERIFY(!savePngIn(pictureFolder, m_world->window.get(), QStringLiteral("invoices") + suffix).isEmpty());
        clickFirstRow<InvoiceTile>(page->invoiceList());
        auto *invoicePage = m_world->page<InvoicePage>();
        QVERIFY(invoicePage);
        PAGES_TRY_COMPARE(invoicePage->view()->shown(), AsyncView::Shown::content);
        QVERIFY(!savePngIn(pictureFolder, m_world->window.get(), QStringLiteral("invoice") + suffix).isEmpty());
    }

private:
    std::unique_ptr<PaymentsWorld> m_world;
};

VELMORA_TEST_CLASS(PaymentsPagesTest)
#include "payments_pages_test.moc"
