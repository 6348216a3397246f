// The booking links page on real widgets against the demo backend: the two tabs and what each
// lists, turning a link off and on, deleting with the question, copying, WhatsApp, "Open" and
// "Open its request", a failed write, a new link switching to its tab before the ready view, and
// the empty tab. In English and Arabic, with pictures of both tabs and an empty one.

#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_store.h"
#include "features/booking_links/presentation/booking_link_labels.h"
#include "features/booking_links/presentation/booking_links_page.h"
#include "features/booking_links/presentation/booking_links_state.h"
#include "features/booking_links/presentation/widgets/booking_link_card.h"
#include "features/booking_links/presentation/widgets/booking_link_sheet.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "shared/state/revision.h"
#include "booking_link_views.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QUrlQuery>

using namespace velmora;
using namespace velmora::test;

namespace {

// The button labelled `label` in the overlay on top of the window.
AppButton *overlayButton(QWidget *window, const QString &label)
{
    const QList<AppOverlayRoute *> open = AppOverlayRoute::openIn(window);
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if (!(*it)->isOpen())
            continue;
        for (AppButton *button : (*it)->content()->findChildren<AppButton *>()) {
            if (button->label() == label && button->isVisible())
                return button;
        }
    }
    return nullptr;
}

struct PageTexts {
    QString general;
    QString personal;
    QString turnedOff;
    QString turnedOn;
    QString deleted;
    QString copied;
    QString remove;
    QString cancel;
    QString emptyPersonal;
    QString ready;
};

PageTexts pageTextsIn(const QString &language)
{
    if (language == QLatin1String("ar"))
        return {"الروابط العامة", "الروابط الشخصية", "تم إيقاف الرابط: لن يستقبل طلبات", "تم تشغيل الرابط",
                "تم حذف الرابط", "تم نسخ الرابط", "حذف", "إلغاء", "لا روابط شخصية بعد", "رابطك جاهز"};
    return {"General links", "Personal links", "Link turned off: it takes no requests", "Link turned on", "Link deleted",
            "Link copied", "Delete", "Cancel", "No personal links yet", "Your link is ready"};
}

QStringList languages()
{
    return {QStringLiteral("en"), QStringLiteral("ar")};
}

} // namespace

class BookingLinksPageTest : public QObject {
    Q_OBJECT
private:
    LinkPageWorld m_links;
    std::unique_ptr<WidgetWorld> &m_world = m_links.world;
    std::unique_ptr<ProviderContainer> &m_container = m_links.container;
    std::unique_ptr<QWidget> &m_window = m_links.window;
    BookingLinksPage *m_page = nullptr;

    void open(const QString &language)
    {
        m_page = m_links.open<BookingLinksPage>(language, 1100, 1000);
        VELMORA_TRY_VERIFY(!m_page->cards().isEmpty());
    }

    demo::DemoRecords links() const
    {
        return m_world->demo->backend->store().records(demo::collections::bookingLinks,
                                                       demo::DemoStore::seedOrganization());
    }

    // The ids of the links the demo holds of a kind, in any order.
    QStringList idsOfKind(int kind) const
    {
        QStringList ids;
        for (const QJsonObject &link : links().all()) {
            if (link.value("kind").toInt() == kind)
                ids.append(link.value("id").toString());
        }
        ids.sort();
        return ids;
    }

    QStringList shownIds() const
    {
        QStringList ids;
        for (const BookingLinkCard *card : m_page->cards())
            ids.append(card->link().id);
        ids.sort();
        return ids;
    }

    BookingLinkCard *card(const QString &id) const
    {
        for (BookingLinkCard *shown : m_page->cards()) {
            if (shown->link().id == id)
                return shown;
        }
        return nullptr;
    }

    QString snack() const
    {
        const AppSnackBar *shown = AppSnackBar::shownOn(m_page);
        return shown ? shown->message() : QString();
    }

    void chooseTab(int index)
    {
        clickOn(m_page->tabBar()->tabAt(index));
        settle();
    }

    LinkReady *openedReady() const { return openedOverlay<LinkReady>(m_window.get()); }
    BookingLinkSheet *openedSheet() const { return openedOverlay<BookingLinkSheet>(m_window.get()); }

private Q_SLOTS:
    void cleanup()
    {
        m_page = nullptr;
        m_links.reset();
        QGuiApplication::clipboard()->clear();
    }

