/*
 * Checks first the search over bound applications, then the list display, both on the shared
 * controller. The search half writes desktop entries, binds them, rebuilds the query index and
 * queries it. The bindings are then cleared, so that the list half can press an unbound M and
 * compare the row's rectangle with the viewport before and after. The geometry helpers put both
 * rectangles into one coordinate system for that. A missing list or M row ends the part early and
 * is noted in the fixture for the part that follows.
 */
#include "QuorvelDarireri/Checks/Launcher/DarireriPresentationNativeChecks.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/KeyCodeTable.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::SearchEngine;
using ZazovoruVoda::TargetKind;

/// The failing line's description when a fixture entry cannot be written.
class SearchFixtureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Writes a desktop entry (the application's own file, as a bundle's property list is elsewhere) with the given
/// lines below `[Desktop Entry]`, creating its folder. Throws `SearchFixtureError` saying what failed.
std::filesystem::path writeSearchFixtureEntry(const std::filesystem::path &folder, const std::string &fileName,
                                              const std::string &lines)
{
    // With an error_code the call does not throw, and a folder that already exists is no error, so
    // several entries can share one.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw SearchFixtureError("cannot create " + folder.string() + ": " + error.message());
    const std::filesystem::path path = folder / fileName;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "[Desktop Entry]\n" << lines;
    // Buffered text may fail only when it is flushed, so the stream is closed before it is tested.
    // The one test then covers a failed open, write or close.
    file.close();
    if (!file)
        throw SearchFixtureError("cannot write " + path.string());
    return path;
}

/// True when `query` over the controller's query index returns an entry of `target`.
bool searchFinds(const DarireriController &controller, const std::string &query, const LaunchTarget &target)
{
    // Entries are matched by target id, not by name, so a hit counts whichever name, alias or
    // keyword the query matched.
    const std::string identity = target.id();
    for (const auto &entry : SearchEngine::search(controller.state().searchIndex(), query, false)) {
        if (entry.target().id() == identity)
            return true;
    }
    return false;
}

// Looks only at the direct children of the content surface. Null means that there is no surface or
// no list directly on it, and callers must test for it.
DarireriBindingListView *searchListView(const DarireriController &controller)
{
    QWidget *surface = controller.contentSurface();
    if (surface == nullptr)
        return nullptr;
    for (QObject *child : surface->children()) {
        if (auto *list = qobject_cast<DarireriBindingListView *>(child))
            return list;
    }
    return nullptr;
}

// Returns the first row with exactly this key, skipping null entries, or null when the key has no
// row, as when unbound keys are hidden.
DarireriBindingListRow *searchListRow(const DarireriBindingListView &list, const std::string &key)
{
    for (DarireriBindingListRow *row : list.rows()) {
        if (row != nullptr && row->key() == key)
            return row;
    }
    return nullptr;
}

/// The list's visible rectangle in the document's coordinates (its origin is the scroll position), as a clip
/// view's bounds are.
QRectF searchClipBounds(const DarireriBindingListView &list)
{
    // With the vertical scroll bar at 300 and a viewport of 400 by 200, the result is (0, 300,
    // 400, 200), so the visible part covers y from 300 to 500.
    const QWidget *clip = list.viewport();
    const QPointF origin(list.horizontalScrollBar()->value(), list.verticalScrollBar()->value());
    return QRectF(origin, QSizeF(clip->size()));
}

/// The row's rectangle in the same coordinates as `searchClipBounds`.
QRectF searchRowInClip(const DarireriBindingListView &list, const DarireriBindingListRow &row)
{
    // mapTo gives a position relative to the viewport, which changes as the list scrolls. Adding
    // the clip's origin cancels that: a row at viewport y 250 with the scroll at 300 lies at 550,
    // wherever the list is scrolled to. The row must be a descendant of the viewport.
    const QPoint inViewport = row.mapTo(list.viewport(), QPoint(0, 0));
    const QRectF clip = searchClipBounds(list);
    return QRectF(QPointF(inViewport) + clip.topLeft(), QSizeF(row.size()));
}

// Formats with six decimals and strips trailing zeros but keeps one digit after the point:
// 12.500000 becomes 12.5 and 12.000000 becomes 12.0.
QString searchDecimal(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    return text;
}

