// The contract PDF in both languages, read back from the file as a reader would: the header's
// number and version, the parties present, the terms cut into paragraphs each in its own
// direction, and the signature block only for a signed contract.

#include "documents/pdf_parts.h"
#include "documents/pdf_probe.h"
#include "features/contracts/presentation/contract_pdf.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "support/test_support.h"

#include <QLocale>

using namespace velmora;
using namespace velmora::test;

// Lets an EventCouple travel inside a QVariant, which is how parties_data() hands its couple
// column to QFETCH. The macro specialises a Qt template, so it has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(velmora::EventCouple)

namespace {

// inBothLanguages() finds these paragraphs by single words: "booked" and "evening." with its full
// stop, and the first and last words of the Arabic one. A new wording here needs the same change
// there.
const QString englishParagraph = QStringLiteral("The hall is booked for the evening.");
const QString arabicParagraph = QStringLiteral("يلتزم العميل بمواعيد القاعة المتفق عليها");

// A contract with both a signer and a signing day. inBothLanguages() prints it as it stands, while
// parties() replaces the phone, couple, signer and day, and keeps the rest.
Contract signedContract()
{
    Contract contract;
    contract.id = QStringLiteral("con-1");
    contract.number = QStringLiteral("CT-2026-0007");
    contract.version = 1;
    contract.status = ContractStatus::signed_;
    contract.bookingId = QStringLiteral("bkg-1");
    contract.bookingReference = QStringLiteral("BK-1042");
    contract.customerName = QStringLiteral("Noura Al-Otaibi");
    contract.customerPhone = QStringLiteral("+966550104780");
    // The order is groom's name, groom's phone, bride's name, bride's phone; here the groom has no
    // phone.
    contract.couple = EventCouple{QStringLiteral("Faisal"), QString(), QStringLiteral("Noura"),
                                  QStringLiteral("+966550104781")};
    // A blank line holding only spaces still cuts a paragraph.
    contract.terms = QStringLiteral("\n\n") + englishParagraph + QStringLiteral("\n   \n") + arabicParagraph +
                     QStringLiteral("\n\nDeposit confirms the booking.\n\n\n");
    contract.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    contract.signedOn = QDate(2026, 3, 5);
    contract.signedBy = QStringLiteral("Faisal Qahtani");
    return contract;
}

const AppLocalizations &textsIn(const QString &language)
{
    return lookupAppLocalizations(QLocale(language));
}

// A word passes when either page 1 or the text of the whole document holds it.
bool page1Contains(const PdfProbe &probe, const QString &word)
{
    return probe.page(1).contains(word) || probe.allText().contains(word);
}

} // namespace

