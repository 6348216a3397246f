/*
 * Paints a round avatar by hand: the photo once the loader has it, otherwise up to two initials,
 * over a soft fill. A new address, a new size and the widget being shown all lead to requestPhoto,
 * which asks the loader for the picture. The loader's changed signal then repaints, and paintEvent
 * asks shows() afresh which look applies. The look is not stored: m_photoUrl and the loader's
 * state decide it together.
 */
#include "kit/design_system/app_avatar.h"

#include "kit/design_system/app_image.h"
#include "kit/design_system/app_theme.h"
#include "kit/design_system/app_typography.h"
#include "kit/design_system/velmora_brand.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace velmora {

AppAvatar::AppAvatar(const QString &name, const QString &photoUrl, int size, QWidget *parent)
    : QWidget(parent), m_name(name), m_photoUrl(photoUrl), m_size(size), m_loader(new AppImageLoader(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(size, size);
    // The photo arrives after the request has returned, so the repaint hangs on the loader's
    // signal. update is overloaded; qOverload<> picks the form without arguments.
    connect(m_loader, &AppImageLoader::changed, this, qOverload<>(&QWidget::update));
}

void AppAvatar::setName(const QString &name)
{
    m_name = name;
    update();
}

void AppAvatar::setPhotoUrl(const QString &url)
{
    if (url == m_photoUrl)
        return;
    m_photoUrl = url;
    requestPhoto();
    update();
}

void AppAvatar::setAvatarSize(int size)
{
    m_size = size;
    setFixedSize(size, size);
    // The request carries the size, so a new size asks for the photo again.
    requestPhoto();
    update();
}

// "blue river cafe" gives "BR" and a single word gives one initial. A blank name gives an empty
// string, which paintEvent takes as nothing to draw.
QString AppAvatar::initialsOf(const QString &name)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = name.trimmed().split(spaces, Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        const QString &word = words[i];
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = graphemes.toNextBoundary();
        // Upper-casing can lengthen the text (ß becomes SS), so an initial is a string and not one
        // character.
        const QString initial = word.left(end > 0 ? end : word.size()).toUpper();
        // Two letters of a joining script (Arabic) would join into a word: a thin space keeps the
        // initials apart, as a reader writes them.
        if (!initials.isEmpty() && initials.front().joiningType() == QChar::Joining_Dual
            && initial.front().joiningType() != QChar::Joining_None
            && initial.front().joiningType() != QChar::Joining_Transparent)
            initials += QChar(0x2009);
        initials += initial;
    }
    return initials;
}

// The address is tested first: without one the initials show, whatever state the loader is in.
AppAvatar::Shows AppAvatar::shows() const
{
    if (m_photoUrl.trimmed().isEmpty())
        return Shows::initials;
    switch (m_loader->state()) {
    case AppImageLoader::State::ready: return Shows::photo;
    case AppImageLoader::State::failed:
    case AppImageLoader::State::none: return Shows::initials;
    case AppImageLoader::State::loading: return Shows::fill;
    }
    return Shows::initials;
}

// A hidden avatar requests nothing; showEvent calls this again, when Qt already counts the widget
// as visible. A blank address clears the loader even while hidden.
void AppAvatar::requestPhoto()
{
    if (m_photoUrl.trimmed().isEmpty()) {
        m_loader->clear();
        return;
    }
    if (isVisible())
        m_loader->request(m_photoUrl, m_size, true);
}

void AppAvatar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    requestPhoto();
}

void AppAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    QPainterPath clip;
    clip.addEllipse(circle);
    // From here on all drawing is cut to the circle, which makes the square fill and the photo
    // round.
    p.setClipPath(clip);
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    p.fillRect(circle, brand.brandSoft);
    switch (shows()) {
    case Shows::photo:
        AppImage::paintImage(p, circle, m_loader->image(), AppImageFit::cover);
        return;
    case Shows::fill:
        return;
    case Shows::initials:
        break;
    }
    const QString text = initials();
    if (text.isEmpty())
        return;
    QFont font = AppTypography::font(AppTextStyle::labelMedium);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    // At size 40 and text scale 1 this is 14.4, rounded to 14. The floor of 1 is there because Qt
    // refuses a pixel size of zero.
    font.setPixelSize(std::max(1, int(std::lround(0.36 * m_size * AppTheme::current().textScale))));
    const QRectF inset = circle.adjusted(0.14 * m_size, 0.14 * m_size, -0.14 * m_size, -0.14 * m_size);
    QFontMetricsF metrics(font);
    const QRectF bounds = metrics.tightBoundingRect(text);
    // Ink can reach past the advance width, so the wider of the two has to fit.
    const double natural = std::max(metrics.horizontalAdvance(text), bounds.width());
    // Scaled down, never up, when the initials are wider or taller than the inset box.
    const double scale = std::min({1.0, inset.width() / std::max(1.0, natural), inset.height() / std::max(1.0, metrics.height())});
    p.setPen(brand.brandDark);
    // With the origin at the circle's centre the text shrinks around that point: initials 36 wide
    // in the 28.8 inset of size 40 are drawn at 0.8.
    p.translate(inset.center());
    p.scale(scale, scale);
    p.setFont(font);
    const QRectF box(-natural / 2 - 2, -metrics.height() / 2, natural + 4, metrics.height());
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace velmora
