/*
 * Classifies characters into five kinds and uses them to find a text's direction, to cut a line
 * into runs and to put text into drawing order. For runs, a line is stripped of direction
 * controls, split into words and spaces, turned into tokens with roles, and then grouped by
 * `runIds` once brackets are matched. `visualOrder` takes a separate path through ICU and uses the
 * character kinds only for its shortcut. No state is kept between calls.
 */
#include "documents/bidi.h"

#include <unicode/ubidi.h>
#include <unicode/ushape.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace velmora {

using namespace bidi_detail;

namespace {

using CodePoints = std::vector<char32_t>;

// Code points of a text; a lone surrogate stays as its own value.
CodePoints codePointsOf(const QString &text)
{
    CodePoints out;
    // The number of UTF-16 units is an upper bound, since a surrogate pair shrinks to one entry.
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            // Skips the low half, which was just consumed with the high one.
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

void append(QString &out, char32_t cp)
{
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

QString textOf(CodePoints::const_iterator begin, CodePoints::const_iterator end)
{
    QString out;
    for (auto it = begin; it != end; ++it)
        append(out, *it);
    return out;
}

// All these controls lie in the Basic Multilingual Plane, so testing single UTF-16 units is
// enough.
bool isDirectionControl(char16_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

// Spaces where a line may break. No-break spaces and line breaks are not among them.
bool isBreakingSpace(char16_t c)
{
    return c == 0x0020 || c == 0x0009 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x205F
        || c == 0x3000;
}

// Guillemets count as brackets too. No character stands on both sides of the table, so a sign is
// either an opener or a closer, and `bracketPairs` relies on that.
constexpr std::pair<char32_t, char32_t> kBracketPairs[] = {
    {U'(', U')'}, {U'[', U']'}, {U'{', U'}'}, {U'\u00AB', U'\u00BB'}, {U'\u2039', U'\u203A'},
};

// The closer of an opener, or 0.
char32_t closerOf(char32_t opener)
{
    for (const auto &[open, close] : kBracketPairs)
        if (open == opener)
            return close;
    return 0;
}

// The opener of a closer, or 0.
char32_t openerOf(char32_t closer)
{
    for (const auto &[open, close] : kBracketPairs)
        if (close == closer)
            return open;
    return 0;
}

bool isBracket(char32_t cp) { return closerOf(cp) != 0 || openerOf(cp) != 0; }

// Signs that belong to the number or word they stand in front of: "+5", "$20", "#12", "@name".
bool staysAtFront(char32_t cp)
{
    switch (cp) {
    case U'+': case U'-': case U'\u2212': case U'\u00B1': case U'$': case U'\u20AC':
    case U'\u00A3': case U'\u00A5': case U'#': case U'@':
        return true;
    default:
        return false;
    }
}

// Signs that belong to the number or word they follow: "15%", "20€", "90°", "5′".
bool staysAtEnd(char32_t cp)
{
    switch (cp) {
    case U'%': case U'\u066A': case U'\u2030': case U'\u00B0': case U'+': case U'#': case U'$':
    case U'\u20AC': case U'\u00A3': case U'\u2032': case U'\u2033':
        return true;
    default:
        return false;
    }
}

struct KindSet {
    bool ltr = false, rtl = false, europeanNumber = false, arabicNumber = false;

    static KindSet of(const CodePoints &cps)
    {
        // Neutral characters leave no mark, so a piece of punctuation alone gives an empty set,
        // which `tokens` turns into a joinable token.
        KindSet set;
        for (char32_t cp : cps) {
            switch (kindOf(cp)) {
            case Kind::ltr: set.ltr = true; break;
            case Kind::rtl: set.rtl = true; break;
            case Kind::europeanNumber: set.europeanNumber = true; break;
            case Kind::arabicNumber: set.arabicNumber = true; break;
            case Kind::neutral: break;
            }
        }
        return set;
    }
};

// The first character speaks for the whole piece, because `wordsAndSpaces` never mixes breaking
// spaces with other characters.
bool isBreakingSpacePiece(const QString &piece) { return !piece.isEmpty() && isBreakingSpace(piece.at(0).unicode()); }

} // namespace

QString BidiRun::toString() const
{
    return (rightToLeft ? QStringLiteral("RTL(\u201C") : QStringLiteral("LTR(\u201C")) + text
        + QStringLiteral("\u201D)");
}

QDebug operator<<(QDebug debug, const BidiRun &run)
{
    // Restores the stream's quoting and spacing on return, so the settings below do not leak into
    // the caller's output.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << run.toString();
    return debug;
}

QString withoutDirectionControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isDirectionControl(c.unicode()))
            out.append(c);
    return out;
}

QStringList wordsAndSpaces(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    // Runs one step past the last character so that the final piece is flushed: "ab  c" gives
    // "ab", two spaces and "c". An empty text never enters the loop and gives an empty list.
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size()
            || isBreakingSpace(text.at(i).unicode()) != isBreakingSpace(text.at(start).unicode())) {
            pieces.append(text.mid(start, i - start));
            start = i;
        }
    }
    return pieces;
}

