#pragma once

#include <QProxyStyle>

namespace velmora {

// The kit's Qt style: Fusion underneath, with the kit's timings and the few primitives that a
// style sheet cannot draw well (check boxes and radio buttons in the token colours, no dotted
// focus frames, "•" for hidden passwords).
class AppStyle final : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace velmora
