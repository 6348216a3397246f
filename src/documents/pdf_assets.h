#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace velmora {

// One font face registered with the application's font database.
struct PdfFont {
    QString family;
    int weight = 400; // QFont::Weight
    friend bool operator==(const PdfFont &, const PdfFont &) = default;
};

// The two brand colours of the documents.
struct BrandColors {
    QColor primary; // the header rule and the issuer's name
    QColor light;   // the background of table header rows
};

// The brand colours of Velmora Events, the default of every document.
BrandColors eventsColors();

// Fixed colours of every document.
QColor pdfMutedColor(); // labels of facts, number and subtitle lines, the footer
QColor pdfLineColor();  // table rules

// The fonts and colours of one document.
struct PdfTheme {
    PdfFont base;
    PdfFont bold;
    // Fonts asked, in order, for a character the font in use cannot show.
    QList<PdfFont> fallbacks;
    BrandColors brand = eventsColors();
};

// Reads one bundled asset by its path under the assets folder; empty when it is missing.
using AssetReader = std::function<QByteArray(const QString &path)>;

// What every document needs: fonts, logo and brand colours. Loaded once and shared by every
// document built during the run.
class PdfAssets {
public:
    static constexpr qreal kLogoRatio = 2.54122621564482; // 1202 / 473
    // The logo's height in a document, in points.
    static constexpr qreal kDocumentLogoHeight = 28;

    PdfFont regular;       // Poppins Regular
    PdfFont semiBold;      // Poppins SemiBold
    PdfFont arabicRegular; // Amiri Regular
    PdfFont arabicBold;    // Amiri Bold
    QImage logo;
    // The logo as documents draw it: a copy about 300 dpi at its drawn height, which keeps the
    // files small. Scaled once here rather than for every document.
    QImage documentLogo;
    qreal logoRatio = kLogoRatio;
    BrandColors brand = eventsColors();

    // Reads the logo and the four fonts from the bundled assets and registers the fonts. Fails with
    // code "PDF_ASSET_MISSING" naming the first asset that is missing or unreadable.
    static Result<std::shared_ptr<const PdfAssets>> load();
    static Result<std::shared_ptr<const PdfAssets>> load(const AssetReader &read);

    // The theme of a document of the given direction: Poppins first for left to right, Amiri
    // first for right to left, the other family as fallback.
    PdfTheme theme(bool rightToLeft) const;
};

} // namespace velmora
