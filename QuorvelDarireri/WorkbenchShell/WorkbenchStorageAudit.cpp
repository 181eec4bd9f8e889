#include "QuorvelDarireri/WorkbenchShell/WorkbenchStorageAudit.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <filesystem>
#include <system_error>

namespace QuorvelDarireri::WorkbenchStorageAudit {

QString run(const std::filesystem::path &directory)
{
    try {
        ZazovoruVoda::ProtectedAtomicFile::createFolders(directory);
        const std::filesystem::path probe = directory / (".audit-" + ZazovoruVoda::Uuid::random().text());
        const std::string payload = ZazovoruVoda::Uuid::random().text();
        bool matches = false;
        try {
            ZazovoruVoda::ProtectedAtomicFile::write(payload, probe);
            // Twice the payload's size is enough to see a longer file as a mismatch rather than a refusal.
            const auto contents = ZazovoruVoda::DocumentFile::read(probe, payload.size() * 2);
            matches = !contents.exceedsCap && contents.bytes == payload;
        } catch (...) {
            std::error_code ignored;
            std::filesystem::remove(probe, ignored);
            throw;
        }
        // The probe goes in every case once the folder exists; a probe that cannot be removed is not the test's
        // failure.
        std::error_code ignored;
        std::filesystem::remove(probe, ignored);
        if (!matches)
            throw ZazovoruVoda::Error("读写校验不一致。");
        return QStringLiteral("读写校验通过");
    } catch (const std::exception &failure) {
        return QStringLiteral("检查失败：") + QString::fromUtf8(failure.what());
    }
}

} // namespace QuorvelDarireri::WorkbenchStorageAudit
