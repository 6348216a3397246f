#include "platform/backends/backend_library.h"
#include "platform/printing/print_backend.h"
#include "support/test_support.h"

using namespace velmora;

class BackendLibraryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A library already in the process is found there: its own entry, the same on every call.
    void aLinkedLibraryIsFoundInTheProcess()
    {
        QString problem;
        const QFunctionPointer first = resolveBackendEntry("velmora_print_backend", &problem);
        QVERIFY(first == reinterpret_cast<QFunctionPointer>(&velmora_print_backend));
        QVERIFY(resolveBackendEntry("velmora_print_backend", &problem) == first);
        QVERIFY(problem.isEmpty());
        QCOMPARE(loadBackend<PrintBackend>("velmora_print_backend", &problem), velmora_print_backend());
    }

    // A library that is nowhere: null, with why (its name and where it was looked for), and the
    // same answer when asked again.
    void aMissingLibrarySaysWhyEveryTime()
    {
        QString first;
        QVERIFY(!resolveBackendEntry("velmora_no_such_backend", &first));
        QVERIFY2(first.startsWith(QStringLiteral("velmora_no_such_backend could not be loaded: ")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("/data/velmora_no_such_backend")), qPrintable(first));
        QString second;
        QVERIFY(!loadBackend<PrintBackend>("velmora_no_such_backend", &second));
        QCOMPARE(second, first);
        QVERIFY(!resolveBackendEntry("velmora_no_such_backend", nullptr));
    }
};

VELMORA_TEST_CLASS(BackendLibraryTest)
#include "backend_library_test.moc"
