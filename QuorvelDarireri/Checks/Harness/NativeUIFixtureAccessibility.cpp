/*
 * Decides whether a command line belongs to a native-UI check run and whether this process's own
 * accessibility tree answers. probeBridge first requires a listed switch and an application
 * object, then answers from the probe cached for the process or makes and prints a fresh one. The
 * cache, the single window retry and the test query are file-level state without a lock, so calls
 * belong on one thread.
 */
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <optional>

namespace QuorvelDarireri {

namespace {

std::optional<NativeUIFixtureAccessibility::Probe> g_cachedProbe;
bool g_windowRetryUsed = false;
std::function<NativeUIFixtureAccessibility::Probe()> g_queryForTesting;

const char *text(bool value)
{
    return value ? "true" : "false";
}

} // namespace

const QStringList &nativeUICheckSwitches()
{
    static const QStringList switches = {
        QStringLiteral("--window-menu-check"),
        QStringLiteral("--update-interface-check"),
        QStringLiteral("--update-calendar-check"),
        QStringLiteral("--calendar-deadline-editor-check"),
        QStringLiteral("--calendar-layout-check"),
        QStringLiteral("--home-resize-check"),
        QStringLiteral("--home-fluid-check"),
        QStringLiteral("--home-feedback-check"),
        QStringLiteral("--self-check"),
        QStringLiteral("--device-check"),
        QStringLiteral("--form-check"),
        QStringLiteral("--space-cleaning-check"),
        QStringLiteral("--space-cleaning-workspace-check"),
        QStringLiteral("--pointer-check"),
        QStringLiteral("--shortcut-responder-check"),
        QStringLiteral("--mini-appearance-check"),
        QStringLiteral("--mini-drag-check"),
        QStringLiteral("--mini-activation-check"),
        QStringLiteral("--interaction-feedback-check"),
        QStringLiteral("--usage-ui-check"),
        QStringLiteral("--top-entry-check"),
    };
    return switches;
}

bool isNativeUICheckRun(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (nativeUICheckSwitches().contains(argument))
            return true;
    }
    return false;
}

bool isNativeUICheckRun()
{
    return QCoreApplication::instance() != nullptr && isNativeUICheckRun(QCoreApplication::arguments());
}

NativeUIFixtureAccessibility::Probe NativeUIFixtureAccessibility::queryOwnProcess()
{
    Probe probe;
    // Our own process is always trusted by Qt's in-process interface; there is no system permission to ask.
    probe.trusted = true;
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    if (application == nullptr) {
        // Neither 0 nor kNoValue, so isFailure() holds; windowCount also keeps its initial -1.
        probe.queryError = -1;
        return probe;
    }
    int windows = 0;
    for (int index = 0; index < application->childCount(); ++index) {
        if (QAccessibleInterface *child = application->child(index); child != nullptr && child->isValid())
            ++windows;
    }
    // isFailure() lets kNoValue through: a tree without windows is a working probe with
    // windowCount 0.
    if (windows == 0)
        probe.queryError = kNoValue;
    probe.windowCount = windows;
    return probe;
}

bool NativeUIFixtureAccessibility::probeBridge(const QStringList &arguments, bool requiringWindow)
{
    if (!isNativeUICheckRun(arguments))
        return false;
    if (QCoreApplication::instance() == nullptr)
        return false;
    if (g_cachedProbe) {
        if (g_cachedProbe->isFailure())
            return false;
        // A cached count of 0 is enough for a caller that needs no window. One that does gets a
        // single fresh query, and once that is spent, false.
        if (g_cachedProbe->windowCount == 0 && requiringWindow) {
            if (g_windowRetryUsed)
                return false;
            g_windowRetryUsed = true;
        } else {
            return true;
        }
    } else if (requiringWindow) {
        // A first probe that already requires a window spends the retry: if it sees 0 windows, the
        // next requiring call answers false without querying.
        g_windowRetryUsed = true;
    }

    const Probe probe = g_queryForTesting ? g_queryForTesting() : queryOwnProcess();
    // Failures are cached as well, so one failed probe makes later calls answer false until
    // resetForTesting().
    g_cachedProbe = probe;
    std::printf("DETAIL native UI own-process AX bridge trusted=%s timeoutError=%d queryError=%d ownWindowCount=%d "
                "requiringWindow=%s\n",
                text(probe.trusted), probe.timeoutError, probe.queryError, probe.windowCount, text(requiringWindow));
    std::fflush(stdout);
    return !probe.isFailure() && (probe.windowCount != 0 || !requiringWindow);
}

void NativeUIFixtureAccessibility::resetForTesting()
{
    // A query set by setQueryForTesting stays in place; only the cache and the retry are cleared.
    g_cachedProbe.reset();
    g_windowRetryUsed = false;
}

void NativeUIFixtureAccessibility::setQueryForTesting(std::function<Probe()> query)
{
    g_queryForTesting = std::move(query);
}

} // namespace QuorvelDarireri
