#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

namespace QuorvelDarireri {

class DarireriController;
class HotKeyRegistry;
struct NativeChecksRun;

/// What the later scenario groups of `--self-check` share beyond the drivers: the layout controller over "config"
/// (made here when a group runs without the groups before it), the suite's own hot-key owner, and small file and
/// view steps.
namespace NativeChecksLauncherFixture {

/// The target file of the quit-protection group: "目标 中文.txt" in the run's root, holding "test".
std::filesystem::path targetFile(const NativeChecksRun &run);

/// The controller over "config" the earlier groups leave. When they did not run, one is made the way they leave
/// it: the target file bound to "D", "F" free, the 30 fixture applications, no workbench hot key, its panel made
/// and shown in the keys view. Throws `NativeCheckError` when a fixture file or the configuration cannot be
/// written.
DarireriController &configController(NativeChecksRun &run);

/// The other owner of global chords the suite plays: a connection of its own to the display, so the X server
/// refuses what the controllers hold and the other way round. Lives for the rest of the process.
HotKeyRegistry &suiteHotKeys();

/// The launcher panel's frame the web binding form group took before opening its form, for the variable form
/// group to compare against; the panel's frame now when that group did not run.
QRect launcherFrame(const NativeChecksRun &run, const DarireriController &controller);
void rememberLauncherFrame(const NativeChecksRun &run, const QRect &frame);

/// Prints one "SKIP <text>" line: a step whose fixture chord another owner holds records nothing.
void printSkip(const std::string &text);

/// The shell-script target the shortcut groups bind: the command runner group's script in the root (written
/// here when that group did not run).
ZazovoruVoda::LaunchTarget scriptTarget(const NativeChecksRun &run, const DarireriController &controller);

/// Writes UTF-8 text to a file; throws `NativeCheckError` when it cannot be written.
void writeText(const std::filesystem::path &path, const std::string &text);
/// The file's text, or none-matching empty text with `read` false when it cannot be read.
QByteArray readBytesOrEmpty(const std::filesystem::path &path, bool *read = nullptr);

/// The fixture web address of the binding form checks and the host the variable template shares with it.
inline constexpr const char *kFixtureWebAddress = "https://example.com";

} // namespace NativeChecksLauncherFixture
} // namespace QuorvelDarireri
