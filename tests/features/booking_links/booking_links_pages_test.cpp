// The new-link sheet on real widgets against the demo backend, driven as a member would: from the
// customer page a personal link for that customer (venue, hall, days, "Make link"), the links
// revision bumped and the link shown ready to send; from the personal tab the typed contact, the days refused unread or out of range,
// and the picker marked when nobody is picked; a general link's venue and halls. In English and
// Arabic, with pictures of both kinds.

#include "demo_backend/demo_collections.h"
#include "demo_backend/demo_store.h"
#include "features/booking_links/presentation/widgets/booking_link_card.h"
#include "features/booking_links/presentation/widgets/booking_link_sheet.h"
#include "features/customers/presentation/customer_details_page.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "shared/state/revision.h"
#include "booking_link_views.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString faisal = QStringLiteral("cus-faisal-qahtani");

// Opens the drop-down's list with a click and picks `name` with the keys.
void chooseIn(AsyncDropdownField *dropdown, const QString &name)
{
    AppDropdownField *field = dropdown->field();
    VELMORA_TRY_VERIFY(field->entries().contains(name));
    const int index = int(field->entries().indexOf(name));
    scrollTo(dropdown);
    QTest::mouseClick(field->box(), Qt::LeftButton);
    settle();
    AppMenuList *list = nullptr;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *shown = qobject_cast<AppMenuList *>(widget); shown && shown->isVisible())
            list = shown;
    }
    QVERIFY2(list, "the list did not open");
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    QCOMPARE(field->currentText(), name);
}

// Replaces what a field holds with `text`, typed.
void retype(AppTextField *field, const QString &text)
{
    scrollTo(field);
    QLineEdit *line = field->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(line, text);
    settle();
}

// Whether a shown text of `view` says `text`.
bool showsText(const QWidget *view, const QString &text)
{
    for (const AppText *shown : view->findChildren<AppText *>()) {
        if (shown->isVisible() && shown->text() == text)
            return true;
    }
    return false;
}

struct SheetTexts {
    QString everyVenue;
    QString palace;
    QString crystal;
    QString gardens;
    QString jasmine;
    QString everyHall;
    QString ready;
    QString faisal;
    QString required;
    QString enterANumber;
    QString outOfRange;
    QString checkFields;
};

SheetTexts textsIn(const QString &language)
{
    if (language == QLatin1String("ar"))
        return {"كل الأماكن (يختار المتعاقد)", "قصر النور", "قاعة الكريستال", "حدائق النور", "قاعة الياسمين",
                "كل قاعات المكان (يختار المتعاقد)", "رابطك جاهز", "فيصل", "هذا الحقل مطلوب.", "أدخل رقمًا.",
                QString(), "راجِع الحقول المشار إليها أدناه."};
    return {"Every venue (the contractor chooses)", "Al Noor Palace", "Crystal Hall", "Al Noor Gardens", "Jasmine Hall",
            "Every hall of the venue (the contractor chooses)", "Your link is ready", "Faisal", "This field is required.",
            "Enter a number.", "This value is out of range.", "Check the fields marked below."};
}

} // namespace

class BookingLinksPagesTest : public QObject {
    Q_OBJECT
private:
    LinkPageWorld m_links;
    std::unique_ptr<WidgetWorld> &m_world = m_links.world;
    std::unique_ptr<ProviderContainer> &m_container = m_links.container;
    std::unique_ptr<QWidget> &m_window = m_links.window;
    CustomerDetailsPage *m_page = nullptr;

    // The customer page of Faisal Al-Qahtani, in a window as wide as a desktop's.
    void open(const QString &language, int width = 1100, int height = 900)
    {
        m_page = m_links.open<CustomerDetailsPage>(language, width, height, faisal);
        VELMORA_TRY_VERIFY(m_page->sendLinkButton()->isVisible());
    }

    BookingLinkSheet *openedSheet() const { return openedOverlay<BookingLinkSheet>(m_window.get()); }
    LinkReady *openedReady() const { return openedOverlay<LinkReady>(m_window.get()); }

    BookingLinkSheet *openFromThePage(BookingLinkKind kind)
    {
        fireAndForget(newBookingLink(m_page, std::nullopt, kind), "the new-link sheet");
        settle();
        return openedSheet();
    }

    int revision() const { return m_container->read(bookingLinksRevisionProvider); }
    int posts() const { return m_world->demo->backend->count("POST", QStringLiteral("/booking-links")); }

    QList<QJsonObject> madeLinks() const
    {
        QList<QJsonObject> made;
        for (const QJsonObject &link : m_world->demo->backend->store()
                                           .records(demo::collections::bookingLinks, demo::DemoStore::seedOrganization())
                                           .all()) {
            // Seeded links have names for ids; made ones are numbered.
            static const QRegularExpression numbered(QStringLiteral("^lnk-[0-9]+$"));
            if (numbered.match(link.value("id").toString()).hasMatch())
                made.append(link);
        }
        return made;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_page = nullptr;
        m_links.reset();
    }

