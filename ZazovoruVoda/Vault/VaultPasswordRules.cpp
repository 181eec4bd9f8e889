#include "ZazovoruVoda/Vault/VaultPasswordRules.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include <openssl/crypto.h>
#include <zxcvbn.h>

#include <cmath>

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMeasuredCharacters = 128;

/// Folded texts are copies of the password: overwritten before their memory goes back.
struct WipedText
{
    std::string text;
    explicit WipedText(std::string value) : text(std::move(value)) {}
    ~WipedText() { OPENSSL_cleanse(text.data(), text.size()); }
    WipedText(const WipedText &) = delete;
    WipedText &operator=(const WipedText &) = delete;
};

} // namespace

void VaultPasswordRules::requireNewPassword(std::string_view password, const std::optional<std::string> &hint)
{
    if (Text::characterCount(password) < kMinimumPasswordLength)
        throw VaultFailure::weakPassword();
    if (hint && hintRevealsPassword(*hint, password))
        throw VaultHintFailure(VaultHintFailure::Kind::revealsPassword);
}

bool VaultPasswordRules::hintRevealsPassword(std::string_view hint, std::string_view password)
{
    if (password.empty())
        return false;
    const WipedText foldedPassword(Text::folded(password));
    const WipedText foldedHint(Text::folded(hint));
    return !foldedPassword.text.empty() && foldedHint.text.find(foldedPassword.text) != std::string::npos;
}

VaultPasswordStrength VaultPasswordRules::strength(std::string_view password)
{
    if (password.empty())
        return {};
    // zxcvbn reads a C string; a password with a NUL in it is measured up to there, which only underrates it. Its
    // matching grows with the square of the length, so a very long password is measured by its first characters,
    // which again can only underrate it, while every keystroke stays quick.
    const WipedText terminated{Text::characterCount(password) > kMeasuredCharacters
                                   ? Text::prefixCharacters(password, kMeasuredCharacters)
                                   : std::string(password)};
    const double bits = ZxcvbnMatch(terminated.text.c_str(), nullptr, nullptr);
    // zxcvbn's own score bands, over log10 of the guesses (2^bits).
    const double guessesLog10 = bits * std::log10(2.0);
    int score = 4;
    if (guessesLog10 < 3)
        score = 0;
    else if (guessesLog10 < 6)
        score = 1;
    else if (guessesLog10 < 8)
        score = 2;
    else if (guessesLog10 < 10)
        score = 3;
    return {bits, score};
}

} // namespace ZazovoruVoda
