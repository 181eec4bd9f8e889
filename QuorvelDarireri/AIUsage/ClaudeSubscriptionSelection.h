#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionSelectionDocument.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace QuorvelDarireri {

class LocalFileInspecting;

/// Which login the Claude Code client runs with: its own machine-wide login, or a login the application keeps in a
/// folder of its own (the dedicated login). The selection file in the AI data folder records the choice; its absence
/// means the machine-wide login. Nothing here is repaired: an item that may not be trusted is left as it is and
/// refused for as long as it stays that way. Stateless, callable from any thread.
namespace ClaudeSubscriptionSelection {

inline constexpr std::string_view kSelectionFileName = "claude-subscription-selection.json";
inline constexpr std::string_view kDedicatedFolderName = "ClaudeSubscription";
inline constexpr std::string_view kDedicatedSelectionText =
    ZazovoruVoda::ClaudeSubscriptionSelectionDocument::kDedicatedSelectionText;
inline constexpr std::size_t kRefusedSizeBytes = ZazovoruVoda::ClaudeSubscriptionSelectionDocument::kRefusedSizeBytes;

/// True when the selection file in `dataDirectory` selects the dedicated login; false without a file. Throws
/// `AIUsageError` "selection" for a file that may not be trusted (a link, not a regular file, 1,025 bytes or
/// more, a version other than 1, a key missing), `DecodingError` for text that is not JSON, `FileError` otherwise.
bool readSelection(const LocalFileInspecting &files, const std::filesystem::path &dataDirectory);

/// Throws `AIUsageError` "selection" when something other than a regular file of less than 1,025 bytes stands at
/// `file` (a link is not followed); a missing file is accepted.
void validateSelectionFile(const LocalFileInspecting &files, const std::filesystem::path &file);

/// With `create`, makes a missing folder (and the folders above it) 0700 first, and makes the folder 0700
/// afterwards. Throws `AIUsageError` "directory" unless a real folder (not a link) owned by this user stands at
/// `folder`; `FileError` when it cannot be looked at (also when it is missing and `create` is false).
void prepareDedicatedDirectory(const LocalFileInspecting &files, const std::filesystem::path &folder, bool create);

/// The dedicated folder when it is to be used (`dedicated` true, or none and the selection file says so), after
/// `prepareDedicatedDirectory` without creating accepted it; none for the machine-wide login. Throws the errors of
/// the checks.
std::optional<std::filesystem::path> configurationDirectory(const LocalFileInspecting &files,
                                                            const std::filesystem::path &dataDirectory,
                                                            std::optional<bool> dedicated);

} // namespace ClaudeSubscriptionSelection
} // namespace QuorvelDarireri
