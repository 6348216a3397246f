/*
 * Checks how raw program arguments become UTF-8 strings: the program name is dropped, well-formed
 * text passes byte for byte, and a malformed argument turns into an empty string.
 */
#include "support/test_support.h"

#include "runner/linux/command_line.h"

using namespace velmora;

class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void argumentsAfterTheProgramAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ascii") << QByteArray("--flag") << QByteArray("--flag");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("arabic") << QByteArray("قاعة") << QByteArray("قاعة");
        QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x8E\x89") << QByteArray("\xF0\x9F\x8E\x89");
        // E9 announces a three-byte sequence that never follows. The whole argument becomes empty,
        // not just its last byte.
        QTest::newRow("latin-1 byte") << QByteArray("caf\xE9") << QByteArray("");
        // These two bytes would decode to a slash, which UTF-8 allows only in its one-byte form.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("");
        QTest::newRow("truncated") << QByteArray("\xE2\x82") << QByteArray("");
        // Decodes to U+110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QByteArray("");
    }
    void argumentsAfterTheProgramAsUtf8()
    {
        QFETCH(QByteArray, argument);
        QFETCH(QByteArray, expected);
        QByteArray program("velmora_events"), last("last");
        // Ends in a null pointer, as main's argv does; the count of 3 leaves it out.
        char *argv[] = {program.data(), argument.data(), last.data(), nullptr};
        const std::vector<std::string> arguments = GetCommandLineArguments(3, argv);
        // The argument keeps its place, converted or empty.
        QCOMPARE(arguments.size(), std::size_t(2));
        QCOMPARE(QByteArray::fromStdString(arguments[0]), expected);
        QCOMPARE(arguments[1], std::string("last"));
    }
};

VELMORA_TEST_CLASS(CommandLineTest)
#include "command_line_test.moc"
