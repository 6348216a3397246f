/*
 * Checks how text is prepared for a PDF and how Qt then lays it out. The first tests compare plain
 * results of the preparation: direction, side, isolated runs and joined Arabic letters. The later
 * ones build text blocks with the fonts loaded in initTestCase, measure them against a small 72
 * dpi image, and compare glyphs, positions and sizes. Most tests are driven by a table whose
 * function name ends in `_data`; a row's name states the rule it stands for.
 */
#include "documents/bidi.h"
#include "documents/pdf_assets.h"
#include "documents/pdf_text.h"
#include "support/test_support.h"

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>

#include <algorithm>

using namespace velmora;

// Must stand before the test class, whose addColumn and QFETCH calls use these types as table
// columns.
Q_DECLARE_METATYPE(std::optional<velmora::PdfAlign>)
Q_DECLARE_METATYPE(velmora::PdfSide)

namespace {

// Unicode isolates: RLI opens a right-to-left run, LRI a left-to-right one, and PDI closes the
// latest one opened.
const QString RLI = QStringLiteral("\u2067");
const QString LRI = QStringLiteral("\u2066");
const QString PDI = QStringLiteral("\u2069");

bool hasDirectionControl(const QString &text) { return withoutDirectionControls(text) != text; }

} // namespace

class PdfTextTest : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<const PdfAssets> m_assets;

