// The expenses page, the expense form and the mark-paid sheet against the demo backend, driven as a
// member would: the month switcher (no month after the current one), a period from a report's
// address, the venue and hall filters and the status chips narrowing what the server sends; an
// expense added with a receipt, edited and deleted, and a planned one marked paid from the page and
// from a booking's costs card, the totals following each write; the client's rules and a refusal
// of the server marked under their fields; pictures in both languages.

#include "features/bookings/presentation/booking_costs_card.h"
#include "features/expenses/presentation/expense_state.h"
#include "features/expenses/presentation/expenses_page.h"
#include "features/expenses/presentation/widgets/expense_sheets.h"
#include "features/expenses/presentation/widgets/expense_views.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/media/presentation/widgets/gallery_editor.h"
#include "features/media/presentation/widgets/receipt_photos.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/media_picker/media_picker.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"
#include "platform/routing/router_view.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/finance_venue_filter.h"
#include "shared/widgets/report_link_banner.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The demo's today at the pictures' instant, in the organization's zone.
const QDate expensesToday(2026, 12, 15);

// Clicks the middle of a widget the way a member can, so a hidden or disabled one fails here and
// not later. A failed check returns from this helper alone; the calling test runs on.
void press(QWidget *widget)
{
    // The null test comes first in both the condition and the message, so a missing widget reports
    // "no widget" and is never dereferenced.
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// Replaces a field's text by typing it key by key. Clearing applies to a single-line editor; in
// any other kind of editor the new text joins what is already there.
void typeOver(AppTextField *field, const QString &text)
{
    // The editor may not be a QLineEdit, and the cast then gives null and the clearing is skipped.
    if (auto *line = qobject_cast<QLineEdit *>(field->editor()))
        line->clear();
    field->editor()->setFocus();
    typeText(field->editor(), text);
    settle();
}

// Chooses the entry labelled `label` in a drop-down, as a click on it does.
void chooseLabelled(AppDropdownField *field, const QString &label)
{
    // indexOf gives -1 for an unknown label; the failure message then lists the entries there
    // were, parted by "|". The cast to int matters further down: a std::any is read back only as
    // the exact type put into it.
    const int index = int(field->entries().indexOf(label));
    QVERIFY2(index >= 0, qPrintable(label + QStringLiteral(" among ") + field->entries().join(QLatin1Char('|'))));
    AppOverlayRoute *route = field->open();
    QVERIFY(route);
    route->close(std::any(index));
    settle();
}

// Builds a real PNG of 60 by 80 pixels in memory, so the form gets bytes that decode as a picture
// and the test needs no file on disk.
QByteArray receiptPng()
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(QColor(0xC8, 0xA8, 0x6B));
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so nothing has to be copied out once the image is
    // saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A filter of days, statuses and a search, every venue.
ExpenseFilter expensesBetween(std::optional<QDate> from, std::optional<QDate> to, QList<ExpenseStatus> statuses = {},
                              std::optional<QString> search = std::nullopt)
{
    // What isn't set here keeps the filter's defaults, and a nullopt day leaves that end open: the
    // costs card test passes nullopt for both to reach planned expenses of any day.
    ExpenseFilter filter;
    filter.from = from;
    filter.to = to;
    filter.statuses = std::move(statuses);
    filter.search = std::move(search);
    return filter;
}

// Answers the form's request for pictures from a queue in place of a system dialog. Each call
// takes the first entry; with the queue empty it answers with no pictures, as if nothing had been
// chosen. The bool argument is ignored.
class ReceiptPicker final : public MediaPicker {
public:
    // Must be filled before the click that asks for pictures. The picker outlives a single test,
    // so cleanup() empties whatever was left.
    QList<PickedImages> next;
    QCoro::Task<PickedImages> pickImages(bool) override { co_return next.isEmpty() ? PickedImages{} : next.takeFirst(); }
};

// Builds a page that shows just the path it was opened with. shownPath() reads that text back,
// which lets a test check where a tap led without the real booking or payslip page.
QWidget *pathStandIn(QWidget *host, const RouteMatch &match)
{
    auto *label = new QLabel(match.uri.path(), host);
    label->setObjectName(QStringLiteral("standIn"));
    return label;
}

// Finds the content of the newest overlay still open, walking the list from its end and passing
// over routes already closed. It stops at the first open one: if that holds another type the
// result is null, even with a T underneath. A question over the expense form therefore makes
// topSheet<ExpenseForm> null until it is answered.
template <typename T>
T *topSheet(QWidget *window)
{
    const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window);
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if ((*it)->isOpen())
            return qobject_cast<T *>((*it)->content());
    }
    return nullptr;
}

// Gives an empty string when no snack bar is shown, so a comparison with the expected message
// fails with both texts printed.
QString snackOn(QWidget *page)
{
    const AppSnackBar *said = AppSnackBar::shownOn(AppSnackBar::hostFor(page));
    return said ? said->message() : QString();
}

} // namespace

// Each test calls open() to build a demo world, a router, a provider container and a window, then
// works the widgets of page() and checks three sides: what the widgets show, what the page's
// providers hold, and what the demo server received or now stores. Loads are asynchronous, so
// waitForList() has to follow a change of filter, month or address before rows or totals are read.
// cleanup() takes everything down again, so no test sees another's writes.
class ExpensesPagesTest : public QObject {
    Q_OBJECT
private:
    // The demo app and its server with the requests counted; the container's overrides come from
    // it, so it is made first and dropped last.
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through its parent, so it is valid only between open() and cleanup().
    RouterView *m_view = nullptr;
    // Made once for the test object and handed to each new container, unlike the members above,
    // which open() makes afresh.
    std::shared_ptr<ReceiptPicker> m_picker = std::make_shared<ReceiptPicker>();

