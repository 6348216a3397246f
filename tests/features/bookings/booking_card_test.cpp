// The booking card: the heading, the badges and every line under them in the order they stand,
// in English and Arabic, the lines a booking lacks taking no room, a closed booking greyed, the
// texts read by assistive technology and the card opened by the keyboard.

#include "features/bookings/presentation/booking_card.h"
#include "features/bookings/presentation/booking_status_badge.h"
#include "features/bookings/presentation/date_tile.h"
#include "features/bookings/presentation/payment_rows.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/design_test_support.h"
#include "i18n/localization/app_formatters.h"
#include "support/reading_order.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// A row that fills only the fields every test needs. The title, couple, hold expiry and payment
// status stay at their defaults, so a test switches on an optional line or badge by setting its
// field. The hours, guest count and reference are repeated as expected pieces in
// mixedScriptsReadInOrder, so change both together.
BookingSummary cardSample(BookingStatus status)
{
    BookingSummary row;
    row.id = QStringLiteral("bk-1");
    row.reference = QStringLiteral("BK-1071");
    row.status = status;
    row.window.date = QDate(2027, 3, 21);
    row.window.range = DailyTimeRange{LocalTime(19, 0), LocalTime(23, 0)};
    row.spaceName = QStringLiteral("Crystal Hall");
    row.customerName = QStringLiteral("Abdullah Al-Dossari");
    row.guests = 450;
    // The amount is in minor units: 22445125 with two decimals is 224,451.25.
    row.total = Money(22445125, Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
    row.eventTypeName = QStringLiteral("Wedding");
    return row;
}

// Gives the window a layout, so call it once per window. The layout makes the card a child of the
// window, which then owns it; the returned pointer lasts as long as the window does.
BookingCard *placedCard(QWidget *window, BookingCard *card)
{
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(card, 0, Qt::AlignTop);
    // The width is fixed before settling because callers read run and badge positions straight
    // away, and those depend on where the lines wrap.
    card->setFixedWidth(340);
    settle();
    return card;
}

class BookingCardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The kit theme outlives a test. QtTest calls this after every data row, also a failed one, so
    // an Arabic row can't leak into tests such as aClosedBookingIsGreyed that set no language of
    // their own.
    void cleanup() { useKitTheme(QStringLiteral("en")); }

    void showsEveryLineInOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void showsEveryLineInOrder()
    {
        QFETCH(QString, language);
        useKitTheme(language);
        auto window = makeWindow(400, 400, language);
        BookingSummary row = cardSample(BookingStatus::hold);
        // The tags are deliberate: a heading that interpreted them would lose them from its text
        // or show bold type.
        row.title = QStringLiteral("<b>Al-Dossari</b> wedding");
        row.couple.groomName = QStringLiteral("Abdulrahman");
        row.couple.brideName = QStringLiteral("Shoug");
        // Counted from the real clock, so the hold is still running whenever the test is run.
        row.holdExpiresAt = QDateTime::currentDateTime().addDays(2);
        row.paymentStatus = PaymentStatus::overdue;
        auto *card = placedCard(window.get(), new BookingCard(row));

        AppTextBlock *body = card->body();
        QCOMPARE(card->headingText(), row.title); // as written, never markup
        QCOMPARE(card->accessibleName(), row.title);
        QVERIFY(card->detailsText().contains(row.customerName));
        QVERIFY(card->detailsText().contains(row.reference));
        QVERIFY(card->coupleText().contains(row.couple.groomName));
        QVERIFY(card->coupleText().contains(row.couple.brideName));
        QVERIFY(card->factsText().contains(row.spaceName));
        QVERIFY(!card->holdText().isEmpty());
        QVERIFY(!card->totalText()->text().isEmpty());
        // Both pointers are checked first because the next lines dereference them, and a failed
        // QVERIFY leaves the function.
        QVERIFY(card->statusBadge() && card->overdueBadge());
        QVERIFY(body->isAncestorOf(card->statusBadge()) && body->isAncestorOf(card->overdueBadge()));
        QVERIFY(card->statusBadge()->isVisible() && card->overdueBadge()->isVisible());
        QVERIFY(!card->dateTile()->dayText().isEmpty() && !card->dateTile()->monthText().isEmpty());

        // Heading, badges, details, couple, facts, hold: top to bottom, none overlapping.
        QStringList lines{card->headingText(), card->detailsText(), card->coupleText(), card->factsText(),
                          card->holdText()};
        // An exact match, so an extra, missing or empty run fails too. The badges are child
        // widgets of the body and not runs, which is why the loop below handles them apart.
        QCOMPARE(body->shownTexts(), lines);
        // Starts at -1 so that a first run at top 0 passes. QRect::bottom() is the last row inside
        // the rectangle: a run at top 0 and 20 high ends at 19, and the next may start at 20.
        int bottom = -1;
        for (int run = 0; run < body->runCount(); ++run) {
            const QRect rect = body->runRect(run);
            QVERIFY2(rect.top() > bottom, qPrintable(body->text(run)));
            if (run == 0) {
                // The badges stand between run 0 and run 1, so their strip is checked here and its
                // bottom becomes the limit for the next run. geometry() is relative to the strip's
                // parent, so the comparison relies on that parent being the body.
                const QRect badges = card->statusBadge()->parentWidget()->geometry();
                QVERIFY(badges.top() > rect.bottom());
                bottom = badges.bottom();
            } else {
                bottom = rect.bottom();
            }
        }
        // The bottom row is inclusive, hence the one added: a last row of 119 needs a height of at
        // least 120, or the final line would be clipped.
        QVERIFY(body->height() >= bottom + 1);

        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(body);
        QVERIFY(read);
        // Assistive technology gets the same lines in the same order as the eye, one per line
        // break; the badges are not part of this name.
        QCOMPARE(read->text(QAccessible::Name), lines.join(QLatin1Char('\n')));
        QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(card->dateTile());
        QVERIFY(tile && tile->text(QAccessible::Name).contains(card->dateTile()->dayText()));
    }

    // A cancelled booking without a title or a couple: the contractor heads it, struck through;
    // the total is muted; the couple and hold lines take no room; the tile is neutral.
    void aClosedBookingIsGreyed()
    {
        auto window = makeWindow(400, 300);
        auto *card = placedCard(window.get(), new BookingCard(cardSample(BookingStatus::cancelled)));
        AppTextBlock *body = card->body();
        QCOMPARE(card->headingText(), QStringLiteral("Abdullah Al-Dossari"));
        QVERIFY(body->run(0).isStrikeOut());
        QCOMPARE(card->totalText()->color(), AppColors::color(AppColors::mutedInk));
        QCOMPARE(card->dateTile()->tone(), AppTone::neutral);
        QVERIFY(card->coupleText().isEmpty() && card->holdText().isEmpty());
        QVERIFY(!card->overdueBadge());
        // Three runs remain, so the absent lines leave no blank run behind. The inner parentheses
        // keep the commas of the braced list from splitting the macro's arguments.
        QCOMPARE(body->shownTexts(), (QStringList{card->headingText(), card->detailsText(), card->factsText()}));
        QVERIFY(!card->detailsText().contains(card->headingText())); // the contractor is not said twice

        // The counterpart: the same row with an open status has no strike and a brand tile, so the
        // greying above comes from the status alone. This card has no parent, so it is deleted by
        // hand.
        auto *open = new BookingCard(cardSample(BookingStatus::confirmed));
        QVERIFY(!open->body()->run(0).isStrikeOut());
        QCOMPARE(open->dateTile()->tone(), AppTone::brand);
        delete open;
    }

    // The server's and people's texts inside a card's or a row's line, in both languages, with
    // names of both scripts: a name of the other script than the language's is isolated, one of
    // the same script is not, and the line laid out reads its parts in order.
    void mixedScriptsReadInOrder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("arabicNames");
        QTest::addColumn<QString>("kind");
        // Two languages, two scripts of names and three kinds of line make 12 rows, with tags such
        // as "en, arabic names, card facts".
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            for (const bool arabicNames : {false, true}) {
                for (const QString &kind : {QStringLiteral("card facts"), QStringLiteral("card details"),
                                           QStringLiteral("payment row")}) {
                    const QString tag = QStringLiteral("%1, %2 names, %3")
                                            .arg(language, arabicNames ? QStringLiteral("arabic") : QStringLiteral("latin"), kind);
                    QTest::newRow(qPrintable(tag)) << language << arabicNames << kind;
                }
            }
        }
    }
    void mixedScriptsReadInOrder()
    {
        QFETCH(QString, language);
        QFETCH(bool, arabicNames);
        QFETCH(QString, kind);
        useKitTheme(language);
        auto window = makeWindow(400, 400, language);
        // The expected pieces come from the formatter of the language under test, so this test
        // judges order and isolation, not how dates or numbers are written.
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const QString space = arabicNames ? QStringLiteral("تراس الحديقة") : QStringLiteral("Garden Terrace");
        const QString customer = arabicNames ? QStringLiteral("سارة الحربي") : QStringLiteral("Sara Harbi");
        const QString occasion = arabicNames ? QStringLiteral("زفاف") : QStringLiteral("Wedding");
        const QString recorder = arabicNames ? QStringLiteral("عمر سعيد") : QStringLiteral("Omar Said");
        QString line;
        QStringList names;  // the server's and people's texts in the line
        QStringList pieces; // what the line holds, in reading order
        if (kind == QLatin1String("payment row")) {
            Payment payment;
            payment.type = PaymentType::deposit;
            payment.amount = Money(500000, Currency{QStringLiteral("SAR"), QStringLiteral("SAR"), 2});
            payment.paidAt = QDate(2027, 3, 2);
            payment.reference = QStringLiteral("TRX-88");
            payment.recordedByName = recorder;
            auto *row = new PaymentRow(payment, window.get());
            line = row->detailsText()->text();
            names = {recorder};
            pieces = {formatters.dayOfMonth(payment.paidAt), QStringLiteral("TRX-88"), recorder};
        } else {
            BookingSummary summary = cardSample(BookingStatus::confirmed);
            // The title is needed for the details case: without one the contractor becomes the
            // heading and is left out of the details, and the customer piece would be missing.
            summary.title = QStringLiteral("Engagement");
            summary.spaceName = space;
            summary.customerName = customer;
            summary.eventTypeName = occasion;
            auto *card = placedCard(window.get(), new BookingCard(summary));
            if (kind == QLatin1String("card facts")) {
                line = card->factsText();
                names = {space};
                pieces = {space, formatters.timeOfDay(19, 0), formatters.timeOfDay(23, 0), formatters.integer(450)};
            } else {
                line = card->detailsText();
                names = {occasion, customer};
                pieces = {occasion, customer, QStringLiteral("BK-1071")};
            }
        }
        // True when the names' script differs from the language's. Arabic names in English give
        // true != false, so isolation is expected; Arabic names in Arabic give true != true, so it
        // is not.
        const bool otherScript = arabicNames != (language == QLatin1String("ar"));
        for (const QString &name : names) {
            // U+2068 opens a first-strong isolate and U+2069 closes it, which keeps the name's
            // direction from reordering the text around it.
            const QString isolated = QChar(0x2068) + name + QChar(0x2069);
            QVERIFY2(line.contains(isolated) == otherScript, qPrintable(line));
            // Checked separately because, for a name of the same script, the line above would also
            // pass if the name were missing altogether.
            QVERIFY2(line.contains(name), qPrintable(line));
        }
        const Qt::LayoutDirection direction = language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        const QString fault = readingOrderFault(line, direction, pieces);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A day of another year carries its year on the tile, in the language's digits (a contractor's
    // bookings reach back years); a day of this year does not.
    void theTileSaysAnotherYear_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("yearsAway");
        QTest::newRow("last year") << "en" << -1;
        QTest::newRow("this year") << "en" << 0;
        QTest::newRow("next year, Arabic") << "ar" << 1;
    }
    void theTileSaysAnotherYear()
    {
        QFETCH(QString, language);
        QFETCH(int, yearsAway);
        useKitTheme(language);
        auto window = makeWindow(400, 300, language);
        BookingSummary row = cardSample(BookingStatus::confirmed);
        // Taken from today's date so the rows keep their meaning as years pass. 21 March exists in
        // every year, so the date is always valid.
        const int year = QDate::currentDate().year() + yearsAway;
        row.window.date = QDate(year, 3, 21);
        auto *card = placedCard(window.get(), new BookingCard(row));
        DateTile *tile = card->dateTile();
        const bool shown = yearsAway != 0;
        QCOMPARE(tile->isYearShown(), shown);
        const QString western = QString::number(year);
        if (!shown) {
            QVERIFY(tile->yearText().isEmpty());
            QVERIFY(!tile->accessibleName().contains(western));
            return;
        }
        // Each digit is one character in either script, so the lengths agree, while the text
        // equals the western form only in English.
        QCOMPARE(tile->yearText().size(), western.size());
        QCOMPARE(tile->yearText() == western, language == QLatin1String("en"));
        QVERIFY(tile->accessibleName().endsWith(tile->yearText()));
        // The same date in a tile built directly is the measure: the card's tile must be taller
        // than that, so the year gets room of its own.
        const DateTile plain(row.window.date, AppTone::brand);
        QVERIFY(tile->height() > plain.sizeHint().height());
    }

    // An overdue payment's badge is never cut: a card as narrow as a tile of the list at 899
    // pixels puts its total under its lines instead; a wide card keeps the total beside them.
    void theOverdueBadgeIsNeverCut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("English, 899") << "en" << 379;
        QTest::newRow("Arabic, 899") << "ar" << 379;
        QTest::newRow("English, narrowest tile") << "en" << 300;
        QTest::newRow("Arabic, wide") << "ar" << 560;
    }
    void theOverdueBadgeIsNeverCut()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        useKitTheme(language);
        // The window is 40 pixels wider than the card, so the fixed width fits. placedCard isn't
        // used here because it pins the card to 340.
        auto window = makeWindow(width + 40, 400, language);
        BookingSummary row = cardSample(BookingStatus::pendingDeposit);
        row.title = QStringLiteral("Al-Dossari wedding");
        row.paymentStatus = PaymentStatus::overdue;
        auto *card = new BookingCard(row);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(card, 0, Qt::AlignTop);
        card->setFixedWidth(width);
        settle();
        QVERIFY(card->overdueBadge());
        QVERIFY2(!card->overdueBadge()->isLabelElided(), qPrintable(card->overdueBadge()->shownLabel()));
        QVERIFY(!card->statusBadge()->isLabelElided());
        // The total shows whole, beside the lines or under them.
        const QRect total(card->totalText()->mapTo(card, QPoint(0, 0)), card->totalText()->geometry().size());
        // Both rectangles are mapped into the card's coordinates, since the total and the body may
        // have different parents; only then can they be compared with the card and each other.
        QVERIFY(card->rect().contains(total));
        QVERIFY(!card->totalText()->isElided());
        const QRect lines(card->body()->mapTo(card, QPoint(0, 0)), card->body()->geometry().size());
        QVERIFY(!total.intersects(lines));
        // Only the 560 row gets here. The rectangles are already known not to intersect, so a
        // total starting above the lines' bottom can't be under them.
        if (width >= 560)
            QVERIFY(total.top() < lines.bottom()); // beside
        // An empty result fails the row. Language and width are in the name, as in
        // booking_card_overdue_en_379, so no row overwrites another's picture.
        QVERIFY(!writePicture(window->grab().toImage(), QStringLiteral("bookings"),
                              QStringLiteral("booking_card_overdue_%1_%2").arg(language).arg(width))
                     .isEmpty());
    }

    // The card is one tap target: the keyboard opens it as the pointer does.
    void opensFromTheKeyboard()
    {
        auto window = makeWindow(400, 300);
        int opened = 0;
        // The counter runs on across both inputs: exactly 1 after Return and 2 after the click, so
        // an input that opened the card twice would fail as well as one that did nothing.
        auto *card = placedCard(window.get(), new BookingCard(cardSample(BookingStatus::confirmed), [&opened] { ++opened; }));
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(opened, 1);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(opened, 2);
    }
};

} // namespace

// The class declares Q_OBJECT in a .cpp file, so its generated moc file has to be included below,
// after the class definition.
VELMORA_TEST_CLASS(BookingCardTest)
#include "booking_card_test.moc"