    // Each tab lists the links of its kind only, and the page starts at the general tab.
    void tabsListTheirKinds_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : languages())
            QTest::newRow(qPrintable(language)) << language;
    }
    void tabsListTheirKinds()
    {
        QFETCH(QString, language);
        const PageTexts texts = pageTextsIn(language);
        open(language);
        QCOMPARE(m_page->tabBar()->selectedIndex(), 0);
        QCOMPARE(m_page->tabBar()->tabAt(0)->label(), texts.general);
        QCOMPARE(m_page->tabBar()->tabAt(1)->label(), texts.personal);
        QCOMPARE(m_container->read(bookingLinkTabProvider), LinkTab::general);
        VELMORA_TRY_COMPARE(shownIds(), idsOfKind(0));
        QVERIFY(!savePngIn(QStringLiteral("booking_links"), m_window.get(), QStringLiteral("page_general_") + language)
                     .isEmpty());

        chooseTab(1);
        QCOMPARE(m_container->read(bookingLinkTabProvider), LinkTab::personal);
        VELMORA_TRY_COMPARE(shownIds(), idsOfKind(1));
        // The used link of Lama offers its request; the expired one of Majed only deletion.
        BookingLinkCard *used = card(QStringLiteral("lnk-lama-used"));
        QVERIFY(used && used->requestButton() && !used->copyButton() && !used->toggleButton());
        BookingLinkCard *expired = card(QStringLiteral("lnk-majed-expired"));
        QVERIFY(expired && !expired->copyButton() && !expired->toggleButton() && !expired->expiryFact());
        QVERIFY(!savePngIn(QStringLiteral("booking_links"), m_window.get(), QStringLiteral("page_personal_") + language)
                     .isEmpty());
    }

    // Off, then on again: each write is sent, reported in the page's snack bar and shown by the
    // reloaded card; while it runs, no card offers another write.
    void turnALinkOffAndOn()
    {
        open(QStringLiteral("en"));
        const PageTexts texts = pageTextsIn(QStringLiteral("en"));
        const QString id = QStringLiteral("lnk-instagram");
        BookingLinkCard *instagram = card(id);
        QVERIFY(instagram && instagram->toggleButton());
        QCOMPARE(instagram->toggleButton()->label(), "Turn off");
        const int before = m_container->read(bookingLinksRevisionProvider);

        scrollTo(instagram->toggleButton());
        QTest::mouseClick(instagram->toggleButton(), Qt::LeftButton);
        QVERIFY(m_container->read(bookingLinkActionsProvider).busy);
        for (BookingLinkCard *other : m_page->cards()) {
            QVERIFY(!other->deleteButton()->isEnabled());
            if (other->copyButton())
                QVERIFY(other->copyButton()->isEnabled());
        }
        VELMORA_TRY_COMPARE(snack(), texts.turnedOff);
        QCOMPARE(m_container->read(bookingLinksRevisionProvider), before + 1);
        QCOMPARE(links().find(id)->value("is_active").toBool(), false);
        VELMORA_TRY_VERIFY(card(id) && card(id)->link().status == BookingLinkStatus::off);
        QCOMPARE(card(id)->toggleButton()->label(), "Turn on");
        QVERIFY(!card(id)->copyButton());
        QVERIFY(card(id)->deleteButton()->isEnabled());

        clickOn(card(id)->toggleButton());
        VELMORA_TRY_COMPARE(snack(), texts.turnedOn);
        QCOMPARE(links().find(id)->value("is_active").toBool(), true);
        VELMORA_TRY_VERIFY(card(id) && card(id)->link().status == BookingLinkStatus::active);
        QCOMPARE(card(id)->toggleButton()->label(), "Turn off");
    }

    // A refused write says why and changes nothing: no reload, the card as it was.
    void aFailedWriteKeepsTheCard()
    {
        open(QStringLiteral("en"));
        const QString id = QStringLiteral("lnk-website");
        const int before = m_container->read(bookingLinksRevisionProvider);
        m_world->demo->backend->failNext("PATCH", "*", demo::DemoFault::status(500, "BROKEN", "Broken"));
        clickOn(card(id)->toggleButton());
        VELMORA_TRY_VERIFY(!snack().isEmpty());
        QVERIFY2(!snack().contains(QStringLiteral("turned")), qPrintable(snack()));
        QCOMPARE(m_container->read(bookingLinksRevisionProvider), before);
        QCOMPARE(links().find(id)->value("is_active").toBool(), true);
        QCOMPARE(card(id)->toggleButton()->label(), "Turn off");
    }

    // Deleting asks first: "Cancel" keeps the link; "Delete" removes it and says so.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : languages())
            QTest::newRow(qPrintable(language)) << language;
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, language);
        const PageTexts texts = pageTextsIn(language);
        open(language);
        const QString id = QStringLiteral("lnk-seaside-corporate");
        clickOn(card(id)->deleteButton());
        VELMORA_TRY_VERIFY(overlayButton(m_window.get(), texts.cancel));
        clickOn(overlayButton(m_window.get(), texts.cancel));
        QVERIFY(links().contains(id));
        QCOMPARE(m_world->demo->backend->count("DELETE", QStringLiteral("/booking-links/") + id), 0);

        clickOn(card(id)->deleteButton());
        VELMORA_TRY_VERIFY(overlayButton(m_window.get(), texts.remove));
        QVERIFY(!savePngIn(QStringLiteral("booking_links"), m_window.get(), QStringLiteral("delete_question_") + language)
                     .isEmpty());
        clickOn(overlayButton(m_window.get(), texts.remove));
        VELMORA_TRY_COMPARE(snack(), texts.deleted);
        QVERIFY(!links().contains(id));
        VELMORA_TRY_VERIFY(!card(id));
        QVERIFY(!m_page->cards().isEmpty());
    }

    // Copy puts the public address on the clipboard; WhatsApp opens the chat with the contact;
    // "Open" shows the public page in its own window; "Open its request" goes to the request.
    void sharingAndOpening()
    {
        open(QStringLiteral("en"));
        BookingLinkCard *instagram = card(QStringLiteral("lnk-instagram"));
        clickOn(instagram->copyButton());
        QCOMPARE(QGuiApplication::clipboard()->text(), "https://velmoraevents.com/book/NOOR-IG7K");
        QCOMPARE(instagram->addressLabel()->text(), "https://velmoraevents.com/book/NOOR-IG7K");
        QCOMPARE(snack(), pageTextsIn(QStringLiteral("en")).copied);

        clickOn(instagram->openButton());
        QCOMPARE(*m_world->app.publicPages, QStringList{"/book/NOOR-IG7K"});
        QVERIFY(m_world->app.visited->isEmpty()); // the member's page stays

        clickOn(instagram->whatsAppButton());
        QCOMPARE(m_world->opened->size(), 1);
        const QUrl share = m_world->opened->last();
        QCOMPARE(share.path(), "/");
        QCOMPARE(QUrlQuery(share).queryItemValue("text", QUrl::FullyDecoded),
                 "Book with Al Noor Event Halls: choose your hall, day and menu, and send your request here: "
                 "https://velmoraevents.com/book/NOOR-IG7K");

        chooseTab(1);
        VELMORA_TRY_VERIFY(card(QStringLiteral("lnk-yasmin")));
        clickOn(card(QStringLiteral("lnk-yasmin"))->whatsAppButton());
        QCOMPARE(m_world->opened->size(), 2);
        QCOMPARE(m_world->opened->last().path(), "/966552104417");
        QVERIFY(QUrlQuery(m_world->opened->last()).queryItemValue("text", QUrl::FullyDecoded).startsWith("Hello Yasmin, "));

        clickOn(card(QStringLiteral("lnk-lama-used"))->requestButton());
        QCOMPARE(*m_world->app.visited, QStringList{"/requests/req-lama-subaie"});
    }

    // A personal link made from the general tab switches the page to the personal tab, whose list
    // holds it, before the ready view shows it; closing the sheet without a link changes nothing.
    void aNewLinkShowsInItsTab()
    {
        open(QStringLiteral("en"));
        const PageTexts texts = pageTextsIn(QStringLiteral("en"));
        clickOn(m_page->newButton());
        BookingLinkSheet *sheet = openedSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->kind(), BookingLinkKind::general);
        AppOverlayRoute::of(sheet)->dismiss();
        VELMORA_TRY_VERIFY(!openedSheet());
        QCOMPARE(m_container->read(bookingLinkTabProvider), LinkTab::general);

        clickOn(m_page->newButton());
        sheet = openedSheet();
        QVERIFY(sheet);
        clickOn(sheet->kindTabs()->tabAt(1));
        sheet->firstNameField()->lineEdit()->setText(QStringLiteral("Huda"));
        sheet->phoneField()->lineEdit()->setText(QStringLiteral("+966 50 111 2233"));
        clickOn(sheet->submitButton());
        VELMORA_TRY_VERIFY(openedReady());
        QCOMPARE(m_page->tabBar()->selectedIndex(), 1);
        LinkReady *ready = openedReady();
        QCOMPARE(ready->titleText()->text(), texts.ready);
        QCOMPARE(ready->messageText()->text().startsWith(QStringLiteral("Send it to ")), true);
        VELMORA_TRY_VERIFY(card(ready->link().id));
        clickOn(ready->doneButton());
        VELMORA_TRY_VERIFY(!openedReady());
    }

    // A tab without links says so and offers "New link".
    void anEmptyTab_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : languages())
            QTest::newRow(qPrintable(language)) << language;
    }
    void anEmptyTab()
    {
        QFETCH(QString, language);
        const PageTexts texts = pageTextsIn(language);
        open(language);
        links().removeIf([](const QJsonObject &link) { return link.value("kind").toInt() == 1; });
        chooseTab(1);
        VELMORA_TRY_VERIFY(m_page->emptyCard() && m_page->emptyCard()->isVisible());
        // The page gives its cards as a new list each time: one list to look through.
        const QList<BookingLinkCard *> cards = m_page->cards();
        QVERIFY(std::none_of(cards.cbegin(), cards.cend(), [](const BookingLinkCard *c) { return c->isVisible(); }));
        bool saysEmpty = false;
        for (const AppText *text : m_page->emptyCard()->findChildren<AppText *>())
            saysEmpty = saysEmpty || text->text() == texts.emptyPersonal;
        QVERIFY(saysEmpty);
        QVERIFY(!savePngIn(QStringLiteral("booking_links"), m_window.get(), QStringLiteral("page_empty_") + language)
                     .isEmpty());
    }
};

VELMORA_TEST_CLASS(BookingLinksPageTest)
#include "booking_links_page_test.moc"
