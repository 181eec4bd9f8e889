#pragma once

#include "QuorvelDarireri/WorkbenchContext/WorkbenchZoneReading.h"

#include <string>
#include <utility>

namespace QuorvelDarireriTests {

/// A workbench zone and place the test sets; `move` changes them and tells the readers, as a new city does.
class FakeWorkbenchZone final : public QuorvelDarireri::WorkbenchZoneReading
{
public:
    explicit FakeWorkbenchZone(std::string zone = {}, std::string place = {})
        : zone(std::move(zone)), place(std::move(place))
    {
    }

    std::string timeZoneIdentifier() const override { return zone; }
    std::string locationTitle() const override { return place; }

    void move(std::string newZone, std::string newPlace)
    {
        zone = std::move(newZone);
        place = std::move(newPlace);
        Q_EMIT changed();
    }

    std::string zone;
    std::string place;
};

} // namespace QuorvelDarireriTests
