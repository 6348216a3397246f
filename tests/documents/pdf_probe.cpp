/*
 * Writes PDF bytes to a file, runs poppler's command-line tools on it one after another and parses
 * their output into pages, words, font rows and info fields. The constructor does all the reading
 * and stops at the first failure, so whatever the later steps would have filled stays empty. Words
 * and boxes come from the XML layout, while the lines come from a second, plain-text run and are
 * attached to pages by index; the layout must therefore be read first. Both paths fold glyphs with
 * the same helper, so tests can search for ordinary letters.
 */
#include "documents/pdf_probe.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <algorithm>

namespace velmora::test {

namespace {

struct RawWord {
    QString text;
    QRectF box;
};

// Fills `out` only on success and `error` only on failure; both pointers must be valid.
bool run(const QString &program, const QStringList &arguments, QByteArray *out, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // ends here just like a timeout, a crash or a non-zero exit code.
    if (!process.waitForFinished(test::patience(60000)) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + process.errorString() + QLatin1Char(' ')
            + QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    *out = process.readAllStandardOutput();
    return true;
}

// Poppler marks right-to-left stretches of its plain text with embedding controls of its own.
QString withoutPopplerMarks(QString text)
{
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || u == 0x200E || u == 0x200F;
    });
    return text;
}

QString folded(const QString &text) { return text.normalized(QString::NormalizationForm_KC); }

// Arabic-Indic digits have a direction class of their own (DirAN), so they do not count as letters
// here.
bool isRightToLeftLetter(QChar c)
{
    return c.direction() == QChar::DirAL || c.direction() == QChar::DirR;
}

// A word's glyphs from left to right, folded, and in logical order when it holds right-to-left
// letters only.
QString logicalText(const QString &visual)
{
    // A digit or a left-to-right letter keeps the word as it stands; punctuation and marks do not
    // prevent the reversal.
    const QString letters = folded(visual);
    const bool rtlOnly = std::any_of(letters.begin(), letters.end(), isRightToLeftLetter)
        && std::none_of(letters.begin(), letters.end(),
                        [](QChar c) { return c.isDigit() || (c.isLetter() && !isRightToLeftLetter(c)); });
    // Reverse the glyphs before folding: a ligature folds to its letters in logical order.
    QString glyphs = visual;
    if (rtlOnly)
        std::reverse(glyphs.begin(), glyphs.end());
    // Example: the glyphs U+FEE1 U+FEFC U+FEB3 are reversed to U+FEB3 U+FEFC U+FEE1 and fold to
    // seen, lam, alef, meem. Folding first would have split the ligature and then swapped its lam
    // and alef.
    return folded(glyphs);
}

// Poppler gives the glyphs of an Arabic word one by one, left to right; glyphs that touch belong
// to one word. A word of right-to-left letters only is turned back into logical order.
QList<PdfWord> mergedWords(QList<RawWord> raw)
{
    // The merge compares a word with the last one only, so the words must be in order of their
    // left edges. The list is a copy: the caller's order, used for `readerWords`, is untouched.
    std::sort(raw.begin(), raw.end(), [](const RawWord &a, const RawWord &b) { return a.box.left() < b.box.left(); });
    QList<RawWord> merged;
    for (const RawWord &word : raw) {
        // The gap is in points: after a box ending at 100.0, one starting at 100.3 is joined and
        // one at 100.6 begins a new word. Overlapping boxes give a negative gap and are joined
        // too.
        if (!merged.isEmpty() && word.box.left() - merged.last().box.right() < 0.5) {
            merged.last().text += word.text;
            merged.last().box = merged.last().box.united(word.box);
        } else {
            merged.append(word);
        }
    }
    // Text is turned round only after joining; reversing each piece alone would leave the pieces
    // themselves in visual order.
    QList<PdfWord> out;
    for (const RawWord &word : merged)
        out.append({logicalText(word.text), word.box});
    return out;
}

} // namespace

QList<PdfWord> PdfPageText::find(const QString &text) const
{
    QList<PdfWord> found;
    for (const PdfWord &word : words)
        if (word.text == text)
            found.append(word);
    return found;
}

// Missing and repeated text both log a warning and give an empty word with a null box, never an
// arbitrary match.
PdfWord PdfPageText::only(const QString &text) const
{
    const QList<PdfWord> found = find(text);
    if (found.size() != 1) {
        qWarning().noquote() << "Expected one word" << text << "found" << found.size();
        return {};
    }
    return found.first();
}

// A word is on the line when its vertical centre lies less than half of `word`'s height away: with
// a height of 12 centred on 100, centres between 94 and 106 count. An empty word has no height, so
// it gathers nothing and the result is empty.
QString PdfPageText::lineWith(const PdfWord &word, bool rightToLeft) const
{
    QList<PdfWord> line;
    for (const PdfWord &other : words)
        if (qAbs(other.box.center().y() - word.box.center().y()) < word.box.height() / 2)
            line.append(other);
    std::sort(line.begin(), line.end(), [&](const PdfWord &a, const PdfWord &b) {
        return rightToLeft ? a.box.left() > b.box.left() : a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const PdfWord &other : line)
        texts.append(other.text);
    return texts.join(QLatin1Char(' '));
}

// Looks within one line at a time, so a phrase that wraps onto the next line is not found.
bool PdfPageText::contains(const QString &text) const
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); });
}

