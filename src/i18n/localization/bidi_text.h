#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velmora {

// Makes a piece of user text (a name, a reference, a phone number) safe to place inside a sentence
// of either direction: its own direction controls are removed, it is embedded in its own direction
// when that differs from the context, and a mark after it stops its direction from carrying over
// into what follows.
struct BidiText {
    static QString isolated(Qt::LayoutDirection context, const QString &text);
    // The context is the widget's layout direction (which follows the interface language).
    static QString isolated(const QWidget *context, const QString &text);

    // The direction a text reads in, judged by its words: right to left when more than 40 % of the
    // words with a strong direction start right to left; left to right when some are left to right
    // or, with no strong word, when it holds digits; otherwise unknown (Qt::LayoutDirectionAuto).
    static Qt::LayoutDirection estimateDirection(const QString &text);

    // A composed line: parts (names, titles, times, amounts, counts) joined by separators and laid
    // out in the interface's direction `line`. Left as they are, a part can tear such a line: the
    // bidirectional algorithm joins the digits after an Arabic name in an English line to the name,
    // so "Garden · 9:00 PM" with an Arabic name reads "9:00 <name> PM", and a phone's "+" and
    // groups swap sides in an Arabic line. A part can tear the line when it holds letters of the
    // other direction than the line's, or when it holds no letter but digits with a space or a sign
    // ("+", a dash, a bracket) before or between them (a phone "+20 100 000", a range "12 – 14").
    // Times, amounts in the line's own script, "15%", punctuation and parts already marked (holding
    // an embedding or an isolate) cannot.
    static bool canTear(Qt::LayoutDirection line, const QString &part);
    // The part as a composed line of two parts or more holds it: isolated when it can tear the line,
    // else as it is. The isolate is the part's own first strong direction (FSI…PDI), but a letterless
    // part of Western digits reads left to right (LRI…PDI), and a part of Arabic-Indic digits in a
    // right-to-left line stays right to left (RLI…PDI): "١٬٢٥٠ SAR" leads with its amount.
    static QString piece(Qt::LayoutDirection line, const QString &part);
    // The parts that are not empty joined with `separator`; when two or more are left each is
    // placed with `piece`, while a part alone stays as it is.
    static QString joined(Qt::LayoutDirection line, const QStringList &parts, const QString &separator);

    // A value that reads left to right in a line of either direction (a phone number, a reference):
    // its own direction controls removed, in a left-to-right isolate, so that its "+" and its groups
    // keep their order in Arabic and nothing around it is reordered with it. Empty stays empty.
    static QString leftToRight(const QString &text);
};

} // namespace velmora
