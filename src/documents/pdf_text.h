#pragma once

// How one text of a PDF document is written: its paragraph direction, its alignment, and the
// string handed to Qt's text layout.
//
// Qt orders and shapes text itself, so texts reach it in logical order. The direction decisions of
// `bidi.h` are kept by wrapping every run against the paragraph's direction (and every word of a
// right-to-left run in a right-to-left paragraph) in a direction isolate of its own; Qt then orders
// each text exactly once. Arabic letters are handed over in their joined presentation forms, each
// of which the fonts map to a glyph of its own: the PDF writer can then tell which character every
// glyph stands for, so the documents can be searched and copied.

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

namespace velmora {

// The horizontal alignment of a text. `start` and `end` follow the document's direction.
enum class PdfAlign { start, end, left, right, center };

// Where a text box sits inside the width it is given, and how its lines align in it.
enum class PdfSide { left, right, center };

// One text made ready for the layout.
struct PreparedPdfText {
    // Logical order, Arabic letters joined, runs in direction isolates, lines separated by
    // U+2028. Free of any direction control that came with the text.
    QString display;
    // The paragraph direction.
    bool rightToLeft = false;
    // Where the lines stand in the text's box.
    PdfSide side = PdfSide::left;
    // True when the alignment was given or differs from the paragraph's natural start: the box
    // then takes the whole width it is given. Otherwise it is as wide as its longest line.
    bool fillsWidth = false;
    // False for the plain case: a blank text, or a left-to-right paragraph without any
    // right-to-left run. Such a text is handed over as it came (without isolates).
    bool rich = false;
};

// Decides direction and alignment of one text in a document of the given direction.
// `ownDirection`: the text was typed by a person and decides its direction from its words first.
PreparedPdfText preparePdfText(const QString &text, bool documentRightToLeft, bool ownDirection = false,
                               std::optional<PdfAlign> align = std::nullopt);

// The text with its Arabic letters in their joined presentation forms, still in logical order.
// Combining marks stay combining marks after their letter.
QString joinedArabicForms(const QString &text);

// One prepared text laid out in a font for a paint device (the PDF writer: 1 unit = 1 point).
class PdfTextBlock {
public:
    PdfTextBlock(const PreparedPdfText &text, const QFont &font, QColor color, qreal lineSpacing,
                 QPaintDevice *device);

    // The width of the longest line when nothing wraps.
    qreal naturalWidth() const { return m_naturalWidth; }
    // The width of the longest piece that cannot be broken.
    qreal minimumWidth();
    // Breaks the lines for a width; the box is then `width()` wide and `height()` high.
    void layOut(qreal maxWidth);

    qreal width() const { return m_boxWidth; }
    qreal height() const { return m_height; }
    int lineCount() const;
    // The top and bottom of a line inside the box.
    qreal lineTop(int line) const;
    qreal lineBottom(int line) const;
    // From the box's top to the first line's baseline.
    qreal firstBaseline() const;
    bool fillsWidth() const { return m_fillsWidth; }

    // Draws the lines from `first` to `last` (inclusive) with the box's top-left corner at
    // `topLeft`; the lines keep their place relative to the box's top.
    void draw(QPainter *painter, QPointF topLeft, int first = 0, int last = -1) const;

    // The glyphs drawn for one line, in box coordinates. The direction isolates and line
    // separators handed to Qt are left out: drawn, they would become zero-width spaces that a
    // reader's copy of the text picks up.
    QList<QGlyphRun> glyphRuns(int line) const;

    const QTextLayout &layout() const { return *m_layout; }

private:
    void breakLines(qreal lineWidth);

    std::unique_ptr<QTextLayout> m_layout;
    QString m_display;
    QFont m_font;
    QPaintDevice *m_device;
    QColor m_color;
    qreal m_lineSpacing = 0;
    PdfSide m_side = PdfSide::left;
    bool m_fillsWidth = false;
    qreal m_naturalWidth = 0;
    std::optional<qreal> m_minimumWidth;
    qreal m_laidOutWidth = -1;
    qreal m_boxWidth = 0;
    qreal m_height = 0;
    QList<qreal> m_lineX;
};

} // namespace velmora
