// The contracts page and a contract's page against the demo backend, driven as a member would:
// the tabs and the search, a contract drafted from a booking, its terms edited (a refusal shown
// under the field), marked as sent, signed and voided through its sheets, and its PDF shared, in
// English and Arabic, with pictures of each.

#include "documents/document_providers.h"
#include "documents/document_sharer.h"
#include "documents/pdf_probe.h"
#include "features/bookings/providers/booking_providers.h"
#include "features/contracts/data/contract_mapper.h"
#include "features/contracts/presentation/contract_details_page.h"
#include "features/contracts/presentation/contract_labels.h"
#include "features/contracts/presentation/contract_sheets.h"
#include "features/contracts/presentation/contract_state.h"
#include "features/contracts/presentation/contracts_page.h"
#include "features/contracts/providers/contract_providers.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/reason_sheet.h"
#include "kit/widgets/snack_bar.h"
#include "shared/state/revision.h"
#include "shared/widgets/widget_world.h"
#include "support/network/settled_result.h"
#include "support/overlays.h"
#include "support/recording_sharer.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Drives the contract pages with simulated mouse and key events and checks what they show, what
// the demo backend was asked and what was shared. A page test calls open() for a world, a
// container and a window, then show() for the page, and waits for the answer before reading it.
// Tests also read providers directly, from the container the page was built over, to prepare data
// or change the search and the session. The tab query and signing day tests call plain functions
// and open nothing. Waits run the event loop for up to ten seconds and return false on a timeout,
// so callers wrap them in QVERIFY.
bool contractsWaitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

// Keeps the order of the buttons, so comparing the result with a list checks their sequence as
// well as their presence.
QStringList labelsOf(const QList<AppButton *> &buttons)
{
    QStringList labels;
    for (AppButton *button : buttons)
        labels.append(button->label());
    return labels;
}

// Replaces the field's whole text through key events, so the field reacts as it does to a user. A
// field with a text edit takes several lines; otherwise textEdit() is null and the line edit is
// used. The old text is selected and deleted first, or the new text would be added to it.
void typeInto(AppTextField *field, const QString &text)
{
    if (QPlainTextEdit *edit = field->textEdit()) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Return is pressed before each piece except the first, so no break is added at the end:
        // "a\n\nb" splits into "a", "" and "b", which gives two Return presses with nothing typed
        // between them.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines.at(i));
        }
    } else {
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(field->lineEdit(), text);
    }
}

} // namespace

