#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

AIProviderLogo::AIProviderLogo(ZazovoruVoda::AIProvider provider, double size, QWidget *parent)
    : QWidget(parent), m_provider(provider), m_size(size)
{
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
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

void AIProviderLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = symbolSize(m_size);
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    WorkbenchSymbol::paint(painter, square, fallbackSymbol(m_provider), WorkbenchEnvironment::paletteOf(this).accent());
}

} // namespace QuorvelDarireri
