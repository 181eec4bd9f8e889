#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace QuorvelDarireri {

/// Where the keyboard focus goes back when a dialog closes: the control that opened it, or, when that control went
/// away with what the dialog acted on (a deleted row, a list made again, a page rebuilt), the control that now stands
/// where it stood (the same name, else the nearest) in the closest part of the page around it that is still shown.
/// So the focus stays in the page instead of falling to the first control of the window, the header's.
class WorkbenchFocusReturn
{
public:
    WorkbenchFocusReturn() = default;
    /// Remembers `opener` and the parts of the page holding it, up to the first one that also holds `layer` (the
    /// dialogs' layer: what holds it holds the header too).
    WorkbenchFocusReturn(QWidget *opener, const QWidget *layer);

    QWidget *opener() const { return m_opener; }
    /// Whether any part of the page around the opener is still there to look for a control in.
    bool knowsAPlace() const;
    /// The control to give the focus to now, or nullptr when neither the opener nor any part around it is shown.
    QWidget *target() const;

    static bool takesKeyboardFocus(const QWidget *widget);
    /// Names the control the keyboard starts on in `part`, a part of a page whose content was made anew under a
    /// dialog (a space that opened as its set-up dialog closed): when the dialog's opener went with the content it
    /// replaced, the focus goes there rather than to whichever control now stands nearest to where the opener stood.
    /// nullptr takes the name back.
    static void setEntry(QWidget *part, QWidget *entry);
    static QWidget *entryOf(const QWidget *part);

private:
    QPointer<QWidget> m_opener;
    QString m_name;
    /// The opener held the keyboard only for the control named `m_name`, which takes it back first.
    bool m_standIn = false;
    QPoint m_centre;
    std::vector<QPointer<QWidget>> m_places;
};

} // namespace QuorvelDarireri
