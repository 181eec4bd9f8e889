#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContent.h"

#include <QFont>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

/// Draws one `DesktopCardContent` top-leading in its rectangle, in the colours of the palette its window
/// carries. Read-only: it takes no clicks (its card does).
class DesktopCardContentView final : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopCardContentView(QWidget *parent = nullptr);

    void setContent(DesktopCardContent content);
    /// Where the colours come from; none: the palette of the workbench environment the view sits in. A desktop
    /// card's window stands outside the workbench and hands its own.
    void setPaletteSource(std::function<ThemePalette()> source);
    /// What pressing the content does; none: the content is read only (a preview). With one, assistive technology
    /// meets the content as the card's button and can press it.
    void setPressAction(std::function<void()> press);
    bool pressable() const { return static_cast<bool>(m_press); }
    /// Presses the content as a click would; false when it has no press.
    bool press();
    const DesktopCardContent &content() const { return m_content; }

    /// The height the content takes at `width`.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// Lays the content out from `top` at `width`; paints when `painter` is given. Returns the bottom.
    double layout(QPainter *painter, double width) const;

    DesktopCardContent m_content;
    std::function<ThemePalette()> m_paletteSource;
    std::function<void()> m_press;
    /// The texts as cut to their width, kept for the content's repaints: the settings list repaints its previews
    /// with every frame of the page, and cutting a text lays it out again.
    struct CutText
    {
        QString value;
        QFont font;
        double width = 0;
        QString shown;
    };
    mutable std::vector<CutText> m_cuts;
};

} // namespace QuorvelDarireri
