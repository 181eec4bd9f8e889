#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <QList>
#include <QRectF>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The look of one segment button: its label's fill and shadow, the accent tint of hover and press over it, and
/// the disabled fade. Pages use it on segment buttons of their own through `WBSegmentOptionButton`.
struct WBSegmentOptionStyle
{
    bool selected = false;

    static constexpr double kCornerRadius = 6;

    /// 0 while disabled or selected; 0.14 pressed, 0.08 hovered (times the hover progress), else 0.
    static double tintOpacity(bool selected, bool enabled, bool pressed, double hoverAmount);
    /// The selected segment's fill (the accent) and shadow (clear when not selected; none on dark palettes).
    QColor fill(const ThemePalette &palette) const;
    QColor shadow(const ThemePalette &palette) const;
    /// Paints the segment background, then calls back for the label, then the tint; at 0.4 when disabled.
    void paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool enabled, bool pressed,
               double hoverAmount, const std::function<void(QPainter &)> &label) const;
};

/// A button drawn in `WBSegmentOptionStyle`: title 12 points (medium when selected), 10 points of padding left and
/// right, 26 high, at least `minimumWidth` wide. Hover fades in and out over 0.18 s unless the system reduces motion.
/// In a `WBSegmentedChoice` the arrow keys move the keyboard between its segments, round from either end, and never
/// out of the choice; Space chooses the focused segment.
class WBSegmentOptionButton final : public ClickableButton
{
    Q_OBJECT

public:
    explicit WBSegmentOptionButton(const QString &title, QWidget *parent = nullptr);

    bool isSelectedSegment() const { return m_style.selected; }
    void setSelectedSegment(bool selected);
    void setMinimumSegmentWidth(std::optional<double> width);
    bool hovering() const { return m_hovering; }
    double hoverAmount() const { return m_hoverAmount; }
    double currentTintOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    void setHovering(bool hovering);
    QFont titleFont() const;

    WBSegmentOptionStyle m_style;
    std::optional<double> m_minimumWidth;
    bool m_hovering = false;
    double m_hoverAmount = 0;
    QVariantAnimation m_hoverAnimation;
    WorkbenchKeptLine m_titleLine;
};

/// Picks one value from a short list of titled options, drawn as a row of segments on a control-filled rounded
/// box. Segments are identified by position: equal values or titles still make separate segments. The control
/// keeps its ideal width. Choosing a segment writes its value (also when already chosen) and emits
/// `selectionChanged`; the selected look moves at once, without animation.
class WBSegmentedChoice final : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QVariant value;
        QString title;
    };

    WBSegmentedChoice(const QVariant &selection, const QList<Option> &options, std::optional<double> optionWidth,
                      const QString &identifier, std::optional<QString> optionIdentifierPrefix,
                      QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    const QList<WBSegmentOptionButton *> &segments() const { return m_segments; }
    /// Moves the keyboard from `from` to the next (or previous) segment that can take it, round from either end;
    /// false when no other segment can.
    bool moveFocus(const WBSegmentOptionButton *from, bool forward);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void selectionChanged(const QVariant &selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshSegments();
    void layoutSegments();

    QVariant m_selection;
    QList<Option> m_options;
    QList<WBSegmentOptionButton *> m_segments;
};

} // namespace QuorvelDarireri
