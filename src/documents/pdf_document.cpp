#include "documents/pdf_document.h"

#include "documents/bidi.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// A4 portrait with 40 pt margins; the writer works in points (72 per inch).
constexpr qreal kMargin = 40;
constexpr qreal kContentWidth = 515.28;
constexpr qreal kContentHeight = 761.89;
// A heading asks for at most this much room for itself and the first rows after it.
constexpr qreal kMostKeptWithHeading = kContentHeight / 2;

constexpr qreal kBodySize = 12;
constexpr qreal kLogoHeight = PdfAssets::kDocumentLogoHeight;
constexpr qreal kLogoGap = 8;     // between the logo and the issuer's name
constexpr qreal kIssuerSize = 16;
constexpr qreal kTitleSize = 18;
constexpr qreal kFooterSize = 9;
constexpr qreal kHeaderGap = 12;   // between the two header blocks, and below them
constexpr qreal kTotalsGap = 12;   // between a total's label and its value
constexpr qreal kHeaderRule = 2;
constexpr qreal kBodyGap = 20;     // between the header rule and the body
constexpr qreal kFooterGap = 12;   // between the body and the footer
constexpr qreal kHeadingAbove = 16;
constexpr qreal kHeadingBelow = 6;
constexpr qreal kFactPadding = 3;
constexpr qreal kCellPaddingX = 6;
constexpr qreal kCellPaddingY = 5;
constexpr qreal kTableRule = 0.5;
constexpr qreal kTotalsPadding = 2;
constexpr qreal kTextAfterSection = 12; // between facts, a table or totals and a text after them
constexpr int kRowsKeptWithHeading = 2;

class BuildError {
public:
    explicit BuildError(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

using TextPtr = std::shared_ptr<PdfTextBlock>;

// An amount, a quantity or a number of digits: at most three pieces, one of them with a digit, the
// others short words such as a currency ("SAR 1,250.00", "١٢٬٥٠٠ ر.س", "2"). Such a cell is
// never broken: its column gets the width of its widest amount before any text is shared out.
bool isAmountLike(const QString &text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QStringList pieces = text.split(spaces, Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.size() > 3)
        return false;
    bool digits = false;
    for (const QString &piece : pieces) {
        const bool hasDigit = std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isDigit(); });
        if (!hasDigit && piece.size() > 4)
            return false;
        digits = digits || hasDigit;
    }
    return digits;
}

// Where a box of its own width sits in a width it is given.
qreal boxX(const PdfTextBlock &text, qreal x, qreal width, PdfSide side)
{
    if (text.fillsWidth() || side == PdfSide::left)
        return x;
    if (side == PdfSide::right)
        return x + width - text.width();
    return x + (width - text.width()) / 2;
}

// One piece of the body that is never split across pages.
struct Unit {
    qreal spaceBefore = 0; // dropped at the top of a page
    qreal height = 0;
    qreal spaceAfter = 0;  // dropped when the next unit starts a page
    // A new page starts before this unit when less than this much room remains.
    qreal conditionalBreak = 0;
    // The unit after this one must stand on the same page (a table's header row and first row).
    bool keepWithNext = false;
    // The table header row drawn above this unit when it starts a page; -1 for none.
    int repeatHeader = -1;
    bool heading = false;
    QString what; // names the unit in an error
    std::function<void(QPainter *, qreal top, bool endsPage)> draw;
};

struct Placement {
    int unit = 0;
    qreal top = 0;
    bool endsPage = false;
};

class DocumentLayout {
public:
    DocumentLayout(const PdfDocument &document, QImage logo, QPaintDevice *device)
        : m_document(document), m_theme(document.assets->theme(document.rightToLeft)),
          m_rtl(document.rightToLeft), m_device(device), m_logo(std::move(logo))
    {
    }

