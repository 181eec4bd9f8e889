#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <functional>

namespace QuorvelDarireri {

class ThemePalette;

/// A plain button of the home views whose label is drawn by its owner; it adds only a quiet rounded highlight
/// (the accent at 0.08 while hovered, 0.14 while pressed) when asked, and takes clicks over its whole rectangle.
class HomeTextButton final : public ClickableButton
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter &, const QRectF &, const ThemePalette &, bool enabled)>;

    HomeTextButton(Painter painter, bool highlights, QWidget *parent = nullptr);
    /// The "plus" symbol of the add buttons, `size` square at the button's centre, dimmed while disabled.
    static Painter plusSymbol(double size);

    void setPainter(Painter painter);
    bool isHovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Painter m_painter;
    bool m_highlights = false;
    bool m_hovering = false;
};

} // namespace QuorvelDarireri
