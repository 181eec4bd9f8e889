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
    if (m_loadNoticeTaken)
        return std::nullopt;
    std::optional<std::string> notice = loadNotice();
    m_loadNoticeTaken = notice.has_value();
    return notice;
}

std::optional<std::string> UserDefaults::loadNotice() const
{
    if (!m_loadProblem)
        return std::nullopt;
    return "设置文件“" + m_url.filename().string() + "”无法读取，原文件已保留；本次运行中更改的设置不会写入。" +
           *m_loadProblem;
}

std::shared_ptr<void> UserDefaults::observeNotices(std::function<void()> changed)
{
    auto handle = std::make_shared<std::function<void()>>(std::move(changed));
    std::erase_if(m_noticeObservers, [](const auto &weak) { return weak.expired(); });
    m_noticeObservers.push_back(handle);
    return handle;
}

void UserDefaults::noticeChanged()
{
    // An observer may release its handle, or another's, while it is told.
    const auto observers = m_noticeObservers;
    for (const auto &weak : observers)
        if (const auto observer = weak.lock())
            (*observer)();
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
        const std::optional<std::string> before = m_replacementNotice;
        try {
            m_preservedCopy = ZazovoruVoda::UserDefaultsDocument::keepAside(m_url);
            m_mustKeepAside = false;
            m_replacementNotice = "设置文件中有类型不符的值，已换成默认值；原文件已保留为“" +
                                  m_preservedCopy->filename().string() + "”。";
        } catch (const std::exception &error) {
            m_replacementNotice = std::string("设置文件中有类型不符的值，原文件无法保留，未写入：") + error.what();
            if (m_replacementNotice != before)
                noticeChanged();
            return false;
        }
        bool saved = true;
        try {
            ZazovoruVoda::UserDefaultsDocument::save(m_domain, m_url);
        } catch (const std::exception &) {
            saved = false;
        }
        // Told once the document is written, so that an observer reads the settings as they now are.
        noticeChanged();
        return saved;
    }
    try {
        ZazovoruVoda::UserDefaultsDocument::save(m_domain, m_url);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace QuorvelDarireri
