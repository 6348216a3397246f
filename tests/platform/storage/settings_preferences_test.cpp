/*
 * Checks that preferences pass from one store to the next through an INI file, and that absent or
 * wrongly typed keys read as an empty optional. Two stores are opened in turn over one path in a
 * temporary folder, with a plain QSettings reading the file while the first still exists.
 */
#include "platform/storage/settings_preferences.h"
#include "support/test_support.h"

#include <QTemporaryDir>

using namespace velmora;

class SettingsPreferencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What one run writes, the next run (a new store over the same file) reads.
    void valuesOutliveTheStore()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.ini"));
        auto open = [&] {
            return SettingsPreferences(std::make_unique<QSettings>(file, QSettings::IniFormat));
        };
        {
            SettingsPreferences first = open();
            first.setValue(QStringLiteral("velmora_events.locale"), QStringLiteral("ar"));
            first.setValue(QStringLiteral("velmora_events.update_snoozed_build"), 57);
            first.setValue(QStringLiteral("velmora_events.device_id"), QStringLiteral("abc"));
            // Set and then removed, so the second store must answer as it does for a key that was
            // never written.
            first.remove(QStringLiteral("velmora_events.device_id"));
            // Written through at once: the file holds the values before the store goes.
            QSettings peek(file, QSettings::IniFormat);
            QCOMPARE(peek.value(QStringLiteral("velmora_events.locale")).toString(), QStringLiteral("ar"));
        }
        SettingsPreferences second = open();
        QCOMPARE(second.string(QStringLiteral("velmora_events.locale")), std::optional<QString>(QStringLiteral("ar")));
        QCOMPARE(second.integer(QStringLiteral("velmora_events.update_snoozed_build")), std::optional<qint64>(57));
        QVERIFY(!second.string(QStringLiteral("velmora_events.device_id")));
        // "ar" is no number, so the answer is empty and not 0, which could pass for a stored
        // value.
        QVERIFY(!second.integer(QStringLiteral("velmora_events.locale")));
        QVERIFY(!second.string(QStringLiteral("velmora_events.missing")));
    }
};

VELMORA_TEST_CLASS(SettingsPreferencesTest)
#include "settings_preferences_test.moc"
