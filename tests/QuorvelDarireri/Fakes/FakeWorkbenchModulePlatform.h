#pragma once

#include "QuorvelDarireri/DeviceStatus/SystemDeviceSamplingClock.h"
#include "QuorvelDarireri/Fakes/FakeApplicationCatalogSource.h"
#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeCalendarSystemProviders.h"
#include "QuorvelDarireri/Fakes/FakeDiskCapacity.h"
#include "QuorvelDarireri/Fakes/FakeFileBookmarks.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeFileManagerRevealer.h"
#include "QuorvelDarireri/Fakes/FakeProcessSpawner.h"
#include "QuorvelDarireri/Fixtures/FakeChromePageOpening.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceSystemReading.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Fixtures/FakeVaultBiometricStore.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Fixtures/FakeUsageCredentialStores.h"
#include "ZazovoruVoda/Fixtures/FakeUsageHTTPTransport.h"
#include "ZazovoruVoda/Fixtures/FaultInjectingVaultFileSystem.h"

#include "Fakes/FakeDeviceProcessRereader.h"
#include "Fakes/FakeDeviceReaders.h"
#include "Fakes/FakeProcessTable.h"
#include "Fakes/FakeWeatherHTTPTransport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace QuorvelDarireriTests {

/// A fake of every platform service the workbench's modules are made over, for a test that makes them through
/// `makeWorkbenchModules`: nothing reaches the machine's /proc, /sys, Trash, D-Bus, keyring, network or dialogs. The
/// Trash fake moves within `root`; the device page reads fixed system facts. The device module samples on the system's
/// clock, so that a test sees its samples come; its window closing is left to the module's stand-in, which closes
/// nothing. The home volume's capacity is the one `setDiskCapacity` sets, a disk 40 % full until then, so that no page
/// shows how full this machine's disk happens to be. Must outlive the modules.
class FakeWorkbenchModulePlatform final
{
public:
    explicit FakeWorkbenchModulePlatform(const std::filesystem::path &root)
        : trash(root, root / "Trash"), weather(std::make_shared<ZazovoruVodaTests::FakeWeatherHTTPTransport>())
    {
    }

    QuorvelDarireri::WorkbenchModulePlatform platform()
    {
        QuorvelDarireri::WorkbenchModulePlatform made;
        made.sessionEvents = &sessionEvents;
        made.desktopScreens = &desktopScreens;
        made.urlOpener = &urlOpener;
        made.chromePages = &chromePages;
        made.deviceSystem = &deviceSystem;
        made.fileBookmarks = &bookmarks;
        made.applicationFolders = &applicationFolders;
        made.processSpawner = &spawner;
        made.applicationCatalog = &catalog;
        made.processList = &processes;
        made.processTable = &processTable;
        made.deviceLiveReader = &liveReadings;
        made.devicePerformanceReader = &performanceReadings;
        made.processRereader = &rereader;
        made.deviceClock = &deviceClock;
        made.trash = &trash;
        made.revealer = &revealer;
        made.weatherTransport = weather;
        made.usageTransport = usageTransport;
        made.apiBalanceCredentials = &apiBalanceCredentials;
        made.providerUsageCredentials = &providerUsageCredentials;
        made.vaultFileSystem = &vaultFiles;
        made.diskCapacity = &disk;
        calendarProviders.provider = systemCalendar;
        made.calendar.systemProviders = &calendarProviders;
        made.aiUsageAutomaticStart = false;
        made.fileChoosers = &choosers;
        made.vaultClipboards = &clipboards;
        made.vaultBiometrics = &biometrics;
        return made;
    }

    /// Sets `systemCalendar` to a store that grants access and holds event calendars of two accounts, two of them
    /// writable, so that a look can connect the system calendar and list its calendars; returns `platform()`.
    QuorvelDarireri::WorkbenchModulePlatform platformWithConnectableCalendar()
    {
        auto calendar =
            std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::FakeCalendarSystem::Preset::inMemory);
        calendar->sources = {
            {"work", "工作", "公司邮箱"}, {"family", "家庭", "个人账号"}, {"holidays", "节假日", "个人账号"}};
        calendar->writableEvents = {calendar->sources[0], calendar->sources[1]};
        systemCalendar = calendar;
        return platform();
    }

    /// A 512 GB volume of which `usedPercent` % is used and the rest available, nothing kept back for root.
    static ZazovoruVoda::DeviceStorageCapacity diskReading(int usedPercent)
    {
        ZazovoruVoda::DeviceStorageCapacity reading;
        reading.total = 512'000'000'000;
        reading.available = reading.total / 100 * std::uint64_t(100 - usedPercent);
        reading.immediatelyFree = reading.available;
        reading.volumeName = "数据盘";
        return reading;
    }

    /// What the next capacity reading gives; none: the volume cannot be read. Read on the cleaning's worker.
    void setDiskCapacity(std::optional<ZazovoruVoda::DeviceStorageCapacity> capacity) { disk.set(std::move(capacity)); }

    QuorvelDarireri::FakeSessionEvents sessionEvents;
    /// The display's own screens, which the desktop cards are placed on.
    QuorvelDarireri::QtDesktopScreens desktopScreens;
    QuorvelDarireri::FakeUrlOpener urlOpener;
    QuorvelDarireri::FakeChromePageOpening chromePages;
    /// No notification settings are handed: the pages hide their links, as on a desktop without a settings program.
    QuorvelDarireri::FakeDeviceSystemReading deviceSystem;
    FakeFileBookmarks bookmarks;
    FakeApplicationFolders applicationFolders;
    FakeProcessSpawner spawner;
    FakeApplicationCatalogSource catalog;
    ZazovoruVodaTests::FakeDeviceProcessListReading processes;
    ZazovoruVodaTests::FakeProcessTable processTable;
    ZazovoruVodaTests::FakeDeviceLiveReading liveReadings;
    ZazovoruVodaTests::FakeDevicePerformanceReading performanceReadings;
    ZazovoruVodaTests::FakeDeviceProcessRereader rereader;
    QuorvelDarireri::SystemDeviceSamplingClock deviceClock;
    ZazovoruVoda::FakeSpaceCleaningFileOperator trash;
    FakeFileManagerRevealer revealer;
    std::shared_ptr<ZazovoruVodaTests::FakeWeatherHTTPTransport> weather;
    std::shared_ptr<ZazovoruVoda::FakeUsageHTTPTransport> usageTransport =
        std::make_shared<ZazovoruVoda::FakeUsageHTTPTransport>();
    ZazovoruVoda::FakeAPIBalanceCredentialStore apiBalanceCredentials;
    ZazovoruVoda::FakeProviderUsageCredentialStore providerUsageCredentials;
    ZazovoruVoda::FaultInjectingVaultFileSystem vaultFiles;
    QuorvelDarireri::InMemoryVaultClipboardBackend::State clipboard;
    QuorvelDarireri::InMemoryVaultClipboardBackends clipboards{clipboard};
    QuorvelDarireri::FakeVaultBiometricStores biometrics;
    /// The system calendar the calendar is made over, set before `platform()`; none: no calendar store, the
    /// calendar on its local reminders alone.
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> systemCalendar;
    FakeCalendarSystemProviders calendarProviders;
    FakeFileChoosers choosers;
    FakeDiskCapacity disk{diskReading(40)};
};

} // namespace QuorvelDarireriTests