    // A window with a router at `location`: the expenses page in its own scope, stand-ins for a
    // booking's and a payslip's pages. With `clock` the program reads it in place of the demo's.
    void open(const QString &location, const QString &language = QStringLiteral("en"),
              std::shared_ptr<const Clock> clock = nullptr, int width = 1200, int height = 1000)
    {
        // The world's time is fixed at the pictures' instant, which keeps the dates on the page,
        // and so the saved pictures, the same from run to run.
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        std::vector<RouteDef> routes{
            RouteDef::page(QStringLiteral("/expenses"), [](QWidget *host, const RouteMatch &) { return new ExpensesPage(host); },
                           {.scope = pageQueryScope}),
            RouteDef::page(QStringLiteral("/bookings/:bookingId"), &pathStandIn),
            RouteDef::page(QStringLiteral("/payroll/:payslipId"), &pathStandIn),
        };
        m_router = std::make_shared<Router>(RouterConfig{.routes = std::move(routes), .initialLocation = location});
        // The navigator override is stored in the container, which cleanup() drops after the
        // router. A weak pointer keeps the override from holding the router alive, and a late call
        // to go somewhere then does nothing.
        const std::weak_ptr<Router> going = m_router;
        std::vector<Override> more{
            mediaPickerProvider.overrideWithValue(std::shared_ptr<MediaPicker>(m_picker)),
            accountNavigatorProvider.overrideWithValue(AccountNavigator([going](const QString &to) {
                if (const std::shared_ptr<Router> alive = going.lock())
                    alive->go(to);
            }))};
        // With a clock of its own the test starts from the app's overrides and adds the session
        // and the clock by hand; without one the world's overrides are used as they are. The
        // session still follows widgetSessionForTest, so a test can switch members.
        if (clock) {
            more.push_back(sessionProvider.overrideWith([](Ref ref) { return ref.watch(widgetSessionForTest); }));
            more.push_back(clockProvider.overrideWithValue(std::move(clock)));
            m_container = std::make_unique<ProviderContainer>(m_world->app.overrides(std::move(more)));
        } else {
            m_container = std::make_unique<ProviderContainer>(m_world->overrides(std::move(more)));
        }
        m_window = windowWith(*m_container, language, width, height);
        // No margins: the page takes the whole window, so the width and height passed to open()
        // are the page's own.
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new RouterView(*m_router, m_window.get());
        layout->addWidget(m_view);
        settle();
    }

    // Null when the shown page is another one. After any navigation the page has to be asked for
    // again, since the old pointer may belong to a page that is gone.
    ExpensesPage *page() const { return qobject_cast<ExpensesPage *>(m_view->currentPage()); }
    QString shownPath() const
    {
        auto *label = qobject_cast<QLabel *>(m_view->currentPage());
        return label ? label->text() : QString();
    }

    // Waits for the list and the totals, which load separately. An empty month passes too, because
    // only the loading state is refused for the list; the totals card must have reached its
    // content.
    static void waitForList(ExpensesPage *page)
    {
        // All three are needed: the provider can have its answer before the view has left its
        // loading state, and a further page may still be on its way into the list.
        QTRY_VERIFY(!containerOf(page).read(expenseListProvider).isLoading()
                    && page->list()->shown() != PagedListView::Shown::loading && !page->list()->isAppending());
        QTRY_COMPARE(page->totalsCard()->asyncView()->shown(), AsyncView::Shown::content);
    }

    // Reads the totals from the page's own scope, where its month and filters live, and not from
    // m_container. Without a value it returns a default ExpenseTotals, so callers wait with
    // waitForList() or QTRY_COMPARE.
    ExpenseTotals totalsNow(ExpensesPage *page) const
    {
        const auto totals = containerOf(page).read(expenseTotalsProvider);
        return totals.hasValue() ? totals.value() : ExpenseTotals{};
    }

    // Every expense of the filter the server holds now.
    QList<Expense> serverExpenses(ExpenseFilter filter) const
    {
        // Asks the server through the window's container, past the page's own state, which makes
        // the answer an independent check of what the page shows. One page is read and no second
        // one asked for.
        const auto read = settle(m_container->read(listExpensesProvider).call(filter, PageRequest{1, 100}));
        // A failed read and a filter that matches nothing both come back as an empty list, so a
        // test that relies on rows has to check that there are some.
        if (!read.ok() || !read.value->isOk())
            return {};
        return read.value->value().items;
    }

    // Looks among the tiles the page has now and gives null when the id is not there. Reloads can
    // replace tiles, so tests look the tile up again by id after a write instead of keeping the
    // pointer.
    ExpenseTile *tileOf(const QString &id) const
    {
        for (ExpenseTile *tile : page()->tiles())
            if (tile->expense().id == id)
                return tile;
        return nullptr;
    }

private Q_SLOTS:
    // Runs before each test and each data row. Sheets and pages then change without animation,
    // which would otherwise leave clicks and pictures to land halfway through one.
    void init() { AppMotion::setEnabled(false); }
    // Runs after each test, also a failed one. The order counts: the widgets go first, as they use
    // the router and the container, and the world goes last, as the container was built from its
    // overrides.
    void cleanup()
    {
        m_window.reset();
        m_router.reset();
        m_container.reset();
        m_world.reset();
        m_picker->next.clear();
        AppMotion::setEnabled(true);
    }

