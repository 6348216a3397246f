#include "design_test_support.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_detail_side.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_text.h"

#include <QCoro/QCoroSignal>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

QWidget *block(int height)
{
    auto *w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

// A window holding one page that fills it.
AppPage *pageIn(QWidget *window, const QString &title = QStringLiteral("Bookings"))
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new AppPage(title);
    layout->addWidget(page);
    return page;
}

// Emits `done` when the test says so: stands in for a refresh that takes a while.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done();
};

} // namespace

class PageFramesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useKitTheme(QStringLiteral("en")); }

    void backButtonComesFromThePageOrTheNearestMarker()
    {
        auto window = makeWindow(800, 600);
        auto *host = new QWidget;
        auto *hostLayout = new QVBoxLayout(host);
        auto *outer = new QVBoxLayout(window.get());
        outer->addWidget(host);

        auto *plain = new AppPage(QStringLiteral("Venues"));
        hostLayout->addWidget(plain);
        settle();
        QVERIFY(plain->backButton()->isHidden());

        // A marker placed above: the page shows its label and runs its action.
        int moreTaps = 0;
        AppPageBack::place(window.get(), QStringLiteral("More"), [&] { ++moreTaps; });
        auto *inherits = new AppPage(QStringLiteral("Staff"));
        hostLayout->addWidget(inherits);
        settle();
        QVERIFY(inherits->backButton()->isVisible());
        QCOMPARE(inherits->backButton()->label(), QStringLiteral("More"));
        QTest::mouseClick(inherits->backButton(), Qt::LeftButton);
        QCOMPARE(moreTaps, 1);

        // A new label or action on the marker reaches the page.
        AppPageBack::place(window.get(), QStringLiteral("Back to more"), [&] { moreTaps += 10; });
        QCOMPARE(inherits->backButton()->label(), QStringLiteral("Back to more"));
        QTest::mouseClick(inherits->backButton(), Qt::LeftButton);
        QCOMPARE(moreTaps, 11);

        // The page's own back action wins over the marker.
        int ownTaps = 0;
        inherits->setBack(QStringLiteral("Bookings"), [&] { ++ownTaps; });
        QCOMPARE(inherits->backButton()->label(), QStringLiteral("Bookings"));
        QTest::mouseClick(inherits->backButton(), Qt::LeftButton);
        QCOMPARE(ownTaps, 1);
        QCOMPARE(moreTaps, 11);

        AppPageBack::remove(window.get());
        auto *after = new AppPage(QStringLiteral("Tasks"));
        hostLayout->addWidget(after);
        settle();
        QVERIFY(after->backButton()->isHidden());
    }

    void sideInsetsAndCentring_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inset");
        QTest::newRow("compact 400") << 400 << 16;
        QTest::newRow("medium 800") << 800 << 24;
        QTest::newRow("expanded 1300") << 1300 << 32;
        QTest::newRow("expanded 1600") << 1600 << 160;
    }
    void sideInsetsAndCentring()
    {
        QFETCH(int, width);
        QFETCH(int, inset);
        auto window = makeWindow(width, 700);
        AppPage *page = pageIn(window.get());
        page->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *piece = block(100);
        page->addContent(piece);
        settle();
        QCOMPARE(page->contentInset(), inset);
        const QPoint at = piece->mapTo(page, QPoint(0, 0));
        QCOMPARE(at.x(), inset);
        QCOMPARE(piece->width(), width - 2 * inset);
        // The top box starts the side inset down.
        QCOMPARE(page->pageHeader()->mapTo(page, QPoint(0, 0)).y(), page->sideInset());
    }

    void insetsFollowTheWindowAcross600And1100()
    {
        auto window = makeWindow(599, 700);
        AppPage *page = pageIn(window.get());
        auto *piece = block(50);
        page->addContent(piece);
        settle();
        QCOMPARE(page->sideInset(), 16);
        window->resize(600, 700);
        settle();
        QCOMPARE(page->sideInset(), 24);
        window->resize(1100, 700);
        settle();
        QCOMPARE(page->sideInset(), 32);
        QCOMPARE(piece->mapTo(page, QPoint(0, 0)).x(), 32);
        window->resize(500, 700);
        settle();
        QCOMPARE(piece->mapTo(page, QPoint(0, 0)).x(), 16);
    }

    void contentScrollsAndEndsWith48()
    {
        auto window = makeWindow(800, 500);
        AppPage *page = pageIn(window.get());
        auto *first = block(300);
        auto *second = block(300);
        page->addContent(first);
        page->addContent(second, 20);
        settle();
        QCOMPARE(second->mapTo(page->scrollArea()->widget(), QPoint(0, 0)).y(),
                 first->mapTo(page->scrollArea()->widget(), QPoint(0, 0)).y() + 300 + 20);
        QWidget *column = page->scrollArea()->widget();
        QCOMPARE(column->height() - (second->mapTo(column, QPoint(0, 0)).y() + 300), 48);
        QVERIFY(page->scrollArea()->verticalScrollBar()->maximum() > 0);
    }

    void headerActionsMoveUnderANarrowTitle()
    {
        auto window = makeWindow(1000, 600);
        AppPage *page = pageIn(window.get(), QStringLiteral("Bookings and their payments"));
        page->setSubtitle(QStringLiteral("Every hall"));
        auto *action = new AppButton(QStringLiteral("New booking"));
        page->setActions({new AppButton(QStringLiteral("Export"), AppButtonVariant::outline), action});
        settle();
        AppPageHeader *header = page->pageHeader();
        QVERIFY(!header->actionsBelowTitle());
        // At the end of the line, standing on the same bottom as the title block.
        QCOMPARE(action->mapTo(header, QPoint(action->width(), 0)).x(), header->width());

        window->resize(380, 600);
        settle();
        QVERIFY(header->actionsBelowTitle());
        const int titleBottom = header->subtitleText()->mapTo(header, QPoint(0, header->subtitleText()->height())).y();
        QVERIFY(action->mapTo(header, QPoint(0, 0)).y() >= titleBottom + 12);
    }

    void detailLayoutSwitchesAt960_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("959") << 959 << false << false;
        QTest::newRow("960") << 960 << false << true;
        QTest::newRow("960 right to left") << 960 << true << true;
    }
    void detailLayoutSwitchesAt960()
    {
        QFETCH(int, width);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, twoColumns);
        auto window = makeWindow(width, 800, rightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *mainA = block(100);
        auto *mainB = block(100);
        auto *side = block(80);
        auto *detail = new AppDetailLayout({mainA, mainB}, {side}, 380);
        layout->addWidget(detail, 0, Qt::AlignTop);
        settle();
        QCOMPARE(detail->isTwoColumns(), twoColumns);
        if (twoColumns) {
            QCOMPARE(side->width(), 380);
            QCOMPARE(side->y(), mainA->y());
            QCOMPARE(mainA->width(), width - 24 - 380);
            QCOMPARE(mainB->y(), mainA->y() + 100 + 16);
            if (rightToLeft)
                QCOMPARE(side->x(), 0); // main at the start (right), the side column at the end
            else
                QCOMPARE(side->x(), width - 380);
        } else {
            QCOMPARE(side->width(), width);
            QCOMPARE(side->y(), mainB->y() + 100 + 16); // under the main views
        }

        // A view made later joins the end of the side column, and of the one column's order.
        detail->setNarrowOrder({mainA, mainB, side});
        auto *late = block(50);
        detail->addSide(late);
        settle();
        QVERIFY(late->isVisible());
        QCOMPARE(late->x(), side->x());
        QCOMPARE(late->width(), side->width());
        QCOMPARE(late->y(), side->y() + 80 + 16);
    }

    // On a page, a detail layout whose side column is kept in view moves it down with the scroll
    // (16 below the top of the view) until the main column ends; narrow, nothing moves.
    void sideColumnStaysInViewWhileThePageScrolls_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("sideInView"); // -1: the side column stands at the top of the layout
        QTest::newRow("wide, at the top") << 1280 << 0 << -1;
        QTest::newRow("wide, scrolled") << 1280 << 700 << 16;
        // At the end it still stands at the top of the view: it is shorter than the view, so the
        // main column's end comes into view below it.
        QTest::newRow("wide, at the end") << 1280 << 100000 << 16;
        QTest::newRow("narrow, scrolled") << 899 << 700 << -1;
    }
    void sideColumnStaysInViewWhileThePageScrolls()
    {
        QFETCH(int, width);
        QFETCH(int, scroll);
        QFETCH(int, sideInView);
        auto window = makeWindow(width, 700);
        AppPage *page = pageIn(window.get(), QStringLiteral("New booking"));
        auto *side = block(300);
        QList<QWidget *> main;
        for (int i = 0; i < 8; ++i)
            main << block(400);
        auto *detail = new AppDetailLayout(main, {side}, 380);
        keepDetailSideInView(detail);
        page->addContent(detail);
        settle();
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        bar->setValue(scroll);
        settle();
        QWidget *view = page->scrollArea()->viewport();
        const int sideTop = side->mapTo(view, QPoint(0, 0)).y();
        if (sideInView > 0) {
            QCOMPARE(sideTop, sideInView);
            QVERIFY(side->mapTo(detail, QPoint(0, side->height())).y() <= detail->height());
        } else {
            QCOMPARE(detailSideOffset(detail), 0);
            if (detail->isTwoColumns())
                QCOMPARE(side->y(), main.first()->y());
        }
        QCOMPARE(detail->isTwoColumns(), width > 960);
    }


    // What changes above the control last pressed keeps it where it stood on screen: a view that
    // appears, grows, shrinks or goes above it scrolls the page by as much; a change below it
    // moves nothing. A page hidden and shown again (the page follows presses only while shown)
    // does the same.
    void aChangeAboveThePressedControlKeepsItInPlace_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("scrollBy");
        QTest::addColumn<bool>("shownAgain");
        // Each piece of the page stands 16 below the one before it.
        QTest::newRow("a view appears above") << "appear" << 240 + 16 << false;
        QTest::newRow("a view above grows") << "grow" << 150 << false;
        QTest::newRow("a view above shrinks") << "shrink" << -100 << false;
        QTest::newRow("a view above goes") << "go" << -(200 + 16) << false;
        QTest::newRow("a view below grows") << "below" << 0 << false;
        QTest::newRow("a view above grows, the page shown again") << "grow" << 150 << true;
        QTest::newRow("a view above goes, the page shown again") << "go" << -(200 + 16) << true;
    }
    void aChangeAboveThePressedControlKeepsItInPlace()
    {
        QFETCH(QString, change);
        QFETCH(int, scrollBy);
        QFETCH(bool, shownAgain);
        auto window = makeWindow(800, 600);
        AppPage *page = pageIn(window.get());
        auto *above = block(200);
        auto *appearing = block(240);
        appearing->hide();
        auto *card = new QWidget;
        auto *cardColumn = new QVBoxLayout(card);
        auto *pressed = new AppButton(QStringLiteral("Add"));
        cardColumn->addWidget(pressed);
        auto *below = block(300);
        page->addContent(block(400));
        page->addContent(above);
        page->addContent(appearing);
        page->addContent(card);
        page->addContent(below);
        page->addContent(block(900));
        settle();
        if (shownAgain) {
            page->hide();
            settle();
            page->show();
        }
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        bar->setValue(500);
        settle();
        const QPoint before = pressed->mapToGlobal(QPoint(0, 0));
        QTest::mouseClick(pressed, Qt::LeftButton);
        if (change == QLatin1String("appear"))
            appearing->show();
        else if (change == QLatin1String("grow"))
            above->setFixedHeight(350);
        else if (change == QLatin1String("shrink"))
            above->setFixedHeight(100);
        else if (change == QLatin1String("go"))
            above->hide();
        else
            below->setFixedHeight(700);
        settle();
        QCOMPARE(pressed->mapToGlobal(QPoint(0, 0)), before);
        QCOMPARE(bar->value(), 500 + scrollBy);

        // The person's own scroll is never undone, and the control stays the anchor.
        bar->setValue(bar->value() - 120);
        settle();
        const QPoint scrolled = pressed->mapToGlobal(QPoint(0, 0));
        QCOMPARE(scrolled.y(), before.y() + 120);
        above->setFixedHeight(above->height() + 60);
        above->show();
        settle();
        QCOMPARE(pressed->mapToGlobal(QPoint(0, 0)), scrolled);
    }

    // Content that goes for a moment (a reload showing its loading view in place of its views)
    // and comes back brings the page back to where it was; a scroll of the person's in between is
    // theirs, and content growing again afterwards does not take the page back down.
    void contentBackAfterAMomentKeepsTheScroll()
    {
        auto window = makeWindow(800, 600);
        AppPage *page = pageIn(window.get());
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        QList<QWidget *> blocks;
        for (int i = 0; i < 6; ++i) {
            blocks << block(300);
            column->addWidget(blocks.last());
        }
        auto *loading = block(100);
        loading->hide();
        page->addContent(body);
        page->addContent(loading);
        settle();
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        bar->setValue(900);
        settle();
        body->hide();
        loading->show();
        settle();
        QCOMPARE(bar->value(), 0);
        loading->hide();
        body->show();
        settle();
        QCOMPARE(bar->value(), 900);

        for (int i = 3; i < 6; ++i)
            blocks.at(i)->hide();
        settle();
        QVERIFY(bar->value() > 100 && bar->value() < 900);
        bar->setValue(100);
        for (int i = 3; i < 6; ++i)
            blocks.at(i)->show();
        settle();
        QCOMPARE(bar->value(), 100);
    }

    // The focused control hidden (its view rebuilt) sends the focus on without scrolling the page;
    // Tab still brings the control it reaches into view.
    void aHiddenFocusedControlDoesNotScrollThePage_data()
    {
        QTest::addColumn<bool>("byTab");
        QTest::newRow("hidden") << false;
        QTest::newRow("Tab") << true;
    }
    void aHiddenFocusedControlDoesNotScrollThePage()
    {
        QFETCH(bool, byTab);
        auto window = makeWindow(800, 600);
        AppPage *page = pageIn(window.get());
        auto *top = new AppButton(QStringLiteral("Record payment"));
        auto *far = new AppButton(QStringLiteral("Share"));
        page->addContent(top);
        page->addContent(block(1500));
        page->addContent(far);
        page->addContent(block(600));
        settle();
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        bar->setValue(40);
        settle();
        QTest::mouseClick(top, Qt::LeftButton);
        QVERIFY(top->hasFocus());
        if (byTab) {
            QTest::keyClick(top, Qt::Key_Tab);
            QVERIFY(far->hasFocus());
            QVERIFY(page->scrollArea()->viewport()->rect().contains(
                QRect(far->mapTo(page->scrollArea()->viewport(), QPoint(0, 0)), far->size())));
            return;
        }
        top->hide();
        settle();
        QCOMPARE(bar->value(), 40);
    }

    void narrowOrdersOfDetailLayouts()
    {
        auto window = makeWindow(700, 800);
        auto *layout = new QVBoxLayout(window.get());
        auto *mainPart = block(100);
        auto *side = block(80);
        auto *detail = new AppDetailLayout({mainPart}, {side}, 380);
        detail->setNarrowOrder({side, mainPart});
        auto *listMain = block(200);
        auto *listSide = block(60);
        auto *slivers = new AppDetailSlivers(listMain, listSide, 380);
        layout->addWidget(detail);
        layout->addWidget(slivers);
        layout->addStretch();
        settle();
        QCOMPARE(mainPart->y(), side->y() + 80 + 16);
        QCOMPARE(listMain->y(), listSide->y() + 60 + 16); // the side view first, above the list

        window->resize(1200, 800);
        settle();
        QVERIFY(slivers->isTwoColumns());
        QCOMPARE(listSide->y(), listMain->y());
        QCOMPARE(listSide->width(), 380);
        QCOMPARE(listSide->x() - (listMain->x() + listMain->width()), 24);
    }

    void refreshRunsOnceAndTheIndicatorStaysUntilItEnds()
    {
        auto window = makeWindow(800, 600);
        AppPage *page = pageIn(window.get());
        Gate gate;
        int runs = 0;
        page->setOnRefresh([&]() -> QCoro::Task<void> {
            ++runs;
            return [](Gate *g) -> QCoro::Task<void> { co_await qCoro(g, &Gate::done); }(&gate);
        });
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), test::patience(5000)));
        settle();
        QTest::keyClick(window.get(), Qt::Key_F5);
        settle();
        QCOMPARE(runs, 1);
        QVERIFY(page->isRefreshing());
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(runs, 1);

        Q_EMIT gate.done();
        QTRY_VERIFY(!page->isRefreshing());
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(runs, 2);
        Q_EMIT gate.done();
        QTRY_VERIFY(!page->isRefreshing());
    }
};

VELMORA_TEST_CLASS(PageFramesTest)
#include "page_frames_test.moc"