// The last two numbers are width and height, not the opposite corner.
QString searchRectText(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(searchDecimal(rect.x()), searchDecimal(rect.y()), searchDecimal(rect.width()),
             searchDecimal(rect.height()));
}

// Flushing at once gets the line out even if the process dies in a later check.
void printSearchDiagnostic(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

/// "DIAG launcher list <when>: row=..., clip=..., document=..." (and the origin the list started from).
void printListGeometry(const QString &when, const DarireriBindingListView &list, const DarireriBindingListRow &row,
                       const std::optional<QPointF> &initialOrigin)
{
    // The document's rectangle is relative to its parent widget, while the row and clip rectangles
    // include the scroll position, so the printed values are not directly comparable once the list
    // has scrolled. Without a document it prints as four times 0.0.
    const QWidget *document = list.widget();
    QString line;
    QTextStream(&line) << "DIAG launcher list " << when << ": row=" << searchRectText(searchRowInClip(list, row))
                       << ", clip=" << searchRectText(searchClipBounds(list))
                       << ", document=" << searchRectText(document ? QRectF(document->geometry()) : QRectF());
    if (initialOrigin)
        QTextStream(&line) << ", initialOrigin=(" << searchDecimal(initialOrigin->x()) << ", "
                           << searchDecimal(initialOrigin->y()) << ")";
    printSearchDiagnostic(line);
}

/// The labels of the buttons directly on the chooser card of the editor panel; empty without a chooser.
std::set<QString> chooserLabels(const DarireriController &controller)
{
    // Each step from the editing host to the card may yield null, which leaves the set empty. An
    // empty set never equals the six expected labels, so a missing chooser fails the check instead
    // of crashing it. Buttons without an accessible name are left out.
    std::set<QString> labels;
    DarireriPanel *editorPanel = controller.views().editing ? controller.views().editing->editorPanel() : nullptr;
    auto *surface = editorPanel ? qobject_cast<BindingPopoverSurface *>(editorPanel->contentView()) : nullptr;
    CardView *card = surface ? surface->card() : nullptr;
    if (card == nullptr)
        return labels;
    for (QObject *child : card->children()) {
        if (auto *button = qobject_cast<QAbstractButton *>(child); button && !button->accessibleName().isEmpty())
            labels.insert(button->accessibleName());
    }
    return labels;
}

// False when there is no editing host, no editor panel, or a panel that is hidden, so callers need
// no null tests of their own.
bool editorPanelVisible(const DarireriController &controller)
{
    DarireriPanel *editorPanel = controller.views().editing ? controller.views().editing->editorPanel() : nullptr;
    return editorPanel != nullptr && editorPanel->isVisible();
}

/// The press of the physical M key (stored key code 46) without modifiers, as the window system would deliver it.
QKeyEvent makeMKeyEvent()
{
    // Qt::Key_M is used when the table has no entry for the code. This constructor leaves the
    // native scan code at zero, so a handler can recognise the key only by its Qt key and text.
    const Qt::Key key = KeyCodeTable::qtKey(46).value_or(Qt::Key_M);
    return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("m"));
}

} // namespace