PdfProbe::PdfProbe(const QByteArray &bytes, const QString &name)
{
    m_path = QDir(outputDir(QStringLiteral("documents"))).filePath(name + QStringLiteral(".pdf"));
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        m_error = QStringLiteral("Cannot write ") + m_path;
        return;
    }
    // Closing flushes the buffered bytes, which the tools need because they open the file by its
    // path.
    file.close();

    QByteArray out;
    if (!run(QStringLiteral("pdfinfo"), {m_path}, &out, &m_error))
        return;
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        // Only the first colon splits the line, so a value such as a time keeps its own colons.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            m_info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }

    if (!run(QStringLiteral("pdffonts"), {m_path}, &out, &m_error))
        return;
    const QStringList fontLines = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (fontLines.size() >= 2) {
        // Columns are as wide as the runs of dashes under the header.
        QList<std::pair<qsizetype, qsizetype>> columns;
        const QString dashes = fontLines.at(1);
        // Collects each run of dashes as start and length: "---- ---" gives (0, 4) and (5, 3).
        for (qsizetype i = 0; i < dashes.size();) {
            if (dashes.at(i) != QLatin1Char('-')) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < dashes.size() && dashes.at(end) == QLatin1Char('-'))
                ++end;
            columns.append({i, end - i});
            i = end;
        }
        // Rows start below the header and the dashes; four columns are required because field 3 is
        // read.
        for (qsizetype l = 2; l < fontLines.size() && columns.size() >= 4; ++l) {
            const QString &line = fontLines.at(l);
            if (line.trimmed().isEmpty())
                continue;
            // Cut by position rather than at spaces, since a font type such as "CID TrueType"
            // contains one.
            const auto field = [&](int c) { return line.mid(columns.at(c).first, columns.at(c).second).trimmed(); };
            QString fontName = field(0);
            // A subset prefix is six letters and a plus sign: "ABCDEF+Poppins-Bold" becomes
            // "Poppins-Bold".
            if (fontName.size() > 7 && fontName.at(6) == QLatin1Char('+'))
                fontName = fontName.mid(7);
            m_fonts.append({fontName, field(1), field(3) == QStringLiteral("yes")});
        }
    }

    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), m_path, QStringLiteral("-")}, &out, &m_error))
        return;
    QXmlStreamReader xml(out);
    QList<RawWord> lineWords;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("page")) {
            m_pages.append(PdfPageText());
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("line")) {
            lineWords.clear();
        } else if (xml.isEndElement() && xml.name() == QStringLiteral("line") && !m_pages.isEmpty()) {
            // Merging happens at each line's end, so glyphs of different lines are never joined.
            m_pages.last().words.append(mergedWords(lineWords));
            for (const RawWord &word : std::as_const(lineWords))
                m_pages.last().readerWords.append(logicalText(word.text));
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("word")) {
            const auto attributes = xml.attributes();
            const QRectF box(QPointF(attributes.value(QStringLiteral("xMin")).toDouble(),
                                     attributes.value(QStringLiteral("yMin")).toDouble()),
                             QPointF(attributes.value(QStringLiteral("xMax")).toDouble(),
                                     attributes.value(QStringLiteral("yMax")).toDouble()));
            // readElementText moves the reader on to the end tag, so the attributes have to be
            // read before it.
            lineWords.append({xml.readElementText(), box});
        }
    }
    if (xml.hasError()) {
        m_error = QStringLiteral("pdftotext's layout did not parse: ") + xml.errorString();
        return;
    }

    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), m_path, QStringLiteral("-")},
             &out, &m_error))
        return;
    const QStringList pageTexts = QString::fromUtf8(out).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, which leaves an empty last item; both bounds keep
    // it from being taken for a page.
    for (qsizetype p = 0; p < m_pages.size() && p < pageTexts.size(); ++p) {
        for (const QString &line : pageTexts.at(p).split(QLatin1Char('\n'))) {
            // Marks go first, so that spaces on both sides of one collapse together and a line of
            // marks alone counts as empty.
            const QString clean = folded(withoutPopplerMarks(line)).simplified();
            if (!clean.isEmpty())
                m_pages[p].lines.append(clean);
        }
    }
}

QString PdfProbe::allText() const
{
    QString text;
    for (const PdfPageText &page : m_pages)
        for (const PdfWord &word : page.words)
            text += word.text;
    return text;
}

// Returns an empty list when pdftoppm fails; that error stays local and does not change `ok()`.
QStringList PdfProbe::renderPng(int dpi) const
{
    QString prefix = m_path;
    prefix.chop(4);
    QByteArray out;
    QString error;
    if (!run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), m_path, prefix},
             &out, &error))
        return {};
    const QFileInfo info(prefix);
    // pdftoppm appends "-" and a page number padded to equal width, so sorting by name gives page
    // order.
    QStringList files = info.dir().entryList({info.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file = info.dir().filePath(file);
    return files;
}

} // namespace velmora::test