    void build()
    {
        layOutHeader();
        layOutFooter();
        m_bodyHeight = kContentHeight - m_bodyTop - m_footerHeight - kFooterGap;
        layOutBody();
        paginate();
    }

    int pageCount() const { return int(m_pages.size()); }

    void paint(QPainter *painter, QPdfWriter *writer) const
    {
        for (int page = 0; page < pageCount(); ++page) {
            if (page > 0)
                writer->newPage();
            paintHeader(painter);
            for (const Placement &placement : m_pages.at(size_t(page)))
                m_units.at(size_t(placement.unit)).draw(painter, m_bodyTop + placement.top, placement.endsPage);
            paintFooter(painter, page + 1);
        }
    }

private:
    // One font object for each weight and size, already resolved for the writer's resolution: every
    // text laid out in it shares its font engines instead of looking them up again (a font made for
    // each text, or one of another resolution, starts with an empty engine cache of its own).
    QFont font(bool bold, qreal size) const
    {
        const auto key = std::make_pair(bold, size);
        const auto found = m_fonts.find(key);
        if (found != m_fonts.end())
            return found->second;
        return m_fonts.emplace(key, QFont(makeFont(bold, size), m_device)).first->second;
    }

    QFont makeFont(bool bold, qreal size) const
    {
        const PdfFont &primary = bold ? m_theme.bold : m_theme.base;
        QStringList families{primary.family};
        for (const PdfFont &fallback : m_theme.fallbacks)
            if (!families.contains(fallback.family))
                families.append(fallback.family);
        QFont font;
        font.setFamilies(families);
        font.setWeight(QFont::Weight(primary.weight));
        font.setPointSizeF(size);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    TextPtr text(const QString &content, const PdfTextOptions &options = {}) const
    {
        const PdfTextStyle &style = options.style;
        const PreparedPdfText prepared = preparePdfText(content, m_rtl, options.ownDirection, options.textAlign);
        return std::make_shared<PdfTextBlock>(prepared, font(style.bold.value_or(false), style.size.value_or(kBodySize)),
                                              style.color.value_or(QColor(Qt::black)),
                                              style.lineSpacing.value_or(0), m_device);
    }

    TextPtr styledText(const QString &content, bool bold, qreal size, QColor color,
                       std::optional<PdfAlign> align = std::nullopt) const
    {
        PdfTextOptions options;
        options.style = PdfTextStyle{size, bold, color, std::nullopt};
        options.textAlign = align;
        return text(content, options);
    }

    PdfSide startSide() const { return m_rtl ? PdfSide::right : PdfSide::left; }
    PdfSide endSide() const { return m_rtl ? PdfSide::left : PdfSide::right; }

    // Header: the issuer block at the start side (logo over the issuer's name), the title block at
    // the end side (title, number, subtitle), both standing on the same bottom line.
    void layOutHeader()
    {
        // Every line of the title block aligns to the end side, a left-to-right number line in an
        // Arabic document too: the title, number and date share one edge instead of zig-zagging.
        m_title = styledText(m_document.title, true, kTitleSize, Qt::black, PdfAlign::end);
        m_number = styledText(m_document.documentNumber, false, kBodySize, pdfMutedColor(), PdfAlign::end);
        m_subtitle = styledText(m_document.subtitle, false, kBodySize, pdfMutedColor(), PdfAlign::end);
        m_issuer = styledText(m_document.issuerName, true, kIssuerSize, m_theme.brand.primary);

        qreal endWidth = 0;
        for (const TextPtr &line : {m_title, m_number, m_subtitle})
            endWidth = std::max(endWidth, line->naturalWidth());
        m_endWidth = std::min(endWidth, kContentWidth / 2);
        m_startWidth = kContentWidth - m_endWidth - kHeaderGap;
        qreal endHeight = 0;
        for (const TextPtr &line : {m_title, m_number, m_subtitle}) {
            line->layOut(m_endWidth);
            endHeight += line->height();
        }
        m_issuer->layOut(m_startWidth);
        const qreal startHeight = kLogoHeight + kLogoGap + m_issuer->height();
        m_headerRowHeight = std::max(startHeight, endHeight);
        m_startTop = m_headerRowHeight - startHeight;
        m_endTop = m_headerRowHeight - endHeight;
        m_bodyTop = m_headerRowHeight + kHeaderGap + kHeaderRule + kBodyGap;
    }

    void paintHeader(QPainter *painter) const
    {
        const qreal startX = m_rtl ? kContentWidth - m_startWidth : 0;
        const qreal endX = m_rtl ? 0 : kContentWidth - m_endWidth;

        const qreal logoWidth = kLogoHeight * m_document.assets->logoRatio;
        const QRectF logoBox(m_rtl ? startX + m_startWidth - logoWidth : startX, m_startTop, logoWidth, kLogoHeight);
        if (!m_logo.isNull()) {
            const qreal ratio = qreal(m_logo.width()) / m_logo.height();
            QSizeF size(logoBox.width(), logoBox.width() / ratio);
            if (size.height() > logoBox.height())
                size = QSizeF(logoBox.height() * ratio, logoBox.height());
            const QRectF target(logoBox.center().x() - size.width() / 2, logoBox.center().y() - size.height() / 2,
                                size.width(), size.height());
            painter->drawImage(target, m_logo);
        }
        m_issuer->draw(painter, QPointF(boxX(*m_issuer, startX, m_startWidth, startSide()),
                                        m_startTop + kLogoHeight + kLogoGap));

        qreal y = m_endTop;
        for (const TextPtr &line : {m_title, m_number, m_subtitle}) {
            line->draw(painter, QPointF(boxX(*line, endX, m_endWidth, endSide()), y));
            y += line->height();
        }

        const qreal ruleTop = m_headerRowHeight + kHeaderGap;
        painter->fillRect(QRectF(0, ruleTop, kContentWidth, kHeaderRule), m_theme.brand.primary);
    }

    TextPtr footerText(int page) const
    {
        const QString label = m_document.pageLabel ? m_document.pageLabel(page, pageCount()) : QString();
        TextPtr footer = styledText(label, false, kFooterSize, pdfMutedColor(), PdfAlign::center);
        footer->layOut(kContentWidth);
        return footer;
    }

    void layOutFooter()
    {
        // Every page's label is one short line; the height of a sample stands for all of them.
        const QString sample = m_document.pageLabel ? m_document.pageLabel(1, 1) : QString();
        TextPtr footer = styledText(sample, false, kFooterSize, pdfMutedColor(), PdfAlign::center);
        footer->layOut(kContentWidth);
        m_footerHeight = footer->height();
    }

    void paintFooter(QPainter *painter, int page) const
    {
        const TextPtr footer = footerText(page);
        footer->draw(painter, QPointF(0, kContentHeight - footer->height()));
    }

    // --- Body ---------------------------------------------------------------------------------

    void layOutBody()
    {
        const QList<PdfPart> &body = m_document.body;
        int pendingHeading = -1; // a heading whose break waits for the first rows after it
        for (qsizetype i = 0; i < body.size(); ++i) {
            const PdfPart &part = body.at(i);
            const size_t first = m_units.size();
            // A text right after facts, a table or totals keeps some room from their last row.
            const bool afterSection = i > 0 && !std::holds_alternative<PdfText>(body.at(i - 1))
                && !std::holds_alternative<PdfHeading>(body.at(i - 1));
            if (const auto *heading = std::get_if<PdfHeading>(&part)) {
                addHeading(*heading);
                const bool sectionNext = i + 1 < body.size() && !std::holds_alternative<PdfText>(body.at(i + 1))
                    && !std::holds_alternative<PdfHeading>(body.at(i + 1));
                pendingHeading = sectionNext ? int(first) : -1;
                continue;
            }
            if (const auto *text = std::get_if<PdfText>(&part))
                addText(*text, afterSection ? kTextAfterSection : 0);
            else if (const auto *facts = std::get_if<PdfFacts>(&part))
                addFacts(*facts);
            else if (const auto *table = std::get_if<PdfTable>(&part))
                addTable(*table);
            else if (const auto *totals = std::get_if<PdfTotals>(&part))
                addTotals(*totals);
            if (pendingHeading >= 0) {
                keepWithFirstRows(m_units.at(size_t(pendingHeading)), first,
                                  std::holds_alternative<PdfTable>(part) ? kRowsKeptWithHeading + 1 : kRowsKeptWithHeading);
                pendingHeading = -1;
            }
        }
    }

    // The conditional break before a heading: room for the heading and the first rows of what
    // follows (a table counts its header row too), but never more than half a page.
    void keepWithFirstRows(Unit &heading, size_t firstRow, int rows)
    {
        qreal start = 0;
        for (size_t u = firstRow; u < m_units.size() && u < firstRow + size_t(rows); ++u)
            start += m_units.at(u).height;
        const qreal headingHeight = kHeadingAbove + heading.height + kHeadingBelow;
        heading.conditionalBreak = std::min(headingHeight + start, kMostKeptWithHeading);
    }

    void addText(const PdfText &part, qreal spaceAbove)
    {
        TextPtr block = text(part.text, part.options);
        block->layOut(kContentWidth);
        const qreal x = boxX(*block, 0, kContentWidth, startSide());
        for (int line = 0; line < block->lineCount(); ++line) {
            Unit unit;
            unit.spaceBefore = line > 0 ? block->lineTop(line) - block->lineBottom(line - 1) : spaceAbove;
            unit.height = block->lineBottom(line) - block->lineTop(line);
            unit.spaceAfter = line == block->lineCount() - 1 ? part.options.spaceBelow : 0;
            unit.what = QStringLiteral("A line of text");
            unit.draw = [block, x, line](QPainter *painter, qreal top, bool) {
                block->draw(painter, QPointF(x, top - block->lineTop(line)), line, line);
            };
            m_units.push_back(std::move(unit));
        }
    }

    void addHeading(const PdfHeading &heading)
    {
        TextPtr block = styledText(heading.text, true, kBodySize, Qt::black);
        block->layOut(kContentWidth);
        Unit unit;
        unit.spaceBefore = kHeadingAbove;
        unit.heading = true;
        unit.height = block->height();
        unit.spaceAfter = kHeadingBelow;
        unit.what = QStringLiteral("A heading");
        const qreal x = boxX(*block, 0, kContentWidth, startSide());
        unit.draw = [block, x](QPainter *painter, qreal top, bool) { block->draw(painter, QPointF(x, top)); };
        m_units.push_back(std::move(unit));
    }

    void addFacts(const PdfFacts &facts)
    {
        const qreal labelWidth = kContentWidth / 3;
        const qreal valueWidth = kContentWidth - labelWidth;
        // The label stands at the start side: the right in a right-to-left document.
        const qreal labelX = m_rtl ? valueWidth : 0;
        const qreal valueX = m_rtl ? 0 : labelWidth;
        const PdfSide side = startSide();
        for (const PdfFact &fact : facts.rows) {
            TextPtr label = styledText(fact.label, false, kBodySize, pdfMutedColor());
            TextPtr value = text(fact.value);
            label->layOut(labelWidth);
            value->layOut(valueWidth);
            // Both cells start at the top; their first lines share one baseline even when one of
            // them is set in the taller Arabic font.
            const qreal baseline = std::max(label->firstBaseline(), value->firstBaseline());
            const qreal labelDown = baseline - label->firstBaseline();
            const qreal valueDown = baseline - value->firstBaseline();
            Unit unit;
            unit.height = std::max(labelDown + label->height(), valueDown + value->height()) + 2 * kFactPadding;
            unit.what = QStringLiteral("A row of facts");
            unit.draw = [=](QPainter *painter, qreal top, bool) {
                label->draw(painter, QPointF(boxX(*label, labelX, labelWidth, side), top + kFactPadding + labelDown));
                value->draw(painter, QPointF(boxX(*value, valueX, valueWidth, side), top + kFactPadding + valueDown));
            };
            m_units.push_back(std::move(unit));
        }
    }

    // Column widths that fill the table's width: every column gets at least its longest word when
    // that is possible, and the rest is shared in proportion to what each column would like.
    static QList<qreal> columnWidths(const QList<qreal> &natural, const std::function<qreal(int)> &minimum,
                                     qreal width)
    {
        const qreal wanted = std::accumulate(natural.begin(), natural.end(), 0.0);
        QList<qreal> widths(natural.size());
        if (wanted <= width || wanted <= 0) {
            for (qsizetype c = 0; c < natural.size(); ++c)
                widths[c] = wanted > 0 ? natural.at(c) * width / wanted : width / qreal(natural.size());
            return widths;
        }
        QList<qreal> least(natural.size());
        for (qsizetype c = 0; c < natural.size(); ++c)
            least[c] = std::min(minimum(int(c)), natural.at(c));
        const qreal leastSum = std::accumulate(least.begin(), least.end(), 0.0);
        if (leastSum >= width) {
            for (qsizetype c = 0; c < natural.size(); ++c)
                widths[c] = least.at(c) * width / leastSum;
            return widths;
        }
        for (qsizetype c = 0; c < natural.size(); ++c)
            widths[c] = least.at(c) + (natural.at(c) - least.at(c)) * (width - leastSum) / (wanted - leastSum);
        return widths;
    }

    void addTable(const PdfTable &table)
    {
        const int columns = int(table.columns.size());
        if (columns == 0)
            return;
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            if (table.rows.at(r).size() < columns)
                throw BuildError(QStringLiteral("Row %1 of a table has %2 cells for %3 columns")
                                     .arg(r + 1)
                                     .arg(table.rows.at(r).size())
                                     .arg(columns));
        }

        const int last = columns - 1;
        const std::optional<PdfAlign> headerAlign[2] = {m_rtl ? std::optional(PdfAlign::right) : std::nullopt,
                                                        m_rtl ? std::optional(PdfAlign::left) : std::nullopt};
        QList<TextPtr> header;
        for (int c = 0; c < columns; ++c)
            header.append(styledText(table.columns.at(c), true, kBodySize, Qt::black, headerAlign[c == last ? 1 : 0]));

        QList<QList<TextPtr>> rows;
        rows.reserve(table.rows.size());
        for (const QStringList &cells : table.rows) {
            QList<TextPtr> row;
            for (int c = 0; c < columns; ++c) {
                PdfTextOptions options;
                options.textAlign = c == last ? PdfAlign::end : PdfAlign::start;
                row.append(text(cells.at(c), options));
            }
            rows.append(std::move(row));
        }

        QList<qreal> natural(columns, 0.0);
        for (int c = 0; c < columns; ++c) {
            natural[c] = header.at(c)->naturalWidth();
            for (const auto &row : rows)
                natural[c] = std::max(natural.at(c), row.at(c)->naturalWidth());
            natural[c] += 2 * kCellPaddingX;
        }
        const auto minimum = [&](int c) {
            qreal least = header.at(c)->minimumWidth();
            for (qsizetype r = 0; r < rows.size(); ++r) {
                PdfTextBlock &cell = *rows.at(r).at(c);
                least = std::max(least, isAmountLike(table.rows.at(r).at(c)) ? cell.naturalWidth() : cell.minimumWidth());
            }
            return least + 2 * kCellPaddingX;
        };
        const QList<qreal> widths = columnWidths(natural, minimum, kContentWidth);
        // Column c's left edge; the first column stands at the right in a right-to-left document.
        QList<qreal> lefts(columns);
        qreal x = 0;
        for (int slot = 0; slot < columns; ++slot) {
            const int c = m_rtl ? columns - 1 - slot : slot;
            lefts[c] = x;
            x += widths.at(c);
        }

        struct Cell {
            TextPtr text;
            qreal x;
            qreal width;
            PdfSide side;
            bool centredVertically;
            qreal down = 0; // below the top margin, so that top cells share their first baseline
        };
        const auto rowUnit = [&](const QList<TextPtr> &texts, bool isHeader) {
            std::vector<Cell> cells;
            qreal baseline = 0;
            for (int c = 0; c < columns; ++c) {
                const qreal inner = widths.at(c) - 2 * kCellPaddingX;
                texts.at(c)->layOut(std::max<qreal>(inner, 1));
                PdfSide side = c == last ? endSide() : startSide();
                if (isHeader && !m_rtl && c != last)
                    side = PdfSide::center;
                const bool centred = isHeader || c == last;
                cells.push_back({texts.at(c), lefts.at(c) + kCellPaddingX, inner, side, centred});
                if (!centred)
                    baseline = std::max(baseline, texts.at(c)->firstBaseline());
            }
            qreal height = 0;
            for (Cell &cell : cells) {
                if (!cell.centredVertically)
                    cell.down = baseline - cell.text->firstBaseline();
                height = std::max(height, cell.down + cell.text->height());
            }
            Unit unit;
            unit.height = height + 2 * kCellPaddingY;
            const qreal rowHeight = unit.height;
            unit.draw = [cells = std::move(cells), rowHeight](QPainter *painter, qreal top, bool) {
                for (const Cell &cell : cells) {
                    const qreal y = cell.centredVertically ? top + (rowHeight - cell.text->height()) / 2
                                                           : top + kCellPaddingY + cell.down;
                    cell.text->draw(painter, QPointF(boxX(*cell.text, cell.x, cell.width, cell.side), y));
                }
            };
            return unit;
        };

        const int headerIndex = int(m_units.size());
        Unit headerUnit = rowUnit(header, true);
        headerUnit.keepWithNext = !rows.isEmpty();
        headerUnit.what = QStringLiteral("The header row of a table");
        const BrandColors brand = m_theme.brand;
        headerUnit.draw = [drawCells = std::move(headerUnit.draw), brand, height = headerUnit.height](
                              QPainter *painter, qreal top, bool endsPage) {
            painter->fillRect(QRectF(0, top, kContentWidth, height), brand.light);
            drawCells(painter, top, endsPage);
        };
        m_units.push_back(std::move(headerUnit));

        for (qsizetype r = 0; r < rows.size(); ++r) {
            Unit unit = rowUnit(rows.at(r), false);
            unit.repeatHeader = headerIndex;
            unit.what = QStringLiteral("Row %1 of a table").arg(r + 1);
            const bool lastRow = r == rows.size() - 1;
            unit.draw = [drawCells = std::move(unit.draw), height = unit.height, lastRow](
                            QPainter *painter, qreal top, bool endsPage) {
                drawCells(painter, top, endsPage);
                const QPen rule(pdfLineColor(), kTableRule);
                painter->setPen(rule);
                painter->drawLine(QLineF(0, top, kContentWidth, top));
                if (lastRow || endsPage)
                    painter->drawLine(QLineF(0, top + height, kContentWidth, top + height));
            };
            m_units.push_back(std::move(unit));
        }
    }

