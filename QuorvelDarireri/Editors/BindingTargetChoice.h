#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The candidate list of the application and Shortcuts kinds of a binding form: the filter field above the
/// scrolling list of `TargetChoiceRow`s. The form places it at (12, 60) with the width of its content and the
/// height of the filter (30), a 10-point gap and the list (318 points for applications, 276 for Shortcuts); the
/// filter lies at its top left, the list 40 points down.
///
/// The list reads and writes the form's state through `BindingForm` (selected target, error card, save button,
/// `choose`); the form reaches the list only through this interface.
class BindingTargetChoice : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    /// The filter field (focus, Tab order, first responder of the app and Shortcuts kinds).
    virtual QWidget *filterField() const = 0;
    virtual QString filterText() const = 0;

    /// Recomputes the choices (applications from the owner's index), the filtered list and the focused entry,
    /// and rebuilds the rows.
    virtual void reloadChoiceList() = 0;
    /// The Shortcuts kind's loaded choices; the list reloads.
    virtual void setChoices(std::vector<ZazovoruVoda::LaunchTarget> choices) = 0;
    /// Empties the list for a new load (the Shortcuts kind) and shows `message` in it, or nothing when empty.
    virtual void showListMessage(const QString &message) = 0;

    virtual const std::vector<ZazovoruVoda::LaunchTarget> &filteredChoices() const = 0;
    /// Index into `filteredChoices()` of the keyboard-focused entry.
    virtual int focusedChoice() const = 0;
    /// Moves the keyboard outline by `delta` rows, clamped to the list, and scrolls that row into view.
    virtual void moveFocusedChoice(int delta) = 0;
    /// After a pick: the entry with `identityKey` becomes the focused one (0 when absent) and the only outlined row.
    virtual void markChosen(const std::string &identityKey) = 0;
    /// The row carrying the keyboard outline, if any (it joins the form's Tab order).
    virtual QWidget *keyboardSelectedRow() const = 0;
    /// True when `view` is the filter, a child of it, or a row of the list: the arrow keys then move the outline.
    virtual bool ownsListFocus(const QWidget *view) const = 0;
};

} // namespace QuorvelDarireri
