#pragma once

class QFocusEvent;
class QWidget;

namespace QuorvelDarireri {

/// Where a click leaves the keyboard. A surface that takes the focus on a click (the workbench's scene behind its
/// pages, so that a click on empty space ends a field's editing) also receives it when the click lands on a control
/// that the keyboard reaches by Tab but that does not take the focus on a click of its own (a choice card, a pill):
/// the toolkit hands the focus to the nearest ancestor that takes clicks. The keyboard then stands on a nameless
/// surface: a screen reader hears nothing, the next Tab starts from the page's top and a dialog the control opened
/// gives the focus back to nowhere. `passToPressedControl` gives it to the control that was pressed instead.
class WorkbenchClickFocus final
{
public:
    /// Called from the focus-in of `surface`: when the focus came with a click on a control inside `surface` that
    /// Tab reaches, that control takes it (with the click's reason, so no keyboard ring shows). A click on empty space
    /// leaves it on the surface.
    static void passToPressedControl(QWidget *surface, const QFocusEvent &event);
};

} // namespace QuorvelDarireri
