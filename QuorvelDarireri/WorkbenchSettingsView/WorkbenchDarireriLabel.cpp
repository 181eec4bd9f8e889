#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriLabel.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEvent>

namespace QuorvelDarireri {

WorkbenchDarireriLabel::WorkbenchDarireriLabel(const QString &text, int pixelSize, QFont::Weight weight,
                                               ColorRole color, QWidget *parent)
    : QLabel(text, parent), m_color(std::move(color))
{
    QFont sized = font();
    sized.setPixelSize(pixelSize);
    sized.setWeight(weight);
    setFont(sized);
    setTextFormat(Qt::PlainText);
    applyColor();
}

QColor WorkbenchDarireriLabel::color() const
{
    return m_color(WorkbenchEnvironment::paletteOf(this));
}

void WorkbenchDarireriLabel::applyColor()
{
    QPalette colours = palette();
    if (colours.color(QPalette::WindowText) == color())
        return;
    colours.setColor(QPalette::WindowText, color());
    setPalette(colours);
}

bool WorkbenchDarireriLabel::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyColor();
    return QLabel::event(event);
}

} // namespace QuorvelDarireri

namespace QuorvelDarireri {

void WorkbenchDarireriLabel::paintEvent(QPaintEvent *event)
{
    // A label made before it had its place in the window read the default look; it draws in the one it has now.
    applyColor();
    QLabel::paintEvent(event);
}

} // namespace QuorvelDarireri
