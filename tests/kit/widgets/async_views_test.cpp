/*
 * Drives the loading, content and error states of the kit's async widgets by handing them
 * ready-made AsyncValue objects, so no real load takes place. A value may carry an earlier one
 * along, and the tests tell the two cases apart: with a previous value the content stays, without
 * one the spinner or the error takes its place. Retry callbacks only raise a counter, which is
 * read after a simulated click. The expected sentences are the English ones set up before the
 * first test, except where a window is switched to Arabic.
 */
#include "kit/design_system/design_test_support.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_overlay.h"
#include "kit/widgets/async_views.h"

using namespace velmora;
using namespace velmora::test;

// Lets a failure be a column of a test table. The macro has to stand outside any namespace, hence
// the full name.
Q_DECLARE_METATYPE(velmora::FailurePtr)

class AsyncViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests; the sentences they compare depend on this language.
    void initTestCase() { useKitTheme(QStringLiteral("en")); }

    void asyncViewShowsLoadingThenValueOrError()
    {
        auto window = makeWindow(400, 600);
        auto *content = new AppText(QString(), AppTextStyle::bodyMedium);
        int retries = 0;
        // The window is the parent and deletes the view, so the test does not.
        auto *view = new AsyncView(content, [&retries] { ++retries; }, window.get());
        view->show();

        // Copies a loaded value into the content widget; the view calls it when there is a value
        // to show.
        const auto apply = [content](const QString &text) { content->setText(text); };
        view->showValue(AsyncValue<QString>::loading(), apply);
        QCOMPARE(view->shown(), AsyncView::Shown::loading);
        // isVisible is true only when every ancestor is shown as well, so this also relies on the
        // show() above.
        QVERIFY(view->loadingView()->isVisible());
        QCOMPARE(view->loadingView()->label(), QStringLiteral("Loading…"));
        // 48 of space on every side of the spinner.
        QCOMPARE(view->loadingView()->parentWidget()->layout()->contentsMargins(), QMargins(48, 48, 48, 48));

        view->showValue(AsyncValue<QString>::data(QStringLiteral("Nile Hall")), apply);
        QCOMPARE(view->shown(), AsyncView::Shown::content);
        QCOMPARE(content->text(), QStringLiteral("Nile Hall"));
        QVERIFY(content->isVisible());
        // The loading view still exists after the switch; it is hidden, not deleted.
        QVERIFY(!view->loadingView()->isVisible());

        // A reload keeps the content on screen.
        view->showValue(AsyncValue<QString>::loading().withPreviousValue(AsyncValue<QString>::data(QStringLiteral("Nile Hall"))), apply);
        QCOMPARE(view->shown(), AsyncView::Shown::content);

        // This error carries no previous value, so it replaces the content even though the view
        // was showing some a moment ago.
        view->showValue(AsyncValue<QString>::error(NetworkFailure::instance()), apply);
        QCOMPARE(view->shown(), AsyncView::Shown::error);
        QTest::mouseClick(view->errorView()->actionButton(), Qt::LeftButton);
        QCOMPARE(retries, 1);
    }

    void errorViewByKind_data()
    {
        QTest::addColumn<FailurePtr>("failure");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("message");
        // Three ways to a message: a known kind has its own icon and sentence, a server failure's
        // own text is shown unchanged, and anything else falls back to the general sentence. The
        // title and the button are the same for all three.
        QTest::newRow("network") << FailurePtr(NetworkFailure::instance()) << "cloud_off"
                                 << "Can’t reach the server. Check your connection and try again.";
        QTest::newRow("server with a message") << FailurePtr(ServerFailure::make(QStringLiteral("DOWN"), QStringLiteral("Back at 10:00.")))
                                               << "error_outline" << "Back at 10:00.";
        QTest::newRow("not a failure the kit knows") << FailurePtr(UnknownFailure::make()) << "error_outline"
                                                     << "Something went wrong. Please try again.";
    }
    void errorViewByKind()
    {
        QFETCH(FailurePtr, failure);
        QFETCH(QString, icon);
        QFETCH(QString, message);
        // Has no parent and is never shown, so only icon and texts can be checked here, not
        // visibility.
        AsyncErrorView view(failure);
        QCOMPARE(view.icon().name(), icon);
        QCOMPARE(view.titleText()->text(), QStringLiteral("Couldn’t load this"));
        QCOMPARE(view.messageText()->text(), message);
        QCOMPARE(view.actionButton()->label(), QStringLiteral("Try again"));
    }

    void errorViewFollowsTheLanguage()
    {
        auto window = makeWindow(400, 600);
        auto *view = new AsyncErrorView(NetworkFailure::instance(), {}, window.get());
        view->show();
        // Only this window's locale changes, and Qt passes it down to the child widgets, so the
        // tests that follow stay in English. The message is expected to change along with the
        // title, so the view needs the failure itself and not just the sentence it first made from
        // it.
        window->setLocale(QLocale(QStringLiteral("ar_EG")));
        settle();
        QCOMPARE(view->titleText()->text(), QStringLiteral("تعذّر التحميل"));
        QCOMPARE(view->actionButton()->label(), QStringLiteral("حاول مرة أخرى"));
        QCOMPARE(view->messageText()->text(), QStringLiteral("تعذّر الوصول إلى الخادم. تحقّق من اتصالك وحاول مرة أخرى."));
    }

    void inlineLoadError()
    {
        auto window = makeWindow(400, 200);
        int retries = 0;
        auto *error = new InlineLoadError(NetworkFailure::instance(), [&retries] { ++retries; }, window.get());
        error->show();
        QCOMPARE(error->messageText()->text(), QStringLiteral("Can’t reach the server. Check your connection and try again."));
        // The value is in alpha, red, green, blue order, so the leading FF makes the colour
        // opaque.
        QCOMPARE(error->messageText()->color(), QColor::fromRgba(0xFFCF2C2C));
        QCOMPARE(error->retryButton()->label(), QStringLiteral("Try again"));
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QCOMPARE(retries, 1);
    }

    void dropdownThroughItsLoad()
    {
        auto window = makeWindow(400, 400);
        // The outer widget owns the load state and the retry button; its field() is the inner
        // dropdown, whose entries, text and error are checked below.
        auto *field = new AsyncDropdownField(QStringLiteral("Event type"), window.get());
        field->setHint(QStringLiteral("Choose a type"));
        int retries = 0;
        field->setOnRetry([&retries] { ++retries; });
        field->show();
        QList<QString> chosen;
        // Upper case makes an entry's text differ from its option, so the checks can tell whether
        // the callback receives the option or the label.
        const auto label = [](const QString &s) { return s.toUpper(); };
        const auto changed = [&chosen](const QString &s) { chosen.append(s); };

        // First load: disabled, "Loading…", no options.
        field->showOptions<QString>(AsyncValue<QList<QString>>::loading(), std::nullopt, label, changed);
        QVERIFY(!field->field()->isEnabled());
        QVERIFY(field->field()->entries().isEmpty());
        QCOMPARE(field->field()->shownText()->text(), QStringLiteral("Loading…"));
        // isHidden asks about the button's own flag and does not depend on whether its ancestors
        // are shown.
        QVERIFY(field->retryButton()->isHidden());

        // Failed without options: the failure's sentence as the error, and a retry.
        field->showOptions<QString>(AsyncValue<QList<QString>>::error(NetworkFailure::instance()), std::nullopt, label, changed);
        QVERIFY(!field->field()->isEnabled());
        QCOMPARE(field->field()->error(), QStringLiteral("Can’t reach the server. Check your connection and try again."));
        QVERIFY(!field->retryButton()->isHidden());
        QCOMPARE(field->retryButton()->leadingIcon().name(), QStringLiteral("refresh"));
        QTest::mouseClick(field->retryButton(), Qt::LeftButton);
        QCOMPARE(retries, 1);

        // Options: the kit's dropdown with the value, the hint and the field's own error.
        field->setError(QStringLiteral("Choose one."));
        const QList<QString> types{QStringLiteral("wedding"), QStringLiteral("birthday")};
        field->showOptions<QString>(AsyncValue<QList<QString>>::data(types), QStringLiteral("birthday"), label, changed);
        QVERIFY(field->field()->isEnabled());
        QCOMPARE(field->field()->entries(), (QStringList{"WEDDING", "BIRTHDAY"}));
        // The selected value is turned into its position in the list: "birthday" is the second of
        // the two, so 1.
        QCOMPARE(field->field()->currentIndex(), 1);
        // The load failure's sentence from the previous step is gone, and the error set on the
        // field shows in its place.
        QCOMPARE(field->field()->error(), QStringLiteral("Choose one."));
        QVERIFY(field->retryButton()->isHidden());

        // A later failure keeps the options.
        field->showOptions<QString>(AsyncValue<QList<QString>>::error(NetworkFailure::instance())
                                 .withPreviousValue(AsyncValue<QList<QString>>::data(types)),
                             QStringLiteral("wedding"), label, changed);
        // Unlike the first failure, this one brings the earlier options along, so the dropdown
        // stays usable.
        QVERIFY(field->field()->isEnabled());
        QCOMPARE(field->field()->currentIndex(), 0);
        AppOverlayRoute *menu = field->field()->open();
        QVERIFY(menu);
        // Closes the menu with index 1 as its result, which stands for picking the second entry.
        menu->close(1);
        settle();
        // The option comes back as "birthday", not as the label "BIRTHDAY". One entry in the list
        // also shows that moving the selection through showOptions, from "birthday" to "wedding",
        // is not reported as a choice.
        QCOMPARE(chosen, (QList<QString>{QStringLiteral("birthday")}));
    }
};

VELMORA_TEST_CLASS(AsyncViewsTest)
#include "async_views_test.moc"