// A full run ends with no bindings, `hideUnboundKeys` switched on, the editor closed and the
// launcher not hidden again. The early return for a missing row leaves `hideUnboundKeys`
// untouched.
void DarireriPresentationNativeChecks::searchAndList(DarireriPresentationFixture &fixture)
{
    DarireriController &controller = fixture.controller;
    CheckCounts &counts = fixture.counts;

    // Guards the search half only. If an entry cannot be written, the remaining search checks are
    // replaced by one failure and the list half still runs.
    try {
        // An application outside the scanned folders, known by its Chinese name, alias and keyword; its entry
        // carries the English name the search must still find.
        const std::filesystem::path boundEntry =
            writeSearchFixtureEntry(fixture.directory / "BoundFixture", "test.quorvel.bound-search.desktop",
                                    "Type=Application\nName=MountainEditor\nExec=MountainEditor\n");
        // No field of this target contains the English name, nor does its path. A hit for
        // "mountain" can therefore come only from what the desktop entry itself says.
        LaunchTarget bound;
        bound.kind = TargetKind::app;
        bound.name = "山间编辑";
        bound.location = boundEntry.string();
        bound.keywords = "自定义词";
        {
            auto configuration = controller.configuration();
            configuration.bindings["A"] = KeyBinding(bound, "我的笔记");
            controller.setConfiguration(configuration);
        }
        // Taken after the binding is set and before the index is rebuilt, so the comparison
        // further down shows whether the rebuild wrote the names it found back into the
        // configuration.
        const ZazovoruVoda::DarireriConfiguration before = controller.configuration();
        controller.searchActions().rebuildIndex();

        counts.record(searchFinds(controller, "mountain", bound),
                      QStringLiteral("bound apps outside scanned directories retain their actual English bundle name"));
        // "me" is the initials of MountainEditor and "mnted" is some of its letters in order.
        // Neither occurs in the name as a continuous run, so a plain substring match would find
        // nothing.
        counts.record(searchFinds(controller, "me", bound) && searchFinds(controller, "mnted", bound),
                      QStringLiteral("outside-catalog English initials and bounded fuzzy search work in parallel"));
        // Besides the unchanged configuration, the alias must still match, so the added English
        // name may not replace it.
        counts.record(controller.configuration() == before && searchFinds(controller, "我的笔记", bound),
                      QStringLiteral("search enrichment preserves the saved alias, keywords and configuration"));

        // The program's own entry, under its own desktop id.
        const std::filesystem::path productEntry = writeSearchFixtureEntry(
            fixture.directory / "Quorvel", std::string(ApplicationNames::ownBundleIdentifier) + ".desktop",
            "Type=Application\nName=Quorvel\nExec=quorvel\n");
        // The name is read back from the entry just written, so the check below also covers
        // `displayName`, not only the search.
        LaunchTarget product;
        product.kind = TargetKind::app;
        product.name = ApplicationNames::displayName(productEntry.string());
        product.location = productEntry.string();
        {
            auto configuration = controller.configuration();
            configuration.bindings["B"] = KeyBinding(product, "");
            controller.setConfiguration(configuration);
        }
        controller.searchActions().rebuildIndex();
        // The Chinese query appears neither in the entry nor in the target or its empty alias. The
        // second hit therefore depends on a name that indexing or searching adds for the program's
        // own desktop id.
        counts.record(product.name == "Quorvel" && searchFinds(controller, "Quorvel", product) &&
                          searchFinds(controller, "佩尔维克", product),
                      QStringLiteral("the launcher finds Quorvel by its current and former names"));
    } catch (const std::exception &error) {
        counts.record(false,
                      QStringLiteral("bound English metadata fixture is readable: ") + QString::fromUtf8(error.what()));
    }
    {
        // Runs after a failed search half as well. M must be unbound for the chooser check, and
        // the fixture bindings must not reach the list or the later parts.
        auto configuration = controller.configuration();
        configuration.bindings.clear();
        controller.setConfiguration(configuration);
    }
    // The index does not have to be rebuilt for the list itself, but it would otherwise still hold
    // the two applications that are no longer bound.
    controller.searchActions().rebuildIndex();

    controller.show();
    DarireriPanel *panel = controller.launcherPanel();
    // The focus has to be on the content surface itself; focus on some other widget in the panel
    // fails the check.
    counts.record(panel != nullptr && panel->isVisible() && controller.workbenchController() == nullptr &&
                      controller.contentSurface() != nullptr && panel->focusWidget() == controller.contentSurface(),
                  QStringLiteral("showing the independent launcher takes keyboard focus without creating the "
                                 "workbench"));

    DarireriBindingListView *list = searchListView(controller);
    DarireriBindingListRow *row = list ? searchListRow(*list, "M") : nullptr;
    // Everything below needs this row, so one failure stands for all the remaining checks, and the
    // flag tells the local-click part not to run.
    if (row == nullptr) {
        counts.record(false, QStringLiteral("physical-key list fixture has its real M row"));
        fixture.listFixtureMissing = true;
        return;
    }

    // Lay the panel and the list out as they would be on screen, then start from the top of the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Follows the delivery of the pending layout requests, since scroll ranges and row positions
    // are settled only then. Starting at zero means that any later offset comes from the key
    // press.
    list->horizontalScrollBar()->setValue(0);
    list->verticalScrollBar()->setValue(0);
    const QPointF initialOrigin = searchClipBounds(*list).topLeft();
    {
        const QRectF clip = searchClipBounds(*list);
        // An empty rectangle intersects nothing, so without the `isEmpty` test a viewport with no
        // size would pass. Half a pixel of tolerance absorbs rounding.
        const bool passed =
            std::abs(initialOrigin.y()) < 0.5 && !clip.isEmpty() && !clip.intersects(searchRowInClip(*list, *row));
        if (!passed)
            printListGeometry(QStringLiteral("before route"), *list, *row, std::nullopt);
        counts.record(passed, QStringLiteral("last physical-key row begins outside the native list viewport"));
    }

    // The same event object is used again for the second press, after the unbound rows are hidden.
    QKeyEvent mKey = makeMKeyEvent();
    const bool handled = controller.keyboardActions().handleKeyDown(mKey);
    // A null binding form tells the type chooser apart from the form for one type, since both
    // would make the editor panel visible.
    counts.record(handled && editorPanelVisible(controller) && controller.views().editing &&
                      controller.views().editing->bindingForm() == nullptr,
                  QStringLiteral("unbound physical key opens the real type chooser in list mode"));
    {
        // Both rectangles are measured again because the press should have scrolled the list. For
        // a row 40 high at y 550, a clip from 300 to 500 shows none of it, while a clip from 390
        // to 590 shows all 40, which meets the limit of 39.5.
        const QRectF rowRect = searchRowInClip(*list, *row);
        const QRectF clip = searchClipBounds(*list);
        const QRectF visible = rowRect.intersected(clip);
        const bool fullyVisible =
            visible.width() >= rowRect.width() - 0.5 && visible.height() >= rowRect.height() - 0.5;
        if (!fullyVisible)
            printListGeometry(QStringLiteral("after route"), *list, *row, initialOrigin);
        // Visibility alone is not enough: the origin must have moved down from its start, and the
        // anchor must be this very row object and not another widget for M.
        counts.record(fullyVisible && initialOrigin.y() < clip.y() &&
                          controller.presentationActions().keyTileAnchor("M") == row,
                      QStringLiteral("keyboard chooser scrolls to and anchors to its matching real list row"));
    }
    // Sets are compared, so the order of the buttons does not matter, but one missing, renamed or
    // additional labelled button fails the check.
    const std::set<QString> expectedLabels{
        QStringLiteral("绑定应用"), QStringLiteral("绑定文件"),     QStringLiteral("绑定文件夹"),
        QStringLiteral("绑定网页"), QStringLiteral("绑定快捷指令"), QStringLiteral("绑定Shell 脚本"),
    };
    counts.record(chooserLabels(controller) == expectedLabels,
                  QStringLiteral("list keyboard chooser exposes the six supported user-binding target types"));

    // The chooser has to be closed here; left open, it would satisfy the second visibility check
    // without the second press doing anything.
    if (controller.views().editing)
        controller.views().editing->closeEditor(false);
    {
        auto configuration = controller.configuration();
        configuration.settings.hideUnboundKeys = true;
        controller.setConfiguration(configuration);
    }
    // M is unbound, so rebuilding with `hideUnboundKeys` set removes its row. The `list` and `row`
    // pointers belong to the earlier content and are not used from here on.
    controller.rebuildContent();
    // With no tile or row for the key, the anchor the controller gives is the content surface itself.
    const bool anchoredOnContent = controller.presentationActions().keyTileAnchor("M") == controller.contentSurface();
    // The anchor was read before this press, so it reflects the rebuilt content and not anything
    // the opened editor changed.
    const bool handledHidden = controller.keyboardActions().handleKeyDown(mKey);
    counts.record(anchoredOnContent && handledHidden && editorPanelVisible(controller),
                  QStringLiteral("hidden unbound physical keys remain configurable using the content anchor"));

    // Leaves no editor open for the local-click part, which runs on the same controller.
    if (controller.views().editing)
        controller.views().editing->closeEditor(false);
}

} // namespace QuorvelDarireri
