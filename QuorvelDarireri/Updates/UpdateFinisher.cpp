#include "QuorvelDarireri/Updates/UpdateFinisher.h"

namespace QuorvelDarireri {

UpdateFinisher::Outcome UpdateFinisher::run(UpdateInstalling &installer, std::int32_t oldPid,
                                            const Operations &operations)
{
    // The quit flow ends the old program; the trees are exchanged only once no process runs from the old one.
    if (!operations.waitForExit(oldPid, kOldProgramSeconds))
        return Outcome::oldProgramStillRunning;
    const auto before = [&operations](std::string_view step) {
        if (operations.beforeStep)
            operations.beforeStep(step);
    };
    const std::filesystem::path program = installer.prefix() / "bin/quorvel";
    before("swap");
    if (installer.swap()) {
        operations.start(program, {kFailedSwitch});
        return Outcome::notInstalled;
    }
    before("start");
    const auto started = operations.start(program, {});
    if (started && operations.accepted(*started, kAcceptSeconds)) {
        before("accept");
        installer.accept();
        return Outcome::installed;
    }
    if (started)
        operations.stop(*started);
    installer.rollBack();
    operations.start(program, {kFailedSwitch});
    return Outcome::rolledBack;
}

} // namespace QuorvelDarireri
