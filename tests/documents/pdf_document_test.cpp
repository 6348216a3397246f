/*
 * Builds invoices, receipts, contracts and payslips as PDF bytes, reads the bytes back with
 * PdfProbe and checks where single words landed on the page. The usual path is a content struct
 * plus frame(), turned into a PdfDocument by a function such as invoiceDocument, then built(),
 * then a probe whose pages give words with boxes in points. Layout rules that need exact control
 * over the parts go through plainDocument instead. The functions share m_assets, which
 * initTestCase must load before the rest can build a document. Because positions are looked up by
 * text, the sample data gives the words that are measured a spelling that occurs once where it is
 * searched.
 */
#include "assets/assets.h"
#include "documents/bidi.h"
#include "documents/pdf_documents.h"
#include "documents/pdf_probe.h"
#include "support/test_support.h"

#include <QLocale>
#include <QRegularExpression>

using namespace velmora;
using velmora::test::PdfProbe;
using velmora::test::PdfWord;

namespace {

// Page geometry as poppler reports it: points from the top-left corner of the page.
constexpr qreal kLeft = 40;
// The text area is 515.28 points wide between margins of 40, so the right edge is x = 555.28 and
// the centre x = 297.64. An A4 page is 595.28 wide, which leaves the same 40 points on the right.
constexpr qreal kRight = 40 + 515.28;
constexpr qreal kPageCentre = 40 + 515.28 / 2;
// Edges are compared to within one point rather than exactly, since glyph boxes do not start and
// end precisely on the layout's edges.
constexpr qreal kTolerance = 1.0;

// Page 2 of a three-page document gives "Page 2 of 3". Several tests look up the words "Page" and
// the count on their own, so the wording here and those lookups have to change together.
QString englishLabel(int page, int count) { return QStringLiteral("Page %1 of %2").arg(page).arg(count); }

// Both numbers go through the Arabic locale, so they come out in Arabic-Indic digits: page 2 of 3
// gives "صفحة ٢ من ٣", the line the Arabic invoice test expects in its footer.
QString arabicLabel(int page, int count)
{
    const QLocale arabic(QLocale::Arabic);
    return QStringLiteral("صفحة ") + arabic.toString(page) + QStringLiteral(" من ") + arabic.toString(count);
}

// The page (from 1) holding the only word with this text, or 0.
int pageOf(const PdfProbe &probe, const QString &text)
{
    // Zero means not seen yet. It is also the result when no page holds the word, which is why
    // callers test for a page above 0.
    int found = 0;
    for (int p = 1; p <= probe.pageCount(); ++p) {
        const int here = int(probe.page(p).find(text).size());
        // A second hit, on the same page or on a later one, gives -1 instead of a page, so an
        // ambiguous word cannot pass as a position. This relies on find matching whole words: if
        // it matched prefixes, "Item1" would also hit "Item10" and the row checks would fail.
        if (here > 1 || (here == 1 && found != 0))
            return -1;
        if (here == 1)
            found = p;
    }
    return found;
}

// Each line starts with its own numbered word and the lines are joined without a trailing break.
// The last of 30 lines can therefore be found as "Filler30", and the count alone decides how far
// down the page the following part begins.
QString fillerLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("Filler%1 line of text").arg(i));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data fills the
// table of cases for the slot of the same name without that ending.
class PdfDocumentTest : public QObject {
    Q_OBJECT
private:
    // Set once in initTestCase and handed to each document that the helpers below create. It is
    // const, so no test can change the fonts or colours another one relies on.
    std::shared_ptr<const PdfAssets> m_assets;

    // The page label follows the reading direction, so an Arabic frame also numbers its pages in
    // Arabic-Indic digits. The issuer may be left empty when only the list of parts is examined
    // and no PDF is built.
    PdfFrame frame(bool rightToLeft, QString issuer) const
    {
        return PdfFrame{m_assets, std::move(issuer), rightToLeft,
                        rightToLeft ? PdfPageLabel(arabicLabel) : PdfPageLabel(englishLabel)};
    }

    // Skips the invoice and contract functions and takes the body parts as given, so a test
    // decides exactly what stands above a page break. The English label puts the word "Page" in
    // the footer, which the heading test uses to measure the free space above it.
    PdfDocument plainDocument(QList<PdfPart> body) const
    {
        PdfDocument document;
        document.assets = m_assets;
        document.body = std::move(body);
        document.documentNumber = QStringLiteral("TEST-1");
        document.issuerName = QStringLiteral("Velmora Halls");
        document.pageLabel = englishLabel;
        document.title = QStringLiteral("Test");
        document.subtitle = QStringLiteral("Subtitle");
        return document;
    }

    // A failed build is logged and comes back as empty bytes, so the reason appears in the output
    // next to the check that fails afterwards. Tests that examine the result of a build itself
    // call buildPdf directly.
    static QByteArray built(const PdfDocument &document)
    {
        const Result<QByteArray> bytes = buildPdf(document);
        if (bytes.isErr()) {
            qWarning().noquote() << bytes.toString();
            return {};
        }
        return bytes.value();
    }

    // Row i carries "Item" and "A" with the same number in its first and last cells, so row 7 is
    // found by "Item7" and "A7". That allows a test to check both ends of a row without knowing
    // its height. The quantities and prices are the same in each row and cannot be used to find
    // one.
    static PdfTableContent items(int count, bool arabic)
    {
        const QLocale arabicDigits(QLocale::Arabic);
        PdfTableContent table;
        table.columns = arabic ? QStringList{QStringLiteral("الوصف"), QStringLiteral("الكمية"), QStringLiteral("السعر"),
                                             QStringLiteral("المبلغ")}
                               : QStringList{QStringLiteral("Description"), QStringLiteral("Qty"),
                                             QStringLiteral("Unit price"), QStringLiteral("Amount")};
        for (int i = 1; i <= count; ++i) {
            if (arabic)
                table.rows.append({QStringLiteral("بوفيه عشاء Item%1").arg(i), arabicDigits.toString(5),
                                   arabicDigits.toString(150), QStringLiteral("A%1").arg(i)});
            else
                table.rows.append({QStringLiteral("Item%1 catering (Gold menu)").arg(i), QStringLiteral("2"),
                                   QStringLiteral("SAR 150.00"), QStringLiteral("A%1").arg(i)});
        }
        return table;
    }

private Q_SLOTS:
    // Qt Test runs this slot before the others and skips them if it fails, so the tests can use
    // m_assets without a null check.
    void initTestCase()
    {
        auto loaded = PdfAssets::load();
        QVERIFY2(loaded.isOk(), qPrintable(loaded.toString()));
        m_assets = loaded.value();
    }

