#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class ThemePalette;

/// `DeviceReading` as a widget of the device and network pages: the number at its size, the unit at 11 in the text
/// colour, on one baseline; always as wide and high as the reading needs. One accessibility element named by the whole
/// value.
class DeviceReadingView final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceReadingView(const QString &value, double size = 24, QWidget *parent = nullptr);

    QString value() const { return m_value; }
    double readingSize() const { return m_size; }
    void setValue(const QString &value);
    /// The number's colour, picked from the palette each time it is drawn; ink unless given.
    void setColor(std::function<QColor(const ThemePalette &)> color);
    QColor numberColor() const;
    /// The number's baseline from the widget's top.
    int baseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_value;
    double m_size;
    std::function<QColor(const ThemePalette &)> m_color;
};

} // namespace QuorvelDarireri
