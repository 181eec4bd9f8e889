#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// A read-only descriptor of the selected file or folder itself, handed out only while the item has exactly the
/// identity recorded for it. The tree proofs read the item through duplicates of it, so the root they read is the
/// object confirmed here. Owns the descriptor (closed on destruction).
class ObjectLease
{
public:
    /// Fails with "项目尚未下载到本机、已变化或无法安全访问，未读取内容。", "无法安全打开所选项目内容。" or
    /// "打开的项目与所选身份不一致。"; a failure leaves nothing open.
    ObjectLease(const SpaceCleaningURL &url, const SpaceCleaningFileIdentity &expected,
                const SpaceCleaningSystemCalls &calls = defaultCalls());
    ObjectLease(const ObjectLease &) = delete;
    ObjectLease &operator=(const ObjectLease &) = delete;
    ~ObjectLease() = default;

    int descriptor() const { return m_descriptor.get(); }
    const SpaceCleaningSystemCalls &calls() const { return *m_calls; }

private:
    const SpaceCleaningSystemCalls *m_calls;
    SpaceCleaningDescriptor m_descriptor;
};

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
