#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <functional>

namespace QuorvelDarireri {

/// The small square button beside the search field: the input-mode glyph ("字" with a text cursor, in the ink
/// colour while typing goes into the search text) or the `more` glyph (a circle with three dots). A click calls
/// `actionBlock`, a right click `contextBlock`; label and tooltip are the creator's.
class SearchAccessoryButton final : public ClickableButton
{
    Q_OBJECT

public:
    enum class Glyph { inputMode, more };

    /// The controller uses 28 × 28 points.
    SearchAccessoryButton(Glyph glyph, const QRect &frame, QWidget *parent);

    Glyph glyph() const { return m_glyph; }
    bool textMode() const { return m_textMode; }
    /// Redraws at once.
    void setTextMode(bool textMode);
    const std::function<void()> &actionBlock() const { return m_actionBlock; }
    void setActionBlock(std::function<void()> action) { m_actionBlock = std::move(action); }
    const std::function<void()> &contextBlock() const { return m_contextBlock; }
    void setContextBlock(std::function<void()> action) { m_contextBlock = std::move(action); }
    bool hovered() const { return m_hovered; }

    /// A click: calls `actionBlock` when set.
    void invoke();
    /// The glyph's colour now: ink for `more` and for the input mode while `textMode`, text otherwise.
    QColor glyphColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Glyph m_glyph;
    bool m_textMode = false;
    std::function<void()> m_actionBlock;
    std::function<void()> m_contextBlock;
    bool m_hovered = false;
};

} // namespace QuorvelDarireri