// Holds one world per test function or data row: open() fills the members and cleanup() empties
// them. The helpers below need open() to have run, because they use the window or the container.
class ContractPagesTest : public QObject {
    Q_OBJECT
private:
    // The order matters: the world supplies the overrides for the container, and the window is
    // built over that container. The language goes to both the world and the window.
    void open(const QString &language, int width = 1200, int height = 900)
    {
        m_world = std::make_unique<WidgetWorld>(language);
        // Stands in for the program's document sharer and keeps what it is given. The test holds
        // its own pointer beside the override, so that it can read the file name and the PDF bytes
        // afterwards.
        m_sharer = std::make_shared<RecordingDocumentSharer>();
        m_container = std::make_unique<ProviderContainer>(m_world->overrides(
            {documentSharerProvider.overrideWithValue(std::shared_ptr<DocumentSharer>(m_sharer))}));
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    // Passes the window as the last constructor argument, so a page type shown here must take its
    // parent last. The window owns the page, and the returned pointer is good until cleanup(). The
    // page's data may not have arrived on return, so tests wait for cards or a contract before
    // they read them.
    template <typename Page, typename... Args>
    Page *show(Args &&...args)
    {
        auto *page = new Page(std::forward<Args>(args)..., m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    // The qualified name is needed, because this member hides the free function of the same name.
    // Null means that no overlay is open, which is how the tests see that a sheet has closed.
    AppOverlayRoute *topRoute() const { return velmora::topRoute(m_window.get()); }
    template <typename T>
    T *topContent() const
    {
        return velmora::topContent<T>(m_window.get());
    }

    // Gives an empty string when no snack bar is shown, so a missing message fails the comparison
    // instead of dereferencing null.
    QString snackOn(QWidget *page) const
    {
        AppSnackBar *snack = AppSnackBar::shownOn(AppSnackBar::hostFor(page));
        return snack ? snack->message() : QString();
    }

    // A confirmed booking of the demo without a contract, drafted through the booking page's use
    // case, as the booking page does.
    Contract draftFromABooking()
    {
        // Takes the first confirmed booking whose reference is on no contract. Both lists are read
        // as one page of 100 rows, so this relies on the demo data fitting in it.
        BookingFilter confirmed;
        confirmed.statuses = {BookingStatus::confirmed};
        const ListBookings bookings = m_container->read(listBookingsProvider);
        const Paged<BookingSummary> rows = valueOf(bookings.call(confirmed, PageRequest{1, 100}));
        const ListContracts contracts = m_container->read(listContractsProvider);
        const Paged<ContractSummary> drafted = valueOf(contracts.call(ContractFilter{}, PageRequest{1, 100}));
        QSet<QString> taken;
        // The contract filter is empty, so voided contracts count as well. The chosen booking
        // therefore has no listed contract of any status, and its draft starts at version 1.
        for (const ContractSummary &row : drafted.items)
            taken.insert(row.bookingReference);
        for (const BookingSummary &row : rows.items) {
            if (taken.contains(row.reference))
                continue;
            const CreateContract create = m_container->read(createContractProvider);
            return valueOf(create.call(row.id));
        }
        // Without such a booking the tests built on this helper have nothing to work on, so the
        // run is aborted. qFatal does not return, which is why no value follows it.
        qFatal("no confirmed booking without a contract");
    }

private Q_SLOTS:
    // Runs after each test function and data row, also when one has failed. The window goes first
    // because its pages use the container, and the container goes before the world whose overrides
    // it was built with. Where a test opened nothing, resetting the null pointers does nothing.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_world.reset();
        m_sharer.reset();
    }

    // The list: cards a page at a time, the tabs asking for one status each, the search and its
    // empty state.
    void theContractsPage_data()
    {
        // Values in a row follow the order in which the columns are added. The signed prefixes end
        // in a space, because the day follows them in the card's text.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("signedTab");
        QTest::addColumn<QString>("signedPrefix");
        QTest::addColumn<QString>("noMatches");
        QTest::addColumn<QString>("version");
        QTest::newRow("English") << "en" << "Signed" << "Signed " << "No matches" << "Version";
        QTest::newRow("Arabic") << "ar" << "الموقّعة" << "وُقّع " << "لا توجد نتائج" << "الإصدار";
    }
    void theContractsPage()
    {
        QFETCH(QString, language);
        QFETCH(QString, signedTab);
        QFETCH(QString, signedPrefix);
        QFETCH(QString, noMatches);
        QFETCH(QString, version);
        open(language);
        auto *page = show<ContractsPage>();
        QVERIFY(contractsWaitUntil([page] { return !page->cards().isEmpty(); }));
        // "Version N" only from version 2; the second version of the voided contract's booking is one.
        const Paged<ContractSummary> voided = valueOf(m_container->read(listContractsProvider)
                                                          .call(ContractFilter{{ContractStatus::voided}, {}, {}},
                                                                PageRequest{}));
        // The next steps need a booking with two contracts, and the one voided contract leads to
        // it: its booking also has a second version.
        QCOMPARE(voided.items.size(), 1);
        // Sets the search state directly instead of typing, so this step does not depend on the
        // search field.
        m_container->read(contractSearchProvider.notifier()).set(voided.items.first().bookingReference);
        QVERIFY(contractsWaitUntil([page] { return page->cards().size() == 2; }));
        // The comparison in the loop also holds when no card has a second version, since false
        // equals false. The flag makes sure the positive case was met: versions 1 and 2 give
        // false, then true.
        bool secondVersionSeen = false;
        for (ContractCard *card : page->cards()) {
            QCOMPARE(card->detailsText().contains(version), card->summary().version >= 2);
            QVERIFY(card->detailsText().contains(card->summary().bookingReference));
            secondVersionSeen = secondVersionSeen || card->summary().version >= 2;
        }
        QVERIFY(secondVersionSeen);
        m_container->read(contractSearchProvider.notifier()).set(QString());
        settle();
        // With the search cleared the whole list is back, and no more than its first page may be
        // shown.
        QVERIFY(page->cards().size() <= PagedList<ContractSummary>::pageSize);

        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("contracts_page_") + language)
                     .isEmpty());

        // The signed tab: only signed contracts, each with its signing day.
        QCOMPARE(page->tabBar()->count(), 5);
        // Positions count from zero in the order all, drafts, sent, signed, voided, so 3 is the
        // signed tab. Checking the label ties that number to the right tab before it is activated.
        QCOMPARE(page->tabBar()->tabAt(3)->label(), signedTab);
        page->tabBar()->activated(3);
        // Both conditions are needed: std::all_of is true for an empty list, and cards of the
        // previous tab may still be there until the new answer arrives.
        QVERIFY(contractsWaitUntil([page] {
            const QList<ContractCard *> cards = page->cards();
            return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [](ContractCard *card) {
                return card->summary().status == ContractStatus::signed_;
            });
        }));
        for (ContractCard *card : page->cards())
            QVERIFY2(card->dayText()->text().startsWith(signedPrefix), qPrintable(card->dayText()->text()));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("contracts_signed_") + language)
                     .isEmpty());

        // A search that finds nothing, then cleared: the empty state follows the search text.
        page->tabBar()->activated(0);
        m_container->read(contractSearchProvider.notifier()).set(QStringLiteral("zzz-none"));
        // No cards alone could also mean that the list is still loading, so the empty card must be
        // visible too.
        QVERIFY(contractsWaitUntil([page] { return page->cards().isEmpty() && page->emptyCard()->isVisible(); }));
        QCOMPARE(page->emptyCard()->view()->titleText()->text(), noMatches);
        m_container->read(contractSearchProvider.notifier()).set(QString());
        QVERIFY(contractsWaitUntil([page] { return !page->cards().isEmpty(); }));
    }

    // Drafted from a booking, then its whole life on its page: terms refused and saved, marked as
    // sent, signed on a day the picker offers, voided with a reason.
    void aContractsLife()
    {
        open(QStringLiteral("en"));
        const Contract drafted = draftFromABooking();
        QCOMPARE(drafted.status, ContractStatus::draft);
        QCOMPARE(drafted.version, 1);
        auto *page = show<ContractDetailsPage>(drafted.id);
        QVERIFY(contractsWaitUntil([page] { return page->contract().has_value(); }));
        // A draft has all five actions. The later lists in this test show which of them go as the
        // status changes.
        QCOMPARE(labelsOf(page->shownActions()),
                 (QStringList{"Mark as sent", "Edit terms", "Share PDF", "Open booking", "Void contract"}));
        QCOMPARE(page->findChild<AppPageHeader *>()->titleText()->text(), drafted.number);
        // This is version 1, so the subtitle must not mention a version.
        QVERIFY(!page->findChild<AppPageHeader *>()->subtitleText()->text().contains(QStringLiteral("Version")));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("contract_draft_en")).isEmpty());

        // Terms of spaces: refused before any request, the message under the field; typing clears it.
        QTest::mouseClick(page->editButton(), Qt::LeftButton);
        settle();
        auto *editor = topContent<ContractTermsEditor>();
        QVERIFY(editor);
        QCOMPARE(editor->termsField()->text(), drafted.terms);
        typeInto(editor->termsField(), QStringLiteral("   "));
        QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
        QVERIFY(contractsWaitUntil([editor] { return !editor->termsField()->error().isEmpty(); }));
        // No PATCH was counted for this contract, so the message came from the client's own check
        // and not from the server.
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/contracts/") + drafted.id), 0);
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("terms_refused_en")).isEmpty());
        const QString terms = QStringLiteral("The hall is booked.\n\nThe deposit confirms it.");
        typeInto(editor->termsField(), terms);
        // Checked without a wait: the error must already be gone when the typing returns.
        QVERIFY(editor->termsField()->error().isEmpty());
        QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
        // The sheet closing and the page holding the new terms are waited for separately, because
        // neither proves the other.
        QVERIFY(contractsWaitUntil([this] { return !topRoute(); }));
        QVERIFY(contractsWaitUntil([page, terms] { return page->contract()->terms == terms; }));
        // Shown in the lines they were typed in.
        QCOMPARE(page->termsText()->text(), QString(terms).replace(QLatin1Char('\n'), QChar(QChar::LineSeparator)));
        QCOMPARE(snackOn(page), QStringLiteral("Terms saved."));

        // Marked as sent after the question.
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        settle();
        // The result is checked, so the test stops here if the question could not be answered.
        QVERIFY(answerConfirmation(m_window.get(), true));
        QVERIFY(contractsWaitUntil([page] { return page->contract()->status == ContractStatus::sent; }));
        // Once sent, the terms can no longer be edited, and recording the signature takes the
        // place of marking as sent. Voiding stays possible.
        QCOMPARE(labelsOf(page->shownActions()),
                 (QStringList{"Record signature", "Share PDF", "Open booking", "Void contract"}));
        QCOMPARE(snackOn(page), QStringLiteral("Contract marked as sent."));

        // The signature: the customer and today at first; the picker runs from the creation day
        // to today.
        QTest::mouseClick(page->signButton(), Qt::LeftButton);
        settle();
        auto *sign = topContent<ContractSignForm>();
        QVERIFY(sign);
        // Taken from the container's clock provider and not from QDate::currentDate(), so the
        // expected day follows the clock the world uses.
        const QDate today = m_container->read(clockProvider)->today();
        QCOMPARE(sign->signerField()->text(), drafted.customerName);
        QCOMPARE(sign->dayField()->value(), today);
        // The smaller of the two days keeps the range from starting after its end: created on 11
        // March with today on 10 March, it runs from the 10th to the 10th.
        QCOMPARE(sign->offeredDays(), std::make_pair(std::min(drafted.createdOn, today), today));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("sign_form_en")).isEmpty());
        // The spaces around the name are deliberate: the saved signer is compared below without
        // them.
        typeInto(sign->signerField(), QStringLiteral("  Faisal Al-Qahtani  "));
        QTest::mouseClick(sign->submitButton(), Qt::LeftButton);
        QVERIFY(contractsWaitUntil([page] { return page->contract()->status == ContractStatus::signed_; }));
        QCOMPARE(page->contract()->signedBy, std::optional<QString>(QStringLiteral("Faisal Al-Qahtani")));
        QCOMPARE(page->contract()->signedOn, today);
        QCOMPARE(snackOn(page), QStringLiteral("Signature recorded."));
        // A signed contract can still be voided, but not sent, edited or signed again.
        QCOMPARE(labelsOf(page->shownActions()), (QStringList{"Share PDF", "Open booking", "Void contract"}));

        // Voided through the reason sheet: an empty reason stays, a reason voids.
        QTest::mouseClick(page->voidButton(), Qt::LeftButton);
        settle();
        auto *reason = topContent<ReasonSheet>();
        QVERIFY(reason);
        QCOMPARE(reason->titleText()->text(), QStringLiteral("Void this contract?"));
        QTest::mouseClick(reason->submitButton(), Qt::LeftButton);
        // The sheet must stay open with its error, because the same reason field is filled in and
        // submitted next.
        QVERIFY(contractsWaitUntil([reason] { return !reason->reasonField()->error().isEmpty(); }));
        typeInto(reason->reasonField(), QStringLiteral("The couple moved the date"));
        QTest::mouseClick(reason->submitButton(), Qt::LeftButton);
        QVERIFY(contractsWaitUntil([page] { return page->contract()->status == ContractStatus::voided; }));
        QCOMPARE(snackOn(page), QStringLiteral("Contract voided."));
        QCOMPARE(labelsOf(page->shownActions()), (QStringList{"Share PDF", "Open booking"}));
        QCOMPARE(page->contract()->voidReason, std::optional<QString>(QStringLiteral("The couple moved the date")));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("contract_voided_en")).isEmpty());

        // The booking drafts its next version.
        const Contract again = valueOf(m_container->read(createContractProvider).call(drafted.bookingId));
        // Voiding frees the booking for a new contract, and the numbering goes on from the voided
        // version: 1 becomes 2.
        QCOMPARE(again.version, 2);
    }

    // The sheets in Arabic: their titles and texts, each pictured.
    void theSheetsInArabic()
    {
        open(QStringLiteral("ar"));
        const Contract drafted = draftFromABooking();
        auto *page = show<ContractDetailsPage>(drafted.id);
        QVERIFY(contractsWaitUntil([page] { return page->contract().has_value(); }));
        // The same five actions in the same order as on the English page.
        QCOMPARE(labelsOf(page->shownActions()),
                 (QStringList{"تسجيل الإرسال", "تعديل البنود", "مشاركة PDF", "فتح الحجز", "إبطال العقد"}));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("contract_draft_ar")).isEmpty());

        QTest::mouseClick(page->editButton(), Qt::LeftButton);
        settle();
        auto *editor = topContent<ContractTermsEditor>();
        QVERIFY(editor);
        QCOMPARE(editor->titleText()->text(), QStringLiteral("تعديل البنود"));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("terms_editor_ar")).isEmpty());
        // Cancelling leaves the contract a draft, which the sending step below depends on.
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QVERIFY(contractsWaitUntil([this] { return !topRoute(); }));

        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        settle();
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("mark_sent_ar")).isEmpty());
        QVERIFY(answerConfirmation(m_window.get(), true));
        QVERIFY(contractsWaitUntil([page] { return page->contract()->status == ContractStatus::sent; }));

        QTest::mouseClick(page->signButton(), Qt::LeftButton);
        settle();
        auto *sign = topContent<ContractSignForm>();
        QVERIFY(sign);
        QCOMPARE(sign->titleText()->text(), QStringLiteral("تسجيل التوقيع"));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("sign_form_ar")).isEmpty());
        // The signature is cancelled too, so the contract is still only sent when the void sheet
        // is opened. That sheet is left open and goes with the window in cleanup().
        QTest::mouseClick(sign->cancelButton(), Qt::LeftButton);
        QVERIFY(contractsWaitUntil([this] { return !topRoute(); }));

        QTest::mouseClick(page->voidButton(), Qt::LeftButton);
        settle();
        auto *reason = topContent<ReasonSheet>();
        QVERIFY(reason);
        QCOMPARE(reason->titleText()->text(), QStringLiteral("إبطال هذا العقد؟"));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("void_sheet_ar")).isEmpty());
    }

    // A status this client does not know: the server's name on the badge, no status line, and only
    // Share PDF and, with the bookings permission, Open booking, whatever the server allows.
    void anUnknownStatus_data()
    {
        QTest::addColumn<bool>("bookings");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("with the bookings permission") << true << QStringList{"Share PDF", "Open booking"};
        QTest::newRow("without it") << false << QStringList{"Share PDF"};
    }
    void anUnknownStatus()
    {
        QFETCH(bool, bookings);
        QFETCH(QStringList, actions);
        open(QStringLiteral("en"));
        // The role and the permissions are replaced, so the member holds the contracts permission
        // and, in the first row only, the bookings permission.
        AuthSession member = demoSession(QStringLiteral("usr-sales"));
        member.role = UserRole::sales;
        member.permissions = {PermissionKey::contracts};
        if (bookings)
            member.permissions.insert(PermissionKey::bookings);
        // Set before the page is shown, so that the page is built for this member.
        m_container->read(widgetSessionForTest.notifier()).set(member);
        // Status 9 lies outside the positions 0 to 3 that the tabs send. The answer also allows
        // Edit and Void, so the test proves that the page holds them back for an unknown status.
        const QJsonObject answer{
            {"id", "con-odd"}, {"contract_number", "CT-9"}, {"version", 2},
            {"status", QJsonObject{{"id", 9}, {"name", "Archived"}}}, {"booking_id", "bkg-1"},
            {"booking_reference", "BK-1"}, {"customer_name", "Noura"}, {"event_date", "2026-04-18"},
            {"terms", "Terms"}, {"created_at", "2026-03-01T09:30:00Z"},
            {"allowed_actions", QJsonArray{QJsonObject{{"id", 0}, {"name", "Edit"}},
                                           QJsonObject{{"id", 3}, {"name", "Void"}}}}};
        demo::DemoFault odd;
        odd.reply = demo::DemoReply::ok(QJsonObject{{"contract", answer}});
        // Despite its name, the call is given a successful reply here, which answers the next GET
        // on this route. The contract then need not exist in the demo data. It must be set before
        // show(), because the page asks for its contract once it is there.
        m_world->demo->backend->failNext("GET", QStringLiteral("/contracts/{id}"), odd);
        auto *page = show<ContractDetailsPage>(QStringLiteral("con-odd"));
        QVERIFY(contractsWaitUntil([page] { return page->contract().has_value(); }));
        QCOMPARE(labelsOf(page->shownActions()), actions);
        QCOMPARE(page->findChild<ContractStatusBadge *>()->label(), QStringLiteral("Archived"));
        QVERIFY(!page->statusLineText());
        // Version 2 is above the first version, so the subtitle names it even though the status is
        // unknown.
        QVERIFY(page->findChild<AppPageHeader *>()->subtitleText()->text().contains(QStringLiteral("Version 2")));
    }

    // A server refusal on the terms stands under the field; editing removes it.
    void aRefusedSaveStaysInTheEditor()
    {
        open(QStringLiteral("en"));
        const Contract drafted = draftFromABooking();
        auto *page = show<ContractDetailsPage>(drafted.id);
        QVERIFY(contractsWaitUntil([page] { return page->contract().has_value(); }));
        demo::DemoFault refusal;
        refusal.reply = demo::DemoReply::invalid(QStringLiteral("terms"), QStringLiteral("The terms mention another venue."));
        // Set before the save is submitted, since it applies to the next PATCH on this route.
        m_world->demo->backend->failNext("PATCH", QStringLiteral("/contracts/{id}"), refusal);
        QTest::mouseClick(page->editButton(), Qt::LeftButton);
        settle();
        auto *editor = topContent<ContractTermsEditor>();
        QVERIFY(editor);
        typeInto(editor->termsField(), QStringLiteral("New terms"));
        QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
        QVERIFY(contractsWaitUntil([editor] { return !editor->termsField()->error().isEmpty(); }));
        QCOMPARE(editor->termsField()->error(), QStringLiteral("The terms mention another venue."));
        // The same pointer shows that the editor stayed open and was not closed and replaced by a
        // new one.
        QCOMPARE(topContent<ContractTermsEditor>(), editor);
        // One key is enough: the rest of the text stays as it was, and the error must go at once.
        QTest::keyClicks(editor->termsField()->textEdit(), QStringLiteral("!"));
        QVERIFY(editor->termsField()->error().isEmpty());
    }

    // The PDF shared from the page under the contract's number, in the page's language, with the
    // terms, the signer and the day in it.
    void sharingThePdf_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << "en" << "Event contract";
        QTest::newRow("Arabic") << "ar" << "عقد مناسبة";
    }
    void sharingThePdf()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        open(language);
        // A signed contract is chosen because the checks below need a signer's name in the PDF.
        const Paged<ContractSummary> signedRows = valueOf(m_container->read(listContractsProvider)
                                                              .call(ContractFilter{{ContractStatus::signed_}, {}, {}},
                                                                    PageRequest{}));
        // first() must not be called on an empty list, so this check has to come before it.
        QVERIFY(!signedRows.items.isEmpty());
        auto *page = show<ContractDetailsPage>(signedRows.items.first().id);
        QVERIFY(contractsWaitUntil([page] { return page->contract().has_value(); }));
        QVERIFY(!savePngIn(QStringLiteral("contracts"), m_window.get(), QStringLiteral("contract_signed_") + language)
                     .isEmpty());
        // A copy of what the page shows at this moment, so the PDF is compared with the contract
        // that was on screen.
        const Contract contract = *page->contract();
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        // The PDF reaches the sharer some time after the click, so its first entry may be read
        // only after this wait.
        QVERIFY(contractsWaitUntil([this] { return !m_sharer->shared.isEmpty(); }));
        QCOMPARE(m_sharer->shared.first().fileName, contract.number + QStringLiteral(".pdf"));
        PdfProbe probe(m_sharer->shared.first().pdf, QStringLiteral("shared_contract_") + language);
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        const QString text = probe.allText();
        // The title is checked word by word, so spacing and line breaks in the extracted text do
        // not matter. "Event contract" and the number make three checks.
        for (const QString &word : title.split(QLatin1Char(' ')) + QStringList{contract.number})
            QVERIFY2(probe.page(1).contains(word) || text.contains(word), qPrintable(word));
        // A word of the terms, in the language the demo drafted them in.
        const QString termsWord = contract.terms.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                                      .value(2);
        // The word is the third of the terms, as value() counts from zero. A single word cannot be
        // split by the spaces or wrapped lines of the page.
        QVERIFY2(probe.page(1).contains(termsWord), qPrintable(termsWord));
        QVERIFY(contract.signedBy.has_value());
        // Only the first word of the signer's name is looked for, for the same reason.
        const QString signerWord = contract.signedBy->split(QLatin1Char(' ')).first();
        QVERIFY2(text.contains(signerWord), qPrintable(signerWord));
    }

    // Each tab asks for its statuses: none for all, one position for each other tab.
    void tabsAndTheirQuery()
    {
        // An empty QVariant stands for no status filter. The other tabs send their position as
        // text, not as a number.
        const QList<std::pair<ContractTab, QVariant>> expected{{ContractTab::all, QVariant()},
                                                               {ContractTab::drafts, QStringLiteral("0")},
                                                               {ContractTab::sent, QStringLiteral("1")},
                                                               {ContractTab::signed_, QStringLiteral("2")},
                                                               {ContractTab::voided, QStringLiteral("3")}};
        // Comparing the sizes first keeps at(i) in range and makes a tab added without its
        // expected query fail here.
        QCOMPARE(contractTabs().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(contractTabs().at(i), expected.at(i).first);
            ContractFilter filter;
            filter.statuses = contractTabStatuses(expected.at(i).first);
            const ApiQuery query = ContractMapper{}.filterToQuery(filter);
            // The status entry must come first in the query even for the tab of all contracts,
            // where it is present with an empty value.
            QCOMPARE(query.first().first, QStringLiteral("status"));
            QCOMPARE(query.first().second, expected.at(i).second);
        }
    }

    // The days the signature form offers always hold today: from the creation day, or today when
    // the creation day (in the organization's zone) is after the device's today.
    void signingDays_data()
    {
        QTest::addColumn<QDate>("createdOn");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::newRow("created before") << QDate(2026, 3, 1) << QDate(2026, 3, 10) << QDate(2026, 3, 1);
        QTest::newRow("created today") << QDate(2026, 3, 10) << QDate(2026, 3, 10) << QDate(2026, 3, 10);
        // The case where the lower limit matters: created on 11 March with today on 10 March, the
        // first day offered is the 10th, so one day remains.
        QTest::newRow("created on the organization's tomorrow") << QDate(2026, 3, 11) << QDate(2026, 3, 10)
                                                                << QDate(2026, 3, 10);
    }
    void signingDays()
    {
        QFETCH(QDate, createdOn);
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        // Called on the class without building a form, so the range is tested apart from any clock
        // or contract.
        const auto [from, to] = ContractSignForm::signingDays(createdOn, today);
        QCOMPARE(from, first);
        QCOMPARE(to, today);
    }

    // A contract read in one session is not kept for the next: signed out, nothing is shown and
    // nothing is asked; signed in again, it is read afresh.
    void keptContractsGoAtSignOut()
    {
        open(QStringLiteral("en"));
        const Contract drafted = draftFromABooking();
        const QString path = QStringLiteral("/contracts/") + drafted.id;
        {
            // A page shows it, then goes: the contract stays kept.
            ProviderSubscription shown =
                m_container->listen(contractProvider(drafted.id), [](const AsyncValue<Contract> &) {});
            // The subscription ends with this block, so the contract is loaded while someone
            // listens and then left without a listener.
            QVERIFY(contractsWaitUntil([&] { return m_container->read(contractProvider(drafted.id)).hasValue(); }));
        }
        settle();
        // The number of reads so far is the baseline. Reading the kept contract next must give its
        // value and leave this number unchanged.
        const int reads = m_world->app.requests("GET", path);
        QVERIFY(m_container->read(contractProvider(drafted.id)).hasValue());
        QCOMPARE(m_world->app.requests("GET", path), reads);

        // Signed out: dropped, and nothing asked.
        m_container->read(widgetSessionForTest.notifier()).set(std::nullopt);
        // Gives the change of session time to take effect before anything listens again.
        settle();
        {
            // Listening is what would make the provider ask for the contract. Without a listener
            // here, an unchanged count would prove little about the signed out state.
            ProviderSubscription shown =
                m_container->listen(contractProvider(drafted.id), [](const AsyncValue<Contract> &) {});
            settle();
            QVERIFY(!m_container->read(contractProvider(drafted.id)).hasValue());
        }
        settle();
        // Counted only after the events have settled once more, so that a late request would still
        // be noticed.
        QCOMPARE(m_world->app.requests("GET", path), reads);

        // The next session reads it afresh.
        m_container->read(widgetSessionForTest.notifier()).set(demoSession(QStringLiteral("usr-other")));
        settle();
        ProviderSubscription shown = m_container->listen(contractProvider(drafted.id), [](const AsyncValue<Contract> &) {});
        // No value may be there right after listening, or the new session would be seeing the
        // contract kept from the earlier one.
        QVERIFY(!m_container->read(contractProvider(drafted.id)).hasValue());
        QVERIFY(contractsWaitUntil([&] { return m_container->read(contractProvider(drafted.id)).hasValue(); }));
        // Exactly one more read: with a baseline of 1, the count stays at 1 through the kept read
        // and the sign out, and becomes 2 here.
        QCOMPARE(m_world->app.requests("GET", path), reads + 1);
    }

private:
    // Members are destroyed in reverse order of declaration, so the window still goes before the
    // container and the container before the world if cleanup() has not emptied them.
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<RecordingDocumentSharer> m_sharer;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Not owned here: the layout belongs to the window. It is set by open() and may be used only
    // while that window exists.
    QVBoxLayout *m_column = nullptr;
};

VELMORA_TEST_CLASS(ContractPagesTest)
#include "contract_pages_test.moc"
