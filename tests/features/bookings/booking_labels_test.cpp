// The booking labels in English and Arabic: statuses with their tone and icon, history entries,
// slot conflicts, the hold countdown with the Arabic plural forms, the when-texts across midnight,
// the couple line and card, and the status badge.

#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/booking_status_badge.h"
#include "features/bookings/presentation/couple_card.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/design_test_support.h"
#include "quote_test_support.h"
#include "support/test_support.h"

#include <QApplication>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

// Compares the words, tones and icons that bookings show with fixed expectations, calling the
// label functions with an English and an Arabic text set side by side. For statuses, history,
// conflicts and the countdown, a `_data` slot fills a table and the slot of the same name runs
// once per row, fetching its values by column name. The when-texts and the couple line are called
// directly, while the card and the badge are built as real widgets in a window, after the kit
// theme is set. The metatype declarations let QTest carry these types as table columns.
Q_DECLARE_METATYPE(velmora::BookingEventKind)
Q_DECLARE_METATYPE(velmora::AppTone)
Q_DECLARE_METATYPE(velmora::SlotConflict)

namespace {

// Looks the texts up by a bare language code, so one slot can compare both languages without
// switching the application's own. The result is a reference that callers may keep, as coupleLine
// does.
const AppLocalizations &textsIn(const QString &language)
{
    return lookupAppLocalizations(QLocale(language));
}

// A fixed "now" in UTC that is handed to the countdown, so a row's result depends on its offset
// and not on the clock. The 60 h row, for example, expires on 4 March 2026 at 00:00 UTC.
const QDateTime labelsNow(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

class BookingLabelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statuses_data()
    {
        // The values streamed into a row must follow these columns in order and type, and
        // statuses() fetches them by the same names.
        QTest::addColumn<BookingStatus>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<AppTone>("tone");
        QTest::addColumn<QString>("icon");
        // QTest turns a streamed char literal into a QString from UTF-8, so the plain literals fit
        // the QString columns, Arabic included.
        QTest::newRow("hold") << BookingStatus::hold << "On hold" << "حجز مبدئي" << AppTone::warning << "hourglass_top";
        QTest::newRow("pendingDeposit") << BookingStatus::pendingDeposit << "Awaiting deposit" << "بانتظار العربون"
                                        << AppTone::accent << "savings";
        QTest::newRow("confirmed") << BookingStatus::confirmed << "Confirmed" << "مؤكد" << AppTone::success << "verified";
        QTest::newRow("inProgress") << BookingStatus::inProgress << "Happening now" << "جارية الآن" << AppTone::info
                                    << "celebration";
        QTest::newRow("completed") << BookingStatus::completed << "Completed" << "مكتمل" << AppTone::neutral << "check";
        QTest::newRow("cancelled") << BookingStatus::cancelled << "Cancelled" << "ملغى" << AppTone::error << "event_busy";
        QTest::newRow("expired") << BookingStatus::expired << "Expired" << "منتهي" << AppTone::neutral << "schedule";
        // Both languages expect the same word here, because a status the app does not know shows
        // the server's name, which is not translated.
        QTest::newRow("unknown") << BookingStatus::unknown << "Paused" << "Paused" << AppTone::neutral << "info_outline";
    }
    void statuses()
    {
        QFETCH(BookingStatus, status);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        QFETCH(AppTone, tone);
        QFETCH(QString, icon);
        // Every row gets this server name, so the known statuses also prove that they ignore it.
        // Only the unknown row shows it, and without the spaces around it.
        const std::optional<QString> serverName = QStringLiteral("  Paused ");
        QCOMPARE(BookingLabels::bookingStatus(textsIn("en"), status, serverName), english);
        QCOMPARE(BookingLabels::bookingStatus(textsIn("ar"), status, serverName), arabic);
        QCOMPARE(BookingStatusStyle::tone(status), tone);
        QCOMPARE(BookingStatusStyle::icon(status).name(), icon);
    }

    // An unknown value without a usable server name is the kit's "Unknown".
    void unknownWithoutANameIsUnknown()
    {
        // Three spaces are nothing once trimmed, so they count as no name, just like the call
        // below that passes none. History entries follow the same rule: " Moved " comes back as
        // "Moved".
        QCOMPARE(BookingLabels::bookingStatus(textsIn("en"), BookingStatus::unknown, QStringLiteral("   ")),
                 QStringLiteral("Unknown"));
        QCOMPARE(BookingLabels::bookingStatus(textsIn("ar"), BookingStatus::unknown), QStringLiteral("غير معروف"));
        QCOMPARE(BookingLabels::bookingEvent(textsIn("en"), BookingEventKind::unknown, QStringLiteral(" Moved ")),
                 QStringLiteral("Moved"));
    }

    void history_data()
    {
        QTest::addColumn<BookingEventKind>("kind");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        // Keeps each row to a kind, its row name and two texts. The bytes are decoded as UTF-8,
        // which the Arabic and the long dash in "Deposit recorded — confirmed" need.
        const auto row = [](BookingEventKind kind, const char *name, const char *english, const char *arabic) {
            QTest::newRow(name) << kind << QString::fromUtf8(english) << QString::fromUtf8(arabic);
        };
        row(BookingEventKind::created, "created", "Booked", "تم الحجز");
        row(BookingEventKind::updated, "updated", "Details changed", "عُدّلت التفاصيل");
        row(BookingEventKind::holdExtended, "holdExtended", "Hold extended", "مُدّد الحجز المبدئي");
        row(BookingEventKind::committed, "committed", "Contractor committed", "أكّد المتعاقد");
        row(BookingEventKind::depositRecorded, "depositRecorded", "Deposit recorded — confirmed", "سُجّل العربون — تأكد الحجز");
        row(BookingEventKind::paymentRecorded, "paymentRecorded", "Payment recorded", "تم تسجيل دفعة");
        row(BookingEventKind::refunded, "refunded", "Refund paid", "تم صرف استرداد");
        row(BookingEventKind::planChanged, "planChanged", "Payment plan changed", "تم تعديل خطة الدفع");
        row(BookingEventKind::invoiceIssued, "invoiceIssued", "Invoice issued", "تم إصدار الفاتورة");
        row(BookingEventKind::invoiceVoided, "invoiceVoided", "Invoice voided", "أُلغيت الفاتورة");
        row(BookingEventKind::contractCreated, "contractCreated", "Contract drafted", "تم إعداد العقد");
        row(BookingEventKind::contractSent, "contractSent", "Contract sent", "أُرسل العقد");
        row(BookingEventKind::contractSigned, "contractSigned", "Contract signed", "وُقّع العقد");
        row(BookingEventKind::contractVoided, "contractVoided", "Contract voided", "أُلغي العقد");
        // Not the status's "ملغى": the history writes its own word.
        row(BookingEventKind::cancelled, "cancelled", "Cancelled", "أُلغي");
        row(BookingEventKind::expired, "expired", "Hold lapsed", "انتهى الحجز المبدئي");
        row(BookingEventKind::started, "started", "Event started", "بدأت المناسبة");
        row(BookingEventKind::completed, "completed", "Completed", "اكتمل");
    }
    void history()
    {
        QFETCH(BookingEventKind, kind);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        // No server name is passed, so each text has to come from the localizations alone.
        QCOMPARE(BookingLabels::bookingEvent(textsIn("en"), kind), english);
        QCOMPARE(BookingLabels::bookingEvent(textsIn("ar"), kind), arabic);
    }

    void conflicts_data()
    {
        QTest::addColumn<SlotConflict>("conflict");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        // The conflict is filled by position: the kind, a kind name that the unknown row uses, the
        // name of what is in the way, the space, and the free count. A new field in the middle
        // would shift the rows.
        QTest::newRow("booking") << SlotConflict{ConflictKind::booking, std::nullopt, "BK-1042", QStringLiteral("Crystal Hall"), std::nullopt}
                                 << "Taken by BK-1042 (Crystal Hall)" << "محجوز في BK-1042 (Crystal Hall)";
        QTest::newRow("booking without a space")
            << SlotConflict{ConflictKind::booking, std::nullopt, "BK-1042", std::nullopt, std::nullopt}
            << "Taken by BK-1042 ()" << "محجوز في BK-1042 ()";
        QTest::newRow("blocked") << SlotConflict{ConflictKind::blockedTime, std::nullopt, "Maintenance", std::nullopt, std::nullopt}
                                 << "Blocked: Maintenance" << "محجوب: Maintenance";
        // The count is written in the digits of the language, 12 becoming ١٢, while the name
        // "Chairs" stays as it was given.
        QTest::newRow("equipment") << SlotConflict{ConflictKind::equipment, std::nullopt, "Chairs", std::nullopt, 12}
                                   << "Chairs: only 12 free" << "Chairs: المتاح ١٢ فقط";
        // A missing count is written as zero, again in the digits of the language.
        QTest::newRow("equipment without a count")
            << SlotConflict{ConflictKind::equipment, std::nullopt, "Chairs", std::nullopt, std::nullopt}
            << "Chairs: only 0 free" << "Chairs: المتاح ٠ فقط";
        // An unknown kind joins its kind name and the conflict's name, with a middle dot in
        // English and an Arabic comma in Arabic. U+2068 opens an isolate and U+2069 closes it;
        // both are invisible, so a failed comparison can print two texts that look the same.
        QTest::newRow("unknown") << SlotConflict{ConflictKind::unknown, QStringLiteral("Noise"), "Quiet hours", std::nullopt, std::nullopt}
                                 << "Noise · Quiet hours"
                                 // Latin names isolated in an Arabic line, so that they read in order
                                 << QStringLiteral("\u2068Noise\u2069، \u2068Quiet hours\u2069");
    }
    void conflicts()
    {
        QFETCH(SlotConflict, conflict);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        QCOMPARE(BookingLabels::conflictText(textsIn("en"), conflict), english);
        QCOMPARE(BookingLabels::conflictText(textsIn("ar"), conflict), arabic);
    }

    void holdCountdown_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("arabic");
        // These are qint64 so that products such as 2 * minute keep the type of the column; QTest
        // refuses a row whose value has another type.
        const qint64 minute = 60;
        const qint64 hour = 3600;
        const qint64 day = 86400;
        QTest::newRow("past") << -hour << "any moment" << "أي لحظة";
        // The cast matters for the same reason: a bare 59 would be an int. Anything below a full
        // minute, the past included, reads "any moment".
        QTest::newRow("59 s") << qint64(59) << "any moment" << "أي لحظة";
        QTest::newRow("1 min") << minute << "1 minute" << "دقيقة واحدة";
        QTest::newRow("2 min") << 2 * minute << "2 minutes" << "دقيقتين";
        // Arabic changes the noun with the number: one and two have words of their own without a
        // digit, 3 to 10 take the plural, and 11 takes the singular form.
        QTest::newRow("3 min") << 3 * minute << "3 minutes" << "٣ دقائق";
        QTest::newRow("11 min") << 11 * minute << "11 minutes" << "١١ دقيقة";
        // Minutes are cut off, not rounded: 3599 seconds is still 59 minutes, and the hour appears
        // only at 3600.
        QTest::newRow("59 min 59 s") << 59 * minute + 59 << "59 minutes" << "٥٩ دقيقة";
        QTest::newRow("1 h") << hour << "1 hour" << "ساعة واحدة";
        QTest::newRow("2 h") << 2 * hour << "2 hours" << "ساعتين";
        QTest::newRow("5 h") << 5 * hour << "5 hours" << "٥ ساعات";
        QTest::newRow("11 h") << 11 * hour << "11 hours" << "١١ ساعة";
        // Hours are cut off too and run up to 48, so 172740 seconds reads 47 hours and one minute
        // more turns it into days.
        QTest::newRow("47 h 59 min") << 47 * hour + 59 * minute << "47 hours" << "٤٧ ساعة";
        QTest::newRow("48 h") << 48 * hour << "2 days" << "يومين";
        // Days are rounded, unlike minutes and hours: 59 / 24 is about 2.46 and gives 2, while 60
        // / 24 is 2.5 and gives 3.
        QTest::newRow("59 h") << 59 * hour << "2 days" << "يومين";
        QTest::newRow("60 h rounds up") << 60 * hour << "3 days" << "٣ أيام";
        QTest::newRow("11 days") << 11 * day << "11 days" << "١١ يومًا";
        QTest::newRow("12 days") << 12 * day << "12 days" << "١٢ يومًا";
        // The Arabic form follows the last two digits: 100 leaves 0 and takes its own form, while
        // 103 leaves 3 and takes the same plural as 3 days.
        QTest::newRow("100 days") << 100 * day << "100 days" << "١٠٠ يوم";
        QTest::newRow("103 days") << 103 * day << "103 days" << "١٠٣ أيام";
    }
    void holdCountdown()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, english);
        QFETCH(QString, arabic);
        // The expiry is counted from the same instant that is passed as now, so the difference is
        // exactly the row's seconds.
        const QDateTime expiry = labelsNow.addSecs(seconds);
        QCOMPARE(holdRemainingText(textsIn("en"), AppFormatters::forLanguage("en"), expiry, labelsNow), english);
        QCOMPARE(holdRemainingText(textsIn("ar"), AppFormatters::forLanguage("ar"), expiry, labelsNow), arabic);
    }

    // An evening that ends after midnight is written as it is, on its own day, with or without its
    // session; the plain text never names the session.
    void whenTexts()
    {
        // The end, 1:30, is earlier on the clock than the start, 20:00. The window still carries
        // the one date on which the evening begins, and the texts show that date only.
        const EventWindow window{QDate(2026, 3, 14), DailyTimeRange{LocalTime(20, 0), LocalTime(1, 30)}};
        const AppFormatters &en = AppFormatters::forLanguage("en");
        const AppFormatters &ar = AppFormatters::forLanguage("ar");
        QCOMPARE(slotText(en, window), QStringLiteral("8:00 PM – 1:30 AM"));
        // An empty session name is treated like a missing one, so no separator is left standing in
        // front of the times.
        QCOMPARE(slotText(en, window, QString()), QStringLiteral("8:00 PM – 1:30 AM"));
        QCOMPARE(slotText(en, window, QStringLiteral("Evening")), QStringLiteral("Evening · 8:00 PM – 1:30 AM"));
        QCOMPARE(whenText(en, window, QStringLiteral("Evening")),
                 QStringLiteral("Sat, 14 Mar 2026 · Evening · 8:00 PM – 1:30 AM"));
        QCOMPARE(whenTextPlain(en, window), QStringLiteral("Sat, 14 Mar 2026 · 8:00 PM – 1:30 AM"));
        // The expectation is put together from the formatter's own date and times, so it pins the
        // order and the separators but not the digits.
        QCOMPARE(whenText(ar, window, QStringLiteral("مسائية")), ar.date(window.date) + QStringLiteral("، مسائية، ")
                                                                  + ar.timeOfDay(20, 0) + QStringLiteral(" – ")
                                                                  + ar.timeOfDay(1, 30));
        // Since the expected texts use the same formatter, the Arabic digits and the comma inside
        // the date are checked here on their own.
        QVERIFY(ar.date(window.date).contains(QStringLiteral("١٤")));
        QVERIFY(ar.date(window.date).contains(QStringLiteral("،")));
        QCOMPARE(whenTextPlain(ar, window), ar.date(window.date) + QStringLiteral("، ") + ar.timeOfDay(20, 0)
                                                + QStringLiteral(" – ") + ar.timeOfDay(1, 30));
    }

    void coupleLine()
    {
        const AppLocalizations &en = textsIn("en");
        const AppFormatters &f = AppFormatters::forLanguage("en");
        // The line needs at least one name. An empty couple gives nothing, and so does the next
        // one, which holds only the two phones.
        QCOMPARE(coupleNames(en, f, Qt::LeftToRight, EventCouple{}), std::nullopt);
        QCOMPARE(coupleNames(en, f, Qt::LeftToRight, EventCouple{{}, QStringLiteral("0501"), {}, QStringLiteral("0502")}),
                 std::nullopt);
        // The couple is filled as groom's name, groom's phone, bride's name, bride's phone. With
        // one name there is one label and no separator.
        const std::optional<QString> brideOnly =
            coupleNames(en, f, Qt::LeftToRight, EventCouple{{}, {}, QStringLiteral("Sara"), {}});
        QVERIFY(brideOnly.has_value());
        QVERIFY(brideOnly->startsWith(QStringLiteral("Bride: ")));
        QVERIFY(brideOnly->contains(QStringLiteral("Sara")));
        QVERIFY(!brideOnly->contains(QStringLiteral(" · ")));
        // With both names the groom comes first and an Arabic comma joins the two. The last check
        // accepts either a left-to-right embedding (U+202A) or an isolate (U+2066) around the
        // Latin names.
        const std::optional<QString> both =
            coupleNames(textsIn("ar"), AppFormatters::forLanguage("ar"), Qt::RightToLeft,
                        EventCouple{QStringLiteral("Omar"), {}, QStringLiteral("Sara"), {}});
        QVERIFY(both.has_value());
        QVERIFY(both->startsWith(QStringLiteral("العريس: ")));
        QVERIFY(both->contains(QStringLiteral("، العروس: ")));
        // The Latin names are isolated inside the Arabic sentence.
        QVERIFY(both->contains(QChar(0x202A)) || both->contains(QChar(0x2066)));
    }

    // Only a bride's phone: one phone row labelled "Bride"; nothing at all: no card.
    void coupleCard()
    {
        useKitTheme(QStringLiteral("en"));
        auto window = makeWindow(420, 300);
        // The layout belongs to the window and addWidget gives the card to it as well, so neither
        // raw pointer is deleted here.
        auto *column = new QVBoxLayout(window.get());
        auto *card = new CoupleCard(EventCouple{{}, {}, {}, QStringLiteral("+966 50 123 4567")});
        column->addWidget(card);
        column->addStretch();
        // Qt shows a child added to a visible window's layout through a queued call, so events
        // have to run before isVisible can hold.
        QApplication::processEvents();
        QVERIFY(card->isVisible());
        QCOMPARE(card->shownRows().size(), 1);
        QCOMPARE(card->shownRows()[0]->labelText()->text(), QStringLiteral("Bride"));
        QCOMPARE(card->shownRows()[0]->valueText()->text(), QStringLiteral("+966 50 123 4567"));

        // The same card is filled again: a groom with name and phone makes two rows, replacing the
        // bride's single one.
        card->setCouple(EventCouple{QStringLiteral("Omar"), QStringLiteral("+966 50 000 0000"), {}, {}});
        QCOMPARE(card->shownRows().size(), 2);
        QVERIFY(card->shownRows()[1]->labelText()->text().isEmpty()); // the name row already says "Groom"

        card->setCouple(EventCouple{});
        QVERIFY(!card->isVisible());
        QCOMPARE(card->sizeHint().height() > 0 && card->isVisible(), false);
        // The emptied card is hidden but still a child; a widget that had lost its parent would
        // count as a window of its own.
        QVERIFY(!card->isWindow());
    }

    void statusBadge()
    {
        useKitTheme(QStringLiteral("ar"));
        auto window = makeWindow(300, 100, QStringLiteral("ar"));
        auto *badge = new BookingStatusBadge(BookingStatus::cancelled, std::nullopt, window.get());
        QCOMPARE(badge->label(), QStringLiteral("ملغى"));
        QCOMPARE(badge->tone(), AppTone::error);
        QCOMPARE(badge->icon().name(), QStringLiteral("event_busy"));
        // The badge is changed in place: label and tone must both follow the new status, with the
        // server's name used for the unknown one.
        badge->setStatus(BookingStatus::unknown, QStringLiteral("Paused"));
        QCOMPARE(badge->label(), QStringLiteral("Paused"));
        QCOMPARE(badge->tone(), AppTone::neutral);
        // The theme is set without naming a window, so it is put back to English for whatever runs
        // after this slot.
        useKitTheme(QStringLiteral("en"));
    }
};

} // namespace

// The class has Q_OBJECT inside a .cpp file, so the moc output is included after it, where the
// class is complete.
VELMORA_TEST_CLASS(BookingLabelsTest)
#include "booking_labels_test.moc"
