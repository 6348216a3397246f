/*
 * Drives the kit's form fields, pickers, stepper, tag editor, dropdown and switch tile the way a
 * user would, with real key and mouse events, and checks what they show and which signals they
 * send. A test builds its views, puts them in a shown window with host(), attaches a QSignalSpy,
 * acts, and compares. Pickers and menus open as overlay routes on that window, so tests reach them
 * through topRoute() and the route's content. Some tests run from a table of rows; pure functions
 * such as money parsing are called without a window. The theme and default locale are shared by
 * the whole program, so they are reset before each run.
 */
#include "design_test_support.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tag_editor.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/design_system/app_sheet.h"
#include "support/overlays.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

using namespace velmora;
using namespace velmora::test;

// QTest stores table cells by meta-type, so a type used in addColumn and QFETCH has to be known to
// the meta-type system. The same goes for the optional below.
Q_DECLARE_METATYPE(velmora::Currency)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {
// The last value is the number of decimals, and it sets the minor unit: 1 EGP is 100 minor units,
// 1 JPY is 1 and 1 KWD is 1000. The three together cover the usual, the missing and the long
// fraction.
const Currency egp{QStringLiteral("EGP"), QStringLiteral("EGP"), 2};
const Currency jpy{QStringLiteral("JPY"), QStringLiteral("¥"), 0};
const Currency kwd{QStringLiteral("KWD"), QStringLiteral("KD"), 3};

// A window with a column of views, at `width`.
std::unique_ptr<QWidget> host(int width, const QList<QWidget *> &views, const QString &language = QStringLiteral("en"))
{
    // The window is already shown when the views go in. The layout makes it their parent, so the
    // views are deleted with the returned pointer, and a test must keep that pointer for as long
    // as it uses them.
    auto window = makeWindow(width, 700, language);
    auto *layout = new QVBoxLayout(window.get());
    for (QWidget *v : views)
        layout->addWidget(v);
    // Takes the spare height, so that the views keep the height they ask for instead of being
    // stretched over the 700 of the window. Tests that measure a box's height depend on it.
    layout->addStretch();
    // Qt shows a widget added to a visible window, and lays it out, through posted events. Without
    // this pass the first isVisible() or geometry check could see the state before them.
    settle();
    return window;
}
} // namespace

