#pragma once

// Direction of the texts written into PDF documents.
//
// Documents mix Arabic and Latin freely: an Arabic receipt holds Latin references, amounts with
// currency signs and parenthesised notes; an English invoice holds Arabic customer names. These
// functions decide, for one text, the direction of its paragraph, and cut each line into runs of
// one direction, with a small rule set of their own built on a five-way class of characters.
// `visualOrder` puts one run into the order in which its characters are drawn (the Unicode
// bidirectional algorithm with a forced base direction, mirrored brackets and joined Arabic
// letters).
//
// Every function is pure and total. Texts are handled as code points: a surrogate pair is one code
// point, a lone surrogate counts as itself.

#include <QDebug>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// A piece of one line that runs in one direction; `text` is in logical order.
struct BidiRun {
    QString text;
    bool rightToLeft = false;

    friend bool operator==(const BidiRun &a, const BidiRun &b)
    {
        return a.rightToLeft == b.rightToLeft && a.text == b.text;
    }
    // "RTL(“text”)" or "LTR(“text”)", for diagnostics.
    QString toString() const;
};

QDebug operator<<(QDebug debug, const BidiRun &run);

// The text without any explicit direction control (LRM, RLM, ALM, the embeddings, overrides and
// isolates with their terminators). Text that people type may carry them; documents never do.
QString withoutDirectionControls(const QString &text);

// The text cut into words and runs of breaking spaces, alternately and in order; every character
// belongs to exactly one piece. No-break spaces and line breaks belong to words.
QStringList wordsAndSpaces(const QString &text);

// Whether the text reads right to left where it stands in surroundings of the given direction.
// In right-to-left surroundings only a text with Latin-type letters or European digits and no
// right-to-left letter or Arabic digit reads left to right; in left-to-right surroundings only a
// text with a right-to-left letter and no left-to-right letter reads right to left.
bool readsRightToLeft(const QString &text, bool rightToLeftSurroundings);

// The direction a person typed a text in: right to left when more than 40 % of its words with
// letters hold a right-to-left letter; no answer when no word has a letter.
std::optional<bool> typedRightToLeft(const QString &text);

// The runs of one line (no line breaks) in a paragraph of the given direction, in logical order.
// An empty line has no runs.
QList<BidiRun> bidiRuns(const QString &line, bool rightToLeft);

// The text in the order its characters are drawn from left to right, for a base direction:
// right-to-left pieces reversed, brackets mirrored where they run right to left, Arabic letters in
// their joined presentation forms. A left-to-right text without right-to-left letters is returned
// unchanged (less its direction controls).
QString visualOrder(const QString &text, bool rightToLeft);

namespace bidi_detail {

// The class of one code point.
enum class Kind { ltr, rtl, europeanNumber, arabicNumber, neutral };

// The part a token plays in its line.
enum class Role {
    base,     // runs in the paragraph's direction
    opposite, // runs against the paragraph's direction
    joinable, // takes the direction of the run around it
};

struct Token {
    QString text;
    Role role = Role::joinable;
    // Set only for a single bracket character peeled off a word.
    bool bracket = false;

    friend bool operator==(const Token &, const Token &) = default;
};

struct BracketPair {
    qsizetype opener = -1;
    qsizetype closer = -1;
    friend bool operator==(const BracketPair &, const BracketPair &) = default;
};

Kind kindOf(char32_t codePoint);
// The line's tokens in a paragraph of the given direction.
QList<Token> tokens(const QString &line, bool rightToLeft);
// A word with letters against the paragraph's direction, as tokens: the neutral characters at its
// front and back that do not belong to it (joinable), and the rest (opposite).
QList<Token> peeled(const QString &word);
// The matching bracket tokens, in the order of their closers.
QList<BracketPair> bracketPairs(const QList<Token> &tokens);
// For each token, the position of the first token of the opposite run it belongs to, or -1.
QList<qsizetype> runIds(const QList<Token> &tokens);

} // namespace bidi_detail

} // namespace velmora
