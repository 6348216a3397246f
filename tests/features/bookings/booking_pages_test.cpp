// The bookings list and a booking's page on the demo backend, in English and Arabic: the tabs ask
// for their statuses, the search waits for the typing to stop, a card opens its booking; a
// confirmed booking with payments shows every card, and a payment's receipt is shared as a PDF
// whose text (read back with Qt PDF) holds the amount, the receipt number and the contractor.
// Beside them the rules the pages stand on: the status card's line, the report link read from
// the address, the list's filter, and the receipt's wording for a refund. Pictures at 899 and
// 1280 wide.

#include "documents/document_providers.h"
#include "documents/document_sharer.h"
#include "documents/pdf_assets.h"
#include "documents/pdf_text.h"
#include "features/bookings/presentation/booking_action_bar.h"
#include "features/bookings/presentation/booking_card.h"
#include "features/bookings/presentation/booking_actions.h"
#include "features/bookings/presentation/booking_cards.h"
#include "features/bookings/presentation/capped_rows.h"
#include "features/bookings/presentation/booking_details_page.h"
#include "features/bookings/presentation/booking_price_card.h"
#include "features/bookings/presentation/cancellation_sheet.h"
#include "features/bookings/presentation/bookings_page.h"
#include "features/bookings/presentation/bookings_page_state.h"
#include "features/bookings/presentation/money_sheets.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_text_field.h"
#include "support/overlays.h"
#include "features/bookings/presentation/payment_rows.h"
#include "features/bookings/presentation/quote_panel.h"
#include "features/bookings/presentation/receipt_pdf.h"
#include "features/bookings/providers/booking_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/design_test_support.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/documents.h"
#include "shared/widgets/report_link_banner.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settled_result.h"
#include "support/recording_sharer.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPdfDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

bool bookingPagesWait(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

// Every page's text, as Qt PDF reads it, with the Arabic presentation forms folded back to
// their letters (what the documents' Arabic joining made of them).
QString pdfPlainText(const QByteArray &pdf)
{
    QByteArray copy = pdf;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + QLatin1Char('\n');
    return text.normalized(QString::NormalizationForm_KC);
}

// The text as a reader finds it in a document: the documents' Arabic joining, folded back.
QString asInDocument(const QString &text)
{
    return joinedArabicForms(text).normalized(QString::NormalizationForm_KC);
}

Booking statusSample(BookingStatus status)
{
    Booking booking;
    booking.id = QStringLiteral("bk-1");
    booking.status = status;
    const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
    booking.depositOutstanding = Money(500000, sar);
    booking.balance = Money(1200000, sar);
    booking.paid = Money(0, sar);
    booking.paymentStatus = PaymentStatus::unpaid;
    return booking;
}

// A confirmed booking with `payments` payments (references "TRX-0"… in list order) and `history`
// history entries (by "Member 0"… in list order).
Booking longLivedSample(int payments, int history)
{
    Booking booking = statusSample(BookingStatus::confirmed);
    const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
    for (int i = 0; i < payments; ++i) {
        Payment payment;
        payment.id = QStringLiteral("pay-%1").arg(i);
        payment.type = PaymentType::installment;
        payment.amount = Money(10000, sar);
        payment.method = Lookup{QStringLiteral("1"), QStringLiteral("Cash")};
        payment.paidAt = QDate(2026, 1, 1).addDays(i);
        payment.reference = QStringLiteral("TRX-%1").arg(i);
        payment.receiptNumber = QStringLiteral("RC-%1").arg(i);
        booking.payments.append(payment);
    }
    for (int i = 0; i < history; ++i)
        booking.history.append(BookingEvent{BookingEventKind::updated, std::nullopt,
                                            QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addDays(i),
                                            QStringLiteral("Member %1").arg(i), std::nullopt});
    return booking;
}

// The rows of a capped list a person sees, top to bottom, each named by what `name` finds in it.
QStringList seenRows(CappedRows *list, const std::function<QString(QWidget *)> &name)
{
    QList<QWidget *> shown;
    for (QWidget *row : list->builtRows()) {
        if (row->isVisibleTo(list))
            shown.append(row);
    }
    std::sort(shown.begin(), shown.end(), [list](QWidget *a, QWidget *b) {
        return a->mapTo(list, QPoint()).y() < b->mapTo(list, QPoint()).y();
    });
    QStringList names;
    for (QWidget *row : shown)
        names.append(name(row));
    return names;
}

Receipt receiptSample(PaymentType type)
{
    const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
    Receipt receipt;
    receipt.receiptNumber = QStringLiteral("RC-2026/0042");
    receipt.payment.id = QStringLiteral("pay-1");
    receipt.payment.type = type;
    receipt.payment.amount = Money(250000, sar);
    receipt.payment.method = Lookup{QStringLiteral("1"), QStringLiteral("Cash")};
    receipt.payment.paidAt = QDate(2026, 5, 14);
    receipt.organizationName = QStringLiteral("Al Noor Event Halls");
    receipt.bookingReference = QStringLiteral("BK-0042");
    receipt.customer.name = QStringLiteral("Sara Harbi");
    receipt.customer.phone = QStringLiteral("+966 55 123 4567");
    receipt.couple.bridePhone = QStringLiteral("+966 55 000 1111");
    receipt.window.date = QDate(2026, 9, 3);
    receipt.spaceName = QStringLiteral("Pearl hall");
    receipt.venueName = QStringLiteral("Palace");
    receipt.total = Money(1500000, sar);
    receipt.paidToDate = Money(750000, sar);
    receipt.balance = Money(750000, sar);
    return receipt;
}

QStringList factLabels(const ReceiptPdf &pdf)
{
    QStringList labels;
    for (const PdfFact &fact : pdf.facts)
        labels.append(fact.label);
    return labels;
}

} // namespace

