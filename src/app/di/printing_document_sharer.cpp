/*
 * Shares a finished PDF by letting the user either save it to a file or print it. `share` runs the
 * whole flow and waits at each step for the user; the steps are replaceable functions, with the
 * menu, the save dialog and the print dialog below as defaults. Each dialog turns its signals into
 * a future through a `Completer`, and closing or losing a dialog counts as a cancel, which ends
 * the share quietly.
 */
#include "app/di/printing_document_sharer.h"

#include "i18n/app_texts/app_localizations.h"
#include "platform/async/shared_future.h"
#include "platform/printing/pdf_output.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_overlay.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>

#include <memory>

namespace velmora {

PrintingDocumentSharer::PrintingDocumentSharer(Steps steps) : m_steps(std::move(steps))
{
    // An unset step falls back to the real dialog, so a test can replace just one. `context` gets
    // no default here; `share` handles its absence.
    if (!m_steps.chooseWay)
        m_steps.chooseWay = &PrintingDocumentSharer::menu;
    if (!m_steps.choosePath)
        m_steps.choosePath = &PrintingDocumentSharer::saveDialog;
    if (!m_steps.setUpPrinter)
        m_steps.setUpPrinter = &PrintingDocumentSharer::printDialog;
}

QCoro::Task<void> PrintingDocumentSharer::share(QByteArray pdf, QString fileName)
{
    // A copy: the sharer may go while the user chooses.
    const Steps steps = m_steps;
    // The choice opens over the page the member is on (the share was asked from it).
    const QPointer<QWidget> view(steps.context ? steps.context() : currentPageView());
    // With no active window there is nowhere to open the menu, so nothing is shared and no error
    // is raised.
    if (!view)
        co_return;
    const std::optional<Way> way = co_await steps.chooseWay(view.data());
    // The page may have been closed while the menu was open; the `QPointer` is then null, and the
    // next dialog would have no parent.
    if (!way || !view)
        co_return;

    if (*way == Way::saveAs) {
        const QString suggested = suggestedPdfPath(fileName);
        const std::optional<QString> path = co_await steps.choosePath(view.data(), suggested);
        if (path && !path->isEmpty())
            writePdfFile(*path, pdf);
        co_return;
    }

    // Runs before a printer is made or a dialog shown, so an error thrown here ends the share
    // early.
    checkPrintablePdf(pdf);
    // Kept in this coroutine's frame, because the dialog receives only a raw pointer and the
    // printer must outlive it.
    const std::shared_ptr<QPrinter> printer = makePrinter(fileName);
    const bool ready = co_await steps.setUpPrinter(view.data(), printer.get());
    if (ready)
        printPdf(*printer, pdf);
}

QWidget *PrintingDocumentSharer::currentPageView()
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    // The focused view inside the window belongs to the page the member works on; without one,
    // the window itself.
    QWidget *focus = window->focusWidget();
    return focus ? focus : window;
}

QCoro::Task<std::optional<PrintingDocumentSharer::Way>> PrintingDocumentSharer::menu(QWidget *context)
{
    const AppLocalizations &texts = AppLocalizations::of(context);
    auto *list = new AppMenuList({texts.documentSaveAs(), texts.documentPrint()}, -1);
    AppOverlayRoute *route = openAppOverlay(context, list, AppOverlayKind::popup, context);
    const AppOverlayResult result = route->result();
    const std::any chosen = co_await result;
    // Closing the menu without a choice leaves no index. Otherwise the index follows the order of
    // the list above: 0 is save, 1 is print, so reordering the texts means changing the mapping
    // below.
    const std::optional<int> index = detail::overlayValueAs<int>(chosen);
    if (!index)
        co_return std::nullopt;
    co_return *index == 0 ? Way::saveAs : Way::print;
}

QCoro::Task<std::optional<QString>> PrintingDocumentSharer::saveDialog(QWidget *context, QString suggestedPath)
{
    auto *dialog = new QFileDialog(context->window(), QString(), suggestedPath, QStringLiteral("PDF (*.pdf)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(suggestedPath);
    auto chosen = std::make_shared<Completer<std::optional<QString>>>();
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen](int result) {
        const QStringList files = dialog->selectedFiles();
        chosen->complete(result == QDialog::Accepted && !files.isEmpty() ? std::optional<QString>(files.first())
                                                                          : std::nullopt);
        dialog->deleteLater();
    });
    // A dialog that goes with its window counts as cancelled.
    QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen->complete(std::nullopt); });
    const SharedFuture<std::optional<QString>> future = chosen->future();
    // `open` returns at once, unlike `exec`, so no nested event loop runs; the answer arrives
    // through the future.
    dialog->open();
    co_return co_await future;
}

QCoro::Task<bool> PrintingDocumentSharer::printDialog(QWidget *context, QPrinter *printer)
{
    QDialog *dialog = makePrintDialog(printer, context->window());
    auto accepted = std::make_shared<Completer<bool>>();
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, accepted](int result) {
        accepted->complete(result == QDialog::Accepted);
        dialog->deleteLater();
    });
    // Takes no context object and captures only the completer, since the dialog is already being
    // destroyed when this runs.
    QObject::connect(dialog, &QObject::destroyed, [accepted] { accepted->complete(false); });
    const SharedFuture<bool> future = accepted->future();
    dialog->open();
    co_return co_await future;
}

} // namespace velmora
