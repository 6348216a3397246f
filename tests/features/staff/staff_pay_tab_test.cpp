// A member's Pay tab and its sheets against the demo backend, driven as finance would: the pay
// sheet's numbers as typed (Arabic digits, a thousands separator, empty optional fields, text
// that is no number), the sheets' starting values, a pay change effective next month shown as
// scheduled, a bonus and a deduction added with the month's totals following, a bonus removed,
// and one a pay slip took meanwhile refused by the server with nothing changed; pictures of the
// tab and both sheets in English and Arabic.

#include "features/payroll/providers/payroll_providers.h"
#include "features/staff/presentation/details/pay_state.h"
#include "features/staff/presentation/details/pay_tab.h"
#include "features/staff/presentation/details/staff_details_page.h"
#include "features/staff/presentation/widgets/pay_sheets.h"
#include "features/staff/providers/staff_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_motion.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/render_support.h"
#include "kit/di/kit_providers.h"
#include "kit/widgets/paged_sliver_list.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/clock_provider.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settle.h"
#include "support/overlays.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The member whose pay the tab tests work on. They need the demo's data for him to hold a current
// pay record, no scheduled change, at least one bonus in the current month and no deduction in it;
// changing that data breaks their starting checks or their counts.
const QString khalid = QStringLiteral("stf-palace-khalid");
// Two decimal digits, so typed amounts and minor units differ by a factor of 100: "8500" becomes
// 850000. The tests on the demo backend take the currency from the member's own record instead.
const Currency payRiyal{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};

// Clicks the middle of a control as a user would, then settles so that the work the click started
// can run before the caller looks. Hidden or disabled controls fail here, since a click on them
// would prove nothing.
void pressPayControl(QWidget *widget)
{
    // The message makes its own null test, so a missing widget is reported as "no widget" and its
    // name is not read through a null pointer.
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// The tiles of a list, in order.
template <typename T>
QList<AdjustmentTile *> adjustmentTilesOf(PagedSliverList<T> *list)
{
    // A null list gives no tiles. A row is counted when its view is a grouped row holding an
    // adjustment tile; other views are skipped, so the result can be shorter than itemCount().
    QList<AdjustmentTile *> tiles;
    for (int i = 0; list && i < list->itemCount(); ++i) {
        const auto *row = qobject_cast<AppGroupedRow *>(list->itemView(i));
        if (auto *tile = row ? qobject_cast<AdjustmentTile *>(row->child()) : nullptr)
            tiles.append(tile);
    }
    return tiles;
}

// Turns an expected value from a data table into what the form should return: "30000" becomes
// 300.00 in payRiyal, while no value stays no value and is not turned into zero. The text must be
// plain digits, as toLongLong() gives 0 for anything else.
std::optional<Money> amountOr(const std::optional<QString> &minor)
{
    if (!minor)
        return std::nullopt;
    return Money(minor->toLongLong(), payRiyal);
}

} // namespace

// Each test that needs widgets calls open() first and then either puts a form straight into the
// window, to check how its texts are read, or shows the whole details page through showPayTab()
// and works it by clicks. The forms' tests fix their own dates, while the page's tests take the
// day from the container's clock. QtTest runs init() and cleanup() around every data row, so no
// row sees what another one saved.
class StaffPayTabTest : public QObject {
    Q_OBJECT
private:
    // Each of these three is built from the one before it: the container from the world's
    // overrides, the window from the container. They must be released in the opposite order.
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window as its layout. It is valid from open() until cleanup() resets the
    // window, and must not be used outside that span.
    QVBoxLayout *m_column = nullptr;

    // Builds a fresh world, container and window for one data row, with the clock set to the
    // instant the pictures use. The default size is the one the tests here take their pictures at.
    void open(const QString &language, int width = 1200, int height = 1100)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        m_container = std::make_unique<ProviderContainer>(m_world->overrides());
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        // Without margins the page or form fills the window to its edges, which is also what the
        // saved pictures show.
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    // The day by the container's clock and not the computer's, so that expected months agree with
    // those the tab works out.
    QDate today() const { return m_container->read(clockProvider)->today(); }

