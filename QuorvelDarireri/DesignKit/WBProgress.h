#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

/// A thin capsule bar showing a fraction over the full width it is given, or, indeterminate (no fraction known), a
/// short segment sliding across the track while shown; with reduced motion an indeterminate bar is a still, faint
/// fill of the whole track.
class WBProgress final : public QWidget
{
    Q_OBJECT

public:
    explicit WBProgress(double value, std::optional<QColor> color = std::nullopt, double height = 5,
                        QWidget *parent = nullptr);

    /// The drawn fraction: the value clamped to 0...1, and 0 for infinities and NaN.
    static double fraction(double value);

    double value() const { return m_value; }
    void setValue(double value);
    void setColor(std::optional<QColor> color);
    std::optional<QColor> color() const { return m_color; }
    /// Shows that work goes on without a fraction; a value set later is kept for when it is determinate again.
    void setIndeterminate(bool indeterminate);
    bool isIndeterminate() const { return m_indeterminate; }
    /// Whether the indeterminate segment is moving now.
    bool isAnimating() const { return m_timer.isActive(); }
    /// The span of the track, as fractions of its width, that the sliding segment covers `elapsedMilliseconds`
    /// into its cycle (it enters at the leading edge and leaves at the trailing one).
    static std::pair<double, double> segment(qint64 elapsedMilliseconds);
    double barHeight() const { return m_height; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    double m_value;
    bool m_indeterminate = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::optional<QColor> m_color;
    double m_height;
};

} // namespace QuorvelDarireri
