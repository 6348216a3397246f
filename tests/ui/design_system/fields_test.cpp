/*
 * Registers a test class whose single placeholder slot always passes.
 */
#include "design_test_support.h"
class FieldsTest : public QObject { Q_OBJECT private Q_SLOTS: void placeholder() { QVERIFY(true); } };
VELMORA_TEST_CLASS(FieldsTest)
#include "fields_test.moc"