    // From the customer page: a personal link for that customer, picked, for the Crystal Hall and
    // ten days; it closes with the link, says so and bumps the links revision.
    void personalLinkForThePagesCustomer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void personalLinkForThePagesCustomer()
    {
        QFETCH(QString, language);
        const SheetTexts texts = textsIn(language);
        open(language);
        clickOn(m_page->sendLinkButton());
        BookingLinkSheet *sheet = openedSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->kind(), BookingLinkKind::personal);
        QCOMPARE(sheet->kindTabs()->selectedIndex(), 1);
        QVERIFY(sheet->fromCustomer());
        QVERIFY(sheet->customerPicker() && sheet->customerPicker()->isVisible());
        VELMORA_TRY_VERIFY(sheet->customerPicker()->selectedTile());
        QCOMPARE(sheet->customerPicker()->selectedTile()->customer().id, faisal);
        QVERIFY(!sheet->firstNameField()->isVisible());
        QVERIFY(!sheet->nameField()->isVisible());
        QVERIFY(sheet->switchButton()->isVisible());
        QCOMPARE(sheet->validDaysField()->text(), "7");
        QVERIFY(!sheet->hallField()->isVisible());
        VELMORA_TRY_COMPARE(sheet->venueField()->field()->entries().value(0), texts.everyVenue);

        chooseIn(sheet->venueField(), texts.palace);
        QVERIFY(sheet->hallField()->isVisible());
        chooseIn(sheet->hallField(), texts.crystal);
        QCOMPARE(sheet->hallId(), std::optional<QString>("hall-crystal"));
        retype(sheet->validDaysField(), "10");
        QVERIFY(!savePngIn(QStringLiteral("booking_links"), m_window.get(), QStringLiteral("sheet_personal_") + language)
                     .isEmpty());

        const int before = revision();
        clickOn(sheet->submitButton());
        VELMORA_TRY_VERIFY(!openedSheet());
        QCOMPARE(revision(), before + 1);
        QCOMPARE(posts(), 1);
        const QList<QJsonObject> made = madeLinks();
        QCOMPARE(made.size(), 1);

