#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSystemCalls.h"

namespace ZazovoruVoda {

/// The cleaning layer's calls on Linux. Paths are opened with `openat2` and `RESOLVE_NO_SYMLINKS` where the
/// kernel has it (5.6 and later), otherwise by walking the path one component at a time with
/// `openat(O_NOFOLLOW)`; exclusive moves use `renameat2(RENAME_NOREPLACE)` and never fall back to a plain rename.
/// Linux keeps no file flags in the status record, so `flags` is always 0.
class LinuxSpaceCleaningSystemCalls : public SpaceCleaningSystemCalls
{
public:
    enum class PathResolution {
        automatic,     // openat2 when the kernel answers it, else the component walk
        openat2,       // openat2 only (fails with ENOSYS on an older kernel)
        componentWalk, // the component-by-component walk only
    };

    explicit LinuxSpaceCleaningSystemCalls(PathResolution resolution = PathResolution::automatic);

    /// The calls every caller uses unless it is given others; stateless after its kernel probe.
    static const LinuxSpaceCleaningSystemCalls &standard();

    /// Whether paths are opened with openat2 (after the probe of `automatic`).
    bool usesOpenat2() const { return m_resolution == PathResolution::openat2; }

    int openPathNoSymlinks(const std::string &path, int flags) const override;
    int openAt(int directoryDescriptor, const std::string &name, int flags) const override;
    int fileStatus(int descriptor, SpaceCleaningStatus &status) const override;
    int entryStatus(int directoryDescriptor, const std::string &name, SpaceCleaningStatus &status) const override;
    int pathStatus(const std::string &path, SpaceCleaningStatus &status) const override;
    ssize_t readLinkAt(int directoryDescriptor, const std::string &name, char *buffer, std::size_t size) const override;
    int makeDirectoryAt(int directoryDescriptor, const std::string &name, mode_t mode) const override;
    int unlinkAt(int directoryDescriptor, const std::string &name, int flags) const override;
    int renameExclusive(int fromDirectory, const std::string &fromName, int toDirectory,
                        const std::string &toName) const override;
    int renameReplacing(int fromDirectory, const std::string &fromName, int toDirectory,
                        const std::string &toName) const override;
    ssize_t read(int descriptor, void *buffer, std::size_t size) const override;
    ssize_t write(int descriptor, const void *buffer, std::size_t size) const override;
    int synchronize(int descriptor) const override;
    int truncate(int descriptor, off_t length) const override;
    off_t seek(int descriptor, off_t offset, int whence) const override;
    int duplicate(int descriptor) const override;
    int close(int descriptor) const override;
    DIR *openDirectoryStream(int descriptor) const override;
    const dirent *readDirectoryEntry(DIR *stream) const override;
    void rewindDirectoryStream(DIR *stream) const override;
    int closeDirectoryStream(DIR *stream) const override;

private:
    int openWithOpenat2(const std::string &path, int flags) const;
    int openByComponents(const std::string &path, int flags) const;

    PathResolution m_resolution;
};

} // namespace ZazovoruVoda
