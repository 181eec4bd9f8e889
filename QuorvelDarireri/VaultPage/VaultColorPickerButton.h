#pragma once

#include "QuorvelDarireri/DesignKit/WBButton.h"

#include <QColor>
#include <optional>

namespace QuorvelDarireri {

/// The text-colour and highlight pickers of the formatting bar: a glyph ("A", or the highlighter symbol) over a
/// 16 × 3 colour bar, then a small chevron, 6 points in from both sides, 28 high. A bar without a colour is drawn
/// as an outline in the border colour.
class VaultColorPickerButton final : public WBButton
{
    Q_OBJECT

public:
    enum class Glyph { letter, highlighter };

    VaultColorPickerButton(Glyph glyph, const QString &title, QWidget *parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    /// None draws the outlined empty bar.
    std::optional<QColor> barColor() const { return m_barColor; }
    void setBarColor(std::optional<QColor> color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    std::optional<QColor> m_barColor;
};

} // namespace QuorvelDarireri
