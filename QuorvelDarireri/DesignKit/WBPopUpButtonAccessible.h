#pragma once

class QWidget;

namespace QuorvelDarireri {

/// Makes the kit's pop-up buttons read as combo boxes named by their label and valued by their choice. Qt's own
/// combo-box interface names a combo box by its current text on this platform, so a settings row's choice read as
/// "2 秒" instead of "采样间隔". Called by every pop-up button as it is made; installs once.
void installWBPopUpButtonAccessibility();

/// Tells assistive technology that the list of `button` (a `WBPopUpButton`) opened or closed.
void notifyWBPopUpButtonExpanded(QWidget *button);

} // namespace QuorvelDarireri
