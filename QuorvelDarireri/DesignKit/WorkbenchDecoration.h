#pragma once

class QWidget;

namespace QuorvelDarireri::WorkbenchDecoration {

/// Marks a view that only decorates (the page artwork, an icon beside its control's label) as hidden from assistive
/// technology: a screen reader neither reads it nor stops on it, and the control around it carries the words.
void hideFromAccessibility(QWidget *view);

/// Whether the view was marked.
bool isHiddenFromAccessibility(const QWidget *view);

} // namespace QuorvelDarireri::WorkbenchDecoration
