#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"

#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Platform/KeyCodeTable.h"
#include "QuorvelDarireri/Platform/Linux/InodeFileBookmarks.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsApplicationProcesses.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include <QCoreApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRectF>
#include <QWheelEvent>
#include <cmath>
#include <system_error>

namespace QuorvelDarireri::NativeCheckDrivers {

namespace {

// Sets kind, name and location only, so the other fields keep whatever LaunchTarget gives them by
// default.
ZazovoruVoda::LaunchTarget nativeCheckApplication(std::string name, std::string location)
{
    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::app;
    target.name = std::move(name);
    target.location = std::move(location);
    return target;
}

// A null view or one without an accessible name never matches, even when the wanted name is empty
// too.
bool nativeCheckNameIs(const QWidget *view, const QString &name)
{
    return view != nullptr && !view->accessibleName().isEmpty() && view->accessibleName() == name;
}

/// The platform services of one fixture controller. Parented to the controller once it exists, so they outlive
/// its own destructor (which still releases hot keys through the registry) and go with it.
class NativeCheckFixtureServices final : public QObject
{
public:
    // Constructed for every fixture, but the controller uses it only when the options bring no
    // registry of their own.
    XcbHotKeyRegistry hotKeys;
    PosixProcessSpawner processSpawner;
    InodeFileBookmarks fileBookmarks;
    ProcfsApplicationProcesses applicationProcesses;
    DarireriFallbackServices fallback;
};

} // namespace

// ----- Fixture lists -----

std::vector<ZazovoruVoda::LaunchTarget> fixtureApplications(int begin, int end)
{
    std::vector<ZazovoruVoda::LaunchTarget> list;
    // The range is half-open: 0 and 3 give Fixture 0, 1 and 2, while 3 and 3 give an empty list.
    for (int i = begin; i < end; ++i)
        list.push_back(nativeCheckApplication("Fixture " + std::to_string(i),
                                              "/Applications/Fixture " + std::to_string(i) + ".app"));
    return list;
}

std::vector<ZazovoruVoda::LaunchTarget> navigationApplications(int begin, int end)
{
    std::vector<ZazovoruVoda::LaunchTarget> list;
    // Only the name is padded to two digits: 7 becomes "Navigation 07" at
    // "/Applications/Navigation 7.app", while from 10 on both carry the same digits.
    for (int i = begin; i < end; ++i)
        list.push_back(
            nativeCheckApplication(QStringLiteral("Navigation %1").arg(i, 2, 10, QLatin1Char('0')).toStdString(),
                                   "/Applications/Navigation " + std::to_string(i) + ".app"));
    return list;
}

std::map<std::string, ZazovoruVoda::KeyBinding> fixtureBindings(const std::vector<std::string> &keys,
                                                                const ZazovoruVoda::LaunchTarget &target)
{
    std::map<std::string, ZazovoruVoda::KeyBinding> bindings;
    // A key listed twice ends up as one entry, so the map can be smaller than the list.
    for (const std::string &key : keys)
        bindings.insert_or_assign(key, ZazovoruVoda::KeyBinding(target, ""));
    return bindings;
}

// ----- Finders -----

std::vector<ZazovoruVoda::LaunchTarget> targets(const std::vector<ZazovoruVoda::SearchEntry> &entries)
{
    std::vector<ZazovoruVoda::LaunchTarget> list;
    list.reserve(entries.size());
    // Order and duplicates are kept, so index i here is index i of the entries.
    for (const ZazovoruVoda::SearchEntry &entry : entries)
        list.push_back(entry.target());
    return list;
}

QList<QWidget *> subviews(const QWidget *view)
{
    // The null case is answered here, which lets shownSubviews take a missing view as well.
    if (view == nullptr)
        return {};
    return view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

QList<QWidget *> shownSubviews(const QWidget *view)
{
    QList<QWidget *> shown;
    // isHidden reads the child's own state. With isVisible instead, each child would drop out
    // while the panel itself is off screen.
    for (QWidget *child : subviews(view))
        if (!child->isHidden())
            shown.append(child);
    return shown;
}

// Returns null when no title matches, so test the result before using it. Entries are dereferenced
// unchecked; lists built with views() meet that, because its cast drops null entries.
ActionButton *button(const QString &title, const QList<ActionButton *> &buttons)
{
    for (ActionButton *candidate : buttons)
        if (candidate->text() == title)
            return candidate;
    return nullptr;
}

QWidget *scanDirectoryRemoveButton(const QList<ActionButton *> &buttons)
{
    // Matches by prefix because the rest of the name varies with the folder. With several folders
    // listed, the earliest button in the list is the one returned.
    for (ActionButton *candidate : buttons)
        if (candidate->accessibleName().startsWith(QStringLiteral("移除扫描目录")))
            return candidate;
    return nullptr;
}

QWidget *bindingPanelCloseButton(const QList<ActionButton *> &buttons)
{
    for (ActionButton *candidate : buttons)
        if (nativeCheckNameIs(candidate, QStringLiteral("关闭绑定面板")))
            return candidate;
    return nullptr;
}

QList<QWidget *> applicationPagingViews(const QList<QWidget *> &list)
{
    QList<QWidget *> found;
    // Entries may be null here, since the name test rejects them before reading anything.
    for (QWidget *view : list)
        if (nativeCheckNameIs(view, QStringLiteral("应用分页")))
            found.append(view);
    return found;
}

QList<ResultTile *> selectedTiles(const QList<ResultTile *> &tiles)
{
    QList<ResultTile *> found;
    for (ResultTile *tile : tiles)
        if (tile->selected())
            found.append(tile);
    return found;
}

// The comparison is strict: a 138 by 126 cell passes (138 against 252), 252 by 126 still passes,
// and 300 by 126 fails. An empty list passes too, so a check that expects tiles must count them
// separately.
bool noListTiles(const QList<ResultTile *> &tiles)
{
    // The result area has one tile kind; a tile stretched into a row (wider than twice its height, where a grid
    // cell is 138 by 126 points) is what a list presentation would look like.
    for (const ResultTile *tile : tiles)
        if (tile->width() > 2 * tile->height())
            return false;
    return true;
}

// ----- Geometry -----

bool isInside(const QWidget &view, const QWidget &container)
{
    // geometry() is in the parent's coordinates and rect() starts at 0,0, so the answer means
    // something only when the container is the view's direct parent. In a container 400 wide, a
    // view 100 wide at x 300 is inside and one at x 301 is not. A view with no width or height is
    // never inside.
    return QRectF(container.rect()).contains(QRectF(view.geometry()));
}

std::optional<bool> isInsideContent(const QWidget *view, const DarireriController &controller)
{
    // The view is tested first, so a missing view gives none even when the content surface is
    // missing as well.
    if (view == nullptr)
        return std::nullopt;
    return controller.views().content != nullptr && isInside(*view, *controller.views().content);
}

bool areInsideContent(const QList<QWidget *> &list, const DarireriController &controller)
{
    // Comes before the content test, so an empty list is true even when the controller has no
    // content surface.
    if (list.isEmpty())
        return true;
    return controller.views().content != nullptr && areInside(list, *controller.views().content);
}

bool areInside(const QList<QWidget *> &list, const QWidget &container)
{
    for (const QWidget *view : list)
        if (!isInside(*view, container))
            return false;
    return true;
}

bool areInsideSuperviews(const QList<QWidget *> &list)
{
    // Each view is measured against its own parent, so the list may mix views from different
    // containers, which areInside cannot judge.
    for (const QWidget *view : list) {
        const QWidget *parent = view->parentWidget();
        if (parent == nullptr || !isInside(*view, *parent))
            return false;
    }
    return true;
}

// ----- Events -----

Qt::KeyboardModifiers keyboardModifiers(std::uint32_t modifierFlags)
{
    // The command and control flags cross over: 0x120000 (command and shift) becomes
    // ControlModifier with ShiftModifier, and 0x40000 alone becomes MetaModifier. Bits outside the
    // four flags are dropped, and 0 gives no modifiers.
    Qt::KeyboardModifiers modifiers;
    if (modifierFlags & kCommandFlag)
        modifiers |= Qt::ControlModifier;
    if (modifierFlags & kOptionFlag)
        modifiers |= Qt::AltModifier;
    if (modifierFlags & kControlFlag)
        modifiers |= Qt::MetaModifier;
    if (modifierFlags & kShiftFlag)
        modifiers |= Qt::ShiftModifier;
    return modifiers;
}

std::unique_ptr<QKeyEvent> keyDownEvent(std::uint16_t keyCode, const QString &characters, std::uint32_t modifierFlags,
                                        const DarireriController &controller)
{
    // The panel only has to exist; the event is not tied to it. This test runs before the key
    // lookup, so a missing panel is reported even for an unknown key code.
    if (!controller.views().panel)
        throw NativeCheckError("a key event needs the launcher panel, which was not made");
    const std::optional<Qt::Key> key = KeyCodeTable::qtKey(keyCode);
    if (!key)
        throw NativeCheckError("key code " + std::to_string(keyCode) + " names no key of this desktop");
    // Function keys carry private-use characters in the stored form; a key event here types nothing for them.
    QString text;
    // Works on UTF-16 units. Surrogates lie below 0xF700, so characters outside the basic plane
    // pass through whole, while "a" followed by U+F700 leaves just "a".
    for (const QChar character : characters)
        if (character.unicode() < 0xF700 || character.unicode() > 0xF8FF)
            text.append(character);
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, int(*key), keyboardModifiers(modifierFlags), text, false, 1);
}

bool sendKeyDown(DarireriController &controller, std::uint16_t keyCode, const QString &characters,
                 std::uint32_t modifierFlags)
{
    // Calls the handler directly instead of going through Qt's event delivery, so focus and event
    // filters play no part and the answer is the handler's return value, not the event's accepted
    // flag. Errors from building the event reach the caller.
    const std::unique_ptr<QKeyEvent> event = keyDownEvent(keyCode, characters, modifierFlags, controller);
    return controller.keyboardActions().handleKeyDown(*event);
}

bool sendKeyPress(QWidget &widget, int qtKey, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, text);
    // Qt creates key events as accepted. Clearing the flag first means a true result needs an
    // explicit accept. Qt offers an unaccepted key to the parent widgets as well, so the accept
    // may come from an ancestor.
    event.setAccepted(false);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

void markText(QWidget &field, const QString &preedit)
{
    QList<QInputMethodEvent::Attribute> attributes;
    // For "fang" the caret sits at position 4. The length of 1 keeps it visible, as Qt hides the
    // caret at length 0.
    attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(preedit.size()), 1));
    QInputMethodEvent event(preedit, attributes);
    QCoreApplication::sendEvent(&field, &event);
}

