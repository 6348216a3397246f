/*
 * Checks how text that mixes Arabic and Latin is split into directed runs and put into display
 * order. The tests follow the text through the steps: code points are classified, direction
 * controls removed, words and spaces separated, signs peeled off words, brackets paired, and the
 * tokens joined into runs. Separate tables cover the two questions asked of a whole text: which
 * way it reads in given surroundings, and which way its typed words lean. Most tests take their
 * rows from a _data function of the same name, which Qt Test runs first.
 */
#include "documents/bidi.h"
#include "support/test_support.h"

using namespace velmora;
using namespace velmora::bidi_detail;

// These types are used as table columns, and QVariant can carry them only once they are declared
// as metatypes. The declarations must stand at global scope, before the first use.
Q_DECLARE_METATYPE(QList<velmora::BidiRun>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// Short names keep the tables readable.
BidiRun ltr(const QString &text) { return {text, false}; }
BidiRun rtl(const QString &text) { return {text, true}; }

const QString arabicWord = QStringLiteral("مرحبا");      // a word of Arabic letters
const QString arabicName = QStringLiteral("سارة حداد");  // two Arabic words

} // namespace

class BidiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Code point and kind travel through the table as plain integers, so neither needs a metatype
    // declaration; the row lambda and the test do the casts.
    void kinds_data()
    {
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<int>("kind");
        const auto row = [](const char *name, char32_t cp, Kind kind) { QTest::newRow(name) << uint(cp) << int(kind); };
        row("european digit", U'7', Kind::europeanNumber);
        row("latin letter", U'q', Kind::ltr);
        row("ascii punctuation", U'-', Kind::neutral);
        row("arabic-indic digit", U'\u0663', Kind::arabicNumber);
        row("arabic thousands separator", U'\u066C', Kind::arabicNumber);
        // The two sets of Arabic digits differ on purpose: the extended ones count as European
        // numbers, as they do in the Unicode bidirectional algorithm.
        row("extended arabic-indic digit", U'\u06F4', Kind::europeanNumber);
        row("arabic comma", U'\u060C', Kind::neutral);
        row("arabic percent", U'\u066A', Kind::neutral);
        row("arabic letter", U'\u0645', Kind::rtl);
        row("hebrew letter", U'\u05D0', Kind::rtl);
        row("arabic presentation form", U'\uFEE3', Kind::rtl);
        // An invisible mark, yet it has a strong direction like a letter.
        row("right-to-left mark", U'\u200F', Kind::rtl);
        row("accented latin", U'\u00E9', Kind::ltr);
        // This sign sits among the accented Latin letters in Unicode, so treating that block as
        // one range of letters would get it wrong.
        row("multiplication sign", U'\u00D7', Kind::neutral);
        row("greek letter", U'\u03B1', Kind::ltr);
        row("cjk ideograph", U'\u4E2D', Kind::ltr);
        row("euro sign", U'\u20AC', Kind::neutral);
        // Takes two QChars in a QString, which is why kindOf() works on char32_t rather than on
        // single QChars.
        row("emoji beyond the BMP", U'\U0001F600', Kind::neutral);
    }
    void kinds()
    {
        QFETCH(uint, codePoint);
        QFETCH(int, kind);
        QCOMPARE(int(kindOf(char32_t(codePoint))), kind);
    }

    void directionControlsAreRemoved()
    {
        // The text holds the twelve direction controls: the embeddings, overrides and isolates
        // with their closing marks, and the three single marks. The ordinary space between the
        // words must stay.
        const QString text = QStringLiteral("\u202B") + arabicWord + QStringLiteral("\u2067 RC-1\u2069\u200E\u200F\u061C\u202A\u202C\u202D\u202E\u2066\u2068");
        QCOMPARE(withoutDirectionControls(text), arabicWord + QStringLiteral(" RC-1"));
        // A lone surrogate and a pair both survive untouched.
        const QString odd = QString(QChar(0xD800)) + QStringLiteral("a\U0001F600");
        QCOMPARE(withoutDirectionControls(odd), odd);
    }

    // The pieces alternate between words and stretches of space, and a stretch stays in one piece:
    // "ab  cd" gives three pieces, not four.
    void wordsAndSpacesCoverTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("words") << QStringLiteral("ab  cd") << QStringList{"ab", "  ", "cd"};
        QTest::newRow("leading and trailing") << QStringLiteral(" ab\t") << QStringList{" ", "ab", "\t"};
        QTest::newRow("no-break space belongs to the word")
            << QStringLiteral("10\u00A0kg x") << QStringList{QStringLiteral("10\u00A0kg"), " ", "x"};
        // A line break does not separate words here, so "a\nb" comes out as one piece.
        QTest::newRow("line break belongs to the word") << QStringLiteral("a\nb c") << QStringList{"a\nb", " ", "c"};
        QTest::newRow("thin and ideographic spaces break")
            << QStringLiteral("a\u2009b\u3000c") << QStringList{"a", QStringLiteral("\u2009"), "b", QStringLiteral("\u3000"), "c"};
    }
    void wordsAndSpacesCoverTheText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(wordsAndSpaces(text), pieces);
        // Joining the pieces must give back the exact text, so no space is lost or normalized.
        QCOMPARE(wordsAndSpaces(text).join(QString()), text);
    }

    // With right-to-left surroundings, one Arabic letter or Arabic-Indic digit is enough for true,
    // and Latin letters or European digits alone give false. With left-to-right surroundings, true
    // needs Arabic letters and no Latin ones. Text with only neutral characters, or none, follows
    // its surroundings.
    void readsRightToLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("surroundingsRtl");
        QTest::addColumn<bool>("expected");
        QTest::newRow("ar: latin reference") << QStringLiteral("RC-2024-0017") << true << false;
        QTest::newRow("ar: european digits alone") << QStringLiteral("2024") << true << false;
        QTest::newRow("ar: only a dash") << QStringLiteral("-") << true << true;
        QTest::newRow("ar: arabic-indic digits") << QStringLiteral("١٢٣٤") << true << true;
        QTest::newRow("ar: empty") << QString() << true << true;
        QTest::newRow("ar: arabic with a latin word") << arabicWord + QStringLiteral(" VIP") << true << true;
        QTest::newRow("ar: latin with arabic-indic digit") << QStringLiteral("No. ٣") << true << true;
        QTest::newRow("en: arabic name") << arabicName << false << true;
        QTest::newRow("en: arabic word and european digits") << arabicWord + QStringLiteral(" 2024") << false << true;
        // Differs from the row above by a single Latin letter, which is enough to turn the answer.
        QTest::newRow("en: arabic word, latin letter, digits") << arabicWord + QStringLiteral(" A2024") << false << false;
        QTest::newRow("en: arabic-indic digits alone") << QStringLiteral("١٢٣") << false << false;
        QTest::newRow("en: neutrals") << QStringLiteral("—") << false << false;
    }
    void readsRightToLeft()
    {
        QFETCH(QString, text);
        QFETCH(bool, surroundingsRtl);
        QFETCH(bool, expected);
        QCOMPARE(velmora::readsRightToLeft(text, surroundingsRtl), expected);
    }

    // The answer has three states: the words lean right to left, they do not, or there are no
    // letters to judge by and the optional is empty.
    void typedRightToLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<bool>>("expected");
        // 40 % is not more than 40 %.
        QTest::newRow("2 arabic of 5") << QStringLiteral("سلام عليكم one two three") << std::optional<bool>(false);
        // Three of seven is about 43 %, just past the limit of 40 %.
        QTest::newRow("3 arabic of 7") << QStringLiteral("أهلا وسهلا بكم one two three four") << std::optional<bool>(true);
        QTest::newRow("digits and punctuation") << QStringLiteral("12, 34 - (56)") << std::optional<bool>();
        QTest::newRow("empty") << QString() << std::optional<bool>();
        // One word in both scripts counts as one Arabic word of one.
        QTest::newRow("mixed word counts as arabic") << QStringLiteral("Dubaiدبي") << std::optional<bool>(true);
        // The digits add no Arabic word, so "hello" alone decides.
        QTest::newRow("arabic-indic digits are not letters") << QStringLiteral("١٢ hello") << std::optional<bool>(false);
    }
    void typedRightToLeft()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<bool>, expected);
        QCOMPARE(velmora::typedRightToLeft(text), expected);
    }

    // Neighbouring pieces of one direction are merged, and joined together the runs give the line
    // without its direction controls. Spaces and signs between two directions go to the
    // paragraph's side.
    void runs_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("paragraphRtl");
        QTest::addColumn<QList<BidiRun>>("runs");

        QTest::newRow("empty line") << QString() << true << QList<BidiRun>{};
        QTest::newRow("rtl: parenthesised year stays one run")
            << arabicWord + QStringLiteral(" (2024)") << true
            << QList<BidiRun>{rtl(arabicWord + " "), ltr("(2024)")};
        // Here each bracket is alone in its word, so it is peeled off and takes the paragraph's
        // direction; the year above keeps its brackets because both are in one word.
        QTest::newRow("rtl: two english words in brackets")
            << arabicWord + QStringLiteral(" (two words)") << true
            << QList<BidiRun>{rtl(arabicWord + " ("), ltr("two words"), rtl(")")};
        QTest::newRow("rtl: percent stays with its number")
            << arabicWord + QStringLiteral(" 15%") << true << QList<BidiRun>{rtl(arabicWord + " "), ltr("15%")};
        QTest::newRow("rtl: hash and dollar stay in front")
            << QStringLiteral("#12 ") + arabicWord + QStringLiteral(" $40") << true
            << QList<BidiRun>{ltr("#12"), rtl(" " + arabicWord + " "), ltr("$40")};
        // The colon and space stand between a left-to-right word and a right-to-left one, so they
        // follow the paragraph and join the Arabic run.
        QTest::newRow("rtl: colon goes with the arabic word")
            << QStringLiteral("Total: ") + arabicWord << true
            << QList<BidiRun>{ltr("Total"), rtl(": " + arabicWord)};
        // Same start as the row above, but with left-to-right text on both sides the colon and
        // space stay inside one run.
        QTest::newRow("rtl: colon stays inside the run that reaches a number")
            << QStringLiteral("Total: 120") << true << QList<BidiRun>{ltr("Total: 120")};
        // The pair encloses both directions, so each bracket becomes right to left like the
        // paragraph, even though the nearest letters, b and c, are Latin.
        QTest::newRow("rtl: brackets across runs turn to the paragraph")
            << QStringLiteral("a (b ") + arabicWord + QStringLiteral(" c)") << true
            << QList<BidiRun>{ltr("a"), rtl(" ("), ltr("b"), rtl(" " + arabicWord + " "), ltr("c"), rtl(")")};
        QTest::newRow("rtl: guillemets are brackets too")
            << arabicWord + QStringLiteral(" «Gala night»") << true
            << QList<BidiRun>{rtl(arabicWord + QStringLiteral(" «")), ltr("Gala night"), rtl(QStringLiteral("»"))};
        QTest::newRow("rtl: direction controls never reach a run")
            << QStringLiteral("\u202B") + arabicWord + QStringLiteral(" \u2066RC-7\u2069") << true
            << QList<BidiRun>{rtl(arabicWord + " "), ltr("RC-7")};
        // The mirrored case: spaces and punctuation around the name follow the left-to-right
        // paragraph, while the space between the two Arabic words stays in their run.
        QTest::newRow("ltr: arabic name inside english")
            << QStringLiteral("Customer: ") + arabicName + QStringLiteral(" (VIP)") << false
            << QList<BidiRun>{ltr("Customer: "), rtl(arabicName), ltr(" (VIP)")};
        QTest::newRow("ltr: only latin") << QStringLiteral("Hall A, 2 pm") << false
                                         << QList<BidiRun>{ltr("Hall A, 2 pm")};
        // Both brackets are in the same word as the Arabic text, so they go into its run, as the
        // brackets of the year do in a right-to-left paragraph.
        QTest::newRow("ltr: arabic word in brackets keeps them")
            << QStringLiteral("Name (") + arabicWord + QStringLiteral(")") << false
            << QList<BidiRun>{ltr("Name "), rtl("(" + arabicWord + ")")};
    }
    void runs()
    {
        QFETCH(QString, line);
        QFETCH(bool, paragraphRtl);
        QFETCH(QList<BidiRun>, runs);
        QCOMPARE(bidiRuns(line, paragraphRtl), runs);
    }

    // In a left-to-right paragraph the Latin word is the base and the Arabic word the opposite.
    // Numbers in either set of digits are only joinable, like spaces, so they start no run against
    // the paragraph.
    void tokensOfALeftToRightParagraph()
    {
        // The qualification is needed: the variable's own name is already in scope in its
        // initializer and hides the function.
        const QList<Token> tokens = bidi_detail::tokens(QStringLiteral("2024 ١٢ Hall ") + arabicWord, false);
        const QList<Token> expected{
            {QStringLiteral("2024"), Role::joinable, false}, {QStringLiteral(" "), Role::joinable, false},
            {QStringLiteral("١٢"), Role::joinable, false},   {QStringLiteral(" "), Role::joinable, false},
            {QStringLiteral("Hall"), Role::base, false},     {QStringLiteral(" "), Role::joinable, false},
            {arabicWord, Role::opposite, false},
        };
        QCOMPARE(tokens, expected);
    }

    // Peeling takes neutral signs off both ends of a word, each as its own token and in text
    // order, so that they can join a neighbouring run. Signs that belong to a number, and brackets
    // paired within the word, are left on.
    void peelingKeepsSignsAndPairedBrackets_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("pieces"); // front pieces, the middle, back pieces
        QTest::addColumn<int>("middle");         // index of the opposite piece
        QTest::newRow("paired brackets stay") << QStringLiteral("(2024)") << QStringList{"(2024)"} << 0;
        QTest::newRow("lone opener peels") << QStringLiteral("(two") << QStringList{"(", "two"} << 1;
        QTest::newRow("trailing colon and comma peel") << QStringLiteral("Total:,") << QStringList{"Total", ":", ","} << 0;
        // The quotation mark is peeled off but the dollar sign stays with its amount, so the
        // middle is at index 1.
        QTest::newRow("currency stays in front") << QStringLiteral("\"$40") << QStringList{"\"", "$40"} << 1;
        QTest::newRow("degree stays at the end") << QStringLiteral("90°.") << QStringList{"90°", "."} << 0;
        // A word made only of a neutral sign must still leave a middle piece.
        QTest::newRow("one neutral is never peeled away") << QStringLiteral("-") << QStringList{"-"} << 0;
    }
    void peelingKeepsSignsAndPairedBrackets()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, pieces);
        QFETCH(int, middle);
        const QList<Token> tokens = peeled(word);
        // Checked before the loop because QCOMPARE leaves the function on a mismatch, which keeps
        // pieces.at(i) within range.
        QCOMPARE(tokens.size(), pieces.size());
        for (int i = 0; i < tokens.size(); ++i) {
            QCOMPARE(tokens.at(i).text, pieces.at(i));
            QCOMPARE(tokens.at(i).role, i == middle ? Role::opposite : Role::joinable);
            // Only peeled pieces are flagged as brackets. The middle is not, even when it contains
            // some, as "(2024)" does.
            QCOMPARE(tokens.at(i).bracket, i != middle && QStringLiteral("()[]{}").contains(pieces.at(i)));
        }
    }

    void bracketPairsDropInnerUnpairedOpeners()
    {
        const auto bracket = [](const char *text) { return Token{QString::fromUtf8(text), Role::joinable, true}; };
        const auto word = [](const char *text) { return Token{QString::fromUtf8(text), Role::opposite, false}; };
        // ( [ x ) ] : the closer ")" pairs with "(" and drops "[", so "]" stays unpaired.
        const QList<Token> tokens{bracket("("), bracket("["), word("x"), bracket(")"), bracket("]"), bracket("("), word("y"), bracket(")")};
        // Pairs hold token indexes. The unpaired "]" at index 4 is skipped and does not disturb
        // the pair at 5 and 7 after it.
        const QList<BracketPair> expected{{0, 3}, {5, 7}};
        QCOMPARE(bracketPairs(tokens), expected);
    }

    // The expected strings list the characters as they appear from left to right, with Arabic
    // letters already replaced by their joined forms.
    void visualOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ltr text is unchanged") << QStringLiteral("Invoice 2024 (draft)") << false
                                               << QStringLiteral("Invoice 2024 (draft)");
        QTest::newRow("ltr text loses its controls") << QStringLiteral("\u202AInvoice\u202C") << false
                                                     << QStringLiteral("Invoice");
        // مرحبا in parentheses: letters reversed, joined forms, brackets mirrored.
        QTest::newRow("rtl word in parentheses")
            << QStringLiteral("(مرحبا)") << true
            << QStringLiteral("(\uFE8E\uFE92\uFEA3\uFEAE\uFEE3)");
        // لا is one lam-alef ligature; the digits keep their own order.
        QTest::newRow("rtl ligature and digits")
            << QStringLiteral("لا ١٢") << true << QStringLiteral("\u0661\u0662 \uFEFB");
        // Only the Arabic word is reversed; a and b keep their places. Read from its end, the word
        // is an initial meem, a final reh, an initial hah, a medial beh and a final alef. The hah
        // starts afresh because reh does not join to the letter after it.
        QTest::newRow("ltr base with an arabic word")
            << QStringLiteral("a مرحبا b") << false
            << QStringLiteral("a \uFE8E\uFE92\uFEA3\uFEAE\uFEE3 b");
        QTest::newRow("rtl controls in the input are dropped")
            << QStringLiteral("\u2066مرحبا\u2069") << true << QStringLiteral("\uFE8E\uFE92\uFEA3\uFEAE\uFEE3");
    }
    void visualOrder()
    {
        QFETCH(QString, text);
        QFETCH(bool, rightToLeft);
        QFETCH(QString, expected);
        const QString visual = velmora::visualOrder(text, rightToLeft);
        QCOMPARE(visual, expected);
        // Tests the output one character at a time: a direction control would be removed and leave
        // size 0, while other characters leave 1.
        for (const QChar c : visual)
            QVERIFY2(withoutDirectionControls(QString(c)).size() == 1, "a direction control reached the output");
    }

    // The label comes from the run's flag and not from its letters: Latin "ab" marked right to
    // left still prints as RTL.
    void runPrintsForDiagnostics()
    {
        QCOMPARE(rtl(QStringLiteral("ab")).toString(), QStringLiteral("RTL(\u201Cab\u201D)"));
        QCOMPARE(ltr(QStringLiteral("x")).toString(), QStringLiteral("LTR(\u201Cx\u201D)"));
    }
};

VELMORA_TEST_CLASS(BidiTest)
#include "bidi_test.moc"
