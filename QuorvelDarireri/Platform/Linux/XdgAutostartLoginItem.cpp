#include "QuorvelDarireri/Platform/Linux/XdgAutostartLoginItem.h"

#include "QuorvelDarireri/Platform/Linux/DesktopEntrySearchableIndex.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <fstream>
#include <iterator>

// The resource lives in the static library; naming its initialiser keeps the linker from dropping it.
static void initialisePackagingResources()
{
    Q_INIT_RESOURCE(Packaging);
}

namespace QuorvelDarireri {
namespace {

// An autostart entry is a few hundred bytes; a huge file at our name is read no further than this.
constexpr std::size_t kAutostartEntryReadCap = 65536;

std::string_view autostartTrimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(std::filesystem::path autostartFolder, std::filesystem::path program)
    : m_entryPath(std::move(autostartFolder) / std::string(kFileName)), m_program(std::move(program))
{
}

std::filesystem::path XdgAutostartLoginItem::configHome(const std::optional<std::string> &configHomeVariable,
                                                        const std::filesystem::path &home)
{
    // The base-directory rules ignore a relative value.
    if (configHomeVariable && !configHomeVariable->empty() && configHomeVariable->front() == '/')
        return std::filesystem::path(*configHomeVariable);
    return home / ".config";
}

std::string XdgAutostartLoginItem::entryTemplate()
{
    static const std::string text = [] {
        initialisePackagingResources();
        QFile file(QString::fromLatin1(kTemplateResource));
        if (!file.open(QIODevice::ReadOnly))
            return std::string();
        return file.readAll().toStdString();
    }();
    return text;
}

std::optional<std::string> XdgAutostartLoginItem::entryText() const
{
    const auto exec = DesktopEntrySearchableIndex::execValue(m_program.string());
    std::string text = entryTemplate();
    const auto placeholder = text.find(kProgramPlaceholder);
    // A template without its placeholder would start no program at all; that is a build fault, never written.
    if (!exec || placeholder == std::string::npos)
        return std::nullopt;
    text.replace(placeholder, kProgramPlaceholder.size(), *exec);
    return text;
}

bool XdgAutostartLoginItem::isHidden(std::string_view entryText)
{
    bool inMainGroup = false;
    while (!entryText.empty()) {
        const auto end = entryText.find('\n');
        const std::string_view line = autostartTrimmed(entryText.substr(0, end));
        entryText = end == std::string_view::npos ? std::string_view() : entryText.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // Keys are case-sensitive, and a localised `Hidden[xx]` is another key.
        if (autostartTrimmed(line.substr(0, equals)) == "Hidden" && autostartTrimmed(line.substr(equals + 1)) == "true")
            return true;
    }
    return false;
}

LoginItemRegistry::Status XdgAutostartLoginItem::status() const
{
    struct stat info
    {
    };
    if (::stat(m_entryPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Status::notRegistered;
    std::ifstream in(m_entryPath, std::ios::binary);
    if (!in)
        return Status::notRegistered;
    std::string text(kAutostartEntryReadCap, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return isHidden(text) ? Status::notRegistered : Status::enabled;
}

bool XdgAutostartLoginItem::setEnabled(bool enabled, QString *error)
{
    try {
        if (enabled) {
            const auto text = entryText();
            if (!text)
                throw ZazovoruVoda::Error("程序路径无法写入自动启动项。");
            ZazovoruVoda::ProtectedAtomicFile::write(*text, m_entryPath, 0644);
        } else if (::unlink(m_entryPath.c_str()) != 0 && errno != ENOENT) {
            throw ZazovoruVoda::FileError::fromErrno(ZazovoruVoda::FileError::Kind::write, errno, m_entryPath);
        }
        return true;
    } catch (const ZazovoruVoda::Error &failure) {
        if (error)
            *error = QString::fromStdString(failure.message());
        return false;
    }
}

} // namespace QuorvelDarireri
