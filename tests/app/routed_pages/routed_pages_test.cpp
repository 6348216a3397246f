// The program's own pages in the signed-in frame, driven as a member drives them (the program's
// router and frame over the demo backend, signed in as the demo owner), and their pictures after
// an action compared with the pictures of the same page opened afresh: the tab bars after a
// reload or a language change, the sidebar after a language change, the way back to "More" in a
// narrow window, the venue's location card, and a new hall opened after it is saved.

#include "../startup/program_run.h"

#include "shell/app_shell.h"
#include "shell/more_page.h"
#include "shell/shell_navigation.h"
#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/booking_form.h"
#include "features/bookings/presentation/quote_controller.h"
#include "features/bookings/presentation/slot_picker.h"
#include "features/bookings/presentation/booking_card.h"
#include "features/bookings/presentation/booking_details_page.h"
#include "features/bookings/presentation/bookings_page.h"
#include "features/catalog/presentation/catalog_page.h"
#include "features/customers/presentation/widgets/customer_picker.h"
#include "features/customers/presentation/widgets/customer_tile.h"
#include "features/halls/presentation/hall_form.h"
#include "features/halls/presentation/venue_halls_section.h"
#include "features/inventory/presentation/inventory_page.h"
#include "features/notifications/presentation/notifications_page.h"
#include "features/venues/presentation/venue_details_page.h"
#include "features/venues/presentation/venue_location.h"
#include "features/venues/presentation/venue_profile_form.h"
#include "features/venues/presentation/venues_page.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_nav_tile.h"
#include "kit/design_system/app_overlay.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/render_support.h"
#include "kit/language/locale_controller.h"
#include "kit/maps/location_map_preview.h"
#include "kit/design_system/app_error_banner.h"
#include "app/router/placeholder_page.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString routedPictures = QStringLiteral("routed");

// The program started on the demo backend with the demo owner signed in, on the dashboard.
struct SignedInProgram {
    Machine machine;
    Run run;

    bool start(int width = 1280, int height = 800)
    {
        if (!run.start(machine) || !run.waitFor(QStringLiteral("/login?from=%2Fdashboard")))
            return false;
        run.app()->resize(width, height);
        auto signIn = settle(run.container().read(authControllerProvider.notifier()).signIn(
            {QStringLiteral("demo@velmoraevents.com"), QStringLiteral("VelmoraDemo2024")}));
        return signIn.ok() && run.waitFor(QStringLiteral("/dashboard"));
    }