// The cards of a booking's page in reading order (main column, then side column), and Tab's stops
// in them as the window's focus chain runs: the stops of one card follow those of the card before,
// with no other stop between the first card's and the last card's (the costs, the plan and the
// history are made after the page is drawn).
void checkTabFollowsTheCards(BookingDetailsPage *page)
{
    QList<QWidget *> cards{page->statusCard(), page->eventCard(), page->customerCard(),
                           page->coupleCard(), page->itemsCard(), page->priceCard(),
                           page->costsCard(),  page->planCard(),  page->historyCard()};
    cards.removeAll(nullptr);
    const auto cardOf = [&cards](QWidget *widget) {
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards.at(i) == widget || cards.at(i)->isAncestorOf(widget))
                return int(i);
        }
        return -1;
    };
    QList<int> order; // the card of each stop, in Tab's order, from the page on
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && page->isAncestorOf(w))
            order.append(cardOf(w));
    }
    while (!order.isEmpty() && order.first() < 0) // the header's stops come first
        order.removeFirst();
    while (!order.isEmpty() && order.last() < 0)
        order.removeLast();
    QVERIFY2(!order.isEmpty(), "the cards have controls");
    for (qsizetype i = 1; i < order.size(); ++i) {
        QVERIFY2(order.at(i) >= 0, qPrintable(QStringLiteral("stop %1 of %2 is outside the cards").arg(i).arg(order.size())));
        QVERIFY2(order.at(i) >= order.at(i - 1), qPrintable(QStringLiteral("stop %1 of %2 goes back to an earlier card").arg(i).arg(order.size())));
    }
}

