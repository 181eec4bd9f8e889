#pragma once

#include "ZazovoruVoda/Storage/PropertyListValue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// One settings domain kept in `user-defaults.json`. Reads once when made; every change is written through at
/// once. A damaged file is never overwritten: the domain then starts empty, changes stay in memory, and
/// `loadProblem` says why. The program stores each key with one type, so a change that replaces a value of another
/// type replaces something the program could not read (written by hand or by another program): before the first
/// such write the document is copied aside as it stands (`preservedCopy`), and when that copy cannot be made the
/// change stays in memory and nothing is written.
class UserDefaults
{
public:
    explicit UserDefaults(std::filesystem::path url);

    /// The domain of the program: `user-defaults.json` in `dataDirectory`.
    static std::filesystem::path locationIn(const std::filesystem::path &dataDirectory);

    const std::filesystem::path &url() const { return m_url; }
    const ZazovoruVoda::PropertyListDictionary &dictionary() const { return m_domain; }
    const std::optional<std::string> &loadProblem() const { return m_loadProblem; }
    /// The sentence that tells the user the document could not be read and is kept as it is, given once: none for
    /// a readable document, and none after the first call. A damaged document can hold no "told" mark, so it is
    /// told once a run, at the start, not at every change that stays in memory.
    std::optional<std::string> takeLoadNotice();
    /// The same sentence, however often it was taken: for the window, which tells it in its own place.
    std::optional<std::string> loadNotice() const;
    /// Where the document was kept before a change replaced a value of another type; none until then.
    const std::optional<std::filesystem::path> &preservedCopy() const { return m_preservedCopy; }
    /// Says where the document was kept, or why it could not be kept; none while nothing was replaced.
    const std::optional<std::string> &replacementNotice() const { return m_replacementNotice; }
    /// Calls `changed` after each change of `replacementNotice`, until the handle is released.
    std::shared_ptr<void> observeNotices(std::function<void()> changed);

    std::optional<ZazovoruVoda::PropertyListValue> value(const std::string &key) const;
    /// The value under `key` when it is a text.
    std::optional<std::string> string(const std::string &key) const;
    /// Stores a value; returns false when it could not be written (it is kept in memory all the same).
    bool setValue(const std::string &key, const ZazovoruVoda::PropertyListValue &value);
    /// Removes a value; returns false when the change could not be written (it holds in memory all the same). A
    /// key that is not there changes nothing and writes nothing.
    bool removeValue(const std::string &key);

private:
    bool writeThrough();
    void noticeChanged();

    std::filesystem::path m_url;
    ZazovoruVoda::PropertyListDictionary m_domain;
    std::optional<std::string> m_loadProblem;
    bool m_loadNoticeTaken = false;
    /// A value of another type was replaced in memory and the file still holds the document from before.
    bool m_mustKeepAside = false;
    std::optional<std::filesystem::path> m_preservedCopy;
    std::optional<std::string> m_replacementNotice;
    std::vector<std::weak_ptr<std::function<void()>>> m_noticeObservers;
};

} // namespace QuorvelDarireri
