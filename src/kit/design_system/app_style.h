#pragma once

#include <QProxyStyle>

class QScrollArea;

namespace velmora {

// The kit's Qt style: Fusion underneath, with the kit's timings and what Qt's own widgets show
// inside the kit drawn in the token colours: check boxes and radio buttons, no dotted focus
// frames, "•" for hidden passwords, thin scroll bars, tooltips and the context menus of Qt's
// editors. The program sets no style sheet: a style sheet puts a style-sheet style between every
// widget and this style, which matches rules and keeps caches for every widget polished.
class AppStyle final : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    // A scroll area that lets what is behind it show (no frame, no filled viewport): the scroll
    // areas inside pages, form sheets and chip rows get it when polished; a kit view that scrolls
    // on another ground calls it on its own.
    static void makeScrollAreaClear(QScrollArea *scrollArea);

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

} // namespace velmora
