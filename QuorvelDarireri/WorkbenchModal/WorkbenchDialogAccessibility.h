#pragma once

class QString;
class QWidget;

namespace QuorvelDarireri {

/// What assistive technology meets in a dialog of the modal host: a dialog element with the modal state, named by
/// the dialog's title and described by its first line of text, so that a screen reader announces it as a dialog
/// when the focus enters it and knows that the page beneath is out of reach.
namespace WorkbenchDialogAccessibility {

/// Makes `content` a modal dialog for assistive technology. An element assistive technology already asked for is
/// made again, so a dialog built (and read) before it was shown is announced as a dialog too.
void markDialog(QWidget *content);
bool isDialog(const QWidget *widget);
/// The name a dialog is read by: its accessible name, else its title, else its first text.
QString name(const QWidget *content);
/// Its description: the accessible description it was given, else the first text of its body that is not its name.
QString description(const QWidget *content);

} // namespace WorkbenchDialogAccessibility

} // namespace QuorvelDarireri
