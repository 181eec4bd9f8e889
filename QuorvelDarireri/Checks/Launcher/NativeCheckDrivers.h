#pragma once

#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/DarireriSettings.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QInputMethodEvent;
class QKeyEvent;
class QWheelEvent;

namespace QuorvelDarireri {

class ActionButton;
class ApplicationFolders;
class DarireriController;
class GlobalBindingHotKeys;
class GlobalHotKey;
class HotKeyRegistry;
class ResultTile;
enum class SearchCommand;

/// The small operations the `--self-check` scenario groups share: fixture lists, finders of controls in a widget
/// tree, geometry predicates, synthetic events, recording closures, settings edits and take-downs. They keep no
/// state of their own and print nothing; everything runs on the main thread.
namespace NativeCheckDrivers {

// ----- Fixture lists -----

/// "Fixture <i>" at "/Applications/Fixture <i>.app" for each i of [begin, end): plain applications, no identifier,
/// bookmark, icon or keywords.
std::vector<ZazovoruVoda::LaunchTarget> fixtureApplications(int begin, int end);
/// "Navigation %02d" at "/Applications/Navigation <i>.app": below 10 name and location differ in their digits on
/// purpose, so a check that confuses the two sees it.
std::vector<ZazovoruVoda::LaunchTarget> navigationApplications(int begin, int end);
/// Each key bound to `target` with an empty alias.
std::map<std::string, ZazovoruVoda::KeyBinding> fixtureBindings(const std::vector<std::string> &keys,
                                                                const ZazovoruVoda::LaunchTarget &target);

// ----- Finders (lists keep their order; the first match wins) -----

std::vector<ZazovoruVoda::LaunchTarget> targets(const std::vector<ZazovoruVoda::SearchEntry> &entries);
/// The direct child widgets of `view`, in their stacking order (bottom first); empty for none.
QList<QWidget *> subviews(const QWidget *view);
/// The direct children that are not hidden: what a person sees of a view that keeps hidden spares (the result area).
QList<QWidget *> shownSubviews(const QWidget *view);

/// The views that are instances of `View` or of a subclass.
template <class View> QList<View *> views(const QList<QWidget *> &list)
{
    QList<View *> found;
    for (QWidget *view : list)
        if (auto *typed = qobject_cast<View *>(view))
            found.append(typed);
    return found;
}

/// The first button whose title is exactly `title` ("清除", "保存", "取消", "确认替换").
ActionButton *button(const QString &title, const QList<ActionButton *> &buttons);
/// The first view whose accessible name begins with "移除扫描目录" (each remove button names its folder after it).
QWidget *scanDirectoryRemoveButton(const QList<ActionButton *> &buttons);
/// The first view whose accessible name is exactly "关闭绑定面板".
QWidget *bindingPanelCloseButton(const QList<ActionButton *> &buttons);
/// Every view whose accessible name is exactly "应用分页".
QList<QWidget *> applicationPagingViews(const QList<QWidget *> &list);
QList<ResultTile *> selectedTiles(const QList<ResultTile *> &tiles);
/// True when no tile is drawn as a list row (wider than twice its height) rather than as a grid cell.
bool noListTiles(const QList<ResultTile *> &tiles);

// ----- Geometry ("inside": the outer view's own rectangle holds the inner view's frame, edges included) -----

bool isInside(const QWidget &view, const QWidget &container);
/// None without a view; else whether it lies inside the controller's content surface (false without one).
std::optional<bool> isInsideContent(const QWidget *view, const DarireriController &controller);
/// True for an empty list.
bool areInsideContent(const QList<QWidget *> &list, const DarireriController &controller);
bool areInside(const QList<QWidget *> &list, const QWidget &container);
/// Every view has a parent and lies inside it; a view taken off its parent makes it false; true for an empty list.
bool areInsideSuperviews(const QList<QWidget *> &list);

// ----- Events -----

/// Modifier flags as the stored chords and the scenarios name them.
inline constexpr std::uint32_t kShiftFlag = 0x20000;
inline constexpr std::uint32_t kControlFlag = 0x40000;
inline constexpr std::uint32_t kOptionFlag = 0x80000;
inline constexpr std::uint32_t kCommandFlag = 0x100000;

/// The in-window modifiers the launcher reads for the flags: command as Ctrl, option as Alt, control as Super.
Qt::KeyboardModifiers keyboardModifiers(std::uint32_t modifierFlags);
/// A key press of the stored key `keyCode` for the controller's panel, as the window system would deliver it:
/// the Qt key from the key-code table, the modifiers above, and `characters` as the typed text (the private-use
/// function-key characters U+F700 to U+F8FF type nothing, as on this desktop). Throws `NativeCheckError` when the
/// controller has no panel or the table has no such key.
std::unique_ptr<QKeyEvent> keyDownEvent(std::uint16_t keyCode, const QString &characters, std::uint32_t modifierFlags,
                                        const DarireriController &controller);
/// Sends a key press to the panel's launcher handler (`DarireriController::handleKeyDown`); true when handled.
bool sendKeyDown(DarireriController &controller, std::uint16_t keyCode, const QString &characters,
                 std::uint32_t modifierFlags = 0);
/// Sends a key press to `widget` through the event system; true when it was accepted.
bool sendKeyPress(QWidget &widget, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString &text = {});
/// The input method's composition "fang" with the caret after it (an open preedit, nothing committed).
void markText(QWidget &field, const QString &preedit = QStringLiteral("fang"));

/// Scroll phases named by their raw values (0 none, 1 began, 4 changed, 8 ended).
inline constexpr unsigned kScrollPhaseNone = 0;
inline constexpr unsigned kScrollPhaseBegan = 1;
inline constexpr unsigned kScrollPhaseChanged = 4;
inline constexpr unsigned kScrollPhaseEnded = 8;
/// A wheel event with Qt's scroll phase for the phase pair (a momentum phase is `Qt::ScrollMomentum`), pixel
/// deltas for precise (touchpad) events and wheel steps of 120 for the rest, and the timestamp in milliseconds.
std::unique_ptr<QWheelEvent> scrollEvent(unsigned phase, unsigned momentumPhase, bool precise, double deltaX,
                                         double deltaY, double timestampSeconds);
/// Sends the wheel event to `view`; true when the view consumed it.
bool sendScroll(QWidget &view, unsigned phase, unsigned momentumPhase, bool precise, double deltaX, double deltaY,
                double timestampSeconds);

/// Registers each choice in order on `hotKey` and answers the first the system takes (it stays registered
/// there); none when every one is refused.
std::optional<ZazovoruVoda::HotKeyChoice> firstRegistrableChoice(const std::vector<ZazovoruVoda::HotKeyChoice> &choices,
                                                                 GlobalHotKey &hotKey);

// ----- Recording closures -----

struct CommandCounts
{
    int returnCount = 0;
    int escapeCount = 0;
    int arrowCount = 0;
};
/// For the search field's `command`: counts Return, Escape and Down and answers them handled; any other command is
/// not handled and counted nowhere.
std::function<bool(SearchCommand)> commandRecorder(const std::shared_ptr<CommandCounts> &counts);
/// For a paging surface's `pageBy`: appends each page step.
std::function<void(int)> pageRecorder(const std::shared_ptr<std::vector<int>> &steps);
/// What a web-variable form handed back: unset until it answered; then the address or none.
using VariableFormSlot = std::optional<std::optional<std::string>>;
std::function<void(std::optional<std::string>)> variableFormCompletion(const std::shared_ptr<VariableFormSlot> &slot);

// ----- Settings edits for `DarireriController::updateSettings` -----

using SettingsEdit = std::function<void(ZazovoruVoda::DarireriSettings &)>;
SettingsEdit textInputByDefault();
SettingsEdit applicationsOff();
SettingsEdit actionsOff();
SettingsEdit actionsOffApplicationsOn();
SettingsEdit actionsOnWithoutCrossViewScrolling();
SettingsEdit crossViewScrollingOn();
SettingsEdit verticalResults();
SettingsEdit pagedResults();
SettingsEdit mainShortcut(ZazovoruVoda::HotKeyChoice choice);

// ----- Fixture controllers and take-downs -----

/// What a fixture controller is made with besides its folder.
struct FixtureOptions
{
    /// The hot-key service; none gives the controller its own connection to the display (every registration is
    /// refused without one).
    HotKeyRegistry *hotKeys = nullptr;
    /// Where applications are looked for; none gives no folders, so no card lists the machine's applications.
    const ApplicationFolders *applicationFolders = nullptr;
};
/// A launcher controller over `dataDirectory` (its configuration file lives there; nothing of the user's data is
/// read) with real process starting and file bookmarks, a card host, nothing that opens addresses, and no
/// scanning of the machine's application folders. Its panel is not made yet.
std::unique_ptr<DarireriController> makeFixtureController(const std::filesystem::path &dataDirectory,
                                                          const FixtureOptions &options = {});
/// Shows the actions view when it is enabled (the views' own step back from the applications view).
void switchToActions(DarireriController &controller);
/// Stops the pending toast removal.
void cancelToast(DarireriController &controller);
/// Closes the editor without refocusing, hides the panel, cancels the toast, releases both hot-key registries.
void tearDown(DarireriController &controller);
/// External registries first, then the controller's registries, its panel and its toast.
void tearDownStartupShortcuts(GlobalBindingHotKeys *external, GlobalHotKey *externalHotKey,
                              DarireriController &controller);
void tearDownShortcutConfig(GlobalBindingHotKeys *external, DarireriController &controller);
/// Removes the run's temporary root with everything in it; a failure is ignored.
void removeTemporaryRoot(const std::filesystem::path &root);

// ----- Files -----

/// All bytes of a file; throws `NativeCheckError` when it cannot be read.
QByteArray readFileBytes(const std::filesystem::path &path);
/// Replaces a file's bytes; throws `NativeCheckError` when it cannot be written.
void writeFileBytes(const std::filesystem::path &path, const QByteArray &bytes);

} // namespace NativeCheckDrivers
} // namespace QuorvelDarireri