std::unique_ptr<QWheelEvent> scrollEvent(unsigned phase, unsigned momentumPhase, bool precise, double deltaX,
                                         double deltaY, double timestampSeconds)
{
    Qt::ScrollPhase scrollPhase = Qt::NoScrollPhase;
    // Momentum wins over the ordinary phase: phase 8 with momentum 4 is ScrollMomentum, not
    // ScrollEnd. The phases are compared as whole values, not as bits, so a combined 5 without
    // momentum stays NoScrollPhase.
    if (momentumPhase != kScrollPhaseNone)
        scrollPhase = Qt::ScrollMomentum;
    else if (phase == kScrollPhaseBegan)
        scrollPhase = Qt::ScrollBegin;
    else if (phase == kScrollPhaseChanged)
        scrollPhase = Qt::ScrollUpdate;
    else if (phase == kScrollPhaseEnded)
        scrollPhase = Qt::ScrollEnd;
    // Imprecise events carry a null pixel delta, whereas the angle delta below is filled for both
    // kinds. A precise deltaY of -1.5 gives -2 pixels, as lround rounds halves away from zero, and
    // an angle of -180.
    const QPoint pixels = precise ? QPoint(int(std::lround(deltaX)), int(std::lround(deltaY))) : QPoint();
    const QPoint steps(int(std::lround(deltaX * 120)), int(std::lround(deltaY * 120)));
    auto event = std::make_unique<QWheelEvent>(QPointF(), QPointF(), pixels, steps, Qt::NoButton, Qt::NoModifier,
                                               scrollPhase, false);
    // Seconds become whole milliseconds, so 1.25 is stored as 1250.
    event->setTimestamp(static_cast<ulong>(std::llround(timestampSeconds * 1000)));
    return event;
}

