#include "app/di/printing_document_sharer.h"
#include "support/network/settle.h"
#include "support/test_support.h"

#include "platform/printing/pdf_output.h"

#include <QPdfWriter>
#include <QPainter>
#include <QBuffer>
#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::settle;

namespace {

QByteArray onePagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("RCPT-0042"));
    }
    return bytes;
}

// Steps that answer as a user would, recording what they were offered.
struct User {
    std::optional<PrintingDocumentSharer::Way> way;
    std::optional<QString> path;
    QString offeredPath;
    bool printerAsked = false;
    QWidget view;

    PrintingDocumentSharer sharer()
    {
        PrintingDocumentSharer::Steps steps;
        steps.context = [this] { return &view; };
        // The std::function holding this lambda is kept by its owner until the task ends.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        steps.chooseWay = [this](QWidget *) -> QCoro::Task<std::optional<PrintingDocumentSharer::Way>> {
            const std::optional<PrintingDocumentSharer::Way> chosen = way;
            co_return chosen;
        };
        // The std::function holding this lambda is kept by its owner until the task ends.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        steps.choosePath = [this](QWidget *, QString suggested) -> QCoro::Task<std::optional<QString>> {
            offeredPath = suggested;
            const std::optional<QString> chosen = path; // a copy: a returned member would be moved from
            co_return chosen;
        };
        // The std::function holding this lambda is kept by its owner until the task ends.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-capturing-lambda-coroutines)
        steps.setUpPrinter = [this](QWidget *, QPrinter *) -> QCoro::Task<bool> {
            printerAsked = true;
            co_return false;
        };
        return PrintingDocumentSharer(steps);
    }
};

} // namespace

class DocumentSharerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveAsWritesTheDocument()
    {
        QTemporaryDir dir;
        User user;
        user.way = PrintingDocumentSharer::Way::saveAs;
        user.path = dir.filePath(QStringLiteral("chosen.pdf"));
        const QByteArray pdf = onePagePdf();
        PrintingDocumentSharer sharer = user.sharer();
        QVERIFY(settle(sharer.share(pdf, QStringLiteral("RCPT-0042.pdf"))).ok());
        // The save dialog starts at the document's own name.
        QVERIFY(user.offeredPath.endsWith(QStringLiteral("/RCPT-0042.pdf")));
        QFile written(*user.path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), pdf);
    }

    // The save dialog starts where the desk keeps its documents, at the document's own name; a desk
    // whose documents folder is missing starts at home instead.
    void saveDialogStartsInTheDocumentsFolder_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("documents folder") << true;
        QTest::newRow("no documents folder") << false;
    }
    void saveDialogStartsInTheDocumentsFolder()
    {
        QFETCH(bool, folderExists);
        QTemporaryDir desk;
        QVERIFY(desk.isValid());
        const QString papers = desk.filePath(QStringLiteral("Papers"));
        if (folderExists)
            QVERIFY(QDir().mkpath(papers));
        QFile dirs(desk.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + papers.toUtf8() + "\"\n");
        dirs.close();
        // The system's folders are read from the desk's settings folder; put back afterwards.
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        const bool hadBefore = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", desk.path().toUtf8());
        const auto restore = qScopeGuard([&] {
            if (hadBefore)
                qputenv("XDG_CONFIG_HOME", before);
            else
                qunsetenv("XDG_CONFIG_HOME");
        });
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), papers);

        User user;
        user.way = PrintingDocumentSharer::Way::saveAs;
        PrintingDocumentSharer sharer = user.sharer();
        QVERIFY(settle(sharer.share(onePagePdf(), QStringLiteral("INV-7.pdf"))).ok());
        const QString folder = folderExists ? papers : QDir::homePath();
        QCOMPARE(user.offeredPath, QDir(folder).filePath(QStringLiteral("INV-7.pdf")));
    }

    // Dismissing the menu or the save dialog ends the share without an error and without a file.
    void cancellingEndsQuietly_data()
    {
        QTest::addColumn<bool>("chooseSave");
        QTest::newRow("menu dismissed") << false;
        QTest::newRow("save dialog cancelled") << true;
    }
    void cancellingEndsQuietly()
    {
        QFETCH(bool, chooseSave);
        User user;
        if (chooseSave)
            user.way = PrintingDocumentSharer::Way::saveAs;
        PrintingDocumentSharer sharer = user.sharer();
        QVERIFY(settle(sharer.share(onePagePdf(), QStringLiteral("INV-7.pdf"))).ok());
        QCOMPARE(!user.offeredPath.isEmpty(), chooseSave);
    }

    // What cannot be printed is refused before the user is asked for a printer.
    void unreadableDocumentIsNotOfferedToAPrinter()
    {
        User user;
        user.way = PrintingDocumentSharer::Way::print;
        PrintingDocumentSharer sharer = user.sharer();
        auto settled = settle(sharer.share(QByteArrayLiteral("not a pdf"), QStringLiteral("x.pdf")));
        QVERIFY(settled.errorAs<PdfOutputError>().has_value());
        QVERIFY(!user.printerAsked);
    }

    void printableDocumentAsksForAPrinter()
    {
        User user;
        user.way = PrintingDocumentSharer::Way::print;
        PrintingDocumentSharer sharer = user.sharer();
        QVERIFY(settle(sharer.share(onePagePdf(), QStringLiteral("x.pdf"))).ok());
        QVERIFY(user.printerAsked);
    }

    void writeFailureIsReported()
    {
        User user;
        user.way = PrintingDocumentSharer::Way::saveAs;
        user.path = QStringLiteral("/nonexistent-folder-velmora/x.pdf");
        PrintingDocumentSharer sharer = user.sharer();
        auto settled = settle(sharer.share(onePagePdf(), QStringLiteral("x.pdf")));
        QVERIFY(settled.errorAs<PdfOutputError>().has_value());
    }
};

VELMORA_TEST_CLASS(DocumentSharerTest)
#include "document_sharer_test.moc"