    void addTotals(const PdfTotals &totals)
    {
        for (const PdfTotalLine &line : totals.lines) {
            TextPtr label = styledText(line.label, line.emphasised, kBodySize, Qt::black);
            TextPtr value = styledText(line.value, line.emphasised, kBodySize, Qt::black);
            // The value is as wide as its text (at most half the line); the label takes the rest.
            value->layOut(std::min(value->naturalWidth(), kContentWidth / 2));
            const qreal valueWidth = value->width();
            const qreal labelWidth = kContentWidth - valueWidth - kTotalsGap;
            label->layOut(labelWidth);
            const qreal valueX = m_rtl ? 0 : kContentWidth - valueWidth;
            const qreal labelX = m_rtl ? kContentWidth - labelWidth : 0;
            Unit unit;
            const qreal inner = std::max(label->height(), value->height());
            unit.height = inner + 2 * kTotalsPadding;
            unit.what = QStringLiteral("A line of totals");
            const PdfSide start = startSide();
            const PdfSide end = endSide();
            unit.draw = [=](QPainter *painter, qreal top, bool) {
                label->draw(painter, QPointF(boxX(*label, labelX, labelWidth, start),
                                             top + kTotalsPadding + (inner - label->height()) / 2));
                value->draw(painter, QPointF(boxX(*value, valueX, valueWidth, end),
                                             top + kTotalsPadding + (inner - value->height()) / 2));
            };
            m_units.push_back(std::move(unit));
        }
    }

