#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class ThemePalette;

/// A surface that paints one rounded rectangle over its whole rectangle, in colours its palette gives: a fill and,
/// optionally, a 1-point line lying just inside the edge. Content is laid out on it like on any widget.
class WBRoundedSurface : public QWidget
{
    Q_OBJECT

public:
    using ColorRole = std::function<QColor(const ThemePalette &)>;

    struct Style
    {
        double radius = 8;
        ColorRole fill;
        /// The line along the edge; none draws no line and the fill reaches the edge.
        ColorRole line;
        /// Continuous corners (`WorkbenchShapes::continuousRoundedRect`) instead of circular ones.
        bool continuousCorners = false;
    };

    explicit WBRoundedSurface(Style style, QWidget *parent = nullptr);

    const Style &style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
};

} // namespace QuorvelDarireri
