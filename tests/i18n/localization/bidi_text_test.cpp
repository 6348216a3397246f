#include "i18n/localization/bidi_text.h"
#include "support/test_support.h"

using namespace velmora;

class BidiTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isolated_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        QTest::newRow("latin in ltr unchanged") << ltr << "Hall A" << "Hall A";
        QTest::newRow("arabic in rtl unchanged") << rtl << "قاعة الماسة" << "قاعة الماسة";
        QTest::newRow("arabic in ltr embedded and marked") << ltr << "قاعة الماسة"
                                                           << "\u202Bقاعة الماسة\u202C\u200E";
        QTest::newRow("latin in rtl embedded and marked") << rtl << "Hall A" << "\u202AHall A\u202C\u200F";
        QTest::newRow("phone number in rtl") << rtl << "+20 100 000" << "\u202A+20 100 000\u202C\u200F";
        QTest::newRow("override removed") << ltr << "ab\u202Ecd\u2066e\u2069" << "abcde";
        QTest::newRow("override removed from arabic") << rtl << "\u202Eعلي" << "علي";
        QTest::newRow("latin ending in arabic, ltr context gets a mark") << ltr << "Hall قاعة ماسة زرقاء"
                                                                         << "\u202BHall قاعة ماسة زرقاء\u202C\u200E";
        QTest::newRow("mostly latin ending in arabic") << ltr << "Blue Diamond Hall قاعة" << "Blue Diamond Hall قاعة\u200E";
        QTest::newRow("punctuation only") << rtl << "—" << "—";
        QTest::newRow("empty") << ltr << "" << "";
    }
    void isolated()
    {
        QFETCH(int, context);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(BidiText::isolated(Qt::LayoutDirection(context), text), result);
    }
};

VELMORA_TEST_CLASS(BidiTextTest)
#include "bidi_text_test.moc"
