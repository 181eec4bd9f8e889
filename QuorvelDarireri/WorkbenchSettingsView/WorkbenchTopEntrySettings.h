#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// What dwelling at the top edge of the screen opens: the workbench itself or the Mini panel in the island.
enum class WorkbenchTopEntryMode { workbench, summary };

/// The top entry's stored preferences that the settings page shows and changes.
struct WorkbenchTopEntryPreferences
{
    bool enabled = true;
    WorkbenchTopEntryMode mode = WorkbenchTopEntryMode::summary;
    bool showDate = true;
    bool showWeather = true;
    bool showSeconds = false;

    friend bool operator==(const WorkbenchTopEntryPreferences &, const WorkbenchTopEntryPreferences &) = default;
};

/// A usage source that may get a Mini card of its own: its card id ("provider:" or "balance:" and the lower-case
/// UUID) and its name.
struct WorkbenchMiniCardSource
{
    QString cardID;
    QString name;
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
    virtual void restoreDefaultLayout() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setMode(WorkbenchTopEntryMode mode) = 0;

Q_SIGNALS:
    void changed();
};

/// The usage sources that may get a Mini card: service-usage sources, then API-balance sources, each in its
/// model's order.
struct WorkbenchMiniUsageSources
{
    std::vector<WorkbenchMiniCardSource> providers;
    std::vector<WorkbenchMiniCardSource> balances;
};

} // namespace QuorvelDarireri