    // The month's page in both languages: its texts, the totals card, the rows; the next month is
    // off on the current month and on again one month back; thirteen months back nothing was
    // spent. Pictures of the month and of the empty month.
    void theMonthInBothLanguages_data()
    {
        // The language is also the end of the picture's file name, so the two rows save
        // "expenses_page_en" and "expenses_page_ar" and don't overwrite each other.
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void theMonthInBothLanguages()
    {
        QFETCH(QString, language);
        open(QStringLiteral("/expenses"), language);
        ExpensesPage *expenses = page();
        QVERIFY(expenses);
        const AppLocalizations &texts = AppLocalizations::of(expenses);
        waitForList(expenses);
        QCOMPARE(expenses->pageHeader()->titleText()->text(), texts.moduleExpenses());
        QCOMPARE(expenses->addButton()->label(), texts.expensesAdd());
        QVERIFY(expenses->monthSwitcher()->isVisible());
        QVERIFY(!expenses->periodBanner()->isVisible());
        // The expected label goes through the same formatter as the page, so one line serves both
        // languages; in English it reads "December 2026".
        QCOMPARE(expenses->monthSwitcher()->label(), AppFormatters::of(expenses).monthYear(expensesToday));
        QVERIFY(!expenses->monthSwitcher()->nextButton()->isEnabled());
        QVERIFY(expenses->allChip()->isSelected());
        QVERIFY(expenses->venueFilter()->venueChips()->isShowing());

        // The rows are this month's, as the server has them; the totals are the server's.
        const QList<Expense> month =
            serverExpenses(expensesBetween(QDate(2026, 12, 1), expensesToday));
        // Without this an empty answer would let the comparisons below pass with nothing to
        // compare.
        QVERIFY(!month.isEmpty());
        // The list loads 30 rows at first: 12 expenses in the month give 12 items, 45 give 30.
        QCOMPARE(expenses->list()->itemCount(), int(std::min<qsizetype>(month.size(), 30)));
        for (ExpenseTile *tile : expenses->tiles())
            QVERIFY(tile->expense().details.spentOn >= QDate(2026, 12, 1));
        const ExpenseTotals totals = totalsNow(expenses);
        // totalCount leaves planned expenses out and plannedCount holds them, so it takes the sum
        // to match the number of rows the server has.
        QCOMPARE(totals.totalCount + totals.plannedCount, int(month.size()));
        ExpenseTotalsCard *card = expenses->totalsCard();
        QCOMPARE(card->totalTile()->valueText()->text(), AppFormatters::of(expenses).money(totals.totalSpent));
        QCOMPARE(card->categories().size(), totals.byReason.size());
        QVERIFY(!savePngIn(QStringLiteral("expenses"), m_window.get(), QStringLiteral("expenses_page_") + language)
                     .isEmpty());

        // December to November. The way forward opens, and it closes again as soon as the switcher
        // is back on the current month.
        press(expenses->monthSwitcher()->previousButton());
        waitForList(expenses);
        QVERIFY(expenses->monthSwitcher()->nextButton()->isEnabled());
        for (ExpenseTile *tile : expenses->tiles())
            QVERIFY(tile->expense().details.spentOn.month() == 11);
        press(expenses->monthSwitcher()->nextButton());
        QVERIFY(!expenses->monthSwitcher()->nextButton()->isEnabled());

        // Steps the month's provider directly instead of clicking 13 times, and settles once at
        // the end. From December 2026, 13 steps back lead to November 2025.
        for (int back = 0; back < 13; ++back)
            containerOf(expenses).read(expenseMonthProvider.notifier()).previous();
        settle();
        waitForList(expenses);
        QTRY_COMPARE(expenses->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(expenses->emptyCard()->view()->titleText()->text(), texts.expensesNoneThisMonth());
        // The same card is still on the page; with nothing spent it must drop its caption, its
        // categories and its row for what is to pay.
        QCOMPARE(card->totalTile()->captionText()->text(), QString());
        QVERIFY(card->categories().isEmpty() && !card->toPayRow());
        QVERIFY(!savePngIn(QStringLiteral("expenses"), m_window.get(), QStringLiteral("expenses_empty_") + language)
                     .isEmpty());
    }

    // A report's address shows its period under the banner in place of the month switcher; an
    // address whose days are reversed shows the month. "Show all" returns to the current month.
    void aPeriodFromTheAddress_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("banner");
        // The first address comes from Routes, the way the program builds it. The second is
        // written out by hand, with 30 September as its start and 1 July as its end.
        QTest::newRow("a quarter") << Routes::expensesIn(QDate(2026, 7, 1), QDate(2026, 9, 30)) << true;
        QTest::newRow("reversed") << QStringLiteral("/expenses?from=2026-09-30&to=2026-07-01") << false;
    }
    void aPeriodFromTheAddress()
    {
        QFETCH(QString, location);
        QFETCH(bool, banner);
        open(location);
        ExpensesPage *expenses = page();
        waitForList(expenses);
        QCOMPARE(expenses->periodBanner()->isVisible(), banner);
        QCOMPARE(expenses->monthSwitcher()->isVisible(), !banner);
        // The days the rows must fall in: the quarter when the address is accepted, otherwise 1
        // December to today, which is the month the page falls back to.
        const QDate from = banner ? QDate(2026, 7, 1) : QDate(2026, 12, 1);
        const QDate to = banner ? QDate(2026, 9, 30) : expensesToday;
        QVERIFY(!expenses->tiles().isEmpty());
        for (ExpenseTile *tile : expenses->tiles())
            QVERIFY(tile->expense().details.spentOn >= from && tile->expense().details.spentOn <= to);
        if (!banner)
            return;
        QCOMPARE(expenses->periodBanner()->textView()->text(),
                 QStringLiteral("Expenses from Wed, 1 Jul 2026 to Wed, 30 Sep 2026"));
        const QList<Expense> quarter = serverExpenses(expensesBetween(from, to));
        const ExpenseTotals totals = totalsNow(expenses);
        // At least, not exactly: the rows come from a single page of the server's answer, while
        // the totals count the whole period.
        QVERIFY(totals.totalCount + totals.plannedCount >= int(quarter.size()));

        // "Show all" leads to another address, so the page is fetched anew before anything on it
        // is checked.
        press(expenses->periodBanner()->showAllButton());
        ExpensesPage *month = page();
        QVERIFY(month);
        waitForList(month);
        QVERIFY(!month->periodBanner()->isVisible());
        QCOMPARE(month->monthSwitcher()->label(), QStringLiteral("December 2026"));
    }

    // The venue chips, then the hall chips of the chosen venue, then the status chips narrow what
    // the server sends; the totals follow.
    void venueHallAndStatus()
    {
        open(QStringLiteral("/expenses"));
        ExpensesPage *expenses = page();
        waitForList(expenses);
        // Paid and planned together, the figure to come back to once the filters are off again at
        // the end.
        const int allCount = totalsNow(expenses).totalCount + totalsNow(expenses).plannedCount;

        FinanceVenueFilter *filter = expenses->venueFilter();
        // Three chips are the one for all venues and at least two venues. The chip for all has no
        // entry, so chips and entries are one apart: entries().first() belongs to chips().at(1).
        QTRY_VERIFY(filter->venueChips()->chips().size() >= 3);
        const FilterChipRow::Entry venue = filter->venueChips()->entries().first();
        press(filter->venueChips()->chips().at(1));
        waitForList(expenses);
        const int venueCount = totalsNow(expenses).totalCount + totalsNow(expenses).plannedCount;
        // Strictly fewer, so the demo needs expenses outside the first venue; an equal count would
        // mean the filter never reached the server.
        QVERIFY(venueCount < allCount);
        for (ExpenseTile *tile : expenses->tiles())
            QCOMPARE(tile->expense().details.venueId, std::optional<QString>(venue.id));

        // The hall chips show up after a venue is chosen and may come a moment later, hence the
        // wait. Their first chip also stands for all, so the first hall is again at index 1.
        QTRY_VERIFY(filter->showsSpaces());
        const FilterChipRow::Entry hall = filter->spaceChips()->entries().first();
        press(filter->spaceChips()->chips().at(1));
        waitForList(expenses);
        for (ExpenseTile *tile : expenses->tiles())
            QCOMPARE(tile->expense().details.spaceId, std::optional<QString>(hall.id));
        // Here an equal count is allowed, as one hall may hold all of its venue's expenses.
        QVERIFY(totalsNow(expenses).totalCount + totalsNow(expenses).plannedCount <= venueCount);
        // The hall is let go first and then the venue, both with the chip at index 0, so the
        // status chips start from the unfiltered page.
        press(filter->spaceChips()->chips().at(0));
        press(filter->venueChips()->chips().at(0));
        waitForList(expenses);

        press(expenses->toPayChip());
        waitForList(expenses);
        QVERIFY(expenses->toPayChip()->isSelected() && !expenses->allChip()->isSelected()
                && !expenses->paidChip()->isSelected());
        QVERIFY(!expenses->tiles().isEmpty());
        for (ExpenseTile *tile : expenses->tiles()) {
            QVERIFY(tile->expense().isPlanned());
            QVERIFY(tile->toPayBadge());
        }
        // With only planned expenses asked for, none is counted as spent, which shows that the
        // totals follow the status filter as the list does.
        QCOMPARE(totalsNow(expenses).totalCount, 0);
        press(expenses->paidChip());
        waitForList(expenses);
        QVERIFY(expenses->paidChip()->isSelected() && !expenses->toPayChip()->isSelected());
        for (ExpenseTile *tile : expenses->tiles())
            QVERIFY(!tile->expense().isPlanned() && !tile->toPayBadge());
        press(expenses->allChip());
        waitForList(expenses);
        QVERIFY(expenses->allChip()->isSelected());
        QCOMPARE(totalsNow(expenses).totalCount + totalsNow(expenses).plannedCount, allCount);

        // F5 asks for both again.
        const int before = m_world->app.requests("GET", QStringLiteral("/expenses"));
        expenses->setFocus();
        QTest::keyClick(expenses, Qt::Key_F5);
        QTRY_VERIFY(!expenses->isRefreshing());
        // One request for the list and one for the totals make two. The check is "at least", so a
        // further request does no harm.
        QVERIFY(m_world->app.requests("GET", QStringLiteral("/expenses")) >= before + 2);
    }

    // An expense added with a receipt photo, for a venue and one of its halls; found in the list
    // and in the totals; edited; deleted after a cancelled question. Pictures of the new form.
    void addEditAndDelete_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void addEditAndDelete()
    {
        QFETCH(QString, language);
        open(QStringLiteral("/expenses"), language);
        ExpensesPage *expenses = page();
        const AppLocalizations &texts = AppLocalizations::of(expenses);
        waitForList(expenses);
        // The starting point for both ends of the test: one more after the add, the same again
        // after the delete.
        const ExpenseTotals before = totalsNow(expenses);

        press(expenses->addButton());
        auto *form = topSheet<ExpenseForm>(m_window.get());
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), texts.expenseFormNew());
        // A new expense has nothing to delete yet, so the form has no delete control; the edit
        // below has one.
        QVERIFY(!form->deleteControl());
        QCOMPARE(form->dateField()->value(), expensesToday);
        QCOMPARE(form->amountField()->text(), QString());
        QVERIFY(!form->hallField()->isVisible());
        // Categories and venues are loaded after the form opens, so their entries are waited for.
        // Four venue entries are the whole organization and at least three venues.
        QTRY_VERIFY(form->categoryField()->field()->entries().size() >= 3);
        QTRY_VERIFY(form->venueField()->field()->entries().size() >= 4);
        QCOMPARE(form->venueField()->field()->entries().first(), texts.expensesWholeOrganization());
        QCOMPARE(form->venueField()->field()->currentText(), texts.expensesWholeOrganization());