class BookingPagesTest : public QObject {
    Q_OBJECT
private:
    void open(const QString &language, int width = 1280, int height = 900)
    {
        m_world = std::make_unique<WidgetWorld>(language);
        m_sharer = std::make_shared<RecordingDocumentSharer>();
        m_container = std::make_unique<ProviderContainer>(
            m_world->overrides({documentSharerProvider.overrideWithValue(std::shared_ptr<DocumentSharer>(m_sharer))}));
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    template <typename Page, typename... Args>
    Page *show(Args &&...args)
    {
        auto *page = new Page(std::forward<Args>(args)..., m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    // A confirmed booking of the demo that has a payment with a receipt number.
    std::optional<Booking> confirmedWithReceipt()
    {
        BookingFilter confirmed;
        confirmed.statuses = {BookingStatus::confirmed};
        const ListBookings list = m_container->read(listBookingsProvider);
        const Paged<BookingSummary> rows = valueOf(list.call(confirmed, PageRequest{1, 100}));
        const GetBooking get = m_container->read(getBookingProvider);
        for (const BookingSummary &row : rows.items) {
            const Booking booking = valueOf(get.call(row.id));
            for (const Payment &payment : booking.payments) {
                if (payment.receiptNumber && !payment.receiptNumber->isEmpty())
                    return booking;
            }
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_world.reset();
        m_sharer.reset();
    }

    // The status card's line for each status, in agreement with the ledger: a balance paid off
    // reads paid in full, a refund already given back is no longer due. A hold's end is shown in
    // the device's time and its remaining time counted from `now`.
    void theStatusLine_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("expiry");
        QTest::addColumn<bool>("cancellation");
        QTest::addColumn<qint64>("balance");           // minor units
        QTest::addColumn<qint64>("refundOutstanding"); // minor units; -1: the server sent none
        QTest::addColumn<QString>("line");
        QTest::newRow("hold with expiry") << int(BookingStatus::hold) << true << false << qint64(1200000) << qint64(-1)
                                          << "Reserved until 15 May, 3:00 AM (3 hours left). Record the SAR 5,000 "
                                             "deposit to confirm.";
        QTest::newRow("hold without expiry") << int(BookingStatus::hold) << false << false << qint64(1200000)
                                             << qint64(-1) << "Reserved. Record the deposit to confirm.";
        QTest::newRow("awaiting deposit") << int(BookingStatus::pendingDeposit) << false << false << qint64(1200000)
                                          << qint64(-1)
                                          << "The contractor committed. Record the SAR 5,000 deposit to confirm.";
        QTest::newRow("confirmed") << int(BookingStatus::confirmed) << false << false << qint64(1200000) << qint64(-1)
                                   << "Deposit received. Balance to collect: SAR 12,000.";
        QTest::newRow("confirmed, paid off") << int(BookingStatus::confirmed) << false << false << qint64(0)
                                             << qint64(-1) << "Deposit received. Paid in full.";
        QTest::newRow("in progress") << int(BookingStatus::inProgress) << false << false << qint64(1200000)
                                     << qint64(-1) << "The event is happening now.";
        QTest::newRow("completed") << int(BookingStatus::completed) << false << false << qint64(1200000) << qint64(-1)
                                   << "The event took place.";
        QTest::newRow("cancelled with record") << int(BookingStatus::cancelled) << false << true << qint64(0)
                                               << qint64(-1) << "Cancelled: Date moved. Refund due: SAR 1,000.";
        QTest::newRow("cancelled, partly refunded") << int(BookingStatus::cancelled) << false << true << qint64(0)
                                                    << qint64(40000) << "Cancelled: Date moved. Refund due: SAR 400.";
        QTest::newRow("cancelled, refunded") << int(BookingStatus::cancelled) << false << true << qint64(0)
                                             << qint64(0) << "Cancelled: Date moved.";
        QTest::newRow("cancelled without record") << int(BookingStatus::cancelled) << false << false << qint64(0)
                                                  << qint64(-1) << "Cancelled";
        QTest::newRow("expired") << int(BookingStatus::expired) << false << false << qint64(1200000) << qint64(-1)
                                 << "The hold lapsed and the slot was released.";
        QTest::newRow("unknown") << int(BookingStatus::unknown) << false << false << qint64(1200000) << qint64(-1)
                                 << QString();
    }
    void theStatusLine()
    {
        QFETCH(int, status);
        QFETCH(bool, expiry);
        QFETCH(bool, cancellation);
        QFETCH(qint64, balance);
        QFETCH(qint64, refundOutstanding);
        QFETCH(QString, line);
        // Twelve hours ahead of UTC in May: the hold ends on the next day there.
        const DeviceZone auckland("Pacific/Auckland");
        const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        Booking booking = statusSample(BookingStatus(status));
        booking.balance = Money(balance, sar);
        if (refundOutstanding >= 0)
            booking.refundOutstanding = Money(refundOutstanding, sar);
        const QDateTime now(QDate(2026, 5, 14), QTime(12, 0), Qt::UTC);
        if (expiry)
            booking.holdExpiresAt = QDateTime(QDate(2026, 5, 14), QTime(15, 0), Qt::UTC);
        if (cancellation)
            booking.cancellation = Cancellation{QStringLiteral("Date moved"), Money(100000, sar)};
        const std::optional<QString> shown =
            bookingStatusLine(booking, lookupAppLocalizations(QLocale(QStringLiteral("en"))),
                              AppFormatters::forLanguage(QStringLiteral("en")), now, false);
        QCOMPARE(shown.value_or(QString()), line);
        QCOMPARE(shown.has_value(), !line.isEmpty());
    }

    // A history entry's time is the device's, not the server's UTC.
    void historyInTheDevicesTime()
    {
        const DeviceZone auckland("Pacific/Auckland");
        Booking booking = statusSample(BookingStatus::confirmed);
        booking.history = {BookingEvent{BookingEventKind::created, std::nullopt,
                                        QDateTime(QDate(2026, 5, 14), QTime(15, 0), Qt::UTC),
                                        QStringLiteral("Layla"), std::nullopt}};
        open(QStringLiteral("en"));
        auto *card = show<BookingHistoryCard>(booking);
        QCOMPARE(card->entryDetails().at(0)->text(), QStringLiteral("15 May, 3:00 AM · Layla"));
    }

    // A report link is read only with "show=booked" and a whole period; "all" means every venue.
    void theReportLink_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("venue");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("venueId");
        QTest::newRow("every venue") << "booked"
                                     << "2025-01-01"
                                     << "2025-01-31"
                                     << "all" << true << QString();
        QTest::newRow("one venue") << "booked"
                                   << "2025-01-01"
                                   << "2025-01-31"
                                   << "ven-palace" << true << "ven-palace";
        QTest::newRow("to before from") << "booked"
                                        << "2025-01-31"
                                        << "2025-01-01"
                                        << "all" << false << QString();
        QTest::newRow("another show") << "paid"
                                      << "2025-01-01"
                                      << "2025-01-31"
                                      << "all" << false << QString();
        QTest::newRow("no period") << "booked" << QString() << QString() << "all" << false << QString();
    }
    void theReportLink()
    {
        QFETCH(QString, show);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, venue);
        QFETCH(bool, linked);
        QFETCH(QString, venueId);
        QMap<QString, QString> parameters{{QStringLiteral("show"), show}, {QStringLiteral("venue"), venue}};
        if (!from.isEmpty())
            parameters.insert(QStringLiteral("from"), from);
        if (!to.isEmpty())
            parameters.insert(QStringLiteral("to"), to);
        const std::optional<BookedLink> link = bookedLinkOf(PageQuery(parameters));
        QCOMPARE(link.has_value(), linked);
        if (!link)
            return;
        QCOMPARE(link->venueId.value_or(QString()), venueId);
        const BookingFilter filter =
            bookingListFilter(BookingTab::holds, QString(), QStringLiteral("ven-other"), link, QDate(2026, 1, 1));
        QCOMPARE(filter.statuses,
                 (QSet<BookingStatus>{BookingStatus::confirmed, BookingStatus::inProgress, BookingStatus::completed}));
        QCOMPARE(filter.dateFrom, std::optional<QDate>(QDate(2025, 1, 1)));
        QCOMPARE(filter.dateTo, std::optional<QDate>(QDate(2025, 1, 31)));
        QCOMPARE(filter.venueId, link->venueId); // the selected venue is not consulted
    }

    // Without a link: the tab's statuses, today only for upcoming, the selected venue, the search
    // only when set.
    void theTabFilter()
    {
        const QDate today(2026, 3, 1);
        const BookingFilter upcoming =
            bookingListFilter(BookingTab::upcoming, QString(), std::nullopt, std::nullopt, today);
        QCOMPARE(upcoming.dateFrom, std::optional<QDate>(today));
        QVERIFY(!upcoming.search);
        QVERIFY(!upcoming.venueId);
        const BookingFilter holds = bookingListFilter(BookingTab::holds, QStringLiteral("sara"),
                                                      QStringLiteral("ven-palace"), std::nullopt, today);
        QCOMPARE(holds.statuses, QSet<BookingStatus>{BookingStatus::hold});
        QVERIFY(!holds.dateFrom);
        QCOMPARE(holds.search, std::optional<QString>(QStringLiteral("sara")));
        QCOMPARE(holds.venueId, std::optional<QString>(QStringLiteral("ven-palace")));
        QVERIFY(bookingTabStatuses(BookingTab::cancelled).contains(BookingStatus::expired));
    }

    // The receipt's facts: a refund says the money was paid back; a couple with only the bride's
    // phone gives a "Bride" fact of the phone alone and no "Groom".
    void theReceiptWording_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("amount");
        QTest::newRow("deposit") << int(PaymentType::deposit) << "Received from"
                                 << "Amount received";
        QTest::newRow("refund") << int(PaymentType::refund) << "Paid to"
                                << "Amount refunded";
    }
    void theReceiptWording()
    {
        QFETCH(int, type);
        QFETCH(QString, who);
        QFETCH(QString, amount);
        const QLocale english(QStringLiteral("en"));
        const ReceiptPdf pdf =
            receiptPdfContent(receiptSample(PaymentType(type)), AppFormatters::forLanguage(QStringLiteral("en")),
                              lookupAppLocalizations(english), lookupVelmoraKitLocalizations(english));
        QCOMPARE(factLabels(pdf), (QStringList{who, "Phone", "Bride", "For", "Date", "Paid by"}));
        QCOMPARE(pdf.facts.at(2).value, QStringLiteral("+966 55 000 1111"));
        QCOMPARE(pdf.totals.first().label, amount);
        QCOMPARE(pdf.totals.first().value, QStringLiteral("SAR 2,500"));
        QCOMPARE(pdf.receiptNumber, QStringLiteral("RC-2026/0042"));
    }

