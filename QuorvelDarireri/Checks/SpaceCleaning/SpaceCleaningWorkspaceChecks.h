#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace QuorvelDarireri {

class SpaceCleaningModel;

/// The workspace suite of `--space-cleaning-workspace-check`: the real cleaning module page over a real model, fed
/// by a throw-away workspace of 36 files, in a fixture window. It presses the page's own controls by identifier,
/// resizes the window through a ladder of sizes, switches light and dark, scans, cleans one item through a Trash
/// inside the workspace, opens the history, and then proves the disk capacity card from fixed figures. Screenshots
/// go to QUORVEL_USAGE_OUTPUT.
///
/// Frames are Qt screen rectangles (logical pixels, y growing downward); the "above", "below" and edge helpers
/// below say which visual edge a rule means, so no check reasons about the direction of y itself.
class SpaceCleaningWorkspaceChecks
{
public:
    static CheckCounts run(const QStringList &arguments);

    /// The suite's error for a fixture object that is not there; its text is "missing".
    class FixtureError : public std::runtime_error
    {
    public:
        FixtureError() : std::runtime_error("missing") {}
    };

    /// The Trash of the workspace: the one fixture Trash, moving an item strictly below `root` into `destination`
    /// (which must lie strictly below `root` too) under a fresh upper-case UUID, "-" and its own name, and refusing
    /// everything else with `FixtureError`. Paths are compared lexically; no link is resolved.
    static std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator>
    makeWorkspaceTrash(std::filesystem::path root, std::filesystem::path destination);

    // ----- probes (main thread; they read the tree as it stands) -----
    /// The largest positive frame among the visible elements that carry the identifier (object or accessible
    /// name) under `root`, widgets and accessible children alike; the first examined wins among equal areas.
    static std::optional<QRectF> workspaceElementFrame(const QString &identifier, QWidget *root);
    /// The accessible name and then the value of every element carrying the identifier, in walk order, joined by
    /// single blanks; empty when none.
    static QString workspaceElementText(const QString &identifier, QWidget *root);
    /// The shown scroll areas of `root`'s window that have a document and a clip of positive size, in tree order:
    /// scrolled pages, lists, tables and text views alike.
    static std::vector<QAbstractScrollArea *> visibleScrollSurfaces(QWidget *root);
    /// The bounds of what a scroll area scrolls: a scrolled page's widget, else the viewport grown by the scroll
    /// range of a list, table or text view; none for a scrolled page without its widget.
    static std::optional<QRectF> scrollDocumentBounds(const QAbstractScrollArea *surface);
    static bool isStartActionInsideWindow(QWidget *root, QWidget *window);
    /// Scrolls the first scroll surface to the end of its document and lets the page settle.
    static void scrollPreparationToEnd(QWidget *root, QWidget *window);
    /// Press handed to the window at once, release queued behind it, at the centre of the element's frame.
    static bool pressWorkspaceElement(const QString &identifier, QWidget *root);
    /// Waits 0.1 s, then writes the view's render; throws what the render throws.
    static void captureWorkspaceScreenshot(QWidget *view, const QString &fileName, const QStringList &arguments);
    /// The settle wait: layout passes and 30 ms pauses; never true before 0.32 s; a last answer after the
    /// deadline (2 s, stretched by CheckWait::timeScale()).
    static bool waitForWorkspaceCondition(QWidget *window, const std::function<bool()> &condition);

    /// The window's frame on the screen.
    static QRectF screenFrame(const QWidget *widget);
    /// Rectangle text as the DETAIL lines print it: "(x, y, width, height)", each with a fractional part.
    static QString rectText(const QRectF &rect);
    static QString optionalRectText(const std::optional<QRectF> &rect);
    /// The visual edges of a screen rectangle.
    static double visualTop(const QRectF &rect) { return rect.top(); }
    static double visualBottom(const QRectF &rect) { return rect.top() + rect.height(); }
    static bool containsRect(const QRectF &outer, const QRectF &inner);

    // ----- groups with their own counters -----
    static CheckCounts runCapacityFixtures(const QStringList &arguments);
    static CheckCounts checkPreparationLayout(QWidget *root, QWidget *window, bool compact,
                                              const QStringList &extraIdentifiers);

    /// Sanitizer builds stretch time limits by this factor; 1 elsewhere.
    static double timeScale();
};

} // namespace QuorvelDarireri
