#include "documents/pdf_text.h"

#include "documents/bidi.h"

#include <QPainter>
#include <QTextOption>

#include <unicode/ushape.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace velmora {

namespace {

constexpr QChar kLineSeparator(0x2028);
constexpr QChar kLeftToRightIsolate(0x2066);
constexpr QChar kRightToLeftIsolate(0x2067);
constexpr QChar kPopDirectionalIsolate(0x2069);

// A width no text line of a document reaches: the layout of a text that must not wrap.
constexpr qreal kUnbounded = 1.0e6;

QString isolated(const QString &text, bool rightToLeft)
{
    return (rightToLeft ? kRightToLeftIsolate : kLeftToRightIsolate) + text + kPopDirectionalIsolate;
}

bool hasArabicScript(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0x08A0 && u <= 0x08FF);
    });
}

// The characters this file adds for the layout: direction isolates and line separators.
bool isLayoutControl(QChar c)
{
    return c == kLeftToRightIsolate || c == kRightToLeftIsolate || c == kPopDirectionalIsolate || c == kLineSeparator;
}

bool isLamAlefLigature(char16_t c) { return c >= 0xFEF5 && c <= 0xFEFC; }

bool hasNonSpace(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

// The string for Qt of one line in the rich case.
QString richLine(const QList<BidiRun> &runs, bool paragraphRightToLeft)
{
    QString out;
    for (const BidiRun &run : runs) {
        if (run.rightToLeft != paragraphRightToLeft) {
            out += isolated(run.text, run.rightToLeft);
        } else if (paragraphRightToLeft) {
            // Every word of a right-to-left run keeps its own order; the breaking spaces between
            // them stay where lines may break.
            for (const QString &piece : wordsAndSpaces(run.text))
                out += hasNonSpace(piece) ? isolated(piece, true) : piece;
        } else {
            out += run.text;
        }
    }
    return out;
}

// Qt keeps the glyphs of a right-to-left run in logical order, so the PDF writer writes them from
// right to left. A reader such as poppler builds words from glyphs that follow each other to the
// right and makes every letter of such a run a word of its own (a double click selects one
// letter). The same glyphs at the same places, written from left to right, form whole words.
QGlyphRun writtenLeftToRight(QGlyphRun run)
{
    if (!run.isRightToLeft())
        return run;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (glyphs.size() != positions.size() || glyphs.size() < 2)
        return run;
    QList<qsizetype> order(glyphs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return positions.at(a).x() < positions.at(b).x(); });
    QList<quint32> sortedGlyphs;
    QList<QPointF> sortedPositions;
    sortedGlyphs.reserve(glyphs.size());
    sortedPositions.reserve(glyphs.size());
    for (const qsizetype i : order) {
        sortedGlyphs.append(glyphs.at(i));
        sortedPositions.append(positions.at(i));
    }
    run.setGlyphIndexes(sortedGlyphs);
    run.setPositions(sortedPositions);
    return run;
}

} // namespace

