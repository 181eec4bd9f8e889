#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class ThemePalette;

/// One kit symbol filling a square of `size` points, in a colour the widget's palette gives (or one fixed colour).
/// It draws nothing else; callers place it beside a label or over a field.
class WBSymbolView final : public QWidget
{
    Q_OBJECT

public:
    using ColorRole = std::function<QColor(const ThemePalette &)>;

    WBSymbolView(const QString &symbol, int size, ColorRole color, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    ColorRole m_color;
};

} // namespace QuorvelDarireri
