#include "QuorvelDarireri/Platform/Linux/DesktopEntrySearchableIndex.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace QuorvelDarireri {
namespace {

bool isWritableFolder(const std::filesystem::path &folder)
{
    struct stat info
    {
    };
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool isUtf8Text(std::string_view text)
{
    return ZazovoruVoda::Text::isValidUtf8(text);
}

} // namespace

DesktopEntrySearchableIndex::DesktopEntrySearchableIndex(std::filesystem::path applicationsFolder,
                                                         std::filesystem::path program,
                                                         std::optional<std::filesystem::path> iconFile,
                                                         std::optional<BundleInfo::InstallKind> installKind)
    : m_applicationsFolder(std::move(applicationsFolder)), m_program(std::move(program)),
      m_iconFile(std::move(iconFile)), m_installKind(installKind)
{
}

DesktopEntrySearchableIndex DesktopEntrySearchableIndex::forProcess(const std::filesystem::path &dataHome,
                                                                    const std::filesystem::path &executablePath,
                                                                    const std::optional<std::string> &appImageVariable,
                                                                    const BundleInfo &bundle,
                                                                    const std::string &iconName)
{
    return DesktopEntrySearchableIndex(dataHome / "applications", launchProgram(executablePath, appImageVariable),
                                       installedIconFile(bundle.resourceFolder, iconName), bundle.installKind);
}

std::filesystem::path DesktopEntrySearchableIndex::launchProgram(const std::filesystem::path &executablePath,
                                                                 const std::optional<std::string> &appImageVariable)
{
    // A relative value cannot name the image for a later start from another folder, so it is not trusted.
    if (appImageVariable && !appImageVariable->empty() && appImageVariable->front() == '/')
        return std::filesystem::path(*appImageVariable);
    return executablePath;
}

std::optional<std::filesystem::path>
DesktopEntrySearchableIndex::installedIconFile(const std::optional<std::filesystem::path> &resourceFolder,
                                               const std::string &iconName)
{
    if (!resourceFolder || iconName.empty())
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::absolute(*resourceFolder / "AppIcons" / (iconName + ".png"), error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    return file;
}

std::optional<std::string> DesktopEntrySearchableIndex::execValue(const std::string &program)
{
    if (program.empty() || program.front() != '/' || !ZazovoruVoda::Text::isValidUtf8(program) ||
        ZazovoruVoda::Text::containsControlCharacter(program))
        return std::nullopt;

    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#`()=";
    std::string argument;
    if (program.find_first_of(kReserved) == std::string::npos) {
        argument = program;
    } else {
        argument = "\"";
        for (const char character : program) {
            if (character == '"' || character == '`' || character == '$' || character == '\\')
                argument += '\\';
            argument += character;
        }
        argument += '"';
    }

    // Exec is a string value, so its backslashes are escaped once more; `%` would start a field code.
    std::string value;
    for (const char character : argument) {
        if (character == '\\')
            value += "\\\\";
        else if (character == '%')
            value += "%%";
        else
            value += character;
    }
    return value;
}

std::string DesktopEntrySearchableIndex::escapedString(std::string_view text)
{
    std::string value;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '\\')
            value += "\\\\";
        else if (character == '\n')
            value += "\\n";
        else if (character == '\t')
            value += "\\t";
        else if (character == '\r')
            value += "\\r";
        else if (byte < 0x20 || byte == 0x7f)
            continue; // A desktop file may hold no other control character, and none can be escaped.
        else
            value += character;
    }
    // Readers trim the space after `=`, so a leading space survives only escaped.
    if (!value.empty() && value.front() == ' ')
        value.replace(0, 1, "\\s");
    return value;
}

std::string DesktopEntrySearchableIndex::escapedList(const std::vector<std::string> &items)
{
    std::string value;
    for (const std::string &item : items) {
        for (const char character : escapedString(item)) {
            if (character == ';')
                value += '\\';
            value += character;
        }
        value += ';';
    }
    return value;
}

