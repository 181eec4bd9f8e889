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

std::optional<std::string> UserDefaults::takeLoadNotice()
{
    if (!m_loadProblem || m_loadNoticeTaken)
        return std::nullopt;
    m_loadNoticeTaken = true;
    return "设置文件“" + m_url.filename().string() + "”无法读取，原文件已保留；本次运行中更改的设置不会写入。" +
           *m_loadProblem;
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
    const auto current = m_domain.find(key);
    if (current != m_domain.end() && current->second.type != value.type && !m_preservedCopy)
        m_mustKeepAside = true;
    m_domain[key] = value;
    return writeThrough();
}

bool UserDefaults::removeValue(const std::string &key)
{
    if (m_domain.erase(key) == 0)
        return true;
    return writeThrough();
}

bool UserDefaults::writeThrough()
{
    if (m_loadProblem)
        return false;
    if (m_mustKeepAside) {
        try {
            m_preservedCopy = ZazovoruVoda::UserDefaultsDocument::keepAside(m_url);
            m_mustKeepAside = false;
            m_replacementNotice = "设置文件中有类型不符的值，已换成默认值；原文件已保留为“" +
                                  m_preservedCopy->filename().string() + "”。";
        } catch (const std::exception &error) {
            m_replacementNotice = std::string("设置文件中有类型不符的值，原文件无法保留，未写入：") + error.what();
            return false;
        }
    }
    try {
        ZazovoruVoda::UserDefaultsDocument::save(m_domain, m_url);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace QuorvelDarireri