QString joinedArabicForms(const QString &text)
{
    if (!hasArabicScript(text))
        return text;

    // Combining marks are transparent to joining: shape the letters alone, then put each mark back
    // after its letter so it stays a mark (presentation forms of marks would take space of their own).
    QString leadingMarks;
    std::vector<UChar> letters;
    QList<QString> marksAfter;
    for (const QChar c : text) {
        if (c.category() == QChar::Mark_NonSpacing) {
            if (marksAfter.isEmpty())
                leadingMarks += c;
            else
                marksAfter.last() += c;
        } else {
            letters.push_back(c.unicode());
            marksAfter.append(QString());
        }
    }

    // Fixed length keeps one output character per letter: a lam-alef ligature leaves a space in the
    // place of one of its two letters.
    std::vector<UChar> shaped(letters.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_shapeArabic(letters.data(), int32_t(letters.size()), shaped.data(),
                                         int32_t(shaped.size()),
                                         U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL
                                             | U_SHAPE_LENGTH_FIXED_SPACES_NEAR,
                                         &status);
    if (U_FAILURE(status) || size_t(length) != letters.size())
        return text;

    QString out = leadingMarks;
    out.reserve(text.size());
    QString carried; // marks of a lam whose ligature comes next
    for (size_t i = 0; i < letters.size(); ++i) {
        const bool freedSlot = shaped[i] == u' ' && letters[i] != u' ';
        if (freedSlot) {
            if (i + 1 < letters.size() && isLamAlefLigature(shaped[i + 1]))
                carried += marksAfter.at(qsizetype(i));
            else
                out += marksAfter.at(qsizetype(i));
            continue;
        }
        out += QChar(shaped[i]);
        out += carried;
        carried.clear();
        out += marksAfter.at(qsizetype(i));
    }
    return out;
}

PreparedPdfText preparePdfText(const QString &text, bool documentRightToLeft, bool ownDirection,
                               std::optional<PdfAlign> align)
{
    QString clean = withoutDirectionControls(text);
    clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    PreparedPdfText out;
    const bool surroundings = readsRightToLeft(clean, documentRightToLeft);
    out.rightToLeft = ownDirection ? typedRightToLeft(clean).value_or(surroundings) : surroundings;

    const PdfSide documentStart = documentRightToLeft ? PdfSide::right : PdfSide::left;
    const PdfSide documentEnd = documentRightToLeft ? PdfSide::left : PdfSide::right;
    if (align) {
        out.fillsWidth = true;
        switch (*align) {
        case PdfAlign::start: out.side = documentStart; break;
        case PdfAlign::end: out.side = documentEnd; break;
        case PdfAlign::left: out.side = PdfSide::left; break;
        case PdfAlign::right: out.side = PdfSide::right; break;
        case PdfAlign::center: out.side = PdfSide::center; break;
        }
    } else if (out.rightToLeft == documentRightToLeft) {
        out.side = out.rightToLeft ? PdfSide::right : PdfSide::left;
    } else {
        // A paragraph against the document's direction still lines up with the document's start.
        out.side = documentStart;
        out.fillsWidth = true;
    }

    // Each line's letters are joined once: the runs are found in the joined text, and a plain
    // line is handed over as that text.
    QStringList joinedLines = clean.split(QLatin1Char('\n'));
    for (QString &line : joinedLines)
        line = joinedArabicForms(line);
    QList<QList<BidiRun>> runsOfLines;
    bool anyRightToLeftRun = false;
    for (const QString &line : std::as_const(joinedLines)) {
        runsOfLines.append(bidiRuns(line, out.rightToLeft));
        for (const BidiRun &run : runsOfLines.last())
            anyRightToLeftRun = anyRightToLeftRun || run.rightToLeft;
    }

    const bool blank = clean.trimmed().isEmpty();
    out.rich = !blank && (out.rightToLeft || anyRightToLeftRun);
    QStringList displayLines;
    for (qsizetype i = 0; i < joinedLines.size(); ++i)
        displayLines.append(out.rich ? richLine(runsOfLines.at(i), out.rightToLeft) : joinedLines.at(i));
    out.display = displayLines.join(kLineSeparator);
    return out;
}

PdfTextBlock::PdfTextBlock(const PreparedPdfText &text, const QFont &font, QColor color, qreal lineSpacing,
                           QPaintDevice *device)
    : m_layout(std::make_unique<QTextLayout>(text.display, font, device)), m_display(text.display),
      m_font(font), m_device(device), m_color(color), m_lineSpacing(lineSpacing), m_side(text.side),
      m_fillsWidth(text.fillsWidth)
{
    QTextOption option;
    option.setTextDirection(text.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Lines are placed by hand (see layOut); inside its line rectangle every line starts at the left.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    breakLines(kUnbounded);
    for (int i = 0; i < m_layout->lineCount(); ++i)
        m_naturalWidth = std::max(m_naturalWidth, m_layout->lineAt(i).naturalTextWidth());
    layOut(m_naturalWidth);
}

void PdfTextBlock::breakLines(qreal lineWidth)
{
    m_layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        if (m_layout->lineCount() > 1)
            y += m_lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
    m_laidOutWidth = lineWidth;
    m_height = y;
}

qreal PdfTextBlock::minimumWidth()
{
    if (!m_minimumWidth) {
        QTextLayout words(m_display, m_font, m_device);
        QTextOption option = m_layout->textOption();
        option.setWrapMode(QTextOption::WordWrap);
        words.setTextOption(option);
        words.beginLayout();
        qreal widest = 0;
        for (QTextLine line = words.createLine(); line.isValid(); line = words.createLine()) {
            line.setLineWidth(0);
            widest = std::max(widest, line.naturalTextWidth());
        }
        words.endLayout();
        m_minimumWidth = std::min(widest, m_naturalWidth);
    }
    return *m_minimumWidth;
}

void PdfTextBlock::layOut(qreal maxWidth)
{
    // Lines that fit keep the breaks of the unbounded layout (only the line separators).
    if (m_naturalWidth <= maxWidth) {
        if (m_laidOutWidth < m_naturalWidth)
            breakLines(kUnbounded);
    } else if (m_laidOutWidth != maxWidth) {
        breakLines(maxWidth);
    }

    qreal widest = 0;
    for (int i = 0; i < m_layout->lineCount(); ++i)
        widest = std::max(widest, m_layout->lineAt(i).naturalTextWidth());
    m_boxWidth = m_fillsWidth ? maxWidth : std::min(maxWidth, widest);

    for (int i = 0; i < m_layout->lineCount(); ++i) {
        QTextLine line = m_layout->lineAt(i);
        const qreal free = m_boxWidth - line.naturalTextWidth();
        qreal x = 0;
        if (m_side == PdfSide::right)
            x = free;
        else if (m_side == PdfSide::center)
            x = free / 2;
        // The line rectangle may be wider than the box; only the text's own width is placed.
        line.setPosition(QPointF(x, line.y()));
    }
}

int PdfTextBlock::lineCount() const { return m_layout->lineCount(); }

qreal PdfTextBlock::lineTop(int line) const { return m_layout->lineAt(line).y(); }

qreal PdfTextBlock::lineBottom(int line) const
{
    const QTextLine l = m_layout->lineAt(line);
    return l.y() + l.height();
}

qreal PdfTextBlock::firstBaseline() const
{
    return m_layout->lineCount() > 0 ? m_layout->lineAt(0).y() + m_layout->lineAt(0).ascent() : 0;
}

void PdfTextBlock::draw(QPainter *painter, QPointF topLeft, int first, int last) const
{
    if (last < 0 || last >= m_layout->lineCount())
        last = m_layout->lineCount() - 1;
    painter->setPen(m_color);
    for (int i = first; i <= last; ++i)
        for (const QGlyphRun &run : glyphRuns(i))
            painter->drawGlyphRun(topLeft, writtenLeftToRight(run));
}

QList<QGlyphRun> PdfTextBlock::glyphRuns(int line) const
{
    const QTextLine textLine = m_layout->lineAt(line);
    const int start = textLine.textStart();
    const int end = start + textLine.textLength();
    QList<QGlyphRun> runs;
    int segment = start;
    for (int i = start; i <= end; ++i) {
        const bool cut = i == end || isLayoutControl(m_display.at(i));
        if (!cut)
            continue;
        if (i > segment)
            runs.append(m_layout->glyphRuns(segment, i - segment));
        segment = i + 1;
    }
    return runs;
}

} // namespace velmora