    // The snack bar's message on the page shown now; empty when none shows.
    QString snackText() const
    {
        const QList<StaffDetailsPage *> pages = m_window->findChildren<StaffDetailsPage *>();
        const AppSnackBar *bar = pages.isEmpty() ? nullptr : AppSnackBar::shownOn(AppSnackBar::hostFor(pages.last()));
        return bar ? bar->message() : QString();
    }

    // Opens the details page on its "pay" tab and waits for the tab's content to appear. The page
    // goes back through the reference as a guarded pointer; the return value is null if the tab
    // did not come in time, so callers check it before use.
    StaffPayTab *showPayTab(const QString &staffId, QPointer<StaffDetailsPage> &page)
    {
        page = new StaffDetailsPage(staffId, QStringLiteral("pay"), m_window.get());
        m_column->addWidget(page);
        settle();
        // The tab's content is not there at once, so it is polled for. The page pointer is tested
        // on each poll because it turns null if the page is destroyed while waiting.
        if (!QTest::qWaitFor([&page] { return page && qobject_cast<StaffPayTab *>(page->tabContent()); },
                             patience(5000)))
            return nullptr;
        return qobject_cast<StaffPayTab *>(page->tabContent());
    }

    // Gives the form on top of the window's overlays, or null if the top one is of another type or
    // there is none. The tests use it both ways: to get hold of a sheet just opened and, negated,
    // to wait until a saved sheet has closed.
    template <typename Form>
    Form *openedSheet() const
    {
        return topContent<Form>(m_window.get());
    }

