#pragma once

#include <QWidget>

namespace velmora {

class AppText;
class VelmoraEventsLogo;
class VelmoraEventsWatermark;

// The start side of the wide account pages: a brand gradient from the top-start to the bottom-end
// corner, the product watermark hanging over the bottom-end corner, and, scrolling when it does not
// fit, the white logo at the top and the message in the middle — an accent rule, the headline, the
// tagline and three check rows.
class BrandPanel : public QWidget {
    Q_OBJECT
public:
    explicit BrandPanel(QWidget *parent = nullptr);

    AppText *headline() const { return m_headline; }
    AppText *tagline() const { return m_tagline; }
    const QList<AppText *> &points() const { return m_points; }
    VelmoraEventsWatermark *watermark() const { return m_watermark; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void placeWatermark();

    VelmoraEventsWatermark *m_watermark;
    VelmoraEventsLogo *m_logo;
    AppText *m_headline;
    AppText *m_tagline;
    QList<AppText *> m_points;
};

} // namespace velmora
