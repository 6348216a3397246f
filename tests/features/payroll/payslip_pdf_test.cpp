// The pay slip PDF: who issues it, the facts, the breakdown with each line's details, the totals
// by status, the payments with a voided one, and the note, as the document model holds them in
// English and Arabic; then whole documents read back from the file (poppler's tools), one long
// enough for several pages in each language, rendered to pictures.

#include "documents/pdf_parts.h"
#include "documents/pdf_probe.h"
#include "features/payroll/presentation/payroll_labels.h"
#include "features/payroll/presentation/payslip_pdf.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "payslip_samples.h"
#include "support/test_support.h"

#include <QLocale>

using namespace velmora;
using namespace velmora::test;

// Makes the type known to Qt's metatype system so that issuer_data can use it as a column and
// QFETCH can read it back. The macro belongs at global scope, outside any namespace, hence the
// fully qualified name and its place before the first use.
Q_DECLARE_METATYPE(velmora::PayslipIssuer)

namespace {

// Hands on a reference, and longDocument holds it for its whole run, so the looked-up texts have
// to outlive this call.
const AppLocalizations &slipTextsIn(const QString &language)
{
    return lookupAppLocalizations(QLocale(language));
}

// The tests look for these values: facts expects the tax number as the last fact, and longDocument
// searches the file for that number and every page for "Noor". A change here has to be followed
// there.
const PayslipIssuer sampleIssuer{QStringLiteral("Al Noor Event Halls"), QStringLiteral("310245678900003")};

// Builds only the document model and writes no PDF, so the tests using it need no m_assets. Texts,
// formatters and pay period all come from the one language, so a row can't mix two of them.
PayslipPdf contentIn(const QString &language, const Payslip &slip, const PayslipIssuer &issuer = sampleIssuer)
{
    const AppFormatters &formatters = AppFormatters::forLanguage(language);
    return payslipPdfContent(slip, formatters, slipTextsIn(language), issuer, payslipPeriod(slip.summary, formatters));
}

// A slip of many dated bonus lines, each with a note, to run over several pages.
Payslip longPayslip(int extraLines)
{
    Payslip slip = samplePayslip();
    for (int i = 1; i <= extraLines; ++i) {
        PayslipLine line = slipLine(PayslipLineKind::bonus, QStringLiteral("Event bonus %1").arg(i), 10000 + i * 100);
        line.date = QDate(2026, 11, 1 + i % 30);
        // longDocument looks for "Crystal" in the text read back, which shows that the notes of
        // the lines reach the file.
        line.note = QStringLiteral("Crew call at Crystal Hall, setup and cleanup");
        // Added after the sample's own lines. The amounts in the summary are left as they were, so
        // the totals of a long slip are not the sum of its lines.
        slip.lines.append(line);
    }
    return slip;
}

// The page (from 1) on which a word first appears, or 0.
int pageOf(const PdfProbe &probe, const QString &word)
{
    // Pages count from 1, which leaves 0 free to mean "not found"; a caller has to rule out 0
    // before asking the probe for that page.
    for (int number = 1; number <= probe.pageCount(); ++number) {
        if (!probe.page(number).find(word).isEmpty())
            return number;
    }
    return 0;
}

} // namespace

