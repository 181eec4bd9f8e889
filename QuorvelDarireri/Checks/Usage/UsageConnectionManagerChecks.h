#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <filesystem>
#include <functional>

namespace QuorvelDarireri {

class UsageConnectionManager;

/// The self-check suite of the usage connection manager: whole stacks of the AI usage, service-usage, API-balance
/// and card display models in a temporary folder, with the one fake of each balance and traffic service, key
/// store and subscription flow, and the workbench's browser mailbox folder for the order reads; no window, every
/// step calls the manager. Its lines read "PASS connection manager: …"; it ends with "Connection manager checks: N
/// checks, F failures".
class UsageConnectionManagerChecks
{
public:
    struct Options
    {
        /// Where the run folder is made; the checks' temporary folder when empty.
        std::filesystem::path temporaryFolder;
        /// Runs on a fixture's card display folder just before its display model loads (a test plants a fault
        /// through it).
        std::function<void(const std::filesystem::path &appearanceDirectory)> beforeDisplayModel;
        /// Runs on the form that switched from Claude to Codex, just before it connects (a test plants a plan that
        /// survived the switch through it).
        std::function<void(UsageConnectionManager &form)> beforeSwitchedConnection;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options);
};

} // namespace QuorvelDarireri
