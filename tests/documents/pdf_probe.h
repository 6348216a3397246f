#pragma once

// Reads a built PDF back with poppler's tools (pdftotext, pdfinfo, pdffonts, pdftoppm), the way a
// reader's viewer would, so tests check what ends up in the file rather than what the builder meant.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace velmora::test {

// A word on a page, with its box in points from the page's top-left corner. Arabic presentation
// forms are folded to their letters (NFKC). A word of right-to-left letters is given in logical
// order.
struct PdfWord {
    QString text;
    QRectF box;
};

struct PdfPageText {
    QList<PdfWord> words;
    // The page's text as poppler extracts it (reading order), folded like the words, with each
    // line's white space simplified.
    QStringList lines;
    // The words as poppler tells them apart (what a double click selects), before glyphs that
    // touch are merged; folded and in logical order like `words`.
    QStringList readerWords;

    // Every word with this exact text.
    QList<PdfWord> find(const QString &text) const;
    // The only word with this text; fails the test (returns an empty word) when there is not
    // exactly one.
    PdfWord only(const QString &text) const;
    bool hasLine(const QString &line) const { return lines.contains(line); }
    // The words on the same line as `word`, read from the left (or from the right) and joined by
    // single spaces. Poppler's own reading order misplaces spaces around numbers in Arabic lines.
    QString lineWith(const PdfWord &word, bool rightToLeft) const;
    bool contains(const QString &text) const;
};

struct PdfFontRow {
    QString name; // without the subset prefix
    QString type;
    bool embedded = false;
};

class PdfProbe {
public:
    // Writes the bytes to `<test output>/documents/<name>.pdf` and reads them back. `ok()` is false
    // when a tool failed; `error()` says why.
    PdfProbe(const QByteArray &bytes, const QString &name);

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QString &path() const { return m_path; }

    int pageCount() const { return int(m_pages.size()); }
    const PdfPageText &page(int number) const { return m_pages.at(number - 1); } // from 1
    // pdfinfo's fields ("Title", "Pages", "Page size", ...).
    const QMap<QString, QString> &info() const { return m_info; }
    const QList<PdfFontRow> &fonts() const { return m_fonts; }
    // Every character of every word, for checks on what the file carries.
    QString allText() const;

    // Renders the pages to PNG files beside the PDF for people to look at; returns their paths.
    QStringList renderPng(int dpi = 80) const;

private:
    QString m_path;
    QString m_error;
    QList<PdfPageText> m_pages;
    QMap<QString, QString> m_info;
    QList<PdfFontRow> m_fonts;
};

} // namespace velmora::test