    // --- Pages --------------------------------------------------------------------------------

    void paginate()
    {
        const qreal room = m_bodyHeight;
        m_pages.assign(1, {});
        qreal y = 0;
        qreal pendingSpace = 0;
        bool pageEmpty = true;
        const auto newPage = [&] {
            m_pages.back().back().endsPage = true;
            m_pages.emplace_back();
            y = 0;
            pendingSpace = 0;
            pageEmpty = true;
        };
        const auto place = [&](int index) {
            const Unit &unit = m_units.at(size_t(index));
            const qreal top = pageEmpty ? 0 : y + pendingSpace + unit.spaceBefore;
            m_pages.back().push_back({index, top, false});
            y = top + unit.height;
            pendingSpace = unit.spaceAfter;
            pageEmpty = false;
        };

        for (int i = 0; i < int(m_units.size()); ++i) {
            const Unit &unit = m_units.at(size_t(i));
            const Unit *next = unit.keepWithNext && i + 1 < int(m_units.size()) ? &m_units.at(size_t(i + 1)) : nullptr;
            const Unit *header = unit.repeatHeader >= 0 ? &m_units.at(size_t(unit.repeatHeader)) : nullptr;

            // On an empty page: the unit, the row kept with it, or the header repeated above it.
            const qreal alone = unit.height + (next ? next->spaceBefore + next->height : 0)
                + (header ? header->height + header->spaceAfter + unit.spaceBefore : 0);
            if (alone > room)
                throw BuildError(unit.what + QStringLiteral(" is taller than a page"));

            if (!pageEmpty && unit.conditionalBreak > 0 && room - y < unit.conditionalBreak)
                newPage();
            if (!pageEmpty) {
                const qreal needed = pendingSpace + unit.spaceBefore + unit.height
                    + (next ? next->spaceBefore + next->height : 0);
                if (y + needed > room)
                    newPage();
            }
            if (pageEmpty && header)
                place(unit.repeatHeader);
            place(i);
        }
        if (!m_pages.back().empty())
            m_pages.back().back().endsPage = true;
        pullBackLoneEnding(room);
    }