    // A booking's long lists open on their newest entries with "Show all" under them once there are
    // more than fit; "Show all" shows every entry in the list's order (the history the last listed
    // first, the payments in the server's order), "Show fewer" the newest again.
    void theCappedLists_data()
    {
        QTest::addColumn<bool>("payments");
        QTest::addColumn<int>("count");
        for (const bool payments : {false, true}) {
            const char *list = payments ? "payments" : "history";
            const int cap = int(payments ? BookingPriceCard::paymentCap : BookingHistoryCard::cap);
            QTest::addRow("%s, none", list) << payments << 0;
            QTest::addRow("%s, one", list) << payments << 1;
            QTest::addRow("%s, at the cap", list) << payments << cap;
            QTest::addRow("%s, one above the cap", list) << payments << cap + 1;
            QTest::addRow("%s, 250", list) << payments << 250;
        }
    }
    void theCappedLists()
    {
        QFETCH(bool, payments);
        QFETCH(int, count);
        open(QStringLiteral("en"), 480);
        const qsizetype cap = payments ? BookingPriceCard::paymentCap : BookingHistoryCard::cap;
        const Booking booking = longLivedSample(payments ? count : 0, payments ? 0 : count);
        CappedRows *list = nullptr;
        std::function<QString(QWidget *)> name;
        QStringList all; // every entry, in the order shown
        if (payments) {
            auto *card = new BookingPriceCard(booking);
            m_column->addWidget(card);
            settle();
            QCOMPARE(bool(card->paymentList()), count > 0);
            list = card->paymentList();
            name = [](QWidget *row) { return static_cast<PaymentRow *>(row)->payment().reference.value_or(QString()); };
            for (int i = 0; i < count; ++i)
                all.append(QStringLiteral("TRX-%1").arg(i));
        } else {
            auto *card = show<BookingHistoryCard>(booking);
            list = card->rows();
            name = [](QWidget *row) {
                const QList<AppText *> texts = row->findChildren<AppText *>();
                return texts.size() == 2 ? texts.at(1)->text().section(QStringLiteral(" · "), 1) : QString();
            };
            for (int i = count - 1; i >= 0; --i)
                all.append(QStringLiteral("Member %1").arg(i));
        }
        if (!list)
            return; // no payments: no list, nothing to cap (checked above)
        // The newest `cap`: the first shown of the history, the last listed of the payments.
        const QStringList newest = payments ? all.mid(std::max<qsizetype>(all.size() - cap, 0)) : all.mid(0, cap);
        QCOMPARE(seenRows(list, name), newest);
        QCOMPARE(list->builtRows().size(), newest.size());
        QCOMPARE(bool(list->toggle()), count > cap);
        if (!list->toggle())
            return;
        QVERIFY(list->toggle()->isVisibleTo(m_window.get()));
        QCOMPARE(list->toggle()->label(), QStringLiteral("Show all"));
        QSignalSpy changes(list, &CappedRows::expandedChanged);
        QTest::mouseClick(list->toggle(), Qt::LeftButton);
        settle();
        QCOMPARE(seenRows(list, name), all);
        QCOMPARE(list->toggle()->label(), QStringLiteral("Show fewer"));
        QTest::mouseClick(list->toggle(), Qt::LeftButton);
        settle();
        QCOMPARE(seenRows(list, name), newest);
        QCOMPARE(list->toggle()->label(), QStringLiteral("Show all"));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
    }

