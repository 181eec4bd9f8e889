/*
 * Draws a card and a warning symbol behind a row that holds the message and an optional action;
 * the layout margins and the painted rectangles use the same constants, so they must change
 * together.
 */
#include "QuorvelDarireri/DesignKit/WBWarningBanner.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QBoxLayout>
#include <QPainter>

namespace QuorvelDarireri {

namespace {

constexpr int kBannerInset = 14;
constexpr int kBannerSymbolSize = 16;
constexpr int kBannerClearBelow = 12;

} // namespace

WBWarningBanner::WBWarningBanner(QWidget *message, QWidget *action, int gap, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // With a gap of 10 the left margin is 14 + 16 + 10 = 40, just past the painted symbol. The
    // bottom margin is 14 + 12 = 26, because the card ends 12 above the widget's edge.
    layout->setContentsMargins(kBannerInset + kBannerSymbolSize + gap, kBannerInset, kBannerInset,
                               kBannerInset + kBannerClearBelow);
    layout->setSpacing(gap);
    // Stretch 1 gives the message the width the action leaves.
    layout->addWidget(message, 1, Qt::AlignTop);
    if (action)
        layout->addWidget(action, 0, Qt::AlignTop);
}

void WBWarningBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 10)
        .paint(painter, QRectF(0, 0, width(), height() - kBannerClearBelow), palette);
    WorkbenchSymbol::paint(painter, QRectF(kBannerInset, kBannerInset, kBannerSymbolSize, kBannerSymbolSize),
                           QStringLiteral("exclamationmark.triangle"), palette.warning());
}

} // namespace QuorvelDarireri