    void assetsAndThemes()
    {
        QCOMPARE(m_assets->regular.family, QStringLiteral("Poppins"));
        QCOMPARE(m_assets->arabicBold.family, QStringLiteral("Amiri"));
        QCOMPARE(m_assets->logo.size(), QSize(1202, 473));
        // The ratio is width divided by height, here about 2.54. Swapping the two would give about
        // 0.39 and distort any logo box computed from it.
        QCOMPARE(m_assets->logoRatio, 1202.0 / 473.0);
        // rgba() gives the value as alpha, red, green, blue, so the leading FF means that the
        // colour must be fully opaque as well as have the right hue.
        QCOMPARE(m_assets->brand.primary.rgba(), 0xFF1B6B78u);
        QCOMPARE(m_assets->brand.light.rgba(), 0xFFEBF5F6u);

        // The two themes mirror each other: each takes its base and bold fonts from one script and
        // lists the regular and bold fonts of the other as fallbacks. The fallbacks are what let
        // an Arabic customer name appear in an English invoice.
        const PdfTheme english = m_assets->theme(false);
        QCOMPARE(english.base, m_assets->regular);
        QCOMPARE(english.bold, m_assets->semiBold);
        QCOMPARE(english.fallbacks, (QList<PdfFont>{m_assets->arabicRegular, m_assets->arabicBold}));
        const PdfTheme arabic = m_assets->theme(true);
        QCOMPARE(arabic.base, m_assets->arabicRegular);
        QCOMPARE(arabic.bold, m_assets->arabicBold);
        QCOMPARE(arabic.fallbacks, (QList<PdfFont>{m_assets->regular, m_assets->semiBold}));
    }

