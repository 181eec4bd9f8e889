#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ZazovoruVoda {

class SpaceCleaningURL;

/// Whether a path lies inside version-control data, a dependency folder or a language virtual environment, which
/// are never cleaned item by item; the answer is the sentence that explains why the object stays, or none. Reads only
/// names, status records and canonical paths.
namespace SpaceCleaningDevelopmentPolicy {

/// The sentence for a protected directory name (compared lower-cased, exactly): ".git", "node_modules",
/// "bower_components", "__pypackages__", ".venv", "venv".
std::optional<std::string> reasonForDirectoryName(std::string_view name);

/// Caches the verdict of every directory it examined, negative ones included, so that the entries of one tree cost
/// one upward walk. Not thread-safe; its owner serialises access.
class Lookup
{
public:
    struct Verdict
    {
        std::optional<std::string> reason;
        friend bool operator==(const Verdict &, const Verdict &) = default;
    };

    /// The sentence protecting `url`, walking up from it (or from its folder when it is not a directory) to the
    /// first protected name or virtual-environment root; "/" itself is never examined. `identity` saves the
    /// first status call when the caller has one.
    std::optional<std::string> reason(const SpaceCleaningURL &url,
                                      const std::optional<SpaceCleaningFileIdentity> &identity = std::nullopt);

    /// Tells whether `folder` holds a regular file "pyvenv.cfg", read by the caller relative to a folder it holds
    /// open, so the next walk reaching `folder` does not look the marker up by its whole path again. Only the last
    /// folder told is remembered.
    void knowMarker(std::string_view folder, bool present);

    /// Directory path → verdict, for every directory examined.
    const std::unordered_map<std::string, Verdict> &directories() const { return m_directories; }

private:
    std::unordered_map<std::string, Verdict> m_directories;
    /// The folder the last walk started from, with its verdict (entries are never changed once made) and how many
    /// folders directly inside it have a verdict of their own.
    struct LastDirectory
    {
        std::string path;
        Verdict verdict;
        std::size_t examinedChildren = 0;
    };

    bool isInLastDirectory(std::string_view path) const;
    void remember(const std::string &directory, const Verdict &verdict);

    std::optional<LastDirectory> m_lastDirectory;
    /// The folder `knowMarker` was last told of, and its answer.
    std::string m_markerFolder;
    bool m_markerPresent = false;
    bool m_markerKnown = false;
    /// Folder path → how many folders directly inside it have a verdict; only folders holding examined folders.
    std::unordered_map<std::string, std::size_t> m_examinedChildren;
};

/// The check of one node of a captured tree (its path relative to the tree's root): a protected name in any
/// component, or a regular file named exactly "pyvenv.cfg".
std::optional<std::string> reasonForSnapshotNode(std::string_view relativePath,
                                                 const SpaceCleaningFileIdentity &identity);

/// The check of a whole captured tree, node by node in capture order; `nodes` is any range of objects with `path`
/// and `identity` members (the file-system layer's snapshot nodes).
template <class Nodes> std::optional<std::string> reasonForSnapshot(const Nodes &nodes)
{
    for (const auto &node : nodes)
        if (auto sentence = reasonForSnapshotNode(node.path, node.identity))
            return sentence;
    return std::nullopt;
}

} // namespace SpaceCleaningDevelopmentPolicy
} // namespace ZazovoruVoda