bool readsRightToLeft(const QString &text, bool rightToLeftSurroundings)
{
    bool rtlSeen = false;
    bool ltrSeen = false;
    for (char32_t cp : codePointsOf(text)) {
        const Kind kind = kindOf(cp);
        // Digits decide only in right-to-left surroundings: "123" reads left to right there, while
        // in left-to-right surroundings it holds no evidence at all.
        if (rightToLeftSurroundings) {
            rtlSeen = rtlSeen || kind == Kind::rtl || kind == Kind::arabicNumber;
            ltrSeen = ltrSeen || kind == Kind::ltr || kind == Kind::europeanNumber;
        } else {
            rtlSeen = rtlSeen || kind == Kind::rtl;
            ltrSeen = ltrSeen || kind == Kind::ltr;
        }
    }
    // A text of neutral characters alone takes the direction of its surroundings: true in the
    // first case, false in the second.
    return rightToLeftSurroundings ? (rtlSeen || !ltrSeen) : (rtlSeen && !ltrSeen);
}

std::optional<bool> typedRightToLeft(const QString &text)
{
    int strongWords = 0;
    int rightToLeftWords = 0;
    for (const QString &piece : wordsAndSpaces(text)) {
        const KindSet kinds = KindSet::of(codePointsOf(piece));
        // A word mixing both scripts adds to both counters, so it counts as a right-to-left word.
        // Spaces and words of digits or signs add to neither.
        if (kinds.ltr || kinds.rtl)
            ++strongWords;
        if (kinds.rtl)
            ++rightToLeftWords;
    }
    // Leaves the choice to the caller when there is no evidence. Past this point the comparison
    // stays in whole numbers: for 3 of 7 words it is 15 > 14, for 2 of 5 it is 10 > 10 and fails.
    if (strongWords == 0)
        return std::nullopt;
    // More than 40 %, strictly: 2 of 5 is not enough, 3 of 7 is.
    return rightToLeftWords * 5 > strongWords * 2;
}

