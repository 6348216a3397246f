// The customer screens against the demo backend, driven as a member would: the customers page and
// the details page with pictures in both languages at two widths, the form with its picture step,
// the picker creating a customer from its query, the duplicate phone, the refused delete, and the
// picture row hidden from a member who may not see customers.

#include "shared/widgets/widget_world.h"
#include "demo_backend/demo_collections.h"
#include "features/customers/presentation/customer_details_page.h"
#include "features/customers/presentation/customer_state.h"
#include "features/customers/presentation/customers_page.h"
#include "features/customers/presentation/widgets/customer_form.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "features/bookings/presentation/booking_card.h"
#include "features/customers/presentation/widgets/id_picture.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_image_viewer.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/media_picker/media_picker.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "shared/navigation/routes.h"
#include "support/overlays.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// The seeded customer the details tests lean on: he has this phone, at least one booking and a
// picture on file. Changing the demo data in any of these breaks tests here.
const QString faisal = QStringLiteral("cus-faisal-qahtani");
const QString faisalPhone = QStringLiteral("+966541687954");

// Clicks as a member could: a null, hidden or disabled widget is a failure, not a silent click
// into nothing. QVERIFY returns from this helper alone, so the caller runs on after a failed
// click, though the test is already marked as failed.
void clickOn(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    // Lets the work started by the click run before the caller looks at its effect. Answers that
    // take longer are awaited with the QTRY macros.
    settle();
}

// Replaces the text of a field as typed.
void typeInto(AppTextField *field, const QString &text)
{
    // Only a QLineEdit is emptied first. For another kind of editor the cast gives null and the
    // text is added to what is there.
    auto *line = qobject_cast<QLineEdit *>(field->editor());
    if (line)
        line->clear();
    field->editor()->setFocus();
    typeText(field->editor(), text);
    settle();
}

QByteArray pngPicture(int width = 60, int height = 40)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The pixels of a new QImage are uninitialized, so they are filled before they are encoded.
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives the pictures the test lines up, one pick at a time.
class LinedUpPicker final : public MediaPicker {
public:
    // Filled by a test before the click that opens the picker. The picker outlives the single
    // test, so cleanup empties what was not taken.
    QList<PickedImages> next;
    // With nothing lined up the answer is an empty pick, the same as closing the file dialog
    // without a choice.
    QCoro::Task<PickedImages> pickImages(bool) override { co_return next.isEmpty() ? PickedImages{} : next.takeFirst(); }
};

// A session of the demo organization that may book but not see customers.
AuthSession bookingOnlySession()
{
    // Starts from the demo session, so the organization and the rest stay valid, and replaces the
    // role and the permissions. The customers permission is left out of the list, which is what
    // the permission tests depend on.
    AuthSession session = demoSession();
    session.role = UserRole::sales;
    session.permissions = {PermissionKey::bookings, PermissionKey::calendar};
    return session;
}

// Each item of the list is a grouped row with the tile as its child. An item of another kind gives
// a null entry and is not skipped, so positions match the list and a caller can check that no
// entry is null.
QList<CustomerTile *> listTiles(const CustomersPage *page)
{
    QList<CustomerTile *> tiles;
    const PagedListView *list = page->list();
    for (int i = 0; i < list->itemCount(); ++i) {
        const auto *row = qobject_cast<AppGroupedRow *>(list->itemView(i));
        tiles.append(row ? qobject_cast<CustomerTile *>(row->child()) : nullptr);
    }
    return tiles;
}

} // namespace

// A test calls open, which builds the demo world, the provider container over it and the window,
// and then puts a page or a picker into the window. Clicks go through the real widgets, while the
// demo backend, its request counts and the visited routes show what came of them. cleanup takes
// everything down again, so no state of the backend carries over.
class CustomersPagesTest : public QObject {
    Q_OBJECT
private:
    // The world, the container and the window each build on the one before, and this order also
    // destroys them in reverse.
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window, so it is valid from open until cleanup and dangles after that.
    QVBoxLayout *m_column = nullptr;
    // Shared by all tests of the class, since a new container is given the same picker every time.
    std::shared_ptr<LinedUpPicker> m_picker = std::make_shared<LinedUpPicker>();

