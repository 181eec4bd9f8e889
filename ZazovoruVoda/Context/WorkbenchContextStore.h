#pragma once

#include "ZazovoruVoda/Context/WorkbenchContextPreferences.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads and writes `context.json` in the context folder: read once when the context is created, written
/// atomically on every save, with no backup copy. A document that cannot be read protects the store: its bytes are
/// never overwritten, and every save is refused until the store is created again (the next start).
class WorkbenchContextStore
{
public:
    /// 64 KiB: the largest document read or written.
    static constexpr std::size_t kCapBytes = 65536;
    static constexpr std::string_view kFileName = "context.json";
    static constexpr std::string_view kLoadFailureMessage = "日期与天气设置无法读取，原文件已保留；未覆盖已有设置。";
    static constexpr std::string_view kProtectedSaveMessage =
        "已有日期与天气设置无法读取，请先检查原文件；当前没有覆盖它。";
    static constexpr std::string_view kSaveFailurePrefix = "设置未能保存：";
    static constexpr std::string_view kTooLargeToSaveMessage = "城市与时间设置过大。";

    struct Loaded
    {
        /// The validated preferences, or the defaults when there is no file or it cannot be read.
        WorkbenchContextPreferences preferences;
        /// `kLoadFailureMessage` when the file could not be read; the specific failure is not shown.
        std::optional<std::string> message;
    };

    /// The store of `context.json` in `folder`; touches nothing on disk.
    explicit WorkbenchContextStore(std::filesystem::path folder);

    const std::filesystem::path &folder() const { return m_folder; }
    std::filesystem::path fileURL() const { return m_folder / kFileName; }
    /// True once a document failed to read; saves are refused from then on.
    bool isProtected() const { return m_protected; }

    /// Reads the document. No file gives the defaults; any failure (open, read, a file above 64 KiB, decoding,
    /// validation) gives the defaults with `kLoadFailureMessage` and protects the store. The file is not changed.
    Loaded load();
    /// Validates and writes the preferences, returning the value written. Every failure throws
    /// `DarireriError::storage` with the sentence to show and leaves the file as it was: `kProtectedSaveMessage`
    /// while protected (or when the file on disk has become unreadable, which then protects the store), otherwise
    /// `kSaveFailurePrefix` followed by the failure's own sentence (validation, a document above 64 KiB, folder
    /// creation, writing).
    WorkbenchContextPreferences save(const WorkbenchContextPreferences &preferences);

    /// The validated preferences of a document's bytes; throws the failure (`DarireriError::storage` for a document
    /// above the cap, `DecodingError`, validation errors).
    static WorkbenchContextPreferences decode(std::string_view bytes);
    /// The compact bytes written for already validated preferences.
    static std::string encode(const WorkbenchContextPreferences &preferences);

private:
    /// Whether the file at the location, if any, passes every check of `load`.
    bool existingDocumentReadable() const;

    std::filesystem::path m_folder;
    bool m_protected = false;
};

} // namespace ZazovoruVoda
