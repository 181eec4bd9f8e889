/*
 * A label that takes its colour from the palette of the environment it sits in, and a helper that
 * announces a changed environment to a whole widget tree. The announcement reaches each label's
 * event method, which picks the colour again for its role.
 */
#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchBindingText.h"

#include "QuorvelDarireri/Workbench/ThemePalette.h"
#include "QuorvelDarireri/Workbench/WorkbenchEnvironment.h"

#include <QCoreApplication>
#include <QEvent>

namespace QuorvelDarireri {

WorkbenchBindingText::WorkbenchBindingText(const QString &text, int pixelSize, Role role, QWidget *parent)
    : QLabel(text, parent), m_role(role)
{
    QFont font = this->font();
    font.setPixelSize(pixelSize);
    setFont(font);
    setTextFormat(Qt::PlainText);
    setAccessibleName(text);
    applyColour();
}

bool WorkbenchBindingText::event(QEvent *event)
{
    // A new parent can mean a different environment, so reparenting picks the colour again too.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyColour();
    return QLabel::event(event);
}

void WorkbenchBindingText::applyColour()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QColor colour;
    switch (m_role) {
    case Role::ink: colour = palette.ink(); break;
    case Role::text: colour = palette.text(); break;
    case Role::secondary: colour = palette.secondaryText(); break;
    case Role::danger: colour = palette.danger(); break;
    }
    // Starting from the label's current palette keeps its other colours; only the text colour is
    // replaced.
    QPalette own = this->palette();
    own.setColor(QPalette::WindowText, colour);
    setPalette(own);
}

void announceWorkbenchBindingLook(QWidget *root)
{
    // findChildren returns descendants at every depth but not the root, which is therefore put in
    // first.
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    for (QWidget *widget : widgets) {
        QEvent event(WorkbenchEnvironment::changeEventType());
        // sendEvent delivers before it returns, so an event on the stack is enough.
        QCoreApplication::sendEvent(widget, &event);
        widget->update();
    }
}

} // namespace QuorvelDarireri