bool sendScroll(QWidget &view, unsigned phase, unsigned momentumPhase, bool precise, double deltaX, double deltaY,
                double timestampSeconds)
{
    const std::unique_ptr<QWheelEvent> event =
        scrollEvent(phase, momentumPhase, precise, deltaX, deltaY, timestampSeconds);
    // Cleared for the same reason as in sendKeyPress: wheel events also start out accepted.
    event->setAccepted(false);
    QCoreApplication::sendEvent(&view, event.get());
    return event->isAccepted();
}

std::optional<ZazovoruVoda::HotKeyChoice> firstRegistrableChoice(const std::vector<ZazovoruVoda::HotKeyChoice> &choices,
                                                                 GlobalHotKey &hotKey)
{
    // A result of 0 means registered. The loop stops there, so later choices are never tried, and
    // the caller has to unregister the hot key when it was only probing. An empty list gives none
    // without touching it.
    for (const ZazovoruVoda::HotKeyChoice choice : choices)
        if (hotKey.registerChoice(choice) == 0)
            return choice;
    return std::nullopt;
}

// ----- Recording closures -----

std::function<bool(SearchCommand)> commandRecorder(const std::shared_ptr<CommandCounts> &counts)
{
    // The shared pointer is captured by value, so the counters outlive the check's own handle if
    // need be, and copies of the closure all add to the same counts.
    return [counts](SearchCommand command) {
        switch (command) {
        case SearchCommand::submit:
            ++counts->returnCount;
            return true;
        case SearchCommand::cancel:
            ++counts->escapeCount;
            return true;
        case SearchCommand::moveDown:
            ++counts->arrowCount;
            return true;
        default:
            return false;
        }
    };
}

