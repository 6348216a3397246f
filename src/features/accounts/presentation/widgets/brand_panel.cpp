#include "features/accounts/presentation/widgets/brand_panel.h"

#include "i18n/app_texts/accounts_texts.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand.h"
#include "kit/design_system/velmora_brand_marks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {
constexpr int contentMargin = 64;
constexpr int watermarkSize = 420;
constexpr int messageWidth = 520;
constexpr double headlineSize = 40; // larger than the display style: the panel's one big line

// A white circle at low opacity with the accent check inside: the mark of a check row.
class CheckDot final : public QWidget {
public:
    explicit CheckDot(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(24, 24); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0x26FFFFFF));
        p.drawEllipse(QRectF(rect()));
        AppIcon::check().paint(p, QRectF(rect()), 14, VelmoraBrand::of(this).accentLight, this);
    }
};

// The short accent rule above the headline, with fully rounded ends.
class AccentRule final : public QWidget {
public:
    explicit AccentRule(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(48, 3); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(VelmoraBrand::of(this).accent);
        p.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
    }
};

// The content column: at least as tall as the panel less its margins, so the message stands in
// the middle.
class PanelContent final : public QWidget {
public:
    explicit PanelContent(QScrollArea *scroll) : m_scroll(scroll) {}
    QSize minimumSizeHint() const override
    {
        QSize size = QWidget::minimumSizeHint();
        size.setHeight(std::max(size.height(), m_scroll->viewport()->height()));
        return size;
    }

private:
    QScrollArea *m_scroll;
};
} // namespace

BrandPanel::BrandPanel(QWidget *parent)
    : QWidget(parent),
      m_watermark(new VelmoraEventsWatermark(watermarkSize, QColor::fromRgba(0x0FFFFFFF), this)),
      m_logo(new VelmoraEventsLogo(64.0, std::nullopt, true)),
      m_headline(new AppText(QString(), AppTextStyle::displayLarge)),
      m_tagline(new AppText(QString(), AppTextStyle::bodyLarge))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // nothing in the panel takes the keyboard
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *content = new PanelContent(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(contentMargin, contentMargin, contentMargin, contentMargin);
    column->setSpacing(0);
    column->addWidget(m_logo, 0, Qt::AlignLeading | Qt::AlignTop);
    column->addStretch(1);

    auto *message = new QWidget;
    message->setMaximumWidth(messageWidth);
    auto *block = new QVBoxLayout(message);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    block->addWidget(new AccentRule, 0, Qt::AlignLeading);
    block->addSpacing(AppGaps::xxl);
    m_headline->setSize(headlineSize);
    m_headline->setColor(AppColors::color(AppColors::white));
    m_headline->setHeading(true);
    block->addWidget(m_headline);
    block->addSpacing(AppGaps::xl);
    m_tagline->setColor(VelmoraBrand::of(this).brandMuted);
    block->addWidget(m_tagline);
    block->addSpacing(AppGaps::xxxl);
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(AppGaps::l);
        row->addWidget(new CheckDot, 0, Qt::AlignTop);
        auto *text = new AppText(QString(), AppTextStyle::bodyLarge);
        text->setColor(AppColors::color(AppColors::white));
        row->addWidget(text, 1);
        m_points.append(text);
        block->addLayout(row);
        block->addSpacing(AppGaps::l);
    }
    // At the start side, as wide as the panel allows up to its maximum. (Placed by an alignment, the
    // block would be as wide as its unwrapped lines ask while its height was worked out for the
    // panel's width: a wrapped headline lost its last line.)
    message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *messageRow = new QHBoxLayout;
    messageRow->setContentsMargins(0, 0, 0, 0);
    messageRow->addWidget(message, 1);
    messageRow->addStretch(0);
    column->addLayout(messageRow);
    column->addStretch(1);

    scroll->setWidget(content);
    content->setAutoFillBackground(false); // the scroll area turned it on: the gradient shows
    m_watermark->lower();
    retranslate();
}

void BrandPanel::retranslate()
{
    const AccountsTexts &texts = AccountsTexts::of(this);
    m_headline->setText(texts.authBrandHeadline());
    m_tagline->setText(texts.authBrandTagline());
    m_points[0]->setText(texts.authBrandPointCalendar());
    m_points[1]->setText(texts.authBrandPointQuotes());
    m_points[2]->setText(texts.authBrandPointTeam());
}

void BrandPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeWatermark();
        update();
    }
}

void BrandPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeWatermark();
}

void BrandPanel::placeWatermark()
{
    // Over the bottom-end corner: 80 beyond the end edge and 60 below the bottom edge.
    const int y = height() - watermarkSize + 60;
    const int x = layoutDirection() == Qt::RightToLeft ? -80 : width() - watermarkSize + 80;
    m_watermark->setGeometry(x, y, watermarkSize, watermarkSize);
    m_watermark->lower();
}

void BrandPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const VelmoraBrand &brand = VelmoraBrand::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // From the top-start corner to the bottom-end corner.
    QLinearGradient gradient(rtl ? QPointF(width(), 0) : QPointF(0, 0), rtl ? QPointF(0, height()) : QPointF(width(), height()));
    gradient.setColorAt(0, brand.brand);
    gradient.setColorAt(0.5, brand.brandDark);
    gradient.setColorAt(1, brand.brandDeep);
    p.fillRect(rect(), gradient);
}

} // namespace velmora