// Qt Test runs each slot once per row of the slot named after it with _data. parties() checks the
// content before any PDF is made; inBothLanguages() checks the finished bytes.
class ContractPdfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the other slots, and a failure here keeps them from running,
    // so inBothLanguages() can dereference the assets without a check of its own.
    void initTestCase()
    {
        auto loaded = PdfAssets::load();
        QVERIFY2(loaded.isOk(), qPrintable(loaded.toString()));
        m_assets = loaded.value();
    }

    // Which parties and which signature the document holds.
    void parties_data()
    {
        // An empty phone stands for no phone at all: parties() turns it into nullopt.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<EventCouple>("couple");
        QTest::addColumn<bool>("signer");
        QTest::addColumn<bool>("day");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("signatureRows");
        QTest::newRow("contractor alone") << QString() << EventCouple{} << false << false
                                          << QStringList{"Contractor"} << QStringList{"Noura Al-Otaibi"} << 0;
        // The groom's value is his bare name, while the bride's name and phone are joined as
        // "Noura · +966 51". With signer and day both given, the signature has two rows.
        QTest::newRow("groom without phone, bride with")
            << "+966 50" << EventCouple{"Faisal", QString(), "Noura", "+966 51"} << true << true
            << QStringList{"Contractor", "Phone", "Groom", "Bride"}
            << QStringList{"Noura Al-Otaibi", "+966 50", "Faisal", "Noura · +966 51"} << 2;
        // A phone without a name still earns the bride her row, with no separator, while the
        // wholly empty groom gets none. A signer without a day yields no signature rows.
        QTest::newRow("only a bride's phone") << QString() << EventCouple{QString(), QString(), QString(), "+966 51"}
                                              << true << false << QStringList{"Contractor", "Bride"}
                                              << QStringList{"Noura Al-Otaibi", "+966 51"} << 0;
        // The mirror of the row above: the day alone yields no signature either. The status stays
        // signed in each row, so it is not enough to bring the block out.
        QTest::newRow("a day without a signer") << QString() << EventCouple{} << false << true
                                                << QStringList{"Contractor"} << QStringList{"Noura Al-Otaibi"} << 0;
    }
    void parties()
    {
        QFETCH(QString, phone);
        QFETCH(EventCouple, couple);
        QFETCH(bool, signer);
        QFETCH(bool, day);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        QFETCH(int, signatureRows);
        Contract contract = signedContract();
        contract.customerPhone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
        contract.couple = couple;
        contract.signedBy = signer ? std::optional<QString>(QStringLiteral("Faisal")) : std::nullopt;
        contract.signedOn = day ? std::optional<QDate>(QDate(2026, 3, 5)) : std::nullopt;
        const ContractPdf pdf =
            contractPdfContent(contract, AppFormatters::forLanguage(QStringLiteral("en")), textsIn(QStringLiteral("en")));
        // Labels and values are compared as two lists matched by position, so a party that is
        // missing, added or out of order fails.
        QCOMPARE(pdfFactLabels(pdf.parties), labels);
        QCOMPARE(pdfFactValues(pdf.parties), values);
        QCOMPARE(pdf.signature.size(), signatureRows);
        QCOMPARE(pdf.versionLabel, QStringLiteral("Version 1"));
    }

    // The whole document, read back from the file.
    void inBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("footer");
        QTest::newRow("English") << "en" << "Event contract" << "Version" << "Page 1 of 1";
        // The Arabic footer expects Arabic-Indic digits, so page numbers have to follow the
        // language too.
        QTest::newRow("Arabic") << "ar" << "عقد مناسبة" << "الإصدار" << "صفحة ١ من ١";
    }
    void inBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, version);
        QFETCH(QString, footer);
        const AppLocalizations &texts = textsIn(language);
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const Result<QByteArray> bytes = contractPdf(signedContract(), *m_assets, formatters, texts,
                                                     QStringLiteral("Al Noor Event Halls"));
        QVERIFY2(bytes.isOk(), qPrintable(bytes.toString()));
        PdfProbe probe(bytes.value(), QStringLiteral("contract_pdf_") + language);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        QVERIFY(!probe.renderPng().isEmpty());
        // Texts are looked up word by word: "Page 1 of 1" becomes "Page", "1", "of" and "1". This
        // proves that each word is present, not that they stand together or in order.
        for (const QString &word : title.split(QLatin1Char(' ')) + QStringList{version, QStringLiteral("CT-2026-0007"),
                                                                              QStringLiteral("BK-1042"), QStringLiteral("Noor")} +
                                       footer.split(QLatin1Char(' ')))
            QVERIFY2(page1Contains(probe, word), qPrintable(word));
        // The signer and the day of signing.
        QVERIFY(page1Contains(probe, QStringLiteral("Qahtani")));
        // The expected date comes from the same formatter the document was given, so each language
        // is checked in its own date format.
        const QString signedOn = formatters.date(QDate(2026, 3, 5));
        for (QString word : signedOn.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Commas, Latin and Arabic (U+060C), are cut off before the search, so a piece such as
            // "5," is looked up as "5". The loop takes each word by value because it edits it.
            word.remove(QLatin1Char(',')).remove(QChar(0x060C));
            QVERIFY2(page1Contains(probe, word), qPrintable(word + QStringLiteral(" of ") + signedOn));
        }
        // The terms: each paragraph in its own direction, whatever the document's.
        const PdfPageText &page = probe.page(1);
        // "booked" comes before "evening." in the sentence, so left to right puts it further left.
        // The comparison only means this while both words share a line.
        const PdfWord booked = page.only(QStringLiteral("booked"));
        const PdfWord evening = page.only(QStringLiteral("evening."));
        QVERIFY2(booked.box.left() < evening.box.left(), "the English paragraph reads left to right");
        // The first word must begin to the right of where the last one ends, in the English
        // document as well as the Arabic one.
        const PdfWord first = page.only(QStringLiteral("يلتزم"));
        const PdfWord last = page.only(QStringLiteral("عليها"));
        QVERIFY2(first.box.left() > last.box.right(), "the Arabic paragraph reads right to left");
        // Three paragraphs, one below the other.
        const PdfWord deposit = page.only(QStringLiteral("Deposit"));
        // Vertical positions grow down the page, so an upper word's bottom is less than a lower
        // word's top. The first check also proves that the line of spaces in the terms cut a
        // paragraph.
        QVERIFY(booked.box.bottom() < first.box.top());
        QVERIFY(first.box.bottom() < deposit.box.top());
    }

private:
    // Null until initTestCase() fills it, then shared read-only by both language rows.
    std::shared_ptr<const PdfAssets> m_assets;
};

// The .moc include that follows is needed because a Q_OBJECT class is declared in a .cpp; without
// it the test does not link.
VELMORA_TEST_CLASS(ContractPdfTest)
#include "contract_pdf_test.moc"