std::function<void(int)> pageRecorder(const std::shared_ptr<std::vector<int>> &steps)
{
    return [steps](int step) { steps->push_back(step); };
}

std::function<void(std::optional<std::string>)> variableFormCompletion(const std::shared_ptr<VariableFormSlot> &slot)
{
    // An empty address still engages the outer optional and leaves the inner one empty, so
    // has_value() on the slot means "answered" and the inner optional tells whether there was an
    // address. A second answer replaces the first.
    return [slot](std::optional<std::string> address) { *slot = std::move(address); };
}

// ----- Settings edits -----

SettingsEdit textInputByDefault()
{
    // Like the edits below, this writes only the fields it names and leaves the rest as they were,
    // so edits applied one after another add up.
    return [](ZazovoruVoda::DarireriSettings &settings) {
        settings.defaultSearchInputMode = ZazovoruVoda::SearchInputMode::text;
    };
}

SettingsEdit applicationsOff()
{
    return [](ZazovoruVoda::DarireriSettings &settings) { settings.applicationsEnabled = false; };
}

SettingsEdit actionsOff()
{
    return [](ZazovoruVoda::DarireriSettings &settings) { settings.actionsEnabled = false; };
}

SettingsEdit actionsOffApplicationsOn()
{
    // Sets both switches, so the outcome does not depend on what an earlier edit did to either
    // view.
    return [](ZazovoruVoda::DarireriSettings &settings) {
        settings.actionsEnabled = false;
        settings.applicationsEnabled = true;
    };
}

SettingsEdit actionsOnWithoutCrossViewScrolling()
{
    return [](ZazovoruVoda::DarireriSettings &settings) {
        settings.actionsEnabled = true;
        settings.scrollSwitchesViews = false;
    };
}

SettingsEdit crossViewScrollingOn()
{
    // Turns on the scrolling switch alone; whether the actions and applications views are enabled
    // is left as it was.
    return [](ZazovoruVoda::DarireriSettings &settings) { settings.scrollSwitchesViews = true; };
}

SettingsEdit verticalResults()
{
    return [](ZazovoruVoda::DarireriSettings &settings) { settings.resultLayout = ZazovoruVoda::ResultLayout::list; };
}

SettingsEdit pagedResults()
{
    return [](ZazovoruVoda::DarireriSettings &settings) { settings.resultLayout = ZazovoruVoda::ResultLayout::grid; };
}

SettingsEdit mainShortcut(ZazovoruVoda::HotKeyChoice choice)
{
    // The choice is copied into the closure, so the edit may outlive the caller's variable. The
    // closure changes the setting and registers nothing itself.
    return [choice](ZazovoruVoda::DarireriSettings &settings) { settings.hotKey = choice; };
}

// ----- Fixture controllers and take-downs -----

