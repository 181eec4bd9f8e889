/*
 * Draws a provider's mark as a named symbol, centred and tinted, without any image of its own. The
 * widget's paint event and outside callers both go through the static paint function, which scales
 * the symbol to the square it is given. The widget only adds its stored provider, its size and the
 * accent colour of its current palette.
 */
#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

AIProviderLogo::AIProviderLogo(ZazovoruVoda::AIProvider provider, double size, QWidget *parent)
    : QWidget(parent), m_provider(provider), m_size(size)
{
    // Rounded up so that a fractional logo is not cut off: a size of 33.5 gives a widget 34 pixels
    // wide.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The provider's name stands beside the logo wherever it is shown.
    WorkbenchDecoration::hideFromAccessibility(this);
}

QString AIProviderLogo::fallbackSymbol(ZazovoruVoda::AIProvider provider)
{
    return provider == ZazovoruVoda::AIProvider::codex ? QStringLiteral("circle.hexagongrid")
                                                       : QStringLiteral("sparkles");
}

QSize AIProviderLogo::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void AIProviderLogo::paint(QPainter &painter, const QRectF &square, ZazovoruVoda::AIProvider provider,
                           const QColor &accent)
{
    // The shorter side decides, so the symbol stays square in an oblong area: 68 by 34 gives 34 *
    // 22 / 34 = 22.
    const double side = symbolSize(std::min(square.width(), square.height()));
    const QRectF symbol(square.center().x() - side / 2, square.center().y() - side / 2, side, side);
    WorkbenchSymbol::paint(painter, symbol, fallbackSymbol(provider), accent);
}

void AIProviderLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the exact size in the rounded-up widget; 33.5 in 34 pixels leaves 0.25 on each edge.
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    paint(painter, square, m_provider, WorkbenchEnvironment::paletteOf(this).accent());
}

} // namespace QuorvelDarireri
