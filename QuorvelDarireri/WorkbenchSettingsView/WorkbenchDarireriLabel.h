#pragma once

#include <QLabel>
#include <functional>

namespace QuorvelDarireri {

class ThemePalette;

/// A text of the launcher section in one of the palette's colours, at a pixel size and weight, following the
/// workbench environment when the appearance changes.
class WorkbenchDarireriLabel final : public QLabel
{
    Q_OBJECT

public:
    using ColorRole = std::function<QColor(const ThemePalette &)>;

    WorkbenchDarireriLabel(const QString &text, int pixelSize, QFont::Weight weight, ColorRole color,
                           QWidget *parent = nullptr);

    /// The colour it draws in now.
    QColor color() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColor();

    ColorRole m_color;
};

} // namespace QuorvelDarireri