    // Reads the pay from the backend through the provider, apart from what the tab displays, so a
    // test can tell what was stored from what is shown.
    CompensationHistory payOf(const QString &staffId) const
    {
        // Two things can fail: the call may not finish, or it may finish with an error. Both give
        // an empty history, which the caller notices by its missing current record.
        const auto read = settle(m_container->read(loadCompensationProvider).call(staffId));
        return read.ok() && read.value->isOk() ? read.value->value() : CompensationHistory{};
    }

private Q_SLOTS:
    // The motion switch is static and so outlives a test; cleanup() turns it on again for whatever
    // runs after this class in the same process.
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        // The window goes first because its widgets use the container, and the container goes
        // before the world whose overrides it was built with. A test that did not call open() has
        // three null pointers here, and resetting those does nothing.
        m_window.reset();
        m_container.reset();
        m_world.reset();
        AppMotion::setEnabled(true);
    }

    // What Save sends is read from the texts as typed: digits of either script and "٫", an empty
    // rate as zero, empty optional amounts as none, the productivity amounts only while the switch
    // is on; a text that is no number (a thousands separator included) stops the save with "Enter
    // a number." under its field instead of going out as zero.
    void changePayReadsTheTexts_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("commission");
        QTest::addColumn<QString>("allowances");
        QTest::addColumn<bool>("productivity");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("unreadable"); // the field key that stops the save, or empty
        // The columns from here on hold the expected result. In a row that names an unreadable
        // field they are mere fillers, since the test returns before fetching them.
        QTest::addColumn<qint64>("rateMinor");
        QTest::addColumn<int>("commissionHundredths");
        QTest::addColumn<std::optional<QString>>("allowancesMinor");
        QTest::addColumn<std::optional<QString>>("targetMinor");
        QTest::addColumn<std::optional<QString>>("bonusMinor");
        // QtTest checks each value's type against its column, so an absent amount has to be passed
        // as a typed empty optional; a bare std::nullopt would not match. The qint64(...) casts in
        // the rows are there for the same reason.
        const std::optional<QString> none;
        QTest::newRow("a salary alone") << "8500" << "" << "" << false << "" << "" << "" << qint64(850000) << 0 << none
                                        << none << none;
        // The rate reads as 8500.5 and gives 850050 minor units, the commission as 2.5 percent and
        // gives 250 hundredths, and the allowances as 300 and give 30000.
        QTest::newRow("Arabic digits and separator")
            << "٨٥٠٠٫٥" << "٢٫٥" << "٣٠٠" << false << "" << "" << "" << qint64(850050) << 250
            << std::optional<QString>("30000") << none << none;
        QTest::newRow("commission alone, rate empty") << "" << "3" << "" << false << "" << "" << "" << qint64(0) << 300
                                                      << none << none << none;
        // The comma is not dropped to make 8500, nor is the text cut at it to make 8: the rate
        // field is expected to report it.
        QTest::newRow("thousands separator") << "8,500" << "" << "" << false << "" << "" << "rate" << qint64(0) << 0
                                             << none << none << none;
        QTest::newRow("commission in words") << "8500" << "five" << "" << false << "" << "" << "commissionPct"
                                             << qint64(0) << 0 << none << none << none;
        // The last two characters are the letter O and not zeros, so the text looks like 300 but
        // is no number.
        QTest::newRow("allowances not a number") << "8500" << "" << "3OO" << false << "" << "" << "allowances"
                                                 << qint64(0) << 0 << none << none << none;
        // The two junk texts would stop the save if they were read. With the switch off they must
        // be left unread, and the save goes through with both amounts absent.
        QTest::newRow("switch off ignores the amounts") << "8500" << "" << "" << false << "junk" << "junk" << ""
                                                        << qint64(850000) << 0 << none << none << none;
        QTest::newRow("productivity bonus") << "8500" << "" << "" << true << "20000" << "750" << "" << qint64(850000)
                                            << 0 << none << std::optional<QString>("2000000")
                                            << std::optional<QString>("75000");
        // The bonus amount, 750, is readable here, so the failure can come from the target alone.
        QTest::newRow("target not a number") << "8500" << "" << "" << true << "20k" << "750" << "bonusTarget"
                                             << qint64(0) << 0 << none << none << none;
    }
    void changePayReadsTheTexts()
    {
        QFETCH(QString, rate);
        QFETCH(QString, commission);
        QFETCH(QString, allowances);
        QFETCH(bool, productivity);
        QFETCH(QString, target);
        QFETCH(QString, bonus);
        QFETCH(QString, unreadable);
        open(QStringLiteral("en"));
        // Made with no earlier record, so no pay type comes from one and the test picks it. The
        // given day, 15 December 2026, is the one the result must carry as its effective date.
        auto *form = new ChangePayForm(khalid, std::nullopt, QDate(2026, 12, 15), payRiyal, m_window.get());
        m_column->addWidget(form);
        form->choosePayType(PayType::daily);
        form->rateField()->setText(rate);
        form->commissionField()->setText(commission);
        form->allowancesField()->setText(allowances);
        form->setProductivity(productivity);
        form->targetField()->setText(target);
        form->bonusField()->setText(bonus);
        // The spaces around the note are deliberate: input() must hand the text on as typed,
        // without trimming it.
        form->noteField()->setText(QStringLiteral("  Yearly raise "));

        // One call does both jobs checked below: it returns the values to send or, if a text can't
        // be read, returns nothing and puts the error under the field concerned.
        const std::optional<CompensationInput> input = form->input();
        if (!unreadable.isEmpty()) {
            QVERIFY(!input);
            // The fields are of different classes, so they are held as plain widgets until the
            // cast below, which is unchecked and needs each of them to derive from AppTextField. A
            // new key in the table needs its own branch here, because any unknown key ends up at
            // the target field.
            QWidget *field = nullptr;
            if (unreadable == QLatin1String("rate"))
                field = form->rateField();
            else if (unreadable == QLatin1String("commissionPct"))
                field = form->commissionField();
            else if (unreadable == QLatin1String("allowances"))
                field = form->allowancesField();
            else
                field = form->targetField();
            QCOMPARE(static_cast<AppTextField *>(field)->error(), QStringLiteral("Enter a number."));
            return;
        }
        QFETCH(qint64, rateMinor);
        QFETCH(int, commissionHundredths);
        QFETCH(std::optional<QString>, allowancesMinor);
        QFETCH(std::optional<QString>, targetMinor);
        QFETCH(std::optional<QString>, bonusMinor);
        QVERIFY(input);
        QCOMPARE(input->effectiveFrom, QDate(2026, 12, 15));
        QCOMPARE(input->payType, std::optional<PayType>(PayType::daily));
        // For the row with an empty rate this compares with a real zero amount, whereas the
        // optional amounts below must be absent when left empty.
        QCOMPARE(input->rate, Money(rateMinor, payRiyal));
        QCOMPARE(input->commission, Rate{commissionHundredths});
        QCOMPARE(input->allowances, amountOr(allowancesMinor));
        QCOMPARE(input->bonusTarget, amountOr(targetMinor));
        QCOMPARE(input->bonusAmount, amountOr(bonusMinor));
        QCOMPARE(input->note, QStringLiteral("  Yearly raise "));
    }

    // The sheet starts from the record it is given: its type, rate, commission (none for zero),
    // allowances (none for zero) and productivity bonus; the day is today whatever the record says,
    // and the rate's label names what it pays for.
    void changePayStartsFromTheRecord_data()
    {
        // The stored commission counts hundredths of a percent: 250 is shown as "2.50", 500 drops
        // its zero fraction and is shown as "5", and 0 leaves the field empty.
        QTest::addColumn<int>("commission");
        QTest::addColumn<QString>("commissionText");
        QTest::newRow("a fraction of a percent") << 250 << "2.50";
        QTest::newRow("a whole percent") << 500 << "5";
        QTest::newRow("none") << 0 << "";
    }
    void changePayStartsFromTheRecord()
    {
        QFETCH(int, commission);
        QFETCH(QString, commissionText);
        open(QStringLiteral("en"));
        Compensation record;
        // Well before the day given to the form, so the test would notice if the sheet took its
        // day from the record.
        record.effectiveFrom = QDate(2025, 1, 1);
        record.payType = PayType::hourly;
        // 8550 minor units must show as "85.50". The target further down, 2000000, must show as
        // "20000": a whole amount gets neither decimals nor a separator, and so can be read back
        // by input().
        record.rate = Money(8550, payRiyal);
        record.commission = Rate{commission};
        record.allowances = Money(0, payRiyal);
        record.bonusTarget = Money(2000000, payRiyal);
        record.bonusAmount = Money(50000, payRiyal);
        auto *form = new ChangePayForm(khalid, record, QDate(2026, 12, 15), payRiyal, m_window.get());
        m_column->addWidget(form);
        QCOMPARE(form->effectiveFromField()->value(), QDate(2026, 12, 15));
        QCOMPARE(form->payTypeField()->currentText(), QStringLiteral("Hourly rate"));
        QCOMPARE(form->rateField()->label(), QStringLiteral("Rate per hour"));
        QCOMPARE(form->rateField()->text(), QStringLiteral("85.50"));
        QCOMPARE(form->commissionField()->text(), commissionText);
        QCOMPARE(form->allowancesField()->text(), QString());
        // The switch has no value of its own in the record; it starts on because the record
        // carries a productivity bonus.
        QVERIFY(form->productivitySwitch()->value());
        QCOMPARE(form->targetField()->text(), QStringLiteral("20000"));
        form->choosePayType(PayType::perEvent);
        QCOMPARE(form->rateField()->label(), QStringLiteral("Rate per event"));
        // Switching the bonus off saves a record without one.
        form->setProductivity(false);
        // The target field was filled from the record, yet both amounts must be absent, because
        // with the switch off their texts are not read.
        const std::optional<CompensationInput> input = form->input();
        QVERIFY(input);
        QCOMPARE(input->bonusTarget, std::optional<Money>());
        QCOMPARE(input->bonusAmount, std::optional<Money>());
        // Shows that the starting text survives the way back: "2.50" is read as 250 again and an
        // empty field as zero, so saving without touching the commission does not change it.
        QCOMPARE(input->commission, Rate{commission});
    }

    // The adjustment sheet's day starts at today in the current month and at the given day of an
    // earlier one; an empty amount is zero (the rule refuses it), a typed one that is no number
    // stops the save; the advance hint follows the chosen type.
    void adjustmentSheetStarts_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("day");
        QTest::newRow("the current month") << QDate(2026, 12, 1) << QDate(2026, 12, 15);
        QTest::newRow("an earlier month") << QDate(2026, 10, 1) << QDate(2026, 10, 1);
        // Same month number as today but another year. If the sheet compared months without years,
        // it would take this for the current month and start on the 15th.
        QTest::newRow("the same month a year before") << QDate(2025, 12, 1) << QDate(2025, 12, 1);
    }
    void adjustmentSheetStarts()
    {
        QFETCH(QDate, month);
        QFETCH(QDate, day);
        open(QStringLiteral("en"));
        auto *form = new AdjustmentForm(AdjustmentForm::Kind::deduction, khalid, month, QDate(2026, 12, 15), payRiyal,
                                        m_window.get());
        m_column->addWidget(form);
        // isVisible() on the hint is true only if the form around it is visible too, and a widget
        // added to a window already on screen is otherwise shown on a later event.
        form->show();
        QCOMPARE(form->day(), day);
        QCOMPARE(form->dateField()->value(), day);
        // No type is chosen beforehand, so the user has to pick one; an unpicked type reaches the
        // input as no value.
        QCOMPARE(form->typeField()->currentIndex(), -1);

        std::optional<DeductionInput> input = form->deductionInput();
        QVERIFY(input);
        QCOMPARE(input->type, std::optional<DeductionType>());
        QCOMPARE(input->amount, Money(0, payRiyal));
        // validate() gives something back when there is a reason to refuse. An untouched form can
        // therefore be read but does not pass the rules, unlike an unreadable amount, for which
        // there is no input at all.
        QVERIFY(input->validate());

        // Types are chosen by their place in the dropdown: 3 is the one that brings up the advance
        // hint and 0 is absence, as the check further down shows. Reordering the entries means
        // changing these numbers.
        form->chooseType(3);
        QVERIFY(form->advanceHint()->isVisible());
        form->chooseType(0);
        QVERIFY(!form->advanceHint()->isVisible());
        form->amountField()->setText(QStringLiteral("1,000"));
        QVERIFY(!form->deductionInput());
        QCOMPARE(form->amountField()->error(), QStringLiteral("Enter a number."));
        // Arabic digits for 150, which gives 15000 minor units. It also shows that the form can be
        // read again after a failed try once the text is corrected.
        form->amountField()->setText(QStringLiteral("١٥٠"));
        input = form->deductionInput();
        QVERIFY(input);
        QCOMPARE(input->type, std::optional<DeductionType>(DeductionType::absence));
        QCOMPARE(input->amount, Money(15000, payRiyal));
    }

    // A scheduled record is one that takes effect after today; the card and the sheet use the
    // last scheduled record in the server's order.
    void scheduledRecords()
    {
        // These are plain functions on records with the day passed in, so the test needs no window
        // and does not call open().
        const QDate today(2026, 12, 15);
        Compensation inForce;
        inForce.id = QStringLiteral("now");
        inForce.effectiveFrom = today;
        Compensation soon = inForce;
        soon.id = QStringLiteral("soon");
        soon.effectiveFrom = today.addDays(1);
        Compensation later = inForce;
        later.id = QStringLiteral("later");
        later.effectiveFrom = today.addDays(40);
        // The comparison is strict: a record effective today is already in force, and one
        // effective tomorrow is scheduled.
        QVERIFY(!isScheduled(inForce, today));
        QVERIFY(isScheduled(soon, today));
        // Both "later" (40 days ahead) and "soon" (1 day ahead) are scheduled. The list has the
        // newest date first, so its last scheduled record is the change that comes next.
        QCOMPARE(scheduledRecord(CompensationHistory{inForce, {later, soon, inForce}}, today)->id,
                 QStringLiteral("soon"));
        QCOMPARE(scheduledRecord(CompensationHistory{inForce, {inForce}}, today), std::optional<Compensation>());
    }

    // The whole tab on the demo: khalid's pay, a change effective next month shown as scheduled, a
    // bonus and a deduction with the totals following, the bonus removed; pictured.
    void payTabOnTheDemo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    // The steps build on each other: the bonus count taken at the start is the base for the later
    // totals, and the bonus added midway is the one removed at the end.
    void payTabOnTheDemo()
    {
        QFETCH(QString, language);
        open(language);
        QPointer<StaffDetailsPage> page;
        QPointer<StaffPayTab> tab = showPayTab(khalid, page);
        QVERIFY(tab);
        const AppLocalizations &texts = AppLocalizations::of(tab);
        const AppFormatters &formatters = AppFormatters::of(tab);
        // The state before any change, read from the backend; the card, the timeline and the final
        // pay in force are all compared with it.
        const CompensationHistory before = payOf(khalid);
        QVERIFY(before.current);
        QTRY_COMPARE(tab->historyCard()->entries().size(), before.history.size());
        CompensationCard *card = tab->compensationCard();
        QCOMPARE(card->changeButton()->label(), texts.staffPayChange());
        QVERIFY(!card->scheduledBox());
        QCOMPARE(card->section()->subtitleText()->text(),
                 texts.staffPaySince(formatters.date(before.current->effectiveFrom)));

        AdjustmentsBlock *block = tab->adjustments();
        QCOMPARE(block->month(), QDate(today().year(), today().month(), 1));
        // The block opens on the current month, and it can't be moved on to a later one.
        QVERIFY(!block->switcher()->nextButton()->isEnabled());
        // The totals arrive after the tab itself. Waiting for them keeps the tiles from being
        // counted while the block is still loading.
        QTRY_VERIFY(!block->bonusTotals()->text().isEmpty());
        const int bonusesBefore = int(adjustmentTilesOf(block->bonusList()).size());
        QVERIFY(bonusesBefore > 0);
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_pay_tab_") + language).isEmpty());

        // A change effective on the first of next month: the card keeps the pay in force and shows
        // the change as scheduled; the timeline gains it on top.
        pressPayControl(card->changeButton());
        QPointer<ChangePayForm> sheet = openedSheet<ChangePayForm>();
        QVERIFY(sheet);
        QCOMPARE(sheet->rateField()->text(), AppMoneyField::format(before.current->rate));
        // Goes to the first of this month before adding one, so the day can't be shortened by a
        // shorter month. From 15 December 2026 this gives 1 January 2027.
        const QDate nextMonth = QDate(today().year(), today().month(), 1).addMonths(1);
        sheet->chooseEffectiveFrom(nextMonth);
        sheet->rateField()->setText(QStringLiteral("9,750"));
        // Counts the requests sent so far. The same count after the refused save proves that the
        // text was stopped in the sheet and did not reach the server.
        const int posts = m_world->app.requests("POST", QStringLiteral("/staff/") + khalid + QStringLiteral("/compensation"));
        pressPayControl(sheet->submitButton());
        QCOMPARE(sheet->rateField()->error(), VelmoraKitLocalizations::of(tab).enterANumber());
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/staff/") + khalid + QStringLiteral("/compensation")), posts);
        // The sheet stayed open after the refusal, so the same one is corrected and saved.
        sheet->rateField()->setText(QStringLiteral("9750"));
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_pay_change_sheet_") + language)
                     .isEmpty());
        pressPayControl(sheet->submitButton());
        QTRY_VERIFY(!openedSheet<ChangePayForm>());
        // The tab is asked for its card again and is itself checked first, since saving may have
        // refreshed what it shows.
        QTRY_VERIFY(tab && tab->compensationCard()->scheduledBox());
        // Once a change is scheduled, the card's starting record is that change and no longer the
        // pay in force, so its rate is the new 9750, or 975000 minor units.
        QCOMPARE(tab->compensationCard()->startRecord()->effectiveFrom, nextMonth);
        QCOMPARE(tab->compensationCard()->startRecord()->rate, Money(975000, before.current->rate.currency()));
        QTRY_COMPARE(tab->historyCard()->entries().size(), before.history.size() + 1);
        // The server still has the old pay in force: a change dated ahead adds a record and does
        // not replace the current one today.
        QCOMPARE(payOf(khalid).current, before.current);

        // A bonus and a deduction: the totals count them.
        pressPayControl(block->addBonusButton());
        QPointer<AdjustmentForm> bonusSheet = openedSheet<AdjustmentForm>();
        QVERIFY(bonusSheet);
        QCOMPARE(bonusSheet->titleText()->text(), texts.staffBonusNew());
        QCOMPARE(bonusSheet->day(), today());
        // Place 3 in the bonus list is overtime; the search for the tile to remove relies on that
        // label.
        bonusSheet->chooseType(3);
        bonusSheet->amountField()->setText(QStringLiteral("250"));
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_bonus_sheet_") + language)
                     .isEmpty());
        pressPayControl(bonusSheet->submitButton());
        QTRY_VERIFY(!openedSheet<AdjustmentForm>());
        QTRY_COMPARE(adjustmentTilesOf(block->bonusList()).size(), bonusesBefore + 1);
        const QString bonusCount = texts.bonusesCount(bonusesBefore + 1, formatters.number(bonusesBefore + 1));
        // Only the start of the line is compared, because the sum that follows depends on the
        // bonuses the demo already had.
        QTRY_VERIFY2(block->bonusTotals()->text().startsWith(bonusCount), qPrintable(block->bonusTotals()->text()));

        pressPayControl(block->addDeductionButton());
        QPointer<AdjustmentForm> deductionSheet = openedSheet<AdjustmentForm>();
        QVERIFY(deductionSheet);
        QCOMPARE(deductionSheet->titleText()->text(), texts.staffDeductionNew());
        deductionSheet->chooseType(1);
        deductionSheet->amountField()->setText(QStringLiteral("120"));
        pressPayControl(deductionSheet->submitButton());
        QTRY_VERIFY(!openedSheet<AdjustmentForm>());
        const Money deducted(12000, before.current->rate.currency());
        // Here the whole line can be compared, since this deduction is the month's only one: a
        // count of 1 and a sum of 120, or 12000 minor units.
        QTRY_COMPARE(block->deductionTotals()->text(),
                     formatters.details({texts.deductionsCount(1, formatters.number(1)), formatters.money(deducted)}));
        QTRY_COMPARE(adjustmentTilesOf(block->deductionList()).size(), 1);
        // The amount is entered as a positive number, and the tile shows it with the sign
        // reversed.
        QCOMPARE(adjustmentTilesOf(block->deductionList()).first()->look().amount, formatters.money(-deducted));

        // The new bonus removed (asked first; "Removed."); the totals fall back.
        AdjustmentTile *added = nullptr;
        // The new bonus is found by its label together with its amount, as the list's order is not
        // relied on. The number is formatted for the language first, so that the search also works
        // with the digits of the Arabic run.
        for (AdjustmentTile *tile : adjustmentTilesOf(block->bonusList())) {
            if (tile->look().label == texts.staffBonusOvertime() && tile->look().amount.contains(formatters.number(250)))
                added = tile;
        }
        QVERIFY(added);
        pressPayControl(added->removeButton());
        // The remove button alone deletes nothing: it asks first, and the removal goes ahead once
        // the question is answered with yes.
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_COMPARE(snackText(), texts.staffAdjustmentRemoved());
        QTRY_COMPARE(adjustmentTilesOf(block->bonusList()).size(), bonusesBefore);
        QTRY_VERIFY(block->bonusTotals()->text().startsWith(texts.bonusesCount(bonusesBefore, formatters.number(bonusesBefore))));
    }

    // A bonus a pay slip took after the tab was shown: the remove button still shows on the stale
    // row, the server refuses (409) and says why; the bonus stays, on the server and on the tab.
    void removingABonusAPaySlipHolds()
    {
        // English, because the server's refusal is compared below with a fixed English sentence.
        open(QStringLiteral("en"));
        QPointer<StaffDetailsPage> page;
        QPointer<StaffPayTab> tab = showPayTab(khalid, page);
        QVERIFY(tab);
        AdjustmentsBlock *block = tab->adjustments();
        QTRY_VERIFY(!adjustmentTilesOf(block->bonusList()).isEmpty());
        const QList<AdjustmentTile *> tiles = adjustmentTilesOf(block->bonusList());
        const int shown = int(tiles.size());
        // Taken while the bonus is still free and its remove button is there. The same tile is
        // pressed after the slip is approved, which is what makes the row stale.
        AdjustmentTile *held = tiles.first();
        QVERIFY(held->removeButton());

        // The month's slip made and approved elsewhere: it takes the member's bonuses.
        const std::shared_ptr<PayrollRepository> payroll = m_container->read(payrollRepositoryProvider);
        const auto generated = settle(payroll->generatePayslips(today(), std::nullopt));
        QVERIFY(generated.ok() && generated.value->isOk());
        PayslipFilter filter;
        filter.staffId = khalid;
        const auto slips = settle(payroll->listPayslips(filter, PageRequest{1, 100}));
        QVERIFY(slips.ok() && slips.value->isOk());
        std::optional<QString> draft;
        // Generating does not hand over the member's slip directly, so it is looked up: a draft
        // whose period starts in this month of this year. Older slips and those past draft are
        // passed over.
        for (const PayslipSummary &slip : slips.value->value().items) {
            if (slip.status == PayslipStatus::draft && slip.periodStart.month() == today().month()
                && slip.periodStart.year() == today().year())
                draft = slip.id;
        }
        QVERIFY(draft);
        const auto approved = settle(payroll->approve(*draft));
        QVERIFY(approved.ok() && approved.value->isOk());

        pressPayControl(held->removeButton());
        QVERIFY(answerConfirmation(m_window.get(), true));
        // The message comes after the server has answered, so the test waits for one to appear
        // before comparing its words.
        QTRY_VERIFY(!snackText().isEmpty());
        // The server's own sentence.
        QTRY_COMPARE(snackText(), QStringLiteral("A pay slip already includes this; it can’t be removed."));
        QCOMPARE(adjustmentTilesOf(block->bonusList()).size(), shown);
        // Asks the backend directly for the same month, so that an unchanged list on the tab can't
        // hide a bonus that was in fact deleted.
        const auto listed = settle(m_container->read(listBonusesProvider)
                                       .call(khalid, block->month(), PageRequest{1, 30}, PayMonthKey{block->month(), khalid}.monthEnd()));
        QVERIFY(listed.ok() && listed.value->isOk());
        QCOMPARE(listed.value->value().count, shown);
        // The listed bonus now names a pay slip, which confirms that approving the slip took it
        // and that the refusal had its cause.
        QVERIFY(listed.value->value().page.items.first().payslipId.has_value());
    }
};

// The include after this line brings in the meta-object code for the class, which is needed here
// because Q_OBJECT is used in a source file and not in a header.
VELMORA_TEST_CLASS(StaffPayTabTest)
#include "staff_pay_tab_test.moc"