    // A last page holding only a heading and one row (a table's header row and first row) is
    // merged into the page before when they fit there, the gap above the footer included: a
    // heading moves on with its first rows by the break it carries, and the tall line boxes of
    // the Arabic font (with the cells' own padding) push them over by a few points although their
    // letters fit well above the footer.
    void pullBackLoneEnding(qreal room)
    {
        if (m_pages.size() < 2)
            return;
        const std::vector<Placement> &last = m_pages.back();
        const auto unitOf = [&](const Placement &placement) -> const Unit & {
            return m_units.at(size_t(placement.unit));
        };
        const bool headingAndRow = last.size() == 2 && unitOf(last.at(0)).heading && !unitOf(last.at(1)).heading;
        const bool headingAndTableRow = last.size() == 3 && unitOf(last.at(0)).heading && unitOf(last.at(1)).keepWithNext
            && !unitOf(last.at(2)).heading;
        if (!headingAndRow && !headingAndTableRow)
            return;
        std::vector<Placement> &before = m_pages.at(m_pages.size() - 2);
        const Unit &previous = unitOf(before.back());
        qreal y = before.back().top + previous.height;
        qreal pending = previous.spaceAfter;
        std::vector<Placement> moved;
        for (const Placement &placement : last) {
            const Unit &unit = unitOf(placement);
            const qreal top = y + pending + unit.spaceBefore;
            moved.push_back({placement.unit, top, false});
            y = top + unit.height;
            pending = unit.spaceAfter;
        }
        if (y > room + kFooterGap)
            return;
        before.back().endsPage = false;
        moved.back().endsPage = true;
        before.insert(before.end(), moved.begin(), moved.end());
        m_pages.pop_back();
    }