    void go(const QString &location)
    {
        run.app()->router().go(location);
        shown();
    }
    // Lets the page's loads and layouts finish.
    void shown() const
    {
        run.app()->routerView()->finishTransition();
        for (int i = 0; i < 5; ++i) {
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }
    void chooseLanguage(const QString &language)
    {
        run.container().read(localeProvider.notifier()).select(QLocale(language));
        shown();
    }
    // The shown view of type T (pages left behind are hidden until they are deleted).
    template <typename T>
    T *visible() const
    {
        for (T *view : run.app()->findChildren<T *>()) {
            if (view->isVisible())
                return view;
        }
        return nullptr;
    }
    template <typename T>
    T *openSheet() const
    {
        for (AppOverlayRoute *route : AppOverlayRoute::openIn(run.app())) {
            if (T *sheet = qobject_cast<T *>(route->content()))
                return sheet;
        }
        return nullptr;
    }
};

// The demo's name of a hall or a combined space in `language`, found by its name in the other.
QString demoSpaceName(demo::DemoBackend &backend, const QString &name, const QString &language)
{
    for (const char *collection : {"halls", "combined_spaces"}) {
        for (const QJsonObject &space : backend.store().readCollection(QString::fromLatin1(collection))) {
            const QJsonObject names = space.value(QStringLiteral("name")).toObject();
            for (const QString &known : names.keys()) {
                if (names.value(known).toString() == name)
                    return names.value(language).toString();
            }
        }
    }
    return {};
}

// Writes `picture` as "<name>.png" and compares it, as a kept picture is compared, with the
// picture written before as "<rest>.png"; the problem, or none.
std::optional<QString> sameAsBefore(const QImage &picture, const QString &name, const QString &rest)
{
    const QString path = writePicture(picture, routedPictures, name);
    if (path.isEmpty())
        return QStringLiteral("the picture %1 was not written").arg(name);
    return differenceFromReference(path, QFileInfo(path).absolutePath(), rest);
}

QStringList labelsOf(const AppTabBar *bar)
{
    QStringList labels;
    for (int i = 0; i < bar->count(); ++i)
        labels.append(bar->tabAt(i)->label());
    return labels;
}

// Every tab shows, with room for its label.
bool everyTabShows(const AppTabBar *bar)
{
    if (bar->count() == 0 || !bar->isVisible())
        return false;
    for (int i = 0; i < bar->count(); ++i) {
        const AppTab *tab = bar->tabAt(i);
        if (!tab->isVisible() || tab->width() < tab->sizeHint().width() || tab->visibleRegion().isEmpty())
            return false;
    }
    return true;
}

// The tab bar of the page shown at `location`.
AppTabBar *tabBarAt(const SignedInProgram &program, const QString &location)
{
    if (location.startsWith(QStringLiteral("/venues/"))) {
        auto *page = program.visible<VenueDetailsPage>();
        return page ? page->tabBar() : nullptr;
    }
    if (location == QStringLiteral("/catalog")) {
        auto *page = program.visible<CatalogPage>();
        return page ? page->kindTabs() : nullptr;
    }
    auto *page = program.visible<InventoryPage>();
    return page ? page->tabs() : nullptr;
}

QStringList tileLabels(const ShellSidebar *sidebar)
{
    QStringList labels;
    for (const AppNavTile *tile : sidebar->tiles())
        labels.append(tile->label());
    return labels;
}

// Keeps the messages printed while it lives.
class PrintedMessages {
public:
    PrintedMessages()
    {
        {
            const QMutexLocker lock(&s_lock);
            s_messages.clear();
        }
        s_previous = qInstallMessageHandler(&PrintedMessages::keep);
    }
    ~PrintedMessages() { qInstallMessageHandler(s_previous); }
    PrintedMessages(const PrintedMessages &) = delete;
    PrintedMessages &operator=(const PrintedMessages &) = delete;

