#pragma once

#include <QString>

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
};

} // namespace velmora
