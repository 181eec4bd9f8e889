#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// How hard a new password is to guess, as zxcvbn estimates it from the patterns it finds (dictionary words, keyboard
/// walks, dates, repeats): its entropy in bits and the 0-4 score those bits give (guesses below 10^3, 10^6, 10^8,
/// 10^10, or more).
struct VaultPasswordStrength
{
    double bits = 0;
    int score = 0;

    /// Below score 3: found in a few hours of offline guessing of a stolen vault file.
    bool isWeak() const { return score < 3; }
    friend bool operator==(const VaultPasswordStrength &, const VaultPasswordStrength &) = default;
};

/// The rules a password meets when it is chosen (a new private space or a password change); an existing password
/// is never measured again.
struct VaultPasswordRules
{
    /// Characters (user-perceived) a new password needs at least.
    static constexpr std::size_t kMinimumPasswordLength = 8;

    /// Throws `VaultFailure::weakPassword()` for a password shorter than the minimum, then
    /// `VaultHintFailure` revealsPassword for a hint (already normalized) that holds the password, compared
    /// case- and width-insensitively, so the hint shown after failed attempts never gives it away.
    static void requireNewPassword(std::string_view password, const std::optional<std::string> &hint);

    /// Whether the hint holds the password (folded as above); an empty password is never held.
    static bool hintRevealsPassword(std::string_view hint, std::string_view password);

    /// The estimate of `password` (UTF-8); the empty password is score 0. Every copy it makes is wiped.
    static VaultPasswordStrength strength(std::string_view password);
};

} // namespace ZazovoruVoda
