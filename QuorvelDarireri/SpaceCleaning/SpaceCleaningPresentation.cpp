/*
 * Turns the core's scopes, candidates and history records into what the cleaning pages show: raw
 * values, labels, rows and counts. Enum values index two constant tables, and the parsing
 * functions go back from text to value, giving none for unknown text. A scan's candidate becomes a
 * row in fromCandidate; the row's category, labels and notes are then worked out from its stored
 * fields on each call. Nothing here keeps changing state, except the folder-text cache that the
 * caller of fromCandidate passes in.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningCandidate.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningContext.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPlaces.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScope.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningKind;
using ZazovoruVoda::SpaceCleaningRecordState;
using ZazovoruVoda::SpaceCleaningScopeKind;
using ZazovoruVoda::SpaceCleaningURL;

// ----- dialogs -----

std::string CleaningDialog::identifier() const
{
    // Only the purpose, restore and purge identifiers carry the subject, so the same kind of
    // dialog for two items has two identifiers. A missing subject leaves just the prefix, as in
    // "restore-".
    const std::string id = subject ? subject->text() : std::string();
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a kind is added; the return after it serves only a value outside the enumeration.
    switch (kind) {
    case Kind::purpose:
        return "purpose-" + id;
    case Kind::restore:
        return "restore-" + id;
    case Kind::purge:
        return "purge-" + id;
    case Kind::rules:
        return "rules";
    case Kind::confirm:
        return "confirm";
    case Kind::issues:
        return "issues";
    }
    return "rules";
}

// ----- scope groups -----

const CleaningScopeGroupFacts &facts(CleaningScopeGroup group)
{
    // The rows must stand in the order of the enumerators, because the lookup below uses the
    // group's number as an index without a check. A new group needs a row in its place and a
    // larger array size. The table is built once, at first use, so a returned reference stays
    // valid while the program runs.
    static const std::array<CleaningScopeGroupFacts, 6> table{{
        {"downloads",
         "下载",
         "arrow.down.circle",
         "安装包、归档与下载文件",
         "检查下载目录中的文件与子目录，按实际体积呈现。",
         "下载时间与文件体积只作参考，处理前由你逐项确认。",
         {"~/下载"}},
        {"documents",
         "文稿",
         "doc.text",
         "文档、资料与工作文件",
         "检查文稿与公共目录，保留层级供你核对文档、资料和归档。",
         "不因文件较旧或体积较大而自动判断为可清理。",
         {"~/文档", "~/公共"}},
        {"desktop",
         "桌面",
         "desktopcomputer",
         "桌面文件与临时整理",
         "检查桌面上的文件与目录，保留原始路径供你核对。",
         "先确认文件用途与归属，再选择移入废纸篓或保留。",
         {"~/桌面"}},
        {"media",
         "图片与影音",
         "photo.on.rectangle",
         "照片、音乐与视频资料",
         "检查用户媒体目录中的照片、视频、音频与归档。",
         "不自动推断哪些媒体资料已经不再需要。",
         {"~/图片", "~/音乐", "~/视频"}},
        {"caches",
         "应用缓存",
         "square.3.layers.3d",
         "应用产生的可重建内容",
         "识别已知应用缓存、包下载缓存和诊断记录，标明所属工具与删除后果。",
         "仅完整核验的可重建缓存可预选，部分内容会重新下载。",
         {"~/.cache", "~/.cache/google-chrome、~/.cache/chromium、~/.cache/mozilla/firefox", "~/.npm/_cacache",
          "~/.cache/pip、~/.gradle/caches、~/.cargo/registry/cache 等工具缓存", "~/.local/state 中的日志"}},
        {"development",
         "开发与归档",
         "chevron.left.forwardslash.chevron.right",
         "构建产物与归档内容",
         "检查开发目录、构建缓存、AI 助手会话记录、用户应用及归档，发布档案只核验保护状态。",
         "Git 资料、依赖、虚拟环境、已安装应用及发布原件保持保护；会话记录只在停止更新 3 天后提供。",
         {"~/Developer、~/projects 等项目目录", "~/.cache/ccache、~/.cache/go-build 与 ~/.m2/repository 等构建缓存",
          "~/Applications", "~/.codex 与 ~/.claude 的会话记录", "~/.local/share 内的发布档案", "已登记的发布档案位置"}},
    }};
    return table[static_cast<std::size_t>(group)];
}

std::string locationSummary(CleaningScopeGroup group)
{
    std::string text;
    for (std::string_view location : facts(group).locations) {
        // The separator goes in before each location but the first, so the documents group reads
        // "~/文档 · ~/公共" and an empty list gives an empty text.
        if (!text.empty())
            text += " · ";
        text += location;
    }
    return text;
}

std::string locationSummary(const std::vector<std::string> &locations)
{
    std::string text;
    for (const std::string &location : locations) {
        if (!text.empty())
            text += " · ";
        text += location;
    }
    return text;
}

std::vector<std::string> scopeGroupLocations(CleaningScopeGroup group, const ZazovoruVoda::SpaceCleaningPlaces &places)
{
    using Folder = ZazovoruVoda::XdgUserDirectories::Key;
    std::vector<Folder> folders;
    switch (group) {
    case CleaningScopeGroup::downloads:
        folders = {Folder::download};
        break;
    case CleaningScopeGroup::documents:
        folders = {Folder::documents, Folder::publicShare};
        break;
    case CleaningScopeGroup::desktop:
        folders = {Folder::desktop};
        break;
    case CleaningScopeGroup::media:
        folders = {Folder::pictures, Folder::music, Folder::videos};
        break;
    // These two groups name no desktop folders; their empty list selects the table's fixed texts
    // further down.
    case CleaningScopeGroup::caches:
    case CleaningScopeGroup::development:
        break;
    }
    std::vector<std::string> locations;
    // A home of "/" is emptied to turn the shortening off; otherwise the prefix sought would be
    // "//".
    const std::string home = places.homePath == "/" ? std::string() : places.homePath;
    // With the home "/home/u", the path "/home/u/Music" becomes "~/Music", while "/home/u2/Music"
    // stays whole because the prefix includes the slash. A path equal to the home itself also
    // stays whole.
    for (const Folder folder : folders)
        for (const std::string &path : places.userDirectoryPaths(folder))
            locations.push_back(!home.empty() && path.rfind(home + "/", 0) == 0 ? "~" + path.substr(home.size())
                                                                                : path);
    // Tests the folder list, not the result: a group with desktop folders of which none resolves
    // to a path returns an empty list rather than the table's texts.
    if (folders.empty())
        for (std::string_view location : facts(group).locations)
            locations.emplace_back(location);
    return locations;
}

std::optional<CleaningScopeGroup> cleaningScopeGroup(std::string_view rawValue)
{
    for (CleaningScopeGroup group : kCleaningScopeGroups)
        if (facts(group).rawValue == rawValue)
            return group;
    return std::nullopt;
}

// A built-in kind settles the group by itself. Only a custom scope goes on to the comparison of
// folders.
bool includes(CleaningScopeGroup group, const ZazovoruVoda::SpaceCleaningScope &scope,
              const ZazovoruVoda::SpaceCleaningContext &context)
{
    switch (scope.kind) {
    case SpaceCleaningScopeKind::browserCache:
    case SpaceCleaningScopeKind::packageCache:
    case SpaceCleaningScopeKind::diagnostics:
        return group == CleaningScopeGroup::caches;
    case SpaceCleaningScopeKind::downloads:
        return group == CleaningScopeGroup::downloads;
    case SpaceCleaningScopeKind::derivedData:
    case SpaceCleaningScopeKind::development:
    case SpaceCleaningScopeKind::archives:
    case SpaceCleaningScopeKind::releaseArchives:
    case SpaceCleaningScopeKind::releaseArchiveDiscovery:
    case SpaceCleaningScopeKind::installedApplications:
    case SpaceCleaningScopeKind::assistantData:
    case SpaceCleaningScopeKind::simulators:
        return group == CleaningScopeGroup::development;
    case SpaceCleaningScopeKind::custom:
        break;
    }
    // Falls back to the plain standardized address when no canonical one can be had, so the
    // comparison still runs.
    const SpaceCleaningURL base = ZazovoruVoda::SpaceCleaningScanner::canonicalURL(context.homeDirectory)
                                      .value_or(context.homeDirectory.standardized());
    // The folders are the desktop's names for them, read afresh (the user may have renamed them since), from the
    // configuration folder the scan's own variables name.
    const ZazovoruVoda::SpaceCleaningPlaces folders =
        ZazovoruVoda::SpaceCleaningPlaces::resolve(context.homeDirectory.path(), context.environment);
    std::vector<std::filesystem::path> candidates;
    using Folder = ZazovoruVoda::XdgUserDirectories::Key;
    auto add = [&](Folder folder) {
        for (const std::string &path : folders.userDirectoryPaths(folder))
            candidates.push_back(path);
    };
    switch (group) {
    case CleaningScopeGroup::documents:
        add(Folder::documents);
        add(Folder::publicShare);
        break;
    case CleaningScopeGroup::desktop:
        add(Folder::desktop);
        break;
    case CleaningScopeGroup::media:
        add(Folder::pictures);
        add(Folder::music);
        add(Folder::videos);
        break;
    case CleaningScopeGroup::development:
        for (const std::string &root : ZazovoruVoda::SpaceCleaningScanner::projectRoots(
                 ZazovoruVoda::SpaceCleaningPlaces::resolve(context.homeDirectory.path(), context.environment)))
            candidates.push_back(root);
        break;
    // Their scopes are known by kind alone, so a custom scope is never counted in them, whatever
    // folder it names.
    case CleaningScopeGroup::downloads:
    case CleaningScopeGroup::caches:
        return false;
    }
    const std::string scopePath = scope.directory.standardized().path();
    const std::string homePath = context.homeDirectory.standardized().path();
    // The folders must be equal: a scope on a subfolder of the documents folder does not belong to
    // the documents group.
    for (const std::filesystem::path &candidate : candidates) {
        // The folder below the real home, as the core's scopes name it, and as the desktop's file names it.
        std::string path = candidate.lexically_normal().string();
        if (path.rfind(homePath, 0) == 0)
            path = base.path() + path.substr(homePath.size());
        // Two spellings are tried. If the home "/home/u" has the canonical address "/data/u", the
        // candidate "/home/u/Music" is compared as "/data/u/Music" and as written, so a scope
        // stored either way is found.
        if (SpaceCleaningURL::fileURL(path).standardized().path() == scopePath ||
            SpaceCleaningURL::fileURL(candidate.string()).standardized().path() == scopePath)
            return true;
    }
    return false;
}

// Any choice but global reads as "custom". The texts must stay those cleaningScopeChoice accepts,
// or a value written by one would not be read back by the other.
std::string_view rawValue(CleaningScopeChoice choice)
{
    return choice == CleaningScopeChoice::global ? "global" : "custom";
}

std::optional<CleaningScopeChoice> cleaningScopeChoice(std::string_view rawValue)
{
    if (rawValue == "global")
        return CleaningScopeChoice::global;
    if (rawValue == "custom")
        return CleaningScopeChoice::custom;
    return std::nullopt;
}

std::string_view rawValue(CleaningFileSizeUnit unit)
{
    return unit == CleaningFileSizeUnit::mb ? "MB" : "GB";
}

std::optional<CleaningFileSizeUnit> cleaningFileSizeUnit(std::string_view rawValue)
{
    if (rawValue == "MB")
        return CleaningFileSizeUnit::mb;
    if (rawValue == "GB")
        return CleaningFileSizeUnit::gb;
    return std::nullopt;
}

// The units are decimal: 1 MB is 1,000,000 bytes, not 1,048,576, so 1.5 GB comes to 1,500,000,000.
// A double lets fractional sizes be multiplied directly.
double byteFactor(CleaningFileSizeUnit unit)
{
    return unit == CleaningFileSizeUnit::mb ? 1'000'000.0 : 1'000'000'000.0;
}

// ----- result rows -----

std::string_view rawValue(CleaningResultGroup group)
{
    switch (group) {
    case CleaningResultGroup::rebuildable:
        return "rebuildable";
    case CleaningResultGroup::review:
        return "review";
    case CleaningResultGroup::protected_:
        return "protected";
    }
    // A value outside the enumeration reads as protected, the group whose rows fromCandidate never
    // makes selectable.
    return "protected";
}

std::optional<CleaningResultGroup> cleaningResultGroup(std::string_view rawValue)
{
    // Compares with each group's own text, so the strings stand in one place. The call is
    // qualified because the parameter rawValue hides the function of that name.
    for (CleaningResultGroup group :
         {CleaningResultGroup::rebuildable, CleaningResultGroup::review, CleaningResultGroup::protected_})
        if (QuorvelDarireri::rawValue(group) == rawValue)
            return group;
    return std::nullopt;
}

namespace {

struct CategoryFacts
{
    CleaningFileCategory category;
    std::string_view rawValue;
    std::string_view symbolName;
    std::string_view noun;
    // Lower case and without the dot, since fileCategory compares them with a lowered extension;
    // empty for categories that no extension can lead to.
    std::vector<std::string_view> extensions;
};

// Order matters twice: the rows follow the enumerators' numbers, by which categoryFacts finds
// them, and an extension listed in two rows would go to the earlier one.
const std::vector<CategoryFacts> &categoryTable()
{
    static const std::vector<CategoryFacts> table{
        {CleaningFileCategory::folder, "folder", "folder", "文件夹", {}},
        {CleaningFileCategory::application, "application", "app.dashed", "应用程序", {}},
        {CleaningFileCategory::xcodeArchive, "xcodeArchive", "archivebox", "Xcode 归档", {}},
        {CleaningFileCategory::diskImage, "diskImage", "externaldrive", "磁盘映像", {"dmg", "iso", "appimage"}},
        {CleaningFileCategory::installer, "installer", "shippingbox", "安装包", {"pkg", "mpkg", "deb", "rpm"}},
        {CleaningFileCategory::archive,
         "archive",
         "doc.zipper",
         "压缩包",
         {"zip", "tar", "gz", "tgz", "bz2", "xz", "7z", "rar"}},
        {CleaningFileCategory::pdf, "pdf", "doc.text", "文档", {"pdf"}},
        {CleaningFileCategory::document,
         "document",
         "doc.text",
         "文档",
         {"txt", "md", "rtf", "doc", "docx", "pages", "xls", "xlsx", "csv", "numbers", "ppt", "pptx", "key"}},
        {CleaningFileCategory::image,
         "image",
         "photo",
         "图片",
         {"jpg", "jpeg", "png", "heic", "heif", "gif", "webp", "tif", "tiff", "svg", "raw"}},
        {CleaningFileCategory::video, "video", "film", "视频", {"mov", "mp4", "m4v", "mkv", "avi", "webm"}},
        {CleaningFileCategory::audio, "audio", "waveform", "音频", {"mp3", "m4a", "aac", "wav", "aiff", "flac", "ogg"}},
        {CleaningFileCategory::code,
         "code",
         "chevron.left.forwardslash.chevron.right",
         "代码",
         {"swift", "m",  "mm",  "h",    "c",   "cpp",  "rs",   "go",  "py",   "js",
          "jsx",   "ts", "tsx", "html", "css", "json", "yaml", "yml", "toml", "sh"}},
        {CleaningFileCategory::file, "file", "doc", "文件", {}},
        {CleaningFileCategory::simulator, "simulator", "iphone", "模拟器", {}},
    };
    return table;
}

const CategoryFacts &categoryFacts(CleaningFileCategory category)
{
    return categoryTable()[static_cast<std::size_t>(category)];
}

// Lowers only A to Z and leaves other bytes alone, so UTF-8 text stays whole and the locale plays
// no part: 'D' becomes 68 - 65 + 97 = 100, which is 'd'.
std::string asciiLower(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

/// Full Unicode upper-casing: a name's extension may be written in any script ("notes.résumé" reads "RÉSUMÉ").
std::string upperCased(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

} // namespace

std::string_view rawValue(CleaningFileCategory category)
{
    return categoryFacts(category).rawValue;
}

std::optional<CleaningFileCategory> cleaningFileCategory(std::string_view rawValue)
{
    for (const CategoryFacts &facts : categoryTable())
        if (facts.rawValue == rawValue)
            return facts.category;
    return std::nullopt;
}

std::string_view symbolName(CleaningFileCategory category)
{
    return categoryFacts(category).symbolName;
}

// Directories are judged by just two extensions: "Demo.app" is an application, while a directory
// "photos.zip" is a folder. A file "Backup.ZIP" lowers to "zip" and is an archive; a file without
// a listed extension, even one named "Demo.app", is a plain file.
CleaningFileCategory fileCategory(const SpaceCleaningURL &url, bool isDirectory)
{
    const std::string extension = asciiLower(url.pathExtension());
    if (isDirectory) {
        if (extension == "app")
            return CleaningFileCategory::application;
        if (extension == "xcarchive")
            return CleaningFileCategory::xcodeArchive;
        return CleaningFileCategory::folder;
    }
    for (const CategoryFacts &facts : categoryTable())
        if (std::find(facts.extensions.begin(), facts.extensions.end(), extension) != facts.extensions.end())
            return facts.category;
    return CleaningFileCategory::file;
}

std::string typeLabel(CleaningFileCategory category, std::string_view pathExtension)
{
    const std::string noun(categoryFacts(category).noun);
    switch (category) {
    case CleaningFileCategory::folder:
    case CleaningFileCategory::application:
    case CleaningFileCategory::xcodeArchive:
    case CleaningFileCategory::simulator:
        return noun;
    default:
        break;
    }
    if (pathExtension.empty())
        return noun;
    // For "pdf" the label is "PDF 文档"; the extension comes from the caller's text, not from the
    // table.
    return upperCased(pathExtension) + " " + noun;
}

// The cache may be null, and each row then gets a text of its own. With one, rows from the same
// folder share the first row's text, so a thousand files in one folder need a single path.
CleaningItemDisplay CleaningItemDisplay::fromCandidate(const ZazovoruVoda::SpaceCleaningCandidate &candidate,
                                                       CleaningFolderTexts *folders)
{
    CleaningItemDisplay row;
    row.id = candidate.id;
    row.name = candidate.title;
    row.url = candidate.url;
    row.bytes = candidate.logicalBytes;
    row.allocatedBytes = candidate.allocatedBytes;
    row.sizeIsComplete = candidate.sizeIsComplete;
    switch (candidate.group) {
    case ZazovoruVoda::SpaceCleaningGroup::rebuildable:
        row.group = CleaningResultGroup::rebuildable;
        break;
    case ZazovoruVoda::SpaceCleaningGroup::review:
        row.group = CleaningResultGroup::review;
        break;
    case ZazovoruVoda::SpaceCleaningGroup::protected_:
        row.group = CleaningResultGroup::protected_;
        break;
    }
    // The folder's path is the stored path up to its last slash: taken as it stands rather than made into an
    // address and back, once for every row of a scan.
    const std::string_view path = candidate.url.path();
    const std::size_t slash = path.rfind('/');
    // Declared out here because folder may be a view into it; inside the branch it would be gone
    // before the view is used.
    std::string fallback;
    std::string_view folder;
    // "/home/u/a.zip" has its last slash at 7 and gives "/home/u"; "/a.zip" has it at 0 and gives
    // "/". A relative path, a lone "/" or a path ending in a slash goes through the address type
    // instead.
    if (path.size() > 1 && slash != std::string::npos && path.front() == '/' && path.back() != '/') {
        folder = slash == 0 ? std::string_view("/") : path.substr(0, slash);
    } else {
        fallback = candidate.url.deletingLastPathComponent().path();
        folder = fallback;
    }
    if (folders == nullptr) {
        row.subtitle = std::string(folder);
    } else if (const auto found = folders->find(folder); found != folders->end()) {
        row.subtitle = found->second;
    } else {
        row.subtitle = std::string(folder);
        // Keyed by the shared text itself, which lives as long as the entry.
        folders->emplace(std::string_view(row.subtitle.str()), row.subtitle);
    }
    row.reason = candidate.reason;
    row.impact = candidate.impact;
    // An item whose size is not complete cannot be selected, even in the rebuildable group.
    row.isSelectable = candidate.group != ZazovoruVoda::SpaceCleaningGroup::protected_ && candidate.sizeIsComplete;
    row.needsPurposeConfirmation = candidate.canConfirmTestPurpose;
    row.kind = candidate.kind;
    row.isDirectory = candidate.isDirectory;
    // A simulator with a known last use is dated by it rather than by the file time. Otherwise
    // seconds and nanoseconds are joined into one number: 100 s and 500,000,000 ns give 100.5.
    if (candidate.simulator && candidate.simulator->lastUsedAt)
        row.modifiedDate = *candidate.simulator->lastUsedAt;
    else
        row.modifiedDate = ZazovoruVoda::Date::fromUnixSeconds(
            static_cast<double>(candidate.identity.modifiedSeconds) +
            static_cast<double>(candidate.identity.modifiedNanoseconds) / 1'000'000'000.0);
    row.isSimulator = candidate.simulator.has_value();
    return row;
}

CleaningFileCategory CleaningItemDisplay::category() const
{
    // The simulator flag is asked first; by its address alone the item would be classed like any
    // other file or folder.
    return isSimulator ? CleaningFileCategory::simulator : fileCategory(url, isDirectory);
}

std::string CleaningItemDisplay::typeLabel() const
{
    return QuorvelDarireri::typeLabel(category(), url.pathExtension());
}

std::optional<std::string> CleaningItemDisplay::detailExplanation() const
{
    // Rows of the rebuildable and protected groups always explain themselves. A review row does so
    // only when its purpose can be confirmed, it is a simulator, or its kind is one of those
    // listed below.
    bool shown = group != CleaningResultGroup::review;
    if (!shown)
        shown = needsPurposeConfirmation || isSimulator || kind == SpaceCleaningKind::oldDiagnostic ||
                kind == SpaceCleaningKind::installerPackage || kind == SpaceCleaningKind::downloadedDiskImage ||
                kind == SpaceCleaningKind::testApplication || kind == SpaceCleaningKind::testArchive;
    if (!shown)
        return std::nullopt;
    return reason.str() + " " + impact.str();
}

std::optional<std::string> CleaningItemDisplay::protectionLabel() const
{
    if (group != CleaningResultGroup::protected_)
        return std::nullopt;
    // The tests run in order and the first match wins: a release archive whose size is not
    // complete reads "核验未完成", not "发布材料".
    if (kind == SpaceCleaningKind::developmentEnvironment)
        return "开发环境";
    if (needsPurposeConfirmation)
        return "可确认用途";
    if (!sizeIsComplete)
        return "核验未完成";
    switch (kind) {
    case SpaceCleaningKind::releaseArchive:
    case SpaceCleaningKind::releaseMaterial:
        return "发布材料";
    case SpaceCleaningKind::installedApplication:
        return "已安装应用";
    case SpaceCleaningKind::runningApplication:
        return "正在使用";
    case SpaceCleaningKind::cloudPlaceholder:
        return "云端占位";
    default:
        return "保持保留";
    }
}

std::optional<std::string> CleaningItemDisplay::protectionNote() const
{
    if (group != CleaningResultGroup::protected_)
        return std::nullopt;
    // The first three tests and their order are those of protectionLabel, which keeps note and
    // label about the same cause; change the two together.
    if (kind == SpaceCleaningKind::developmentEnvironment)
        return "清理扫描不展开依赖与版本资料。可单独统计占用，统计后仍保持保护，不提供内部文件清理。";
    if (needsPurposeConfirmation)
        return "若这是本地测试副本，可点「确认测试用途」。重新核验通过后会移到其他文件，由你勾选。";
    if (!sizeIsComplete)
        return "当前未完成内容核验，不能解除保护；可缩小扫描范围后重新检查。";
    switch (kind) {
    // These two kinds have a note of their own but the default label; a cloud placeholder has its
    // own label and the default note.
    case SpaceCleaningKind::unknownApplication:
    case SpaceCleaningKind::unknownArchive:
        return "包内容未通过测试副本核验，当前不能解除保护。";
    case SpaceCleaningKind::releaseArchive:
    case SpaceCleaningKind::releaseMaterial:
        return "发布原件及关联材料在清理中保持保护，不提供一键解除；签名或公证本身不是这条保护规则的依据。";
    case SpaceCleaningKind::installedApplication:
        return "这是已安装应用，不能通过空间清理解除保护；如需移除，应使用应用卸载流程。";
    case SpaceCleaningKind::runningApplication:
        return "退出相关应用或结束构建后重新扫描，使用状态解除后会重新判断。";
    default:
        return "这类内容不提供直接解除保护；具体原因以上方说明为准。";
    }
}

bool CleaningItemDisplay::isManualSuggestion() const
{
    // Selectability is required as well, so a protected or incompletely measured installer is not
    // suggested.
    return isSelectable && (kind == SpaceCleaningKind::oldDiagnostic || kind == SpaceCleaningKind::installerPackage ||
                            kind == SpaceCleaningKind::downloadedDiskImage);
}

// ----- the list -----

std::string_view rawValue(CleaningSortKey key)
{
    switch (key) {
    case CleaningSortKey::name:
        return "name";
    case CleaningSortKey::directory:
        return "directory";
    case CleaningSortKey::type:
        return "type";
    case CleaningSortKey::modified:
        return "modified";
    case CleaningSortKey::size:
        return "size";
    }
    return "size";
}

std::optional<CleaningSortKey> cleaningSortKey(std::string_view rawValue)
{
    for (CleaningSortKey key : kCleaningSortKeys)
        if (QuorvelDarireri::rawValue(key) == rawValue)
            return key;
    return std::nullopt;
}

// ----- history -----

CleaningFileCategory CleaningHistoryItemDisplay::category() const
{
    // Judged by originalURL. When it is not known whether the item was a directory, it is taken as
    // a file and the extension decides.
    return isSimulator ? CleaningFileCategory::simulator : fileCategory(originalURL, isDirectory.value_or(false));
}

// Counts each item whatever its state: with 4 MB trashed and 2 MB failed, this gives 6 MB and
// processedAllocatedBytes gives 4 MB.
std::uint64_t CleaningHistoryBatchDisplay::allocatedBytes() const
{
    std::uint64_t sum = 0;
    for (const auto &item : items)
        sum += item.allocatedBytes;
    return sum;
}

std::uint64_t CleaningHistoryBatchDisplay::processedAllocatedBytes() const
{
    std::uint64_t sum = 0;
    for (const auto &item : items)
        if (item.state == SpaceCleaningRecordState::trashed || item.state == SpaceCleaningRecordState::deleted)
            sum += item.allocatedBytes;
    return sum;
}

int CleaningHistoryBatchDisplay::deletedCount() const
{
    return static_cast<int>(std::count_if(
        items.begin(), items.end(), [](const auto &item) { return item.state == SpaceCleaningRecordState::deleted; }));
}

int CleaningHistoryBatchDisplay::unresolvedCount() const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const auto &item) {
        // Covers the steps still under way as well as failed items and those needing review. The
        // default leaves out the rest, trashed and deleted among them, so a newly added state is
        // not counted until it is listed here.
        switch (item.state) {
        case SpaceCleaningRecordState::prepared:
        case SpaceCleaningRecordState::isolated:
        case SpaceCleaningRecordState::deleting:
        case SpaceCleaningRecordState::restoring:
        case SpaceCleaningRecordState::failed:
        case SpaceCleaningRecordState::needsReview:
            return true;
        default:
            return false;
        }
    }));
}

int CleaningHistoryBatchDisplay::restorableCount() const
{
    // Relies on the flag stored in the item and does not judge the state itself; one item may
    // count both here and in purgeableCount.
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const auto &item) { return item.canRestore; }));
}

int CleaningHistoryBatchDisplay::purgeableCount() const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const auto &item) { return item.canPurge; }));
}

} // namespace QuorvelDarireri