std::unique_ptr<DarireriController> makeFixtureController(const std::filesystem::path &dataDirectory,
                                                          const FixtureOptions &options)
{
    // Made before the controller because the environment below holds pointers into it. The object
    // stays at the same address when ownership passes on, so those pointers and the reference
    // remain valid.
    auto services = std::make_unique<NativeCheckFixtureServices>();
    NativeCheckFixtureServices &made = *services;
    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();
    useEventLoopServices(environment);
    environment.arguments = {"quorvel", "--self-check"};
    // The user's data folder is never looked at: the fixture's own folder stands in for it.
    environment.applicationSupport = dataDirectory;
    // A registry or folder list from the options is borrowed, not owned, so it must outlive the
    // controller.
    environment.hotKeyRegistry = options.hotKeys ? options.hotKeys : &made.hotKeys;
    environment.applicationFolders =
        options.applicationFolders ? options.applicationFolders : &made.fallback.applicationFolders();
    environment.processSpawner = &made.processSpawner;
    environment.fileBookmarks = &made.fileBookmarks;
    environment.urlOpener = &made.fallback.urlOpener();
    // Copied out because the closure below is kept beyond this function, when the local
    // environment is gone.
    const ApplicationFolders *folders = environment.applicationFolders;
    // Runs with a controller whose target resolver and command runner already exist, as it
    // dereferences both. Capturing the services by reference holds because they live as long as
    // the controller.
    environment.makeEditing = [&made, folders](DarireriController &controller) {
        return std::unique_ptr<DarireriEditing>(DarireriEditorPlatform::makeHost(
            controller, *controller.services().targetResolver, *controller.services().commandRunner,
            made.applicationProcesses, made.fallback.fileManager(), *folders));
    };
    auto controller = std::make_unique<DarireriController>(environment, dataDirectory);
    // Until this point the unique pointer owns the services, so an exception from the controller's
    // constructor frees them. From here they are a QObject child, deleted in the base destructor
    // after the controller's own has finished.
    services.release()->setParent(controller.get());
    return controller;
}

void switchToActions(DarireriController &controller)
{
    if (!controller.configuration().settings.actionsEnabled)
        return;
    // The view is chosen before the rebuild, and focus is restored last so that it applies to the
    // rebuilt content.
    controller.state().setSearchView(false);
    controller.rebuildContent();
    controller.restoreKeyFocus();
}

void cancelToast(DarireriController &controller)
{
    // The removal timer of the toast on screen checks the generation; moving it on leaves that timer nothing.
    controller.presentationActions().cancelToastExpiry();
}

// Works on a controller whose editor or panel was never made, but both hot-key services must
// exist. The editor is closed while the panel is still up. The data folder stays;
// removeTemporaryRoot deletes it.
void tearDown(DarireriController &controller)
{
    if (controller.views().editing)
        controller.views().editing->closeEditor(false);
    if (controller.views().panel)
        controller.views().panel->hide();
    cancelToast(controller);
    controller.services().hotKey->unregister();
    controller.services().bindingHotKeys->unregisterAll();
}

// Either external pointer may be null when the check made no such registration. An open editor is
// not closed here; tearDown does that.
void tearDownStartupShortcuts(GlobalBindingHotKeys *external, GlobalHotKey *externalHotKey,
                              DarireriController &controller)
{
    if (external)
        external->unregisterAll();
    if (externalHotKey)
        externalHotKey->unregister();
    controller.services().hotKey->unregister();
    controller.services().bindingHotKeys->unregisterAll();
    if (controller.views().panel)
        controller.views().panel->hide();
    cancelToast(controller);
}

void tearDownShortcutConfig(GlobalBindingHotKeys *external, DarireriController &controller)
{
    // These registrations belong to the check, not to the controller, so the controller's own
    // release below would not free them.
    if (external)
        external->unregisterAll();
    controller.services().bindingHotKeys->unregisterAll();
    controller.services().hotKey->unregister();
    if (controller.views().panel)
        controller.views().panel->hide();
    cancelToast(controller);
}

void removeTemporaryRoot(const std::filesystem::path &root)
{
    std::error_code ignored;
    // The error_code overload reports file errors there instead of throwing, so a failed removal
    // cannot hide a check's result. A root that was never created is no error. Deletion is
    // recursive, so pass only a folder the run made for itself.
    std::filesystem::remove_all(root, ignored);
}

// ----- Files -----

QByteArray readFileBytes(const std::filesystem::path &path)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw NativeCheckError("cannot read " + path.string() + ": " + file.errorString().toStdString());
    // An existing empty file gives an empty array, not an error.
    return file.readAll();
}

void writeFileBytes(const std::filesystem::path &path, const QByteArray &bytes)
{
    QFile file(QString::fromStdString(path.string()));
    // Truncate empties the file on opening, so 3 bytes written over 10 leave 3 and no old tail. A
    // missing file is created, but a missing folder is not, and a write of fewer bytes than asked
    // counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw NativeCheckError("cannot write " + path.string() + ": " + file.errorString().toStdString());
}

} // namespace QuorvelDarireri::NativeCheckDrivers
