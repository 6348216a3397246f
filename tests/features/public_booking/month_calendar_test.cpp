// The hall's month calendar on real widgets, hosted as a page hosts it (the month and the picked
// day are the host's; the month comes from the demo server through its provider): leading cells
// by the language's first day of the week, the length of every month, right to left in Arabic,
// each day's state, colours and taps from the demo's month, the keyboard, each day one node for
// assistive technology, a month without its answer, the month buttons across a year, and pictures
// in both languages.

#include "demo_backend/demo_fixture.h"
#include "features/public_booking/data/public_booking_repository_impl.h"
#include "features/public_booking/presentation/book_state.h"
#include "features/public_booking/presentation/widgets/month_calendar.h"
#include "features/public_booking/providers/public_booking_providers.h"
#include "i18n/localization/app_formatters.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/render_support.h"
#include "kit/design_system/velmora_brand.h"
#include "platform/state/view_binding.h"
#include "support/network/settled_result.h"
#include "support/test_support.h"
#include "support/shared_demo_seeds.h"

#include <QAccessible>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

// Tuesday 10 March 2026, 09:00 in Riyadh; the demo business takes bookings 48 hours ahead.
const QDate monthToday(2026, 3, 10);
const QDateTime monthNow(monthToday, QTime(6, 0), Qt::UTC);

// What a page does with the calendar: it keeps the month and the picked day, watches the month of
// its hall, and moves when asked to.
class BookMonthHost final : public QWidget {
public:
    BookMonthHost(QString code, QString hallId, QWidget *parent)
        : QWidget(parent), m_code(std::move(code)), m_hallId(std::move(hallId)), m_calendar(new MonthCalendar)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(m_calendar);
        column->addStretch(1);
        connect(m_calendar, &MonthCalendar::picked, this, [this](QDate day) {
            picks.append(day);
            m_calendar->setSelected(day);
        });
        connect(m_calendar, &MonthCalendar::monthRequested, this, [this](QDate first) {
            moves.append(first);
            showMonth(first);
        });
    }

    void showMonth(QDate month)
    {
        m_calendar->setMonth(month);
        m_month = containerOf(this).listen(
            hallCalendarProvider(HallMonthKey::of(m_code, m_hallId, month)),
            [this](const AsyncValue<HallCalendar> &value) {
                const HallCalendar *calendar = value.valueOrNull();
                m_calendar->setCalendar(calendar ? std::optional(*calendar) : std::nullopt);
                m_calendar->setLoading(value.isLoading());
            },
            {.fireImmediately = true});
    }

    MonthCalendar *calendar() const { return m_calendar; }
    QList<QDate> picks;
    QList<QDate> moves;

private:
    QString m_code;
    QString m_hallId;
    MonthCalendar *m_calendar;
    ProviderSubscription m_month;
};

QString nodeName(QWidget *widget)
{
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
    return node ? node->text(QAccessible::Name) : QStringLiteral("<no node>");
}

// Every name assistive technology reads inside `root`.
QStringList namesUnder(QWidget *root)
{
    QStringList names;
    QList<QAccessibleInterface *> open{QAccessible::queryAccessibleInterface(root)};
    while (!open.isEmpty()) {
        QAccessibleInterface *node = open.takeFirst();
        if (!node)
            continue;
        names.append(node->text(QAccessible::Name));
        for (int i = 0; i < node->childCount(); ++i)
            open.append(node->child(i));
    }
    return names;
}

} // namespace

class MonthCalendarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        auto backend = std::make_shared<demo::DemoBackend>(velmora::test::withSharedSeeds(
            demo::DemoBackend::Options{.today = monthToday, .now = [] { return monthNow; }}));
        m_demo = std::make_unique<Demo>(backend, std::make_shared<TestPipeline>(backend));
        auto repository = std::make_shared<PublicBookingRepositoryImpl>(
            std::make_shared<RestPublicBookingRemoteDataSource>(m_demo->net->pipeline->api()));
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            publicBookingRepositoryProvider.overrideWithValue(std::shared_ptr<PublicBookingRepository>(repository))});
    }
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_demo.reset();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    // The first of the month sits under its weekday counted from the language's first day of
    // the week (Sunday in English, Saturday in Arabic), from the left in English and from the
    // right in Arabic; the month has its own number of days, leap Februaries included.
    void monthLayout_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("leading");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("firstWeekday");
        QTest::newRow("en, March 2026 starts on Sunday") << "en" << QDate(2026, 3, 1) << 0 << 31 << int(Qt::Sunday);
        QTest::newRow("ar, March 2026 starts on Sunday") << "ar" << QDate(2026, 3, 1) << 1 << 31 << int(Qt::Saturday);
        QTest::newRow("en, August 2026 starts on Saturday") << "en" << QDate(2026, 8, 1) << 6 << 31 << int(Qt::Sunday);
        QTest::newRow("ar, August 2026 starts on Saturday") << "ar" << QDate(2026, 8, 1) << 0 << 31 << int(Qt::Saturday);
        QTest::newRow("en, February 2000 (leap)") << "en" << QDate(2000, 2, 1) << 2 << 29 << int(Qt::Sunday);
        QTest::newRow("en, February 2100 (not leap)") << "en" << QDate(2100, 2, 1) << 1 << 28 << int(Qt::Sunday);
        QTest::newRow("ar, February 2024 (leap)") << "ar" << QDate(2024, 2, 1) << 5 << 29 << int(Qt::Saturday);
        QTest::newRow("en, April 2026") << "en" << QDate(2026, 4, 15) << 3 << 30 << int(Qt::Sunday);
    }
    void monthLayout()
    {
        QFETCH(QString, language);
        QFETCH(QDate, month);
        QFETCH(int, leading);
        QFETCH(int, days);
        QFETCH(int, firstWeekday);
        open(language);
        MonthCalendar *calendar = m_host->calendar();
        calendar->setMonth(month);
        settle();
        QCOMPARE(calendar->firstWeekday(), firstWeekday);
        QCOMPARE(MonthCalendar::leadingCells(month, firstWeekday), leading);
        QCOMPARE(calendar->days().size(), days);
        const QLocale locale(language == "ar" ? "ar_EG" : "en_US");
        QCOMPARE(calendar->weekdayNames().first(), locale.standaloneDayName(firstWeekday, QLocale::NarrowFormat));
        QCOMPARE(calendar->days().last()->label(), AppFormatters::forLanguage(language).number(days));

        // The first day stands in its column counted from the start side, on the first row.
        const QDate first(month.year(), month.month(), 1);
        MonthCalendarDay *one = calendar->dayCell(first);
        QCOMPARE(calendar->cellOf(first), QPoint(leading, 0));
        const int step = calendar->width() / 7;
        const int fromStart = language == "ar" ? calendar->width() - one->geometry().right() : one->geometry().left();
        QVERIFY2(std::abs(fromStart - leading * step) < step / 2,
                 qPrintable(QStringLiteral("%1 from the start side").arg(fromStart)));
        // The day after stands one column further on, or first on the next row.
        MonthCalendarDay *two = calendar->dayCell(first.addDays(1));
        if (leading < 6)
            QCOMPARE(two->geometry().top(), one->geometry().top());
        else
            QVERIFY(two->geometry().top() > one->geometry().bottom());
        QCOMPARE(calendar->header()->label(), AppFormatters::forLanguage(language).monthYear(month));
    }

    // The demo's March for the Crystal Hall: the days before the notice ends are not available,
    // the wedding evening is booked (struck through, in the error tone, deaf to taps), a free day
    // is in the success tone and picked by a tap or by the keyboard, drawn selected in the brand
    // colour with white digits.
    void daysFromTheDemo()
    {
        open("en");
        MonthCalendar *calendar = m_host->calendar();
        const HallCalendar month = loadedMarch();
        for (MonthCalendarDay *day : calendar->days())
            QCOMPARE(day->state(), month.day(day->date())->state);

        MonthCalendarDay *closed = calendar->dayCell(QDate(2026, 3, 5));
        QCOMPARE(closed->state(), DayState::unavailable);
        QVERIFY(!closed->isPickable());
        QVERIFY(!closed->fillColor().isValid());
        QCOMPARE(closed->numberColor(), AppColors::color(AppColors::mutedInk));
        QVERIFY(!closed->isBold());

        MonthCalendarDay *wedding = calendar->dayCell(QDate(2026, 3, 16));
        QCOMPARE(wedding->state(), DayState::booked);
        QVERIFY(wedding->isStruckThrough());
        QCOMPARE(wedding->numberColor(), AppTones::foregroundOf(AppTone::error, wedding));
        QCOMPARE(wedding->fillColor(), AppTones::backgroundOf(AppTone::error, wedding));
        QTest::mouseClick(wedding, Qt::LeftButton, {}, wedding->rect().center());
        settle();
        QVERIFY(m_host->picks.isEmpty());

        MonthCalendarDay *free = firstDayIn(DayState::free);
        QVERIFY(free);
        QVERIFY(free->isPickable());
        QVERIFY(free->isBold());
        QVERIFY(!free->isStruckThrough());
        QCOMPARE(free->fillColor(), AppTones::backgroundOf(AppTone::success, free));
        QTest::mouseClick(free, Qt::LeftButton, {}, free->rect().center());
        settle();
        QCOMPARE(m_host->picks, QList<QDate>{free->date()});
        QVERIFY(free->isSelected());
        QCOMPARE(free->fillColor(), VelmoraBrand::of(free).brand);
        QCOMPARE(free->numberColor(), AppColors::color(AppColors::white));

        // The keyboard reaches the days that can be picked, and only those.
        QVERIFY(free->focusPolicy() & Qt::TabFocus);
        QCOMPARE(wedding->focusPolicy(), Qt::NoFocus);
        MonthCalendarDay *next = nullptr;
        for (MonthCalendarDay *day : calendar->days()) {
            if (day->isPickable() && day != free) {
                next = day;
                break;
            }
        }
        QVERIFY(next);
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Space);
        settle();
        QCOMPARE(m_host->picks.last(), next->date());
        QVERIFY(next->isSelected());
        QVERIFY(!free->isSelected());
        QCOMPARE(calendar->legendLabels(), (QStringList{"Free", "Partly booked", "Booked"}));
    }

    // A month drawn without its answer (loading, or failed) shows every day as not available, none
    // can be picked, and a loading month is dimmed; a day the answer leaves out is not available.
    void monthWithoutAnswer()
    {
        open("en");
        MonthCalendar *calendar = m_host->calendar();
        HallCalendar month = loadedMarch();
        QCOMPARE(calendar->gridOpacity(), 1.0);

        calendar->setCalendar(std::nullopt);
        calendar->setLoading(true);
        QCOMPARE(calendar->gridOpacity(), 0.5);
        for (MonthCalendarDay *day : calendar->days()) {
            QCOMPARE(day->state(), DayState::unknown);
            QVERIFY(!day->isPickable());
            QVERIFY(nodeName(day).endsWith(" · Not available"));
        }
        const auto freeDay = std::find_if(month.days.cbegin(), month.days.cend(),
                                          [](const CalendarDay &day) { return day.state == DayState::free; });
        QVERIFY(freeDay != month.days.cend());
        const QDate left = freeDay->date;
        month.days.erase(freeDay);
        calendar->setCalendar(month);
        calendar->setLoading(false);
        QCOMPARE(calendar->gridOpacity(), 1.0);
        QCOMPARE(calendar->dayCell(left)->state(), DayState::unknown);
        QVERIFY(!calendar->dayCell(left)->isPickable());
        QCOMPARE(calendar->dayCell(QDate(2026, 3, 16))->state(), DayState::booked);
    }

    // Each day is one node named by its date and state: a button when it can be picked, marked
    // selected when it is; the weekday letters are not read out.
    void accessibleDays_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("bookedName");
        QTest::newRow("en") << "en" << "Mon, 16 Mar 2026 · Booked";
        QTest::newRow("ar") << "ar" << QString();
    }
    void accessibleDays()
    {
        QFETCH(QString, language);
        QFETCH(QString, bookedName);
        open(language);
        MonthCalendar *calendar = m_host->calendar();
        loadedMarch();
        const AppFormatters &formatters = AppFormatters::forLanguage(language);
        MonthCalendarDay *wedding = calendar->dayCell(QDate(2026, 3, 16));
        QAccessibleInterface *booked = QAccessible::queryAccessibleInterface(wedding);
        QVERIFY(booked);
        if (!bookedName.isEmpty()) {
            QCOMPARE(booked->text(QAccessible::Name), bookedName);
        } else {
            // Arabic: the day in Arabic-Indic digits, the Arabic detail separator, the state's text.
            QVERIFY2(booked->text(QAccessible::Name).contains(QStringLiteral("١٦")), qPrintable(booked->text(QAccessible::Name)));
            QVERIFY2(booked->text(QAccessible::Name).endsWith(QStringLiteral("، محجوز")), qPrintable(booked->text(QAccessible::Name)));
        }
        QCOMPARE(booked->role(), QAccessible::StaticText);
        QVERIFY(booked->actionInterface() == nullptr || booked->actionInterface()->actionNames().isEmpty());
        QVERIFY(!booked->state().selected);

        MonthCalendarDay *free = firstDayIn(DayState::free);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(free);
        QCOMPARE(node->role(), QAccessible::Button);
        QVERIFY(node->text(QAccessible::Name).startsWith(formatters.date(free->date())));
        QVERIFY(!node->state().selected);
        QVERIFY(node->state().selectable);
        // Pressed through assistive technology, it is picked and then reads as selected.
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        QCOMPARE(m_host->picks, QList<QDate>{free->date()});
        QVERIFY(node->state().selected);
        QCOMPARE(node->childCount(), 0);

        // Every day once, the weekday letters never.
        const QStringList names = namesUnder(calendar);
        for (const QString &letter : calendar->weekdayNames())
            QVERIFY2(!names.contains(letter), qPrintable(letter));
        QCOMPARE(names.filter(formatters.date(QDate(2026, 3, 16))).size(), 1);
    }

    // The month buttons ask for the first of the month before and after, across the year's end;
    // the host's move loads the new month.
    void monthButtons_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QDate>("asked");
        QTest::newRow("back from January") << "en" << QDate(2027, 1, 1) << true << QDate(2026, 12, 1);
        QTest::newRow("on from December") << "ar" << QDate(2026, 12, 1) << false << QDate(2027, 1, 1);
        QTest::newRow("back from the 31st") << "en" << QDate(2026, 3, 31) << true << QDate(2026, 2, 1);
    }
    void monthButtons()
    {
        QFETCH(QString, language);
        QFETCH(QDate, shown);
        QFETCH(bool, back);
        QFETCH(QDate, asked);
        open(language, shown);
        AppPeriodSwitcher *header = m_host->calendar()->header();
        QCOMPARE(header->previousButton()->toolTip(), language == "ar" ? QString("الشهر السابق") : QString("Previous month"));
        QAbstractButton *button = back ? static_cast<QAbstractButton *>(header->previousButton())
                                       : static_cast<QAbstractButton *>(header->nextButton());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
        QCOMPARE(m_host->moves, QList<QDate>{asked});
        QCOMPARE(m_host->calendar()->month(), asked);
        VELMORA_TRY_VERIFY(!m_host->calendar()->isLoading());
        QCOMPARE(m_host->calendar()->days().first()->date(), asked);
        QVERIFY(m_host->calendar()->days().first()->state() != DayState::unknown);
    }

    // The demo's March (a day in every state) with a day picked, in both languages.
    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void pictures()
    {
        QFETCH(QString, language);
        open(language);
        loadedMarch();
        for (const DayState state : {DayState::free, DayState::partlyBooked, DayState::booked, DayState::unavailable})
            QVERIFY2(firstDayIn(state), "the demo's March has a day in every state");
        m_host->calendar()->setSelected(QDate(2026, 3, 24));
        QVERIFY(!savePngIn("public_booking", m_window.get(), "month_" + language).isEmpty());
    }

private:
    void open(const QString &language, QDate month = QDate(2026, 3, 1))
    {
        useKitTheme(language);
        m_window = makeWindow(420, 520, language);
        provideContainer(m_window.get(), *m_container);
        auto *column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        m_host = new BookMonthHost("CRYSTAL5W", "hall-crystal", m_window.get());
        column->addWidget(m_host);
        m_host->showMonth(month);
        settle();
    }
    // The Crystal Hall's March as the host shows it, once loaded.
    HallCalendar loadedMarch()
    {
        [&] { VELMORA_TRY_VERIFY(!m_host->calendar()->isLoading()); }();
        const auto value = m_container->read(hallCalendarProvider(HallMonthKey::of("CRYSTAL5W", "hall-crystal", QDate(2026, 3, 1))));
        return value.hasValue() ? value.value() : HallCalendar();
    }
    MonthCalendarDay *firstDayIn(DayState state) const
    {
        for (MonthCalendarDay *day : m_host->calendar()->days()) {
            if (day->state() == state)
                return day;
        }
        return nullptr;
    }

    std::unique_ptr<Demo> m_demo;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    BookMonthHost *m_host = nullptr;
};

VELMORA_TEST_CLASS(MonthCalendarTest)
#include "month_calendar_test.moc"
