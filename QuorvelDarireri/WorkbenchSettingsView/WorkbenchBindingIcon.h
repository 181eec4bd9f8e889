#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QImage>
#include <QWidget>

class QPainter;

namespace QuorvelDarireri {

class ThemePalette;

/// The icon of a launch target in the workbench binding views: the target's own icon data, else for a local
/// target (application, file, folder, script) the desktop's icon of its file, else a symbol of the kind ("globe",
/// "square.stack.3d.up", "rectangle.3.group") inset by 2 points. Scaled to fit its frame, keeping its aspect.
/// Images come from the launcher's shared icon cache. Hidden from accessibility: the row's text names the target.
class WorkbenchBindingIcon final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchBindingIcon(ZazovoruVoda::LaunchTarget target, QWidget *parent = nullptr);

    const ZazovoruVoda::LaunchTarget &target() const { return m_target; }
    void setTarget(ZazovoruVoda::LaunchTarget target);

    /// The image the icon shows; null when it falls back to the kind's symbol.
    static QImage image(const ZazovoruVoda::LaunchTarget &target);
    /// The symbol drawn without an image ("globe" for web ...).
    static QString symbol(ZazovoruVoda::TargetKind kind);
    /// Paints the icon of `target` into `rect` (what the widget and the application list draw).
    static void paint(QPainter &painter, const QRectF &rect, const ZazovoruVoda::LaunchTarget &target,
                      const ThemePalette &palette);

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZazovoruVoda::LaunchTarget m_target;
};

} // namespace QuorvelDarireri