    QStringList containing(const QString &part) const
    {
        const QMutexLocker lock(&s_lock);
        return s_messages.filter(part);
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            const QMutexLocker lock(&s_lock);
            s_messages.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_lock;
    static inline QStringList s_messages;
};

} // namespace

class RoutedPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppMotion::setEnabled(false); }
    void cleanup()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // A page's tab bar keeps every tab, and looks as it does on the page opened afresh, after the
    // venue reloads (its profile saved) and after the language changes; the tabs still switch.
    void tabBarsKeepTheirTabs_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("width");
        QTest::newRow("venue, profile saved") << "/venues/ven-palace" << "save" << 1280;
        QTest::newRow("venue, to Arabic, narrow") << "/venues/ven-palace" << "ar" << 560;
        QTest::newRow("catalog, to Arabic") << "/catalog" << "ar" << 1280;
        QTest::newRow("catalog, to Arabic, narrow") << "/catalog" << "ar" << 560;
        QTest::newRow("stock, to Arabic") << "/inventory" << "ar" << 1280;
    }
    void tabBarsKeepTheirTabs()
    {
        QFETCH(QString, location);
        QFETCH(QString, action);
        QFETCH(int, width);
        SignedInProgram program;
        QVERIFY(program.start(width));
        program.go(location);
        AppTabBar *bar = tabBarAt(program, location);
        QVERIFY(bar);
        QTRY_VERIFY(everyTabShows(bar));
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
        const QStringList before = labelsOf(bar);
        QString rest;
        if (action == QLatin1String("save")) {
            rest = QStringLiteral("tabs_%1_rest").arg(name);
            QVERIFY(!writePicture(bar->grab().toImage(), routedPictures, rest).isEmpty());
            const int reads = program.machine.backend->count("GET", QStringLiteral("/venues/ven-palace"));
            QTest::mouseClick(program.visible<VenueDetailsPage>()->editButton(), Qt::LeftButton);
            program.shown();
            auto *form = program.openSheet<VenueProfileForm>();
            QVERIFY(form);
            QTest::mouseClick(form->submitButton(), Qt::LeftButton);
            QTRY_VERIFY(!program.openSheet<VenueProfileForm>());
            QTRY_VERIFY(program.machine.backend->count("GET", QStringLiteral("/venues/ven-palace")) > reads);
            program.shown();
            QCOMPARE(labelsOf(bar), before);
        } else {
            program.chooseLanguage(action);
            QVERIFY(labelsOf(bar) != before);
        }
        QCOMPARE(tabBarAt(program, location), bar); // the same page, not rebuilt
        QVERIFY(everyTabShows(bar));
        const QImage after = bar->grab().toImage();
        if (rest.isEmpty()) {
            // The page opened afresh in the new language.
            const QStringList labels = labelsOf(bar);
            program.go(QStringLiteral("/dashboard"));
            program.run.app()->router().dropKeptPages(); // else a module page comes back as it was
            program.go(location);
            AppTabBar *fresh = tabBarAt(program, location);
            QVERIFY(fresh && fresh != bar);
            QTRY_VERIFY(everyTabShows(fresh));
            QCOMPARE(labelsOf(fresh), labels);
            rest = QStringLiteral("tabs_%1_fresh").arg(name);
            QVERIFY(!writePicture(fresh->grab().toImage(), routedPictures, rest).isEmpty());
            bar = fresh;
        }
        const std::optional<QString> problem = sameAsBefore(after, QStringLiteral("tabs_%1_after").arg(name), rest);
        QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
        QVERIFY(!savePngIn(routedPictures, program.run.app(), QStringLiteral("tabs_%1_window").arg(name)).isEmpty());

        // The second tab still answers.
        int activated = -1;
        connect(bar, &AppTabBar::activated, bar, [&activated](int index) { activated = index; });
        QTest::mouseClick(bar->tabAt(1), Qt::LeftButton);
        QCOMPARE(activated, 1);
    }

    // The sidebar follows a language change at once: module names and section titles, the same
    // picture as the sidebar built afresh in that language.
    void theSidebarFollowsALanguageChange()
    {
        SignedInProgram program;
        QVERIFY(program.start(1280, 800));
        program.go(QStringLiteral("/venues"));
        auto *shell = program.visible<AppShell>();
        QVERIFY(shell);
        ShellSidebar *sidebar = shell->sidebar();
        QVERIFY(sidebar->isVisible() && !sidebar->isCollapsed());
        const QStringList english = tileLabels(sidebar);
        const QStringList englishTitles = sidebar->sectionTitles();
        QVERIFY(!englishTitles.isEmpty());

        program.chooseLanguage(QStringLiteral("ar"));
        const QStringList arabic = tileLabels(sidebar);
        const QStringList arabicTitles = sidebar->sectionTitles();
        QCOMPARE(arabic.size(), english.size());
        for (qsizetype i = 0; i < arabic.size(); ++i)
            QVERIFY2(arabic.at(i) != english.at(i), qPrintable(arabic.at(i)));
        for (qsizetype i = 0; i < arabicTitles.size(); ++i)
            QVERIFY2(arabicTitles.at(i) != englishTitles.at(i), qPrintable(arabicTitles.at(i)));
        const QImage after = sidebar->grab().toImage();

        // Built afresh: narrower, then wide again.
        program.run.app()->resize(800, 800);
        program.shown();
        program.run.app()->resize(1280, 800);
        program.shown();
        QVERIFY(!sidebar->isCollapsed());
        QCOMPARE(tileLabels(sidebar), arabic);
        QCOMPARE(sidebar->sectionTitles(), arabicTitles);
        QVERIFY(!writePicture(sidebar->grab().toImage(), routedPictures, QStringLiteral("sidebar_ar_fresh")).isEmpty());
        const std::optional<QString> problem =
            sameAsBefore(after, QStringLiteral("sidebar_ar_after"), QStringLiteral("sidebar_ar_fresh"));
        QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
        QVERIFY(!savePngIn(routedPictures, program.run.app(), QStringLiteral("sidebar_ar_window")).isEmpty());
    }

    // The selected module's name in the full sidebar shows whole, the longest one too, while the
    // list scrolls (its scroll bar stands in the list's side inset).
    void theSelectedModuleNameShowsWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void theSelectedModuleNameShowsWhole()
    {
        QFETCH(QString, language);
        SignedInProgram program;
        QVERIFY(program.start(1280, 800));
        if (language != QLatin1String("en"))
            program.chooseLanguage(language);
        program.go(QStringLiteral("/catalog"));
        ShellSidebar *sidebar = program.visible<AppShell>()->sidebar();
        AppNavTile *catalog = sidebar->tile(AppModule::catalog);
        QVERIFY(catalog && catalog->isSelected());
        QVERIFY(catalog->visibleRegion().boundingRect().width() == catalog->width());
        QVERIFY2(!catalog->labelText()->isElided(), qPrintable(catalog->labelText()->shownLines().join(u'|')));
        QVERIFY(!writePicture(sidebar->grab().toImage(), routedPictures, QStringLiteral("sidebar_catalog_") + language)
                     .isEmpty());
    }

    // In a narrow window, a page opened from the More page leads back to it: a back button "More"
    // at the top of the page, which goes to "/more".
    void aPageOpenedFromMoreLeadsBackToIt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("more");
        for (const char *language : {"en", "ar"}) {
            const QString more = QString::fromUtf8(language == QByteArray("ar") ? "المزيد" : "More");
            QTest::addRow("%s venues", language) << QString::fromLatin1(language) << "/venues" << more;
            QTest::addRow("%s notifications", language) << QString::fromLatin1(language) << "/notifications" << more;
        }
    }
    void aPageOpenedFromMoreLeadsBackToIt()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        QFETCH(QString, more);
        SignedInProgram program;
        QVERIFY(program.start(560, 800));
        if (language != QLatin1String("en"))
            program.chooseLanguage(language);
        program.go(QStringLiteral("/more"));
        auto *morePage = program.visible<MorePage>();
        QVERIFY(morePage);
        MorePageRow *row = location == QLatin1String("/venues") ? morePage->moduleRow(AppModule::venues)
                                                                : morePage->notificationsRow();
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(program.run.waitFor(location));
        program.shown();
        AppPage *page = location == QLatin1String("/venues") ? static_cast<AppPage *>(program.visible<VenuesPage>())
                                                             : static_cast<AppPage *>(program.visible<NotificationsPage>());
        QVERIFY(page);
        QVERIFY(page->backButton()->isVisible());
        QCOMPARE(page->backButton()->label(), more);
        QVERIFY(!page->backButton()->visibleRegion().isEmpty());
        const QString name = QStringLiteral("back_%1_%2").arg(location.mid(1), language);
        QVERIFY(!savePngIn(routedPictures, program.run.app(), name).isEmpty());
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        QVERIFY(program.run.waitFor(QStringLiteral("/more")));
    }

    // The venue's location card shows the map (its stand-in, corners rounded) in the window's
    // picture, and showing it prints no painter warning.
    void theLocationCardShowsTheMap_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const char *language : {"en", "ar"}) {
            for (const int width : {560, 1280})
                QTest::addRow("%s %d", language, width) << QString::fromLatin1(language) << width;
        }
    }
    void theLocationCardShowsTheMap()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        SignedInProgram program;
        QVERIFY(program.start(width, 900));
        if (language != QLatin1String("en"))
            program.chooseLanguage(language);
        program.go(QStringLiteral("/venues/ven-palace"));
        auto *page = program.visible<VenueDetailsPage>();
        QVERIFY(page);
        QTRY_VERIFY(page->tabContent());
        const PrintedMessages printed;
        QTest::mouseClick(page->tabBar()->tabAt(3), Qt::LeftButton);
        auto *section = qobject_cast<VenueLocationSection *>(page->tabContent());
        QVERIFY(section);
        LocationMapPreview *preview = section->preview();
        QVERIFY(preview);
        page->scrollArea()->ensureWidgetVisible(preview);
        program.shown();
        const QString name = QStringLiteral("location_%1_%2").arg(language).arg(width);
        QVERIFY(!savePngIn(routedPictures, program.run.app(), name + QStringLiteral("_window")).isEmpty());
        QCOMPARE(printed.containing(QStringLiteral("QPainter")), QStringList());

        // The map's part of the window's picture is the stand-in as it draws by itself.
        const QRect box(preview->mapTo(program.run.app(), QPoint(0, 0)), preview->size());
        const QImage window = program.run.app()->grab().toImage();
        QVERIFY(window.rect().contains(box));
        QVERIFY(!writePicture(preview->fallback()->grab().toImage(), routedPictures, name + QStringLiteral("_alone"))
                     .isEmpty());
        const std::optional<QString> problem =
            sameAsBefore(window.copy(box), name + QStringLiteral("_card"), name + QStringLiteral("_alone"));
        QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
        // Outside the rounded corner stands the card's white, inside it the map.
        const QImage card = window.copy(box);
        QCOMPARE(card.pixelColor(0, 0), QColor(Qt::white));
        QVERIFY(card.pixelColor(card.width() / 2, 8) != QColor(Qt::white));
    }

    // A hall saved from a venue's halls tab opens at once, although the save reloads the venue.
    void aNewHallOpensAfterItIsSaved()
    {
        SignedInProgram program;
        QVERIFY(program.start(1280, 900));
        program.go(QStringLiteral("/venues/ven-palace"));
        auto *page = program.visible<VenueDetailsPage>();
        QVERIFY(page);
        QTRY_VERIFY(page->tabContent());
        QTest::mouseClick(page->tabBar()->tabAt(1), Qt::LeftButton);
        auto *section = qobject_cast<VenueHallsSection *>(page->tabContent());
        QVERIFY(section);
        QTRY_VERIFY(section->newHallButton() && section->newHallButton()->isVisible());
        QTest::mouseClick(section->newHallButton(), Qt::LeftButton);
        program.shown();
        auto *form = program.openSheet<HallForm>();
        QVERIFY(form);
        QTest::mouseClick(form->addSessionButton(), Qt::LeftButton);
        program.shown();
        QCOMPARE(form->sessionRows().size(), 1);
        QTest::mouseClick(form->hourlySwitch(), Qt::LeftButton); // sessions only
        const auto typeInto = [](AppTextField *field, const QString &text) {
            field->editor()->setFocus();
            typeText(field->editor(), text);
        };
        typeInto(form->nameField(), QStringLiteral("Diamond Hall"));
        typeInto(form->maxGuestsField(), QStringLiteral("300"));
        typeInto(form->sessionRows().at(0)->nameField(), QStringLiteral("Evening"));
        typeInto(form->sessionRows().at(0)->priceField(), QStringLiteral("12000"));
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        QString id;
        QTRY_VERIFY([&] {
            for (const QJsonObject &hall : program.machine.backend->store().readCollection(QStringLiteral("halls"))) {
                const QJsonValue stored = hall.value(QStringLiteral("name"));
                if (stored.toString() == QLatin1String("Diamond Hall")
                    || stored.toObject().value(QStringLiteral("en")).toString() == QLatin1String("Diamond Hall"))
                    id = hall.value(QStringLiteral("id")).toString();
            }
            return !id.isEmpty();
        }());
        QVERIFY(program.run.waitFor(QStringLiteral("/venues/ven-palace/halls/") + id));
    }

    // A new booking made with the keyboard alone, from the bookings list to "Place hold": Tab to
    // "New booking", then in the editor a space, a date months ahead in the date picker (Enter
    // confirms it), a free session (arrow keys inside the chips), a contractor found by typing,
    // the occasion from its menu, the guests, and "Place hold". Only key events after the start.
    void aNewBookingWithTheKeyboardAlone()
    {
        SignedInProgram program;
        QVERIFY(program.start(1280, 900));
        program.go(QStringLiteral("/bookings"));
        QWidget *app = program.run.app();
        app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app, patience(5000)));
        const auto focused = [] { return QApplication::focusWidget(); };
        const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QWidget *target = focused() ? focused() : app;
            QTest::keyClick(target, pressed, modifiers);
            program.shown();
        };
        // Presses Tab (Shift+Tab going `back`) until `wanted` says yes to the focused view, at most
        // `most` times.
        const auto tabTo = [&](const std::function<bool(QWidget *)> &wanted, int most = 120, bool back = false) {
            for (int i = 0; i < most; ++i) {
                if (focused() && wanted(focused()))
                    return true;
                if (back)
                    QTest::keyClick(focused() ? focused() : app, Qt::Key_Backtab, Qt::ShiftModifier);
                else
                    QTest::keyClick(focused() ? focused() : app, Qt::Key_Tab);
                settle();
            }
            return focused() && wanted(focused());
        };
        const auto is = [](const QWidget *view) { return [view](QWidget *w) { return w == view; }; };

        QVERIFY(tabTo([](QWidget *w) {
            auto *button = qobject_cast<AppButton *>(w);
            return button && button->label() == QLatin1String("New booking");
        }));
        key(Qt::Key_Return);
        QVERIFY(program.run.waitFor(QStringLiteral("/bookings/new")));
        BookingForm *form = nullptr;
        QTRY_VERIFY((form = program.visible<BookingForm>()) && !form->slotPicker()->spaceChips().isEmpty());
        SlotPicker *slots = form->slotPicker();

        QVERIFY(tabTo(is(slots->spaceChips().first())));
        key(Qt::Key_Space);
        QVERIFY(slots->spaceChips().first()->isSelected());

        QVERIFY(tabTo(is(slots->dateButton())));
        key(Qt::Key_Space);
        AppOverlayRoute *picker = AppOverlayRoute::openIn(app).value(0);
        QVERIFY(picker && qobject_cast<AppDatePicker *>(picker->content()));
        for (int month = 0; month < 7; ++month)
            key(Qt::Key_PageDown);
        key(Qt::Key_Return);
        QVERIFY(AppOverlayRoute::openIn(app).isEmpty());
        QVERIFY(form->draft().date.has_value());
        QCOMPARE(focused(), slots->dateButton()); // back where the picker was opened from

        // The guests, further on; then back with Shift+Tab to the sessions, and the first free one
        // of the day, walking the chips with the arrow keys.
        QVERIFY(tabTo(is(form->guestsField()->lineEdit())));
        typeText(focused(), QStringLiteral("250"));
        QVERIFY(tabTo([&](QWidget *w) { return slots->sessionChips().contains(qobject_cast<AppChip *>(w)); }, 120,
                      /*back*/ true));
        while (slots->sessionChips().indexOf(qobject_cast<AppChip *>(focused())) > 0)
            key(Qt::Key_Left);
        const auto quoteState = [&] { return containerOf(form).read(quoteControllerProvider); };
        bool free = false;
        for (int tries = 0; tries < slots->sessionChips().size() && !free; ++tries) {
            if (tries > 0)
                key(Qt::Key_Right);
            key(Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(quoteState().quote.has_value() && !quoteState().loading, patience(10000));
            free = quoteState().quote->isAvailable();
        }
        QVERIFY2(free, "no free session that day");

        // The contractor: typed into the search, the first match picked with Space.
        CustomerPicker *contractor = form->contractorPicker();
        QVERIFY(tabTo([&](QWidget *w) { return contractor->isAncestorOf(w); }));
        typeText(focused(), QStringLiteral("Faisal"));
        // The matches of the whole name: every letter typed asks again, and an earlier letter's
        // matches (other customers among them) may still be shown while the last answer is on
        // its way; a tile reached in them would go when it comes.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QList<CustomerTile *> tiles = contractor->matchTiles();
                return !tiles.isEmpty() && std::all_of(tiles.cbegin(), tiles.cend(), [](const CustomerTile *tile) {
                    return tile->customer().name().contains(QStringLiteral("Faisal"));
                });
            }(),
            patience(10000));
        // The first match as it stands at each step: the tiles are made anew when the matches come
        // again (a refreshed answer), which a loaded machine may deliver while Tab walks to them.
        QVERIFY(tabTo(
            [&](QWidget *w) {
                const QList<CustomerTile *> tiles = contractor->matchTiles();
                return !tiles.isEmpty() && w == tiles.first();
            },
            3));
        key(Qt::Key_Space);
        QTRY_VERIFY(form->draft().customerId.has_value());

        // The occasion from its menu: Space opens it, Down and Enter choose.
        QVERIFY(tabTo(is(form->occasionField()->field()->box())));
        key(Qt::Key_Space);
        QVERIFY(!AppOverlayRoute::openIn(app).isEmpty());
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_VERIFY(form->draft().eventTypeId.has_value());

        QVERIFY(tabTo(is(form->holdButton())));
        const int before = int(program.machine.backend->store().readCollection(QStringLiteral("bookings")).size());
        key(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(program.run.app()->router().location().startsWith(QStringLiteral("/bookings/bkg"))
                                     || int(program.machine.backend->store().readCollection(QStringLiteral("bookings")).size()) > before,
                                 patience(10000));
        QCOMPARE(int(program.machine.backend->store().readCollection(QStringLiteral("bookings")).size()), before + 1);
    }

    // What the server words in the request's language follows a switch of the language, both
    // ways, on the page that shows it: the bookings list's cards name their halls in Arabic after
    // a switch to Arabic and in English after the switch back, and so does a booking's page.
    void aLanguageSwitchReadsTheServersWordsAgain()
    {
        SignedInProgram program;
        QVERIFY(program.start(1280, 860));
        program.go(QStringLiteral("/bookings"));
        auto *list = program.visible<BookingsPage>();
        QVERIFY(list);
        QTRY_VERIFY(!list->cards().isEmpty());
        const BookingSummary first = list->cards().first()->summary();
        const QString english = first.spaceName;
        const QString arabic = demoSpaceName(*program.machine.backend, english, QStringLiteral("ar"));
        QVERIFY2(!arabic.isEmpty() && arabic != english, qPrintable(english));
        const auto factsOf = [&](const QString &id) {
            auto *shown = program.visible<BookingsPage>();
            for (BookingCard *card : shown ? shown->cards() : QList<BookingCard *>()) {
                if (card->summary().id == id)
                    return card->factsText();
            }
            return QString();
        };
        QVERIFY(factsOf(first.id).contains(english));

        program.chooseLanguage(QStringLiteral("ar"));
        QTRY_VERIFY2(factsOf(first.id).contains(arabic), qPrintable(factsOf(first.id)));
        QVERIFY(!factsOf(first.id).contains(english));
        QVERIFY(!savePngIn(routedPictures, program.run.app(), QStringLiteral("reread_bookings_ar")).isEmpty());
        program.chooseLanguage(QStringLiteral("en"));
        QTRY_VERIFY2(factsOf(first.id).contains(english), qPrintable(factsOf(first.id)));
        QVERIFY(!factsOf(first.id).contains(arabic));

        program.go(Routes::booking(first.id));
        auto *page = program.visible<BookingDetailsPage>();
        QVERIFY(page);
        QTRY_VERIFY(page->booking().has_value());
        QCOMPARE(page->booking()->space.name, english);
        program.chooseLanguage(QStringLiteral("ar"));
        QTRY_COMPARE(page->booking()->space.name, arabic);
        QCOMPARE(program.visible<BookingDetailsPage>(), page); // the same page, read again
        QVERIFY(!savePngIn(routedPictures, program.run.app(), QStringLiteral("reread_booking_ar")).isEmpty());
        program.chooseLanguage(QStringLiteral("en"));
        QTRY_COMPARE(page->booking()->space.name, english);
        QVERIFY(!savePngIn(routedPictures, program.run.app(), QStringLiteral("reread_booking_en")).isEmpty());
    }

    // The booking side of the business opened from the frame, page after page, as a member walks
    // through it: every page is built (no placeholder) and shows no failure, in both languages and
    // in a narrow and a wide window, and again after the language is switched on it.
    void theBookingSidePagesOpenInTheFrame_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en 1280") << QStringLiteral("en") << 1280;
        QTest::newRow("ar 1280") << QStringLiteral("ar") << 1280;
        QTest::newRow("en 899") << QStringLiteral("en") << 899;
        QTest::newRow("ar 899") << QStringLiteral("ar") << 899;
    }
    void theBookingSidePagesOpenInTheFrame()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        SignedInProgram program;
        QVERIFY(program.start(width, 860));
        program.chooseLanguage(language);
        const auto firstId = [&](const char *collection) {
            const auto records = program.machine.backend->store().readCollection(QString::fromLatin1(collection));
            return records.isEmpty() ? QString() : records.first().value(QStringLiteral("id")).toString();
        };
        const auto failures = [&] {
            QStringList shown;
            for (const AppErrorBanner *banner : program.run.app()->findChildren<AppErrorBanner *>()) {
                if (banner->isVisible() && !banner->message().isEmpty())
                    shown << banner->message();
            }
            return shown;
        };
        const auto check = [&](const QString &location, const QString &picture) {
            program.go(location);
            for (int i = 0; i < 10; ++i)
                program.shown();
            QVERIFY2(!program.visible<PlaceholderPage>(), qPrintable(location));
            QVERIFY2(failures().isEmpty(), qPrintable(location + QStringLiteral(": ") + failures().join(u'|')));
            QVERIFY(!writePicture(program.run.app()->grab().toImage(), routedPictures,
                                  QStringLiteral("tour_%1_%2_%3").arg(picture, language).arg(width))
                         .isEmpty());
        };
        check(QStringLiteral("/bookings"), QStringLiteral("bookings"));
        check(Routes::bookingLinks, QStringLiteral("booking_links"));
        check(Routes::newBooking(), QStringLiteral("new_booking"));
        check(Routes::booking(QStringLiteral("bkg-shammari-engagement")), QStringLiteral("booking"));
        check(QStringLiteral("/calendar"), QStringLiteral("calendar"));
        check(QStringLiteral("/customers"), QStringLiteral("customers"));
        check(Routes::customer(QStringLiteral("cus-noura-otaibi")), QStringLiteral("customer"));
        check(QStringLiteral("/events"), QStringLiteral("events"));
        check(Routes::event(QStringLiteral("bkg-shammari-engagement")), QStringLiteral("event"));
        check(QStringLiteral("/tasks"), QStringLiteral("tasks"));
        check(QStringLiteral("/contracts"), QStringLiteral("contracts"));
        const QString contract = firstId("contracts");
        QVERIFY(!contract.isEmpty());
        check(Routes::contract(contract), QStringLiteral("contract"));
        check(QStringLiteral("/payments"), QStringLiteral("payments"));
        check(QStringLiteral("/requests"), QStringLiteral("requests"));
        check(Routes::request(QStringLiteral("req-hamdan-wedding")), QStringLiteral("request"));
        // The language switched on a page keeps it whole.
        program.chooseLanguage(language == QLatin1String("en") ? QStringLiteral("ar") : QStringLiteral("en"));
        QVERIFY(!program.visible<PlaceholderPage>());
        QVERIFY2(failures().isEmpty(), qPrintable(failures().join(u'|')));
        check(QStringLiteral("/calendar"), QStringLiteral("calendar_switched"));
    }
};

VELMORA_TEST_CLASS(RoutedPagesTest)
#include "routed_pages_test.moc"