// Checks the pay slip at two levels. Most tests build the document model through contentIn and
// compare its facts, tables and totals with a table of rows, where each _data slot feeds the slot
// of the same name once per row. The two document tests write a real PDF with the assets loaded in
// initTestCase and read it back through PdfProbe. Expected texts hold placeholders in braces where
// a date or an amount depends on the language; the test fills them with the same formatters the
// document gets, so these tests check placement and wording, not the formatters themselves.
class PayslipPdfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the other slots and runs no test function if it fails, so the
    // document tests never dereference an empty m_assets.
    void initTestCase()
    {
        auto loaded = PdfAssets::load();
        QVERIFY2(loaded.isOk(), qPrintable(loaded.toString()));
        m_assets = loaded.value();
    }

    // The issuer from the settings when loaded (with their tax number), else from the session.
    void issuer_data()
    {
        QTest::addColumn<bool>("settingsLoaded");
        QTest::addColumn<QString>("settingsTax");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withOrganization");
        QTest::addColumn<PayslipIssuer>("issuer");
        // A null string, which the test tells from an empty one with isNull: such a row leaves the
        // settings' tax number unset.
        const QString none;
        // The session has an organization here too, so the row also shows that loaded settings win
        // over it.
        QTest::newRow("settings with a tax number")
            << true << "310245678900003" << true << true
            << PayslipIssuer{QStringLiteral("Settings Halls"), QStringLiteral("310245678900003")};
        QTest::newRow("settings without a tax number")
            << true << none << true << true << PayslipIssuer{QStringLiteral("Settings Halls"), std::nullopt};
        QTest::newRow("settings, nobody signed in")
            << true << "77" << false << false << PayslipIssuer{QStringLiteral("Settings Halls"), QStringLiteral("77")};
        // The session gives a name only, so the tax number is expected to be absent, not empty.
        QTest::newRow("no settings: the session's organization")
            << false << none << true << true << PayslipIssuer{QStringLiteral("Session Halls"), std::nullopt};
        // A session exists but names no organization; the result has to equal the one for nobody
        // signed in.
        QTest::newRow("no settings, no organization") << false << none << true << false << PayslipIssuer{};
        QTest::newRow("no settings, nobody signed in") << false << none << false << false << PayslipIssuer{};
    }
    void issuer()
    {
        QFETCH(bool, settingsLoaded);
        QFETCH(QString, settingsTax);
        QFETCH(bool, signedIn);
        QFETCH(bool, withOrganization);
        QFETCH(PayslipIssuer, issuer);
        // Filled in for every row, loaded or not. What tells payslipIssuer that settings are
        // missing is the null pointer passed below.
        OrganizationSettings settings;
        settings.name = QStringLiteral("Settings Halls");
        if (!settingsTax.isNull())
            settings.taxNumber = settingsTax;
        std::optional<AuthSession> session;
        if (signedIn) {
            // Signing in and having an organization are separate steps, so the rows can cover no
            // session, a session without an organization and a session with one.
            session.emplace();
            if (withOrganization) {
                Organization organization;
                organization.name = QStringLiteral("Session Halls");
                session->organization = organization;
            }
        }
        const PayslipIssuer found = payslipIssuer(settingsLoaded ? &settings : nullptr, session);
        // Compared field by field, so that a failure shows whether the name or the tax number is
        // wrong.
        QCOMPARE(found.organizationName, issuer.organizationName);
        QCOMPARE(found.taxNumber, issuer.taxNumber);
    }

    // The facts with and without pay type, venue, approval and tax number, in both languages.
    void facts_data()
    {
        // Labels and values pair up by position. "{approved}" and "{period}" stand for texts the
        // formatters write and are filled in by the test.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("bare");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("everything") << "en" << false
                                    << QStringList{"Employee", "Job", "Period", "Charged to", "Pay type", "Status",
                                                   "Approved", "Tax number"}
                                    << QStringList{"Khalid Rahman", "Head waiter", "November 2026", "Al Noor Palace",
                                                   "Daily rate", "Partly paid", "Sara Al-Qahtani · {approved}",
                                                   "310245678900003"};
        // "Charged to" stays without a venue and then names the whole organization, while pay
        // type, approval and tax number lose their rows altogether.
        QTest::newRow("no pay type, venue, approval or tax number")
            << "en" << true << QStringList{"Employee", "Job", "Period", "Charged to", "Status"}
            << QStringList{"Khalid Rahman", "Head waiter", "November 2026", "Whole organization", "Partly paid"};
        // Names, job and venue are the slip's own data and stay as entered. Labels, pay type and
        // status are translated, and approver and time are joined with the Arabic comma instead of
        // the middle dot.
        QTest::newRow("Arabic, everything")
            << "ar" << false
            << QStringList{"الموظف", "الوظيفة", "الفترة", "على حساب", "نوع الأجر", "الحالة", "معتمدة", "الرقم الضريبي"}
            << QStringList{"Khalid Rahman", "Head waiter", "{period}", "Al Noor Palace", "أجر يومي", "مدفوعة جزئيًا",
                           "Sara Al-Qahtani، {approved}", "310245678900003"};
        QTest::newRow("Arabic, bare") << "ar" << true
                                      << QStringList{"الموظف", "الوظيفة", "الفترة", "على حساب", "الحالة"}
                                      << QStringList{"Khalid Rahman", "Head waiter", "{period}", "على مستوى المنشأة",
                                                     "مدفوعة جزئيًا"};
    }
    void facts()
    {
        QFETCH(QString, language);
        QFETCH(bool, bare);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        Payslip slip = samplePayslip();
        // A copy, because the bare rows change the tax number and sampleIssuer is shared and
        // const.
        PayslipIssuer issuer = sampleIssuer;
        if (bare) {
            slip.payType.reset();
            slip.summary.venueId.reset();
            slip.summary.venueName.reset();
            // An approver without the time of approval is not enough for the row.
            slip.approvedAt.reset();
            // Set to an empty string, not to nullopt: a number that is present but blank must not
            // produce a row either.
            issuer.taxNumber = QString();
        }
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const PayslipPdf pdf = contentIn(language, slip, issuer);
        // Checked before the values, so a missing or extra row fails with the label that shows
        // which one it is.
        QCOMPARE(pdfFactLabels(pdf.facts), labels);
        // Changes the copy fetched for this row; the data table itself is not touched.
        for (QString &value : values) {
            value.replace(QStringLiteral("{approved}"), formatters.dateTime(QDateTime(QDate(2026, 12, 1), QTime(11, 5))));
            value.replace(QStringLiteral("{period}"), formatters.monthYear(QDate(2026, 11, 1)));
        }
        QCOMPARE(pdfFactValues(pdf.facts), values);
        // The heading, the number and the period don't depend on the optional facts, so they are
        // the same for bare and full slips.
        QCOMPARE(pdf.title, language == QLatin1String("ar") ? QStringLiteral("قسيمة الراتب") : QStringLiteral("Pay slip"));
        QCOMPARE(pdf.payslipNumber, QStringLiteral("PS-2026-0007"));
        QCOMPARE(pdf.payPeriod, formatters.monthYear(QDate(2026, 11, 1)));
    }

    // One row per line in the server's order, each line's detail joined the document's way.
    void breakdown_data()
    {
        // One detail is listed for each line of samplePayslip, in its order. A line added to the
        // sample needs an entry in both languages, because the test reads details.at(i) for every
        // line.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("details");
        // Amounts are written out here, which ties the text to the sample's hundredths: 20000
        // reads as SAR 200, and a rate of 1250 as 12.5%. The last line has nothing to explain, and
        // its cell is empty.
        QTest::newRow("English") << "en" << QStringList{"Item", "Details", "Amount"}
                                 << QStringList{"22 days × SAR 200", "12.5% of SAR 10,000 collected",
                                                "SAR 500 a month", "SAR 40,000 collected",
                                                "{bonus date} · Wedding ran late", ""};
        // The number of days is in Arabic digits, while the bonus note stays as it was entered and
        // follows the date after an Arabic comma.
        QTest::newRow("Arabic") << "ar" << QStringList{"البند", "التفاصيل", "المبلغ"}
                                << QStringList{"٢٢ يومًا × {rate}", "{percent} من {base} محصّلة", "{allowance} شهريًا",
                                               "تحصيل {collected}", "{bonus date}، Wedding ran late", ""};
    }
    void breakdown()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, details);
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const Payslip slip = samplePayslip();
        const PayslipPdf pdf = contentIn(language, slip);
        QCOMPARE(pdf.breakdown.columns, columns);
        // Has to hold before the loop, which reads a table row for every line of the slip.
        QCOMPARE(pdf.breakdown.rows.size(), slip.lines.size());
        for (QString &detail : details) {
            detail.replace(QStringLiteral("{rate}"), formatters.money(slipMoney(20000)));
            detail.replace(QStringLiteral("{percent}"), formatters.percent(Rate{1250}));
            detail.replace(QStringLiteral("{base}"), formatters.money(slipMoney(1000000)));
            detail.replace(QStringLiteral("{allowance}"), formatters.money(slipMoney(50000)));
            detail.replace(QStringLiteral("{collected}"), formatters.money(slipMoney(4000000)));
            detail.replace(QStringLiteral("{bonus date}"), formatters.date(QDate(2026, 11, 14)));
        }
        for (qsizetype i = 0; i < slip.lines.size(); ++i) {
            const QStringList &row = pdf.breakdown.rows.at(i);
            QCOMPARE(row.size(), 3);
            // The label is the slip's own text and is expected unchanged in both languages.
            QCOMPARE(row.at(0), slip.lines.at(i).label);
            QCOMPARE(row.at(1), details.at(i));
            QCOMPARE(row.at(2), formatters.money(slip.lines.at(i).amount));
        }
        QCOMPARE(pdf.breakdownHeading,
                 language == QLatin1String("ar") ? QStringLiteral("تفاصيل الأجر") : QStringLiteral("Breakdown"));
    }

    // Three rows for a draft or a cancelled slip, five once it can be paid; deductions negated.
    void totals_data()
    {
        QTest::addColumn<QString>("language");
        // The status travels as an int and is cast back in totals(), so the enum needs no metatype
        // of its own.
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("labels");
        const QStringList three{"Gross pay", "Deductions", "Net pay"};
        // The length of this list matters as well: totals() expects the paid and remaining amounts
        // exactly when there are five labels.
        const QStringList five = three + QStringList{"Paid", "To pay"};
        QTest::newRow("draft") << "en" << int(PayslipStatus::draft) << three;
        QTest::newRow("approved") << "en" << int(PayslipStatus::approved) << five;
        QTest::newRow("partly paid") << "en" << int(PayslipStatus::partiallyPaid) << five;
        QTest::newRow("paid") << "en" << int(PayslipStatus::paid) << five;
        QTest::newRow("cancelled") << "en" << int(PayslipStatus::cancelled) << three;
        // An unknown status is treated like one that can be paid, so the paid and remaining
        // amounts stay visible.
        QTest::newRow("a status this client does not know") << "en" << int(PayslipStatus::unknown) << five;
        QTest::newRow("Arabic draft") << "ar" << int(PayslipStatus::draft)
                                      << QStringList{"إجمالي الأجر", "الخصومات", "صافي الأجر"};
        QTest::newRow("Arabic paid") << "ar" << int(PayslipStatus::paid)
                                     << QStringList{"إجمالي الأجر", "الخصومات", "صافي الأجر", "المدفوع",
                                                    "المتبقي للصرف"};
    }
    void totals()
    {
        QFETCH(QString, language);
        QFETCH(int, status);
        QFETCH(QStringList, labels);
        Payslip slip = samplePayslip();
        // Only the status changes between rows; amounts and payments stay the sample's. A
        // difference in the totals therefore comes from the status alone.
        slip.summary.status = PayslipStatus(status);
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const PayslipPdf pdf = contentIn(language, slip);
        QList<bool> emphasised;
        QStringList amounts;
        for (const PdfTotalLine &line : pdf.totals) {
            emphasised.append(line.emphasised);
            amounts.append(line.value);
        }
        QCOMPARE(pdfTotalLabels(pdf.totals), labels);
        // In hundredths: 760000 gross less 30000 deductions leaves 730000 net. The deduction is
        // held as a negative amount, so the column adds up as it reads.
        QStringList expected{formatters.money(slipMoney(760000)), formatters.money(slipMoney(-30000)),
                             formatters.money(slipMoney(730000))};
        // Emphasis falls on the results: net pay, and the amount still to pay when it is shown.
        QList<bool> strong{false, false, true};
        if (labels.size() == 5) {
            // 300000 is the sum of the payments of 200000 and 100000; the voided 150000 does not
            // count. The rest is 730000 - 300000 = 430000.
            expected += QStringList{formatters.money(slipMoney(300000)), formatters.money(slipMoney(430000))};
            strong += QList<bool>{false, true};
        }
        QCOMPARE(amounts, expected);
        QCOMPARE(emphasised, strong);
    }

    // Every payment in the server's order, the voided one marked; details only from what is given.
    void payments_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QList<QStringList>>("rows");
        // The details cell takes only what a payment has: payer and reference, payer alone, or
        // nothing, which leaves an empty cell and no stray separator. A voided payment keeps its
        // place and its amount, with the mark after it.
        QTest::newRow("English")
            << "en" << QStringList{"Date", "Method", "Details", "Amount"}
            << QList<QStringList>{{"{1}", "Bank transfer", "Paid by Layla Haddad · Ref. TRF-881", "{2000}"},
                                  {"{2}", "Bank transfer", "Paid by Layla Haddad", "{1500} (voided)"},
                                  {"{3}", "Cash", "", "{1000}"}};
        // The payment method is expected in English here too: it is shown as the slip gives it,
        // unlike the column titles and the words around payer and reference.
        QTest::newRow("Arabic")
            << "ar" << QStringList{"التاريخ", "طريقة الدفع", "التفاصيل", "المبلغ"}
            << QList<QStringList>{{"{1}", "Bank transfer", "صرفها Layla Haddad، مرجع TRF-881", "{2000}"},
                                  {"{2}", "Bank transfer", "صرفها Layla Haddad", "{1500} (ملغاة)"},
                                  {"{3}", "Cash", "", "{1000}"}};
    }
    void payments()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, columns);
        QFETCH(QList<QStringList>, rows);
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const Payslip slip = samplePayslip();
        const PayslipPdf pdf = contentIn(language, slip);
        QCOMPARE(pdf.payments.columns, columns);
        // The closing brace is part of each key, so replacing "{1}" can't touch "{1500}" or
        // "{1000}", whatever order the map is walked in.
        const QMap<QString, QString> values{
            {QStringLiteral("{1}"), formatters.dateTime(QDateTime(QDate(2026, 12, 2), QTime(10, 15)))},
            {QStringLiteral("{2}"), formatters.dateTime(QDateTime(QDate(2026, 12, 3), QTime(9, 0)))},
            {QStringLiteral("{3}"), formatters.dateTime(QDateTime(QDate(2026, 12, 5), QTime(16, 40)))},
            {QStringLiteral("{2000}"), formatters.money(slipMoney(200000))},
            {QStringLiteral("{1500}"), formatters.money(slipMoney(150000))},
            {QStringLiteral("{1000}"), formatters.money(slipMoney(100000))}};
        for (QStringList &row : rows) {
            for (QString &cell : row) {
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    cell.replace(it.key(), it.value());
            }
        }
        // Compares the whole table at once, so the number and order of the payments are checked
        // along with the cells.
        QCOMPARE(pdf.payments.rows, rows);

        // Without payments the table has no rows at all, not a placeholder row; noPaymentsNoNote
        // checks what this means in the written file.
        Payslip unpaid = slip;
        unpaid.payments.clear();
        QVERIFY(contentIn(language, unpaid).payments.rows.isEmpty());
    }

    // The note as one fact, only when there is text.
    void note_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("rows");
        QTest::newRow("a note") << "Includes the November overtime." << 1;
        QTest::newRow("an empty note") << "" << 0;
        // The null string stands for a slip whose note is not set, while the row above gives a
        // note that is set but empty. Both must lead to no fact.
        QTest::newRow("no note") << QString() << 0;
    }
    void note()
    {
        QFETCH(QString, note);
        QFETCH(int, rows);
        Payslip slip = samplePayslip();
        slip.note = note.isNull() ? std::nullopt : std::optional<QString>(note);
        const PayslipPdf pdf = contentIn(QStringLiteral("en"), slip);
        QCOMPARE(pdf.note.size(), rows);
        if (rows == 1) {
            QCOMPARE(pdf.note.first().label, QStringLiteral("Note"));
            QCOMPARE(pdf.note.first().value, note);
        }
    }

    // A document of several pages read back from the file: the number as its title, the issuer and
    // the Latin texts, the columns in the language's order, each heading on the page of what follows
    // it, and the footer in the language's digits on every page.
    void longDocument_data()
    {
        // headings and followers pair up by index: each follower is a word from the content that
        // comes right after its heading. The first follower also serves to find the header row of
        // the breakdown, whose full text is columnLine.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("followers");
        QTest::addColumn<QString>("columnLine");
        QTest::addColumn<QString>("footerWord");
        QTest::newRow("English") << "en" << QStringList{"Breakdown", "Totals", "Payments"}
                                 << QStringList{"Item", "Gross", "Method"} << "Item Details Amount" << "Page";
        // The headings are given by a single word, as pageOf looks for words: "تفاصيل" stands for
        // the heading "تفاصيل الأجر".
        QTest::newRow("Arabic") << "ar" << QStringList{"تفاصيل", "الإجماليات", "الدفعات"}
                                << QStringList{"البند", "إجمالي", "طريقة"} << "البند التفاصيل المبلغ" << "صفحة";
    }
    void longDocument()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, followers);
        QFETCH(QString, columnLine);
        QFETCH(QString, footerWord);
        const bool rightToLeft = language == QLatin1String("ar");
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const AppLocalizations &texts = slipTextsIn(language);
        // 70 extra lines are there to fill the three pages demanded below; far fewer could leave
        // the page breaks untested.
        const Payslip slip = longPayslip(70);
        const Result<QByteArray> bytes =
            payslipPdf(slip, *m_assets, formatters, sampleIssuer, texts, payslipPeriod(slip.summary, formatters));
        QVERIFY2(bytes.isOk(), qPrintable(bytes.toString()));
        PdfProbe probe(bytes.value(), QStringLiteral("payslip_pdf_") + language);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        QVERIFY(!probe.renderPng().isEmpty());

        // The page count as the file's page tree and pdfinfo give it.
        const int pages = probe.pageCount();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // The newline keeps the "/Type /Pages" node of the page tree out of the count. It also
        // means the check relies on the writer ending the line right after "/Page".
        QCOMPARE(int(bytes.value().count("/Type /Page\n")), pages);
        QCOMPARE(probe.info().value(QStringLiteral("Pages")).toInt(), pages);
        // The file's title is the slip's number, not the "Pay slip" heading printed in the
        // document.
        QCOMPARE(probe.info().value(QStringLiteral("Title")), QStringLiteral("PS-2026-0007"));
        const QString text = probe.allText();
        for (const QString &latin : {QStringLiteral("PS-2026-0007"), QStringLiteral("Khalid"), QStringLiteral("Rahman"),
                                     QStringLiteral("TRF-881"), QStringLiteral("Layla"), QStringLiteral("Crystal"),
                                     QStringLiteral("310245678900003"), QStringLiteral("November"),
                                     QStringLiteral("overtime.")}) {
            // The month is written by the formatters in the document's language, so the Latin name
            // is only demanded of the English file.
            if (latin == QLatin1String("November") && rightToLeft)
                continue;
            QVERIFY2(text.contains(latin), qPrintable(latin));
        }
        // Every page's header names the issuer; every footer counts the pages in the language's digits.
        for (int number = 1; number <= pages; ++number) {
            const PdfPageText &page = probe.page(number);
            QVERIFY2(page.contains(QStringLiteral("Noor")), qPrintable(QString::number(number)));
            // Built from the same texts and number format as the document, so both the page's own
            // number and the total have to match on each page.
            const QString footer = texts.payslipPdfPage(formatters.number(number), formatters.number(pages));
            // The footer is found by one word, then its whole line is compared; rightToLeft gives
            // the order in which the line's words are read.
            QCOMPARE(page.lineWith(page.only(footerWord), rightToLeft), footer);
        }
        // The breakdown's header row reads in the language's order.
        const PdfPageText &first = probe.page(1);
        // The breakdown has to begin on page 1, as its header row is looked for only there.
        const QList<PdfWord> item = first.find(followers.first());
        // Guards item.first() below, which needs at least one match.
        QVERIFY(!item.isEmpty());
        QCOMPARE(first.lineWith(item.first(), rightToLeft), columnLine);
        // A heading never stands alone at the foot of a page.
        for (qsizetype i = 0; i < headings.size(); ++i) {
            // For example, if "Totals" first appears on page 3, then "Gross" has to be on page 3
            // as well; a heading pushed apart from its rows by a page break fails here.
            const int headingPage = pageOf(probe, headings.at(i));
            // pageOf gives 0 for a word it can't find, and 0 is not a page the probe could be
            // asked for.
            QVERIFY2(headingPage > 0, qPrintable(headings.at(i)));
            QVERIFY2(!probe.page(headingPage).find(followers.at(i)).isEmpty(),
                     qPrintable(headings.at(i) + QStringLiteral(" without ") + followers.at(i)));
        }
        // The voided payment is listed, marked.
        QVERIFY(text.contains(rightToLeft ? QStringLiteral("ملغاة") : QStringLiteral("(voided)")));
    }

    // Without payments and without a note, neither heading is written.
    void noPaymentsNoNote()
    {
        Payslip slip = samplePayslip();
        slip.payments.clear();
        slip.note.reset();
        // A draft has no "Paid" and "To pay" rows. With the sample's own status they would be
        // written, and the search for "Paid" below would fail even without payments.
        slip.summary.status = PayslipStatus::draft;
        const AppFormatters &formatters = AppFormatters::forLanguage(QStringLiteral("en"));
        // An empty issuer is passed on purpose: a slip with neither name nor tax number still has
        // to give a valid document.
        const Result<QByteArray> bytes = payslipPdf(slip, *m_assets, formatters, PayslipIssuer{}, slipTextsIn(QStringLiteral("en")),
                                                    payslipPeriod(slip.summary, formatters));
        QVERIFY2(bytes.isOk(), qPrintable(bytes.toString()));
        PdfProbe probe(bytes.value(), QStringLiteral("payslip_pdf_draft"));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        // The short slip fits on one page, in contrast to the long one above.
        QCOMPARE(probe.pageCount(), 1);
        const QString text = probe.allText();
        for (const QString &absent : {QStringLiteral("Payments"), QStringLiteral("Note"), QStringLiteral("Method"),
                                      QStringLiteral("Paid")})
            QVERIFY2(!text.contains(absent), qPrintable(absent));
        // These two have to be there, which also shows that the words above are missing from a
        // text that was really read and not from an empty one.
        QVERIFY(text.contains(QStringLiteral("Breakdown")));
        QVERIFY(text.contains(QStringLiteral("Totals")));
    }

private:
    // Loaded once in initTestCase and shared by the document tests; const, so no test can change
    // what the next one uses.
    std::shared_ptr<const PdfAssets> m_assets;
};

VELMORA_TEST_CLASS(PayslipPdfTest)
#include "payslip_pdf_test.moc"
