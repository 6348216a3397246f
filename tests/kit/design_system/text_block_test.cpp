// The text block: several runs drawn by one widget, laid out like the same texts in their own
// views, at the start side in both directions, cut with an ellipsis, never read as markup, and
// read by assistive technology.

#include "design_test_support.h"

#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"

#include <QAccessible>
#include <QImage>
#include <QVBoxLayout>

#include <cmath>

using namespace velmora;
using namespace velmora::test;

namespace {

// A widget of a fixed height that takes any width (a row of badges stands in for it).
class FixedHeightBox final : public QWidget {
public:
    explicit FixedHeightBox(int height) : m_height(height) {}
    void setBoxHeight(int height)
    {
        m_height = height;
        updateGeometry();
    }
    QSize sizeHint() const override { return QSize(40, m_height); }

private:
    int m_height;
};

AppTextBlock *placedBlock(QWidget *window, AppTextBlock *block, int width)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(block, 0, Qt::AlignTop);
    block->setFixedWidth(width);
    settle();
    return block;
}

// The columns holding any ink other than the background inside `area` of a rendering.
std::pair<int, int> inkColumns(const QImage &image, const QRect &area)
{
    int first = -1;
    int last = -1;
    const QRgb background = image.pixel(area.right(), area.bottom());
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TextBlockTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { useKitTheme(QStringLiteral("en")); }

    // The runs and the widget stand one under another, `spacing` apart, each as tall as the same
    // text in a view of its own at that width; an empty run takes no room; the ink of each line
    // starts at the start side of the block: the left in English, the right in Arabic.
    void laysOutItsRunsAtTheStartSide_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("details");
        QTest::newRow("English") << "en" << "Al-Dossari wedding" << "Wedding · Abdullah Al-Dossari · BK-1071";
        QTest::newRow("Arabic") << "ar" << QStringLiteral("زفاف الدوسري")
                                << QStringLiteral("زفاف، عبدالله الدوسري، BK-1071");
    }
    void laysOutItsRunsAtTheStartSide()
    {
        QFETCH(QString, language);
        QFETCH(QString, heading);
        QFETCH(QString, details);
        useKitTheme(language);
        auto window = makeWindow(400, 300, language);
        auto *block = new AppTextBlock(4);
        const int headingRun = block->addRun(AppTextStyle::titleSmall, heading);
        auto *box = new FixedHeightBox(20);
        block->addWidget(box);
        const int emptyRun = block->addRun(AppTextStyle::bodySmall);
        const int detailsRun = block->addRun(AppTextStyle::bodySmall, details);
        placedBlock(window.get(), block, 300);

        AppText alone(heading, AppTextStyle::titleSmall);
        AppText aloneDetails(details, AppTextStyle::bodySmall);
        const QRect headingRect = block->runRect(headingRun);
        QCOMPARE(headingRect, QRect(0, 0, 300, alone.heightForWidth(300)));
        QCOMPARE(box->geometry(), QRect(0, headingRect.bottom() + 1 + 4, 300, 20));
        QVERIFY(block->runRect(emptyRun).isEmpty());
        const QRect detailsRect = block->runRect(detailsRun);
        QCOMPARE(detailsRect, QRect(0, box->geometry().bottom() + 1 + 4, 300, aloneDetails.heightForWidth(300)));
        QCOMPARE(block->heightForWidth(300), detailsRect.bottom() + 1);
        QCOMPARE(block->height(), block->heightForWidth(300));

        const QImage drawn = block->grab().toImage();
        for (const QRect &line : {headingRect, detailsRect}) {
            const auto [first, last] = inkColumns(drawn, line);
            QVERIFY2(first >= 0, "nothing drawn");
            if (language == QLatin1String("ar"))
                QVERIFY2(last >= 300 - 6 && first > 20, qPrintable(QStringLiteral("%1-%2").arg(first).arg(last)));
            else
                QVERIFY2(first <= 4 && last < 300 - 20, qPrintable(QStringLiteral("%1-%2").arg(first).arg(last)));
        }
    }

    // A run longer than its lines is cut with an ellipsis, on one line or on the last of two, the
    // same as a text of its own; widening the block shows it whole again.
    void cutsLongRunsLikeAText_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::newRow("one line") << 1;
        QTest::newRow("two lines") << 2;
    }
    void cutsLongRunsLikeAText()
    {
        QFETCH(int, maxLines);
        const QString longText = QStringLiteral("The Grand Ballroom of the Pearl Palace, with its garden terrace and the "
                                                "lakeside pavilion, for the evening reception");
        auto window = makeWindow(600, 300);
        auto *block = new AppTextBlock;
        const int run = block->addRun(AppTextStyle::bodyMedium, longText);
        block->setMaxLines(run, maxLines);
        placedBlock(window.get(), block, 160);

        AppText alone(longText, AppTextStyle::bodyMedium);
        alone.setMaxLines(maxLines);
        alone.resize(160, 100);
        QVERIFY(block->isElided(run));
        QCOMPARE(block->shownLines(run).size(), maxLines);
        QVERIFY(block->shownLines(run).constLast().endsWith(QChar(0x2026)));
        QCOMPARE(block->shownLines(run), alone.shownLines());
        QCOMPARE(block->runRect(run).height(), int(std::ceil(maxLines * alone.lineHeight())));

        block->setFixedWidth(1000);
        window->resize(1000, 300);
        settle();
        QVERIFY(!block->isElided(run));
        QCOMPARE(block->shownLines(run).join(QLatin1Char(' ')), longText);
    }

    // Text from people is shown as written: tags and entities are characters, not markup.
    void showsPlainText()
    {
        const QString marked = QStringLiteral("<b>Sara</b> &amp; <i>Omar</i>");
        auto window = makeWindow(600, 200);
        auto *block = new AppTextBlock;
        const int run = block->addRun(AppTextStyle::bodyMedium, marked);
        placedBlock(window.get(), block, 500);
        QCOMPARE(block->shownLines(run), QStringList{marked});
        AppText alone(marked, AppTextStyle::bodyMedium);
        QCOMPARE(block->sizeHint().width(), alone.sizeHint().width());
    }

    // Assistive technology reads the shown runs, a line each, as one static text; a text changed
    // later is read too; an accessible name of its own wins.
    void isReadByAssistiveTechnology()
    {
        auto window = makeWindow(600, 200);
        auto *block = new AppTextBlock;
        const int heading = block->addRun(AppTextStyle::titleSmall, QStringLiteral("Al-Malki engagement"));
        const int empty = block->addRun(AppTextStyle::bodySmall);
        block->addRun(AppTextStyle::bodySmall, QStringLiteral("Garden Terrace · 90 guests"));
        placedBlock(window.get(), block, 400);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(block);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::StaticText);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Al-Malki engagement\nGarden Terrace · 90 guests"));
        block->setText(empty, QStringLiteral("Groom: Faris"));
        block->setText(heading, QStringLiteral("Al-Malki wedding"));
        QCOMPARE(read->text(QAccessible::Name),
                 QStringLiteral("Al-Malki wedding\nGroom: Faris\nGarden Terrace · 90 guests"));
        QCOMPARE(block->shownTexts().size(), 3);
        block->setAccessibleName(QStringLiteral("Booking"));
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Booking"));
    }

    // A widget inside that grows, is hidden or is deleted moves the runs under it.
    void followsTheWidgetsInside()
    {
        auto window = makeWindow(600, 300);
        auto *block = new AppTextBlock(6);
        block->addRun(AppTextStyle::titleSmall, QStringLiteral("Heading"));
        auto *box = new FixedHeightBox(20);
        block->addWidget(box);
        const int details = block->addRun(AppTextStyle::bodySmall, QStringLiteral("Details"));
        placedBlock(window.get(), block, 300);
        const int before = block->runRect(details).top();

        box->setBoxHeight(44);
        settle();
        QCOMPARE(block->runRect(details).top(), before + 24);
        QCOMPARE(block->height(), block->heightForWidth(300));

        box->hide();
        block->setText(details, QStringLiteral("Details, again"));
        settle();
        const int hidden = block->runRect(details).top();
        QCOMPARE(hidden, before - 20 - 6);

        delete box;
        settle();
        QCOMPARE(block->runRect(details).top(), hidden);
    }
};

VELMORA_TEST_CLASS(TextBlockTest)
#include "text_block_test.moc"