        // The made link is shown ready to send, with its address and the contractor's name.
        VELMORA_TRY_VERIFY(openedReady());
        LinkReady *ready = openedReady();
        QCOMPARE(ready->link().id, made.first().value("id").toString());
        QCOMPARE(ready->titleText()->text(), texts.ready);
        QVERIFY2(ready->messageText()->text().contains(texts.faisal), qPrintable(ready->messageText()->text()));
        VELMORA_TRY_COMPARE(ready->addressLabel()->text(),
                            QStringLiteral("https://velmoraevents.com/book/") + made.first().value("code").toString());
        QVERIFY(!savePngIn(QStringLiteral("booking_links"), m_window.get(), QStringLiteral("ready_personal_") + language)
                     .isEmpty());
        clickOn(ready->copyButton());
        QCOMPARE(QGuiApplication::clipboard()->text(), ready->addressLabel()->text());
        QVERIFY(openedReady()); // copying leaves it open
        clickOn(ready->doneButton());
        VELMORA_TRY_VERIFY(!openedReady());
        QCOMPARE(made.first().value("customer_id").toString(), faisal);
        QCOMPARE(made.first().value("venue_id").toString(), "ven-palace");
        QCOMPARE(made.first().value("hall_id").toString(), "hall-crystal");
        QCOMPARE(made.first().value("valid_days").toInt(), 10);
        QCOMPARE(made.first().value("contact_phone").toString(), "+966541687954");
    }

    // From the personal tab the contact is typed; switched to picking with nobody picked, the
    // picker is marked and no hidden field is; the days are refused when not a number or out of
    // range, and nothing is sent until the link is right.
    void typedContactAndItsRefusals_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void typedContactAndItsRefusals()
    {
        QFETCH(QString, language);
        const SheetTexts texts = textsIn(language);
        open(language);
        BookingLinkSheet *sheet = openFromThePage(BookingLinkKind::personal);
        QVERIFY(sheet);
        QVERIFY(!sheet->fromCustomer());
        QVERIFY(sheet->firstNameField()->isVisible());
        QVERIFY(!sheet->customerPicker());

        // Picking with nobody picked: the picker says "required", the hidden contact does not.
        clickOn(sheet->switchButton());
        QVERIFY(sheet->customerPicker() && sheet->customerPicker()->isVisible());
        QVERIFY(!sheet->firstNameField()->isVisible());
        clickOn(sheet->submitButton());
        VELMORA_TRY_COMPARE(sheet->fields()->error(BookingLinkFields::customerId), texts.required);
        QVERIFY(showsText(sheet->customerPicker(), texts.required));
        QCOMPARE(sheet->fields()->error(BookingLinkFields::contactFirstName), QString());
        QCOMPARE(sheet->fields()->error(BookingLinkFields::contactPhone), QString());
        QCOMPARE(sheet->error(), texts.checkFields);
        QVERIFY(!savePngIn(QStringLiteral("booking_links"), m_window.get(), QStringLiteral("sheet_nobody_picked_") + language)
                     .isEmpty());

        // Back to typing: the mark goes with the switch.
        clickOn(sheet->switchButton());
        QCOMPARE(sheet->fields()->error(BookingLinkFields::customerId), QString());
        retype(sheet->firstNameField(), "Huda");
        retype(sheet->phoneField(), "+966 50 111 2233");
        retype(sheet->validDaysField(), QString());
        clickOn(sheet->submitButton());
        QCOMPARE(sheet->fields()->error(BookingLinkFields::validDays), texts.enterANumber);
        QVERIFY(showsText(sheet->validDaysField(), texts.enterANumber));
        QVERIFY(sheet->validDaysField()->lineEdit()->hasFocus());

        retype(sheet->validDaysField(), "31");
        QCOMPARE(sheet->fields()->error(BookingLinkFields::validDays), QString()); // editing clears it
        clickOn(sheet->submitButton());
        VELMORA_TRY_VERIFY(!sheet->fields()->error(BookingLinkFields::validDays).isEmpty());
        if (!texts.outOfRange.isEmpty())
            QCOMPARE(sheet->fields()->error(BookingLinkFields::validDays), texts.outOfRange);
        QCOMPARE(posts(), 0);

        const int before = revision();
        retype(sheet->validDaysField(), "5");
        clickOn(sheet->submitButton());
        VELMORA_TRY_VERIFY(!openedSheet());
        QCOMPARE(posts(), 1);
        QCOMPARE(revision(), before + 1);
        const QList<QJsonObject> made = madeLinks();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().value("contact_first_name").toString(), "Huda");
        QCOMPARE(made.first().value("contact_phone").toString(), "+966 50 111 2233");
        QCOMPARE(made.first().value("customer_id"), QJsonValue());
        QCOMPARE(made.first().value("valid_days").toInt(), 5);
    }

    // A general link: only active halls are offered, another venue clears the hall, and what was
    // typed for a personal link is not sent.
    void generalLinkForAVenue_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void generalLinkForAVenue()
    {
        QFETCH(QString, language);
        const SheetTexts texts = textsIn(language);
        open(language);
        demo::DemoRecords halls = m_world->demo->backend->store().records(demo::collections::halls,
                                                                         demo::DemoStore::seedOrganization());
        QJsonObject rose = *halls.find("hall-rose");
        rose.insert("is_active", false);
        halls.replace(rose);

        BookingLinkSheet *sheet = openFromThePage(BookingLinkKind::personal);
        QVERIFY(sheet);
        retype(sheet->firstNameField(), "Typed before");
        clickOn(sheet->kindTabs()->tabAt(0));
        QCOMPARE(sheet->kind(), BookingLinkKind::general);
        QVERIFY(sheet->nameField()->isVisible());
        QVERIFY(!sheet->firstNameField()->isVisible());
        retype(sheet->nameField(), "  Snapchat ");

        chooseIn(sheet->venueField(), texts.palace);
        chooseIn(sheet->hallField(), texts.crystal);
        chooseIn(sheet->venueField(), texts.gardens);
        QCOMPARE(sheet->hallId(), std::nullopt);
        VELMORA_TRY_VERIFY(sheet->hallField()->field()->entries().contains(texts.jasmine));
        QCOMPARE(sheet->hallField()->field()->entries(), (QStringList{texts.everyHall, texts.jasmine}));
        QVERIFY(!savePngIn(QStringLiteral("booking_links"), m_window.get(), QStringLiteral("sheet_general_") + language)
                     .isEmpty());

        clickOn(sheet->submitButton());
        VELMORA_TRY_VERIFY(!openedSheet());
        const QList<QJsonObject> made = madeLinks();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().value("kind").toInt(), 0);
        QCOMPARE(made.first().value("name").toString(), "Snapchat");
        QCOMPARE(made.first().value("venue_id").toString(), "ven-gardens");
        QCOMPARE(made.first().value("hall_id"), QJsonValue());
        QCOMPARE(made.first().value("contact_first_name"), QJsonValue());
        QCOMPARE(made.first().value("valid_days"), QJsonValue());
    }
};

VELMORA_TEST_CLASS(BookingLinksPagesTest)
#include "booking_links_pages_test.moc"
