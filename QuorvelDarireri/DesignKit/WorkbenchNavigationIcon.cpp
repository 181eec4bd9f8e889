/*
 * Draws a square icon for a symbol name: a name in the built-in list is stroked as a path computed
 * here, and any other name goes to WorkbenchSymbol. Built-in shapes are written on a 24-unit grid
 * and mapped into the target square as they are built, so one description serves every size. The
 * static paint does the drawing for any painter, while the widget keeps a symbol, a size and an
 * optional colour and calls it from its paint event. The lookups at the end turn routes and cards
 * into symbol names, some of them built-in ones.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchNavigationIcon.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QPainter>

namespace QuorvelDarireri {

namespace {

// These names must match the branches of glyphPath. A name listed here without a branch would be
// stroked as an empty path and show nothing, and a branch whose name is not listed is never
// reached from paint, which sends that name to WorkbenchSymbol.
const QStringList &customGlyphs()
{
    static const QStringList names{
        QStringLiteral("rectangle.split.2x2"),
        QStringLiteral("brush-cleaning"),
        QStringLiteral("calendar"),
        QStringLiteral("chart.bar"),
        QStringLiteral("chart.bar.xaxis"),
        QStringLiteral("arrow.up.arrow.down"),
        QStringLiteral("lock"),
        QStringLiteral("rectangle.on.rectangle"),
        QStringLiteral("keyboard"),
        QStringLiteral("checkmark.shield"),
        QStringLiteral("list.bullet.clipboard"),
    };
    return names;
}

/// Builds a glyph on the 24-unit grid and maps every point into the target rectangle.
class GridPath
{
public:
    explicit GridPath(const QRectF &rect) : m_rect(rect) {}

    // Each axis is scaled by its own side: in a rectangle at (0, 0) of 48 by 24, grid point (12,
    // 12) lands on (24, 12).
    QPointF map(qreal x, qreal y) const
    {
        return {m_rect.left() + x * m_rect.width() / 24, m_rect.top() + y * m_rect.height() / 24};
    }

    void moveTo(qreal x, qreal y) { m_path.moveTo(map(x, y)); }
    void lineTo(qreal x, qreal y) { m_path.lineTo(map(x, y)); }
    // The end point comes first and the control point second, the reverse of QPainterPath::quadTo:
    // quadTo(20, 13, 20, 14) ends at (20, 13) and bends towards (20, 14).
    void quadTo(qreal x, qreal y, qreal cx, qreal cy) { m_path.quadTo(map(cx, cy), map(x, y)); }
    // Here too the end point leads, followed by the two control points in drawing order.
    void cubicTo(qreal x, qreal y, qreal c1x, qreal c1y, qreal c2x, qreal c2y)
    {
        m_path.cubicTo(map(c1x, c1y), map(c2x, c2y), map(x, y));
    }
    void close() { m_path.closeSubpath(); }

    // The first point starts a new subpath, so the line never joins what was drawn before it. The
    // last point stays the current position, and a following quadTo or lineTo carries on from
    // there.
    void polyline(std::initializer_list<QPointF> points)
    {
        bool first = true;
        for (const QPointF &point : points) {
            if (first)
                moveTo(point.x(), point.y());
            else
                lineTo(point.x(), point.y());
            first = false;
        }
    }

    void roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r)
    {
        const QPointF topLeft = map(x, y);
        const QPointF bottomRight = map(x + w, y + h);
        // The corner follows the grid's horizontal scale; a stretched icon keeps round-looking corners.
        m_path.addPath(WorkbenchShapes::continuousRoundedRect(QRectF(topLeft, bottomRight), r * m_rect.width() / 24));
    }

    void ellipse(qreal x, qreal y, qreal w, qreal h) { m_path.addEllipse(QRectF(map(x, y), map(x + w, y + h))); }

    // A very short line that the round cap of the pen turns into a dot as wide as the stroke. The
    // length must not be zero, because QPainterPath ignores a line to the point it is already at.
    void dot(qreal x, qreal y, qreal length)
    {
        moveTo(x, y);
        lineTo(x + length, y);
    }

    QPainterPath path() const { return m_path; }

private:
    QRectF m_rect;
    QPainterPath m_path;
};

} // namespace

WorkbenchNavigationIcon::WorkbenchNavigationIcon(const QString &symbol, qreal size, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The control around the icon carries the label.
    WorkbenchDecoration::hideFromAccessibility(this);
    // Rounded up so a fractional size is not cut off: 15.5 gives a widget of 16, and paint centres
    // the 15.5 square in it with 0.25 to spare on each side.
    const int side = qCeil(size);
    setFixedSize(side, side);
}

void WorkbenchNavigationIcon::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void WorkbenchNavigationIcon::setIconSize(qreal size)
{
    m_size = size;
    const int side = qCeil(size);
    setFixedSize(side, side);
    update();
}

// An empty value hands the colour back to the environment's palette, which is read at each paint.
void WorkbenchNavigationIcon::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

QSize WorkbenchNavigationIcon::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

bool WorkbenchNavigationIcon::isCustomGlyph(const QString &symbol)
{
    return customGlyphs().contains(symbol);
}

// Returns an empty path for a name without a branch. The subpaths are meant to be stroked, not
// filled, as many of them are open lines.
QPainterPath WorkbenchNavigationIcon::glyphPath(const QString &symbol, const QRectF &rect)
{
    GridPath g(rect);
    if (symbol == QLatin1String("rectangle.split.2x2")) {
        g.polyline({{3, 10}, {12, 3}, {21, 10}});
        g.polyline({{5, 9}, {5, 21}, {10, 21}, {10, 15}, {14, 15}, {14, 21}, {19, 21}, {19, 9}});
    } else if (symbol == QLatin1String("brush-cleaning")) {
        g.moveTo(19, 14);
        g.quadTo(20, 13, 20, 14);
        g.lineTo(20, 12);
        g.quadTo(18, 10, 20, 10);
        g.lineTo(15, 10);
        g.quadTo(14, 9, 14, 10);
        g.lineTo(14, 4);
        // The curve's ends are at y = 4 and its control points at 1.333, so its top reaches y = (4
        // + 3 × 1.333 + 3 × 1.333 + 4) / 8, about 2.
        g.cubicTo(10, 4, 14, 1.333, 10, 1.333);
        g.lineTo(10, 9);
        g.quadTo(9, 10, 10, 10);
        g.lineTo(6, 10);
        g.quadTo(4, 12, 4, 10);
        g.lineTo(4, 13);
        g.quadTo(5, 14, 4, 14);
        // Starts again at (19, 14), the point where the outline above began, and the curves after
        // it continue from (3.027, 20.767) round the lower part and back to (19, 14).
        g.polyline({{19, 14}, {5, 14}, {3.027, 20.767}});
        g.quadTo(4, 22, 2.7, 22);
        g.lineTo(20, 22);
        g.quadTo(20.973, 20.767, 21.3, 22);
        g.lineTo(19, 14);
        g.polyline({{8, 22}, {9, 18}});
        g.polyline({{16, 22}, {15, 18}});
    } else if (symbol == QLatin1String("calendar")) {
        g.roundedRect(3, 4, 18, 18, 2);
        g.polyline({{8, 2}, {8, 6}});
        g.polyline({{16, 2}, {16, 6}});
        g.polyline({{3, 10}, {21, 10}});
        for (const qreal y : {14, 18}) {
            for (const qreal x : {8, 12, 16})
                g.dot(x, y, 0.01);
        }
    } else if (symbol == QLatin1String("chart.bar") || symbol == QLatin1String("chart.bar.xaxis")) {
        g.polyline({{3, 3}, {3, 19}});
        g.quadTo(5, 21, 3, 21);
        g.lineTo(21, 21);
        g.polyline({{8, 17}, {8, 14}});
        g.polyline({{13, 17}, {13, 5}});
        g.polyline({{18, 17}, {18, 9}});
    } else if (symbol == QLatin1String("arrow.up.arrow.down")) {
        // One stroke makes the shaft and half of the arrowhead; the next line adds the other half
        // from the tip.
        g.polyline({{7, 21}, {7, 3}, {3, 7}});
        g.polyline({{7, 3}, {11, 7}});
        g.polyline({{17, 3}, {17, 21}, {13, 17}});
        g.polyline({{17, 21}, {21, 17}});
    } else if (symbol == QLatin1String("lock")) {
        g.roundedRect(4, 10, 16, 12, 2);
        g.moveTo(7, 10);
        g.lineTo(7, 7);
        // The arch peaks at y = (7 + 1.5 + 1.5 + 7) / 8 = 2.125, well below its control points at
        // 0.5.
        g.cubicTo(17, 7, 7, 0.5, 17, 0.5);
        g.lineTo(17, 10);
        g.ellipse(11, 14, 2, 2);
        g.polyline({{12, 16}, {12, 18}});
    } else if (symbol == QLatin1String("rectangle.on.rectangle")) {
        g.roundedRect(3, 3, 18, 18, 3);
        g.polyline({{8, 18}, {16, 6}});
        g.polyline({{5, 9}, {8, 5}});
    } else if (symbol == QLatin1String("keyboard")) {
        g.roundedRect(2, 5, 20, 14, 2);
        for (const qreal y : {9, 12}) {
            for (const qreal x : {6, 10, 14, 18})
                g.dot(x, y, 0.1);
        }
        g.polyline({{8, 16}, {16, 16}});
    } else if (symbol == QLatin1String("checkmark.shield")) {
        g.moveTo(12, 2);
        g.lineTo(21, 6);
        g.lineTo(20, 14);
        g.quadTo(12, 22, 18, 20);
        g.quadTo(4, 14, 6, 20);
        g.lineTo(3, 6);
        // Draws the missing edge from (3, 6) back to (12, 2) and joins the outline there.
        g.close();
        g.polyline({{8, 12}, {11, 15}, {16, 9}});
    } else if (symbol == QLatin1String("list.bullet.clipboard")) {
        g.roundedRect(4, 5, 16, 17, 2);
        g.roundedRect(8, 2, 8, 5, 1.5);
        g.polyline({{8, 12}, {10, 14}, {15, 10}});
        g.polyline({{8, 18}, {16, 18}});
    }
    return g.path();
}

// Only the centre of `rect` matters: the icon takes a square of `size` around it, even if that is
// larger than `rect`. The painter's state is saved and restored, so the caller's pen, brush and
// hints survive.
void WorkbenchNavigationIcon::paint(QPainter &painter, const QRectF &rect, const QString &symbol, qreal size,
                                    const QColor &color)
{
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isCustomGlyph(symbol)) {
        QPen pen(color, strokeWidth(size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        // Without this a brush left on the painter would fill the open subpaths as if they were
        // closed.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(glyphPath(symbol, square));
    } else {
        // A symbol glyph of point size `size` − 1 takes that square, centred in the icon's frame.
        const qreal glyph = symbolPointSize(size);
        WorkbenchSymbol::paint(painter,
                               QRectF(square.center().x() - glyph / 2, square.center().y() - glyph / 2, glyph, glyph),
                               symbol, color);
    }
    painter.restore();
}

void WorkbenchNavigationIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = m_color.value_or(WorkbenchEnvironment::paletteOf(this).text());
    paint(painter, QRectF(rect()), m_symbol, m_size, color);
}

// The palette is looked up while painting, so a repaint is enough to follow a change of
// environment. The event still goes on to QWidget.
bool WorkbenchNavigationIcon::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    return QWidget::event(event);
}

QString WorkbenchNavigationIcon::symbolName(ZazovoruVoda::WorkbenchRoute route)
{
    // The view need not end in a null character, so its length is passed along; fromUtf8 copies
    // the bytes, and the result does not depend on the view's storage.
    const std::string_view symbol = ZazovoruVoda::facts(route).navigationSymbol;
    return QString::fromUtf8(symbol.data(), qsizetype(symbol.size()));
}

QString WorkbenchNavigationIcon::symbolName(ZazovoruVoda::DeviceCardID card)
{
    using ZazovoruVoda::DeviceCardID;
    // There is no default, which lets a compiler warn when a card is added without a symbol. A
    // value outside the enumeration falls through to an empty name.
    switch (card) {
    case DeviceCardID::cpu:
        return QStringLiteral("cpu");
    case DeviceCardID::thermal:
        return QStringLiteral("thermometer.medium");
    case DeviceCardID::network:
        return QStringLiteral("arrow.up.arrow.down");
    case DeviceCardID::traffic:
        return QStringLiteral("chart.bar");
    case DeviceCardID::profile:
        return QStringLiteral("laptopcomputer");
    case DeviceCardID::memory:
        return QStringLiteral("memorychip");
    case DeviceCardID::storage:
        return QStringLiteral("internaldrive");
    case DeviceCardID::processes:
        return QStringLiteral("macwindow");
    }
    return {};
}

// Identifiers are matched exactly, including case, and an unknown one gets the rack symbol, so the
// result is never empty.
QString WorkbenchNavigationIcon::miniCardSymbolName(const QString &cardIdentifier)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("network"), QStringLiteral("arrow.up.arrow.down")},
        {QStringLiteral("thermal"), QStringLiteral("thermometer.medium")},
        {QStringLiteral("capacity"), QStringLiteral("internaldrive")},
        {QStringLiteral("cpu"), QStringLiteral("cpu")},
        {QStringLiteral("traffic"), QStringLiteral("chart.bar")},
        {QStringLiteral("todo"), QStringLiteral("calendar")},
    };
    return table.value(cardIdentifier, QStringLiteral("server.rack"));
}

} // namespace QuorvelDarireri
