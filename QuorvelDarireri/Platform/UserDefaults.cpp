#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

namespace QuorvelDarireri {

UserDefaults::UserDefaults(std::filesystem::path url) : m_url(std::move(url))
{
    try {
        m_domain = ZazovoruVoda::UserDefaultsDocument::load(m_url);
    } catch (const std::exception &error) {
        m_loadProblem = error.what();
    }
}

std::filesystem::path UserDefaults::locationIn(const std::filesystem::path &dataDirectory)
{
    return dataDirectory / std::string(ZazovoruVoda::UserDefaultsDocument::kFileName);
}

std::optional<ZazovoruVoda::PropertyListValue> UserDefaults::value(const std::string &key) const
{
    const auto found = m_domain.find(key);
    if (found == m_domain.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> UserDefaults::string(const std::string &key) const
{
    const auto found = value(key);
    if (!found || found->type != ZazovoruVoda::PropertyListValue::Type::string)
        return std::nullopt;
    return found->json.get<std::string>();
}

bool UserDefaults::setValue(const std::string &key, const ZazovoruVoda::PropertyListValue &value)
{
    m_domain[key] = value;
    if (m_loadProblem)
        return false;
    try {
        ZazovoruVoda::UserDefaultsDocument::save(m_domain, m_url);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace QuorvelDarireri