private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions, so they can use `m_assets` without
    // checking it.
    void initTestCase()
    {
        auto loaded = PdfAssets::load();
        QVERIFY2(loaded.isOk(), qPrintable(loaded.toString()));
        m_assets = loaded.value();
    }

    // `side` is a physical edge, while the alignment asked for is relative to the text's
    // direction. In these rows `fillsWidth` is true exactly where `side` differs from the edge at
    // which the text's own direction starts, and `rich` exactly where the text holds Arabic
    // letters or digits.
    void directionAndAlignment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("documentRtl");
        QTest::addColumn<bool>("ownDirection");
        QTest::addColumn<std::optional<PdfAlign>>("align");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<PdfSide>("side");
        QTest::addColumn<bool>("fillsWidth");
        QTest::addColumn<bool>("rich");

        // No alignment asked for: the side then follows the document, left in English and right in
        // Arabic, whatever the text's own direction is.
        const std::optional<PdfAlign> none;
        QTest::newRow("empty text is plain") << QString() << false << false << none << false << PdfSide::left << false << false;
        QTest::newRow("blank text is plain in arabic") << QStringLiteral("   ") << true << false << none << true
                                                       << PdfSide::right << false << false;
        QTest::newRow("english in english") << QStringLiteral("Hall A") << false << false << none << false
                                            << PdfSide::left << false << false;
        QTest::newRow("arabic name in english aligns left") << QStringLiteral("سارة حداد") << false << false << none
                                                            << true << PdfSide::left << true << true;
        QTest::newRow("latin reference in arabic aligns right") << QStringLiteral("RC-2024-0017") << true << false
                                                                << none << false << PdfSide::right << true << false;
        QTest::newRow("arabic in arabic") << QStringLiteral("نقدا") << true << false << none << true << PdfSide::right
                                          << false << true;
        QTest::newRow("typed arabic paragraph in english")
            << QStringLiteral("يلتزم الطرفان بالشروط Velmora") << false << true << none << true << PdfSide::left << true << true;
        QTest::newRow("typed english paragraph in arabic")
            << QStringLiteral("The hall سارة opens at nine") << true << true << none << false << PdfSide::right << true << true;
        // There is no letter to take a direction from. The text is expected to run left to right
        // but to stand on the right of the Arabic document, so it fills the width.
        QTest::newRow("typed digits fall back to the surroundings")
            << QStringLiteral("12/05") << true << true << none << false << PdfSide::right << true << false;
        QTest::newRow("given centre") << QStringLiteral("Page 1 of 2") << false << false << std::optional(PdfAlign::center)
                                      << false << PdfSide::center << true << false;
        // The end of right-to-left text is its left edge.
        QTest::newRow("given end in arabic is left") << QStringLiteral("١٠٠") << true << false
                                                     << std::optional(PdfAlign::end) << true << PdfSide::left << true << true;
    }
    void directionAndAlignment()
    {
        QFETCH(QString, text);
        QFETCH(bool, documentRtl);
        QFETCH(bool, ownDirection);
        QFETCH(std::optional<PdfAlign>, align);
        const PreparedPdfText prepared = preparePdfText(text, documentRtl, ownDirection, align);
        QTEST(prepared.rightToLeft, "rightToLeft");
        QTEST(prepared.side, "side");
        QTEST(prepared.fillsWidth, "fillsWidth");
        QTEST(prepared.rich, "rich");
        // Text that is not rich must carry no invisible controls; rich text may hold the isolates.
        if (!prepared.rich)
            QVERIFY(!hasDirectionControl(prepared.display));
    }

    void runsAreIsolatedForQt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("documentRtl");
        QTest::addColumn<QString>("display");
        // The display text holds joined letter forms, so the expected strings are built with the
        // same function; its own results are checked against written-out code points in a separate
        // test.
        const QString sara = joinedArabicForms(QStringLiteral("سارة"));
        const QString welcome = joinedArabicForms(QStringLiteral("مرحبا"));
        const QString you = joinedArabicForms(QStringLiteral("بكم"));
        // In an English line only the Arabic run is isolated; the Latin text and the brackets
        // around it stay bare.
        QTest::newRow("arabic run in english")
            << QStringLiteral("Customer: سارة (VIP)") << false << QStringLiteral("Customer: ") + RLI + sara + PDI + " (VIP)";
        // In an Arabic line each word gets an isolate of its own with the spaces left outside, and
        // the Latin run is isolated left to right.
        QTest::newRow("each arabic word and the latin run in arabic")
            << QStringLiteral("مرحبا بكم RC-1") << true
            << RLI + welcome + PDI + " " + RLI + you + PDI + " " + LRI + "RC-1" + PDI;
        QTest::newRow("people's direction controls are dropped")
            << QStringLiteral("\u202Eabc\u202C \u2067x\u2069") << false << QStringLiteral("abc x");
        // "\r\n" counts as one break. U+2028 makes QTextLayout start a new line within the same
        // layout.
        QTest::newRow("lines are separated for the layout")
            << QStringLiteral("first\r\nsecond\nthird") << false << QStringLiteral("first\u2028second\u2028third");
    }
    void runsAreIsolatedForQt()
    {
        QFETCH(QString, text);
        QFETCH(bool, documentRtl);
        QTEST(preparePdfText(text, documentRtl).display, "display");
    }

    void arabicLettersAreJoinedInLogicalOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("joined");
        // Reh does not join to the letter after it, so the word falls into two joined groups:
        // initial meem and final reh, then initial hah, medial beh and final alef.
        QTest::newRow("word") << QStringLiteral("مرحبا") << QStringLiteral("\uFEE3\uFEAE\uFEA3\uFE92\uFE8E");
        // Four letters become three characters: initial seen, the final lam-alef ligature and an
        // isolated meem, because alef does not join onwards.
        QTest::newRow("lam-alef ligature") << QStringLiteral("سلام") << QStringLiteral("\uFEB3\uFEFC\uFEE1");
        // The mark typed between lam and alef must not prevent the ligature; it moves behind it.
        QTest::newRow("lone lam-alef with its mark") << QStringLiteral("\u0644\u064E\u0627") << QStringLiteral("\uFEFB\u064E");
        // Marks are skipped when the neighbours are looked up: hah and the second meem still take
        // their medial forms across them.
        QTest::newRow("marks stay marks after their letter")
            << QStringLiteral("\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F")
            << QStringLiteral("\uFEE3\u064F\uFEA4\u064E\uFEE4\u0651\u064E\uFEAA");
        QTest::newRow("latin untouched") << QStringLiteral("Hall 7") << QStringLiteral("Hall 7");
        // A Latin letter does not join, so dal stands isolated, and beh starts a new group that
        // ends in yeh.
        QTest::newRow("mixed keeps the latin") << QStringLiteral("Dubaiدبي") << QStringLiteral("Dubai\uFEA9\uFE91\uFEF2");
    }
    void arabicLettersAreJoinedInLogicalOrder()
    {
        QFETCH(QString, text);
        QTEST(joinedArabicForms(text), "joined");
    }

    // Qt orders the text once; what it draws must be the visual order that the bidirectional
    // algorithm gives each right-to-left run, glyph for glyph (mirrored brackets included).
    void drawnGlyphsFollowTheVisualOrder_data()
    {
        // `arabicRun` is the part expected from the Arabic font: the whole text in Arabic rows,
        // only the name in the English one.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("documentRtl");
        QTest::addColumn<QString>("arabicRun");
        QTest::newRow("words") << QStringLiteral("مرحبا بكم في القاعة") << true << QStringLiteral("مرحبا بكم في القاعة");
        QTest::newRow("brackets") << QStringLiteral("الحجز (القاعة الكبرى)") << true
                                  << QStringLiteral("الحجز (القاعة الكبرى)");
        QTest::newRow("ligatures") << QStringLiteral("السلام عليكم") << true << QStringLiteral("السلام عليكم");
        QTest::newRow("arabic-indic numbers") << QStringLiteral("فاتورة رقم ١٢٣ لعام ٢٠٢٤") << true
                                              << QStringLiteral("فاتورة رقم ١٢٣ لعام ٢٠٢٤");
        QTest::newRow("arabic run in an english line") << QStringLiteral("Customer: سارة حداد (VIP)") << false
                                                       << QStringLiteral("سارة حداد");
    }
    void drawnGlyphsFollowTheVisualOrder()
    {
        QFETCH(QString, text);
        QFETCH(bool, documentRtl);
        QFETCH(QString, arabicRun);

        // Only the resolution of this image matters, as nothing is painted on it.
        QImage device(8, 8, QImage::Format_ARGB32);
        device.setDotsPerMeterX(2835); // 72 dpi: one unit is one point, as in the PDF writer
        device.setDotsPerMeterY(2835);
        const PdfTheme theme = m_assets->theme(documentRtl);
        QFont font;
        font.setFamilies({theme.base.family, theme.fallbacks.first().family});
        font.setPointSizeF(12);
        PdfTextBlock block(preparePdfText(text, documentRtl), font, Qt::black, 0, &device);
        block.layOut(500);
        QCOMPARE(block.lineCount(), 1);

        // Glyphs Amiri drew, left to right. In an English line only the Arabic letters come from it.
        QList<std::pair<qreal, quint32>> drawn;
        QRawFont amiri;
        for (const QGlyphRun &run : block.glyphRuns(0)) {
            if (run.rawFont().familyName() != m_assets->arabicRegular.family)
                continue;
            // Glyph numbers mean something only within their own font, so the font is kept for
            // looking up the expected ones.
            amiri = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                drawn.append({positions.at(i).x(), glyphs.at(i)});
        }
        // Without this check, text drawn wholly in another font would compare two empty lists and
        // pass.
        QVERIFY(amiri.isValid());
        // Sorting by x makes the result independent of the order in which the runs are returned; a
        // stable sort keeps glyphs at the same x in their drawn order.
        std::stable_sort(drawn.begin(), drawn.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<quint32> drawnGlyphs;
        for (const auto &glyph : drawn)
            drawnGlyphs.append(glyph.second);

        QString visual = velmora::visualOrder(arabicRun, true);
        if (!documentRtl)
            visual.remove(QLatin1Char(' ')); // the spaces of an English line come from Poppins
        // glyphIndexesForString maps characters to glyphs without shaping, so the lists agree only
        // when the joined forms are already characters of the text.
        QCOMPARE(drawnGlyphs, amiri.glyphIndexesForString(visual));
    }

    void blockBoxesFollowTheirAlignment()
    {
        QImage device(8, 8, QImage::Format_ARGB32);
        device.setDotsPerMeterX(2835);
        device.setDotsPerMeterY(2835);
        QFont font;
        font.setFamilies({m_assets->regular.family, m_assets->arabicRegular.family});
        font.setPointSizeF(12);

        // A natural text is as wide as its line; a text aligned against it takes the whole width.
        PdfTextBlock natural(preparePdfText(QStringLiteral("Hall A"), false), font, Qt::black, 0, &device);
        natural.layOut(300);
        // A range rather than an exact width, since the figure depends on the font; it only has to
        // be far below the 300 offered.
        QVERIFY(natural.width() > 20 && natural.width() < 60);
        PdfTextBlock aligned(preparePdfText(QStringLiteral("سارة"), false), font, Qt::black, 0, &device);
        aligned.layOut(300);
        QCOMPARE(aligned.width(), 300.0);
        QCOMPARE(aligned.layout().lineAt(0).x(), 0.0); // aligned to the left edge

        PdfTextBlock right(preparePdfText(QStringLiteral("RC-7"), true), font, Qt::black, 0, &device);
        right.layOut(300);
        const QTextLine line = right.layout().lineAt(0);
        // Latin text in an Arabic document ends at the right edge, so its start is moved by the
        // space left over.
        QCOMPARE(line.x() + line.naturalTextWidth(), 300.0);

        // Long text wraps; the extra line spacing stands between lines only.
        PdfTextBlock wrapped(preparePdfText(QStringLiteral("one two three four five six seven eight"), false), font,
                             Qt::black, 2, &device);
        // Must be read before the narrow layout, while the block still has the height of one line.
        const qreal oneLine = wrapped.height();
        wrapped.layOut(60);
        QVERIFY(wrapped.lineCount() > 3);
        // The widest piece that cannot be broken fits into the 60 points, so no line has to
        // overflow.
        QVERIFY(wrapped.minimumWidth() <= 60);
        // Five lines, for example, are five line heights plus 2 × 4 = 8 points of extra spacing.
        QCOMPARE(wrapped.height(), oneLine * wrapped.lineCount() + 2 * (wrapped.lineCount() - 1));
    }
};

VELMORA_TEST_CLASS(PdfTextTest)
#include "pdf_text_test.moc"
