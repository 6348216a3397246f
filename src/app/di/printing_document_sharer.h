#pragma once

#include "documents/document_sharer.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QPrinter;

namespace velmora {

// The desktop's document sharing: a small menu over the member's current page offers
// "Save as…" (a save dialog starting at the file name in the documents folder, then the file written
// as a whole) and "Print…" (the print dialog, then every page rendered by Qt PDF onto the chosen
// printer). Dismissing the menu or a dialog ends the share without an error. It holds no state.
class PrintingDocumentSharer final : public DocumentSharer {
public:
    enum class Way { saveAs, print };

    // The steps that meet the user, replaceable in tests. Each is given the view the share was
    // asked from (still on screen when called) and gives absent or false when the user cancelled.
    struct Steps {
        // The view whose page the choice opens over (the focused view of the active window when
        // empty).
        std::function<QWidget *()> context;
        std::function<QCoro::Task<std::optional<Way>>(QWidget *context)> chooseWay;
        std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString suggestedPath)> choosePath;
        std::function<QCoro::Task<bool>(QWidget *context, QPrinter *printer)> setUpPrinter;
    };

    // Steps left empty are the real ones.
    explicit PrintingDocumentSharer(Steps steps = {});

    QCoro::Task<void> share(QByteArray pdf, QString fileName) override;

    // The real steps: the in-window menu, the save dialog and the print dialog.
    static QCoro::Task<std::optional<Way>> menu(QWidget *context);
    static QCoro::Task<std::optional<QString>> saveDialog(QWidget *context, QString suggestedPath);
    static QCoro::Task<bool> printDialog(QWidget *context, QPrinter *printer);
    static QWidget *currentPageView();

private:
    Steps m_steps;
};

} // namespace velmora