// QTest runs each private slot as a test, and calls a slot named X_data first to fill the table
// for X, so the two names must stay in step. Views are made with new and no parent; putting them
// in a window's layout hands them over, and they go when the window's unique_ptr leaves scope.
class FieldsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before every test function and again before every row of a table, so a run
    // that switched to Arabic cannot leave its theme or default locale to the next one.
    void init() { useKitTheme(QStringLiteral("en")); }

    // The wait runs on the field's timer; the test makes it long so that nothing fires by itself on
    // a slow machine, and ends it when it chooses (a wait of 0 fires on the next event-loop pass).
    void searchWaitsForTheLastKeyAndReportsClearingAtOnce()
    {
        auto *search = new AppSearchField(QStringLiteral("Search"), QStringLiteral("Clear"));
        // The wait a new field has by itself, in milliseconds. It is read before setWait() below
        // replaces it.
        QCOMPARE(search->wait(), 300);
        auto window = host(800, {search});
        QSignalSpy changes(search, &AppSearchField::changed);
        search->lineEdit()->setFocus();
        search->setWait(60000);
        // Ends a running wait on demand and puts the long one back for the next step. It needs a
        // wait in progress, which the first check makes sure of. A failed check in here leaves
        // only the lambda, not the test, though QTest still records the failure.
        const auto endTheWait = [search] {
            QVERIFY(search->isWaiting());
            search->setWait(0); // restarts the running wait with nothing left of it
            QTRY_VERIFY(!search->isWaiting());
            search->setWait(60000);
        };

        QTest::keyClicks(search->lineEdit(), QStringLiteral("abc"));
        QVERIFY(search->isWaiting());
        // Lets the event loop run before counting, so that a report sent through a queued call
        // would be seen too and a count of 0 really means that nothing was sent.
        settle();
        QCOMPARE(changes.count(), 0);
        endTheWait();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("abc"));
        settle();
        QCOMPARE(changes.count(), 1); // one call only
        QVERIFY(!search->isWaiting());

        // A key during the wait starts it again: still one call, with the whole text.
        changes.clear();
        // Goes on from the "abc" still in the field. The two keyClicks calls make "abc d" and then
        // "abc de", and only the last text may be reported.
        QTest::keyClicks(search->lineEdit(), QStringLiteral(" d"));
        QVERIFY(search->isWaiting());
        QTest::keyClicks(search->lineEdit(), QStringLiteral("e"));
        settle();
        QCOMPARE(changes.count(), 0);
        endTheWait();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("abc de")); // as typed, not trimmed

        // Deleting the last character reports the empty text at once, and nothing stale after it.
        changes.clear();
        // With everything selected, "x" replaces "abc de" and is the only character left, so a
        // single Backspace is enough to empty the field.
        search->lineEdit()->selectAll();
        QTest::keyClicks(search->lineEdit(), QStringLiteral("x"));
        QVERIFY(search->isWaiting());
        QTest::keyClick(search->lineEdit(), Qt::Key_Backspace);
        // One report, and it is the empty text: the "x" whose wait was still running is dropped
        // and not sent before or after it.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QString());
        QVERIFY(!search->isWaiting());

        // The clear button empties the field and reports at once, cancelling a pending wait.
        changes.clear();
        QTest::keyClicks(search->lineEdit(), QStringLiteral("gala"));
        QVERIFY(search->isWaiting());
        // The button is there only while the field holds text; it is gone again once the click has
        // emptied it.
        QVERIFY(search->clearButton()->isVisible());
        QTest::mouseClick(search->clearButton(), Qt::LeftButton);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QString());
        QCOMPARE(search->text(), QString());
        QVERIFY(!search->clearButton()->isVisible());
        QVERIFY(!search->isWaiting());
        // The window is 800 wide, so the field has to stop at a width of its own and not fill the
        // column.
        QVERIFY(search->width() <= 420);
    }

    void fieldDirection_data()
    {
        // "screen" is the language of the theme and window, "fixedLtr" a direction set by the
        // form, and the last two columns are the expected results. Directions and alignments are
        // held as int, so the enums need no meta-type and a failure prints plain numbers.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("fixedLtr");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("alignment");
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        // Leading and trailing are meant relative to the field's own direction, not the window's.
        // Trailing in a right-to-left field is therefore the left edge, which is where an English
        // screen starts its lines.
        const int start = Qt::AlignLeading;
        const int end = Qt::AlignTrailing;
        QTest::newRow("Arabic typed in an English screen") << "en" << false << QStringLiteral("مريم") << rtl << end;
        QTest::newRow("English typed in an English screen") << "en" << false << "Mariam" << ltr << start;
        QTest::newRow("English typed in an Arabic screen") << "ar" << false << "Mariam" << ltr << end;
        // Digits are not strong letters, so "123" gives no direction of its own and the field
        // stays right to left like its screen, with the text at the start.
        QTest::newRow("digits only keep the screen's direction") << "ar" << false << "123" << rtl << start;
        // The digits in front are passed over, the Arabic letter after them sets right to left,
        // and the Latin word at the end no longer changes it.
        QTest::newRow("the first strong letter decides") << "en" << false << QStringLiteral("12 شارع Nile") << rtl << end;
        // The address begins with Arabic letters, which would turn a free field right to left. The
        // fixed direction wins, and trailing then puts the text on the right, the start side of an
        // Arabic screen.
        QTest::newRow("an e-mail field in an Arabic screen") << "ar" << true << QStringLiteral("مريم@example.com") << ltr
                                                              << end;
    }
    void fieldDirection()
    {
        QFETCH(QString, screen);
        QFETCH(bool, fixedLtr);
        QFETCH(QString, typed);
        QFETCH(int, direction);
        QFETCH(int, alignment);
        // Comes before the field is made, so that the field is built under the theme and default
        // locale of its screen.
        useKitTheme(screen);
        auto *field = new AppTextField(QStringLiteral("Name"));
        if (fixedLtr)
            field->setTextDirection(Qt::LeftToRight);
        auto window = host(500, {field}, screen);
        field->lineEdit()->setFocus();
        // Sent character by character because QTest::keyClicks cannot carry Arabic letters.
        typeText(field->lineEdit(), typed);
        QCOMPARE(field->text(), typed);
        QCOMPARE(int(field->textDirection()), direction);
        // The line edit must follow too: it is the widget that draws the text and moves the
        // cursor.
        QCOMPARE(int(field->lineEdit()->layoutDirection()), direction);
        QCOMPARE(int(field->textAlignment()), alignment);
        // Where the text stands on screen: the screen's start side when it differs from the screen.
        const Qt::Alignment visual = QStyle::visualAlignment(field->lineEdit()->layoutDirection(),
                                                             field->lineEdit()->alignment() & Qt::AlignHorizontal_Mask);
        // visualAlignment() mirrors left and right for a right-to-left widget, so this is the real
        // side on screen whatever the field's direction.
        const bool onRight = visual & Qt::AlignRight;
        const bool differs = direction != int(window->layoutDirection());
        // Arabic typed in an English window differs from it, and right to left then expects the
        // left side. English typed in an Arabic window differs as well and expects the right. When
        // the two agree, left to right stands left and right to left stands right.
        QCOMPARE(onRight, differs ? direction == Qt::LeftToRight : direction == Qt::RightToLeft);
    }

    void hintTakesTheFieldsOrItsOwnDirection()
    {
        // Left free, this field takes its hint's direction from the Arabic letters, although the
        // window is English. The second field has a fixed direction, and its Arabic hint has to
        // follow that.
        auto *field = new AppTextField(QStringLiteral("Name"));
        field->setHint(QStringLiteral("الاسم"));
        auto *fixed = new AppTextField(QStringLiteral("Email"));
        fixed->setTextDirection(Qt::LeftToRight);
        fixed->setHint(QStringLiteral("بريد"));
        auto window = host(500, {field, fixed});
        QCOMPARE(field->hintDirection(), Qt::RightToLeft);
        QCOMPARE(fixed->hintDirection(), Qt::LeftToRight);
        // Only the end is compared, so the placeholder may carry something in front of the hint's
        // own words.
        QVERIFY(fixed->lineEdit()->placeholderText().endsWith(QStringLiteral("بريد")));
    }

    void passwordField()
    {
        auto *password = new AppTextField(QStringLiteral("Password"));
        // Asks for several lines on purpose, and before the field is made a password: hiding the
        // text needs a QLineEdit, since its echo mode does the hiding, so the line count has to
        // give way.
        password->setMaxLines(5);
        password->setObscure(true, QStringLiteral("Show password"), QStringLiteral("Hide password"));
        auto *next = new AppTextField(QStringLiteral("Next"));
        auto window = host(500, {password, next});
        QVERIFY(password->lineEdit());   // one line whatever maxLines says
        QVERIFY(!password->textEdit());
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
        QVERIFY(password->isTextHidden());
        // The tool tip names what a click would do next, not the present state, so it changes to
        // the other text with each click.
        QCOMPARE(password->revealButton()->toolTip(), QStringLiteral("Show password"));

        QTest::mouseClick(password->revealButton(), Qt::LeftButton);
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(password->revealButton()->toolTip(), QStringLiteral("Hide password"));
        QTest::mouseClick(password->revealButton(), Qt::LeftButton);
        QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);

        // Tab goes from the password straight to the next field: the reveal button is skipped.
        password->lineEdit()->setFocus();
        QTest::keyClick(password->lineEdit(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next->lineEdit());
        // A password keeps the screen's direction whatever is typed.
        password->setText(QStringLiteral("كلمة"));
        // The Arabic word set above would turn an ordinary field right to left; here the direction
        // stays that of the English window.
        QCOMPARE(password->textDirection(), Qt::LeftToRight);
    }

    void notesGrowUpToTheirLines()
    {
        auto *notes = new AppTextField(QStringLiteral("Notes"));
        notes->setMaxLines(3);
        auto window = host(400, {notes});
        QVERIFY(notes->textEdit());
        // The height with no text, taken as the height of one line. The later checks compare
        // against it and need no pixel sizes of the theme.
        const int one = notes->box()->height();
        notes->textEdit()->setFocus();
        QTest::keyClicks(notes->textEdit(), QStringLiteral("one"));
        QTest::keyClick(notes->textEdit(), Qt::Key_Return);
        QTest::keyClicks(notes->textEdit(), QStringLiteral("two"));
        settle();
        const int two = notes->box()->height();
        QVERIFY(two > one);
        // Adds four lines to the two already there. Six lines are well past the limit of three, so
        // the box must have stopped growing.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(notes->textEdit(), Qt::Key_Return);
            QTest::keyClicks(notes->textEdit(), QStringLiteral("more"));
        }
        settle();
        const int most = notes->box()->height();
        QVERIFY(most > two);
        // The second line added (two - one), so three lines must add twice that. With heights of
        // 48 and 68 the full box would be 88, and the 1 allows for rounding, so 87 to 89 pass. A
        // fourth line would add 20 more and fail.
        QVERIFY(qAbs((most - one) - 2 * (two - one)) <= 1); // three lines, then it scrolls
    }

    // A multi-line field shows its scroll handle only when its text is longer than the field.
    void multiLineScrollHandleOnlyForALongerText_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("handle");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("one line") << 1 << false;
        // The edge of the rule: four lines fill a field with a maximum of four, and nothing is
        // left to scroll.
        QTest::newRow("as many lines as the field") << 4 << false;
        QTest::newRow("longer than the field") << 7 << true;
    }
    void multiLineScrollHandleOnlyForALongerText()
    {
        QFETCH(int, lines);
        QFETCH(bool, handle);
        auto *notes = new AppTextField(QStringLiteral("Internal notes"));
        // The field starts three lines tall and may grow to four. The rows with 0 and 1 lines
        // therefore fit without growing, and only the one with 7 goes past the maximum.
        notes->setMinLines(3);
        notes->setMaxLines(4);
        auto window = host(400, {notes});
        QPlainTextEdit *edit = notes->textEdit();
        QVERIFY(edit);
        edit->setFocus();
        for (int i = 0; i < lines; ++i) {
            // Return goes between lines and not before the first. An extra empty line would make
            // the four-line row five lines long and bring up the handle.
            if (i > 0)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, QStringLiteral("line %1").arg(i + 1));
        }
        settle();
        QCOMPARE(edit->verticalScrollBar()->isVisible(), handle);
        // Three lines tall from the start, whatever is typed.
        QVERIFY(notes->box()->height() >= 3 * QFontMetrics(edit->font()).lineSpacing());
    }

    // Enter on a day of the date picker picks that day and confirms it, as OK does; Space only
    // picks it. The day reported is the one the keyboard went to, in both directions.
    void enterPicksTheFocusedDay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("reported");
        QTest::newRow("Return, English") << "en" << int(Qt::Key_Return) << QDate(2026, 12, 11);
        QTest::newRow("Enter, Arabic") << "ar" << int(Qt::Key_Enter) << QDate(2026, 12, 9);
        // An invalid date stands for no report at all: the test then expects the picker to stay
        // open.
        QTest::newRow("Space picks only") << "en" << int(Qt::Key_Space) << QDate();
    }
    void enterPicksTheFocusedDay()
    {
        QFETCH(QString, language);
        QFETCH(int, key);
        QFETCH(QDate, reported);
        useKitTheme(language);
        auto *field = new AppDateField(QStringLiteral("Event date"), QDate(2026, 12, 1), QDate(2026, 12, 31));
        field->setValue(QDate(2026, 12, 10));
        auto window = host(800, {field}, language);
        QSignalSpy changes(field, &AppDateField::changed);
        field->button()->setFocus();
        // Space on the field's button opens the picker, so the whole path from field to report is
        // walked by keyboard.
        QTest::keyClick(field->button(), Qt::Key_Space);
        AppOverlayRoute *route = topRoute(window.get());
        QVERIFY(route);
        auto *picker = qobject_cast<AppDatePicker *>(route->content());
        QVERIFY(picker);
        // Lets the freshly opened picker get its layout and focus before the test moves the focus
        // to the grid. Otherwise a late focus change could take the keys elsewhere.
        settle();
        picker->grid()->setFocus();
        // Right is the next day in English and the one before in Arabic.
        QTest::keyClick(picker->grid(), Qt::Key_Right);
        // From 10 December, Right has moved to the 11th in English and to the 9th in Arabic. This
        // key acts on that day, not on the field's value.
        QTest::keyClick(picker->grid(), Qt::Key(key));
        settle();
        if (reported.isValid()) {
            // One report, not two: picking the day and confirming it reach the field as a single
            // change, and the route is closed.
            QCOMPARE(changes.count(), 1);
            QCOMPARE(changes.at(0).at(0).toDate(), reported);
            QVERIFY(!topRoute(window.get()));
        } else {
            QCOMPARE(changes.count(), 0);
            // Space leaves the same route open. The 11th is selected in the grid, but the field
            // has said nothing, because only confirming reports.
            QCOMPARE(topRoute(window.get()), route);
            QCOMPARE(picker->grid()->selected(), QDate(2026, 12, 11));
        }
        // Puts English back at the end of the row. A failed check returns before this line, and
        // init() then does the same for the next run.
        useKitTheme(QStringLiteral("en"));
    }

    void numberInputFormatter_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kept");
        // The extra digit is cut, not rounded: 12.345 becomes 12.34, where reading an amount would
        // give 12.35.
        QTest::newRow("two decimals cut") << 2 << "12.345" << "12.34";
        QTest::newRow("a second point goes") << 2 << "12.3.4" << "12.3";
        // Without decimals, other characters are skipped and the digits behind them still count,
        // so "1,2a3" gives 123. With decimals a letter ends the number, as the "12a5" row shows.
        QTest::newRow("whole numbers keep only digits") << 0 << "1,2a3" << "123";
        QTest::newRow("a leading point") << 2 << ".5" << ".5";
        QTest::newRow("letters end the number") << 2 << "12a5" << "12";
        QTest::newRow("Arabic-Indic digits") << 0 << QStringLiteral("١٢٣") << "123";
        // Digits of other scripts come out as ASCII and the Arabic decimal sign as a point. The
        // zero at the end is kept, since this is still text being typed and not a value.
        QTest::newRow("Persian digits and the Arabic point") << 2 << QStringLiteral("۱۲٫۵۰") << "12.50";
        QTest::newRow("empty") << 0 << "" << "";
    }
    void numberInputFormatter()
    {
        QFETCH(int, decimals);
        QFETCH(QString, input);
        QFETCH(QString, kept);
        // The namespace has to be written out: inside this class the plain name means the test
        // slot itself, which hides the kit's function. The call returns a function, which is then
        // given the text.
        QCOMPARE(velmora::numberInputFormatter(decimals)(input), kept);
    }

    // What is typed stays as typed (nothing dropped, Arabic-Indic digits kept as typed) and is read
    // when asked; left to right in an Arabic screen, the symbol at the end of the Arabic line (on
    // the left), so that "30000 EGP" reads in order from the right.
    void typingIntoAMoneyField()
    {
        auto *money = new AppMoneyField(QStringLiteral("Deposit"), egp);
        // Only the window is Arabic here; the theme stays the English one from init(). The side of
        // the suffix therefore comes from the window's layout direction.
        auto window = host(400, {money}, QStringLiteral("ar"));
        QSignalSpy changes(money, &AppTextField::changed);
        money->lineEdit()->setFocus();
        QTest::keyClicks(money->lineEdit(), QStringLiteral("12.345"));
        QCOMPARE(money->text(), QStringLiteral("12.345"));
        // The text keeps its three decimals while the amount is rounded: 12.345 EGP is 1234.5
        // minor units, and the half goes up to 1235.
        QCOMPARE(money->amount(), std::optional<Money>(Money(1235, egp)));
        money->setText(QString());
        typeText(money->lineEdit(), QStringLiteral("١٥٠٠٫٥"));
        QCOMPARE(money->text(), QStringLiteral("١٥٠٠٫٥"));
        // 1500.5 EGP is 150050 minor units. The digits are converted for the amount only; the text
        // and the signal keep them as typed.
        QCOMPARE(money->amount(), std::optional<Money>(Money(150050, egp)));
        QCOMPARE(changes.last().at(0).toString(), QStringLiteral("١٥٠٠٫٥"));
        money->setText(QString());
        QTest::keyClicks(money->lineEdit(), QStringLiteral("12,5"));
        QCOMPARE(money->text(), QStringLiteral("12,5"));
        // A comma is not read as a decimal sign or as grouping, so there is no amount. The typed
        // text stays in the field for the user to correct.
        QCOMPARE(money->amount(), std::nullopt);
        QCOMPARE(money->textDirection(), Qt::LeftToRight);
        QCOMPARE(money->box()->suffixText()->text(), QStringLiteral("EGP"));
        // In an Arabic window the end of the line is on the left, so the currency must have the
        // smaller x.
        QVERIFY(money->box()->suffixText()->x() < money->lineEdit()->x());
    }

    // A number or money field answers a text its reader cannot read with "Enter a number.",
    // whichever form holds it ("12ab50" in a money field once went to the server as no amount and
    // came back "Give an amount above zero."): at once for a character no number holds, on
    // leaving the field for a text on its way to a number, and not at all for a number.
    void unreadableTextIsAnswered_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        // Two moments are checked: "atOnce" right after typing and "onLeaving" after Tab. A row
        // that is true at once is true on leaving as well, because the answer stays until the text
        // changes.
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("onLeaving");
        QTest::newRow("money with letters") << "money" << "en" << "12ab50" << true << true;
        QTest::newRow("money with letters, Arabic") << "money" << "ar" << "12ab50" << true << true;
        QTest::newRow("money with a comma") << "money" << "en" << "1,000" << true << true;
        // Digits, points and a minus can all belong to a number, so a text made of them may still
        // be on its way to one and is judged only when the focus leaves.
        QTest::newRow("money with two points") << "money" << "en" << "1.2.3" << false << true;
        QTest::newRow("money, a lone minus") << "money" << "en" << "-" << false << true;
        // As EGP this is 9223372036854775807 minor units, the largest signed 64-bit value, but it
        // lies past Money::largest. No single character is wrong, so the answer comes on leaving.
        QTest::newRow("money past the largest") << "money" << "en" << "92233720368547758.07" << false << true;
        QTest::newRow("money in Arabic digits") << "money" << "ar" << QStringLiteral("١٥٠٠٫٥") << false << false;
        QTest::newRow("money") << "money" << "en" << "12.50" << false << false;
        QTest::newRow("whole number with letters") << "whole" << "en" << "15o" << true << true;
        // The point alone is not refused at once, even in a field for whole numbers; the fraction
        // is answered on leaving.
        QTest::newRow("whole number with a fraction") << "whole" << "en" << "4.5" << false << true;
        QTest::newRow("whole number") << "whole" << "en" << "150" << false << false;
    }
    void unreadableTextIsAnswered()
    {
        QFETCH(QString, field);
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(bool, atOnce);
        QFETCH(bool, onLeaving);
        useKitTheme(language);
        // A money field is also a number field, so both kinds run through the same steps by way of
        // the base type.
        AppNumberField *number = field == "money" ? new AppMoneyField(QStringLiteral("Amount"), egp)
                                                  : new AppNumberField(QStringLiteral("Guests"));
        // Gives Tab somewhere to go. Without a second field the focus might not leave the first,
        // and the check on leaving would prove nothing.
        auto *next = new AppTextField(QStringLiteral("Note"));
        auto window = host(400, {number, next}, language);
        const QString message = language == "ar" ? QStringLiteral("أدخل رقمًا.") : QStringLiteral("Enter a number.");
        // An error set by the form before typing. It shows whether the field's own answer covers
        // it for a while and then gives it back, or loses it.
        number->setError(QStringLiteral("From the form."));
        number->lineEdit()->setFocus();
        // Leaving can only be tested if the field really had the focus, and that needs an active
        // window.
        QVERIFY(number->lineEdit()->hasFocus());
        typeText(number->lineEdit(), typed);
        QCOMPARE(number->text(), typed);
        QCOMPARE(number->saysUnreadable(), atOnce);
        QCOMPARE(number->subText()->text(), atOnce ? message : QStringLiteral("From the form."));
        QTest::keyClick(number->lineEdit(), Qt::Key_Tab);
        QVERIFY(!number->lineEdit()->hasFocus());
        QCOMPARE(number->saysUnreadable(), onLeaving);
        // error() gives the message now in force: the field's own while the text is unreadable,
        // and otherwise the one the form set. The line under the field must show the same.
        QCOMPARE(number->error(), onLeaving ? message : QStringLiteral("From the form."));
        QCOMPARE(number->subText()->text(), number->error());
        // Emptying the field takes the answer away and the form's error shows again.
        number->lineEdit()->setFocus();
        number->lineEdit()->selectAll();
        // An empty field is not an unreadable one. The field's own message goes at once, without
        // waiting for the focus to leave.
        QTest::keyClick(number->lineEdit(), Qt::Key_Backspace);
        QVERIFY(!number->saysUnreadable());
        QCOMPARE(number->subText()->text(), QStringLiteral("From the form."));
    }

    // A percent typed past what a rate holds is the largest rate of its sign, which every check
    // refuses as out of range; it once ended the program from the booking editor's discount.
    void typedPercentAsARate_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("hundredths");
        // A rate is held in hundredths of a percent, so 12.5 becomes 1250.
        QTest::newRow("12.5 %") << 12.5 << 1250;
        // 1e11 percent would be 1e13 hundredths, while an int ends at 2147483647. The result stops
        // at the limit, because converting a double that does not fit into an int is undefined in
        // C++.
        QTest::newRow("1e11 %") << 1e11 << std::numeric_limits<int>::max();
        QTest::newRow("-1e11 %") << -1e11 << std::numeric_limits<int>::min();
    }
    void typedPercentAsARate()
    {
        QFETCH(double, percent);
        QFETCH(int, hundredths);
        QCOMPARE(NumberReader::rateOf(percent), Rate{hundredths});
    }

    // In English the unit is after the number, on the right.
    void aNumbersUnitEndsTheEnglishLine()
    {
        auto *hours = new AppNumberField(QStringLiteral("Hold"));
        hours->setUnit(QStringLiteral("hours"));
        auto window = host(400, {hours});
        // The mirror of the Arabic money field: in a left-to-right window the unit has the larger
        // x. It also shows that setUnit() fills the same suffix as a currency does.
        QVERIFY(hours->box()->suffixText()->x() > hours->lineEdit()->x());
    }

    void moneyParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Currency>("currency");
        // An empty optional means that the text must be refused; otherwise the value is the amount
        // in minor units. A plain number could not tell a refusal from an amount of zero.
        QTest::addColumn<std::optional<qint64>>("minor");
        QTest::newRow("empty") << "" << egp << std::optional<qint64>();
        QTest::newRow("spaces") << "   " << egp << std::optional<qint64>();
        QTest::newRow("a lone point") << "." << egp << std::optional<qint64>();
        QTest::newRow("not a number") << "12a" << egp << std::optional<qint64>();
        QTest::newRow("12.5 with two decimals") << "12.5" << egp << std::optional<qint64>(1250);
        QTest::newRow("7 without decimals") << "7" << jpy << std::optional<qint64>(7);
        QTest::newRow("trimmed") << " 1500 " << egp << std::optional<qint64>(150000);
        // 0.125 EGP is 12.5 minor units and becomes 13. The row below it becomes -13 and not -12,
        // so rounding treats both signs alike.
        QTest::newRow("a half rounds away from zero") << "0.125" << egp << std::optional<qint64>(13);
        QTest::newRow("negative half") << "-0.125" << egp << std::optional<qint64>(-13);
        // The currency's decimals decide where rounding happens: 1.2345 KWD is 1234.5 minor units
        // and becomes 1235, while two decimals would have given 123.
        QTest::newRow("three decimals") << "1.2345" << kwd << std::optional<qint64>(1235);
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٫٥") << egp << std::optional<qint64>(1250);
        // 9007199254740999 is above 2 to the power 53, where a double can hold only even whole
        // numbers. Reading the text through a double would miss this odd value.
        QTest::newRow("long amounts stay exact") << "90071992547409.99" << egp << std::optional<qint64>(9007199254740999);
        QTest::newRow("too large") << "999999999999999999999" << egp << std::optional<qint64>();
        // Two plan rows of this amount, which fits 64 bits, once overflowed the plan's sum: an
        // amount past the largest the program adds is not taken, either side of zero.
        QTest::newRow("fits 64 bits, past the largest") << "92233720368547758.07" << egp << std::optional<qint64>();
        // This is -100000000000000000 minor units, just one past the limit of 99999999999999999 on
        // the negative side.
        QTest::newRow("minus past the largest") << "-1000000000000000" << egp << std::optional<qint64>();
        // The text is 99999999999999999.5 minor units, which rounds to 100000000000000000. The
        // limit therefore has to be checked after rounding; checked before, this amount would slip
        // through.
        QTest::newRow("rounds up past the largest") << "999999999999999.995" << egp << std::optional<qint64>();
        QTest::newRow("the largest") << "999999999999999.99" << egp << std::optional<qint64>(Money::largest);
        // The limit counts minor units and not major ones. Without decimals the same
        // Money::largest is written with all seventeen digits in front of the point.
        QTest::newRow("the largest without decimals") << "99999999999999999" << jpy << std::optional<qint64>(Money::largest);
    }
    void moneyParse()
    {
        QFETCH(QString, text);
        QFETCH(Currency, currency);
        QFETCH(std::optional<qint64>, minor);
        const std::optional<Money> amount = AppMoneyField::parse(text, currency);
        // Compares first whether there is an amount at all. A mismatch returns here, so the line
        // below never reads an empty optional.
        QCOMPARE(amount.has_value(), minor.has_value());
        if (minor)
            QCOMPARE(amount->amount(), *minor);
    }

    void moneyFormat_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<Currency>("currency");
        QTest::addColumn<QString>("text");
        // A fraction of zero is left out altogether, so 150000 gives "1500" and not "1500.00".
        QTest::newRow("whole major units") << qint64(150000) << egp << "1500";
        QTest::newRow("a fraction shows every decimal") << qint64(1250) << egp << "12.50";
        QTest::newRow("negative") << qint64(-150) << egp << "-1.50";
        QTest::newRow("no decimals") << qint64(7) << jpy << "7";
        // Once there is a fraction it is written to the currency's full length: 1234500 is 1234.5
        // KWD and shows as "1234.500".
        QTest::newRow("three decimals") << qint64(1234500) << kwd << "1234.500";
        QTest::newRow("no grouping") << qint64(123456789) << egp << "1234567.89";
    }
    void moneyFormat()
    {
        QFETCH(qint64, minor);
        QFETCH(Currency, currency);
        QFETCH(QString, text);
        QCOMPARE(AppMoneyField::format(Money(minor, currency)), text);
        // The way back: what format() writes, parse() must read as the same number of minor units.
        // A grouping sign in the text would break this, since parse() does not take commas.
        QCOMPARE(AppMoneyField::parse(text, currency)->amount(), minor);
        QCOMPARE(AppMoneyField::format(std::nullopt), QString());
    }

    void fieldRowSwitchesAtItsMinimumWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // The two widths lie on either side of the limit of 420 given to the row, and the limit
        // itself already counts as wide enough.
        QTest::newRow("419") << 419 << false;
        QTest::newRow("420") << 420 << true;
    }
    void fieldRowSwitchesAtItsMinimumWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        auto *a = new AppTextField(QStringLiteral("From"));
        auto *b = new AppTextField(QStringLiteral("To"));
        auto *row = new AppFieldRow({a, b}, 420);
        // Built without host(), whose layout keeps its default margins. Those would make the row
        // narrower than the window, and the test needs it to be exactly 419 or 420 wide.
        auto window = makeWindow(width, 400);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(row);
        layout->addStretch();
        settle();
        QCOMPARE(row->isRow(), sideBySide);
        if (sideBySide) {
            QCOMPARE(a->y(), b->y());
            QCOMPARE(a->width(), b->width());
            // QRect::right() is the last pixel inside the field, hence the extra 1. At 420 two
            // fields of 204 fit with the gap: the first ends at 203, the second starts at 216, and
            // 216 - 203 - 1 is 12.
            QCOMPARE(b->x() - a->geometry().right() - 1, 12);
        } else {
            QCOMPARE(a->width(), width);
            // bottom() is the last pixel as well, so adding 1 gives the first free one, and the 16
            // after it is the gap between stacked fields.
            QCOMPARE(b->y(), a->geometry().bottom() + 1 + 16);
        }
    }

    void datePickerStart_data()
    {
        QTest::addColumn<QDate>("value");
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("start");
        const QDate first(2026, 3, 1);
        const QDate last(2026, 9, 30);
        // A value inside the range wins over the initial date, even when both are given.
        QTest::newRow("the value") << QDate(2026, 5, 5) << QDate(2026, 6, 6) << QDate(2026, 5, 5);
        // A value outside is moved to the nearer end of the range and not thrown away, so neither
        // the initial date nor today takes its place.
        QTest::newRow("after the range: the last day") << QDate(2027, 1, 1) << QDate() << last;
        QTest::newRow("before the range: the first day") << QDate(2025, 1, 1) << QDate() << first;
        QTest::newRow("no value: the initial date") << QDate() << QDate(2026, 6, 6) << QDate(2026, 6, 6);
        QTest::newRow("nothing: the last day") << QDate() << QDate() << last;
    }
    void datePickerStart()
    {
        QFETCH(QDate, value);
        QFETCH(QDate, initial);
        QFETCH(QDate, start);
        // The namespace is needed here too, as this test slot has the same name as the function it
        // checks.
        QCOMPARE(velmora::datePickerStart(value, initial, QDate(2026, 3, 1), QDate(2026, 9, 30)), start);
    }

    void datePickerOffersOnlyItsRange()
    {
        auto *field = new AppDateField(QStringLiteral("Event date"), QDate(2026, 12, 5), QDate(2026, 12, 20));
        field->setValue(QDate(2027, 1, 10)); // after the range
        auto window = host(800, {field});
        QSignalSpy changes(field, &AppDateField::changed);

        QTest::mouseClick(field->button(), Qt::LeftButton);
        AppOverlayRoute *route = topRoute(window.get());
        QVERIFY(route);
        auto *picker = qobject_cast<AppDatePicker *>(route->content());
        QVERIFY(picker);
        // The grid needs its final size before cellCenter() can give a point that really lies in
        // the wanted day's cell.
        settle();
        AppCalendarGrid *grid = picker->grid();
        QCOMPARE(grid->selected(), QDate(2026, 12, 20)); // opened on the last day
        // The whole range lies in December 2026, so no other month has a day to offer and both
        // month buttons are off.
        QVERIFY(!picker->nextButton()->isEnabled());
        QVERIFY(!picker->previousButton()->isEnabled());

        // A day outside the range cannot be chosen; one inside can.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellCenter(QDate(2026, 12, 3)));
        QCOMPARE(grid->selected(), QDate(2026, 12, 20));
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellCenter(QDate(2026, 12, 10)));
        QCOMPARE(grid->selected(), QDate(2026, 12, 10));
        // Choosing a day changes only the picker. The field reports when OK is pressed, so the
        // earlier clicks have left no trace.
        QCOMPARE(changes.count(), 0);
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toDate(), QDate(2026, 12, 10));

        // The keyboard walks the days but not past the range; closing without a date changes nothing.
        QTest::mouseClick(field->button(), Qt::LeftButton);
        // The picker is opened a second time, so its pointer is taken again from the route now on
        // top. The one from before belongs to the route that OK closed.
        picker = qobject_cast<AppDatePicker *>(topRoute(window.get())->content());
        picker->grid()->setFocus();
        // Down moves by a week, and ten weeks lead past 20 December from any day of the range. The
        // focus has to stop at the last day, not go on or jump back.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(picker->grid(), Qt::Key_Down);
        QCOMPARE(picker->grid()->focused(), QDate(2026, 12, 20));
        QTest::keyClick(picker->grid(), Qt::Key_Escape);
        QVERIFY(!topRoute(window.get()));
        // Still the one report from OK: moving the focus and pressing Escape added none.
        QCOMPARE(changes.count(), 1);
    }

    void datePickerSpeaksTheLanguage()
    {
        // Theme and window are both set to Arabic: the window gives locale and direction to its
        // views, the theme the language of the kit.
        useKitTheme(QStringLiteral("ar"));
        auto *field = new AppDateField(QStringLiteral("التاريخ"), QDate(2026, 1, 1), QDate(2026, 12, 31));
        field->setValue(QDate(2026, 12, 13));
        auto window = host(800, {field}, QStringLiteral("ar"));
        // The 13th must appear in Arabic-Indic digits; Latin digits in the label would fail.
        QVERIFY(field->button()->label().contains(QStringLiteral("١٣")));
        field->open();
        auto *picker = qobject_cast<AppDatePicker *>(topRoute(window.get())->content());
        QVERIFY(picker->headline()->text().contains(QStringLiteral("٢٠٢٦")));
        // With the ar_EG locale the week begins on Saturday, so the columns of the grid differ
        // from an English calendar and not just the names.
        QCOMPARE(picker->grid()->firstDayOfWeek(), Qt::Saturday);
        QCOMPARE(picker->okButton()->label(), QStringLiteral("حسنًا"));
        QCOMPARE(picker->cancelButton()->label(), QStringLiteral("إلغاء"));
        // Closes the picker while its window still exists, so that no overlay is left open when
        // the test ends.
        topRoute(window.get())->dismiss();
    }

    void clearButtonShowsOnlyWithAValue()
    {
        auto *field = new AppDateField(QStringLiteral("Follow-up"), QDate(2026, 1, 1), QDate(2026, 12, 31));
        field->setPlaceholder(QStringLiteral("Not set"));
        field->setClearable(QStringLiteral("Clear the date"));
        auto window = host(800, {field});
        QCOMPARE(field->button()->label(), QStringLiteral("Not set"));
        QVERIFY(!field->clearButton()->isVisible());
        field->setValue(QDate(2026, 4, 2));
        QVERIFY(field->clearButton()->isVisible());
        // With the clear button showing, the date's button must give up room beside it: it has to
        // be narrower than 760 in this window of 800.
        QVERIFY(field->button()->width() < window->width() - 40);
        QSignalSpy cleared(field, &AppDateField::cleared);
        QTest::mouseClick(field->clearButton(), Qt::LeftButton);
        // Clearing has a signal of its own, so the owner need not look for an invalid date in
        // changed().
        QCOMPARE(cleared.count(), 1);
        field->setError(QStringLiteral("Pick a date."));
        QVERIFY(field->subText()->isVisible());
        // The colour is written as alpha, red, green, blue: fully opaque, then CF 2C 2C. It is the
        // same error colour as under a text field.
        QCOMPARE(field->subText()->color(), QColor::fromRgba(0xFFCF2C2C));
        // The error is given to screen readers on the button as well, since the button is what
        // takes the focus.
        QCOMPARE(field->button()->accessibleDescription(), QStringLiteral("Pick a date."));
    }

    void timeFieldPicksATime()
    {
        auto *field = new AppTimeField(QStringLiteral("Starts at"), LocalTime(19, 30));
        auto window = host(800, {field});
        QCOMPARE(field->shownText()->text(), QStringLiteral("7:30 PM"));
        QSignalSpy changes(field, &AppTimeField::changed);
        QTest::mouseClick(field->box(), Qt::LeftButton);
        auto *picker = qobject_cast<AppTimePicker *>(topRoute(window.get())->content());
        QVERIFY(picker);
        QCOMPARE(picker->time(), LocalTime(19, 30));
        // Moves the hour from 19 to 20, so the half of the day is still PM at this point.
        QTest::mouseClick(picker->hourUnit()->increaseButton(), Qt::LeftButton);
        picker->minuteUnit()->numberBox()->setFocus();
        // The typed digits take the place of the 30 in the box and do not follow it, and
        // Arabic-Indic digits are read in an English picker too.
        typeText(picker->minuteUnit()->numberBox(), QStringLiteral("٤٥"));
        QTest::mouseClick(picker->amButton(), Qt::LeftButton);
        // AM turns 20:45 into 8:45: the hour loses twelve and the minutes stay as typed.
        QCOMPARE(picker->time(), LocalTime(8, 45));
        QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<LocalTime>(), LocalTime(8, 45));
        // The field shows what its owner sets.
        QCOMPARE(field->value(), LocalTime(19, 30));
        // The report alone has not moved the field from 19:30. A form that ignores changed() would
        // go on showing the old time.
        field->setValue(LocalTime(8, 45));
        QCOMPARE(field->shownText()->text(), QStringLiteral("8:45 AM"));
    }

    // A subtitle too long for one line wraps, and the tile grows to show every line, also inside
    // a form sheet's column of fields.
    void aLongSwitchSubtitleWraps_data()
    {
        QTest::addColumn<bool>("inSheet");
        QTest::newRow("column") << false;
        QTest::newRow("form sheet") << true;
    }
    void aLongSwitchSubtitleWraps()
    {
        QFETCH(bool, inSheet);
        auto *tile = new AppSwitchTile(QStringLiteral("Show on booking links"), true);
        tile->setSubtitle(QStringLiteral("Contractors can choose it when they book through a link, at each hall's price."));
        // Declared outside the branches, so that the window and the tile in it live on to the
        // checks below.
        std::unique_ptr<QWidget> window;
        if (inSheet) {
            auto *sheet = new AppFormSheet(QStringLiteral("New item"), QStringLiteral("Save"), QStringLiteral("Cancel"));
            sheet->addField(tile);
            window = host(420, {sheet});
        } else {
            window = host(420, {tile});
        }
        AppText *subtitle = tile->subtitleText();
        // Makes sure that the text really wraps at this width. On a single line the height checks
        // below would pass without proving anything.
        QVERIFY(subtitle->lineCount() >= 2);
        QVERIFY(!subtitle->isElided());
        // heightForWidth() is the height the wrapped text needs at its present width, so anything
        // lower would cut off a line. The message prints both numbers, which a bare comparison
        // would hide.
        QVERIFY2(subtitle->height() >= subtitle->heightForWidth(subtitle->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(subtitle->height()).arg(subtitle->heightForWidth(subtitle->width()))));
        // geometry() is given in the coordinates of the parent, so this comparison relies on the
        // subtitle being a direct child of the tile.
        QVERIFY(tile->rect().contains(subtitle->geometry()));
    }

    // Enter confirms the time picker from its number boxes, as OK does.
    void enterConfirmsTheTimePicker_data()
    {
        QTest::addColumn<int>("key");
        // Qt has two codes for this key: Key_Return for the main one and Key_Enter for the one on
        // the number pad. Code that handles just one of them fails a row.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterConfirmsTheTimePicker()
    {
        QFETCH(int, key);
        auto *field = new AppTimeField(QStringLiteral("Starts at"), LocalTime(19, 30));
        auto window = host(800, {field});
        QSignalSpy changes(field, &AppTimeField::changed);
        QTest::mouseClick(field->box(), Qt::LeftButton);
        auto *picker = qobject_cast<AppTimePicker *>(topRoute(window.get())->content());
        QVERIFY(picker);
        QWidget *minutes = picker->minuteUnit()->numberBox();
        minutes->setFocus();
        // The zero in front must be accepted: "05" is five minutes past, with the hour left at 19.
        typeText(minutes, QStringLiteral("05"));
        // Goes to the number box and not to the picker, because that is where the focus is while
        // typing. The box must pass the key on or confirm by itself.
        QTest::keyClick(minutes, Qt::Key(key));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).value<LocalTime>(), LocalTime(19, 5));
        // Tries again for a while, as the route may need some passes of the event loop to go after
        // the report.
        QTRY_VERIFY(!topRoute(window.get()));
    }

    void stepperLimits()
    {
        // The arguments are the value, the minimum and the maximum.
        auto *stepper = new AppQuantityStepper(1, 1, 3);
        auto window = host(400, {stepper});
        QSignalSpy changes(stepper, &AppQuantityStepper::changed);
        QVERIFY(!stepper->decreaseButton()->isEnabled()); // at the minimum
        QVERIFY(stepper->increaseButton()->isEnabled());
        QTest::mouseClick(stepper->increaseButton(), Qt::LeftButton);
        QCOMPARE(changes.last().at(0).toInt(), 2);
        stepper->setValue(3);
        QVERIFY(!stepper->increaseButton()->isEnabled()); // at the maximum
        QVERIFY(stepper->decreaseButton()->isEnabled());
        QTest::mouseClick(stepper->increaseButton(), Qt::LeftButton);
        // Still only the first click: setValue() sends no signal, and a click on a disabled button
        // does nothing.
        QCOMPARE(changes.count(), 1);

        // A step that would pass a limit is not offered.
        stepper->setStep(2);
        stepper->setRange(0, 10);
        stepper->setValue(9);
        // 9 + 2 would be 11, past the maximum of 10, so the button is off although the value has
        // not reached the limit. The step is not shortened to 1. Downwards 9 - 2 is 7, which fits.
        QVERIFY(!stepper->increaseButton()->isEnabled());
        QTest::mouseClick(stepper->decreaseButton(), Qt::LeftButton);
        QCOMPARE(changes.last().at(0).toInt(), 7);
        QCOMPARE(stepper->increaseButton()->width(), 48);
    }

    void stepperWritesTheLanguagesDigits()
    {
        useKitTheme(QStringLiteral("ar"));
        auto *stepper = new AppQuantityStepper(12, 0, 99);
        auto window = host(400, {stepper}, QStringLiteral("ar"));
        // The number is written with the digits of the language, not the Latin ones it has in
        // code.
        QCOMPARE(stepper->valueText()->text(), QStringLiteral("١٢"));
    }

    void tagEditor()
    {
        auto *tags = new AppTagEditor(QStringLiteral("Facilities"), {QStringLiteral("Parking")});
        auto window = host(500, {tags});
        QSignalSpy changes(tags, &AppTagEditor::changed);
        QCOMPARE(tags->chips().size(), 1);

        // Without the spaces this is the tag already there, so it is refused. No signal is sent,
        // and the text stays for the user to change.
        tags->field()->setText(QStringLiteral("  Parking "));
        QTest::mouseClick(tags->addButton(), Qt::LeftButton);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(tags->field()->text(), QStringLiteral("  Parking ")); // left in the field

        // Spaces alone leave nothing to add once they are trimmed.
        tags->field()->setText(QStringLiteral("   "));
        QTest::mouseClick(tags->addButton(), Qt::LeftButton);
        QCOMPARE(changes.count(), 0);

        // Tags are compared with their case, so "parking" is a new tag beside "Parking". Return in
        // the field adds it just as the button does.
        tags->field()->setText(QStringLiteral("parking"));
        tags->field()->lineEdit()->setFocus();
        QTest::keyClick(tags->field()->lineEdit(), Qt::Key_Return);
        QCOMPARE(changes.count(), 1);
        // The signal carries the whole new list, with the addition at the end, and not only the
        // tag that was added.
        QCOMPARE(changes.last().at(0).toStringList(), (QStringList{QStringLiteral("Parking"), QStringLiteral("parking")}));
        QCOMPARE(tags->field()->text(), QString());

        // The test plays the owner here and gives the reported list back to the editor. The second
        // chip is checked only after that.
        tags->setTags(changes.last().at(0).toStringList());
        QCOMPARE(tags->chips().size(), 2);
        QTest::mouseClick(tags->chips().first()->deleteButton(), Qt::LeftButton);
        // Removing the first chip leaves "parking", so the two spellings are kept apart on removal
        // as well.
        QCOMPARE(changes.last().at(0).toStringList(), QStringList{QStringLiteral("parking")});
    }

    // Qt keeps a margin on the side it was set for; the kit's start and end margins follow the
    // layout direction: the chip's label keeps its 12 from the border at the start side, the
    // delete button its 2 at the end side, also after the direction changes.
    void tagChipPaddingFollowsTheDirection()
    {
        auto *tags = new AppTagEditor(QStringLiteral("Facilities"), {QStringLiteral("Parking")});
        auto window = host(500, {tags});
        AppTagChip *chip = tags->chips().first();
        auto *label = chip->findChild<AppText *>();
        QVERIFY(label);
        // Measures the gaps for one direction. It settles first, because a new direction moves the
        // children only when the posted layout request has run. A failed comparison leaves the
        // lambda, and the test goes on to the next direction.
        const auto check = [&](bool rtl) {
            settle();
            const QRect text = label->geometry();
            const QRect remove = chip->deleteButton()->geometry();
            if (rtl) {
                // right() is the last pixel inside, so the gap is the width less 1 less right():
                // in a chip 100 wide, a label ending at pixel 87 keeps 12.
                QCOMPARE(chip->width() - 1 - text.right(), 12);
                QCOMPARE(remove.left(), 2);
            } else {
                QCOMPARE(text.left(), 12);
                QCOMPARE(chip->width() - 1 - remove.right(), 2);
            }
        };
        check(false);
        // The direction is set on the window alone and reaches the chip by inheritance, as the
        // chip has none of its own.
        window->setLayoutDirection(Qt::RightToLeft);
        check(true);
        window->setLayoutDirection(Qt::LeftToRight);
        // Going back must restore the first state, which shows that the margins are worked out
        // anew and not swapped on top of each other.
        check(false);

        // A field with a trailing button keeps 4 at the button's side and 16 at the text's.
        auto *password = new AppTextField(QStringLiteral("Password"));
        password->setObscure(true, QStringLiteral("Show password"), QStringLiteral("Hide password"));
        auto rtlWindow = host(400, {password}, QStringLiteral("ar"));
        // These margins have fixed sides, left and right. In an Arabic window the button's end
        // side is the left, so the 4 belongs there and the 16 on the right.
        const QMargins margins = password->box()->layout()->contentsMargins();
        QCOMPARE(margins.left(), 4);
        QCOMPARE(margins.right(), 16);
    }

    void dropdownShowsItsHintWithoutAValueAmongItsItems()
    {
        auto *dropdown = new AppDropdownField(QStringLiteral("Event type"));
        dropdown->setHint(QStringLiteral("Choose a type"));
        // The callback below writes to this by reference. It is declared before the window, so it
        // outlives the dropdown that holds the callback.
        QString picked;
        dropdown->setItems<QString>({QStringLiteral("wedding"), QStringLiteral("conference")},
                                    std::optional<QString>(QStringLiteral("birthday")),
                                    [](const QString &v) { return v.toUpper(); }, [&](const QString &v) { picked = v; });
        auto window = host(500, {dropdown});
        // "birthday" is not among the two items. It is treated as no choice: neither the first
        // item nor the unknown value is shown.
        QCOMPARE(dropdown->currentIndex(), -1);
        QCOMPARE(dropdown->shownText()->text(), QStringLiteral("Choose a type"));

        QTest::mouseClick(dropdown->box(), Qt::LeftButton);
        AppOverlayRoute *menu = topRoute(window.get());
        QVERIFY(menu);
        QCOMPARE(menu->kind(), AppOverlayKind::popup);
        auto *list = qobject_cast<AppMenuList *>(menu->content());
        QVERIFY(list);
        // Under the field, as wide as it.
        QVERIFY(list->mapTo(window.get(), QPoint(0, 0)).y() > dropdown->box()->mapTo(window.get(), QPoint(0, 0)).y());
        // The point lies one whole row further down than the first item, so it hits the second
        // one, "conference". The numbers are in the list's own coordinates.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, 8 + AppMenuList::rowHeight + 10));
        // The route is still asked after the pick has closed it, so the object has to live a
        // little longer than the open menu.
        QVERIFY(!menu->isOpen());
        QCOMPARE(picked, QStringLiteral("conference"));
        // The field shows the picked item by itself, through the same function that makes the
        // labels, unlike the time field, which waits for its owner.
        QCOMPARE(dropdown->shownText()->text(), QStringLiteral("CONFERENCE"));

        // The keyboard opens it and picks.
        dropdown->box()->setFocus();
        // Made after the pick by mouse, so the count begins with the keyboard.
        QSignalSpy activated(dropdown, &AppDropdownField::activated);
        QTest::keyClick(dropdown->box(), Qt::Key_Space);
        // Once the menu is open the keys go to whichever widget has the focus, which must now be
        // in the menu. Up moves from "conference", the present choice, to "wedding" at index 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 0);
        QCOMPARE(picked, QStringLiteral("wedding"));
    }

    void switchTileAsksForTheOtherValue()
    {
        auto *tile = new AppSwitchTile(QStringLiteral("Send a reminder"), false);
        tile->setSubtitle(QStringLiteral("A day before"));
        auto window = host(500, {tile});
        QSignalSpy changes(tile, &AppSwitchTile::changed);
        // A point near the left edge, away from the switch: the whole tile must react, not only
        // the switch itself.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, tile->height() / 2));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(tile->value(), false); // until its owner sets it
        QTest::mouseClick(tile->switchView(), Qt::LeftButton);
        // The switch reports once for its click and does not pass it on to the tile as a second
        // one.
        QCOMPARE(changes.count(), 2);
        tile->setValue(true);
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Space);
        // The owner has set the tile to true in the meantime, so Space asks for false. The request
        // is always the opposite of the present value.
        QCOMPARE(changes.last().at(0).toBool(), false);

        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(tile);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Send a reminder"));
        QVERIFY(node->state().checked);
        // The switch inside must not appear as a child, or a screen reader would come across the
        // same control twice. Its state is carried by the tile's own node.
        QCOMPARE(node->childCount(), 0); // one node
    }

    void errorsAndHelpUnderTheField()
    {
        auto *field = new AppTextField(QStringLiteral("Email"));
        field->setHelpText(QStringLiteral("We send the receipt here."));
        auto window = host(400, {field});
        QCOMPARE(field->subText()->text(), QStringLiteral("We send the receipt here."));
        QVERIFY(!field->box()->hasError());
        // Long enough to need several lines at this width. The error also takes the place of the
        // help text, as both use the same line under the field.
        field->setError(QStringLiteral("Enter a valid email address. It needs an @ and a domain, like name@example.com, "
                                       "and no spaces anywhere in it at all, not even at the end of it."));
        settle();
        QVERIFY(field->box()->hasError());
        QCOMPARE(field->subText()->color(), QColor::fromRgba(0xFFCF2C2C));
        QCOMPARE(field->subText()->maxLines(), 3);
        // An error wraps to three lines at most, so a long message cannot push the rest of the
        // form down without limit.
        QVERIFY(field->subText()->lineCount() <= 3);
        QCOMPARE(field->lineEdit()->accessibleName(), QStringLiteral("Email"));
        // The name stays the label and the error becomes the description, so a screen reader can
        // give both. Only the beginning is compared.
        QVERIFY(field->lineEdit()->accessibleDescription().startsWith(QStringLiteral("Enter a valid")));
    }
};

// The class uses Q_OBJECT inside a source file, so the code moc writes for it has to be included
// after the class; without that the build fails at linking.
VELMORA_TEST_CLASS(FieldsTest)
#include "fields_test.moc"
