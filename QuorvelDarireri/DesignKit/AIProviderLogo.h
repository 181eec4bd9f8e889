#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace QuorvelDarireri {

/// The mark of an AI provider in a square of `size` points. No outside brand artwork ships with the program, so it
/// draws the provider's symbol ("circle.hexagongrid" for Codex, "sparkles" for Claude) at 22/34 of the square in
/// the accent colour. Hidden from accessibility; the usage page, the Mini window and the desktop cards share it.
class AIProviderLogo final : public QWidget
{
    Q_OBJECT

public:
    explicit AIProviderLogo(ZazovoruVoda::AIProvider provider, double size = 34, QWidget *parent = nullptr);

    ZazovoruVoda::AIProvider provider() const { return m_provider; }
    static QString fallbackSymbol(ZazovoruVoda::AIProvider provider);
    /// Side of the drawn symbol for a logo of `size`.
    static double symbolSize(double size) { return size * 22 / 34; }
    /// Draws the mark centred in `square` in `accent`, for views that paint their content themselves.
    static void paint(QPainter &painter, const QRectF &square, ZazovoruVoda::AIProvider provider, const QColor &accent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZazovoruVoda::AIProvider m_provider;
    double m_size;
};

} // namespace QuorvelDarireri
