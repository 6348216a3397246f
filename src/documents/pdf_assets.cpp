/*
 * Loads the logo and four fonts through a reader function, registers the fonts with Qt and hands
 * out one finished, read-only set of assets. `theme` then picks from that set the fonts for a
 * document's direction.
 */
#include "documents/pdf_assets.h"

#include "assets/assets.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

namespace velmora {

namespace {

const QString kLogoPath = QStringLiteral("brand/velmora_events_logo.png");

Err missing(const QString &path)
{
    return Err{UnknownFailure::make(QStringLiteral("PDF_ASSET_MISSING"),
                                    QStringLiteral("Missing or unreadable asset: ") + path)};
}

// Registers a font's bytes once per process and gives its family; empty when Qt cannot read it.
QString registeredFamily(const QByteArray &bytes)
{
    // Keyed by the font's full bytes, so loading the assets again reuses the family instead of
    // registering it twice. A font that fails is not stored and is tried again on the next load.
    static QHash<QByteArray, QString> families;
    const auto found = families.constFind(bytes);
    if (found != families.constEnd())
        return *found;
    // Qt returns -1 when it cannot read the data.
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        return {};
    families.insert(bytes, names.first());
    return names.first();
}

} // namespace

// `fromRgba` takes the alpha in the highest byte, so the leading FF makes the colour opaque.
BrandColors eventsColors() { return {QColor::fromRgba(0xFF1B6B78), QColor::fromRgba(0xFFEBF5F6)}; }

QColor pdfMutedColor() { return QColor::fromRgba(0xFF5C7174); }

QColor pdfLineColor() { return QColor::fromRgba(0xFFE3E9E9); }

Result<std::shared_ptr<const PdfAssets>> PdfAssets::load() { return load(&assets::read); }

Result<std::shared_ptr<const PdfAssets>> PdfAssets::load(const AssetReader &read)
{
    auto loaded = std::make_shared<PdfAssets>();

    const QByteArray logoBytes = read(kLogoPath);
    // An empty read and undecodable data end in the same failure.
    if (logoBytes.isEmpty() || !loaded->logo.loadFromData(logoBytes, "PNG"))
        return missing(kLogoPath);

    struct FontAsset {
        QString path;
        int weight;
        PdfFont *target;
    };
    // Each entry points at the field it fills in the object being built.
    const FontAsset fonts[] = {
        {QStringLiteral("fonts/poppins/Poppins-Regular.ttf"), QFont::Normal, &loaded->regular},
        {QStringLiteral("fonts/poppins/Poppins-SemiBold.ttf"), QFont::DemiBold, &loaded->semiBold},
        {QStringLiteral("fonts/amiri/Amiri-Regular.ttf"), QFont::Normal, &loaded->arabicRegular},
        {QStringLiteral("fonts/amiri/Amiri-Bold.ttf"), QFont::Bold, &loaded->arabicBold},
    };
    for (const FontAsset &font : fonts) {
        const QByteArray bytes = read(font.path);
        const QString family = bytes.isEmpty() ? QString() : registeredFamily(bytes);
        // Leaving here drops the half-filled object, but fonts registered so far stay registered.
        if (family.isEmpty())
            return missing(font.path);
        *font.target = PdfFont{family, font.weight};
    }

    loaded->logoRatio = kLogoRatio;
    // Points to pixels at 300 dpi: 28 * 2.5412 * 300 / 72 is about 296.5, cut to 296. A logo no
    // wider than that is kept as it is, never enlarged.
    const int logoPixels = int(kDocumentLogoHeight * kLogoRatio * 300 / 72);
    loaded->documentLogo = loaded->logo.width() > logoPixels
        ? loaded->logo.scaledToWidth(logoPixels, Qt::SmoothTransformation)
        : loaded->logo;
    loaded->brand = eventsColors();
    return Ok{std::shared_ptr<const PdfAssets>(std::move(loaded))};
}

PdfTheme PdfAssets::theme(bool rightToLeft) const
{
    PdfTheme theme;
    // Both weights of the other family serve as fallbacks, the regular one first, whichever weight
    // is in use.
    if (rightToLeft) {
        theme.base = arabicRegular;
        theme.bold = arabicBold;
        theme.fallbacks = {regular, semiBold};
    } else {
        theme.base = regular;
        theme.bold = semiBold;
        theme.fallbacks = {arabicRegular, arabicBold};
    }
    theme.brand = brand;
    return theme;
}

} // namespace velmora
