#pragma once

#include "ZazovoruVoda/Updates/AppUpdateRelease.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Release notes as the update dialog shows them: a feed's description, HTML or plain text, cut into paragraphs,
/// each list item and heading a note of its own. Total: text that is not HTML still goes through the same steps.
namespace AppUpdateReleaseNotes {

/// Descriptions are cut to this many characters before any other step.
inline constexpr std::size_t kMaximumDescriptionCharacters = 100000;
/// A first line longer than this is no heading: the paragraph stays one title.
inline constexpr std::size_t kMaximumHeadingCharacters = 60;

/// The notes of a description; `format` "plain-text" skips the HTML clean-up (none counts as HTML).
std::vector<AppUpdateReleaseNote> releaseNotes(std::string_view description, std::optional<std::string_view> format);
/// Ends one paragraph: the pending lines become one note (none without lines) and are cleared.
void flushNoteBlock(std::vector<std::string> &pending, std::vector<AppUpdateReleaseNote> &into);

} // namespace AppUpdateReleaseNotes
} // namespace ZazovoruVoda
