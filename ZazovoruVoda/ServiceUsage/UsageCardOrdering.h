#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The one alphabetical order of usage cards: a name is spelt in Latin letters (Chinese as pinyin with tone marks),
/// folded for case, width and marks, and keys compare with digit runs as numbers ("卡 2" before "卡 10"), all in
/// the fixed locale en_US_POSIX so the order is the same on every machine.
///
/// The ICU services are made once per ordering and are not shared between threads: one ordering a thread.
class UsageCardOrdering
{
public:
    UsageCardOrdering();
    ~UsageCardOrdering();
    UsageCardOrdering(const UsageCardOrdering &) = delete;
    UsageCardOrdering &operator=(const UsageCardOrdering &) = delete;

    /// The folded Latin spelling of `name`; a name that cannot be transliterated keeps its own text.
    std::string key(std::string_view name) const;
    /// Negative, zero or positive as `a` sorts before, with or after `b`.
    int compare(std::string_view a, std::string_view b) const;

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

} // namespace ZazovoruVoda
