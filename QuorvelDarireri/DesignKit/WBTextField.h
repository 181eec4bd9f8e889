#pragma once

#include <QLineEdit>
#include <QRectF>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The box drawn around text inputs: a control surface of radius 8 with a 1-point border inside its edge.
struct WBFieldSurface
{
    static constexpr double kHeight = 32;
    static constexpr double kHorizontalPadding = 10;
    static constexpr double kCornerRadius = 8;

    static void paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette);
    /// Gives `field` the look of a field on this surface: no bezel, 12-point text, the padding, the height, the
    /// colours and the disabled fade. Its paint event draws the surface first.
    static void dress(QLineEdit &field);
    /// The field's text, prompt and selection colours in the look it is shown in.
    static void applyColours(QLineEdit &field);
};

/// Dims a widget (children included) to 0.4 while it is disabled; nothing else changes.
namespace WBDisabledFade {
void apply(QWidget *widget, double disabledOpacity = 0.4);
/// The opacity the fade gives the widget now (1 when it has none).
double currentOpacity(const QWidget *widget);
} // namespace WBDisabledFade

/// A plain text field (no bezel, no background of its own) on the field surface: 12-point text, 10 points of
/// padding left and right, exactly 32 high, at 0.4 when disabled.
class WBTextField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit WBTextField(QWidget *parent = nullptr);
    explicit WBTextField(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace QuorvelDarireri
