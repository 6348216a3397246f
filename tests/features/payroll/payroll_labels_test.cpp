// How pay slip values read on the slip's page and in its PDF: the status labels (the server's name
// for a status this client does not know), the pay type names, and the detail under each kind of
// pay line, with the counted days and events in English and in Arabic's plural forms.

#include "features/payroll/presentation/payroll_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "payslip_samples.h"
#include "support/test_support.h"

#include <QLocale>

#include <cmath>

using namespace velmora;
using namespace velmora::test;

namespace {

// The reference from the lookup is handed on as it is, so callers hold no copy and own nothing.
// The plain code, "en" or "ar", goes through QLocale because the lookup takes a locale and not a
// string.
const AppLocalizations &labelTextsIn(const QString &language)
{
    return lookupAppLocalizations(QLocale(language));
}

// "{rate}", "{base}", "{percent}" and "{date}" in an expected text stand for the line's values as
// the language's formatters write them.
QString filledDetail(QString expected, const PayslipLine &line, const AppFormatters &formatters)
{
    // A placeholder is filled only when the line carries that value. If a row expects "{rate}" but
    // the line has no rate, the braces stay in the expected text and the comparison fails, so a
    // badly built row cannot pass by accident.
    if (line.rate)
        expected.replace(QStringLiteral("{rate}"), formatters.money(*line.rate));
    if (line.base)
        expected.replace(QStringLiteral("{base}"), formatters.money(*line.base));
    if (line.ratePercent)
        expected.replace(QStringLiteral("{percent}"), formatters.percent(*line.ratePercent));
    if (line.date)
        expected.replace(QStringLiteral("{date}"), formatters.date(*line.date));
    return expected;
}

// A pay type column: -1 for a slip without one.
std::optional<PayType> payTypeOf(int value)
{
    // The cast does not check its input, so a row must hold a real PayType value or a negative
    // number. With -1 the result is nullopt, which reaches payslipLineDetail() as a slip without a
    // pay type.
    return value < 0 ? std::nullopt : std::optional<PayType>(PayType(value));
}

} // namespace