    const PdfDocument &m_document;
    PdfTheme m_theme;
    bool m_rtl;
    QPaintDevice *m_device;

    QImage m_logo;
    TextPtr m_title, m_number, m_subtitle, m_issuer;
    qreal m_startWidth = 0, m_endWidth = 0;
    qreal m_headerRowHeight = 0, m_startTop = 0, m_endTop = 0;
    qreal m_bodyTop = 0;
    qreal m_footerHeight = 0;
    qreal m_bodyHeight = 0;

    std::vector<Unit> m_units;
    std::vector<std::vector<Placement>> m_pages;
    mutable std::map<std::pair<bool, qreal>, QFont> m_fonts;
};

QString joinNonEmpty(const QStringList &texts, const QString &separator)
{
    QStringList kept;
    for (const QString &text : texts)
        if (!text.isEmpty())
            kept.append(text);
    return kept.join(separator);
}

Err buildFailure(const QString &message)
{
    return Err{UnknownFailure::make(QStringLiteral("PDF_BUILD_FAILED"), message)};
}

} // namespace

PdfPart pdfText(QString text, PdfTextOptions options) { return PdfText{std::move(text), std::move(options)}; }
PdfPart pdfHeading(QString text) { return PdfHeading{std::move(text)}; }
PdfPart pdfFacts(QList<PdfFact> rows) { return PdfFacts{std::move(rows)}; }
PdfPart pdfTable(QStringList columns, QList<QStringList> rows) { return PdfTable{std::move(columns), std::move(rows)}; }
PdfPart pdfTotals(QList<PdfTotalLine> lines) { return PdfTotals{std::move(lines)}; }

QString pdfList(const QStringList &texts, bool rightToLeft)
{
    return joinNonEmpty(texts, rightToLeft ? QStringLiteral("\u060C ") : QStringLiteral(", "));
}

QString pdfDetails(const QStringList &texts, bool rightToLeft)
{
    return joinNonEmpty(texts, rightToLeft ? QStringLiteral("\u060C ") : QStringLiteral(" \u00B7 "));
}

Result<QByteArray> buildPdf(const PdfDocument &document)
{
    if (!document.assets)
        return buildFailure(QStringLiteral("The document has no assets"));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
    writer.setTitle(withoutDirectionControls(document.documentNumber));
    writer.setCreator(QStringLiteral("Velmora Events"));

    DocumentLayout layout(document, document.assets->documentLogo, &writer);
    try {
        layout.build();
    } catch (const BuildError &error) {
        return buildFailure(error.message());
    }

    QPainter painter;
    if (!painter.begin(&writer))
        return buildFailure(QStringLiteral("The PDF writer could not start"));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    layout.paint(&painter, &writer);
    painter.end();
    buffer.close();
    return Ok{bytes};
}

} // namespace velmora
