#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationBrand.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidDeskGlyph.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr int kBrandMarkSize = 20;
constexpr int kBrandMarkSpacing = 7;
constexpr int kBrandTextSpacing = 6;
constexpr int kBrandVerticalPadding = 3;
// The keyboard ring runs along the brand's edge, two points wide: the version text ends this far inside the edge,
// taken from the gap before it, so the ring's line never passes under its last letters.
constexpr int kBrandRingClearance = 2;
constexpr double kNameOpacity = 1.0;
constexpr double kVersionOpacity = 0.9;
// On the pale artworks the version is drawn opaque: at 0.9 it no longer reads on the mid-toned corner.
constexpr double kVersionOpacityOnPale = 1.0;

/// The brand stands straight on the artwork: white on the deep ones, the look's darkened ink on the pale ones.
QColor brandColour(const QWidget *brand)
{
    return WorkbenchFluidAssets::chromeInk(WorkbenchEnvironment::of(brand).palette());
}

double versionOpacity(const QWidget *brand)
{
    return WorkbenchFluidAssets::paleBehindChrome(WorkbenchEnvironment::of(brand).appearance) ? kVersionOpacityOnPale
                                                                                              : kVersionOpacity;
}

void setBrandColour(QLabel *label, QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

QLabel *makeBrandLabel(const QString &text, int pixelSize, QFont::Weight weight, double letterSpacing, double opacity,
                       QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    label->setFont(font);
    setBrandColour(label, brandColour(parent), opacity);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->resize(label->sizeHint());
    return label;
}

} // namespace

WorkbenchFluidNavigationBrand::WorkbenchFluidNavigationBrand(const QString &versionText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("window-brand"));
    setAccessibleName(QStringLiteral("Quorvel ") + versionText);
    m_name = makeBrandLabel(QStringLiteral("Quorvel"), 14, QFont::Medium, 0.25, kNameOpacity, this);
    m_version = makeBrandLabel(versionText, 10, QFont::Normal, 0, kVersionOpacity, this);
    m_version->setObjectName(QStringLiteral("qz.home.version"));
    m_version->setAccessibleName(versionText);
    setBrandColour(m_version, brandColour(this), versionOpacity(this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layoutLabels();
}

QSize WorkbenchFluidNavigationBrand::sizeHint() const
{
    const QFontMetricsF name(m_name->font());
    const QFontMetricsF version(m_version->font());
    const double ascent = std::max(name.ascent(), version.ascent());
    const double descent = std::max(name.descent(), version.descent());
    const double textHeight = ascent + descent;
    const double width = kBrandMarkSize + kBrandMarkSpacing + m_name->sizeHint().width() + kBrandTextSpacing +
                         m_version->sizeHint().width();
    const double height = std::max<double>(kBrandMarkSize, textHeight) + 2 * kBrandVerticalPadding;
    return {int(std::ceil(width)), int(std::ceil(height))};
}

bool WorkbenchFluidNavigationBrand::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange) {
        const QColor colour = brandColour(this);
        setBrandColour(m_name, colour, kNameOpacity);
        setBrandColour(m_version, colour, versionOpacity(this));
        update();
    }
    return QWidget::event(event);
}

void WorkbenchFluidNavigationBrand::resizeEvent(QResizeEvent *)
{
    layoutLabels();
}

void WorkbenchFluidNavigationBrand::layoutLabels()
{
    // Both texts sit on one baseline; the row is centred vertically in the brand.
    const QFontMetricsF nameMetrics(m_name->font());
    const QFontMetricsF versionMetrics(m_version->font());
    const double ascent = std::max(nameMetrics.ascent(), versionMetrics.ascent());
    const double descent = std::max(nameMetrics.descent(), versionMetrics.descent());
    const double baseline = height() / 2.0 - (ascent + descent) / 2.0 + ascent;
    const QSize nameSize = m_name->sizeHint();
    const QSize versionSize = m_version->sizeHint();
    // A label draws its text centred vertically; its baseline lies at its own centre less half the text height
    // plus the ascent.
    const auto labelTop = [baseline](const QFontMetricsF &metrics, int labelHeight) {
        return int(std::round(baseline - metrics.ascent() - (labelHeight - metrics.height()) / 2.0));
    };
    const int nameLeft = kBrandMarkSize + kBrandMarkSpacing;
    m_name->setGeometry(nameLeft, labelTop(nameMetrics, nameSize.height()), nameSize.width(), nameSize.height());
    m_version->setGeometry(nameLeft + nameSize.width() + kBrandTextSpacing - kBrandRingClearance,
                           labelTop(versionMetrics, versionSize.height()), versionSize.width(), versionSize.height());
}

void WorkbenchFluidNavigationBrand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(0, (height() - kBrandMarkSize) / 2.0, kBrandMarkSize, kBrandMarkSize);
    painter.setPen(
        QPen(brandColour(this), WorkbenchFluidDeskGlyph::kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(WorkbenchFluidDeskGlyph::path(mark));
}

} // namespace QuorvelDarireri