        chooseLabelled(form->categoryField()->field(), form->categoryField()->field()->entries().at(1));
        typeOver(form->amountField(), QStringLiteral("1250.50"));
        typeOver(form->descriptionField(), QStringLiteral("Generator fuel"));
        chooseLabelled(form->venueField()->field(), form->venueField()->field()->entries().at(1));
        // The hall field was hidden until now. Its entries start with the whole venue, so two of
        // them mean that at least one hall has loaded and index 1 is a hall.
        QTRY_VERIFY(form->hallField()->isVisible() && form->hallField()->field()->entries().size() >= 2);
        QCOMPARE(form->hallField()->field()->entries().first(), texts.expenseWholeVenue());
        chooseLabelled(form->hallField()->field(), form->hallField()->field()->entries().at(1));
        typeOver(form->vendorField(), QStringLiteral("Nour Fuel"));
        // The blanks around the reference are there on purpose: the details must carry "INV-77"
        // without them.
        typeOver(form->referenceField(), QStringLiteral(" INV-77 "));
        // The picture is queued before the click, since the picker takes its answer from the queue
        // at the moment it is asked.
        m_picker->next.append(PickedImages{
            {PickedImage{receiptPng(), QStringLiteral("receipt.png"), QStringLiteral("image/png")}}, {}});
        QVERIFY(form->receiptsField()->editor()->addTile());
        QTest::mouseClick(form->receiptsField()->editor()->addTile(), Qt::LeftButton);
        // The pick runs as a coroutine, so the photo may reach the field some time after the
        // click.
        QTRY_COMPARE(form->receiptsField()->photos().size(), 1);
        QVERIFY(!savePngIn(QStringLiteral("expenses"), m_window.get(), QStringLiteral("expense_form_") + language)
                     .isEmpty());