// Qt Test runs the private slots and calls each test once per row of the slot with the same name
// plus "_data". The class is declared in a .cpp file, so its Q_OBJECT needs the .moc include at
// the end.
class PayrollLabelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusLabels_data()
    {
        // QFETCH finds columns by name and type, so these names and types must match those in
        // statusLabels(). The status travels as an int and is cast back to the enum there.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("label");
        // A default-constructed QString is null, which is not the same as a blank one. The test
        // turns null into a missing name, while the "   " row still reaches the label as a name
        // that was given.
        const QString none;
        QTest::newRow("draft") << "en" << int(PayslipStatus::draft) << none << "Draft";
        QTest::newRow("approved") << "en" << int(PayslipStatus::approved) << none << "Approved";
        QTest::newRow("partly paid") << "en" << int(PayslipStatus::partiallyPaid) << none << "Partly paid";
        QTest::newRow("paid") << "en" << int(PayslipStatus::paid) << none << "Paid";
        QTest::newRow("cancelled") << "en" << int(PayslipStatus::cancelled) << none << "Cancelled";
        QTest::newRow("Arabic draft") << "ar" << int(PayslipStatus::draft) << none << "مسودة";
        QTest::newRow("Arabic approved") << "ar" << int(PayslipStatus::approved) << none << "معتمدة";
        QTest::newRow("Arabic partly paid") << "ar" << int(PayslipStatus::partiallyPaid) << none << "مدفوعة جزئيًا";
        QTest::newRow("Arabic paid") << "ar" << int(PayslipStatus::paid) << none << "مدفوعة";
        QTest::newRow("Arabic cancelled") << "ar" << int(PayslipStatus::cancelled) << none << "ملغاة";
        QTest::newRow("a known status ignores a name") << "en" << int(PayslipStatus::paid) << "On hold" << "Paid";
        // The server's name is trimmed before it is shown, so "  On hold " reads "On hold". A name
        // of spaces only leaves nothing after trimming and falls back to the client's own word, as
        // the "blank name" row expects.
        QTest::newRow("unknown, named") << "en" << int(PayslipStatus::unknown) << "  On hold " << "On hold";
        QTest::newRow("unknown, named, Arabic") << "ar" << int(PayslipStatus::unknown) << "معلّقة" << "معلّقة";
        QTest::newRow("unknown, blank name") << "en" << int(PayslipStatus::unknown) << "   " << "Unknown";
        QTest::newRow("unknown, no name, Arabic") << "ar" << int(PayslipStatus::unknown) << none << "غير معروف";
    }
    void statusLabels()
    {
        QFETCH(QString, language);
        QFETCH(int, status);
        QFETCH(QString, serverName);
        QFETCH(QString, label);
        // The check is isNull() and not isEmpty(), so that a blank name is passed on as present.
        // With isEmpty() an empty name would become a missing one here, and the label code would
        // never see it.
        const std::optional<QString> name = serverName.isNull() ? std::nullopt : std::optional<QString>(serverName);
        QCOMPARE(PayrollLabels::payslipStatus(labelTextsIn(language), PayslipStatus(status), name), label);
    }

    // Unlike the status label, payslipPayTypeName() takes no name from the server. An unknown pay
    // type therefore has a single fixed wording in each language.
    void payTypeNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("payType");
        QTest::addColumn<QString>("name");
        QTest::newRow("monthly") << "en" << int(PayType::monthly) << "Monthly salary";
        QTest::newRow("daily") << "en" << int(PayType::daily) << "Daily rate";
        QTest::newRow("hourly") << "en" << int(PayType::hourly) << "Hourly rate";
        QTest::newRow("per event") << "en" << int(PayType::perEvent) << "Per event";
        QTest::newRow("unknown") << "en" << int(PayType::unknown) << "Unknown";
        QTest::newRow("Arabic monthly") << "ar" << int(PayType::monthly) << "راتب شهري";
        QTest::newRow("Arabic daily") << "ar" << int(PayType::daily) << "أجر يومي";
        QTest::newRow("Arabic hourly") << "ar" << int(PayType::hourly) << "أجر بالساعة";
        QTest::newRow("Arabic per event") << "ar" << int(PayType::perEvent) << "أجر لكل مناسبة";
        QTest::newRow("Arabic unknown") << "ar" << int(PayType::unknown) << "غير معروف";
    }
    void payTypeNames()
    {
        QFETCH(QString, language);
        QFETCH(int, payType);
        QFETCH(QString, name);
        QCOMPARE(PayrollLabels::payslipPayTypeName(labelTextsIn(language), PayType(payType)), name);
    }

    // Every kind of line, with and without what it needs. A null expected text is no detail at all;
    // an empty one is a detail with nothing in it. Quantities and rates of -1 are absent.
    void lineDetails_data()
    {
        // Money columns are in minor units: a rate of 20000 reads SAR 200. The percent column is
        // in hundredths of a percent, so 1250 reads 12.5%. The -1 marker works because no row
        // needs a negative value.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("payType");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("detail");
        const int base = int(PayslipLineKind::base);
        const int daily = int(PayType::daily);
        const int perEvent = int(PayType::perEvent);
        const QDate noDate;
        const QString none;
        // Covers rows that need only a quantity and a rate, and fills base, percent, date and note
        // as absent. The qint64(-1) cast is required because a value streamed into a row must have
        // exactly its column's type.
        auto row = [&](const char *name, const char *language, int kind, int payType, double quantity, qint64 rate,
                       const QString &detail) {
            QTest::newRow(name) << QString::fromUtf8(language) << kind << payType << quantity << rate << qint64(-1)
                                << -1 << noDate << none << detail;
        };
        row("one day", "en", base, daily, 1, 20000, "1 day × SAR 200");
        // Zero is a quantity that was given, not a missing one, so the detail is still shown. Only
        // the -1 rows further down leave the quantity out.
        row("no days", "en", base, daily, 0, 20000, "0 days × SAR 200");
        row("two and a half days", "en", base, daily, 2.5, 20000, "2.5 days × SAR 200");
        // The quantity is rounded to choose the form: 1.2 becomes 1 and takes the singular, which
        // reads "1 day" without the fraction. 2.5 takes the plural, where the quantity is written
        // as it is.
        row("1.2 days take the one form", "en", base, daily, 1.2, 20000, "1 day × SAR 200");
        row("22 days", "en", base, daily, 22, 20000, "22 days × SAR 200");
        // 4050 minor units read SAR 40.50, while 20000 reads SAR 200: the decimals appear only
        // when the amount is not whole.
        row("hours", "en", base, int(PayType::hourly), 7.5, 4050, "7.5 h × SAR 40.50");
        row("one event", "en", base, perEvent, 1, 30000, "1 event × SAR 300");
        row("three events", "en", base, perEvent, 3, 30000, "3 events × SAR 300");
        row("monthly", "en", base, int(PayType::monthly), 1, 900000, "SAR 9,000 a month");
        row("no pay type reads monthly", "en", base, -1, 1, 900000, "SAR 9,000 a month");
        // A base line needs both its quantity and its rate. If either is missing there is no
        // detail at all, and this holds for monthly pay too, although the monthly text never shows
        // the quantity.
        row("base without a quantity", "en", base, daily, -1, 20000, none);
        row("base without a rate", "en", base, daily, 3, -1, none);
        row("monthly without a quantity", "en", base, -1, -1, 900000, none);
        // Allowances read as a monthly amount whatever the slip's pay type: this row is on daily
        // pay and has no quantity, yet only the rate matters.
        row("allowances", "en", int(PayslipLineKind::allowances), daily, -1, 50000, "SAR 500 a month");
        row("allowances without a rate", "en", int(PayslipLineKind::allowances), daily, -1, -1, none);

        // Arabic counts: zero keeps its digit in the general form; one and two are words; a
        // fraction takes the form of the quantity rounded half away from zero.
        row("Arabic no days", "ar", base, daily, 0, 20000, "٠ يوم × {rate}");
        // The rate is left as a placeholder in the Arabic rows, so they pin the counted words and
        // leave the money format to the formatters. The quantity's digits are written out, as they
        // are part of what is tested.
        row("Arabic one day", "ar", base, daily, 1, 20000, "يوم واحد × {rate}");
        row("Arabic two days", "ar", base, daily, 2, 20000, "يومان × {rate}");
        row("Arabic three days", "ar", base, daily, 3, 20000, "٣ أيام × {rate}");
        // Arabic takes one plural form for 3 to 10, another for 11 to 99 and a general one for
        // 100, so 3, 11 and 100 each reach a different form. For days all three spellings differ.
        row("Arabic eleven days", "ar", base, daily, 11, 20000, "١١ يومًا × {rate}");
        row("Arabic a hundred days", "ar", base, daily, 100, 20000, "١٠٠ يوم × {rate}");
        // The form comes from the rounded 3 but the number shown stays 2.5. Rounding halves to the
        // even number would give 2 and wrongly choose the word for two days.
        row("Arabic 2.5 days count as three", "ar", base, daily, 2.5, 20000, "٢٫٥ أيام × {rate}");
        // 10.5 rounds to 11 and so crosses from the 3 to 10 form into the 11 to 99 form. Rounding
        // to even would give 10 and keep the other noun.
        row("Arabic 10.5 days count as eleven", "ar", base, daily, 10.5, 20000, "١٠٫٥ يومًا × {rate}");
        row("Arabic 0.4 days count as none", "ar", base, daily, 0.4, 20000, "٠٫٤ يوم × {rate}");
        row("Arabic 1.2 days count as one", "ar", base, daily, 1.2, 20000, "يوم واحد × {rate}");
        row("Arabic no events", "ar", base, perEvent, 0, 30000, "٠ مناسبة × {rate}");
        row("Arabic one event", "ar", base, perEvent, 1, 30000, "مناسبة واحدة × {rate}");
        row("Arabic two events", "ar", base, perEvent, 2, 30000, "مناسبتان × {rate}");
        row("Arabic three events", "ar", base, perEvent, 3, 30000, "٣ مناسبات × {rate}");
        // For events the forms for eleven and for a hundred are spelled alike, so these two rows
        // cannot tell one from the other. The day rows do that.
        row("Arabic eleven events", "ar", base, perEvent, 11, 30000, "١١ مناسبة × {rate}");
        row("Arabic a hundred events", "ar", base, perEvent, 100, 30000, "١٠٠ مناسبة × {rate}");
        row("Arabic 2.5 events count as three", "ar", base, perEvent, 2.5, 30000, "٢٫٥ مناسبات × {rate}");
        // 7.5 would round to 8 and take the 3 to 10 form if hours were counted as days are. The
        // hour keeps its single word here.
        row("Arabic hours", "ar", base, int(PayType::hourly), 7.5, 4050, "٧٫٥ ساعة × {rate}");
        row("Arabic monthly", "ar", base, -1, 1, 900000, "{rate} شهريًا");
        row("Arabic allowances", "ar", int(PayslipLineKind::allowances), -1, -1, 50000, "{rate} شهريًا");

        const int commission = int(PayslipLineKind::commission);
        const int productivity = int(PayslipLineKind::productivityBonus);
        // Rows with a base, a percentage, a date or a note are streamed column by column, since
        // row() fixes those as absent. The order must follow the addColumn() calls. Here 100000
        // reads SAR 1,000 and 1250 reads 12.5%.
        QTest::newRow("commission") << "en" << commission << daily << -1.0 << qint64(-1) << qint64(100000) << 1250
                                    << noDate << none << "12.5% of SAR 1,000 collected";
        QTest::newRow("whole commission") << "en" << commission << daily << -1.0 << qint64(-1) << qint64(100000)
                                          << 1000 << noDate << none << "10% of SAR 1,000 collected";
        QTest::newRow("commission without a base") << "en" << commission << daily << -1.0 << qint64(-1) << qint64(-1)
                                                   << 1250 << noDate << none << none;
        QTest::newRow("commission without a percentage") << "en" << commission << daily << -1.0 << qint64(-1)
                                                         << qint64(100000) << -1 << noDate << none << none;
        QTest::newRow("Arabic commission") << "ar" << commission << daily << -1.0 << qint64(-1) << qint64(100000)
                                           << 1250 << noDate << none << "{percent} من {base} محصّلة";
        // A productivity line shows only its base, so the missing percentage does no harm here. A
        // commission line needs both and has no detail when one is missing.
        QTest::newRow("productivity") << "en" << productivity << daily << -1.0 << qint64(-1) << qint64(4000000) << -1
                                      << noDate << none << "SAR 40,000 collected";
        QTest::newRow("productivity without a base") << "en" << productivity << daily << -1.0 << qint64(-1)
                                                     << qint64(-1) << -1 << noDate << none << none;
        QTest::newRow("Arabic productivity") << "ar" << productivity << daily << -1.0 << qint64(-1) << qint64(4000000)
                                             << -1 << noDate << none << "تحصيل {base}";

        const QDate day(2026, 11, 14);
        const QString note = QStringLiteral("Wedding ran late");
        const int bonus = int(PayslipLineKind::bonus);
        QTest::newRow("bonus with a date only") << "en" << bonus << daily << -1.0 << qint64(-1) << qint64(-1) << -1
                                                << day << none << "{date}";
        QTest::newRow("bonus with date and note") << "en" << bonus << daily << -1.0 << qint64(-1) << qint64(-1) << -1
                                                  << day << note << "{date} · Wedding ran late";
        QTest::newRow("bonus with neither") << "en" << bonus << daily << -1.0 << qint64(-1) << qint64(-1) << -1
                                            << noDate << none << "";
        QTest::newRow("deduction with a note only")
            << "en" << int(PayslipLineKind::deduction) << daily << -1.0 << qint64(-1) << qint64(-1) << -1 << noDate
            << note << "Wedding ran late";
        // A kind the client does not know is treated like a bonus or a deduction: the date and
        // note make its detail. The rate of 20000 and the quantity of 3 must not turn it into a
        // counted line.
        QTest::newRow("unknown kind, rate and quantity ignored")
            << "en" << int(PayslipLineKind::unknown) << daily << 3.0 << qint64(20000) << qint64(-1) << -1 << day << none
            << "{date}";
        // The default join depends on the language: English puts " · " between date and note,
        // Arabic its own comma and a space.
        QTest::newRow("Arabic bonus with date and note") << "ar" << bonus << daily << -1.0 << qint64(-1) << qint64(-1)
                                                         << -1 << day << "تأخر الحفل" << "{date}، تأخر الحفل";
    }
    void lineDetails()
    {
        QFETCH(QString, language);
        QFETCH(int, kind);
        QFETCH(int, payType);
        QFETCH(double, quantity);
        QFETCH(qint64, rate);
        QFETCH(qint64, base);
        QFETCH(int, percent);
        QFETCH(QDate, date);
        QFETCH(QString, note);
        QFETCH(QString, detail);
        // The label and the amount are the same for every row, and no expected detail shows them.
        // What a detail says comes from the optional fields set below.
        PayslipLine line = slipLine(PayslipLineKind(kind), QStringLiteral("Line"), 1000);
        if (quantity >= 0)
            line.quantity = quantity;
        if (rate >= 0)
            line.rate = slipMoney(rate);
        if (base >= 0)
            line.base = slipMoney(base);
        if (percent >= 0)
            line.ratePercent = Rate{percent};
        if (date.isValid())
            line.date = date;
        if (!note.isNull())
            line.note = note;
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        const std::optional<QString> shown =
            payslipLineDetail(line, payTypeOf(payType), formatters, labelTextsIn(language));
        // A null expected text means payslipLineDetail() must return nothing, which differs from
        // returning an empty string. value_or() lets the failure message be built even when there
        // is no value.
        if (detail.isNull()) {
            QVERIFY2(!shown, qPrintable(shown.value_or(QString())));
            return;
        }
        // This must come before the dereference: QVERIFY leaves the function on failure, so an
        // absent detail is reported instead of being read.
        QVERIFY(shown.has_value());
        QCOMPARE(*shown, filledDetail(detail, line, formatters));
    }

    // The page shows the formatters' join; the PDF hands its own, which the dated lines use.
    void aGivenJoin()
    {
        PayslipLine line = slipLine(PayslipLineKind::deduction, QStringLiteral("Late"), -5000);
        line.date = QDate(2026, 11, 3);
        line.note = QStringLiteral("Forty minutes");
        const AppFormatters &formatters = AppFormatters::forLanguage(QStringLiteral("en"));
        // The " | " separator differs from the English default " · ", so the test fails if the
        // given join is ignored. The parts arrive with the date first and the note second.
        const PayslipDetailJoin join = [](const QStringList &parts) { return parts.join(QStringLiteral(" | ")); };
        const std::optional<QString> shown =
            payslipLineDetail(line, PayType::daily, formatters, labelTextsIn(QStringLiteral("en")), join);
        QCOMPARE(shown.value_or(QString()), formatters.date(QDate(2026, 11, 3)) + QStringLiteral(" | Forty minutes"));
    }
};

VELMORA_TEST_CLASS(PayrollLabelsTest)
#include "payroll_labels_test.moc"
