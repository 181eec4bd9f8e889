#pragma once

class QWidget;

namespace QuorvelDarireri {

/// A page hidden behind a dialog's blurred picture of it is still the page the user works in: it is hidden only so
/// it takes no input and is not announced while the dialog is up. The picture marks the page it stands in for;
/// a view that acts when it is hidden (a private space wiping what it shows) asks whether it was only covered.
namespace WorkbenchCoveredView {

void setCovered(QWidget *page, bool covered);
/// Whether `widget` is hidden only because it, or the page it stands in, is covered by a dialog's picture.
bool isCovered(const QWidget *widget);

} // namespace WorkbenchCoveredView

} // namespace QuorvelDarireri
