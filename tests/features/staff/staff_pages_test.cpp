// The staff page and the team member form against the demo backend, driven as a member would:
// the three tabs, the search and the two chips, a row opening the member's page by mouse and by
// keyboard; a member added with a photo and two venues, found in the list, then edited (job, birth
// date, gender, photo cleared) and read back from the server; a refusal of the server marked at its
// field; the birth date's range on every clock; pictures of the page and the form in both languages.
// Sign-in from the member's menu: the areas the access form lists, the form per role, a sign-in
// given whose one-time password signs the member in, a change, a removal and a reset (also one
// whose page was left before the answer), the rules marking their fields and the refusals of the
// server shown in the form; pictures of the access form and the password sheet in both languages.

#include "features/staff/presentation/staff_page.h"
#include "features/staff/presentation/staff_state.h"
#include "features/staff/presentation/widgets/permission_areas.h"
#include "features/staff/presentation/widgets/staff_access_sheets.h"
#include "features/staff/presentation/widgets/staff_forms.h"
#include "features/staff/presentation/widgets/staff_member_actions.h"
#include "features/staff/presentation/widgets/staff_tile.h"
#include "features/staff/providers/staff_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/media/image_sources.h"
#include "kit/media_picker/media_picker.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/module_icons.h"
#include "shared/widgets/widget_world.h"
#include "support/overlays.h"
#include "support/network/settle.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