std::optional<std::string> DesktopEntrySearchableIndex::entryText(const SearchableItem &item) const
{
    const auto exec = execValue(m_program.string());
    if (!exec || !isUtf8Text(item.title))
        return std::nullopt;
    for (const auto *list : {&item.alternateNames, &item.keywords})
        for (const std::string &text : *list)
            if (!isUtf8Text(text))
                return std::nullopt;

    std::string icon = kFallbackIconName;
    if (m_iconFile && m_iconFile->is_absolute() && isUtf8Text(m_iconFile->string()) &&
        !ZazovoruVoda::Text::containsControlCharacter(m_iconFile->string()))
        icon = escapedString(m_iconFile->string());

    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + escapedString(item.title) + "\n";
    // The alternate names are found by search, never shown: the menus show GenericName under the name, and a
    // former name there would read as a second program.
    if (!item.alternateNames.empty())
        text += "X-Quorvel-AlternateNames=" + escapedList(item.alternateNames) + "\n";
    if (!item.keywords.empty())
        text += "Keywords=" + escapedList(item.keywords) + "\n";
    text += "Exec=" + *exec + "\n";
    text += "Icon=" + icon + "\n";
    text += "Terminal=false\nNoDisplay=false\nCategories=Utility;\n";
    return text;
}

std::optional<std::filesystem::path> DesktopEntrySearchableIndex::entryPath(const SearchableItem &item) const
{
    const std::string &name = item.uniqueIdentifier;
    // The identifier becomes a file name in a shared folder: it may not climb out of it or hide.
    if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos || !isUtf8Text(name) ||
        ZazovoruVoda::Text::containsControlCharacter(name))
        return std::nullopt;
    return m_applicationsFolder / (name + ".desktop");
}

bool DesktopEntrySearchableIndex::isIndexingAvailable() const
{
    // A second entry of our own beside the installed one would list the program twice in every menu.
    if (m_installKind || !m_applicationsFolder.is_absolute())
        return false;
    // The nearest existing folder on the way up decides: the missing ones below it can be made there.
    std::filesystem::path candidate = m_applicationsFolder;
    while (true) {
        struct stat info
        {
        };
        if (::stat(candidate.c_str(), &info) == 0)
            return S_ISDIR(info.st_mode) && isWritableFolder(candidate);
        // A loop of links, or a file standing where a folder is needed, cannot be repaired by making folders;
        // nor can a dangling link, which mkdir will not replace.
        if (errno != ENOENT || candidate == candidate.parent_path() || ::lstat(candidate.c_str(), &info) == 0)
            return false;
        candidate = candidate.parent_path();
    }
}

void DesktopEntrySearchableIndex::indexItem(const SearchableItem &item)
{
    writeEntry(item);
}

void DesktopEntrySearchableIndex::removeItem(const std::string &uniqueIdentifier)
{
    const auto target = entryPath(SearchableItem{uniqueIdentifier, {}, {}, {}});
    if (!target)
        return;
    // A folder of that name is not an entry this program wrote; a link is removed itself, never what it names.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(*target, error);
    if (error ||
        (status.type() != std::filesystem::file_type::regular && status.type() != std::filesystem::file_type::symlink))
        return;
    std::filesystem::remove(*target, error);
}

bool DesktopEntrySearchableIndex::writeEntry(const SearchableItem &item)
{
    const auto target = entryPath(item);
    const auto text = entryText(item);
    if (!target || !text || !isIndexingAvailable())
        return false;

    // Readable by everyone (menus of other tools read it) and never half-written: a reader sees the old entry or
    // the new one. A missing applications folder is made owner-only; an existing one keeps its permissions.
    try {
        ZazovoruVoda::ProtectedAtomicFile::write(*text, *target, 0644);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

} // namespace QuorvelDarireri
