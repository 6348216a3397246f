/*
 * Tests how BidiText keeps text that mixes Arabic, Latin and digits in reading order. It covers
 * one text marked for its surroundings, the guess of a text's own direction, a line joined from
 * parts, and a phone held left to right. Most expected strings spell out the invisible control
 * characters. Two tests also pass the finished line to readingOrderFault, where an empty answer
 * means the pieces were found in order. The joined lines must equal AppFormatters::details as
 * well, which ties the two classes together.
 */
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "support/reading_order.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// First-strong, left-to-right and right-to-left isolate, and the pop that closes each of them.
// They are invisible in an editor, so the expected strings use these names.
const QString fsi = QStringLiteral("\u2068");
const QString lri = QStringLiteral("\u2066");
const QString rli = QStringLiteral("\u2067");
const QString pdi = QStringLiteral("\u2069");

} // namespace

class BidiTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isolated_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Directions are kept as int so that they fit an int column; the slot casts them back.
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        // A text that already runs the way of its context, and ends that way, gets no marks.
        QTest::newRow("latin in ltr unchanged") << ltr << "Hall A" << "Hall A";
        QTest::newRow("arabic in rtl unchanged") << rtl << "قاعة الماسة" << "قاعة الماسة";
        // The text sits between an embedding (U+202B) and its pop (U+202C). The mark after it,
        // U+200E, has the direction of the context, so that what follows doesn't join the Arabic
        // run. The next row is the mirror image, with U+202A and U+200F.
        QTest::newRow("arabic in ltr embedded and marked") << ltr << "قاعة الماسة"
                                                           << "\u202Bقاعة الماسة\u202C\u200E";
        QTest::newRow("latin in rtl embedded and marked") << rtl << "Hall A" << "\u202AHall A\u202C\u200F";
        // A number without letters counts as left to right, so an Arabic context embeds it just
        // like Latin text.
        QTest::newRow("phone number in rtl") << rtl << "+20 100 000" << "\u202A+20 100 000\u202C\u200F";
        // Control characters within the text are removed first; "abcde" then suits its context and
        // needs no wrapping.
        QTest::newRow("override removed") << ltr << "ab\u202Ecd\u2066e\u2069" << "abcde";
        QTest::newRow("override removed from arabic") << rtl << "\u202Eعلي" << "علي";
        // Three of the four words are Arabic, so the text counts as right to left even though it
        // starts with a Latin word.
        QTest::newRow("latin ending in arabic, ltr context gets a mark") << ltr << "Hall قاعة ماسة زرقاء"
                                                                         << "\u202BHall قاعة ماسة زرقاء\u202C\u200E";
        // One Arabic word in four leaves the text left to right, so no embedding is needed. It
        // still ends in Arabic, and the closing mark keeps that last word from running on into the
        // text after it.
        QTest::newRow("mostly latin ending in arabic") << ltr << "Blue Diamond Hall قاعة" << "Blue Diamond Hall قاعة\u200E";
        // A dash has no direction of its own, so there is nothing to mark.
        QTest::newRow("punctuation only") << rtl << "—" << "—";
        QTest::newRow("empty") << ltr << "" << "";
    }
    void isolated()
    {
        QFETCH(int, context);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(BidiText::isolated(Qt::LayoutDirection(context), text), result);
    }

    // A text's own direction is that of most of its words (right to left from four in ten), words
    // parted by any run of white space; an address or digits alone make a text left to right only
    // when nothing else decides.
    void estimatedDirection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        // Auto is the answer when nothing in the text decides.
        const int none = Qt::LayoutDirectionAuto;
        QTest::newRow("arabic words parted by a new line and a tab") << "قاعة\nالماسة\tالكبرى Hall" << rtl;
        QTest::newRow("runs of spaces at both ends") << "  Blue   Diamond  قاعة  " << ltr;
        // Two of five is exactly 0.4 and still left to right, while two of four, in the next row,
        // is right to left. The switch lies above 0.4 and no higher than 0.5.
        QTest::newRow("two arabic words of five") << "a b c قاعة ماسة" << ltr;
        QTest::newRow("two arabic words of four") << "a b قاعة ماسة" << rtl;
        QTest::newRow("an address does not count") << "https://velmora.example قاعة" << rtl;
        QTest::newRow("an address alone") << "https://velmora.example" << ltr;
        QTest::newRow("digits alone") << "2026\r\n12" << ltr;
        QTest::newRow("white space alone") << " \t\n\v\f\r " << none;
        QTest::newRow("empty") << "" << none;
    }
    void estimatedDirection()
    {
        QFETCH(QString, text);
        QFETCH(int, direction);
        QCOMPARE(int(BidiText::estimateDirection(text)), direction);
    }

    // Which parts of a composed line are isolated, and how: only those that could tear the line
    // (letters of the other direction, a letterless phone or range), and only among other parts.
    void joined_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("result");
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        const QString en = QStringLiteral(" · ");
        const QString ar = QStringLiteral("، ");
        // Only the name is isolated. The time range has Latin letters, which already run with an
        // English line.
        QTest::newRow("arabic name in an english line")
            << ltr << QStringList{"تراس الحديقة", "9:00 PM – 1:00 AM", "200 guests"}
            << fsi + "تراس الحديقة" + pdi + en + "9:00 PM – 1:00 AM" + en + "200 guests";
        QTest::newRow("latin name in an arabic line")
            << rtl << QStringList{"Garden Terrace", "٩:٠٠ م – ١:٠٠ ص"} << fsi + "Garden Terrace" + pdi + ar + "٩:٠٠ م – ١:٠٠ ص";
        QTest::newRow("names of the line's script unchanged")
            << ltr << QStringList{"Crystal Hall", "9:00 PM", "SAR 1,250", "15%"}
            << "Crystal Hall" + en + "9:00 PM" + en + "SAR 1,250" + en + "15%";
        QTest::newRow("arabic line of arabic parts unchanged")
            << rtl << QStringList{"قاعة الكريستال", "٩:٠٠ م", "١٥٪"} << "قاعة الكريستال" + ar + "٩:٠٠ م" + ar + "١٥٪";
        // A phone has no letters to hold its groups together, so an Arabic line could reorder them
        // or move the "+". The left-to-right isolate prevents both.
        QTest::newRow("phone with spaces in an arabic line")
            << rtl << QStringList{"سارة", "+20 100 000"} << "سارة" + ar + lri + "+20 100 000" + pdi;
        QTest::newRow("phone without spaces in an arabic line")
            << rtl << QStringList{"سارة", "+966551234567"} << "سارة" + ar + lri + "+966551234567" + pdi;
        // A range without letters is isolated even in a line of its own direction.
        QTest::newRow("range of western digits") << ltr << QStringList{"Hall", "12 – 14"} << "Hall" + en + lri + "12 – 14" + pdi;
        QTest::newRow("range of arabic-indic digits stays right to left")
            << rtl << QStringList{"قاعة", "١٢ – ١٤"} << "قاعة" + ar + rli + "١٢ – ١٤" + pdi;
        // The first strong letter here is the "S" of SAR, so a first-strong isolate would run left
        // to right. The right-to-left isolate keeps the amount first, at the right.
        QTest::newRow("arabic amount with a latin currency leads with its amount")
            << rtl << QStringList{"قاعة", "١٬٢٥٠ SAR"} << "قاعة" + ar + rli + "١٬٢٥٠ SAR" + pdi;
        QTest::newRow("a date of digits and slashes is one number")
            << rtl << QStringList{"قاعة", "12/05/2026"} << "قاعة" + ar + "12/05/2026";
        // With the empty parts gone a single part is left, and it has no neighbours to mix with.
        QTest::newRow("a part alone is left as it is") << ltr << QStringList{"", "تراس الحديقة", ""} << "تراس الحديقة";
        // Marking it again would nest a second pair of controls around the first.
        QTest::newRow("a part already marked is left as it is")
            << ltr << QStringList{"\u202Bتراس\u202C\u200E", "9:00 PM"} << "\u202Bتراس\u202C\u200E" + en + "9:00 PM";
        QTest::newRow("empty parts are dropped") << ltr << QStringList{"", "A", "", "B"} << "A" + en + "B";
        QTest::newRow("nothing") << ltr << QStringList{"", ""} << "";
    }
    void joined()
    {
        QFETCH(int, line);
        QFETCH(QStringList, parts);
        QFETCH(QString, result);
        const auto direction = Qt::LayoutDirection(line);
        // The formatter is chosen to fit the line's direction, because its separator is used for
        // the join and its details are compared with the same result.
        const AppFormatters &formatters = AppFormatters::forLanguage(direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
        QCOMPARE(formatters.direction(), direction);
        QCOMPARE(BidiText::joined(direction, parts, formatters.detailSeparator()), result);
        // The formatters' composed lines are these.
        QCOMPARE(formatters.details(parts), result);
        // A part can tear the line exactly when it comes out isolated among others.
        if (parts.size() - parts.count(QString()) > 1) {
            for (const QString &part : parts) {
                if (part.isEmpty())
                    continue;
                // Looks for an opening isolate directly before the part. A part that brought its
                // own embedding has none there, so canTear has to be false for it.
                const bool isolatedHere = result.contains(lri + part) || result.contains(rli + part)
                                          || result.contains(fsi + part);
                QCOMPARE(BidiText::canTear(direction, part), isolatedHere);
            }
        }
    }

    // Laid out as a view lays it out, a composed line reads in order: an Arabic hall name does
    // not take the time after it into its own run in an English card line ("9:00 <name> PM"), a
    // phone keeps its "+" and its groups in order in an Arabic line. The same parts joined
    // without isolation tear where the row says so, so the check sees the fault it guards.
    void composedLinesReadInOrder_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("parts");
        // Pieces are bits of the line to look for, and order is the direction in which they have
        // to follow each other. That can differ from the line's own direction, as inside a phone.
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("tearsUnmarked");
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        QTest::newRow("card line, arabic hall, english")
            << ltr << QStringList{"تراس الحديقة", "9:00 PM – 1:00 AM", "200 guests"}
            << QStringList{"تراس الحديقة", "9:00", "PM", "1:00", "AM", "200"} << ltr << true;
        QTest::newRow("card line, latin hall, arabic")
            << rtl << QStringList{"Garden Terrace", "٩:٠٠ م – ١:٠٠ ص", "٢٠٠ ضيف"}
            << QStringList{"Garden Terrace", "٩:٠٠", "١:٠٠", "٢٠٠"} << rtl << false;
        QTest::newRow("details line, latin customer between arabic parts")
            << rtl << QStringList{"زفاف", "Sara Harbi", "BK-1071"} << QStringList{"زفاف", "Sara Harbi", "BK-1071"} << rtl
            << true;
        // Within the phone the groups run left to right although the line is Arabic. The row after
        // it looks at the line as a whole, where the phone has to come after the name from right
        // to left.
        QTest::newRow("crew line, phone, arabic")
            << rtl << QStringList{"سارة الحربي", "+966 55 123 4567"} << QStringList{"+", "966", "55", "123", "4567"} << ltr
            << true;
        QTest::newRow("phone after the name, arabic")
            << rtl << QStringList{"سارة الحربي", "+966 55 123 4567"} << QStringList{"سارة الحربي", "4567"} << rtl << false;
    }
    void composedLinesReadInOrder()
    {
        QFETCH(int, line);
        QFETCH(QStringList, parts);
        QFETCH(QStringList, pieces);
        QFETCH(int, order);
        QFETCH(bool, tearsUnmarked);
        const auto direction = Qt::LayoutDirection(line);
        // These have to stay equal to the formatters' detail separators, or the lines laid out
        // here would not be the ones the application composes.
        const QString separator = direction == Qt::RightToLeft ? QStringLiteral("، ") : QStringLiteral(" · ");
        const QString fault = readingOrderFault(BidiText::joined(direction, parts, separator), direction, pieces,
                                                Qt::LayoutDirection(order));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Joins the same parts without marks and expects a fault. A row with false only skips this
        // step; it doesn't claim that the unmarked line reads well.
        if (tearsUnmarked)
            QVERIFY(!readingOrderFault(parts.join(separator), direction, pieces, Qt::LayoutDirection(order)).isEmpty());
    }

    // A phone (or a reference) in a line of either direction: one left-to-right isolate, its own
    // controls gone; nothing for nothing.
    void leftToRight()
    {
        QCOMPARE(BidiText::leftToRight(QStringLiteral("+20 100 000")), lri + "+20 100 000" + pdi);
        // The stray U+2069 would close the new isolate early and leave " 1" outside it, so
        // controls in the text have to go before it is wrapped.
        QCOMPARE(BidiText::leftToRight(QStringLiteral("\u202E+20\u2069 1")), lri + "+20 1" + pdi);
        // Nothing gives an empty string, not an empty pair of marks, so callers can still test the
        // result for emptiness.
        QCOMPARE(BidiText::leftToRight(QString()), QString());
        // Puts the isolate into a real Arabic line after a label, to show that the marks keep the
        // "+" and the groups in order once laid out.
        const QString line = QStringLiteral("هاتف: ") + BidiText::leftToRight(QStringLiteral("+966 55 123"));
        const QString fault = readingOrderFault(line, Qt::RightToLeft, {"+", "966", "55", "123"}, Qt::LeftToRight);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

VELMORA_TEST_CLASS(BidiTextTest)
#include "bidi_text_test.moc"
