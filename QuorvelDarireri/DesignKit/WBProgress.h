#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

/// A thin capsule bar showing a fraction over the full width it is given.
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
    double barHeight() const { return m_height; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value;
    std::optional<QColor> m_color;
    double m_height;
};

} // namespace QuorvelDarireri
