// The pay slip page's share step on the program's own bindings and the demo backend: the issuer as
// known at that moment (the loaded settings with their tax number, else the session's organization,
// else nobody), the file name from the slip's number made safe, the document in the page's
// language, and a failure shown as a snack bar.

#include "documents/document_providers.h"
#include "documents/pdf_probe.h"
#include "features/payroll/presentation/payslip_pdf_share.h"
#include "features/settings/presentation/settings_state.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/snack_bar.h"
#include "payslip_samples.h"
#include "shared/widgets/widget_world.h"
#include "support/recording_sharer.h"

#include <QVBoxLayout>

using namespace velmora;
using namespace velmora::test;

class PayslipPdfShareTest : public QObject {
    Q_OBJECT
private:
    void open(const QString &language)
    {
        m_world = std::make_unique<WidgetWorld>(language);
        m_sharer = std::make_shared<RecordingDocumentSharer>();
        m_container = std::make_unique<ProviderContainer>(m_world->overrides(
            {documentSharerProvider.overrideWithValue(std::shared_ptr<DocumentSharer>(m_sharer))}));
        m_window = windowWith(*m_container, language, 800, 600);
        m_page = new QWidget(m_window.get());
        auto *column = new QVBoxLayout(m_window.get());
        column->addWidget(m_page);
    }

    QString snackOnPage() const
    {
        AppSnackBar *snack = AppSnackBar::shownOn(AppSnackBar::hostFor(m_page));
        return snack ? snack->message() : QString();
    }

private Q_SLOTS:
    void cleanup()
    {
        m_settingsWatch.reset();
        m_window.reset();
        m_container.reset();
        m_world.reset();
    }

    // Who issues the slip: only what is at hand when sharing, and sharing loads nothing itself.
    void theIssuerOfTheMoment_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("settingsLoaded");
        QTest::addColumn<QString>("sessionOrganization");
        QTest::addColumn<QString>("issuerWord");
        QTest::addColumn<QString>("otherWord");
        QTest::addColumn<bool>("taxNumber");
        // The demo's settings name "Al Noor Event Halls"; the session names its own organization.
        QTest::newRow("loaded settings") << "en" << true << "Session Halls" << "Event" << "Session" << true;
        QTest::newRow("loaded settings, Arabic") << "ar" << true << "Session Halls" << "Event" << "Session" << true;
        QTest::newRow("settings not loaded: the session's organization") << "en" << false << "Session Halls"
                                                                         << "Session" << "Event" << false;
        QTest::newRow("neither: no issuer") << "en" << false << QString() << QString() << "Halls" << false;
    }
    void theIssuerOfTheMoment()
    {
        QFETCH(QString, language);
        QFETCH(bool, settingsLoaded);
        QFETCH(QString, sessionOrganization);
        QFETCH(QString, issuerWord);
        QFETCH(QString, otherWord);
        QFETCH(bool, taxNumber);
        open(language);
        AuthSession session = demoSession();
        if (sessionOrganization.isNull())
            session.organization.reset();
        else
            session.organization->name = sessionOrganization;
        m_container->read(widgetSessionForTest.notifier()).set(session);
        if (settingsLoaded) {
            // The payslip page keeps the settings alive while it is shown.
            m_settingsWatch = std::make_unique<ProviderSubscription>(
                m_container->listen(organizationSettingsProvider, [](const AsyncValue<OrganizationSettings> &) {}));
            QTRY_VERIFY(m_container->read(organizationSettingsProvider).hasValue());
        }
        const int settingsReads = m_world->app.requests("GET", QStringLiteral("/settings/organization"));

        Payslip slip = samplePayslip();
        slip.summary.number = QStringLiteral("PS/2026:0007");
        sharePayslipPdf(m_page, slip);
        // The step returns at once; the document follows.
        QVERIFY(m_sharer->shared.isEmpty());
        QTRY_COMPARE(m_sharer->shared.size(), 1);
        QCOMPARE(m_sharer->shared.first().fileName, QStringLiteral("PS_2026_0007.pdf"));
        QCOMPARE(m_world->app.requests("GET", QStringLiteral("/settings/organization")), settingsReads);
        QVERIFY(snackOnPage().isEmpty());

        const QString issuedBy = settingsLoaded ? QStringLiteral("settings")
                                 : sessionOrganization.isNull() ? QStringLiteral("nobody") : QStringLiteral("session");
        PdfProbe probe(m_sharer->shared.first().pdf, QStringLiteral("shared_payslip_%1_%2").arg(issuedBy, language));
        QVERIFY2(probe.ok(), qPrintable(probe.error()));
        QCOMPARE(probe.info().value(QStringLiteral("Title")), QStringLiteral("PS/2026:0007"));
        const QString text = probe.allText();
        QVERIFY(text.contains(language == QLatin1String("ar") ? QStringLiteral("قسيمة") : QStringLiteral("slip")));
        if (!issuerWord.isEmpty())
            QVERIFY2(probe.page(1).contains(issuerWord), qPrintable(issuerWord));
        QVERIFY2(!text.contains(otherWord), qPrintable(otherWord));
        QCOMPARE(text.contains(QStringLiteral("310245678900003")), taxNumber);
    }

    // A failure to share is a snack bar with its sentence on the page.
    void aFailureIsASnackBar()
    {
        open(QStringLiteral("en"));
        m_sharer->failure = NetworkFailure::instance();
        sharePayslipPdf(m_page, samplePayslip());
        QTRY_VERIFY(!snackOnPage().isEmpty());
        QCOMPARE(snackOnPage(), VelmoraKitLocalizations::of(m_page).failureNetwork());
        QVERIFY(m_sharer->shared.isEmpty());
    }

private:
    std::unique_ptr<WidgetWorld> m_world;
    std::shared_ptr<RecordingDocumentSharer> m_sharer;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<ProviderSubscription> m_settingsWatch;
    std::unique_ptr<QWidget> m_window;
    QWidget *m_page = nullptr;
};

VELMORA_TEST_CLASS(PayslipPdfShareTest)
#include "payslip_pdf_share_test.moc"