    void missingAssetsFailTheLoad_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("logo") << QStringLiteral("brand/velmora_events_logo.png");
        QTest::newRow("arabic bold") << QStringLiteral("fonts/amiri/Amiri-Bold.ttf");
    }
    void missingAssetsFailTheLoad()
    {
        QFETCH(QString, broken);
        // Each asset is broken in two ways, once with no bytes and once with bytes that are no
        // font or image. Both must give the same code and name the path, so a file that cannot be
        // decoded counts as missing too.
        for (const QByteArray &replacement : {QByteArray(), QByteArray("not a font or image")}) {
            // Only the path under test is replaced and the rest is read as usual. The failure can
            // then come from that one asset alone, and the path in the message proves it.
            const auto result = PdfAssets::load([&](const QString &path) {
                return path == broken ? replacement : assets::read(path);
            });
            QVERIFY(result.isErr());
            QCOMPARE(result.failure()->code(), std::optional<QString>(QStringLiteral("PDF_ASSET_MISSING")));
            QVERIFY(result.failure()->message()->contains(broken));
        }
    }

    void listsAndDetails_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("details");
        QTest::newRow("empty middle") << QStringList{"Hall A", "", "Garden"} << false << QStringLiteral("Hall A, Garden")
                                      << QStringLiteral("Hall A · Garden");
        QTest::newRow("arabic") << QStringList{"قاعة", "", "حديقة"} << true << QStringLiteral("قاعة، حديقة")
                                << QStringLiteral("قاعة، حديقة");
        // Only empty texts are dropped; a single space counts as content. "a" and " " are
        // therefore joined to "a", the separator ", " and the space, which leaves two spaces after
        // the comma.
        QTest::newRow("spaces are kept") << QStringList{"a", " "} << false << QStringLiteral("a,  ") << QStringLiteral("a ·  ");
        QTest::newRow("nothing") << QStringList{"", ""} << false << QString() << QString();
    }
    void listsAndDetails()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, rightToLeft);
        QTEST(pdfList(texts, rightToLeft), "list");
        QTEST(pdfDetails(texts, rightToLeft), "details");
    }

    // An English invoice whose item table runs over three pages.
    void englishInvoiceOverThreePages()
    {
        InvoicePdf invoice;
        invoice.title = QStringLiteral("Tax invoice");
        invoice.invoiceNumber = QStringLiteral("INV-2024-0042");
        invoice.issueDate = QStringLiteral("14 May 2024");
        invoice.facts = {{QStringLiteral("Customer"), QStringLiteral("سارة حداد")},
                         {QStringLiteral("Event"), QStringLiteral("Wedding reception")},
                         {QStringLiteral("Hall"), QStringLiteral("Grand Hall")}};
        invoice.itemsHeading = QStringLiteral("Items");
        // With 55 rows the table has a first, a middle and a last page, which the checks below
        // need. A change in row height or margins can alter the page count without any rule being
        // broken, and then this number has to be adjusted.
        invoice.items = items(55, false);
        invoice.totalHeading = QStringLiteral("Total");
        invoice.totals = {{QStringLiteral("Subtotal"), QStringLiteral("SAR 16,500.00"), false},
                          {QStringLiteral("Grand total"), QStringLiteral("SAR 18,975.00"), true}};
        const QByteArray bytes = built(invoiceDocument(frame(false, QStringLiteral("Velmora Halls")), invoice));
        QVERIFY(!bytes.isEmpty());

        PdfProbe probe(bytes, QStringLiteral("english_invoice"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        probe.renderPng();
        QCOMPARE(probe.pageCount(), 3);
        QCOMPARE(probe.info().value(QStringLiteral("Pages")), QStringLiteral("3"));
        // The Title property is the invoice number, not the visible heading "Tax invoice".
        QCOMPARE(probe.info().value(QStringLiteral("Title")), QStringLiteral("INV-2024-0042"));
        QVERIFY(probe.info().value(QStringLiteral("Page size")).contains(QStringLiteral("A4")));
        QVERIFY(!probe.info().value(QStringLiteral("CreationDate")).isEmpty());
        QStringList fontNames;
        // An embedded font travels inside the file, so the text looks the same on a machine where
        // Poppins or Amiri is not installed.
        for (const auto &font : probe.fonts()) {
            QVERIFY2(font.embedded, qPrintable(font.name));
            fontNames.append(font.name);
        }
        QVERIFY(fontNames.contains(QStringLiteral("Poppins-Regular")));
        QVERIFY(fontNames.contains(QStringLiteral("Poppins-SemiBold")));
        QVERIFY(fontNames.contains(QStringLiteral("Amiri-Regular"))); // the Arabic customer name

        // Every row stands whole on one page, in order; the header row opens every page.
        int previousPage = 1;
        // pageOf gives 0 for a lost row and -1 for a repeated one, so the check for a page above 0
        // catches both. Looking up the first and the last cell separately shows that a row was not
        // torn apart at a page break.
        for (int i = 1; i <= 55; ++i) {
            const int page = pageOf(probe, QStringLiteral("Item%1").arg(i));
            QVERIFY2(page > 0, qPrintable(QStringLiteral("row %1").arg(i)));
            QVERIFY(page >= previousPage);
            QCOMPARE(pageOf(probe, QStringLiteral("A%1").arg(i)), page);
            const PdfWord description = probe.page(page).only(QStringLiteral("Item%1").arg(i));
            const PdfWord amount = probe.page(page).only(QStringLiteral("A%1").arg(i));
            // Equal tops, to within a point, show that the first and last cells of a row start on
            // the same line.
            QVERIFY(qAbs(description.box.top() - amount.box.top()) < kTolerance);
            // The last column is aligned to the right, inside its 6-point margin.
            QVERIFY(qAbs(amount.box.right() - (kRight - 6)) < kTolerance);
            previousPage = page;
        }
        // The last row has to reach page 3. Without this, a third page holding only the totals
        // would satisfy the loop above.
        QCOMPARE(previousPage, 3);
        for (int page = 1; page <= 3; ++page) {
            QCOMPARE(probe.page(page).find(QStringLiteral("Description")).size(), 1);
            const PdfWord header = probe.page(page).only(QStringLiteral("Amount"));
            // The pattern wants digits after "Item" and nothing else. This leaves out the section
            // heading "Items", which belongs above the header row on page 1 and would otherwise
            // fail the check.
            for (const PdfWord &word : probe.page(page).words)
                if (QRegularExpression(QStringLiteral("^Item\\d+$")).match(word.text).hasMatch())
                    QVERIFY(word.box.top() > header.box.bottom());
            // The header of every page.
            QCOMPARE(probe.page(page).find(QStringLiteral("INV-2024-0042")).size(), 1);
        }

        // Footer of page 2, centred at the bottom.
        QVERIFY(probe.page(2).hasLine(QStringLiteral("Page 2 of 3")));
        const PdfWord page = probe.page(2).only(QStringLiteral("Page"));
        // The footer line is measured from its first and last words. The "2" in its middle would
        // not do, because each quantity cell on the page is a "2" as well and only() needs a word
        // that occurs once.
        const PdfWord count = probe.page(2).only(QStringLiteral("3"));
        // An A4 page is about 842 points high and y grows downwards, so a top beyond 780 lies in
        // the lowest 62 points.
        QVERIFY(page.box.top() > 780);
        QVERIFY(qAbs((page.box.left() + count.box.right()) / 2 - kPageCentre) < kTolerance);

        // The header: issuer at the left under the logo, title block at the right.
        const PdfWord issuer = probe.page(1).only(QStringLiteral("Velmora"));
        QVERIFY(qAbs(issuer.box.left() - kLeft) < kTolerance);
        // Text aligned to the right is measured by the right edge of its last word, text aligned
        // to the left by the left edge of its first word. "invoice" therefore stands for the whole
        // title.
        QVERIFY(qAbs(probe.page(1).only(QStringLiteral("invoice")).box.right() - kRight) < kTolerance);
        QVERIFY(qAbs(probe.page(1).only(QStringLiteral("INV-2024-0042")).box.right() - kRight) < kTolerance);

        // Facts: labels at the left; an Arabic name in a value is aligned to the left of its column.
        QVERIFY(qAbs(probe.page(1).only(QStringLiteral("Customer")).box.left() - kLeft) < kTolerance);
        const PdfWord sara = probe.page(1).only(QStringLiteral("سارة"));
        const PdfWord haddad = probe.page(1).only(QStringLiteral("حداد"));
        // The labels take a third of the width, 515.28 / 3 = 171.76 points, so the values start at
        // x = 211.76. The second name is the one measured because it ends the right-to-left text
        // and so stands leftmost.
        QVERIFY(qAbs(haddad.box.left() - (kLeft + 515.28 / 3)) < kTolerance);
        QVERIFY(sara.box.left() > haddad.box.right()); // read right to left

        // Totals: labels at the left, values at the right, after the table.
        QCOMPARE(pageOf(probe, QStringLiteral("18,975.00")), 3);
        QVERIFY(qAbs(probe.page(3).only(QStringLiteral("18,975.00")).box.right() - kRight) < kTolerance);
        QVERIFY(qAbs(probe.page(3).only(QStringLiteral("Grand")).box.left() - kLeft) < kTolerance);
    }

    // A heading followed by facts, a table or totals never stays alone at the bottom of a page; a
    // heading followed by text may.
    void headingsKeepTheirFirstRows()
    {
        // The two flags record that the scan below really met the cases of interest. Without them
        // the test would still pass if no filler count ever brought a heading close to the page's
        // end.
        bool movedAlthoughItFit = false;
        bool textHeadingStayedLast = false;
        // Each step adds one line above the heading and pushes it a little further down. Somewhere
        // in this range the page break passes through the heading and its rows, so the exact line
        // height need not be known here.
        for (int filler = 28; filler <= 38; ++filler) {
            const QByteArray withFacts = built(plainDocument({
                pdfText(fillerLines(filler)),
                pdfHeading(QStringLiteral("Payment summary")),
                pdfFacts({{QStringLiteral("Paid"), QStringLiteral("First1")},
                          {QStringLiteral("Method"), QStringLiteral("Second2")},
                          {QStringLiteral("Note"), QStringLiteral("Third3")}}),
            }));
            PdfProbe facts(withFacts, QStringLiteral("heading_facts"));
            QVERIFY2(facts.ok(), qPrintable(facts.error()));
            const int headingPage = pageOf(facts, QStringLiteral("summary"));
            QVERIFY(headingPage > 0);
            // Only the first two rows are held to the heading's page. Where the third one lands is
            // left open.
            QCOMPARE(pageOf(facts, QStringLiteral("First1")), headingPage);
            QCOMPARE(pageOf(facts, QStringLiteral("Second2")), headingPage);
            const int lastFillerPage = pageOf(facts, QStringLiteral("Filler%1").arg(filler));
            // The interesting case is a page break exactly between the last filler line and the
            // heading. If the last filler line is on page 2 itself, the heading is there simply
            // because the text is.
            if (headingPage == 2 && lastFillerPage == 1) {
                // Room left under the last filler line, above the footer's gap.
                const qreal bottom = facts.page(1).only(QStringLiteral("Filler%1").arg(filler)).box.bottom();
                const qreal footerTop = facts.page(1).only(QStringLiteral("Page")).box.top();
                // The sum is 46, so with the 12 for the gap more than 58 points must lie between
                // the last filler line and the footer. A heading that moved on despite that much
                // room did so for the sake of its rows, not for lack of space of its own.
                if (footerTop - 12 - bottom > 16 + 20 + 6 + 4)
                    movedAlthoughItFit = true;
            }

            const QByteArray withText = built(plainDocument({
                pdfText(fillerLines(filler)),
                pdfHeading(QStringLiteral("Closing notes")),
                pdfText(QStringLiteral("Afterwards text")),
            }));
            PdfProbe text(withText, QStringLiteral("heading_text"));
            QVERIFY2(text.ok(), qPrintable(text.error()));
            // The reverse case: a plain text after the heading does not hold it back, so the
            // heading may end page 1 while its text starts page 2.
            if (pageOf(text, QStringLiteral("notes")) == 1 && pageOf(text, QStringLiteral("Afterwards")) == 2)
                textHeadingStayedLast = true;
        }
        QVERIFY(movedAlthoughItFit);
        QVERIFY(textHeadingStayedLast);
    }

    // When a heading and the first rows after it are taller than half a page, the heading only
    // asks for half a page.
    void headingBreakAsksAtMostHalfAPage()
    {
        QStringList tall;
        // Together with its marker line, each value below has 15 lines. "Tall1" and "Tall2" stand
        // in the first line of their rows, so they show the page on which each row begins.
        for (int i = 0; i < 14; ++i)
            tall.append(QStringLiteral("line"));
        const auto document = [&](int filler) {
            return plainDocument({
                pdfText(fillerLines(filler)),
                pdfHeading(QStringLiteral("Long facts")),
                pdfFacts({{QStringLiteral("One"), QStringLiteral("Tall1\n") + tall.join('\n')},
                          {QStringLiteral("Two"), QStringLiteral("Tall2\n") + tall.join('\n')}}),
            });
        };
        // About 500 points remain: more than half a page, less than the heading and both rows.
        PdfProbe stays(built(document(8)), QStringLiteral("heading_half_page_stays"));
        QVERIFY2(stays.ok(), qPrintable(stays.error()));
        // The heading and the first row stay while the second row goes to page 2. Had the heading
        // asked for its own height plus both rows, it would have moved as well, so this split
        // shows that the request was capped.
        QCOMPARE(pageOf(stays, QStringLiteral("facts")), 1);
        QCOMPARE(pageOf(stays, QStringLiteral("Tall1")), 1);
        QCOMPARE(pageOf(stays, QStringLiteral("Tall2")), 2);
        // About 330 points remain: less than half a page, so the heading moves on.
        PdfProbe moves(built(document(18)), QStringLiteral("heading_half_page_moves"));
        QVERIFY2(moves.ok(), qPrintable(moves.error()));
        QCOMPARE(pageOf(moves, QStringLiteral("facts")), 2);
        QCOMPARE(pageOf(moves, QStringLiteral("Tall1")), 2);
    }

    // An Arabic receipt: mirrored header and facts, Latin references kept left to right.
    void arabicReceipt()
    {
        ReceiptPdf receipt;
        receipt.title = QStringLiteral("إيصال دفع رسمي لحجز القاعة");
        receipt.receiptNumber = QStringLiteral("RC-2024-0017");
        receipt.paymentDate = QStringLiteral("١٤ مايو ٢٠٢٤");
        // The first value comes wrapped in a right-to-left embedding and the second in a
        // left-to-right isolate. Both pairs are invisible controls that must steer the layout at
        // most and not end up in the file's text.
        receipt.facts = {{QStringLiteral("العميل"), QStringLiteral("\u202Bسارة حداد\u202C")},
                         {QStringLiteral("مرجع الحجز"), QStringLiteral("\u2066BK-7781\u2069")},
                         {QStringLiteral("طريقة الدفع"), QStringLiteral("نقدا")}};
        receipt.summaryHeading = QStringLiteral("ملخص الدفعة");
        receipt.totals = {{QStringLiteral("المبلغ المدفوع"), QStringLiteral("SAR 1,250.00"), false},
                          {QStringLiteral("الإجمالي"), QStringLiteral("١٬٢٥٠٫٠٠ ر.س"), true}};
        const QByteArray bytes = built(receiptDocument(frame(true, QStringLiteral("قاعات الندى")), receipt));
        QVERIFY(!bytes.isEmpty());

        PdfProbe probe(bytes, QStringLiteral("arabic_receipt"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        probe.renderPng();
        QCOMPARE(probe.pageCount(), 1);
        QCOMPARE(probe.info().value(QStringLiteral("Title")), QStringLiteral("RC-2024-0017"));
        QStringList fontNames;
        for (const auto &font : probe.fonts())
            fontNames.append(font.name);
        QVERIFY(fontNames.contains(QStringLiteral("Amiri-Regular")));
        QVERIFY(fontNames.contains(QStringLiteral("Amiri-Bold")));
        const auto &page = probe.page(1);

        // No direction control that came with the texts reaches the file.
        QCOMPARE(withoutDirectionControls(probe.allText()), probe.allText());

        // A reader takes each Arabic word whole, not letter by letter.
        QVERIFY(page.readerWords.contains(QStringLiteral("العميل")));
        QVERIFY(page.readerWords.contains(QStringLiteral("حداد")));

        // Facts: the labels at the right, the values to their left.
        const PdfWord customer = page.only(QStringLiteral("العميل"));
        QVERIFY(qAbs(customer.box.right() - kRight) < kTolerance);
        QVERIFY(page.only(QStringLiteral("سارة")).box.right() < customer.box.left());
        // The Latin reference reads left to right and stands at the right edge of the value column.
        const PdfWord reference = page.only(QStringLiteral("BK-7781"));
        // The facts are mirrored: the labels take the right third, so the value column ends at
        // 555.28 - 171.76 = 383.52. The reference lines up there although it reads left to right
        // itself.
        QVERIFY(qAbs(reference.box.right() - (kRight - 515.28 / 3)) < kTolerance);
        QVERIFY(page.only(QStringLiteral("سارة")).box.left() > page.only(QStringLiteral("حداد")).box.right());

        // Header: the issuer block at the right, the title block at the left. Every line of the
        // title block ends at the block's end edge (the left), the left-to-right number line too,
        // so title, number and date share one edge.
        QVERIFY(qAbs(page.only(QStringLiteral("قاعات")).box.right() - kRight) < kTolerance);
        // In a right-to-left line the last word stands leftmost. The last word of the title and
        // the year of the date are therefore the ones to measure against the left edge.
        const PdfWord titleEnd = page.only(QStringLiteral("القاعة"));
        const PdfWord number = page.only(QStringLiteral("RC-2024-0017"));
        const PdfWord year = page.only(QStringLiteral("٢٠٢٤"));
        QVERIFY(qAbs(titleEnd.box.left() - kLeft) < kTolerance);
        QVERIFY(qAbs(number.box.left() - kLeft) < kTolerance);
        QVERIFY(qAbs(year.box.left() - kLeft) < kTolerance);
        // Title, number and date must follow each other downwards. The boxes may overlap by up to
        // a point, since a font's box can reach slightly past its line.
        QVERIFY(titleEnd.box.bottom() <= number.box.top() + kTolerance);
        QVERIFY(number.box.bottom() <= year.box.top() + kTolerance);

        // Totals: labels at the right, amounts at the left.
        QVERIFY(qAbs(page.only(QStringLiteral("الإجمالي")).box.right() - kRight) < kTolerance);
        QVERIFY(qAbs(page.only(QStringLiteral("SAR")).box.left() - kLeft) < kTolerance);
        QVERIFY(page.only(QStringLiteral("1,250.00")).box.left() > page.only(QStringLiteral("SAR")).box.right());
        // The Arabic amount reads right to left from the number, its currency at the left edge.
        const PdfWord amount = page.only(QStringLiteral("١٬٢٥٠٫٠٠"));
        // The currency is found by its place instead of its text: the leftmost word whose middle
        // lies within 2 points of the number's height marks the start of the line. Starting from
        // the number itself means that a line without a currency fails the last check, which wants
        // more than 10 points between the two.
        qreal lineLeft = amount.box.left();
        for (const PdfWord &word : page.words)
            if (qAbs(word.box.center().y() - amount.box.center().y()) < 2)
                lineLeft = std::min(lineLeft, word.box.left());
        QVERIFY(qAbs(lineLeft - kLeft) < kTolerance);
        QVERIFY(amount.box.left() > lineLeft + 10);
        QCOMPARE(page.lineWith(page.only(QStringLiteral("صفحة")), true), QStringLiteral("صفحة ١ من ١"));
    }

    // An Arabic invoice over three pages: the table's columns mirrored, the footer in Arabic-Indic
    // digits.
    void arabicInvoiceOverThreePages()
    {
        InvoicePdf invoice;
        invoice.title = QStringLiteral("فاتورة ضريبية");
        invoice.invoiceNumber = QStringLiteral("INV-2024-0043");
        invoice.issueDate = QStringLiteral("١٤ مايو ٢٠٢٤");
        invoice.facts = {{QStringLiteral("العميل"), QStringLiteral("Sara Haddad")}};
        invoice.itemsHeading = QStringLiteral("البنود");
        // The checks for page 2 and the loop over the pages rely on these 45 rows filling exactly
        // three pages.
        invoice.items = items(45, true);
        invoice.totalHeading = QStringLiteral("الإجمالي");
        invoice.totals = {{QStringLiteral("الإجمالي"), QStringLiteral("١٨٬٠٠٠ ر.س"), true}};
        const QByteArray bytes = built(invoiceDocument(frame(true, QStringLiteral("قاعات الندى")), invoice));
        PdfProbe probe(bytes, QStringLiteral("arabic_invoice"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        probe.renderPng();
        QCOMPARE(probe.pageCount(), 3);

        // "صفحة ٢ من ٣", read from the right.
        const auto &second = probe.page(2);
        const PdfWord word = second.only(QStringLiteral("صفحة"));
        QCOMPARE(second.lineWith(word, true), QStringLiteral("صفحة ٢ من ٣"));
        // The page number and the count can be looked up as lone words because the quantities in
        // this table are ٥ and the prices ١٥٠, so neither digit stands alone in a cell.
        const PdfWord page = second.only(QStringLiteral("٢"));
        const PdfWord of = second.only(QStringLiteral("من"));
        const PdfWord count = second.only(QStringLiteral("٣"));
        // Four words in decreasing x order: the label, the page, "من" and the count. Checking each
        // neighbouring pair proves the visual order, independent of how the probe joins words into
        // a line.
        QVERIFY(word.box.left() > page.box.right());
        QVERIFY(page.box.left() > of.box.right());
        QVERIFY(of.box.left() > count.box.right());
        QVERIFY(word.box.top() > 780);

        for (int p = 1; p <= 3; ++p) {
            const auto &text = probe.page(p);
            // The header row repeats; the first column stands at the right.
            const PdfWord description = text.only(QStringLiteral("الوصف"));
            QVERIFY(description.box.left() > kPageCentre);
            QVERIFY(text.only(QStringLiteral("المبلغ")).box.right() < kPageCentre);
            // Body cells: the first column aligned right, the last column aligned left.
            const QList<PdfWord> firstColumn = text.find(QStringLiteral("بوفيه"));
            QVERIFY(!firstColumn.isEmpty());
            for (const PdfWord &cell : firstColumn)
                QVERIFY(qAbs(cell.box.right() - (kRight - 6)) < kTolerance);
            for (const PdfWord &cell : text.words)
                if (QRegularExpression(QStringLiteral("^A\\d+$")).match(cell.text).hasMatch())
                    QVERIFY(qAbs(cell.box.left() - (kLeft + 6)) < kTolerance);
        }
    }

    // An amount never breaks between its currency and its number, however long a description
    // is: the number columns get the width of their widest amount first.
    void amountsStayOnOneLine_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("English invoice") << false;
        QTest::newRow("Arabic invoice") << true;
    }
    void amountsStayOnOneLine()
    {
        QFETCH(bool, rightToLeft);
        InvoicePdf invoice;
        invoice.title = rightToLeft ? QStringLiteral("فاتورة ضريبية") : QStringLiteral("Tax invoice");
        invoice.invoiceNumber = QStringLiteral("INV-2024-0050");
        invoice.issueDate = QStringLiteral("14 May 2024");
        invoice.itemsHeading = rightToLeft ? QStringLiteral("البنود") : QStringLiteral("Items");
        invoice.items.columns = rightToLeft ? QStringList{QStringLiteral("الوصف"), QStringLiteral("الكمية"),
                                                          QStringLiteral("السعر"), QStringLiteral("المبلغ")}
                                            : QStringList{QStringLiteral("Description"), QStringLiteral("Qty"),
                                                          QStringLiteral("Unit price"), QStringLiteral("Amount")};
        QStringList longWords;
        for (int i = 0; i < 40; ++i)
            longWords.append(QStringLiteral("decoration"));
        // Row 2 gets 40 long words as its description, which presses hardest on the other columns.
        // Its price is "EGP 2,250.00" and its amount "EGP 3,500.00"; over the four rows the eight
        // numbers all differ, so only() can find each of them.
        for (int i = 1; i <= 4; ++i)
            invoice.items.rows.append({i == 2 ? longWords.join(QLatin1Char(' ')) : QStringLiteral("Item%1").arg(i),
                                       QStringLiteral("2"), QStringLiteral("EGP %1,250.00").arg(i),
                                       QStringLiteral("EGP %1,500.00").arg(i + 1)});
        invoice.totalHeading = rightToLeft ? QStringLiteral("الإجمالي") : QStringLiteral("Total");
        invoice.totals = {{rightToLeft ? QStringLiteral("الإجمالي") : QStringLiteral("Total"),
                           QStringLiteral("EGP 14,000.00"), true}};
        PdfProbe probe(built(invoiceDocument(frame(rightToLeft, QStringLiteral("Velmora Halls")), invoice)),
                       rightToLeft ? QStringLiteral("arabic_invoice_amounts") : QStringLiteral("english_invoice_amounts"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        probe.renderPng();
        const auto &page = probe.page(1);
        for (int i = 1; i <= 4; ++i) {
            for (const QString &amount : {QStringLiteral("%1,250.00").arg(i), QStringLiteral("%1,500.00").arg(i + 1)}) {
                const PdfWord number = page.only(amount);
                // The currency stands on the number's line, right before it (left to right).
                bool currencyBeside = false;
                // "EGP" occurs many times, so the one that belongs to a number is found by
                // position: middles within 2 points of each other, its right edge before the
                // number and a gap under 8 points. If an amount broke, its currency would stand on
                // another line and no word would match.
                for (const PdfWord &word : page.find(QStringLiteral("EGP")))
                    currencyBeside = currencyBeside
                        || (qAbs(word.box.center().y() - number.box.center().y()) < 2 && word.box.right() < number.box.left()
                            && number.box.left() - word.box.right() < 8);
                QVERIFY2(currencyBeside, qPrintable(amount));
            }
        }
    }

    // A text after facts (the terms after a contract's parties) keeps some room from them.
    void textAfterFactsKeepsItsDistance()
    {
        ContractPdf contract;
        contract.title = QStringLiteral("Event contract");
        contract.contractNumber = QStringLiteral("CT-0010");
        contract.versionLabel = QStringLiteral("Version 1");
        contract.bookingReference = QStringLiteral("BK-7782");
        contract.parties = {{QStringLiteral("Customer"), QStringLiteral("Sara Haddad")},
                            {QStringLiteral("Venue"), QStringLiteral("Palace")}};
        contract.terms = QStringLiteral("Deposit terms apply.");
        PdfProbe probe(built(contractDocument(frame(false, QStringLiteral("Velmora Halls")), contract)),
                       QStringLiteral("contract_spacing"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        probe.renderPng();
        const PdfWord lastParty = probe.page(1).only(QStringLiteral("Palace"));
        const PdfWord firstTerm = probe.page(1).only(QStringLiteral("Deposit"));
        // The gap runs from the bottom of the last party's value to the top of the first word of
        // the terms. On failure the message prints the measured gap in points.
        QVERIFY2(firstTerm.box.top() - lastParty.box.bottom() >= 12,
                 qPrintable(QString::number(firstTerm.box.top() - lastParty.box.bottom())));
    }

    // An Arabic payslip that ends with a note: as the breakdown grows, the note's heading and its
    // one row move to a page of their own only when they no longer fit on the page before.
    void payslipNeverEndsOnALoneHeadingThatFitsBefore()
    {
        bool endedOnTheNote = false;
        // Each added row pushes the note further down. The range is meant to meet the point where
        // the note just stops fitting, and the flag makes the test fail if a layout change moves
        // that point outside it.
        for (int rows = 6; rows <= 8; ++rows) {
            PayslipPdf payslip;
            payslip.title = QStringLiteral("قسيمة راتب");
            payslip.payslipNumber = QStringLiteral("PS-2024-0005");
            payslip.payPeriod = QStringLiteral("مايو ٢٠٢٤");
            payslip.facts = {{QStringLiteral("الموظف"), QStringLiteral("أحمد سالم")},
                             {QStringLiteral("الوظيفة"), QStringLiteral("مشرف قاعة")}};
            payslip.breakdownHeading = QStringLiteral("التفاصيل");
            payslip.breakdown.columns = {QStringLiteral("البند"), QStringLiteral("المبلغ")};
            for (int i = 0; i < rows; ++i)
                payslip.breakdown.rows.append({QStringLiteral("بدل نقل %1").arg(i), QStringLiteral("١٬٢٥٠ ر.س")});
            payslip.totalsHeading = QStringLiteral("الإجماليات");
            payslip.totals = {{QStringLiteral("الإجمالي"), QStringLiteral("١٬٢٥٠ ر.س"), false},
                              {QStringLiteral("الصافي"), QStringLiteral("١٬٢٥٠ ر.س"), true}};
            payslip.paymentsHeading = QStringLiteral("المدفوعات");
            payslip.payments.columns = {QStringLiteral("التاريخ"), QStringLiteral("المبلغ")};
            payslip.payments.rows = {{QStringLiteral("١ مايو"), QStringLiteral("١٬٢٥٠ ر.س")}};
            payslip.noteHeading = QStringLiteral("تعليق");
            payslip.note = {{QStringLiteral("سبب"), QStringLiteral("دفعت نقدا")}};
            PdfProbe probe(built(payslipDocument(frame(true, QStringLiteral("قاعات الندى")), payslip)),
                           QStringLiteral("arabic_payslip_%1_rows").arg(rows));
            QVERIFY2(probe.ok(), qPrintable(probe.error()));
            if (rows == 7)
                probe.renderPng();
            // Only one outcome is examined: the note's heading is on the last page while the
            // payments heading stands on an earlier one. A payslip on a single page, or one whose
            // payments moved along with the note, says nothing about the note's own break.
            if (probe.pageCount() < 2 || pageOf(probe, QStringLiteral("تعليق")) != probe.pageCount()
                || pageOf(probe, QStringLiteral("المدفوعات")) == probe.pageCount())
                continue;
            endedOnTheNote = true;
            // The note is alone on the last page: its heading and row (about 45 points of text
            // and the 16 above the heading) really had no room above the footer before.
            const auto &before = probe.page(probe.pageCount() - 1);
            const qreal footer = before.only(QStringLiteral("صفحة")).box.top();
            // The lowest word above the footer marks the end of the content. Words reaching below
            // the footer's top are left out, or the footer itself would count as content and hide
            // the free space.
            qreal lowest = 0;
            for (const PdfWord &word : before.words)
                if (word.box.bottom() < footer)
                    lowest = std::max(lowest, word.box.bottom());
            // The note needs about 45 + 16 = 61 points. Of a free space under 70, the 12-point gap
            // above the footer that the heading test also subtracts leaves less than 58, so the
            // note could not have fitted.
            QVERIFY2(footer - lowest < 70, qPrintable(QStringLiteral("%1 rows: %2 points free").arg(rows).arg(footer - lowest)));
        }
        QVERIFY(endedOnTheNote); // the table of cases reaches a note that does not fit
    }

    void contractParagraphsDecideTheirDirection()
    {
        // A single line break stays inside a paragraph, while one or more blank lines end it. A
        // line holding only a space and a tab counts as blank, Windows line ends work too, and the
        // spaces around each paragraph are removed.
        QCOMPARE(contractTermsParagraphs(QStringLiteral("  First term.\nSame paragraph.\n \t\nSecond term.\r\n\r\n\n\nThird ")),
                 (QStringList{QStringLiteral("First term.\nSame paragraph."), QStringLiteral("Second term."),
                              QStringLiteral("Third")}));
        // A piece left empty by trailing blank lines is a paragraph of its own.
        QCOMPARE(contractTermsParagraphs(QStringLiteral("Last term.\n\n")), (QStringList{QStringLiteral("Last term."), QString()}));
        // The whole input is one run of blank lines and so a single separator. It leaves an empty
        // piece before it and another after it, hence two empty paragraphs and not an empty list.
        QCOMPARE(contractTermsParagraphs(QStringLiteral("\n\n  \n")), (QStringList{QString(), QString()}));

        ContractPdf contract;
        contract.title = QStringLiteral("Event contract");
        contract.contractNumber = QStringLiteral("CT-0009");
        contract.versionLabel = QStringLiteral("Version 2");
        contract.bookingReference = QStringLiteral("BK-7781");
        contract.parties = {{QStringLiteral("Customer"), QStringLiteral("Sara Haddad")}};
        contract.terms = QStringLiteral("The deposit is not refundable after the event date is confirmed.\n\n"
                                        "يلتزم العميل بمواعيد القاعة المتفق عليها");
        contract.signature = {{QStringLiteral("Signed by"), QStringLiteral("Sara Haddad")}};
        const PdfDocument document = contractDocument(frame(false, QStringLiteral("Velmora Halls")), contract);
        QCOMPARE(document.documentNumber, QStringLiteral("CT-0009 · Version 2"));
        QCOMPARE(document.body.size(), 4);
        // The second paragraph, the Arabic one, stands at index 2. std::get throws if the part
        // there is of another kind, so this line also checks that the terms are written as text
        // parts.
        const auto &terms = std::get<PdfText>(document.body.at(2));
        QVERIFY(terms.options.ownDirection);
        QCOMPARE(terms.options.style.lineSpacing, std::optional<qreal>(2));
        QCOMPARE(terms.options.spaceBelow, 8.0);

        PdfProbe probe(built(document), QStringLiteral("english_contract"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        probe.renderPng();
        // The Arabic paragraph reads right to left but lines up with the English ones at the left.
        const PdfWord last = probe.page(1).only(QStringLiteral("عليها"));
        QVERIFY(qAbs(last.box.left() - kLeft) < kTolerance);
        QVERIFY(probe.page(1).only(QStringLiteral("يلتزم")).box.left() > last.box.right());

        // Blank lines left at the end keep an empty paragraph, and the document still builds.
        contract.terms += QStringLiteral("\n\n");
        const PdfDocument trailing = contractDocument(frame(false, QStringLiteral("Velmora Halls")), contract);
        QCOMPARE(trailing.body.size(), 5);
        // The extra paragraph comes directly after the Arabic one, at index 3, and raises the
        // number of parts from 4 to 5. The part that was at index 3 moves down by one.
        QCOMPARE(std::get<PdfText>(trailing.body.at(3)).text, QString());
        QVERIFY(buildPdf(trailing).isOk());
    }

    void payslipShowsPaymentsAndNoteOnlyWhenThere()
    {
        PayslipPdf payslip;
        payslip.title = QStringLiteral("Pay slip");
        payslip.breakdown = {{QStringLiteral("Item"), QStringLiteral("Amount")}, {{QStringLiteral("Base"), QStringLiteral("100")}}};
        // Turns a document into the list of its part kinds, using the position of each kind in the
        // PdfPart variant. Reordering the variant's alternatives changes these numbers although
        // the documents stay the same.
        const auto kinds = [](const PdfDocument &document) {
            QList<size_t> out;
            for (const PdfPart &part : document.body)
                out.append(part.index());
            return out;
        };
        // facts, heading, table, heading, totals = 2, 1, 3, 1, 4
        QCOMPARE(kinds(payslipDocument(frame(false, {}), payslip)), (QList<size_t>{2, 1, 3, 1, 4}));
        payslip.payments = {{QStringLiteral("Date"), QStringLiteral("Paid")}, {{QStringLiteral("1 May"), QStringLiteral("100")}}};
        payslip.note = {{QStringLiteral("Note"), QStringLiteral("Paid in cash")}};
        // Payments add a heading and a table (1, 3), the note a heading and facts (1, 2), both
        // after the totals. The facts and totals parts are present in both lists although this
        // payslip never fills them; only payments and note depend on having content.
        QCOMPARE(kinds(payslipDocument(frame(false, {}), payslip)), (QList<size_t>{2, 1, 3, 1, 4, 1, 3, 1, 2}));
        QVERIFY(buildPdf(payslipDocument(frame(false, QStringLiteral("Velmora")), payslip)).isOk());
    }

    void blankTextPartsAreWritten()
    {
        // An empty text and one made only of spaces stand before a normal one. They must neither
        // fail the build nor swallow the text that follows.
        PdfProbe probe(built(plainDocument({pdfText(QString()), pdfText(QStringLiteral("   ")),
                                            pdfText(QStringLiteral("After blanks"))})),
                       QStringLiteral("blank_text"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        QCOMPARE(probe.page(1).find(QStringLiteral("blanks")).size(), 1);
    }

    void tableRowsNeedEveryCell()
    {
        // The second row has two cells for three columns. The build fails as a whole instead of
        // leaving a gap, and the message counts rows from 1, so it names "Row 2".
        const Result<QByteArray> shortRow = buildPdf(plainDocument({pdfTable(
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
            {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, {QStringLiteral("4"), QStringLiteral("5")}})}));
        QVERIFY(shortRow.isErr());
        QCOMPARE(shortRow.failure()->code(), std::optional<QString>(QStringLiteral("PDF_BUILD_FAILED")));
        QVERIFY(shortRow.failure()->message()->contains(QStringLiteral("Row 2")));

        // Cells beyond the columns are left out.
        PdfProbe probe(built(plainDocument({pdfTable({QStringLiteral("A"), QStringLiteral("B")},
                                                     {{QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("Extra")}})})),
                       QStringLiteral("extra_cells"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        QCOMPARE(probe.page(1).find(QStringLiteral("x2")).size(), 1);
        QVERIFY(probe.page(1).find(QStringLiteral("Extra")).isEmpty());
    }

    void rowsTallerThanAPageFailTheBuild()
    {
        QStringList lines;
        for (int i = 0; i < 80; ++i)
            lines.append(QStringLiteral("Line%1 of a long note").arg(i));
        // A row of facts is not split between pages, so a value of 80 lines has no page it could
        // fit on and the build reports a failure.
        const Result<QByteArray> result =
            buildPdf(plainDocument({pdfFacts({{QStringLiteral("Note"), lines.join(QLatin1Char('\n'))}})}));
        QVERIFY(result.isErr());
        QCOMPARE(result.failure()->code(), std::optional<QString>(QStringLiteral("PDF_BUILD_FAILED")));
        // The same text as a text part flows over the pages instead.
        PdfProbe probe(built(plainDocument({pdfText(lines.join(QLatin1Char('\n')))})), QStringLiteral("long_text"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        QVERIFY(probe.pageCount() > 1);
        // Starting at 1 makes the loop catch lost and repeated lines too: pageOf gives 0 or -1 for
        // those, which is below any earlier page.
        int previous = 1;
        for (int i = 0; i < 80; ++i) {
            const int page = pageOf(probe, QStringLiteral("Line%1").arg(i));
            QVERIFY(page >= previous);
            previous = page;
        }
        // The last line must stand on the last page, so the text is not followed by an empty one.
        QCOMPARE(previous, probe.pageCount());
    }

    void titleCarriesNoDirectionControls()
    {
        // The body is empty, yet one page is still written, with its header and footer. The number
        // is wrapped in a left-to-right isolate that must be gone from the Title property.
        PdfDocument document = plainDocument({});
        document.documentNumber = QStringLiteral("\u2066INV-7\u2069");
        PdfProbe probe(built(document), QStringLiteral("title"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        QCOMPARE(probe.info().value(QStringLiteral("Title")), QStringLiteral("INV-7"));
        QCOMPARE(probe.pageCount(), 1);
    }
};

VELMORA_TEST_CLASS(PdfDocumentTest)
#include "pdf_document_test.moc"
