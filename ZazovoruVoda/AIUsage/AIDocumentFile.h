#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// Reading the AI usage documents: only a plain regular file is ever read, never one reached through a symbolic
/// link, and never more than the document's size cap.
namespace AIDocumentFile {

/// The file's bytes, or none when nothing stands at `path`. A symbolic link, anything other than a regular file
/// or a file larger than `capBytes` throws `AIUsageError` with `refusal`; other failures of the file system throw
/// `FileError`. Nothing is changed on disk.
std::optional<std::string> read(const std::filesystem::path &path, std::size_t capBytes, const std::string &refusal);

/// True when anything (file, folder, link) stands at `path`; a failing query other than "not there" throws
/// `FileError`.
bool exists(const std::filesystem::path &path);

/// `path` with ".previous" appended to the file name.
std::filesystem::path previousURL(const std::filesystem::path &path);

} // namespace AIDocumentFile
} // namespace ZazovoruVoda