namespace bidi_detail {

// The order of the tests matters: Arabic digits and punctuation are picked out before the broad
// right-to-left block that contains them.
Kind kindOf(char32_t cp)
{
    if (cp >= 0x30 && cp <= 0x39)
        return Kind::europeanNumber;
    if (cp < 0x80)
        return ((cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z')) ? Kind::ltr : Kind::neutral;
    if ((cp >= 0x0660 && cp <= 0x0669) || cp == 0x066B || cp == 0x066C || (cp >= 0x0600 && cp <= 0x0605)
        || cp == 0x06DD)
        return Kind::arabicNumber;
    // These extended Arabic-Indic digits count as European numbers, as in the Unicode algorithm,
    // and not as Arabic ones.
    if (cp >= 0x06F0 && cp <= 0x06F9)
        return Kind::europeanNumber;
    if (cp == 0x060C || cp == 0x066A || cp == 0x0609 || cp == 0x060A)
        return Kind::neutral;
    if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFE)
        || cp == 0x200F || cp == 0x061C)
        return Kind::rtl;
    // The multiplication and division signs lie inside the Latin letter range and are cut out, so
    // that they stay neutral.
    if (cp == 0x00AA || cp == 0x00B5 || cp == 0x00BA
        || (cp >= 0x00C0 && cp <= 0x024F && cp != 0x00D7 && cp != 0x00F7) || (cp >= 0x0370 && cp <= 0x052F)
        || (cp >= 0x1E00 && cp <= 0x1FFF) || (cp >= 0x2E80 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFB06)
        || cp == 0x200E)
        return Kind::ltr;
    // Everything left over is neutral, including lone surrogates and all code points above U+FFFF,
    // such as emoji.
    return Kind::neutral;
}

QList<Token> tokens(const QString &line, bool rightToLeft)
{
    QList<Token> out;
    // Controls go first, since one left inside a piece would be classified like any other
    // character and could change the word's role.
    for (const QString &piece : wordsAndSpaces(withoutDirectionControls(line))) {
        if (isBreakingSpacePiece(piece)) {
            out.append({piece, Role::joinable, false});
            continue;
        }
        const KindSet kinds = KindSet::of(codePointsOf(piece));
        // Here one Arabic letter or digit keeps the whole word in the paragraph's direction, even
        // beside Latin letters. Words of Latin letters or European digits run against it, so a
        // plain number is an opposite token.
        if (rightToLeft) {
            if (kinds.rtl || kinds.arabicNumber)
                out.append({piece, Role::base, false});
            else if (kinds.ltr || kinds.europeanNumber)
                out.append(peeled(piece));
            else
                out.append({piece, Role::joinable, false});
        } else {
            // The rules are not a mirror image of the branch above: one Latin letter makes a mixed
            // word base, and a word of digits alone is joinable, so it can be drawn into a
            // right-to-left run around it.
            if (kinds.rtl && !kinds.ltr)
                out.append(peeled(piece));
            else if (kinds.ltr)
                out.append({piece, Role::base, false});
            else
                out.append({piece, Role::joinable, false});
        }
    }
    return out;
}

QList<Token> peeled(const QString &word)
{
    // Peeling keeps a sentence's punctuation out of the opposite run. "(INV-12)," keeps "(INV-12)"
    // whole, since both brackets find their partner, and gives up only the comma; "(ABC" gives up
    // its bracket, which has no closer in the word.
    const CodePoints cps = codePointsOf(word);
    const size_t n = cps.size();
    if (n == 0)
        return {};

    // Front: neutral characters that do not belong to the word, never the last one.
    size_t front = 0;
    // Stopping one short of the end leaves at least one character for the middle, even in a word
    // where the rest is peeled.
    while (front + 1 < n) {
        const char32_t cp = cps[front];
        if (kindOf(cp) != Kind::neutral || staysAtFront(cp))
            break;
        const char32_t closer = closerOf(cp);
        if (closer != 0 && std::find(cps.begin() + long(front) + 1, cps.end(), closer) != cps.end())
            break;
        ++front;
    }
    // Back: the same from the end, while at least one character stays in the middle.
    size_t end = n; // one past the kept middle
    // The opener is searched only from `front` on, so a bracket counts as partnered only when its
    // opener is in the kept part.
    while (end - 1 > front) {
        const char32_t cp = cps[end - 1];
        if (kindOf(cp) != Kind::neutral || staysAtEnd(cp))
            break;
        const char32_t opener = openerOf(cp);
        if (opener != 0 && std::find(cps.begin() + long(front), cps.begin() + long(end - 1), opener)
                               != cps.begin() + long(end - 1))
            break;
        --end;
    }

    QList<Token> out;
    // Each peeled character becomes its own token, so that a bracket can later be matched and
    // given a role on its own.
    for (size_t i = 0; i < front; ++i)
        out.append({textOf(cps.begin() + long(i), cps.begin() + long(i) + 1), Role::joinable, isBracket(cps[i])});
    out.append({textOf(cps.begin() + long(front), cps.begin() + long(end)), Role::opposite, false});
    for (size_t i = end; i < n; ++i)
        out.append({textOf(cps.begin() + long(i), cps.begin() + long(i) + 1), Role::joinable, isBracket(cps[i])});
    return out;
}

QList<BracketPair> bracketPairs(const QList<Token> &tokens)
{
    QList<BracketPair> pairs;
    // Holds the token positions of openers still waiting for a closer, innermost last.
    std::vector<qsizetype> stack;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens.at(i);
        if (!token.bracket)
            continue;
        const char32_t cp = codePointsOf(token.text).front();
        if (closerOf(cp) != 0) {
            stack.push_back(i);
            continue;
        }
        // Looks from the innermost opener outwards for one of the same shape. For "( [ )" the
        // closer pairs with the first token and the square bracket is dropped. A closer without a
        // match adds no pair and leaves the stack as it is.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (closerOf(codePointsOf(tokens.at(*it).text).front()) == cp) {
                pairs.append({*it, i});
                // Openers opened after this one stay unpaired.
                stack.erase(std::prev(it.base()), stack.end());
                break;
            }
        }
    }
    return pairs;
}

QList<qsizetype> runIds(const QList<Token> &tokens)
{
    // Tokens outside an opposite run keep -1. Roles opposite, joinable, opposite, joinable, base
    // give 0, 0, 0, -1, -1.
    QList<qsizetype> ids(tokens.size(), -1);
    qsizetype i = 0;
    while (i < tokens.size()) {
        if (tokens.at(i).role != Role::opposite) {
            ++i;
            continue;
        }
        // The run reaches to the last opposite token before the next base one. Joinable tokens
        // between opposite ones are taken in, while trailing ones stay with the paragraph.
        qsizetype last = i;
        for (qsizetype k = i + 1; k < tokens.size() && tokens.at(k).role != Role::base; ++k)
            if (tokens.at(k).role == Role::opposite)
                last = k;
        for (qsizetype k = i; k <= last; ++k)
            ids[k] = i;
        i = last + 1;
    }
    return ids;
}

} // namespace bidi_detail