        // Taken from the form before it is sent, to compare with the saved row later. The amount
        // is counted in hundredths: 1250.50 becomes 125050.
        const ExpenseDetails sent = form->details();
        QCOMPARE(sent.amount.amount(), 125050);
        QCOMPARE(sent.reference, std::optional<QString>(QStringLiteral("INV-77")));
        QVERIFY(sent.venueId && sent.spaceId);
        const int posts = m_world->app.requests("POST", QStringLiteral("/expenses"));
        press(form->submitButton());
        // The sheet closes once the expense is saved, so its going away is the sign that the
        // request count and the message can be read.
        QTRY_VERIFY(!topSheet<ExpenseForm>(m_window.get()));
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/expenses")), posts + 1);
        QCOMPARE(snackOn(expenses), texts.expenseSaved());

        // The list and the totals reloaded with it.
        QTRY_COMPARE(totalsNow(expenses).totalCount, before.totalCount + 1);
        // The new expense carries today's date and is expected at the top of the list.
        QTRY_VERIFY(!expenses->tiles().isEmpty()
                    && expenses->tiles().first()->expense().details.description == QStringLiteral("Generator fuel"));
        ExpenseTile *added = expenses->tiles().first();
        QCOMPARE(added->expense().details.receipts.size(), 1);
        QVERIFY(added->receiptsButton()->isVisible());
        QCOMPARE(added->expense().details.spaceId, sent.spaceId);
        const QString id = added->expense().id;

