#pragma once

#include "ZazovoruVoda/Storage/PropertyListValue.h"

#include <filesystem>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// One settings domain kept in `user-defaults.json`. Reads once when made; every change is written through at
/// once. A damaged file is never overwritten: the domain then starts empty, changes stay in memory, and
/// `loadProblem` says why.
class UserDefaults
{
public:
    explicit UserDefaults(std::filesystem::path url);

    /// The domain of the program: `user-defaults.json` in `dataDirectory`.
    static std::filesystem::path locationIn(const std::filesystem::path &dataDirectory);

    const std::filesystem::path &url() const { return m_url; }
    const ZazovoruVoda::PropertyListDictionary &dictionary() const { return m_domain; }
    const std::optional<std::string> &loadProblem() const { return m_loadProblem; }

    std::optional<ZazovoruVoda::PropertyListValue> value(const std::string &key) const;
    /// The value under `key` when it is a text.
    std::optional<std::string> string(const std::string &key) const;
    /// Stores a value; returns false when it could not be written (it is kept in memory all the same).
    bool setValue(const std::string &key, const ZazovoruVoda::PropertyListValue &value);

private:
    std::filesystem::path m_url;
    ZazovoruVoda::PropertyListDictionary m_domain;
    std::optional<std::string> m_loadProblem;
};

} // namespace QuorvelDarireri
