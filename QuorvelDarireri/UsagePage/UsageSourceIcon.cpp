/*
 * Decides once, at construction, what a card's icon shows, then either hosts a logo widget or
 * paints the picture or symbol itself. The constructor and the painting both read the same stored
 * content, so a logo and a painted icon never overlap. There is no setter: a changed icon needs a
 * new widget.
 */
#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/UsagePage/UsageBrandLogo.h"

#include <QHBoxLayout>
#include <QPainter>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::UsageBrandIcon;
using ZazovoruVoda::UsageCardIcon;

} // namespace

UsageSourceIcon::Content UsageSourceIcon::contentFor(const Inputs &inputs, const ImageLookup &images)
{
    Content content;
    switch (inputs.icon.kind()) {
    case UsageCardIcon::Kind::brand:
        content.brand = inputs.icon.brandIcon();
        return content;
    case UsageCardIcon::Kind::symbol:
        content.symbol = QString::fromStdString(inputs.icon.name());
        content.accent = true;
        return content;
    case UsageCardIcon::Kind::image:
        if (images)
            content.picture = images(inputs.icon);
        // A lookup that is absent or finds nothing leaves the picture null, and the icon then
        // falls through to the automatic choice below.
        if (!content.picture.isNull())
            return content;
        break;
    case UsageCardIcon::Kind::automatic:
        break;
    }
    // The first match wins: with both a default brand and an AI provider set, only the brand is
    // filled. An empty service kind compares unequal to bandwagon and so gives "globe".
    if (inputs.defaultBrand)
        content.brand = inputs.defaultBrand;
    else if (inputs.aiProvider)
        content.provider = inputs.aiProvider;
    else
        content.symbol = inputs.serviceKind == ZazovoruVoda::ProviderUsageKind::bandwagon
                             ? QStringLiteral("server.rack")
                             : QStringLiteral("globe");
    return content;
}

// The content is worked out from the member, not the parameter, which has been moved from by then.
// This relies on m_inputs being declared before m_content.
UsageSourceIcon::UsageSourceIcon(Inputs inputs, ImageLookup images, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_content(contentFor(m_inputs, images))
{
    setFixedSize(m_inputs.size, m_inputs.size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card's name beside the icon carries the words.
    WorkbenchDecoration::hideFromAccessibility(this);
    if (m_content.brand) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new UsageBrandLogo(*m_content.brand, m_inputs.size, this), 0, Qt::AlignCenter);
    } else if (m_content.provider) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AIProviderLogo(*m_content.provider, m_inputs.size, this), 0, Qt::AlignCenter);
    }
}

void UsageSourceIcon::paintEvent(QPaintEvent *)
{
    // The child logo widget made in the constructor draws these two.
    if (m_content.brand || m_content.provider)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = rect();
    if (!m_content.picture.isNull()) {
        QSizeF fitted = m_content.picture.deviceIndependentSize();
        // A 64 by 32 picture in a 32-point icon becomes 32 by 16, centred with 8 points free above
        // and below.
        fitted.scale(frame.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(frame.center());
        painter.drawPixmap(target, m_content.picture, m_content.picture.rect());
        return;
    }
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // An unknown symbol draws nothing but keeps its square, so the header does not move.
    const qreal edge = m_inputs.size * (m_content.accent ? 0.78 : 0.75);
    // For a size of 32 the edge is 24.96 for a symbol the user chose and 24 for an automatic one.
    QRectF square(0, 0, edge, edge);
    square.moveCenter(frame.center());
    WorkbenchSymbol::paint(painter, square, m_content.symbol, m_content.accent ? palette.accent() : palette.text());
}

} // namespace QuorvelDarireri
