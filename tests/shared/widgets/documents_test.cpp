// Sharing a document: the name it is offered under, the one load of the assets, the sharer's
// inputs, and what the member sees when something fails.

#include "shared/widgets/documents.h"
#include "documents/document_providers.h"
#include "platform/async/event_loop.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/design_test_support.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/snack_bar.h"
#include "support/recording_sharer.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// One shared instance: the failure the asset load raises is the same object the expected message
// is made from.
FailurePtr assetFailure()
{
    static const FailurePtr failure =
        UnknownFailure::make(QStringLiteral("PDF_ASSET_MISSING"), QStringLiteral("Missing asset: logo"));
    return failure;
}

// Globals because the asset provider is overridden with a plain function, which has no object to
// keep them in. They outlive each row, so init has to reset them.
int assetLoads = 0;
bool failAssets = false;

QCoro::Task<std::shared_ptr<const PdfAssets>> assetsForTest(Ref)
{
    // Counted before the suspension, so a load that fails later is counted too.
    ++assetLoads;
    // Suspends before failing or answering, so a second share can begin while the first is still
    // waiting for the assets.
    co_await afterCurrentStep();
    if (failAssets)
        assetFailure()->raise();
    // Empty assets are enough, since the builds made by bytes() do not look at them.
    co_return std::make_shared<const PdfAssets>();
}

DocumentBuild bytes(const QByteArray &pdf)
{
    // The bytes are captured by value, because the build runs after the event loop has gone on and
    // the caller's argument is gone.
    return [pdf](const PdfAssets &) -> Result<QByteArray> { return Ok{pdf}; };
}

} // namespace

class DocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        assetLoads = 0;
        failAssets = false;
        m_sharer = std::make_shared<RecordingDocumentSharer>();
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            documentSharerProvider.overrideWithValue(m_sharer),
            pdfAssetsProvider.overrideWith(&assetsForTest),
        });
        // The language is fixed, since the expected messages are English.
        useKitTheme(QStringLiteral("en"));
        m_window = makeWindow(480, 400);
        // shareDocument is given a page but no container, so the container has to be attached to
        // the window that page sits in.
        provideContainer(m_window.get(), *m_container);
        // The window owns the page as its Qt parent; m_page only points at it.
        m_page = new AppPage(QStringLiteral("Receipts"), m_window.get());
        m_page->resize(480, 400);
        m_page->show();
    }
    void cleanup()
    {
        // The window and its page go first, because they still refer to the container.
        m_window.reset();
        m_container.reset();
        m_sharer.reset();
    }

    void unsafeCharactersBecomeUnderscores_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shared");
        QTest::newRow("slash, colon, question mark") << "INV/2025:07?.pdf" << "INV_2025_07_.pdf";
        // Nine refused characters become nine underscores, one for each.
        QTest::newRow("every refused character") << "a\\b/c:d*e?f\"g<h>i|j.pdf" << "a_b_c_d_e_f_g_h_i_j.pdf";
        QTest::newRow("tab and line feed") << "RCT\t12\n.pdf" << "RCT_12_.pdf";
        // The control characters are inserted through arg(), since a NUL inside a plain literal
        // would end the text there.
        QTest::newRow("NUL, unit separator and DEL") << QStringLiteral("R%1C%2T%3.pdf").arg(QChar(0), QChar(0x1F), QChar(0x7F))
                                                      << "R_C_T_.pdf";
        QTest::newRow("spaces, dots and dashes stay") << "CON-2025 07.v2.pdf" << "CON-2025 07.v2.pdf";
        // A run of refused characters is not shortened: three in, three out.
        QTest::newRow("only refused characters") << "<>|" << "___";
        QTest::newRow("Arabic stays") << QStringLiteral("فاتورة 12.pdf") << QStringLiteral("فاتورة 12.pdf");
        // A right-to-left override would show "INV-7\u202Efdp.exe" as "INV-7exe.pdf"; every
        // control that reorders text is dropped, the marks stay.
        QTest::newRow("right-to-left override") << QStringLiteral("INV-7\u202Efdp.exe") << "INV-7fdp.exe";
        // Dropped and not replaced: the five controls leave no underscore behind.
        QTest::newRow("embeddings and overrides")
            << QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De\u202E.pdf") << "abcde.pdf";
        QTest::newRow("isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069.pdf") << "abc.pdf";
        QTest::newRow("marks stay") << QStringLiteral("a\u200Fb\u200E.pdf") << QStringLiteral("a\u200Fb\u200E.pdf");
        // "." and ".." name folders: the save dialog would open one instead of a file.
        QTest::newRow("one dot") << "." << "_";
        QTest::newRow("two dots") << ".." << "__";
        // The override has to be dropped before the check for dots. In the other order the name
        // would pass as harmless text and end up as "..".
        QTest::newRow("two dots behind an override") << QStringLiteral("\u202E..") << "__";
        // Only names made of nothing but dots are changed; two dots in front of other text are an
        // ordinary file name.
        QTest::newRow("dots with a name stay") << "..pdf" << "..pdf";
    }
    void unsafeCharactersBecomeUnderscores()
    {
        QFETCH(QString, name);
        QFETCH(QString, shared);
        QCOMPARE(shareableFileName(name), shared);
    }

    // A document numbered as a device Windows reserves can still be saved.
    void reservedDeviceNamesGetAPrefix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shared");
        QTest::newRow("CON") << "CON.pdf" << "_CON.pdf";
        QTest::newRow("lower case") << "nul.pdf" << "_nul.pdf";
        // The part before the first dot is compared, whatever its case: "Aux.tar.pdf" is judged by
        // "Aux".
        QTest::newRow("two extensions") << "Aux.tar.pdf" << "_Aux.tar.pdf";
        QTest::newRow("COM1") << "COM1.pdf" << "_COM1.pdf";
        QTest::newRow("LPT9") << "lpt9.pdf" << "_lpt9.pdf";
        // The space before the dot is ignored in the comparison but kept in the result.
        QTest::newRow("trailing space") << "PRN .pdf" << "_PRN .pdf";
        QTest::newRow("no extension") << "CON" << "_CON";
        // Characters are replaced before the check: "CON?" has become "CON_", which is not
        // reserved, so no prefix is added.
        QTest::newRow("made reserved by a refused character") << "CON?.pdf" << "CON_.pdf";
        QTest::newRow("COM0 is not reserved") << "COM0.pdf" << "COM0.pdf";
        // The reserved ports have a single digit from 1 to 9, so COM10 is an ordinary name.
        QTest::newRow("COM10 is not reserved") << "COM10.pdf" << "COM10.pdf";
        QTest::newRow("a longer name") << "CONTRACT.pdf" << "CONTRACT.pdf";
    }
    void reservedDeviceNamesGetAPrefix()
    {
        QFETCH(QString, name);
        QFETCH(QString, shared);
        QCOMPARE(shareableFileName(name), shared);
    }

    // Two shares load the assets once and hand the sharer the bytes under the safe name.
    void twoSharesLoadTheAssetsOnce()
    {
        // Neither share is waited for, so the second starts while the asset load of the first is
        // still suspended and has to join it.
        share(bytes("%PDF-1"), QStringLiteral("INV/2025:07?.pdf"));
        share(bytes("%PDF-2"), QStringLiteral("CON.pdf"));
        QTRY_COMPARE(m_sharer->shared.size(), 2);
        QCOMPARE(assetLoads, 1);
        QCOMPARE(m_sharer->shared[0].pdf, QByteArray("%PDF-1"));
        QCOMPARE(m_sharer->shared[0].fileName, QStringLiteral("INV_2025_07_.pdf"));
        QCOMPARE(m_sharer->shared[1].fileName, QStringLiteral("_CON.pdf"));
        // A share that succeeds says nothing to the member.
        QCOMPARE(snackBar(), QString());
    }

    // A failure shows its own sentence (a network failure the kit's network text), any other error
    // the generic one.
    void aFailureShowsItsSentence_data()
    {
        QTest::addColumn<int>("step"); // 0 assets, 1 build, 2 sharer, 3 build throws
        QTest::addColumn<QString>("message");
        const VelmoraKitLocalizations &kit = lookupVelmoraKitLocalizations(QLocale(QStringLiteral("en")));
        QTest::newRow("assets") << 0 << FailureText::failureMessage(kit, assetFailure());
        QTest::newRow("build") << 1 << kit.failureNetwork();
        QTest::newRow("sharer") << 2 << kit.failureNetwork();
        // A thrown exception carries no sentence for the member, so the generic one is expected
        // and not the exception's own text.
        QTest::newRow("build throws") << 3 << "Couldn't prepare the document. Try again.";
    }
    void aFailureShowsItsSentence()
    {
        QFETCH(int, step);
        QFETCH(QString, message);
        // Set before the share starts, since the asset load reads it when it resumes.
        failAssets = step == 0;
        if (step == 2)
            m_sharer->failure = NetworkFailure::instance();
        // A build that works, replaced only in the two steps where the build itself is to fail.
        DocumentBuild build = bytes("%PDF");
        if (step == 1)
            build = [](const PdfAssets &) -> Result<QByteArray> { return Err{NetworkFailure::instance()}; };
        if (step == 3)
            build = [](const PdfAssets &) -> Result<QByteArray> { throw std::runtime_error("no room"); };
        share(build, QStringLiteral("RCT-1.pdf"));
        QTRY_VERIFY(!snackBar().isEmpty());
        QCOMPARE(snackBar(), message);
        // Holds for a failing sharer as well: it was called, but a failed attempt is not listed in
        // `shared`.
        QCOMPARE(m_sharer->shared.size(), 0);
        // A failed asset load stays failed: the next share fails the same way without loading again.
        if (step == 0) {
            // The first message has to go, or the check below would be met by it before the second
            // share has failed.
            AppSnackBar::shownOn(AppSnackBar::hostFor(m_page))->dismiss();
            share(bytes("%PDF"), QStringLiteral("RCT-2.pdf"));
            QTRY_COMPARE(snackBar(), message);
            QCOMPARE(assetLoads, 1);
        }
    }

    // The share goes on when its page closes; only the message is dropped.
    void aClosedPageGetsNoMessage()
    {
        share(bytes("%PDF"), QStringLiteral("RCT-1.pdf"));
        // Closed right after the share begins, while the assets are still loading, so everything
        // after that runs without the page.
        delete m_page;
        QTRY_COMPARE(m_sharer->shared.size(), 1);

        m_page = new AppPage(QStringLiteral("Receipts"), m_window.get());
        // The second round fails at the sharer, so there is a message to drop, which the first,
        // successful one never had.
        m_sharer->failure = NetworkFailure::instance();
        share(bytes("%PDF"), QStringLiteral("RCT-2.pdf"));
        delete m_page;
        // Keeps snackBar() from following a pointer to the deleted page.
        m_page = nullptr;
        // `attempts` counts failed calls too: one from the first share, one from this. `shared`
        // would stay at 1 and could not show that the sharer had been reached.
        QTRY_COMPARE(m_sharer->attempts, 2);
        settle(); // the failed step reaches the share's own error handling
        // Asked of the window, since the page that would have hosted the message is gone.
        QCOMPARE(AppSnackBar::shownOn(m_window.get()), nullptr);
    }

    // The real assets: the bundled fonts and logo, loaded for the build.
    void theBundledAssetsReachTheBuild()
    {
        // Only the sharer is overridden, so the asset provider runs its own load here and
        // assetsForTest is not involved.
        ProviderContainer real({documentSharerProvider.overrideWithValue(m_sharer)});
        provideContainer(m_window.get(), real);
        QString family;
        // Captures a local by reference, which holds because the test waits for the share to
        // finish before it returns.
        share([&family](const PdfAssets &assets) -> Result<QByteArray> {
                  family = assets.regular.family;
                  return Ok{QByteArray("%PDF")};
              },
              QStringLiteral("PAY-7.pdf"));
        QTRY_COMPARE(m_sharer->shared.size(), 1);
        QVERIFY(!family.isEmpty());
        // `real` ends with this function, so the window is pointed back at the container that
        // lives until cleanup.
        provideContainer(m_window.get(), *m_container);
    }

private:
    // Starts the share and returns without waiting for it; callers poll for the outcome. The page
    // is the one m_page holds at the time of the call.
    void share(DocumentBuild build, const QString &name)
    {
        fireAndForget(shareDocument(m_page, std::move(build), name), "sharing a test document");
    }
    // Empty means that no message is showing or that there is no page to show one.
    QString snackBar() const
    {
        const AppSnackBar *bar = m_page ? AppSnackBar::shownOn(AppSnackBar::hostFor(m_page)) : nullptr;
        return bar ? bar->message() : QString();
    }

    std::shared_ptr<RecordingDocumentSharer> m_sharer;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    AppPage *m_page = nullptr;
};

VELMORA_TEST_CLASS(DocumentsTest)
#include "documents_test.moc"
