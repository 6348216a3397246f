// The event card's readiness line: the crew and the open tasks with their icons, drawn by one
// widget, show as the row of icon and text views they replace did (the same pixels in English and
// Arabic), say their texts to assistive technology, and warn of an open event without a crew.

#include "features/events/presentation/event_card.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_run.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/design_test_support.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

namespace {

EventSummary eventCardSample(int crew, int openTasks)
{
    EventSummary row;
    row.id = QStringLiteral("ev-1");
    row.reference = QStringLiteral("BK-1071");
    row.title = QStringLiteral("Al-Dossari wedding");
    row.customerName = QStringLiteral("Abdullah Al-Dossari");
    row.eventTypeName = QStringLiteral("Wedding");
    row.spaceName = QStringLiteral("Crystal Hall");
    row.window.date = QDate(2027, 3, 21);
    row.window.range = DailyTimeRange{LocalTime(19, 0), LocalTime(23, 0)};
    row.guests = 450;
    row.stage = EventStage::upcoming;
    row.readiness = Readiness{2, 6, crew, openTasks};
    return row;
}

// The readiness line as the card built it from views: the crew's icon and text, 8 more than the
// spacing, the tasks' icon and text, the rest empty; 12 apart.
QWidget *factsRowOfViews(const QString &crew, const QColor &crewColor, const QString &tasks)
{
    auto *row = new QWidget;
    auto *facts = new QHBoxLayout(row);
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(12);
    facts->addWidget(new AppIconView(AppIcon::groups(), 16, crewColor));
    auto *crewText = new AppText(crew, AppTextStyle::bodySmall);
    crewText->setColor(crewColor);
    facts->addWidget(crewText);
    facts->addSpacing(8);
    facts->addWidget(new AppIconView(AppIcon::named(QStringLiteral("task_alt")), 16, AppColors::color(AppColors::mutedInk)));
    auto *tasksText = new AppText(tasks, AppTextStyle::bodySmall);
    tasksText->setColor(AppColors::color(AppColors::mutedInk));
    facts->addWidget(tasksText);
    facts->addStretch(1);
    return row;
}

} // namespace

class EventCardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { useKitTheme(QStringLiteral("en")); }

    void readinessLineDrawsLikeARowOfViews_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("crew");
        QTest::addColumn<QString>("crewText");
        QTest::addColumn<QString>("tasksText");
        QTest::newRow("English") << "en" << 3 << "3 on the crew" << "2 open tasks";
        QTest::newRow("English, no crew") << "en" << 0 << "No crew yet" << "2 open tasks";
        QTest::newRow("Arabic") << "ar" << 3 << "3 أفراد في الطاقم" << "مهمتان مفتوحتان";
        QTest::newRow("Arabic, no crew") << "ar" << 0 << "لا طاقم بعد" << "مهمتان مفتوحتان";
    }
    void readinessLineDrawsLikeARowOfViews()
    {
        QFETCH(QString, language);
        QFETCH(int, crew);
        QFETCH(QString, crewText);
        QFETCH(QString, tasksText);
        useKitTheme(language);
        auto window = makeWindow(460, 400, language);
        auto *layout = new QVBoxLayout(window.get());
        auto *card = new EventCard(eventCardSample(crew, 2), {});
        layout->addWidget(card, 0, Qt::AlignTop);
        card->setFixedWidth(420);
        settle();

        QVERIFY(card->factsLine());
        // Arabic-Indic digits in Arabic: the texts as the card's locale writes them.
        const QString crewShown = card->crewText()->text();
        if (language == QLatin1String("en"))
            QCOMPARE(crewShown, crewText);
        else
            QVERIFY(crewShown.endsWith(crewText.mid(crewText.indexOf(u' '))));
        QCOMPARE(card->tasksText()->text(), tasksText);
        const QColor crewColor = crew == 0 ? AppTones::foregroundOf(AppTone::warning, card)
                                           : AppColors::color(AppColors::mutedInk);
        QCOMPARE(card->crewWarned(), crew == 0);
        QCOMPARE(card->crewText()->color(), crewColor);

        // The views it replaces, at the same width beside it, draw the same pixels.
        QWidget *line = card->factsLine();
        QWidget *views = factsRowOfViews(crewShown, crewColor, card->tasksText()->text());
        layout->addWidget(views, 0, Qt::AlignTop);
        views->setFixedWidth(line->width());
        settle();
        QCOMPARE(line->height(), views->height());
        QCOMPARE(line->grab().toImage(), views->grab().toImage());
        QCOMPARE(line->sizeHint(), views->sizeHint());

        // One widget, read as both facts.
        QVERIFY(line->findChildren<QWidget *>().isEmpty());
        const QString name = QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name);
        QVERIFY2(name.contains(crewShown) && name.contains(card->tasksText()->text()), qPrintable(name));
    }

    void aCancelledEventHasNoReadinessLine()
    {
        auto window = makeWindow(460, 400);
        EventSummary row = eventCardSample(0, 2);
        row.stage = EventStage::cancelled;
        auto *card = new EventCard(row, {});
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(card, 0, Qt::AlignTop);
        settle();
        QVERIFY(!card->factsLine());
        QVERIFY(!card->crewText());
        QVERIFY(!card->tasksText());
        QVERIFY(!card->progressBar());
        QVERIFY(!card->crewWarned());
    }
};

VELMORA_TEST_CLASS(EventCardTest)
#include "event_card_test.moc"
