#pragma once

#include <QCoro/QCoroTask>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

namespace velmora {

// The product logo (the mark and the wordmark), drawn from the bundled PNG at a height — 40 when
// neither a height nor a width is given, width / 2.54122621564482 when a width is — and as wide
// as the logo's ratio, fitted inside and scaled down when the space is smaller. On dark ground
// (`onDark`) every pixel is white, keeping its transparency. Announced as one image labelled
// "Velmora Events".
class VelmoraEventsLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr double aspectRatio = 2.54122621564482;

    explicit VelmoraEventsLogo(std::optional<double> height = std::nullopt, std::optional<double> width = std::nullopt,
                               bool onDark = false, QWidget *parent = nullptr);

    // The height and width it asks for.
    double logoHeight() const;
    double logoWidth() const { return logoHeight() * aspectRatio; }
    bool isOnDark() const { return m_onDark; }

    // Decodes the logo the first screen draws (its smaller rendition) once, off the UI thread:
    // completes when it (or an error) is there, and never fails.
    static QCoro::Task<void> precache();
    // The decoded logo image (loaded on first use when not precached); null if it cannot be read.
    static QImage image();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {1, 1}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_height;
    std::optional<double> m_width;
    bool m_onDark;
};

// The square product mark, `size` across (36) with corners of radius 9, announced as one image
// with `label` (the product name).
class VelmoraEventsMark : public QWidget {
    Q_OBJECT
public:
    explicit VelmoraEventsMark(int size = 36, const QString &label = QStringLiteral("Velmora Events"),
                               QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
};

// The brand watermark: the mark's silhouette, `size` across (420), every pixel in `color` (white
// at alpha 0x0F) keeping its transparency. Hidden from assistive technology and from the mouse.
class VelmoraEventsWatermark : public QWidget {
    Q_OBJECT
public:
    explicit VelmoraEventsWatermark(int size = 420, QColor color = QColor::fromRgba(0x0FFFFFFF), QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QColor m_color;
};

// A bundled brand image (a path under ":/assets/"), decoded once.
QImage velmoraBrandImage(const QString &asset);
// `image` with every pixel in `color`, keeping each pixel's transparency.
QImage tintedImage(const QImage &image, const QColor &color);

} // namespace velmora