void clickOn(QWidget *widget)
{
    QVERIFY2(widget && widget->isVisible(), widget ? qPrintable(widget->objectName()) : "no widget");
    QVERIFY(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

// Replaces the text of a field as typed.
void typeInto(AppTextField *field, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(field->editor()))
        line->clear();
    field->editor()->setFocus();
    typeText(field->editor(), text);
    settle();
}

QByteArray pngPhoto()
{
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(QColor(0x1B, 0x6B, 0x78));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives the photos the test lines up, one pick at a time.
class LinedUpPicker final : public MediaPicker {
public:
    QList<PickedImages> next;
    QCoro::Task<PickedImages> pickImages(bool) override
    {
        co_return next.isEmpty() ? PickedImages{} : next.takeFirst();
    }
};

QList<StaffTile *> tilesOf(const StaffPage *page)
{
    QList<StaffTile *> tiles;
    const PagedListView *list = page->list();
    for (int i = 0; i < list->itemCount(); ++i) {
        const auto *row = qobject_cast<AppGroupedRow *>(list->itemView(i));
        if (auto *tile = row ? qobject_cast<StaffTile *>(row->child()) : nullptr)
            tiles.append(tile);
    }
    return tiles;
}

StaffTile *tileOf(const StaffPage *page, const QString &id)
{
    for (StaffTile *tile : tilesOf(page)) {
        if (tile->member().id == id)
            return tile;
    }
    return nullptr;
}

StaffTile *tileNamed(const StaffPage *page, const QString &name)
{
    for (StaffTile *tile : tilesOf(page)) {
        if (tile->nameText() == name)
            return tile;
    }
    return nullptr;
}

// Chooses the entry at `index` in a dropdown's list, as a click on it does.
void chooseEntry(AppDropdownField *field, int index)
{
    AppOverlayRoute *route = field->open();
    QVERIFY(route);
    route->close(std::any(index));
    settle();
}

// Chooses in a date field's picker, as its calendar does.
void pickDate(AppDateField *field, QDate day)
{
    AppOverlayRoute *route = field->open();
    QVERIFY(route);
    route->close(std::any(day));
    settle();
}

} // namespace

class StaffPagesTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WidgetWorld> m_world;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_column = nullptr;
    std::shared_ptr<LinedUpPicker> m_picker = std::make_shared<LinedUpPicker>();

    // The demo server and the program's clock stand at the pictures' instant; with `clock`, the
    // program reads that clock instead.
    void open(const QString &language, std::shared_ptr<const Clock> clock = nullptr, int width = 1100, int height = 900)
    {
        m_world = std::make_unique<WidgetWorld>(language, pictureInstant());
        const Override picker = mediaPickerProvider.overrideWithValue(std::shared_ptr<MediaPicker>(m_picker));
        if (clock) {
            m_container = std::make_unique<ProviderContainer>(m_world->app.overrides(
                {sessionProvider.overrideWith([](Ref ref) { return ref.watch(widgetSessionForTest); }),
                 clockProvider.overrideWithValue(std::move(clock)), picker}));
        } else {
            m_container = std::make_unique<ProviderContainer>(m_world->overrides({picker}));
        }
        m_window = windowWith(*m_container, language, width, height);
        // Photos through the demo's resolver, as the program shows them.
        ImageVariants variants;
        variants.enabled = false;
        ImageSources::provide(m_window.get(), m_world->app.made.images, variants);
        m_column = new QVBoxLayout(m_window.get());
        m_column->setContentsMargins(0, 0, 0, 0);
    }

    StaffPage *showPage()
    {
        auto *page = new StaffPage(m_window.get());
        m_column->addWidget(page);
        settle();
        return page;
    }

    StaffForm *topForm() const { return topSheet<StaffForm>(); }

    template <typename Sheet>
    Sheet *topSheet() const
    {
        const QList<AppOverlayRoute *> routes = AppOverlayRoute::openIn(m_window.get());
        return routes.isEmpty() ? nullptr : qobject_cast<Sheet *>(routes.last()->content());
    }

    // Opens the menu of the member's row and chooses `action` in it, as a click on it does.
    void chooseInMenu(StaffPage *page, const QString &memberId, StaffAction action)
    {
        StaffTile *tile = tileOf(page, memberId);
        QVERIFY(tile);
        QVERIFY(tile->menuButton());
        const int index = int(staffMenuActions(tile->member()).indexOf(action));
        QVERIFY2(index >= 0, "the member's menu does not offer the action");
        const qsizetype visits = visited().size();
        clickOn(tile->menuButton());
        QCOMPARE(visited().size(), visits); // the menu, not the member's page
        AppOverlayRoute *menu = topRoute(m_window.get());
        QVERIFY(menu && menu->kind() == AppOverlayKind::popup && qobject_cast<AppMenuList *>(menu->content()));
        menu->close(std::any(index));
        settle();
    }

    // A sign-in given through the program's own use case, its one-time password kept by the test.
    AccessGranted granted(const QString &search, UserRole role, QSet<PermissionKey> permissions)
    {
        const std::optional<StaffMember> member = memberNamed(search);
        if (!member)
            return {};
        const auto given = settle(m_container->read(grantAccessProvider).call(*member, AccessInput{role, permissions, {}}));
        return given.ok() && given.value->isOk() ? given.value->value() : AccessGranted{};
    }

    // The switch of `permission` in the access form.
    static AppSwitchTile *areaOf(const AccessForm *form, PermissionKey permission)
    {
        return form->areaSwitches().value(form->areaPermissions().indexOf(permission));
    }

    static void waitForRoles(const AccessForm *form)
    {
        QTRY_VERIFY(!form->roleOptions().isEmpty());
    }

    QStringList &visited() const { return *m_world->app.visited; }

    // The member the server holds now, found by a search of their name.
    std::optional<StaffMember> memberNamed(const QString &search) const
    {
        StaffFilter filter;
        filter.search = search;
        filter.includeInactive = true;
        const auto read = settle(m_container->read(listStaffProvider).call(filter, PageRequest{1, 30}));
        if (!read.ok() || !read.value->isOk() || read.value->value().items.size() != 1)
            return std::nullopt;
        return read.value->value().items.first();
    }

    static void waitForItems(StaffPage *page)
    {
        QTRY_VERIFY(page->list()->shown() != PagedListView::Shown::loading && !page->list()->isAppending()
                    && !containerOf(page).read(staffListProvider).isLoading());
    }

private Q_SLOTS:
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_world.reset();
        m_picker->next.clear();
        AppMotion::setEnabled(true);
    }

    // The page in both languages: its texts, the tabs, the chips, the rows' badges and a search,
    // with a picture of the page and of the new form over it.
    void thePageInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("search");
        QTest::newRow("English") << "en"
                                 << "Lina";
        QTest::newRow("Arabic") << "ar"
                                << "لينا";
    }
    void thePageInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, search);
        open(language);
        StaffPage *page = showPage();
        const AppLocalizations &texts = AppLocalizations::of(page);
        waitForItems(page);
        QCOMPARE(page->pageHeader()->titleText()->text(), texts.moduleStaff());
        QCOMPARE(page->addButton()->label(), texts.staffAddMember());
        QCOMPARE(page->tabBar()->count(), 3);
        QCOMPARE(page->tabBar()->tabAt(1)->label(), texts.staffTabWithAccess());
        QCOMPARE(page->onLeaveChip()->label(), texts.staffOnLeaveToday());
        QCOMPARE(page->inactiveChip()->label(), texts.staffShowInactive());
        QCOMPARE(page->list()->itemCount(), 24); // every active member; Sami is inactive

        // Hassan is off sick today; Khalid signs in as sales and works at two venues.
        StaffTile *hassan = tileOf(page, QStringLiteral("stf-gardens-hassan"));
        QVERIFY(hassan);
        QCOMPARE(hassan->badgeLabels(), QStringList{texts.staffWarningOnLeave()});
        StaffTile *khalid = tileOf(page, QStringLiteral("stf-palace-khalid"));
        QVERIFY(khalid);
        QVERIFY(khalid->badgeLabels().contains(VelmoraKitLocalizations::of(page).roleSales()));
        QVERIFY(khalid->detailText().contains(khalid->member().venueNames.first()));
        QVERIFY(!khalid->payText().isEmpty()); // the owner sees pay
        QVERIFY(
            !savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_page_") + language).isEmpty());

        page->searchField()->setWait(0);
        typeText(page->searchField()->lineEdit(), search);
        QTRY_COMPARE(page->list()->itemCount(), 1);
        QCOMPARE(tilesOf(page).first()->member().id, QStringLiteral("stf-seaside-lina"));
        clickOn(page->searchField()->clearButton());
        QTRY_COMPARE(page->list()->itemCount(), 24);

        clickOn(page->addButton());
        StaffForm *form = topForm();
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), texts.staffFormNew());
        QCOMPARE(form->avatar()->initials(), QStringLiteral("?"));
        QCOMPARE(form->photoButton()->label(), texts.staffAddPhoto());
        QVERIFY(!form->removePhotoButton()->isVisible());
        QVERIFY(!form->payNote()->isVisible());
        QTRY_COMPARE(form->venueChips().size(), 3);
        QTRY_VERIFY(form->jobField()->field()->entries().size() == 8);
        QCOMPARE(form->maleChip()->label(), texts.staffGenderMale());
        QCOMPARE(form->birthDateField()->button()->label(), texts.staffDateNotSet());
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_form_new_") + language)
                     .isEmpty());
    }

    // The tabs and chips narrow the list as the server does; an empty list says "No matches".
    void tabsAndChips()
    {
        open(QStringLiteral("en"));
        StaffPage *page = showPage();
        waitForItems(page);
        clickOn(page->tabBar()->tabAt(1));
        QTRY_COMPARE(page->list()->itemCount(), 3);
        QCOMPARE(page->tabBar()->selectedIndex(), 1);
        for (StaffTile *tile : tilesOf(page))
            QVERIFY(tile->member().access.has_value());
        clickOn(page->tabBar()->tabAt(2));
        QTRY_COMPARE(page->list()->itemCount(), 21);
        for (StaffTile *tile : tilesOf(page))
            QVERIFY(!tile->member().access.has_value());

        clickOn(page->inactiveChip());
        QVERIFY(page->inactiveChip()->isSelected());
        QTRY_COMPARE(page->list()->itemCount(), 22);
        StaffTile *sami = tileNamed(page, QStringLiteral("Sami Bakr"));
        QVERIFY(sami);
        QCOMPARE(sami->badgeLabels(), QStringList{QStringLiteral("Inactive")});

        clickOn(page->tabBar()->tabAt(0));
        clickOn(page->onLeaveChip());
        QTRY_COMPARE(page->list()->itemCount(), 1);
        QCOMPARE(tilesOf(page).first()->member().id, QStringLiteral("stf-gardens-hassan"));
        clickOn(page->tabBar()->tabAt(1));
        QTRY_COMPARE(page->list()->shown(), PagedListView::Shown::empty);
        QCOMPARE(page->emptyCard()->view()->titleText()->text(), QStringLiteral("No matches"));
        // Each change asked the server again; nothing was filtered on this side.
        QVERIFY(m_world->app.requests("GET", QStringLiteral("/staff")) >= 6);
    }

    // A row opens the member's page, by a click and by the keyboard; Space toggles a chip and F5
    // asks for the list again.
    void aRowOpensTheMember()
    {
        open(QStringLiteral("en"));
        StaffPage *page = showPage();
        waitForItems(page);
        clickOn(tilesOf(page).value(2));
        QCOMPARE(visited().last(), QStringLiteral("/staff/stf-palace-rania"));

        StaffTile *lina = tileNamed(page, QStringLiteral("Lina Kurdi"));
        QVERIFY(lina);
        lina->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lina, Qt::Key_Return);
        settle();
        QCOMPARE(visited().last(), QStringLiteral("/staff/stf-seaside-lina"));
        QTest::keyClick(page->onLeaveChip(), Qt::Key_Space);
        QTRY_VERIFY(page->onLeaveChip()->isSelected());
        QTRY_COMPARE(page->list()->itemCount(), 1);

        const int before = m_world->app.requests("GET", QStringLiteral("/staff"));
        page->setFocus();
        QTest::keyClick(page, Qt::Key_F5);
        QTRY_COMPARE(m_world->app.requests("GET", QStringLiteral("/staff")), before + 1);
        QTRY_VERIFY(!page->isRefreshing());
        QCOMPARE(page->list()->itemCount(), 1);
    }

    // A photo the upload refuses keeps the photo held before and says why in the banner; the
    // next good one replaces it and the banner goes.
    void aRefusedUploadKeepsThePhoto()
    {
        open(QStringLiteral("en"));
        StaffPage *page = showPage();
        waitForItems(page);
        clickOn(page->addButton());
        StaffForm *form = topForm();
        QVERIFY(form);
        m_picker->next.append(
            PickedImages{{PickedImage{pngPhoto(), QStringLiteral("one.png"), QStringLiteral("image/png")}}, {}});
        clickOn(form->photoButton());
        QTRY_VERIFY(!form->avatar()->photoUrl().isEmpty());
        const QString first = form->avatar()->photoUrl();

        m_picker->next.append(PickedImages{
            {PickedImage{QByteArrayLiteral("not a picture"), QStringLiteral("two.png"), QStringLiteral("image/png")}},
            {}});
        clickOn(form->photoButton());
        QTRY_VERIFY(!form->error().isEmpty());
        QCOMPARE(form->avatar()->photoUrl(), first);
        QVERIFY(form->submitButton()->isEnabled());
        QCOMPARE(form->details().photo->url, first);

        m_picker->next.append(
            PickedImages{{PickedImage{pngPhoto(), QStringLiteral("three.png"), QStringLiteral("image/png")}}, {}});
        clickOn(form->photoButton());
        QTRY_VERIFY(form->avatar()->photoUrl() != first && !form->avatar()->photoUrl().isEmpty());
        QCOMPARE(form->error(), QString());
    }

    // A new member with a photo and two venues is saved, found in the list and edited: a new job,
    // the birth date cleared, the gender unselected and the photo removed, each read back from
    // the server; the edit form is pictured in both languages.
    void addAndEditAMember_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void addAndEditAMember()
    {
        QFETCH(QString, language);
        open(language);
        StaffPage *page = showPage();
        const AppLocalizations &texts = AppLocalizations::of(page);
        waitForItems(page);
        clickOn(page->addButton());
        StaffForm *form = topForm();
        QVERIFY(form);
        typeInto(form->firstNameField(), QStringLiteral("Fahad"));
        typeInto(form->lastNameField(), QStringLiteral("Otaibi"));
        QCOMPARE(form->avatar()->initials(), QStringLiteral("FO"));
        typeInto(form->phoneField(), QStringLiteral("+966 55 111 2233"));
        QTRY_COMPARE(form->jobField()->field()->entries().size(), 8);
        chooseEntry(form->jobField()->field(), 2); // the third position: waiter
        const QString waiter = form->jobField()->field()->currentText();

        m_picker->next.append(
            PickedImages{{PickedImage{pngPhoto(), QStringLiteral("fahad.png"), QStringLiteral("image/png")}}, {}});
        clickOn(form->photoButton());
        QTRY_VERIFY(!form->avatar()->photoUrl().isEmpty());
        QTRY_COMPARE(form->avatar()->shows(), AppAvatar::Shows::photo);
        QCOMPARE(form->photoButton()->label(), texts.staffChangePhoto());
        QVERIFY(form->removePhotoButton()->isVisible());

        QTRY_COMPARE(form->venueChips().size(), 3);
        clickOn(form->venueChips().at(0));
        clickOn(form->venueChips().at(2));
        QVERIFY(form->venueChips().at(0)->isSelected() && !form->venueChips().at(1)->isSelected());
        clickOn(form->maleChip());
        QVERIFY(form->maleChip()->isSelected());
        pickDate(form->birthDateField(), QDate(1994, 5, 20));
        QCOMPARE(form->birthDateField()->value(), QDate(1994, 5, 20));

        const int posts = m_world->app.requests("POST", QStringLiteral("/staff"));
        clickOn(form->submitButton());
        QTRY_VERIFY(!topForm());
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/staff")), posts + 1);
        const AppSnackBar *said = AppSnackBar::shownOn(AppSnackBar::hostFor(page));
        QVERIFY(said);
        QCOMPARE(said->message(), texts.staffSaved());

        // The list reloads with the new member in it, with their job and two venues.
        page->searchField()->setWait(0);
        typeText(page->searchField()->lineEdit(), QStringLiteral("Fahad"));
        QTRY_COMPARE(page->list()->itemCount(), 1);
        StaffTile *fahad = tilesOf(page).first();
        QCOMPARE(fahad->nameText(), QStringLiteral("Fahad Otaibi"));
        QVERIFY(fahad->detailText().startsWith(waiter));
        QCOMPARE(fahad->member().venueNames.size(), 2);
        QTRY_COMPARE(fahad->avatar()->shows(), AppAvatar::Shows::photo);
        const std::optional<StaffMember> saved = memberNamed(QStringLiteral("Fahad"));
        QVERIFY(saved);
        QCOMPARE(saved->details.gender, std::optional<Gender>(Gender::male));
        QCOMPARE(saved->details.birthDate, std::optional<QDate>(QDate(1994, 5, 20)));
        QVERIFY(saved->details.photo.has_value());

        // Edit: the form reads the member as the server holds it.
        fireAndForget(showStaffForm(page, *saved), "the team member form");
        settle();
        form = topForm();
        QVERIFY(form);
        QCOMPARE(form->titleText()->text(), texts.staffFormEdit());
        QCOMPARE(form->phoneField()->text(), QStringLiteral("+966 55 111 2233"));
        QVERIFY(form->payNote()->isVisible()); // the owner sees pay, even none yet
        QCOMPARE(form->payNote()->text(), texts.staffPayNote());
        QTRY_VERIFY(form->venueChips().size() == 3 && form->venueChips().at(2)->isSelected());
        QTRY_COMPARE(form->avatar()->shows(), AppAvatar::Shows::photo);
        QTRY_VERIFY(tilesOf(page).size() == 1 && tilesOf(page).first()->avatar()->shows() == AppAvatar::Shows::photo);
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_form_edit_") + language)
                     .isEmpty());

        QTRY_COMPARE(form->jobField()->field()->entries().size(), 8);
        chooseEntry(form->jobField()->field(), 3); // chef
        const QString chef = form->jobField()->field()->currentText();
        clickOn(form->birthDateField()->clearButton());
        QVERIFY(!form->birthDateField()->value().isValid());
        clickOn(form->maleChip()); // unselecting the chosen chip leaves no gender
        QVERIFY(!form->maleChip()->isSelected() && !form->femaleChip()->isSelected());
        clickOn(form->removePhotoButton());
        QCOMPARE(form->photoButton()->label(), texts.staffAddPhoto());
        const StaffDetails sent = form->details();
        QVERIFY(!sent.birthDate && !sent.gender && !sent.photo);
        clickOn(form->submitButton());
        QTRY_VERIFY(!topForm());
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/staff/") + saved->id), 1);

        const std::optional<StaffMember> edited = memberNamed(QStringLiteral("Fahad"));
        QVERIFY(edited);
        QCOMPARE(edited->position.name, chef);
        QCOMPARE(edited->details.birthDate, std::optional<QDate>());
        QCOMPARE(edited->details.gender, std::optional<Gender>());
        QVERIFY(!edited->details.photo);
        QCOMPARE(edited->details.venueIds, saved->details.venueIds);
        QTRY_VERIFY(tilesOf(page).size() == 1 && tilesOf(page).first()->detailText().startsWith(chef));
    }

    // The client's rules refuse without a request and mark every field in error, focusing the
    // first; typing in one field clears only its own mark.
    void theRulesMarkTheirFields()
    {
        open(QStringLiteral("en"));
        StaffPage *page = showPage();
        waitForItems(page);
        clickOn(page->addButton());
        StaffForm *form = topForm();
        QVERIFY(form);
        typeInto(form->phoneField(), QStringLiteral("12ab"));
        const int posts = m_world->app.requests("POST", QStringLiteral("/staff"));
        clickOn(form->submitButton());
        QTRY_COMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        QVERIFY(!form->firstNameField()->error().isEmpty());
        QVERIFY(!form->lastNameField()->error().isEmpty());
        QVERIFY(!form->phoneField()->error().isEmpty());
        QVERIFY(!form->jobField()->field()->error().isEmpty());
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/staff")), posts);
        QTRY_VERIFY(form->firstNameField()->editor()->hasFocus());

        typeText(form->firstNameField()->editor(), QStringLiteral("Fahad"));
        settle();
        QCOMPARE(form->firstNameField()->error(), QString());
        QVERIFY(!form->lastNameField()->error().isEmpty());
        QVERIFY(!form->phoneField()->error().isEmpty());
    }

    // A birth date the program's clock allows but the server's refuses (their days differ): the
    // server's 422 shows under "Birth date" with the banner, and picking another date clears it.
    void aRefusalOfTheServerMarksItsField()
    {
        const QDateTime serverNow = pictureInstant();
        // The program's clock a day ahead of the server's.
        open(QStringLiteral("en"), std::make_shared<FixedClock>(serverNow.addDays(1)));
        StaffPage *page = showPage();
        waitForItems(page);
        const std::optional<StaffMember> lina = memberNamed(QStringLiteral("Lina"));
        QVERIFY(lina);
        fireAndForget(showStaffForm(page, *lina), "the team member form");
        settle();
        StaffForm *form = topForm();
        QVERIFY(form);
        const QDate serverToday = serverNow.toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Riyadh"))).date();
        pickDate(form->birthDateField(), serverToday);
        QCOMPARE(form->birthDateField()->value(), serverToday);
        clickOn(form->submitButton());
        QTRY_VERIFY(!form->birthDateField()->error().isEmpty());
        QCOMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/staff/stf-seaside-lina")), 1);
        QVERIFY(topForm());

        pickDate(form->birthDateField(), serverToday.addYears(-30));
        QCOMPARE(form->birthDateField()->error(), QString());
        clickOn(form->submitButton());
        QTRY_VERIFY(!topForm());
        QCOMPARE(memberNamed(QStringLiteral("Lina"))->details.birthDate,
                 std::optional<QDate>(serverToday.addYears(-30)));
    }

    // The birth date's range is never empty nor inverted, whatever day the clock says; the hire
    // date stops at the end of next year.
    void theDateRanges_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("earliest");
        QTest::addColumn<QDate>("latest");
        QTest::addColumn<QDate>("lastHire");
        QTest::newRow("a usual day") << QDate(2026, 12, 15) << QDate(1920, 1, 1) << QDate(2026, 12, 14)
                                     << QDate(2027, 12, 31);
        QTest::newRow("New Year's Day") << QDate(2027, 1, 1) << QDate(1920, 1, 1) << QDate(2026, 12, 31)
                                        << QDate(2028, 12, 31);
        QTest::newRow("the day after the earliest")
            << QDate(1920, 1, 2) << QDate(1920, 1, 1) << QDate(1920, 1, 1) << QDate(1921, 12, 31);
        QTest::newRow("the earliest itself")
            << QDate(1920, 1, 1) << QDate(1919, 12, 31) << QDate(1919, 12, 31) << QDate(1921, 12, 31);
        QTest::newRow("a clock far behind")
            << QDate(1900, 6, 1) << QDate(1900, 5, 31) << QDate(1900, 5, 31) << QDate(1901, 12, 31);
    }
    void theDateRanges()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, earliest);
        QFETCH(QDate, latest);
        QFETCH(QDate, lastHire);
        const auto [first, last] = staffBirthDateRange(today);
        QCOMPARE(first, earliest);
        QCOMPARE(last, latest);
        QVERIFY(first <= last);
        QCOMPARE(staffLatestHireDate(today), lastHire);
    }
    // The areas of the access form: one per module in the modules' order but requests, staff pay
    // right after staff, each with its module's label and icon (a wallet for staff pay), in both
    // languages; the bookings area names the marketplace only when it is on.
    void thePermissionAreas_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("marketplace");
        QTest::newRow("English, marketplace") << "en" << true;
        QTest::newRow("English, no marketplace") << "en" << false;
        QTest::newRow("Arabic, marketplace") << "ar" << true;
    }
    void thePermissionAreas()
    {
        QFETCH(QString, language);
        QFETCH(bool, marketplace);
        using P = PermissionKey;
        const AppLocalizations &texts = lookupAppLocalizations(QLocale(language));
        const QList<PermissionArea> areas = permissionAreas(texts, marketplace);
        QList<PermissionKey> keys;
        for (const PermissionArea &area : areas)
            keys.append(area.permission);
        QCOMPARE(keys, (QList<PermissionKey>{P::dashboard, P::calendar, P::bookings, P::customers, P::contracts,
                                             P::venues, P::catalog, P::events, P::tasks, P::resources, P::inventory,
                                             P::staff, P::staffCompensation, P::payments, P::expenses, P::payroll,
                                             P::reports, P::settings}));
        for (const PermissionArea &area : areas) {
            if (area.permission == P::staffCompensation) {
                QCOMPARE(area.label, texts.staffAreaStaffPay());
                QCOMPARE(area.icon.name(), QStringLiteral("account_balance_wallet_outlined"));
                QCOMPARE(area.description, std::optional<QString>(texts.staffAreaStaffPayNote()));
                continue;
            }
            const auto module = std::find_if(AppModule::available().cbegin(), AppModule::available().cend(),
                                             [&](AppModule m) { return m != AppModule::requests && m.permission() == area.permission; });
            QVERIFY(module != AppModule::available().cend());
            QCOMPARE(area.label, module->label(texts));
            QCOMPARE(area.icon, moduleIcon(*module));
        }
        const QString bookings = marketplace ? texts.staffAreaBookingsMarketplaceNote() : texts.staffAreaBookingsNote();
        QCOMPARE(areas.at(2).description, std::optional<QString>(bookings));
        QCOMPARE(areas.at(15).description, std::optional<QString>(texts.staffAreaPayrollNote()));
        QCOMPARE(areas.at(0).description, std::optional<QString>());
        if (language == QStringLiteral("en"))
            QCOMPARE(areas.at(2).description->endsWith(QStringLiteral(" or on Velmora")), marketplace);
    }

    // Each role the server offers fills the areas with its preset; admin ticks and locks every
    // one, and a role picked after admin takes its own preset and frees the switches. Nothing is
    // sent by choosing.
    void theAccessFormPerRole_data()
    {
        QTest::addColumn<int>("roleValue");
        for (UserRole role : {UserRole::admin, UserRole::sales, UserRole::finance, UserRole::operations, UserRole::staff})
            QTest::newRow(qPrintable(userRoleName(role))) << int(role);
    }
    void theAccessFormPerRole()
    {
        QFETCH(int, roleValue);
        const UserRole role = UserRole(roleValue);
        open(QStringLiteral("en"));
        StaffPage *page = showPage();
        waitForItems(page);
        const auto presets = settle(m_container->read(loadRolePresetsProvider).call());
        QVERIFY(presets.ok() && presets.value->isOk());
        QSet<PermissionKey> preset;
        for (const RolePreset &offered : presets.value->value()) {
            if (offered.role == role)
                preset = offered.defaultPermissions;
        }
        QVERIFY(!preset.isEmpty());

        chooseInMenu(page, QStringLiteral("stf-palace-rania"), StaffAction::grantAccess);
        AccessForm *form = topSheet<AccessForm>();
        QVERIFY(form);
        waitForRoles(form);
        QCOMPARE(form->areaSwitches().size(), 18);
        // No role yet: nothing is ticked and nothing can be.
        for (AppSwitchTile *area : form->areaSwitches())
            QVERIFY(!area->value() && !area->isEnabled());
        QVERIFY(!form->roleOptions().contains(UserRole::owner));

        chooseEntry(form->roleField()->field(), int(form->roleOptions().indexOf(UserRole::admin)));
        for (AppSwitchTile *area : form->areaSwitches())
            QVERIFY(area->value() && !area->isEnabled());
        QCOMPARE(form->areasHeading()->text(), QStringLiteral("Admins can open everything"));

        chooseEntry(form->roleField()->field(), int(form->roleOptions().indexOf(role)));
        QCOMPARE(form->role(), std::optional<UserRole>(role));
        QCOMPARE(form->permissions(), preset);
        const bool allOpen = role == UserRole::admin;
        QCOMPARE(form->areasHeading()->text(), allOpen ? QStringLiteral("Admins can open everything") : QStringLiteral("Can open"));
        for (qsizetype i = 0; i < form->areaSwitches().size(); ++i) {
            AppSwitchTile *area = form->areaSwitches().at(i);
            QCOMPARE(area->value(), allOpen || preset.contains(form->areaPermissions().at(i)));
            QCOMPARE(area->isEnabled(), !allOpen);
        }
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/accounts")), 0);
    }

    // Giving sign-in from the member's menu: the form starts at the member's e-mail, the role's
    // preset is adjusted, Save shows the one-time password once, and with it the member signs in
    // (and must choose their own password). Pictured in both languages.
    void givingSignIn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void givingSignIn()
    {
        QFETCH(QString, language);
        open(language);
        StaffPage *page = showPage();
        const AppLocalizations &texts = AppLocalizations::of(page);
        waitForItems(page);
        const std::optional<StaffMember> rania = memberNamed(QStringLiteral("Rania"));
        QVERIFY(rania && !rania->access);
        chooseInMenu(page, rania->id, StaffAction::grantAccess);
        AccessForm *form = topSheet<AccessForm>();
        QVERIFY(form);
        QVERIFY(form->isGranting());
        QCOMPARE(form->titleText()->text(), texts.staffGiveSignIn());
        QCOMPARE(form->note()->text(), texts.staffGiveSignInNote(rania->name()));
        QCOMPARE(form->emailField()->text(), QStringLiteral("rania@alnoorhalls.sa"));
        waitForRoles(form);
        chooseEntry(form->roleField()->field(), int(form->roleOptions().indexOf(UserRole::operations)));
        clickOn(areaOf(form, PermissionKey::resources)); // off
        clickOn(areaOf(form, PermissionKey::payroll));   // on
        QSet<PermissionKey> chosen = form->permissions();
        QVERIFY(!chosen.contains(PermissionKey::resources) && chosen.contains(PermissionKey::payroll));
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_access_grant_") + language)
                     .isEmpty());

        clickOn(form->submitButton());
        QTRY_VERIFY(topSheet<OneTimePasswordSheet>());
        OneTimePasswordSheet *sheet = topSheet<OneTimePasswordSheet>();
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/accounts")), 1);
        QVERIFY(sheet->message()->text().contains(QStringLiteral("rania@alnoorhalls.sa")));
        const QString password = sheet->passwordText()->text();
        QCOMPARE(password.size(), 12);
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_access_password_") + language)
                     .isEmpty());

        const std::optional<StaffMember> given = memberNamed(QStringLiteral("Rania"));
        QVERIFY(given && given->access);
        QCOMPARE(given->access->role, UserRole::operations);
        QCOMPARE(given->access->permissions, chosen);
        QPointer<OneTimePasswordSheet> gone = sheet;
        clickOn(sheet->cancelButton()); // "Done"
        QTRY_VERIFY(!gone);
        QVERIFY(!topRoute(m_window.get()));

        QVERIFY(m_world->demo->login(QStringLiteral("rania@alnoorhalls.sa"), password).isOk());
        const QJsonObject me = m_world->demo->me().value().data().toObject();
        QVERIFY(me.value("user").toObject().value("must_change_password").toBool());
    }

    // Changing access from the menu: the form reads the account, a role picked takes its preset,
    // Save says so on the page and closes without a password; the server holds the new role.
    void changingAccess_data() { givingSignIn_data(); }
    void changingAccess()
    {
        QFETCH(QString, language);
        open(language);
        StaffPage *page = showPage();
        const AppLocalizations &texts = AppLocalizations::of(page);
        waitForItems(page);
        const std::optional<StaffMember> khalid = memberNamed(QStringLiteral("Khalid"));
        QVERIFY(khalid && khalid->access && khalid->access->role == UserRole::sales);
        chooseInMenu(page, khalid->id, StaffAction::changeAccess);
        AccessForm *form = topSheet<AccessForm>();
        QVERIFY(form && !form->isGranting());
        QVERIFY(!form->emailField());
        QCOMPARE(form->titleText()->text(), texts.staffChangeAccess());
        QCOMPARE(form->note()->text(), texts.staffChangeAccessNote(khalid->name(), khalid->access->email));
        waitForRoles(form);
        QCOMPARE(form->roleField()->field()->currentText(), VelmoraKitLocalizations::of(page).roleSales());
        QCOMPARE(form->permissions(), khalid->access->permissions);
        QVERIFY(!savePngIn(QStringLiteral("staff"), m_window.get(), QStringLiteral("staff_access_change_") + language)
                     .isEmpty());

        chooseEntry(form->roleField()->field(), int(form->roleOptions().indexOf(UserRole::finance)));
        const QSet<PermissionKey> finance = form->permissions();
        QVERIFY(finance.contains(PermissionKey::payroll));
        clickOn(form->submitButton());
        QTRY_VERIFY(!topSheet<AccessForm>());
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/accounts/") + khalid->access->accountId), 1);
        const AppSnackBar *said = AppSnackBar::shownOn(AppSnackBar::hostFor(page));
        QVERIFY(said);
        QCOMPARE(said->message(), texts.staffAccessChanged(khalid->name()));
        settle();
        QVERIFY(!topSheet<OneTimePasswordSheet>());
        const std::optional<StaffMember> changed = memberNamed(QStringLiteral("Khalid"));
        QCOMPARE(changed->access->role, UserRole::finance);
        QCOMPARE(changed->access->permissions, finance);
    }

    // Removing sign-in asks first (a cancel sends nothing), deletes the account by its own id,
    // says so, and the member's password no longer signs in.
    void removingSignIn()
    {
        open(QStringLiteral("en"));
        const AccessGranted given = granted(QStringLiteral("Rania"), UserRole::staff, {PermissionKey::tasks});
        QVERIFY(!given.password.isEmpty());
        StaffPage *page = showPage();
        waitForItems(page);
        const QString deletePath = QStringLiteral("/accounts/") + given.access.accountId;

        fireAndForget(runStaffMenuAction(page, *memberNamed(QStringLiteral("Rania")), StaffAction::revokeAccess), "removing");
        QVERIFY(answerConfirmation(m_window.get(), false));
        settle();
        QCOMPARE(m_world->app.requests("DELETE", deletePath), 0);
        QVERIFY(memberNamed(QStringLiteral("Rania"))->access);

        chooseInMenu(page, QStringLiteral("stf-palace-rania"), StaffAction::revokeAccess);
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_COMPARE(m_world->app.requests("DELETE", deletePath), 1);
        QCOMPARE(m_world->app.requests("DELETE", QStringLiteral("/accounts/stf-palace-rania")), 0);
        QTRY_VERIFY(AppSnackBar::shownOn(AppSnackBar::hostFor(page)));
        QCOMPARE(AppSnackBar::shownOn(AppSnackBar::hostFor(page))->message(),
                 QStringLiteral("Rania Mansour can no longer sign in."));
        QVERIFY(!memberNamed(QStringLiteral("Rania"))->access);
        QCOMPARE(m_world->demo->login(given.access.email, given.password).failure()->kind(), FailureKind::unauthorized);
    }

    // Resetting the password asks first, then shows the new one-time password once; the old
    // password stops working and the new one signs in.
    void resettingThePassword()
    {
        open(QStringLiteral("en"));
        const AccessGranted given = granted(QStringLiteral("Rania"), UserRole::staff, {PermissionKey::tasks});
        QVERIFY(!given.password.isEmpty());
        StaffPage *page = showPage();
        waitForItems(page);
        const QString resetPath = QStringLiteral("/accounts/") + given.access.accountId + QStringLiteral("/reset-password");

        chooseInMenu(page, QStringLiteral("stf-palace-rania"), StaffAction::resetPassword);
        QVERIFY(answerConfirmation(m_window.get(), false));
        settle();
        QCOMPARE(m_world->app.requests("POST", resetPath), 0);
        QVERIFY(!topRoute(m_window.get()));

        chooseInMenu(page, QStringLiteral("stf-palace-rania"), StaffAction::resetPassword);
        QVERIFY(answerConfirmation(m_window.get(), true));
        QTRY_VERIFY(topSheet<OneTimePasswordSheet>());
        QCOMPARE(m_world->app.requests("POST", resetPath), 1);
        const QString password = topSheet<OneTimePasswordSheet>()->passwordText()->text();
        QVERIFY(password != given.password);
        QCOMPARE(m_world->demo->login(given.access.email, given.password).failure()->kind(), FailureKind::unauthorized);
        QVERIFY(m_world->demo->login(given.access.email, password).isOk());
    }

    // A reset whose page goes while the server answers still shows the new password, over the
    // window: a password made is always seen once.
    void aResetWhosePageWasLeftStillShowsThePassword()
    {
        open(QStringLiteral("en"));
        const AccessGranted given = granted(QStringLiteral("Rania"), UserRole::staff, {PermissionKey::tasks});
        QVERIFY(!given.password.isEmpty());
        QPointer<StaffPage> page = showPage();
        waitForItems(page);
        const std::optional<StaffMember> rania = memberNamed(QStringLiteral("Rania"));
        QVERIFY(rania);
        // The page goes as soon as the write starts, before the answer (which comes in a later step).
        QWidget *window = m_window.get();
        observe(window, *m_container, staffActionsProvider, [window, page](const SubmitState &state) {
            if (state.busy && page)
                QMetaObject::invokeMethod(window, [page] { delete page.data(); }, Qt::QueuedConnection);
        });
        fireAndForget(confirmResetPassword(page, *rania), "resetting");
        QVERIFY(answerConfirmation(window, true));
        QTRY_VERIFY(!page);
        QTRY_VERIFY(topSheet<OneTimePasswordSheet>());
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/accounts/") + given.access.accountId
                                                   + QStringLiteral("/reset-password")),
                 1);
        const QString password = topSheet<OneTimePasswordSheet>()->passwordText()->text();
        QVERIFY(m_world->demo->login(given.access.email, password).isOk());
    }

    // The form's rules refuse before any request and mark their field: a role that needs areas
    // without any, a sign-in without an e-mail for a member who has none; Save before a role is
    // chosen does nothing.
    void theAccessRulesMarkTheirFields_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("role"); // -1: none chosen
        QTest::addColumn<bool>("clearAreas");
        QTest::addColumn<QString>("marked");
        QTest::newRow("staff without areas") << "Rania" << int(UserRole::staff) << true << AccessFields::permissions;
        QTest::newRow("no e-mail at all") << "Yousef" << int(UserRole::sales) << false << AccessFields::email;
        QTest::newRow("no role") << "Rania" << -1 << false << QString();
    }
    void theAccessRulesMarkTheirFields()
    {
        QFETCH(QString, member);
        QFETCH(int, role);
        QFETCH(bool, clearAreas);
        QFETCH(QString, marked);
        open(QStringLiteral("en"));
        StaffPage *page = showPage();
        waitForItems(page);
        const std::optional<StaffMember> chosen = memberNamed(member);
        QVERIFY(chosen);
        fireAndForget(showAccessForm(page, *chosen), "the access form");
        settle();
        AccessForm *form = topSheet<AccessForm>();
        QVERIFY(form);
        waitForRoles(form);
        if (role >= 0)
            chooseEntry(form->roleField()->field(), int(form->roleOptions().indexOf(UserRole(role))));
        if (clearAreas) {
            for (PermissionKey permission : form->permissions())
                clickOn(areaOf(form, permission));
            QVERIFY(form->permissions().isEmpty());
        }
        clickOn(form->submitButton());
        settle();
        QCOMPARE(m_world->app.requests("POST", QStringLiteral("/accounts")), 0);
        QVERIFY(topSheet<AccessForm>());
        if (marked.isEmpty()) {
            QCOMPARE(form->error(), QString());
            QVERIFY(!form->permissionsError()->isVisible());
            return;
        }
        QCOMPARE(form->error(), QStringLiteral("Check the fields marked below."));
        if (marked == AccessFields::permissions) {
            QVERIFY(form->permissionsError()->isVisible() && !form->permissionsError()->text().isEmpty());
            clickOn(areaOf(form, PermissionKey::tasks)); // an area chosen clears the mark
            QVERIFY(!form->permissionsError()->isVisible());
        } else {
            QVERIFY(!form->emailField()->error().isEmpty());
            QVERIFY(!form->permissionsError()->isVisible());
        }
    }

    // An account whose role this program does not know keeps it as the last option, labelled
    // "Unknown"; saving it as it is marks the role and sends nothing.
    void anUnknownRoleIsOfferedLast()
    {
        open(QStringLiteral("en"));
        StaffPage *page = showPage();
        waitForItems(page);
        std::optional<StaffMember> khalid = memberNamed(QStringLiteral("Khalid"));
        QVERIFY(khalid && khalid->access);
        khalid->access->role = UserRole::unknown;
        khalid->access->roleName.reset();
        fireAndForget(showAccessForm(page, *khalid), "the access form");
        settle();
        AccessForm *form = topSheet<AccessForm>();
        QVERIFY(form);
        waitForRoles(form);
        QCOMPARE(form->roleOptions().size(), 6);
        QCOMPARE(form->roleOptions().last(), UserRole::unknown);
        QCOMPARE(form->roleField()->field()->currentText(), QStringLiteral("Unknown"));
        clickOn(form->submitButton());
        QTRY_VERIFY(!form->roleField()->field()->error().isEmpty());
        QCOMPARE(m_world->app.requests("PATCH", QStringLiteral("/accounts/") + khalid->access->accountId), 0);
    }

    // What the server refuses is shown in the form, which stays open with nothing given: a member
    // who signs in with the staff permission giving an area she does not hold, and changing her
    // own access. Admin is not offered to her.
    void forgedEscalationsAreRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("an area she does not hold") << "Tariq";
        QTest::newRow("her own access") << "Rania";
    }
    void forgedEscalationsAreRefused()
    {
        QFETCH(QString, target);
        open(QStringLiteral("en"));
        const AccessGranted given = granted(QStringLiteral("Rania"), UserRole::operations,
                                            {PermissionKey::dashboard, PermissionKey::staff, PermissionKey::tasks});
        QVERIFY(!given.password.isEmpty());
        QVERIFY(m_world->demo->login(given.access.email, given.password).isOk());
        StaffPage *page = showPage();
        waitForItems(page);
        const std::optional<StaffMember> member = memberNamed(target);
        QVERIFY(member);
        const std::optional<StaffAccess> before = member->access;
        const QString path = member->access ? QStringLiteral("/accounts/") + member->access->accountId : QStringLiteral("/accounts");
        const char *method = member->access ? "PATCH" : "POST";
        const int sent = m_world->app.requests(method, path);
        fireAndForget(showAccessForm(page, *member), "the access form");
        settle();
        AccessForm *form = topSheet<AccessForm>();
        QVERIFY(form);
        waitForRoles(form);
        QVERIFY(!form->roleOptions().contains(UserRole::admin));
        chooseEntry(form->roleField()->field(), int(form->roleOptions().indexOf(UserRole::operations)));
        if (!areaOf(form, PermissionKey::payroll)->value())
            clickOn(areaOf(form, PermissionKey::payroll));
        QVERIFY(form->permissions().contains(PermissionKey::payroll));
        clickOn(form->submitButton());
        QTRY_VERIFY(!form->error().isEmpty());
        QVERIFY(form->error() != QStringLiteral("Check the fields marked below."));
        QVERIFY(topSheet<AccessForm>());
        QVERIFY(!topSheet<OneTimePasswordSheet>());
        QCOMPARE(m_world->app.requests(method, path), sent + 1);
        QCOMPARE(memberNamed(target)->access, before);
    }

};

VELMORA_TEST_CLASS(StaffPagesTest)

#include "staff_pages_test.moc"