    // The toggle is reached and pressed from the keyboard and keeps the focus; focus on an entry
    // that "Show fewer" hides comes back to the toggle instead of getting lost. In Arabic the
    // toggle reads the Arabic texts.
    void theCappedListsFocus()
    {
        open(QStringLiteral("ar"), 480);
        auto *card = new BookingPriceCard(longLivedSample(8, 0));
        m_column->addWidget(card);
        settle();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        CappedRows *list = card->paymentList();
        AppButton *toggle = list->toggle();
        QVERIFY(toggle);
        QCOMPARE(toggle->label(), QStringLiteral("عرض الكل"));
        QVERIFY(toggle->focusPolicy() & Qt::TabFocus);
        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Space);
        settle();
        QVERIFY(list->isExpanded());
        QCOMPARE(toggle->label(), QStringLiteral("عرض أقل"));
        QVERIFY(toggle->hasFocus());
        // The oldest payment, shown only while expanded.
        PaymentRow *oldest = card->paymentRows().first();
        QCOMPARE(oldest->payment().id, QStringLiteral("pay-0"));
        QVERIFY(oldest->shareButton()->isVisibleTo(m_window.get()));
        oldest->shareButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(oldest->shareButton()->hasFocus());
        list->setExpanded(false);
        settle();
        QVERIFY(!oldest->isVisibleTo(m_window.get()));
        QVERIFY(toggle->hasFocus());
        QTest::keyClick(toggle, Qt::Key_Space);
        QVERIFY(list->isExpanded());
    }

    // The price card's rows follow the booking: a closed booking has no balance line; the deposit
    // that confirms it is highlighted only while it is awaited; refunded amounts of zero give no
    // rows; a refund's row is negative with the exchange motif; only a payment with a receipt
    // number can be shared.
    void thePriceCard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("refunded");
        QTest::addColumn<qint64>("refundDue");
        QTest::addColumn<bool>("balance");
        QTest::addColumn<bool>("deposit");
        QTest::newRow("held") << int(BookingStatus::hold) << qint64(0) << qint64(0) << true << true;
        QTest::newRow("awaiting the deposit") << int(BookingStatus::pendingDeposit) << qint64(0) << qint64(0) << true
                                              << true;
        QTest::newRow("confirmed, nothing refunded")
            << int(BookingStatus::confirmed) << qint64(0) << qint64(0) << true << false;
        QTest::newRow("cancelled, refund due")
            << int(BookingStatus::cancelled) << qint64(50000) << qint64(20000) << false << false;
        QTest::newRow("expired") << int(BookingStatus::expired) << qint64(0) << qint64(0) << false << false;
    }
    void thePriceCard()
    {
        QFETCH(int, status);
        QFETCH(qint64, refunded);
        QFETCH(qint64, refundDue);
        QFETCH(bool, balance);
        QFETCH(bool, deposit);
        open(QStringLiteral("en"), 480);
        const Currency sar{QStringLiteral("SAR"), QStringLiteral("SAR"), 2};
        Booking booking = statusSample(BookingStatus(status));
        booking.totals.total = Money(1500000, sar);
        booking.totals.depositAmount = Money(500000, sar);
        booking.refunded = Money(refunded, sar);
        booking.refundOutstanding = Money(refundDue, sar);
        Payment paidDeposit;
        paidDeposit.id = QStringLiteral("pay-1");
        paidDeposit.type = PaymentType::deposit;
        paidDeposit.amount = Money(500000, sar);
        paidDeposit.method = Lookup{QStringLiteral("1"), QStringLiteral("Cash")};
        paidDeposit.receiptNumber = QStringLiteral("RC-1");
        Payment refund = paidDeposit;
        refund.id = QStringLiteral("pay-2");
        refund.type = PaymentType::refund;
        refund.amount = Money(5000, sar);
        refund.receiptNumber.reset();
        booking.payments = {paidDeposit, refund};
        auto *card = new BookingPriceCard(booking);
        m_column->addWidget(card);
        settle();
        QCOMPARE(bool(card->balanceRow()), balance);
        QCOMPARE(card->breakdown()->depositCard()->isVisibleTo(card), deposit);
        QCOMPARE(bool(card->refundedRow()), refunded > 0);
        QCOMPARE(bool(card->refundDueRow()), refundDue > 0);
        QCOMPARE(card->paymentRows().size(), 2);
        PaymentRow *first = card->paymentRows().at(0);
        PaymentRow *second = card->paymentRows().at(1);
        QVERIFY(first->shareButton());
        QCOMPARE(first->shareButton()->toolTip(), QStringLiteral("Share receipt RC-1"));
        QCOMPARE(first->amountText()->text(), QStringLiteral("SAR 5,000"));
        QVERIFY(!second->shareButton());
        QCOMPARE(second->amountText()->text(), AppFormatters::of(card).money(-Money(5000, sar)));
        QVERIFY(second->amountText()->text().contains(QStringLiteral("50")));
        QCOMPARE(second->titleText()->text(), QStringLiteral("Refund · Cash"));
    }

    // The list: a page of cards, the tabs asking for their statuses, the search reported once the
    // typing stops, a card opening its booking.
    void theBookingsList_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("holdsTab");
        QTest::newRow("English") << "en"
                                 << "Holds";
        QTest::newRow("Arabic") << "ar"
                                << "الحجوزات المبدئية";
    }
    void theBookingsList()
    {
        QFETCH(QString, language);
        QFETCH(QString, holdsTab);
        for (const int width : {899, 1280}) {
            open(language, width);
            auto *page = show<BookingsPage>();
            QVERIFY(bookingPagesWait([page] { return !page->cards().isEmpty(); }));
            QVERIFY(page->cards().size() <= PagedList<BookingSummary>::pageSize);
            const QSet<BookingStatus> upcoming = bookingTabStatuses(BookingTab::upcoming);
            for (BookingCard *card : page->cards())
                QVERIFY(upcoming.contains(card->summary().status));
            QVERIFY(!savePngIn(QStringLiteral("bookings"), m_window.get(),
                               QStringLiteral("bookings_page_%1_%2").arg(language).arg(width))
                         .isEmpty());
            if (width == 899)
                cleanup();
        }
        auto *page = m_window->findChild<BookingsPage *>();
        QVERIFY(page);

        // The holds tab: only holds.
        QCOMPARE(page->tabBar()->count(), 6);
        QCOMPARE(page->tabBar()->tabAt(1)->label(), holdsTab);
        page->tabBar()->activated(1);
        QVERIFY(bookingPagesWait([page] {
            const QList<BookingCard *> cards = page->cards();
            return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [](BookingCard *card) {
                return card->summary().status == BookingStatus::hold;
            });
        }));
        for (BookingCard *card : page->cards())
            QVERIFY(!card->holdText().isEmpty() || !card->summary().holdExpiresAt);

        // The search: nothing is asked while typing; then only the matching booking.
        const BookingSummary wanted = page->cards().first()->summary();
        QTest::keyClicks(page->searchField()->lineEdit(), wanted.reference);
        QVERIFY(page->searchField()->isWaiting());
        QVERIFY(m_container->read(bookingSearchProvider).isEmpty());
        QVERIFY(
            bookingPagesWait([this, &wanted] { return m_container->read(bookingSearchProvider) == wanted.reference; }));
        QVERIFY(bookingPagesWait([page, &wanted] {
            const QList<BookingCard *> cards = page->cards();
            return cards.size() == 1 && cards.first()->summary().id == wanted.id;
        }));

        // A search that finds nothing shows the kit's empty state, without a button.
        page->searchField()->lineEdit()->clear();
        m_container->read(bookingSearchProvider.notifier()).set(QStringLiteral("zzz-none"));
        QVERIFY(bookingPagesWait([page] { return page->cards().isEmpty() && page->emptyCard()->isVisible(); }));
        QCOMPARE(page->emptyCard()->view()->titleText()->text(), VelmoraKitLocalizations::of(page).noMatches());
        m_container->read(bookingSearchProvider.notifier()).set(QString());
        QVERIFY(bookingPagesWait([page] { return !page->cards().isEmpty(); }));

        // A card opens its booking.
        BookingCard *card = page->cards().first();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(bookingPagesWait([this, card] {
            return !m_world->app.visited->isEmpty()
                && m_world->app.visited->last() == Routes::booking(card->summary().id);
        }));
    }

    // A confirmed booking with payments: every card, the bar's actions, one payment row per
    // payment, both layouts; its receipt shared under its number, holding the amount, the number
    // and the contractor.
    void aConfirmedBookingsPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void aConfirmedBookingsPage()
    {
        QFETCH(QString, language);
        open(language, 1280);
        const std::optional<Booking> found = confirmedWithReceipt();
        QVERIFY2(found, "the demo has a confirmed booking with a receipt");
        const Booking &booking = *found;
        auto *page = show<BookingDetailsPage>(booking.id);
        QVERIFY(bookingPagesWait([page] { return page->historyCard() != nullptr; }));
        settle();
        QVERIFY(page->statusCard());
        QVERIFY(page->statusCard()->lineText()->isVisibleTo(page));
        QVERIFY(!page->statusCard()->badges().isEmpty()); // something was paid
        QVERIFY(page->eventCard());
        QVERIFY(page->customerCard());
        QCOMPARE(page->customerCard()->nameText()->text(), booking.customer.name);
        QCOMPARE(bool(page->coupleCard()), booking.couple.isNotEmpty());
        QCOMPARE(bool(page->itemsCard()), !booking.items.isEmpty() || booking.outsideVendors > 0);
        QVERIFY(page->priceCard());
        QVERIFY(page->costsCard());
        QVERIFY(page->priceCard()->balanceRow());
        QCOMPARE(page->priceCard()->paymentRows().size(), std::min(booking.payments.size(), BookingPriceCard::paymentCap));
        QVERIFY(page->priceCard()->breakdown()->depositRow());
        QCOMPARE(bool(page->planCard()), !booking.plan.installments.isEmpty());
        QVERIFY(page->historyCard());
        QCOMPARE(page->historyCard()->entryLabels().size(), std::min(booking.history.size(), BookingHistoryCard::cap));
        QVERIFY(page->actionBar());
        QVERIFY(!page->actionBar()->buttons().isEmpty());
        QVERIFY(page->detailLayout()->isTwoColumns());
        checkTabFollowsTheCards(page);
        QVERIFY(
            !savePngIn(QStringLiteral("bookings"), m_window.get(), QStringLiteral("booking_page_%1_1280").arg(language))
                 .isEmpty());
        m_window->resize(899, 900);
        settle();
        QVERIFY(!page->detailLayout()->isTwoColumns());
        QVERIFY(
            !savePngIn(QStringLiteral("bookings"), m_window.get(), QStringLiteral("booking_page_%1_899").arg(language))
                 .isEmpty());

        // The receipt of the first payment that has one.
        PaymentRow *row = nullptr;
        for (PaymentRow *candidate : page->priceCard()->paymentRows()) {
            if (candidate->shareButton()) {
                row = candidate;
                break;
            }
        }
        QVERIFY(row);
        const Payment payment = row->payment();
        QVERIFY(row->shareButton()->toolTip().contains(*payment.receiptNumber));
        QTest::mouseClick(row->shareButton(), Qt::LeftButton);
        // The press shows at once that the document is being prepared, before anything has loaded;
        // a second press meanwhile starts no second share.
        QVERIFY(row->shareButton()->isBusy());
        QCOMPARE(row->shareButton()->toolTip(), AppLocalizations::of(page).documentPreparing());
        QCOMPARE(row->shareButton()->accessibleName(), AppLocalizations::of(page).documentPreparing());
        QTest::mouseClick(row->shareButton(), Qt::LeftButton);
        QVERIFY(bookingPagesWait([this] { return !m_sharer->shared.isEmpty(); }));
        const QPointer<PaymentRow> kept(row);
        QVERIFY(bookingPagesWait([kept] { return kept && !kept->shareButton()->isBusy(); }));
        QCOMPARE(m_sharer->attempts, 1);
        QVERIFY(row->shareButton()->toolTip().contains(*payment.receiptNumber));
        QCOMPARE(m_sharer->shared.first().fileName, shareableFileName(*payment.receiptNumber + QStringLiteral(".pdf")));
        const QString text = pdfPlainText(m_sharer->shared.first().pdf);
        const AppFormatters &formatters = AppFormatters::of(page);
        QVERIFY2(text.contains(asInDocument(formatters.money(payment.amount))), qPrintable(text));
        QVERIFY2(text.contains(asInDocument(*payment.receiptNumber)), qPrintable(text));
        QVERIFY2(text.contains(asInDocument(booking.customer.name)), qPrintable(text));
        const QString title = asInDocument(AppLocalizations::of(page).receiptPdfTitle());
        QVERIFY2(text.contains(title), qPrintable(text));
    }

    // Opened from an address: "tab=holds" opens on the holds; a report link shows its banner in
    // place of the tabs, "All venues", and only confirmed, under way and completed bookings of
    // its period; the banner's button goes back to the plain page.
    void fromAnAddress()
    {
        open(QStringLiteral("en"), 1280);
        {
            ProviderContainer scope(
                *m_container,
                {pageQueryProvider.overrideWithValue(PageQuery({{QStringLiteral("tab"), QStringLiteral("holds")}}))});
            auto *holder = new QWidget(m_window.get());
            provideContainer(holder, scope);
            auto *layout = new QVBoxLayout(holder);
            auto *page = new BookingsPage(holder);
            layout->addWidget(page);
            m_column->addWidget(holder);
            settle();
            QCOMPARE(page->tabBar()->selectedIndex(), 1);
            QVERIFY(page->tabBar()->isVisibleTo(page));
            QVERIFY(!page->banner()->isVisibleTo(page));
            delete holder;
        }
        const QDate from = QDate::currentDate().addDays(-400);
        const QDate to = QDate::currentDate().addDays(400);
        QMap<QString, QString> link{{QStringLiteral("show"), QStringLiteral("booked")},
                                    {QStringLiteral("venue"), QStringLiteral("all")},
                                    {QStringLiteral("from"), from.toString(Qt::ISODate)},
                                    {QStringLiteral("to"), to.toString(Qt::ISODate)}};
        ProviderContainer scope(*m_container, {pageQueryProvider.overrideWithValue(PageQuery(link))});
        auto *holder = new QWidget(m_window.get());
        provideContainer(holder, scope);
        auto *layout = new QVBoxLayout(holder);
        auto *page = new BookingsPage(holder);
        layout->addWidget(page);
        m_column->addWidget(holder);
        QVERIFY(bookingPagesWait([page] { return !page->cards().isEmpty(); }));
        QVERIFY(!page->tabBar()->isVisibleTo(page));
        QVERIFY(page->banner()->isVisibleTo(page));
        const AppFormatters &formatters = AppFormatters::of(page);
        QCOMPARE(page->banner()->textView()->text(),
                 QStringLiteral("Confirmed bookings with events from %1 to %2")
                     .arg(formatters.date(from), formatters.date(to)));
        QCOMPARE(page->findChild<AppPageHeader *>()->subtitleText()->text(), QStringLiteral("All venues"));
        const QSet<BookingStatus> booked{BookingStatus::confirmed, BookingStatus::inProgress, BookingStatus::completed};
        for (BookingCard *card : page->cards()) {
            QVERIFY(booked.contains(card->summary().status));
            QVERIFY(card->summary().window.date >= from && card->summary().window.date <= to);
        }
        QVERIFY(!savePngIn(QStringLiteral("bookings"), m_window.get(), QStringLiteral("bookings_report_link_en"))
                     .isEmpty());
        QTest::mouseClick(page->banner()->showAllButton(), Qt::LeftButton);
        QVERIFY(bookingPagesWait([this] { return !m_world->app.visited->isEmpty(); }));
        QCOMPARE(m_world->app.visited->last(), QStringLiteral("/bookings"));
        delete holder;
    }


    // A sheet that closes with a change reloads the booking and rebuilds its cards and bar: the
    // page stays where it was, the action bar in view where it stood, whether the sheet was opened
    // with the mouse or from the keyboard (the focused button goes with the reload), after a
    // payment and after a cancellation.
    void aSheetClosingKeepsThePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("payment, mouse, 1280") << 1280 << false << false;
        QTest::newRow("payment, keyboard, 899") << 899 << false << true;
        QTest::newRow("cancellation, mouse, 1280") << 1280 << true << false;
        QTest::newRow("cancellation, keyboard, 1280") << 1280 << true << true;
    }
    void aSheetClosingKeepsThePage()
    {
        QFETCH(int, width);
        QFETCH(bool, cancel);
        QFETCH(bool, byKeyboard);
        open(QStringLiteral("en"), width, 700);
        std::optional<Booking> found;
        BookingFilter confirmed;
        confirmed.statuses = {BookingStatus::confirmed};
        const Paged<BookingSummary> rows = valueOf(m_container->read(listBookingsProvider).call(confirmed, PageRequest{1, 100}));
        for (const BookingSummary &row : rows.items) {
            const Booking candidate = valueOf(m_container->read(getBookingProvider).call(row.id));
            if (!found && candidate.can(BookingAction::recordPayment) && candidate.can(BookingAction::cancel))
                found = candidate;
        }
        QVERIFY2(found, "the demo has a confirmed booking with a balance");
        auto *page = show<BookingDetailsPage>(found->id);
        QVERIFY(bookingPagesWait([page] { return page->booking().has_value(); }));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), patience(5000)));
        settle();
        QScrollBar *scroll = page->scrollArea()->verticalScrollBar();
        scroll->setValue(60);
        settle();
        const AppLocalizations &t = AppLocalizations::of(page);
        AppButton *button = page->actionBar()->button(cancel ? t.bookingCancelBooking() : t.bookingRecordPaymentAction());
        QVERIFY(button && button->isVisible());
        const QPoint barAt = page->actionBar()->mapToGlobal(QPoint(0, 0));
        if (byKeyboard) {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (cancel) {
            CancellationForm *form = nullptr;
            QVERIFY(bookingPagesWait([&] { return (form = topContent<CancellationForm>(m_window.get())) != nullptr; }));
            typeText(form->reasonField()->editor(), QStringLiteral("The couple postponed"));
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            QVERIFY(bookingPagesWait([page] { return page->booking()->status == BookingStatus::cancelled; }));
        } else {
            BookingMoneyForm *form = nullptr;
            QVERIFY(bookingPagesWait([&] {
                return (form = topContent<BookingMoneyForm>(m_window.get())) && form->methodField()->field()->isEnabled();
            }));
            form->methodField()->field()->open()->close(0);
            settle();
            form->amountField()->lineEdit()->selectAll();
            typeText(form->amountField()->editor(), QStringLiteral("100"));
            const Money paid = page->booking()->paid;
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            QVERIFY(bookingPagesWait([page, paid] { return page->booking()->paid != paid; }));
        }
        settle();
        QCOMPARE(scroll->value(), 60);
        // A cancelled booking offers fewer actions: the bar may then stand beside the title.
        if (!cancel)
            QCOMPARE(page->actionBar()->mapToGlobal(QPoint(0, 0)), barAt);
        QWidget *view = page->scrollArea()->viewport();
        QVERIFY(view->rect().contains(QRect(page->actionBar()->mapTo(view, QPoint(0, 0)), page->actionBar()->size())));
        QVERIFY(!savePngIn(QStringLiteral("bookings"), m_window.get(),
                           QStringLiteral("booking_page_after_%1_%2").arg(cancel ? "cancel" : "payment").arg(width))
                     .isEmpty());
    }

    // A booking paid in more instalments than fit: its page opens on the newest payments; once
    // "Show all" is pressed, the page stays expanded when the booking reloads after another payment
    // is recorded, showing the new one too, while the history keeps its own state; "Show fewer"
    // is kept the same way.
    void aLongBookingsPageKeepsShowingAll()
    {
        open(QStringLiteral("en"), 1280);
        // A confirmed booking of the demo with a payment and a balance left to pay.
        std::optional<Booking> found;
        BookingFilter confirmed;
        confirmed.statuses = {BookingStatus::confirmed};
        const Paged<BookingSummary> rows =
            valueOf(m_container->read(listBookingsProvider).call(confirmed, PageRequest{1, 100}));
        for (const BookingSummary &row : rows.items) {
            const Booking candidate = valueOf(m_container->read(getBookingProvider).call(row.id));
            if (!found && candidate.can(BookingAction::recordPayment) && !candidate.payments.isEmpty()
                && candidate.balance.amount() >= 1000)
                found = candidate;
        }
        QVERIFY2(found, "the demo has a confirmed booking with a balance to pay");
        Booking booking = *found;
        // Paid on the day of its last payment: a day both the demo and the client have seen.
        const QDate paidOn = booking.payments.last().paidAt;
        const auto pay = [&](const Booking &current) -> std::optional<Booking> {
            const PaymentInput input{Money(100, current.balance.currency()), QStringLiteral("1"), paidOn, QString(),
                                     QString()};
            // Read at each payment: the actions controller is released whenever no view uses it.
            BookingActions &actions = m_container->read(bookingActionsProvider.notifier());
            const Outcome<Booking> paid = QCoro::waitFor(actions.recordPayment(current, input));
            if (!paid.isOk()) {
                qWarning("recording a payment: %s", paid.ran() ? qPrintable(FailureText::failureMessage(lookupVelmoraKitLocalizations(QLocale(QStringLiteral("en"))), paid.failure())) : "not run");
                return std::nullopt;
            }
            return paid.value();
        };
        while (booking.payments.size() <= BookingPriceCard::paymentCap) {
            const std::optional<Booking> paid = pay(booking);
            QVERIFY2(paid, "the demo records a payment");
            booking = *paid;
        }
        auto *page = show<BookingDetailsPage>(booking.id);
        QVERIFY(bookingPagesWait([page] { return page->historyCard() != nullptr; }));
        settle();
        CappedRows *payments = page->priceCard()->paymentList();
        QVERIFY(payments && payments->toggle());
        QCOMPARE(payments->shownCount(), BookingPriceCard::paymentCap);
        QCOMPARE(page->priceCard()->paymentRows().last()->payment().id, booking.payments.last().id);
        const bool historyExpanded = page->historyCard()->rows()->isExpanded();
        QTest::mouseClick(payments->toggle(), Qt::LeftButton);
        QCOMPARE(payments->shownCount(), booking.payments.size());

        const std::optional<Booking> paidAgain = pay(booking);
        QVERIFY(paidAgain);
        QVERIFY(bookingPagesWait([page, &paidAgain] {
            return page->booking() && page->booking()->payments.size() == paidAgain->payments.size()
                && page->priceCard();
        }));
        settle();
        CappedRows *reloaded = page->priceCard()->paymentList();
        QVERIFY(reloaded->isExpanded());
        QCOMPARE(reloaded->shownCount(), paidAgain->payments.size());
        QCOMPARE(reloaded->toggle()->label(), QStringLiteral("Show fewer"));
        QCOMPARE(page->priceCard()->paymentRows().size(), paidAgain->payments.size());
        QCOMPARE(page->priceCard()->paymentRows().last()->payment().id, paidAgain->payments.last().id);
        QCOMPARE(page->historyCard()->rows()->isExpanded(), historyExpanded);
        QVERIFY(!savePngIn(QStringLiteral("bookings"), m_window.get(), QStringLiteral("booking_page_all_payments_en_1280"))
                     .isEmpty());
        QTest::mouseClick(reloaded->toggle(), Qt::LeftButton);
        QVERIFY(pay(*paidAgain));
        QVERIFY(bookingPagesWait([page, &paidAgain] {
            return page->booking() && page->booking()->payments.size() == paidAgain->payments.size() + 1
                && page->priceCard();
        }));
        settle();
        QVERIFY(!page->priceCard()->paymentList()->isExpanded());
        QCOMPARE(page->priceCard()->paymentList()->shownCount(), BookingPriceCard::paymentCap);
    }

    // The booking's page without a booking: the error view, nothing else.
    void aMissingBooking()
    {
        open(QStringLiteral("en"), 1280);
        auto *page = show<BookingDetailsPage>(QStringLiteral("bk-nowhere"));
        QVERIFY(bookingPagesWait([page] { return page->findChild<AsyncErrorView *>() != nullptr; }));
        QVERIFY(!page->booking());
        QVERIFY(!page->statusCard());
    }

private:
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<RecordingDocumentSharer> m_sharer;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_column = nullptr;
};

VELMORA_TEST_CLASS(BookingPagesTest)
#include "booking_pages_test.moc"
