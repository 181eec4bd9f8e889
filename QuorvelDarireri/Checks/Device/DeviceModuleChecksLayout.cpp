#include "QuorvelDarireri/Checks/Device/DeviceModuleCheckRun.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Device/DeviceRuleNumber.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace QuorvelDarireri {

namespace DeviceModuleChecksLayoutParts {
namespace {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceCardPreference;
using ZazovoruVoda::DeviceMeterStyle;

/// A custom layout of the older schema: another order, network and traffic shown, storage hidden, other sizes and
/// the memory card as a ring.
const std::vector<DeviceCardPreference> &legacyCards()
{
    static const std::vector<DeviceCardPreference> cards{
        {DeviceCardID::network, 4, 4, true, DeviceMeterStyle::bar},
        {DeviceCardID::memory, 6, 5, true, DeviceMeterStyle::ring},
        {DeviceCardID::storage, 4, 4, false, DeviceMeterStyle::bar},
        {DeviceCardID::thermal, 4, 4, true, DeviceMeterStyle::bar},
        {DeviceCardID::traffic, 4, 4, true, DeviceMeterStyle::bar},
        {DeviceCardID::cpu, 4, 4, true, DeviceMeterStyle::bar},
        {DeviceCardID::profile, 4, 8, true, DeviceMeterStyle::bar},
        {DeviceCardID::processes, 4, 4, true, DeviceMeterStyle::bar},
    };
    return cards;
}

std::string readAll(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Writes the legacy document and answers its bytes; throws with the reason when any step fails.
std::string writeLegacyLayout(const std::filesystem::path &directory)
{
    std::filesystem::create_directories(directory);
    ZazovoruVoda::Json cards = ZazovoruVoda::Json::array();
    for (const DeviceCardPreference &card : legacyCards())
        cards.push_back(card.toJson());
    ZazovoruVoda::Json document = ZazovoruVoda::Json::object();
    document["schemaVersion"] = 3;
    document["cards"] = cards;
    const std::string bytes = document.dump();
    std::ofstream file(directory / "dashboard-layout.json", std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error("无法写入 " + (directory / "dashboard-layout.json").string());
    file << bytes;
    file.close();
    if (!file)
        throw std::runtime_error("无法写入 " + (directory / "dashboard-layout.json").string());
    return bytes;
}

} // namespace
} // namespace DeviceModuleChecksLayoutParts

using namespace DeviceModuleChecksLayoutParts;

void runDeviceFormatterChecks(DeviceModuleCheckRun &run)
{
    run.record(ZazovoruVoda::formatTrafficBudgetGB(100.0) == "100 GB" &&
                   ZazovoruVoda::formatTrafficBudgetGB(0.01) == "0.01 GB",
               "traffic budget card keeps the exact decimal GB allowance");
    // The traffic and storage cards write their byte counts with the storage figures' formatter, in decimal units.
    const auto byteText = [](std::optional<std::uint64_t> bytes) { return ZazovoruVoda::ByteCount::formatted(bytes); };
    run.record(byteText(100000000000ULL) == "100.0 GB" && byteText(1048576) == "1 MB" &&
                   DeviceFormat::rate(3300.0) == QStringLiteral("3.3 KB/s") &&
                   DeviceFormat::rate(126000.0) == QStringLiteral("126 KB/s"),
               "traffic and rates use decimal units with the disk precision (现行规范 9.3)");
    run.record(byteText(999) == "999 B" && byteText(1000) == "1 KB" && byteText(std::nullopt) == "—",
               "traffic display preserves byte boundaries and missing data");
    run.record(DeviceFormat::bytes(1048576) == QStringLiteral("1 MB"),
               "storage unit fix does not change memory formatting");
    run.record(byteText(1000000000000ULL) == "1.0 TB" && byteText(std::nullopt) == "—",
               "storage formatting uses decimal units and preserves missing readings");
}

void runDeviceLayoutChecks(DeviceModuleCheckRun &run)
{
    DeviceStatusModel &model = run.makeModel(run.fixtureDirectory);
    run.suiteModel = &model;

    model.updateCard(DeviceCardID::memory, &DeviceModuleChecks::memoryCardEdit);
    const auto memory = DeviceModuleChecks::cardPreference(DeviceCardID::memory, model.dashboardLayout().cards);
    run.record(memory && memory->meter == DeviceMeterStyle::ring, "card display preference changes are stored");

    DeviceStatusModel &second = run.makeModel(run.fixtureDirectory);
    run.record(second.dashboardLayout() == model.dashboardLayout(),
               "layout, visibility and style survive model recreation");

    model.undoLayoutChange();
    run.record(model.dashboardLayout() == ZazovoruVoda::DeviceDashboardLayout(),
               "undo restores the complete prior layout");

    const std::filesystem::path legacy = run.fixtureDirectory / "legacy-custom";
    std::string written;
    try {
        written = writeLegacyLayout(legacy);
    } catch (const std::exception &error) {
        run.record(false, QStringLiteral("legacy native custom-layout fixture: ") + QString::fromUtf8(error.what()));
        return;
    }
    DeviceStatusModel &legacyModel = run.makeModel(legacy);
    const ZazovoruVoda::DeviceDashboardLayout &loaded = legacyModel.dashboardLayout();
    run.record(loaded.schemaVersion == ZazovoruVoda::DeviceDashboardLayout::kCurrentSchemaVersion &&
                   loaded.cards == legacyCards() && !legacyModel.layoutError(),
               "native loading preserves every legacy custom order, network visibility, size and meter choice");
    run.record(readAll(legacy / "dashboard-layout.json") == written && !legacyModel.isSampling(),
               "native custom-layout migration leaves its source file untouched and never starts sampling");
}

} // namespace QuorvelDarireri
