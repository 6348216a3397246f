#pragma once

#include <QColor>

class QWidget;

namespace velmora {

// The colour tone of a status view (badge, fact, stat tile, amount row, progress bar, notice).
enum class AppTone { neutral, brand, accent, success, warning, error, info };

struct AppTones {
    // The pair the tone holds.
    static QColor heldForeground(AppTone tone);
    static QColor heldBackground(AppTone tone);

    // The tone's colours for a view: the held pair, except that `brand` takes the theme brand's
    // `brandDark`/`brandSoft` and `accent` its `accentDark`/`accentSoft`.
    static QColor foregroundOf(AppTone tone, const QWidget *view);
    static QColor backgroundOf(AppTone tone, const QWidget *view);
};

} // namespace velmora
