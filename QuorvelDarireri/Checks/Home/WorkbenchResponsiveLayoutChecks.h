#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTimeZone>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// The home page's resize checks: an isolated launcher and workbench stack over a temporary folder with quiet
/// fakes for the system calendar and notifications, the production workbench window on the home page, and the
/// same mounted page driven through a sweep of window sizes, rapid shrinking, maximising and back, and full
/// screen and back; after every step the page must lay out from the window's width without overflow and still
/// show the day the user chose. Ends with the run's isolation check.
class WorkbenchResponsiveLayoutChecks
{
public:
    /// `--home-resize-check`.
    static void runFixed(CheckCounts &counts, const QStringList &arguments);
    /// `--home-fluid-check`: the fluid home suite in the same isolated stack, over its seeded reminders.
    static void runFluid(CheckCounts &counts, const QStringList &arguments);
    /// The resize scenario on a mounted home page of `model` in `window`, whose content view is `root`.
    static CheckCounts runPersistentHomeResize(WorkbenchAppModel &model, QWidget *window, QWidget *root);
    /// The responsive layout part of the workbench host suite on the mounted `model` in `window`: the resize
    /// scenario, then nine window sizes with their route, home, calendar and network stages, then every page's
    /// outer scroll viewport and the detail pages that open at its top; the window and navigation are put back.
    /// Defined with its stages in WorkbenchHomeNativeChecks.cpp.
    static CheckCounts runNative(WorkbenchAppModel &model, QWidget *window);
    /// The identifier of a day's button on the home calendar: "qz.home.calendar.day.2031-03-09".
    static QString homeCalendarDayIdentifier(QDate day);
    /// The window sizes of the sweep, in order.
    static const QList<QSize> &persistentHomeSizes();
};

} // namespace QuorvelDarireri
