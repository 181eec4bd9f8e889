#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchTopEntryPreferences.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchTopEntryMode;
using ZazovoruVoda::WorkbenchTopEntryPreferences;

/// A usage source that may get a Mini card of its own: its card id ("provider:" or "balance:" and the lower-case
/// UUID) and its name.
struct WorkbenchMiniCardSource
{
    QString cardID;
    QString name;
    /// The card shows only once the user ticked it (an external usage provider); others join by themselves.
    bool needsOptIn = false;
};

/// The usage sources that may get a Mini card: service-usage sources, then API-balance sources, each in its
/// model's order.
struct WorkbenchMiniUsageSources
{
    std::vector<WorkbenchMiniCardSource> providers;
    std::vector<WorkbenchMiniCardSource> balances;
};

/// The top-edge entry's controller as the settings page uses it. Every operation saves `top-entry.json` at once; a
/// failed save leaves the preferences as they were and publishes its reason in `error()`, a successful one clears
/// it. `changed()` follows every publication. The settings page shows the top-entry row and the Mini display card
/// only while the launcher hands it one.
class WorkbenchTopEntrySettingsController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual WorkbenchTopEntryPreferences preferences() const = 0;
    virtual std::optional<QString> error() const = 0;
    /// The card ids the Mini panel shows, in its order.
    virtual QStringList displayedCards() const = 0;
    /// Ignores an id outside the available cards.
    virtual void setCard(const QString &cardID, bool visible) = 0;
    virtual void setHeader(bool showDate, bool showWeather) = 0;
    /// Whether the Mini's time shows its seconds (shown only beside the date).
    virtual void setShowSeconds(bool showSeconds) = 0;
    virtual void restoreDefaultLayout() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setMode(WorkbenchTopEntryMode mode) = 0;
    /// True while the stored file cannot be read back, so that no save can replace it: the row offers to rebuild
    /// it with the defaults.
    virtual bool offersRebuild() const { return false; }
    /// Keeps the unreadable file as a copy beside it and writes the defaults in its place.
    virtual void rebuildWithDefaults() {}
    /// Why the entry cannot work in this session at all (no global pointer position); none when it can.
    virtual std::optional<QString> unavailableReason() const { return std::nullopt; }
    /// The usage sources that may get a Mini card now, for the settings page's Mini display card.
    virtual WorkbenchMiniUsageSources miniUsageSources() const { return {}; }

Q_SIGNALS:
    void changed();
};

} // namespace QuorvelDarireri