QList<BidiRun> bidiRuns(const QString &line, bool rightToLeft)
{
    QList<Token> toks = tokens(line, rightToLeft);
    const QList<BracketPair> pairs = bracketPairs(toks);

    // A pair of brackets either lies wholly inside one opposite run or turns to the paragraph's
    // direction, which also ends the runs at those brackets.
    QList<qsizetype> ids = runIds(toks);
    // Turning brackets to base can split a run and so separate another pair, hence the repeat.
    // With ids 0, 0, 0, -1, -1 and brackets at 1 and 4, the ids become 0, -1, 2, -1, -1. The loop
    // ends because a turned pair has -1 on both sides from then on and cannot differ again.
    for (bool changed = true; changed;) {
        changed = false;
        for (const BracketPair &pair : pairs) {
            if (ids.at(pair.opener) != ids.at(pair.closer)) {
                toks[pair.opener].role = Role::base;
                toks[pair.closer].role = Role::base;
                changed = true;
            }
        }
        if (changed)
            ids = runIds(toks);
    }

    QList<BidiRun> runs;
    for (qsizetype i = 0; i < toks.size(); ++i) {
        // Neighbours with the same id merge. Two opposite runs have at least one base token
        // between them, so the directions of the resulting runs alternate.
        if (i > 0 && ids.at(i) == ids.at(i - 1)) {
            runs.last().text += toks.at(i).text;
        } else {
            runs.append({toks.at(i).text, ids.at(i) == -1 ? rightToLeft : !rightToLeft});
        }
    }
    return runs;
}

QString visualOrder(const QString &text, bool rightToLeft)
{
    const QString clean = withoutDirectionControls(text);
    // The shortcut applies only to a left-to-right base. With a right-to-left base, even a Latin
    // text must pass through ICU, since its punctuation and brackets may move.
    if (!rightToLeft) {
        const CodePoints cps = codePointsOf(clean);
        if (std::none_of(cps.begin(), cps.end(), [](char32_t cp) { return kindOf(cp) == Kind::rtl; }))
            return clean;
    }

    // The mark fixes the base direction; it is dropped again when the text is written out.
    const QString marked = QChar(rightToLeft ? 0x200F : 0x200E) + clean;
    // Borrows the buffer of `marked`, which must stay alive and unchanged until both shaping calls
    // are done.
    const auto *source = reinterpret_cast<const UChar *>(marked.utf16());

    // Join the Arabic letters first, in logical order: the joined forms depend on the neighbours.
    const uint32_t shapeOptions =
        U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK;
    // The first call has no output buffer and only asks for the length, because joining can change
    // it, as when lam and alef become one ligature.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t shapedLength =
        u_shapeArabic(source, int32_t(marked.size()), nullptr, 0, shapeOptions, &status);
    // An overflow is the expected answer to the sizing call. On a real failure, here and below,
    // the text is returned in logical order without its controls.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return clean;
    std::vector<UChar> shaped(size_t(shapedLength) + 1);
    // Must be reset, since ICU functions do nothing when they are handed a status that already
    // holds an error.
    status = U_ZERO_ERROR;
    u_shapeArabic(source, int32_t(marked.size()), shaped.data(), shapedLength + 1, shapeOptions, &status);
    if (U_FAILURE(status))
        return clean;

    // The smart pointer closes the ICU object on every early return as well.
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_openSized(shapedLength, 0, &status), &ubidi_close);
    if (U_FAILURE(status))
        return clean;
    // ICU keeps a pointer to this text instead of copying it, so `shaped` has to outlive the
    // reordering below.
    ubidi_setPara(bidi.get(), shaped.data(), shapedLength, rightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr,
                  &status);
    if (U_FAILURE(status))
        return clean;
    // Mirroring swaps brackets in right-to-left runs, and removing the controls takes out the mark
    // added above. Neither option lengthens the text, so a buffer of the shaped length is enough.
    const uint16_t writeOptions = UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS;
    std::vector<UChar> visual(size_t(shapedLength) + 1);
    const int32_t visualLength =
        ubidi_writeReordered(bidi.get(), visual.data(), int32_t(visual.size()), writeOptions, &status);
    if (U_FAILURE(status))
        return clean;
    return QString(reinterpret_cast<const QChar *>(visual.data()), visualLength);
}

} // namespace velmora