        // Edit: the form starts from the expense as the server holds it.
        press(added);
        // The first form closed with its sheet, so the pointer is taken again from the sheet the
        // tap opened.
        form = topSheet<ExpenseForm>(m_window.get());
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), texts.expenseFormEdit());
        QCOMPARE(form->amountField()->text(), QStringLiteral("1250.50"));
        // Index 0 is the whole venue, so an index above it means that the saved hall was chosen
        // again. The halls load after the form opens, hence the wait.
        QTRY_VERIFY(form->hallField()->isVisible() && form->hallField()->field()->currentIndex() > 0);
        typeOver(form->amountField(), QStringLiteral("900"));
        // Another venue clears the hall; the whole organization sends neither.
        chooseLabelled(form->venueField()->field(), texts.expensesWholeOrganization());
        QVERIFY(!form->hallField()->isVisible());
        QVERIFY(!form->details().venueId && !form->details().spaceId);
        press(form->submitButton());
        QTRY_VERIFY(!topSheet<ExpenseForm>(m_window.get()));
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/expenses/") + id), 1);
        // 900 in hundredths is 90000. The row is looked up again on each try, because the reload
        // may have replaced its tile.
        QTRY_VERIFY(tileOf(id) && tileOf(id)->expense().details.amount.amount() == 90000);
        QVERIFY(!tileOf(id)->expense().details.venueId);
        QVERIFY(tileOf(id)->detailsText()->text().contains(texts.expensesWholeOrganization()));

        // Delete: a cancelled question changes nothing; a confirmed one removes it.
        press(tileOf(id));
        form = topSheet<ExpenseForm>(m_window.get());
        QVERIFY(form && form->deleteControl());
        press(form->deleteControl());
        // The question lies over the form and is the last overlay in the list. Closing it with
        // false or true gives the answer its buttons would.
        AppOverlayRoute *question = AppOverlayRoute::openIn(m_window.get()).last();
        question->close(std::any(false));
        settle();
        // The very same form must be on top again, not a new one, so nothing typed into it would
        // be lost by a cancelled delete.
        QVERIFY(topSheet<ExpenseForm>(m_window.get()) == form);
        QCOMPARE(m_world->app.requests("DELETE", QStringLiteral("/expenses/") + id), 0);
        press(form->deleteControl());
        // This time the answer is yes: one DELETE goes out, the form closes by itself, and the
        // count returns to what it was before the add.
        AppOverlayRoute::openIn(m_window.get()).last()->close(std::any(true));
        QTRY_VERIFY(!topSheet<ExpenseForm>(m_window.get()));
        QCOMPARE(m_world->app.requests("DELETE", QStringLiteral("/expenses/") + id), 1);
        QCOMPARE(snackOn(expenses), texts.expenseDeleted());
        QTRY_COMPARE(totalsNow(expenses).totalCount, before.totalCount);
        QTRY_VERIFY(!tileOf(id));
    }

    // The client's rules send nothing and mark their fields; an edit clears only its own mark. An
    // amount that does not read as a number is 0 to the rules: the field says so in its own words.
    void theRulesMarkTheirFields()
    {
        open(QStringLiteral("/expenses"));
        ExpensesPage *expenses = page();
        waitForList(expenses);
        press(expenses->addButton());
        auto *form = topSheet<ExpenseForm>(m_window.get());
        QVERIFY(form);
        // The count before the two attempts; it has to be the same after both, which proves that
        // the form stopped them itself.
        const int posts = m_world->app.requests("POST", QStringLiteral("/expenses"));
        press(form->submitButton());
        QTRY_COMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(form->amountField()->error(), QStringLiteral("This field is required."));
        QCOMPARE(form->descriptionField()->error(), QStringLiteral("This field is required."));
        QCOMPARE(form->categoryField()->field()->error(), QStringLiteral("This field is required."));
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/expenses")), posts);

        // Typing a description removes the mark there at once, while the amount keeps its own
        // until the form is submitted again.
        typeOver(form->descriptionField(), QStringLiteral("Chairs"));
        QCOMPARE(form->descriptionField()->error(), QString());
        QCOMPARE(form->amountField()->error(), QStringLiteral("This field is required."));

        typeOver(form->amountField(), QStringLiteral("abc"));
        // "abc" and an empty field both give 0, so the amount alone cannot tell them apart; the
        // messages do: "This field is required." for the empty one, "Enter a number." for this
        // one.
        QCOMPARE(form->details().amount.amount(), 0);
        press(form->submitButton());
        QTRY_COMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(form->amountField()->error(), QStringLiteral("Enter a number."));
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/expenses")), posts);
    }

    // The program's clock a day ahead of the server's: today by the form is tomorrow for the server,
    // whose 422 is marked under "Date" with the banner.
    void aRefusalOfTheServerMarksItsField()
    {
        // The program takes 16 December for today while the server stays on the 15th. The form
        // fills in its own today, so the test never touches the date.
        open(QStringLiteral("/expenses"), QStringLiteral("en"),
             std::make_shared<FixedClock>(pictureInstant().addDays(1)));
        ExpensesPage *expenses = page();
        waitForList(expenses);
        press(expenses->addButton());
        auto *form = topSheet<ExpenseForm>(m_window.get());
        QVERIFY(form);
        QTRY_VERIFY(form->categoryField()->field()->entries().size() >= 2);
        chooseLabelled(form->categoryField()->field(), form->categoryField()->field()->entries().first());
        typeOver(form->amountField(), QStringLiteral("40"));
        typeOver(form->descriptionField(), QStringLiteral("Ice"));
        press(form->submitButton());
        QTRY_VERIFY(!form->dateField()->error().isEmpty());
        QCOMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        // One POST went out, so the client's rules let the date pass and the mark can only come
        // from the server's answer.
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/expenses")), 1);
        // After a refusal the sheet stays open with what was typed, ready to be corrected and sent
        // again.
        QVERIFY(topSheet<ExpenseForm>(m_window.get()) == form);
        QCOMPARE(form->descriptionField()->text(), QStringLiteral("Ice"));
    }

    // A planned expense opens the mark-paid sheet: today, no method, an empty reference whatever it
    // named. A reference of 81 characters sends nothing and is marked; the mark stays through an
    // edit. Then it is marked paid: no longer to pay, and the totals follow. Pictures of the sheet.
    void markPaidFromThePage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void markPaidFromThePage()
    {
        QFETCH(QString, language);
        open(QStringLiteral("/expenses"), language);
        ExpensesPage *expenses = page();
        const AppLocalizations &texts = AppLocalizations::of(expenses);
        waitForList(expenses);
        press(expenses->toPayChip());
        waitForList(expenses);
        QVERIFY(!expenses->tiles().isEmpty());
        const ExpenseTotals before = totalsNow(expenses);
        ExpenseTile *planned = expenses->tiles().first();
        // A copy, not a reference: the tile leaves the list once the expense is paid, but its id,
        // day and description are needed until the end.
        const Expense expense = planned->expense();
        press(planned);
        auto *sheet = topSheet<MarkPaidSheet>(m_window.get());
        QVERIFY(sheet);
        QCOMPARE(sheet->titleText()->text(), texts.expenseMarkPaidTitle());
        QCOMPARE(sheet->submitButton()->label(), texts.expenseMarkPaid());
        QCOMPARE(sheet->dateField()->value(), expensesToday);
        // -1 means that nothing is chosen, so the method is left for the member to pick.
        QCOMPARE(sheet->methodField()->field()->currentIndex(), -1);
        QCOMPARE(sheet->referenceField()->text(), QString());
        QVERIFY(sheet->detailsText()->text().contains(AppFormatters::of(sheet).money(expense.details.amount)));
        QVERIFY(!savePngIn(QStringLiteral("expenses"), m_window.get(), QStringLiteral("mark_paid_") + language)
                     .isEmpty());

        const QString path = QStringLiteral("/expenses/") + expense.id;
        // 81 characters are too long for the sheet's own rule, so the refusal comes without a
        // request: the PATCH count stays at 0.
        typeOver(sheet->referenceField(), QString(81, QLatin1Char('R')));
        press(sheet->submitButton());
        QTRY_COMPARE(sheet->referenceField()->error(), VelmoraKitLocalizations::of(sheet).validationTooLong());
        QCOMPARE(m_world->app.requests("PATCH", path), 0);
        typeOver(sheet->referenceField(), QStringLiteral("PAID-1"));
        // Unlike the expense form, this sheet keeps the mark while the text is edited; the next
        // submit checks the new value.
        QCOMPARE(sheet->referenceField()->error(), VelmoraKitLocalizations::of(sheet).validationTooLong());

        QTRY_VERIFY(sheet->methodField()->field()->entries().size() >= 2);
        chooseLabelled(sheet->methodField()->field(), sheet->methodField()->field()->entries().first());
        press(sheet->submitButton());
        QTRY_VERIFY(!topSheet<MarkPaidSheet>(m_window.get()));
        // Exactly one PATCH in the whole test, so the attempt with the long reference added none.
        QCOMPARE(m_world->app.requests("PATCH", path), 1);
        QCOMPARE(snackOn(expenses), texts.expenseMarkedPaid());
        QTRY_COMPARE(totalsNow(expenses).plannedCount, before.plannedCount - 1);
        // The "to pay" chip is still chosen, so an expense that has just been paid drops out of
        // the list.
        QTRY_VERIFY(!tileOf(expense.id));
        // Paying moved the expense from its planned day to today, so the period runs from the one
        // to the other, and with no status in the filter it is found whichever it has. The
        // description narrows the search.
        const QList<Expense> paid = serverExpenses(
            expensesBetween(expense.details.spentOn, expensesToday, {}, expense.details.description));
        // Other expenses may share the description, so the row is picked by its id.
        const auto it = std::find_if(paid.cbegin(), paid.cend(), [&](const Expense &e) { return e.id == expense.id; });
        QVERIFY(it != paid.cend());
        QCOMPARE(it->status, ExpenseStatus::paid);
        QCOMPARE(it->details.spentOn, expensesToday);
        QCOMPARE(it->details.reference, std::optional<QString>(QStringLiteral("PAID-1")));
    }

    // A booking's costs card lists its expenses under "Costs as expenses"; "Mark as paid" on a
    // planned one opens the sheet, and the card reloads without it once it is paid.
    void markPaidFromTheCostsCard()
    {
        open(QStringLiteral("/expenses"));
        // A booking with a planned cost.
        QList<Expense> planned = serverExpenses(expensesBetween(std::nullopt, std::nullopt, {ExpenseStatus::planned}));
        // Only expenses tied to a booking are kept, which is what allows bookingId to be
        // dereferenced two lines further on.
        planned.removeIf([](const Expense &e) { return !e.bookingId; });
        QVERIFY(!planned.isEmpty());
        const QString bookingId = *planned.first().bookingId;
        const QList<Expense> ofBooking = serverExpenses(bookingExpenseFilter(bookingId));

        // The booking is put together by hand with its id and its money; the card fetches the
        // expenses itself by that id, so the rows checked below are the server's.
        Booking booking;
        booking.id = bookingId;
        const Currency riyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        booking.totals.subtotal = Money(100000, riyal);
        booking.totals.discountAmount = Money(0, riyal);
        booking.costs = BookingCosts{Money(40000, riyal), Money(60000, riyal), std::nullopt};
        // The card gets the container as an argument, since it stands outside the router's pages.
        auto *card = new BookingCostsCard(booking, m_container.get());
        auto *host = new QWidget(m_window.get());
        host->setGeometry(0, 0, 600, 900);
        (new QVBoxLayout(host))->addWidget(card);
        // A child added to a window already on screen stays hidden until it is shown, and raise()
        // lifts it above the router view, which fills the window.
        host->show();
        host->raise();
        // The rows come from the server after the card is built. Their number must match what the
        // same booking's filter gives when asked directly.
        QTRY_COMPARE(card->expenseRows().size(), ofBooking.size());
        settle();
        QVERIFY(card->isVisible());
        QCOMPARE(card->expensesTitle()->text(), QStringLiteral("Costs as expenses"));
        std::optional<BookingCostsCard::ExpenseRow> row;
        for (const BookingCostsCard::ExpenseRow &each : card->expenseRows()) {
            // The button exists exactly on planned rows: a paid one must have none, and a planned
            // one must not lack it.
            QCOMPARE(bool(each.markPaid), each.expense.isPlanned());
            if (each.expense.id == planned.first().id)
                row = each;
        }
        QVERIFY(row && row->markPaid);
        QVERIFY(row->details->text().contains(QStringLiteral("To pay")));
        const QString id = row->expense.id;
        press(row->markPaid);
        auto *sheet = topSheet<MarkPaidSheet>(m_window.get());
        QVERIFY(sheet);
        QCOMPARE(sheet->expense().id, id);
        // Sent as it opened, with neither method nor reference, so the sheet must accept both
        // being left out.
        press(sheet->submitButton());
        QTRY_VERIFY(!topSheet<MarkPaidSheet>(m_window.get()));
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/expenses/") + id), 1);
        // The card reloads after the payment, so its rows are read again and the one with this id
        // must still be listed, now without a button. The row kept above still describes the state
        // before.
        QTRY_VERIFY(std::any_of(card->expenseRows().cbegin(), card->expenseRows().cend(),
                                [&](const BookingCostsCard::ExpenseRow &r) { return r.expense.id == id && !r.markPaid; }));
    }

    // A salary opens its payslip for a member who sees payroll and nothing for one who does not; a
    // planned one's booking chip opens the booking.
    void rowsLeadToTheirPages()
    {
        open(QStringLiteral("/expenses"));
        ExpensesPage *expenses = page();
        waitForList(expenses);
        press(expenses->toPayChip());
        waitForList(expenses);
        ExpenseTile *withBooking = nullptr;
        // Planned rows need not belong to a booking, so the tiles are searched for one with a
        // chip; if several have one, the last is used.
        for (ExpenseTile *tile : expenses->tiles())
            if (tile->bookingChip())
                withBooking = tile;
        QVERIFY(withBooking);
        QVERIFY(withBooking->toPayBadge());
        // Read before the click, because the click leads away from the page and the tile may go
        // with it.
        const QString bookingId = *withBooking->expense().bookingId;
        press(withBooking->bookingChip());
        QTRY_COMPARE(shownPath(), QStringLiteral("/bookings/") + bookingId);

        m_router->go(QStringLiteral("/expenses"));
        settle();
        expenses = page();
        waitForList(expenses);
        // A salary made up from any row: the payslip id is what turns it into one. It is handed to
        // the tile and the page directly, so the server needs no such expense.
        Expense salary = expenses->tiles().isEmpty() ? Expense{} : expenses->tiles().first()->expense();
        salary.payslipId = QStringLiteral("ps-1");
        salary.status = ExpenseStatus::paid;
        auto *tile = new ExpenseTile(salary);
        QVERIFY(tile->salaryBadge() && tile->isSalary());
        QVERIFY(tile->salaryBadge()->label().startsWith(QStringLiteral("Salary")));
        // Built without a parent, so no other widget would delete it.
        delete tile;

        // A member with the expenses permission only: the tap opens nothing.
        AuthSession financeOnly = demoSession();
        financeOnly.role = UserRole::sales;
        financeOnly.permissions = {PermissionKey::expenses};
        // The session changes under the open page, without a new window, so the page has to go by
        // the member signed in at the time of the tap.
        m_container->read(widgetSessionForTest.notifier()).set(financeOnly);
        settle();
        // Opens the expense through the page itself, since the made-up salary has no tile in the
        // list to click.
        expenses->open(salary);
        settle();
        QVERIFY(page() == expenses);
        // Asked for as a plain QWidget, the search accepts a sheet of any type, so this covers the
        // edit form and the mark-paid sheet alike.
        QVERIFY(!topSheet<QWidget>(m_window.get()));

        // Back to the demo's member, who sees payroll: the same expense now leads to
        // "/payroll/ps-1", so the difference lies in the permissions alone.
        m_container->read(widgetSessionForTest.notifier()).set(demoSession());
        settle();
        expenses->open(salary);
        QTRY_COMPARE(shownPath(), QStringLiteral("/payroll/ps-1"));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included below it,
// after the full declaration.
VELMORA_TEST_CLASS(ExpensesPagesTest)
#include "expenses_pages_test.moc"
