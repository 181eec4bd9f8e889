#pragma once

#include <QByteArray>
#include <functional>

namespace QuorvelDarireri {

/// The xdg-activation tokens a desktop hands this program so that the window a request shows may take the focus:
/// the token of a later launch (passed on by the single-instance channel) and the token of a hot-key press (from
/// the GlobalShortcuts portal). Qt's Wayland plugin takes a token from `XDG_ACTIVATION_TOKEN` with the next window
/// activation; what no window took must not stay there, or every program started later would inherit it.
namespace XdgActivationToken {

/// The longest token taken. Compositors' tokens are short words; a long one would not fit the one Wayland
/// message that hands it back (Qt ends the program when a request does not fit), nor the environment of a child.
inline constexpr qsizetype kMaximumLength = 160;

/// Whether `token` can be a compositor's token: 1 to `kMaximumLength` characters of letters, digits and
/// ". - _ : / = +".
bool isValid(const QByteArray &token);

/// Runs `deliver` (the request that shows a window) with a valid `token` offered to the window activations it
/// makes at once or on the next turn of the event loop; then the token leaves the environment. An empty or
/// invalid token is never offered: `deliver` runs without one.
void offerDuring(const QByteArray &token, const std::function<void()> &deliver);

} // namespace XdgActivationToken
} // namespace QuorvelDarireri
