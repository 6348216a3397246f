#pragma once

// Whether a line of mixed scripts reads as it should once laid out: the line is laid out on one
// line in its paragraph direction, as a view lays it out, and the pieces given (found in the line
// one after the other) must stand one after the other in `order`, left to right or right to left.
// A piece stands at the middle of the glyphs drawn for it. The answer is empty when they do, else
// it says which piece stands on the wrong side of which.

#include <QFont>
#include <QGlyphRun>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

namespace velmora::test {

inline QString readingOrderFault(const QString &line, Qt::LayoutDirection direction, const QStringList &pieces,
                                 Qt::LayoutDirection order)
{
    QTextLayout layout(line, QFont());
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    laid.setLineWidth(100000);
    layout.endLayout();

    qsizetype from = 0;
    double previous = 0;
    QString previousPiece;
    for (const QString &piece : pieces) {
        const qsizetype at = line.indexOf(piece, from);
        if (at < 0)
            return QStringLiteral("\"%1\" is not in \"%2\" after \"%3\"").arg(piece, line, previousPiece);
        const qsizetype last = at + piece.size();
        QRectF drawn;
        for (const QGlyphRun &run : layout.glyphRuns(int(at), int(piece.size())))
            drawn = drawn.united(run.boundingRect());
        if (drawn.isNull())
            return QStringLiteral("\"%1\" draws nothing in \"%2\"").arg(piece, line);
        const double x = drawn.center().x();
        if (!previousPiece.isEmpty() && (order == Qt::LeftToRight ? x <= previous : x >= previous))
            return QStringLiteral("\"%1\" stands on the wrong side of \"%2\" in \"%3\"").arg(piece, previousPiece, line);
        previous = x;
        previousPiece = piece;
        from = last;
    }
    return {};
}

inline QString readingOrderFault(const QString &line, Qt::LayoutDirection direction, const QStringList &pieces)
{
    return readingOrderFault(line, direction, pieces, direction);
}

} // namespace velmora::test
