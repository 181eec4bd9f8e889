#pragma once

class QAbstractButton;
class QKeyEvent;

namespace QuorvelDarireri {

/// The keys of every button-like control of the program, in one place: a focused push button, tab or navigation
/// item is pressed by Space (the toolkit's own key) and by a plain Return or Enter alike, since a page has no
/// default button to take them. A switch or a check box takes Space only: its Return goes on to the dialog's default
/// action (a switch is not a push button), except on a card that is itself a button, where the switch keeps the key
/// so that Return on it never opens the card. Each button class calls this first from its `keyPressEvent`.
namespace ButtonKeys {

/// Whether `event` is a plain Return or Enter (the keypad's too), pressed rather than repeated.
bool isReturn(const QKeyEvent &event);
/// Whether a checkable control of this kind is a switch or a check box rather than a push button that stays down.
enum class Kind { pushButton, toggle };
/// Deals with a plain Return on `button` and answers true, when the caller is to do nothing more with the key: a push
/// button is pressed; a toggle leaves the key ignored, so it goes on to what holds the control (kept, on a card that is
/// a button). Another key, or a
/// disabled button, answers false and stays the button class's.
bool takeReturn(QAbstractButton &button, QKeyEvent &event, Kind kind = Kind::pushButton);

} // namespace ButtonKeys

} // namespace QuorvelDarireri