    // Must come before show, topSheet, backend and visited, which follow pointers set up here.
    void open(const QString &language, int width = 1280, int height = 860)
    {
        m_world = std::make_unique<WidgetWorld>(language);
        // The override puts the lined-up picker where the file dialog would be, so no test waits
        // for a system window.
        m_container = std::make_unique<ProviderContainer>(m_world->overrides(
            {mediaPickerProvider.overrideWithValue(std::shared_ptr<MediaPicker>(m_picker))}));
        m_window = windowWith(*m_container, language, width, height);
        m_column = new QVBoxLayout(m_window.get());
        // Without margins the page gets the full width asked for, so the 899 and 1280 rows measure
        // the page and not the page less a border.
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    // The window is passed as the last constructor argument, so Page has to take its parent there.
    // The window owns the page, and a test that shows a second one deletes the first, or both
    // would share the column.
    template <typename Page, typename... Args>
    Page *show(Args &&...args)
    {
        auto *page = new Page(std::forward<Args>(args)..., m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    // Looks at the topmost overlay alone. The result is null when nothing is open and also when
    // the top one holds another type, so waiting for null means waiting for that sheet to leave
    // the top.
    template <typename T>
    T *topSheet() const
    {
        const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(m_window.get());
        return routes.isEmpty() ? nullptr : qobject_cast<T *>(routes.last()->content());
    }

    // The server side itself, for making a request fail and for reading or changing records behind
    // the page's back.
    demo::DemoBackend &backend() const { return *m_world->demo->backend; }
    // A reference to the list of routes the screens asked for. The routes are recorded and not
    // followed, so a page is still in the window after a click that would leave it.
    QStringList &visited() const { return *m_world->app.visited; }

    CustomerForm *openNewForm(CustomersPage *page)
    {
        clickOn(page->addButton());
        return topSheet<CustomerForm>();
    }

private Q_SLOTS:
    // Animations are off, so sheets open and close without a transition to wait for; cleanup turns
    // them on again.
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        // The window goes first because its widgets use the container, and the container before
        // the world its overrides come from. A test that never called open has null pointers here,
        // and resetting those does nothing.
        m_window.reset();
        m_container.reset();
        m_world.reset();
        m_picker->next.clear();
        AppMotion::setEnabled(true);
    }

    // The list and the details page, with the form over the details page: pictures in both
    // languages at a narrow and a wide window.
    void pagesInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("formTitle");
        QTest::newRow("English 899") << "en" << 899 << "Contractors" << "Edit contractor";
        QTest::newRow("English 1280") << "en" << 1280 << "Contractors" << "Edit contractor";
        QTest::newRow("Arabic 899") << "ar" << 899 << "المتعاقدون" << "تعديل المتعاقد";
        QTest::newRow("Arabic 1280") << "ar" << 1280 << "المتعاقدون" << "تعديل المتعاقد";
    }
    void pagesInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(QString, title);
        QFETCH(QString, formTitle);
        open(language, width, 900);
        const QString suffix = language + QLatin1Char('_') + QString::number(width);

        auto *list = show<CustomersPage>();
        // Both conditions matter: items alone can be true while a further page is still being
        // added, and the count below would then be unsteady.
        QTRY_VERIFY(list->list()->shown() == PagedListView::Shown::items && !list->list()->isAppending());
        QCOMPARE(list->pageHeader()->titleText()->text(), title);
        QCOMPARE(list->list()->itemCount(), 30); // a page at a time
        const QList<CustomerTile *> tiles = listTiles(list);
        // listTiles gives null for a row that holds no tile, so this proves that the list is made
        // of customer tiles before the first one is clicked.
        QVERIFY(std::all_of(tiles.cbegin(), tiles.cend(), [](CustomerTile *tile) { return tile; }));
        // The picture is saved under a name with language and width, so the rows do not overwrite
        // each other. An empty result counts as a failed save.
        QVERIFY(!savePngIn(QStringLiteral("customers"), m_window.get(), QStringLiteral("customers_page_") + suffix).isEmpty());
        clickOn(tiles.first());
        QCOMPARE(visited().last(), QStringLiteral("/customers/") + tiles.first()->customer().id);
        // Frees the column for the next page. The tiles collected above belonged to this page and
        // are gone with it.
        delete list;

        auto *details = show<CustomerDetailsPage>(faisal);
        // The edit button serves as the sign that the customer has loaded; the checks on his data
        // come after it.
        QTRY_VERIFY(details->editButton()->isVisible());
        QTRY_VERIFY(details->bookings()->shown() == PagedListView::Shown::items && !details->bookings()->isAppending());
        QVERIFY(details->bookings()->itemCount() >= 1);
        QVERIFY(details->newBookingButton()->isVisible());
        QVERIFY(!details->deleteButton()->isVisible()); // Faisal has booked
        QCOMPARE(details->phoneText()->text(), faisalPhone);
        QVERIFY(details->pictureCard()->viewButton()->isVisible());
        QVERIFY(!savePngIn(QStringLiteral("customers"), m_window.get(), QStringLiteral("customer_details_") + suffix).isEmpty());
        // The bookings are the bookings list's cards, which open their booking.
        const QList<BookingCard *> cards = details->bookings()->findChildren<BookingCard *>();
        QVERIFY(!cards.isEmpty());
        clickOn(cards.first());
        QCOMPARE(visited().last(), Routes::booking(cards.first()->summary().id));

        clickOn(details->newBookingButton());
        // The new booking gets the customer's id in the query of the route.
        QCOMPARE(visited().last(), QStringLiteral("/bookings/new?customer=") + faisal);

        clickOn(details->editButton());
        CustomerForm *form = topSheet<CustomerForm>();
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), formTitle);
        QCOMPARE(form->phoneField()->text(), faisalPhone);
        QVERIFY(form->pictureField()->isVisible());
        // A picture is on file, so the field offers to replace it.
        QVERIFY(form->pictureField()->replaceButton()->isVisible());
        QVERIFY(!savePngIn(QStringLiteral("customers"), m_window.get(), QStringLiteral("customer_form_") + suffix).isEmpty());
    }

    // A query becomes the new customer's name, the form saves it, and the picker picks it.
    void createFromThePickersQuery()
    {
        // The steps follow the picker's contract: it reports the created customer through the
        // callback, keeps searching, and changes to the chosen tile when it is handed the id.
        open(QStringLiteral("en"), 900, 900);
        std::optional<Customer> picked;
        auto *picker = new CustomerPicker(*m_container, std::nullopt, [&picked](const Customer &c) { picked = c; }, m_window.get());
        m_column->addWidget(picker);
        settle();
        QVERIFY(picker->isSearching());
        QTRY_COMPARE(picker->matchTiles().size(), customerMatchesLimit); // the first six with no query

        // Removes the pause after typing, so the query changes at once. It has to be set before
        // the text is typed.
        picker->searchField()->setWait(0);
        typeText(picker->searchField()->lineEdit(), QStringLiteral(" Huda Al-Saud "));
        // The query is trimmed: the blanks typed around the name are gone, and the name fields
        // below are filled from the trimmed text.
        QTRY_COMPARE(picker->query(), QStringLiteral("Huda Al-Saud"));
        // Nobody has this name yet, so the last tiles disappear; until the answer comes the
        // earlier ones may still be there.
        QTRY_VERIFY(picker->matchTiles().isEmpty());

        clickOn(picker->newButton());
        CustomerForm *form = topSheet<CustomerForm>();
        QVERIFY(form);
        QCOMPARE(form->firstNameField()->text(), QStringLiteral("Huda"));
        QCOMPARE(form->lastNameField()->text(), QStringLiteral("Al-Saud"));
        // A query taken as a name fills just the name fields.
        QCOMPARE(form->phoneField()->text(), QString());
        typeInto(form->phoneField(), QStringLiteral("0559998877"));
        clickOn(form->submitButton());
        // The sheet closes once the customer is saved. The callback has run by the time the form
        // is gone, which is why the next line may check it directly.
        QTRY_VERIFY(!topSheet<CustomerForm>());
        QVERIFY(picked);
        QCOMPARE(picked->name(), QStringLiteral("Huda Al-Saud"));
        // The picker keeps no choice of its own: it shows the customer once its owner passes it back.
        QVERIFY(picker->isSearching());
        // Plays the owner's part: hands back the id that came through the callback.
        picker->setCustomerId(picked->id);
        QVERIFY(!picker->isSearching());
        QTRY_VERIFY(picker->selectedTile());
        QCOMPARE(picker->selectedTile()->nameText(), QStringLiteral("Huda Al-Saud"));
        // The button may not exist until the tile is built, so the pointer is tested before its
        // visibility on each try.
        QTRY_VERIFY(picker->changeButton() && picker->changeButton()->isVisible());
        clickOn(picker->changeButton());
        QVERIFY(picker->isSearching());
    }

    void nameFromQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::newRow("two words") << "Huda Al-Saud" << std::optional<QString>(QStringLiteral("Huda Al-Saud"));
        QTest::newRow("two digits and a name") << "Huda 12" << std::optional<QString>(QStringLiteral("Huda 12"));
        // Together the rows draw the line between a name and a phone: "Huda 12" has two digits and
        // stays a name, "055" reaches three and gives none, and a leading plus gives none even
        // with two digits.
        QTest::newRow("three digits") << "055" << std::optional<QString>();
        QTest::newRow("plus and two digits") << "+96" << std::optional<QString>();
    }
    void nameFromQuery()
    {
        QFETCH(QString, query);
        QFETCH(std::optional<QString>, name);
        QCOMPARE(customerNameFromQuery(query), name);
        if (name) {
            // Splitting must lose nothing: "Huda 12" is split in two, and joined with one blank it
            // has to be the same text again. The blank is left out when there is no last name.
            const auto [first, last] = splitCustomerName(*name);
            QCOMPARE(first + (last.isEmpty() ? QString() : QStringLiteral(" ") + last), *name);
        }
    }

    // The picture step fails after the customer was created: the form stays open with the
    // failure; "Save" again updates that customer (no second one) and stores the picture.
    void pictureStepRetriedWithTheSavedId()
    {
        open(QStringLiteral("en"));
        auto *page = show<CustomersPage>();
        QTRY_VERIFY(page->list()->shown() == PagedListView::Shown::items && !page->list()->isAppending());
        CustomerForm *form = openNewForm(page);
        QVERIFY(form);
        typeInto(form->firstNameField(), QStringLiteral("Maha"));
        typeInto(form->lastNameField(), QStringLiteral("Al-Zahrani"));
        typeInto(form->phoneField(), QStringLiteral("0551112223"));
        // One file in the pick; the second list of the pick stays empty.
        m_picker->next.append(PickedImages{{PickedImage{pngPicture(), QStringLiteral("maha id.png"), QStringLiteral("image/png")}}, {}});
        clickOn(form->pictureField()->addButton());
        // The picked file waits in the form and the status says so; it is sent after the details,
        // because a new customer has no id before that.
        QCOMPARE(form->pictureField()->statusText()->text().contains(QStringLiteral("will be saved with the contractor.")), true);

        // The fault hits the next matching request and is then used up, so the second upload goes
        // through. "{id}" stands for the customer the test does not know yet.
        backend().failNext("PUT", QStringLiteral("/customers/{id}/id-photo"),
                           demo::DemoFault::status(500, QStringLiteral("STORAGE_DOWN"), QStringLiteral("The picture store is down.")));
        clickOn(form->submitButton());
        QTRY_VERIFY(form->savedId().has_value());
        // The saved id is set after the create and before the picture step is over, so the form
        // has to be idle before its error is read.
        QTRY_VERIFY(!form->isBusy());
        // The same form object is still on top, so the member's entries and the picked file are
        // not lost.
        QCOMPARE(topSheet<CustomerForm>(), form);
        QCOMPARE(form->error(), QStringLiteral("The picture store is down."));
        const QString id = *form->savedId();
        // Counted before the second save, as the base for showing that no further create follows.
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/customers")), 1);

        clickOn(form->submitButton());
        QTRY_VERIFY(!topSheet<CustomerForm>());
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/customers")), 1);
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/customers/") + id), 1);
        // Two uploads, the refused one and the repeated one, against one POST and one PATCH.
        QCOMPARE(m_world->app.requests("PUT", QStringLiteral("/customers/") + id + QStringLiteral("/id-photo")), 2);
        // The details page is opened once the whole save has succeeded, not after the first
        // attempt.
        QCOMPARE(visited().last(), QStringLiteral("/customers/") + id);
        const auto stored = demo::collections::customers;
        const std::optional<QJsonObject> record = backend().store().records(stored, demo::DemoStore::seedOrganization()).find(id);
        // Reads the record in the backend's store, so the check does not rest on what the form
        // claims. find gives an empty optional for an unknown id, hence the test of `record`
        // first.
        QVERIFY(record && record->value(QStringLiteral("has_id_photo")).toBool());
    }

    // Another customer's phone shows under Phone; editing the e-mail keeps it, editing the phone
    // clears it.
    void duplicatePhoneUnderThePhone()
    {
        open(QStringLiteral("en"));
        auto *page = show<CustomersPage>();
        CustomerForm *form = openNewForm(page);
        QVERIFY(form);
        typeInto(form->firstNameField(), QStringLiteral("Sami"));
        typeInto(form->lastNameField(), QStringLiteral("Al-Harbi"));
        // The seeded customer's number with blanks in it. The duplicate is found all the same, so
        // the comparison does not go by the text as typed.
        typeInto(form->phoneField(), QStringLiteral("+966 54 168 7954"));
        clickOn(form->submitButton());
        // The error comes from the server's refusal, so it is waited for; the form cannot know it
        // when "Save" is pressed.
        QTRY_COMPARE(form->phoneField()->error(), QStringLiteral("Another contractor already has this phone number."));
        // The banner points to the fields, and the field has the actual reason. The names stay
        // unmarked, since they were not refused.
        QCOMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(form->firstNameField()->error(), QString());

        typeInto(form->emailField(), QStringLiteral("sami@example.sa"));
        QCOMPARE(form->phoneField()->error(), QStringLiteral("Another contractor already has this phone number."));
        typeInto(form->phoneField(), QStringLiteral("0554443332"));
        QCOMPARE(form->phoneField()->error(), QString());
        // The banner goes together with the last marked field; otherwise it would point to marks
        // that are no longer there.
        QCOMPARE(form->error(), QString());
    }

    // A customer the page shows without bookings offers the delete; when the server finds a
    // booking meanwhile it refuses, and the page stays with the server's message.
    void deleteRefusedWhileBookingsExist()
    {
        // Uses a customer made in the test, because a new one certainly has no bookings and the
        // page then offers the delete.
        open(QStringLiteral("en"));
        auto *list = show<CustomersPage>();
        CustomerForm *form = openNewForm(list);
        typeInto(form->firstNameField(), QStringLiteral("Rana"));
        typeInto(form->lastNameField(), QStringLiteral("Al-Mutairi"));
        typeInto(form->phoneField(), QStringLiteral("0556667778"));
        clickOn(form->submitButton());
        QTRY_VERIFY(!topSheet<CustomerForm>());
        // The route is "/customers/" and the id. Split at the slashes it gives an empty part,
        // "customers" and the id, so the section from index 2 on is the id.
        const QString id = visited().last().section(QLatin1Char('/'), 2);
        delete list;

        auto *details = show<CustomerDetailsPage>(id);
        QTRY_VERIFY(details->deleteButton()->isVisible());
        // Makes sure the page has seen an empty list before a booking is added behind it.
        QTRY_COMPARE(details->bookings()->shown(), PagedListView::Shown::empty);
        // Written straight to the store, so the page learns nothing of it and still shows the
        // delete button. The customer's id in the record is what ties the booking to the customer.
        backend().store().records(demo::collections::bookings, demo::DemoStore::seedOrganization())
            .insert(QJsonObject{{QStringLiteral("customer_id"), id}, {QStringLiteral("created_at"), QStringLiteral("2026-01-05T10:00:00Z")}});

        clickOn(details->deleteButton());
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_VERIFY(AppSnackBar::shownOn(details));
        QCOMPARE(AppSnackBar::shownOn(details)->message(), QStringLiteral("This contractor has bookings, so they can’t be deleted."));
        // contains compares whole entries, so the earlier "/customers/" with an id does not match.
        // It would match if the page had gone back to the list.
        QVERIFY(!visited().contains(QStringLiteral("/customers")));
        // The refusal left the record in place.
        QVERIFY(backend().store().records(demo::collections::customers, demo::DemoStore::seedOrganization()).contains(id));
    }

    // A member who books but may not see customers gets the form without the picture row.
    void noPictureRowWithoutThePermission_data()
    {
        QTest::addColumn<bool>("mayEdit");
        QTest::newRow("booking only") << false;
        QTest::newRow("customers") << true;
    }
    void noPictureRowWithoutThePermission()
    {
        QFETCH(bool, mayEdit);
        open(QStringLiteral("en"));
        // The session is replaced before the form is opened, so the form is built with the reduced
        // permissions. The other row keeps the session the world starts with.
        if (!mayEdit)
            m_container->read(widgetSessionForTest.notifier()).set(bookingOnlySession());
        // A bare widget is enough as a host, so the form is seen apart from the customers page and
        // its own permission checks.
        auto *host = show<QWidget>();
        // The form stays open while the test looks at it, so its task is started and not awaited.
        // Waiting for it here would never get to the checks.
        fireAndForget(showCustomerForm(host, std::nullopt, QStringLiteral("Huda")), QStringLiteral("the customer form"));
        settle();
        CustomerForm *form = topSheet<CustomerForm>();
        QVERIFY(form);
        QCOMPARE(form->pictureField()->isVisible(), mayEdit);
    }

    // The decoder reads the size first: a picture whose pixels would need more than the limit is
    // refused before any is decoded; others are scaled down to fit.
    void decodingHasALimit_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<QSize>("decoded");
        // An empty QSize as the room to fit means no scaling.
        QTest::newRow("small, own size") << QSize(60, 40) << QSize() << QSize(60, 40);
        // 400 × 300 into 100 × 100 is limited by the width: a quarter of each side gives 100 × 75,
        // with the proportions kept.
        QTest::newRow("fitted") << QSize(400, 300) << QSize(100, 100) << QSize(100, 75);
        // At four bytes a pixel this needs 67240000 bytes, and it is refused although the scaled
        // result would be small: the full size counts, not the fitted one.
        QTest::newRow("over the limit") << QSize(4100, 4100) << QSize(1000, 1000) << QSize();
    }
    void decodingHasALimit()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, fit);
        QFETCH(QSize, decoded);
        const QImage image = decodeIdPicture(pngPicture(picture.width(), picture.height()), fit);
        // A null image reports a size of 0 × 0 while QSize() is -1 × -1, so a refused picture is
        // mapped to QSize() to match the expected column.
        QCOMPARE(image.isNull() ? QSize() : image.size(), decoded);
        QVERIFY(decodeIdPicture(QByteArrayLiteral("not a picture")).isNull());
    }

    // "View ID picture" downloads the picture and opens the full-window viewer; a refused download
    // shows the server's message and opens nothing.
    void viewingThePicture()
    {
        open(QStringLiteral("en"));
        auto *details = show<CustomerDetailsPage>(faisal);
        QTRY_VERIFY(details->pictureCard()->viewButton()->isVisible());
        clickOn(details->pictureCard()->viewButton());
        QTRY_VERIFY(topSheet<AppPhotoViewer>());
        // One request in total, so showing the page does not download the picture; the click does.
        QCOMPARE(m_world->app.requests("GET", QStringLiteral("/customers/") + faisal + QStringLiteral("/id-photo")), 1);
        // The viewer is the topmost overlay and is closed before the second attempt. The last
        // check could not tell a new viewer from this one otherwise.
        AppOverlayRoute::openIn(m_window.get()).last()->dismiss();
        QTRY_VERIFY(!topSheet<AppPhotoViewer>());

        backend().failNext("GET", QStringLiteral("/customers/{id}/id-photo"),
                           demo::DemoFault::status(403, QStringLiteral("FORBIDDEN"), QStringLiteral("You don’t have access to contractors.")));
        clickOn(details->pictureCard()->viewButton());
        QTRY_VERIFY(AppSnackBar::shownOn(details));
        QCOMPARE(AppSnackBar::shownOn(details)->message(), QStringLiteral("You don’t have access to contractors."));
        // The request failed, so there is nothing to show: the message appears on the page and no
        // empty viewer opens.
        QVERIFY(!topSheet<AppPhotoViewer>());
    }

    // The card writes at once: a picked picture is stored and said so, and the removal asks first.
    void theCardReplacesAndRemoves()
    {
        open(QStringLiteral("en"));
        auto *details = show<CustomerDetailsPage>(faisal);
        QTRY_VERIFY(details->pictureCard()->replaceButton()->isVisible());
        // Closing the file dialog without a choice does nothing.
        clickOn(details->pictureCard()->replaceButton());
        // Nothing was lined up, so the pick came back empty: no message, and no request in the
        // count below.
        QVERIFY(!AppSnackBar::shownOn(details));
        QCOMPARE(m_world->app.requests("PUT", QStringLiteral("/customers/") + faisal + QStringLiteral("/id-photo")), 0);

        m_picker->next.append(PickedImages{{PickedImage{pngPicture(), QStringLiteral("id.png"), QStringLiteral("image/png")}}, {}});
        clickOn(details->pictureCard()->replaceButton());
        QTRY_VERIFY(AppSnackBar::shownOn(details));
        QCOMPARE(AppSnackBar::shownOn(details)->message(), QStringLiteral("ID picture saved"));
        // Picking is enough on the card; there is no save step as in the form.
        QCOMPARE(m_world->app.requests("PUT", QStringLiteral("/customers/") + faisal + QStringLiteral("/id-photo")), 1);

        clickOn(details->pictureCard()->removeButton());
        QVERIFY(answerConfirmation(m_window.get(), true));
        // Compares the text and not just the presence, since the message about the saved picture
        // may still be showing.
        QTRY_COMPARE(AppSnackBar::shownOn(details)->message(), QStringLiteral("ID picture removed"));
        QTRY_VERIFY(!details->pictureCard()->viewButton()->isVisible());
        QCOMPARE(details->pictureCard()->statusText()->text(), QStringLiteral("No ID picture yet"));
        // The same button serves both cases, and its label follows whether a picture is on file.
        QCOMPARE(details->pictureCard()->replaceButton()->label(), QStringLiteral("Add ID picture"));
    }

    // "Remove" in the form marks the picture on file; saving removes it after the details, and a
    // picture chosen afterwards clears the mark.
    void theFormRemovesThePictureOnSave()
    {
        open(QStringLiteral("en"));
        auto *details = show<CustomerDetailsPage>(faisal);
        QTRY_VERIFY(details->editButton()->isVisible());
        clickOn(details->editButton());
        CustomerForm *form = topSheet<CustomerForm>();
        QVERIFY(form);
        IdPictureField *field = form->pictureField();
        QCOMPARE(field->statusText()->text(), QStringLiteral("ID picture on file"));
        clickOn(field->removeButton());
        // Only a mark so far; the request is sent with "Save".
        QCOMPARE(field->statusText()->text(), QStringLiteral("The ID picture is removed when you save."));
        QVERIFY(field->addButton()->isVisible());
        QVERIFY(!field->removeButton()->isVisible());
        m_picker->next.append(PickedImages{{PickedImage{pngPicture(), QStringLiteral("new.png"), QStringLiteral("image/png")}}, {}});
        // Choosing a file replaces the removal mark, so at most one of the two is pending.
        clickOn(field->addButton());
        QCOMPARE(field->statusText()->text(), QStringLiteral("new.png will be saved with the contractor."));
        clickOn(field->removeButton()); // forgets the pick and marks the picture on file again
        QCOMPARE(field->statusText()->text(), QStringLiteral("The ID picture is removed when you save."));

        clickOn(form->submitButton());
        QTRY_VERIFY(!topSheet<CustomerForm>());
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/customers/") + faisal), 1);
        // One removal, although "Remove" was clicked twice: the clicks changed the form's state,
        // and the save acts on the last one.
        QCOMPARE(m_world->app.requests("DELETE", QStringLiteral("/customers/") + faisal + QStringLiteral("/id-photo")), 1);
        // The details page under the form shows the change without being opened again.
        QTRY_VERIFY(!details->pictureCard()->viewButton()->isVisible());
    }

    // A search that finds nothing says so; clearing it lists everyone again.
    void searchingTheList()
    {
        open(QStringLiteral("en"));
        auto *page = show<CustomersPage>();
        QTRY_VERIFY(page->list()->shown() == PagedListView::Shown::items && !page->list()->isAppending());
        // Set before typing, so the search starts without the usual pause.
        page->searchField()->setWait(0);
        typeText(page->searchField()->lineEdit(), QStringLiteral("+966541687954"));
        // The plus has to survive the way to the server for the phone to match; exactly one
        // customer has this number.
        QTRY_COMPARE(page->list()->itemCount(), 1);
        QCOMPARE(listTiles(page).first()->customer().id, faisal);
        page->searchField()->lineEdit()->clear();
        // The field is emptied first, or the letters would be added to the phone typed before.
        typeText(page->searchField()->lineEdit(), QStringLiteral("zzz"));
        QTRY_COMPARE(page->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(page->emptyCard()->view()->titleText()->text(), QStringLiteral("No matches"));
        clickOn(page->searchField()->clearButton());
        // Back to the first page of 30, not to the complete list.
        QTRY_COMPARE(page->list()->itemCount(), 30);
    }

    // Without the customers permission the page offers neither edit nor delete and the card only
    // viewing; without the bookings permission, no new booking.
    void actionsFollowThePermissions()
    {
        open(QStringLiteral("en"));
        // The session is set before the page is built, so the page never shows the actions of the
        // wider permissions.
        m_container->read(widgetSessionForTest.notifier()).set(bookingOnlySession());
        auto *details = show<CustomerDetailsPage>(faisal);
        // This button is allowed to the member and so tells when the customer has loaded. Without
        // waiting for it the checks for hidden buttons could pass on a page that is still empty.
        QTRY_VERIFY(details->newBookingButton()->isVisible());
        QVERIFY(!details->editButton()->isVisible());
        QVERIFY(!details->deleteButton()->isVisible());
        QVERIFY(details->pictureCard()->viewButton()->isVisible());
        QVERIFY(!details->pictureCard()->replaceButton()->isVisible());
        QVERIFY(!details->pictureCard()->removeButton()->isVisible());
    }

    // A failed search shows the inline error, whose retry asks again; "New contractor" stays.
    void pickerSearchFailsAndRetries()
    {
        open(QStringLiteral("en"), 900, 900);
        // Lined up before the picker is made, because the picker asks for its first matches
        // without any typing.
        backend().failNext("GET", QStringLiteral("/customers"), demo::DemoFault::connectionLost());
        auto *picker = new CustomerPicker(*m_container, std::nullopt, [](const Customer &) {}, m_window.get());
        m_column->addWidget(picker);
        InlineLoadError *error = nullptr;
        // The lookup is part of the condition and is repeated on each try, since the error view
        // does not exist until the request has failed.
        QTRY_VERIFY((error = picker->findChild<InlineLoadError *>()) && error->isVisible());
        QVERIFY(picker->matchTiles().isEmpty());
        QVERIFY(picker->newButton()->isVisible());
        clickOn(error->retryButton());
        QTRY_COMPARE(picker->matchTiles().size(), customerMatchesLimit);
        // The failed request and the one from the retry; nothing was asked again on its own.
        QCOMPARE(m_world->app.requests("GET", QStringLiteral("/customers")), 2);
    }

    // The matches come again (the answer refreshed) while the member stands on one with the
    // keyboard: its new tile has the focus, not the window.
    void aFocusedMatchKeepsTheFocusWhenTheMatchesComeAgain()
    {
        open(QStringLiteral("en"), 900, 900);
        auto *picker = new CustomerPicker(*m_container, std::nullopt, [](const Customer &) {}, m_window.get());
        m_column->addWidget(picker);
        QTRY_COMPARE(picker->matchTiles().size(), customerMatchesLimit);
        CustomerTile *second = picker->matchTiles().at(1);
        // The id is copied because the tile is replaced below and must not be touched afterwards.
        const QString id = second->customer().id;
        second->setFocus(Qt::TabFocusReason);
        QVERIFY(second->hasFocus());
        // Drops the cached matches of the empty query, the one shown now, which makes the picker
        // fetch them again.
        m_container->invalidate(customerMatchesProvider(QString()));
        // The tiles go twice: as the refresh starts (the matches still shown) and as its answer
        // comes; until then.
        QTRY_VERIFY(!picker->matchTiles().contains(second));
        QList<CustomerTile *> tiles;
        // Waits until two readings 20 ms apart give the same tiles, for at most 20 rounds. It
        // starts from an empty list, so the first reading never counts as steady. Focus checked
        // after the first exchange could belong to a tile that the second one removes.
        for (int round = 0; round < 20 && tiles != picker->matchTiles(); ++round) {
            tiles = picker->matchTiles();
            QTest::qWait(20);
            settle();
        }
        // Fails if the tiles were still changing when the rounds ran out.
        QCOMPARE(tiles, picker->matchTiles());
        QCOMPARE(tiles.size(), customerMatchesLimit);
        QCOMPARE(tiles.at(1)->customer().id, id);
        // The same customer stands at the same place in a new tile, and that tile took over the
        // focus.
        QVERIFY(tiles.at(1)->hasFocus());
        QTest::keyClick(tiles.at(1), Qt::Key_Tab); // and the walk goes on from there
        QCOMPARE(QApplication::focusWidget(), tiles.at(2));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included below the class.
VELMORA_TEST_CLASS(CustomersPagesTest)
#include "customers_pages_test.moc"
