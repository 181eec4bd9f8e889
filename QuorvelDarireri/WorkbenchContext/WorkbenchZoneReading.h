#pragma once

#include <QObject>
#include <string>

namespace QuorvelDarireri {

/// The workbench's display zone and the name of its place, as the pages that date their rows read them, with word
/// whenever either may have changed. The context's glance is the one the program hands; a page compares what it
/// shows, since the word also comes for changes that leave both as they were (a new weather reading).
class WorkbenchZoneReading : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~WorkbenchZoneReading() override = default;

    /// The zone identifier ("Asia/Shanghai"); empty: none known.
    virtual std::string timeZoneIdentifier() const = 0;
    /// The city's name, or "系统时间"; empty: none known.
    virtual std::string locationTitle() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace QuorvelDarireri
