#include "QuorvelDarireri/DesignKit/EqualWidthDigits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

namespace QuorvelDarireri::EqualWidthDigits {

double widestDigit(const QFont &font)
{
    // A view paints with one or two fonts: the widest digit is measured once per font, not per paint. Widgets
    // paint on the interface thread only. Never destroyed: fonts must not outlive the application.
    static auto *const measured = new std::vector<std::pair<QFont, double>>;
    for (const auto &known : *measured)
        if (known.first == font)
            return known.second;
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    if (measured->size() >= 8)
        measured->erase(measured->begin());
    measured->emplace_back(font, widest);
    return widest;
}

double width(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const double digit = widestDigit(font);
    double total = 0;
    for (const QChar character : text)
        total += character.isDigit() ? digit : metrics.horizontalAdvance(character);
    return total;
}

void draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const double digit = widestDigit(font);
    const double whole = width(text, font);
    double x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - whole / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - whole;
    painter.setFont(font);
    for (const QChar character : text) {
        const double cell = character.isDigit() ? digit : metrics.horizontalAdvance(character);
        painter.drawText(QRectF(x, rect.top(), cell, rect.height()), Qt::AlignCenter, QString(character));
        x += cell;
    }
}

} // namespace QuorvelDarireri::EqualWidthDigits
