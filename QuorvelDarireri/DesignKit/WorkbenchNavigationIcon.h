#pragma once

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

/// The icon of a route, card or heading: one of eleven line drawings of the workbench's own (on a 24-unit grid,
/// stroked with round caps and joins so they match at every size), or the symbol of that name. Always
/// `size` × `size`; decorative, so hidden from accessibility.
class WorkbenchNavigationIcon : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchNavigationIcon(const QString &symbol, qreal size = 18, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    /// The colour to draw in; without one the icon takes the palette's text colour of its environment.
    void setColor(std::optional<QColor> color);

    QSize sizeHint() const override;

    /// True for the eleven drawn glyphs.
    static bool isCustomGlyph(const QString &symbol);
    /// The outline of a drawn glyph in `rect` (the 24-unit grid stretched to the rectangle, x and y separately);
    /// empty for any other symbol.
    static QPainterPath glyphPath(const QString &symbol, const QRectF &rect);
    /// Stroke width of the drawn glyphs at an icon size: 0.075 × size.
    static qreal strokeWidth(qreal size) { return size * 0.075; }
    /// Point size of a symbol that is not drawn: size − 1.
    static qreal symbolPointSize(qreal size) { return size - 1; }
    /// Draws the icon of `symbol` in the square of side `size` centred in `rect`.
    static void paint(QPainter &painter, const QRectF &rect, const QString &symbol, qreal size, const QColor &color);

    static QString symbolName(ZazovoruVoda::WorkbenchRoute route);
    static QString symbolName(ZazovoruVoda::DeviceCardID card);
    /// Mini window and top-edge cards, by raw identifier; service and balance cards show "server.rack".
    static QString miniCardSymbolName(const QString &cardIdentifier);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString m_symbol;
    qreal m_size;
    std::optional<QColor> m_color;
};

/// The same icon for content (card headings, Mini window cards).
class WorkbenchContentIcon : public WorkbenchNavigationIcon
{
    Q_OBJECT

public:
    explicit WorkbenchContentIcon(const QString &symbol, qreal size = 18, QWidget *parent = nullptr)
        : WorkbenchNavigationIcon(symbol, size, parent)
    {
    }

    /// The icon of a Mini card identifier; the Mini window asks for 16.
    static WorkbenchContentIcon *forCard(const QString &cardIdentifier, qreal size = 16, QWidget *parent = nullptr)
    {
        return new WorkbenchContentIcon(miniCardSymbolName(cardIdentifier), size, parent);
    }
};

} // namespace QuorvelDarireri
