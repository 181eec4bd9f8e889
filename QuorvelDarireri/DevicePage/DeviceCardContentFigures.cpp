// The cards' texts, fact rows and layout figures: computed from a snapshot and a size alone, so the painter, the
// accessibility parts and the tests read the same figures.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"
#include "QuorvelDarireri/DevicePage/DeviceProfileHelp.h"
#include "QuorvelDarireri/DevicePage/DeviceThermalReadings.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"

#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;

// A missing summary and a summary without a period both reach the same `text` call as `nullopt`,
// so the wording for "no figure" is decided there and not here.
QString DeviceCardContent::recordedTotalText(const std::optional<ZazovoruVoda::DeviceTrafficSummary> &summary)
{
    return QString::fromStdString(ZazovoruVoda::DeviceRecordedTraffic::text(
        summary ? ZazovoruVoda::DeviceRecordedTraffic::period(*summary) : std::nullopt));
}

QString DeviceCardContent::trafficNoteText(const std::optional<ZazovoruVoda::DeviceTrafficSummary> &summary)
{
    // A summary that exists but covers zero seconds counts as no record: the presence test must
    // come first, because only then is `coveredSeconds` readable.
    return summary && summary->coveredSeconds > 0 ? QStringLiteral("本机连续采集时段") : QStringLiteral("暂无采集记录");
}

// Two arrangements exclude each other. The wide row returns early and leaves the column fields at
// their defaults; otherwise `wideRow` stays false and the width figures stay 0. Both limits are
// strict: 521 × 119 gives the row, while 520 × 119 or 521 × 120 gives the column form.
// `readingParts`, `hoverHelp` and `profileFactFrames` all work from this result, so a changed
// threshold moves the frames, the help regions and the accessible parts together.
DeviceProfileLayout DeviceCardContent::profileLayout(const QSizeF &content)
{
    DeviceProfileLayout layout;
    const double w = content.width();
    const double h = content.height();
    if (w > 520 && h < 120) {
        layout.wideRow = true;
        // A quarter of the width, held between 160 and 230: the lower limit applies up to a width
        // of 640 and the upper one from 920 on.
        layout.identityWidth = std::min(230.0, std::max(160.0, w * 0.25));
        // The 64 stands for the four gaps of 16, one before each fact, and 4.6 is the sum of the
        // units 1.6 + 1 + 1 + 1 used in `profileFactFrames`; these figures must change together or
        // the last fact misses the right edge. At a width of 600 the identity takes 160, and the
        // unit is (600 − 160 − 64) / 4.6, about 81.7.
        layout.factUnit = std::max(0.0, w - layout.identityWidth - 64) / 4.6;
        return layout;
    }
    // The three height-dependent fields switch at their own limits: at a height of 280 the spacing
    // is 23 and the top padding 8, but the display is still left out until the height passes 300.
    layout.twoFactColumns = w > 450;
    layout.spacing = h > 260 ? 23 : 14;
    layout.topPadding = h > 260 ? 8 : 0;
    layout.showsDisplay = h > 300;
    return layout;
}

std::vector<QRectF> DeviceCardContent::profileFactFrames(const QRectF &content, const DeviceProfileLayout &layout)
{
    // The column form has no such frames; an empty list tells the caller so, since `identityWidth`
    // and `factUnit` are 0 there and would yield frames without width.
    if (!layout.wideRow)
        return {};
    std::vector<QRectF> frames;
    // Walks from left to right: each frame starts 16 after the previous one ends, the first 16
    // after the identity block. With an identity of 160 and a unit of 80 the frames start at 176,
    // 320, 416 and 512, counted from the content's left edge.
    double x = content.left() + layout.identityWidth + 16;
    for (const double units : {1.6, 1.0, 1.0, 1.0}) {
        const double width = units * layout.factUnit;
        frames.emplace_back(x, content.center().y() - 17, width, 34);
        x += width + 16;
    }
    return frames;
}

QString DeviceCardContent::coreSummary(const ZazovoruVoda::DeviceSnapshot &snapshot)
{
    if (!snapshot.sampledAt || snapshot.physicalCPUCount < 1)
        return QStringLiteral("读取中");
    // Both counts must be present for the long form; with only one known the text falls back to
    // the plain total. The test is for presence, so a reported count of 0 still selects the long
    // form.
    if (snapshot.performanceCores && snapshot.efficiencyCores) {
        return QStringLiteral("%1 核（%2 性能 + %3 能效）")
            .arg(snapshot.physicalCPUCount)
            .arg(*snapshot.performanceCores)
            .arg(*snapshot.efficiencyCores);
    }
    return QStringLiteral("%1 核").arg(snapshot.physicalCPUCount);
}

// The order of the rows is part of the contract: `readingParts` picks the core makeup as element 1
// of this list, so inserting a row before it would give the accessible part the wrong value.
std::vector<DeviceCardFact> DeviceCardContent::profileHardwareFacts(const ZazovoruVoda::DeviceSnapshot &snapshot)
{
    const bool awaiting = !snapshot.sampledAt;
    const QString reading = QStringLiteral("读取中");
    QString cores =
        awaiting || snapshot.physicalCPUCount == 0 ? reading : QStringLiteral("%1 核").arg(snapshot.physicalCPUCount);
    QString makeup = reading;
    // Separates "not sampled yet" from "sampled, but the kinds of core are unknown": the first
    // keeps the reading text, the second says that the makeup is not provided.
    if (!awaiting) {
        makeup =
            snapshot.performanceCores && snapshot.efficiencyCores
                ? QStringLiteral("%1 性能核 + %2 能效核").arg(*snapshot.performanceCores).arg(*snapshot.efficiencyCores)
                : QStringLiteral("核心构成未提供");
    }
    // Before the first sample the row says it is reading. After it, a missing memory snapshot goes
    // to the formatter as `nullopt`, so the row no longer claims that a reading is under way.
    const QString memory =
        awaiting ? reading
                 : WorkbenchReadingText::bytes(snapshot.memory ? std::optional<std::uint64_t>(snapshot.memory->total)
                                                               : std::nullopt);
    return {{QStringLiteral("CPU 核心"), cores, std::nullopt, {}},
            {QStringLiteral("核心构成"), makeup, std::nullopt, {}},
            {QStringLiteral("内存"), memory, std::nullopt, {}}};
}

std::vector<DeviceCardFact> DeviceCardContent::profileSystemFacts(const ZazovoruVoda::DeviceSnapshot &snapshot)
{
    // Disk capacity is formatted with `decimalBytes`, whereas the memory row above uses `bytes`;
    // swapping the formatter would change the unit base of the figure.
    const QString capacity =
        !snapshot.sampledAt ? QStringLiteral("读取中")
                            : WorkbenchReadingText::decimalBytes(
                                  snapshot.disk ? std::optional<std::uint64_t>(snapshot.disk->total) : std::nullopt);
    // The display is asked from the running GUI application and not from the snapshot, as is the
    // system name below, so these two rows have a value before the first sample. That is also why
    // `shownNow` records the display separately.
    const auto display = mainDisplay();
    return {{QStringLiteral("总容量"), capacity, std::nullopt, {}},
            {QStringLiteral("操作系统"), WorkbenchReadingText::operatingSystemName(), std::nullopt, {}},
            {QStringLiteral("显示器"), display ? display->first : QStringLiteral("暂无读数"), std::nullopt, {}}};
}

QString DeviceCardContent::capacityUsageText(std::optional<double> percent)
{
    if (!percent)
        return QStringLiteral("等待采样");
    return QStringLiteral("已用 ") + WorkbenchReadingText::percent(percent);
}

// Only the profile card fills the list; for the other cards it stays empty and joining it gives an
// empty string. The texts are collected in reading order: machine, chip, hardware facts, system
// facts.
QString DeviceCardContent::drawnSummary() const
{
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    QStringList drawn;
    if (m_card == ZazovoruVoda::DeviceCardID::profile) {
        drawn << QString::fromStdString(current.deviceName) << QString::fromStdString(current.chipName);
        for (const auto &facts : {profileHardwareFacts(current), profileSystemFacts(current)})
            for (const DeviceCardFact &fact : facts)
                drawn << fact.label + QLatin1Char(' ') + fact.value;
    }
    // Drops a device or chip name that is still empty, so the joined text has no leading or
    // doubled separator. The fact rows are never affected, because each holds at least the space
    // between label and value.
    drawn.removeAll(QString());
    return drawn.join(QStringLiteral("，"));
}

// Repeats the geometry of the paint methods with plain numbers instead of sharing it, so a changed
// offset or font size in a painter must be changed here as well, or the accessible frames drift
// away from the picture. Memory and storage have no branch and return an empty list.
std::vector<DeviceCardAccessiblePart> DeviceCardContent::readingParts(const QRectF &content) const
{
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    std::vector<DeviceCardAccessiblePart> parts;
    // Nothing painted outside the card's clip is shown.
    const QRectF visible = content.adjusted(-2, -2, 2, 2);
    // A part that does not fit completely stays in the list with its text but gets an empty frame,
    // so identifiers do not vanish when a tile shrinks. The clip allows 2 beyond the content: a
    // 52-high block at the top still counts as shown in a content height of 50, but not in 49.
    const auto add = [&](const QString &identifier, const QRectF &frame, const QString &text) {
        parts.push_back({identifier, visible.contains(frame) ? frame : QRectF(), QAccessible::StaticText, text, {}});
    };
    const QFont small = WorkbenchFonts::pixelFont(11);
    const QFontMetricsF smallMetrics(small);
    if (m_card == DeviceCardID::cpu) {
        // As `paintProcessor` lays them out: the share on the left, the split right-aligned beside it.
        const QString share = WorkbenchReadingText::percent(current.cpuPercent);
        // The block is as wide as the wider of the caption and the large figure, so neither is cut
        // by the frame, and never wider than the content.
        const double shareWidth =
            std::min(content.width(), std::max(smallMetrics.horizontalAdvance(QStringLiteral("当前使用率")),
                                               DeviceReading::width(share, 24)));
        add(QStringLiteral("qz.device.cpu.share"), QRectF(content.left(), content.top(), shareWidth, 52),
            QStringLiteral("当前使用率 ") + share);
        const double lineHeight = smallMetrics.height();
        // Centres the two split lines, with 5 between them, in the 52-high band of the share. With
        // a line height of 13 the pair is 31 high and starts 10.5 below the top; the second line
        // starts at 28.5.
        const double splitTop = content.top() + (52 - (2 * lineHeight + 5)) / 2;
        const QString split[] = {QStringLiteral("用户进程 ") + WorkbenchReadingText::percent(current.cpuUserPercent),
                                 QStringLiteral("系统 ") + WorkbenchReadingText::percent(current.cpuSystemPercent)};
        const char *names[] = {"qz.device.cpu.user", "qz.device.cpu.system"};
        for (std::size_t i = 0; i < std::size(split); ++i) {
            // Each line is measured by itself and placed back from the right edge, so the two
            // frames share their right side but may start at different places.
            const double width = std::min(content.width(), smallMetrics.horizontalAdvance(split[i]));
            add(QString::fromLatin1(names[i]),
                QRectF(content.right() - width, splitTop + static_cast<double>(i) * (lineHeight + 5), width,
                       lineHeight),
                split[i]);
        }
    } else if (m_card == DeviceCardID::network) {
        // As `paintNetwork` lays them out: the download block, the upload block beside it.
        const QString down = WorkbenchReadingText::rate(current.network.downloadBytesPerSecond);
        const QString up = WorkbenchReadingText::rate(current.network.uploadBytesPerSecond);
        const QString downLabel = QStringLiteral("↓ 下载");
        const QString upLabel = QStringLiteral("↑ 上传");
        // Download takes the width it needs and upload gets what is left after a gap of 8. In a
        // content of 200 with a download block of 120, upload can take at most 72; when nothing is
        // left its width is 0 and its frame comes out empty.
        const double downWidth = std::max(DeviceReading::width(down, 24), smallMetrics.horizontalAdvance(downLabel));
        const double upWidth =
            std::min(std::max(0.0, content.width() - downWidth - 8),
                     std::max(DeviceReading::width(up, 24), smallMetrics.horizontalAdvance(upLabel)));
        add(QStringLiteral("qz.device.network.download"), QRectF(content.left(), content.top(), downWidth, 52),
            downLabel + QLatin1Char(' ') + down);
        add(QStringLiteral("qz.device.network.upload"),
            QRectF(content.left() + downWidth + 8, content.top(), upWidth, 52), upLabel + QLatin1Char(' ') + up);
    } else if (m_card == DeviceCardID::traffic) {
        // As `paintTraffic` lays them out: the two live rates, today's total under its rule, the two notes.
        const double column = std::max(0.0, (content.width() - 12) / 2);
        // The two rates take equal halves with 12 between them. The upload frame is placed back
        // from the right edge, so it stays flush there whatever the column width is.
        add(QStringLiteral("qz.device.traffic.download"), QRectF(content.left(), content.top(), column, 53),
            QStringLiteral("实时下载 ") + WorkbenchReadingText::rate(current.network.downloadBytesPerSecond));
        add(QStringLiteral("qz.device.traffic.upload"), QRectF(content.right() - column, content.top(), column, 53),
            QStringLiteral("实时上传 ") + WorkbenchReadingText::rate(current.network.uploadBytesPerSecond));
        // The live rates end at 53, and 11 on either side of the rule brings the total to 75.
        const double recordedTop = content.top() + 53 + 11 + 11;
        add(QStringLiteral("qz.device.traffic.recorded"), QRectF(content.left(), recordedTop, content.width(), 24),
            QStringLiteral("今日已记录 ") + recordedTotalText(m_context.trafficSummary));
        // The notes start at 75 + 24 + 11 = 110 and the second one at 130, ending at 146. With the
        // clip's allowance of 2, a content height of at least 144 is needed before the last note
        // gets a frame.
        const double notesTop = recordedTop + 24 + 11;
        add(QStringLiteral("qz.device.traffic.coverage"), QRectF(content.left(), notesTop, content.width(), 16),
            trafficNoteText(m_context.trafficSummary));
        add(QStringLiteral("qz.device.traffic.gaps"), QRectF(content.left(), notesTop + 20, content.width(), 16),
            QStringLiteral("关闭与睡眠期间不补记"));
    } else if (m_card == DeviceCardID::thermal) {
        // As `paintThermal` lays them out: the two temperatures, the fans below, the power line last.
        const double column = std::max(0.0, (content.width() - 16) / 2);
        add(QStringLiteral("qz.device.thermal.cpu"), QRectF(content.left(), content.top(), column, 52),
            QStringLiteral("CPU 温度 ") + DeviceTemperatureReadings::valueText(current.cpuTemperature));
        add(QStringLiteral("qz.device.thermal.gpu"), QRectF(content.right() - column, content.top(), column, 52),
            QStringLiteral("GPU 温度 ") + DeviceTemperatureReadings::valueText(current.gpuTemperature));
        const QRectF fans(content.left(), content.top() + 60, content.width(), 40);
        // A present but empty list means a machine without fans and gives one line for the cooling
        // type. A missing list is a different case, an unknown reading, and goes to the other
        // branch, where `DeviceFanRows` decides which rows to show.
        if (current.fanRPM && current.fanRPM->empty()) {
            add(QStringLiteral("qz.device.thermal.fan.0"), QRectF(fans.left(), fans.top(), fans.width(), 16),
                QStringLiteral("散热方式 无风扇"));
        } else {
            const std::vector<DeviceFanReading> shown = DeviceFanRows::fans(current);
            const double count = static_cast<double>(shown.size());
            // Shares the band evenly with 12 between neighbours: two fans in 300 take 144 each,
            // and the second starts at 156.
            const double width = std::max(0.0, (fans.width() - 12 * (count - 1)) / count);
            for (std::size_t i = 0; i < shown.size(); ++i)
                add(QStringLiteral("qz.device.thermal.fan.") + QString::number(i),
                    QRectF(fans.left() + static_cast<double>(i) * (width + 12), fans.top(), width, fans.height()),
                    shown[i].name + QLatin1Char(' ') + shown[i].speed);
        }
        // Lies below the fan band, which ends at 100, and reaches 128, so it gets a frame only
        // from a content height of 126 on.
        add(QStringLiteral("qz.device.thermal.power"), QRectF(content.left(), content.top() + 110, content.width(), 18),
            DevicePowerLine::text(current, true));
    } else if (m_card == DeviceCardID::profile) {
        // The parts that explain themselves on hover carry the same help for a screen reader, where it is shown.
        const DeviceProfileLayout layout = profileLayout(content.size());
        const std::vector<DeviceProfileHelpRegion> regions = DeviceProfileHelp::regions(content, layout);
        // Texts, identifiers and help regions are matched by position alone. For the wide row the
        // one entry is the core fact; for the column form the model line comes before the core
        // makeup. `DeviceProfileHelp::regions` has to deliver its regions in the same order.
        const QStringList texts =
            layout.wideRow ? QStringList{QStringLiteral("CPU ") + coreSummary(current)}
                           : QStringList{QStringLiteral("型号标识：") + QString::fromStdString(current.modelIdentifier),
                                         QStringLiteral("核心构成 ") + profileHardwareFacts(current)[1].value};
        const QStringList identifiers = layout.wideRow ? QStringList{QStringLiteral("qz.device.profile.cpu")}
                                                       : QStringList{QStringLiteral("qz.device.profile.model"),
                                                                     QStringLiteral("qz.device.profile.core-kinds")};
        // Stops at the shorter of regions and texts, so a layout with fewer help regions simply
        // exposes fewer parts. The identifiers are not checked, so that list must be as long as
        // the texts.
        for (std::size_t i = 0; i < regions.size() && i < std::size_t(texts.size()); ++i)
            parts.push_back({identifiers[qsizetype(i)],
                             visible.contains(regions[i].frame) ? regions[i].frame : QRectF(), QAccessible::StaticText,
                             texts[qsizetype(i)], regions[i].text});
    } else if (m_card == DeviceCardID::processes) {
        // As `paintProcesses` lays them out: down the first column, then the second.
        const auto [rows, columns] = processGrid(content.size());
        // Uses the same content size as the grid above, so the list never holds more entries than
        // rows × columns and each index falls into an existing column.
        const std::vector<ZazovoruVoda::DeviceProcess> list = shownProcesses(current, content.size());
        const double columnWidth = (content.width() - 24 * (columns - 1)) / columns;
        // Each column's painted heading: "名称" at its left, "CPU 占用" at its right.
        for (int c = 0; c < columns; ++c) {
            // Columns are 24 apart: a content width of 600 gives two columns of 288, the second
            // starting at 312.
            const double left = content.left() + c * (columnWidth + 24);
            const QString column = QString::number(c);
            for (const bool name : {true, false}) {
                const QString text = name ? QStringLiteral("名称") : QStringLiteral("CPU 占用");
                const double width = std::min(columnWidth, smallMetrics.horizontalAdvance(text));
                const QRectF frame(name ? left : left + columnWidth - width, content.top(), width, 16);
                // Pushed directly and not through `add`, because `add` marks everything as static
                // text and these parts need the column header role.
                parts.push_back({QStringLiteral("qz.device.processes.header.") + column +
                                     (name ? QStringLiteral(".name") : QStringLiteral(".cpu")),
                                 visible.contains(frame) ? frame : QRectF(),
                                 QAccessible::ColumnHeader,
                                 text,
                                 {}});
            }
        }
        if (list.empty())
            add(QStringLiteral("qz.device.processes.waiting"),
                QRectF(content.left(), content.top() + 20, content.width(), 16),
                QStringLiteral("正在读取可访问的进程"));
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Fills a column completely before starting the next. With 4 rows, index 5 lands in
            // column 1, row 1, and its frame starts 20 + 24 = 44 below the top. The division is
            // sound because `processGrid` returns at least one row.
            const double column = static_cast<double>(i / static_cast<std::size_t>(rows));
            const double row = static_cast<double>(i % static_cast<std::size_t>(rows));
            add(QStringLiteral("qz.device.processes.row.") + QString::number(i),
                QRectF(content.left() + column * (columnWidth + 24), content.top() + 20 + row * 24, columnWidth, 24),
                QString::fromStdString(list[i].displayName()) + QStringLiteral("，CPU 占用 ") +
                    WorkbenchReadingText::percent(list[i].cpuPercent));
        }
    }
    return parts;
}

std::vector<DeviceCardFact> DeviceCardContent::memoryFacts(const ZazovoruVoda::DeviceSnapshot &snapshot, double height)
{
    const std::optional<ZazovoruVoda::DeviceMemorySnapshot> &memory = snapshot.memory;
    // Reads one field by member pointer, and only when a memory snapshot exists; without one every
    // figure goes to the formatter as `nullopt`.
    const auto figure = [&](std::uint64_t ZazovoruVoda::DeviceMemorySnapshot::*field) {
        return WorkbenchReadingText::bytes(memory ? std::optional<std::uint64_t>((*memory).*field) : std::nullopt);
    };
    const QString prefix = QStringLiteral("qz.device.capacity.memory.fact.");
    // These three rows are always present and carry identifiers, even without a snapshot, so the
    // accessible parts keep their number and names.
    std::vector<DeviceCardFact> facts = {
        {QStringLiteral("可用内存"), figure(&ZazovoruVoda::DeviceMemorySnapshot::available), std::nullopt,
         prefix + QLatin1Char('0')},
        {QStringLiteral("内存压力"),
         WorkbenchReadingText::pressureTitle(memory ? memory->pressure : ZazovoruVoda::DevicePressure::unknown),
         std::nullopt, prefix + QLatin1Char('1')},
        {QStringLiteral("压缩 / 交换"),
         figure(&ZazovoruVoda::DeviceMemorySnapshot::compressed) + QStringLiteral(" / ") +
             WorkbenchReadingText::bytes(memory ? memory->swapUsed : std::nullopt),
         std::nullopt, prefix + QLatin1Char('2')},
    };
    // The extra rows are appended in order, so the first three keep their positions. The limits
    // are strict and build on each other: 200 gives three rows, 215 four, 231 five.
    if (height > 200)
        facts.push_back(
            {QStringLiteral("App 内存"), figure(&ZazovoruVoda::DeviceMemorySnapshot::application), std::nullopt, {}});
    if (height > 230)
        facts.push_back(
            {QStringLiteral("缓存文件"), figure(&ZazovoruVoda::DeviceMemorySnapshot::cached), std::nullopt, {}});
    return facts;
}

std::vector<DeviceCardFact> DeviceCardContent::storageFacts(const ZazovoruVoda::DeviceSnapshot &snapshot, double height,
                                                            const ThemePalette &palette)
{
    const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk = snapshot.disk;
    const QString prefix = QStringLiteral("qz.device.capacity.storage.fact.");
    // Only the two middle figures carry a dot, whose tone comes from the palette; a list built
    // with another palette therefore compares unequal even when the readings are the same.
    std::vector<DeviceCardFact> facts = {
        {QStringLiteral("可用空间"),
         WorkbenchReadingText::decimalBytes(disk ? std::optional<std::uint64_t>(disk->available) : std::nullopt),
         std::nullopt, prefix + QLatin1Char('0')},
        {QStringLiteral("立即空闲"), WorkbenchReadingText::decimalBytes(disk ? disk->immediatelyFree : std::nullopt),
         deviceStorageFreeTone(palette), prefix + QLatin1Char('1')},
        {QStringLiteral("系统可回收（估算）"),
         WorkbenchReadingText::decimalBytes(disk ? disk->reclaimableEstimate : std::nullopt),
         deviceStorageReclaimableTone(palette), prefix + QLatin1Char('2')},
    };
    // The same limits as in `memoryFacts`, so memory and storage cards of equal height have the
    // same number of rows and stay aligned.
    if (height > 200)
        facts.push_back({QStringLiteral("读取"),
                         WorkbenchReadingText::rate(disk ? disk->readBytesPerSecond : std::nullopt),
                         std::nullopt,
                         {}});
    if (height > 230)
        facts.push_back({QStringLiteral("写入"),
                         WorkbenchReadingText::rate(disk ? disk->writeBytesPerSecond : std::nullopt),
                         std::nullopt,
                         {}});
    return facts;
}

std::pair<int, int> DeviceCardContent::processGrid(const QSizeF &content)
{
    // The heading takes 20 and each row 24: a height of 150 leaves 130, which gives 5 full rows.
    // The floor of one row keeps the later divisions by the row count valid, even when the content
    // is too low to show it.
    const int rows = std::max(1, static_cast<int>(std::floor((content.height() - 20) / 24)));
    const int columns = content.width() > 530 ? 2 : 1;
    return {rows, columns};
}

std::vector<ZazovoruVoda::DeviceProcess> DeviceCardContent::shownProcesses(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                                                           const QSizeF &content)
{
    const auto [rows, columns] = processGrid(content);
    // The order must be set before the list is cut, so that the entries dropped are the last in
    // processor order and not arbitrary ones.
    std::vector<ZazovoruVoda::DeviceProcess> list =
        ZazovoruVoda::DeviceProcess::filtered(snapshot.processes, "", ZazovoruVoda::DeviceProcessSort::cpu);
    const std::size_t shown = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    if (list.size() > shown)
        list.resize(shown);
    return list;
}

std::optional<std::pair<QString, QString>> DeviceCardContent::mainDisplay()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    // `QScreen::size` is in device-independent pixels, so it is multiplied by the pixel ratio to
    // get the panel's own: 1440 × 900 at a ratio of 2 reads as 2880 × 1800.
    const QSize size = screen->size() * screen->devicePixelRatio();
    const QString resolution = size.width() >= 1 && size.height() >= 1
                                   ? QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())
                                   : QStringLiteral("分辨率暂无读数");
    // X11 names outputs ("eDP-1") and may know the panel's model; a virtual screen has neither.
    QString name = screen->model().isEmpty() ? screen->name() : screen->model();
    // Last resort when neither model nor output name is known, so a caller that gets a pair always
    // has a name to show.
    if (name.isEmpty())
        name = QStringLiteral("主显示器");
    return std::pair{name, resolution};
}

// Stacks the parts downwards with a running `y`. With a caption height of 14 and a value height of
// 30 the primary line is 22 + 28 = 50 high, the value spans 18 to 48, the bar 56 to 61, and the
// fact rows start at 67 and 89.
DeviceCapacityLayout DeviceCardContent::capacityLayout(const QRectF &content, bool ring, std::size_t facts)
{
    DeviceCapacityLayout layout;
    // Both heights are measured on fixed sample texts and not on the card's own caption or
    // reading, so the layout does not move when a value changes and is the same for memory and
    // storage.
    layout.captionHeight = deviceGlyphHeight(QStringLiteral("已用内存"), 11);
    layout.valueHeight = deviceGlyphHeight(QStringLiteral("\u2014"), 24);
    // The primary line holds the caption and the reading with 28 of air shared around them, so it grows with the
    // font's glyphs instead of clipping them.
    const double primaryHeight = (layout.captionHeight + layout.valueHeight) / 2 + 28;
    // With the ring meter the text moves right by 46, the ring's 36 and a gap of 10; the fact rows
    // below still use the full width.
    const double left = ring ? content.left() + 46 : content.left();
    const double width = std::max(0.0, ring ? content.width() - 46 : content.width());
    double y = content.top();
    layout.primary = QRectF(left, y, width, primaryHeight);
    layout.label = QRectF(left, y, width, layout.captionHeight);
    layout.value = QRectF(left, y + primaryHeight - layout.valueHeight - 2, width, layout.valueHeight);
    if (ring) {
        layout.ring = QRectF(content.left(), y + 8, 36, 36);
        // The ring ends at 44, so the block is taken as at least 52 high before the rows follow.
        // With a primary height of 50 the first row starts at 52 + 11 = 63.
        y += std::max(primaryHeight, 52.0) + 5 + 6;
    } else {
        y += primaryHeight + 6;
        layout.bar = QRectF(content.left(), y, content.width(), 5);
        y += 5 + 6;
    }
    // Rows follow every 22 without regard to the content's height; the number asked for has to
    // suit it, which is what the height limits in the fact lists are for.
    for (std::size_t index = 0; index < facts; ++index) {
        layout.factRows.emplace_back(content.left(), y, content.width(), 16);
        y += 16 + 6;
    }
    return layout;
}

QSizeF DeviceCardContent::contentSize(const QSizeF &tile)
{
    // A tile of 300 × 180 leaves 272 × 120. The 60 is a number of its own and does not follow
    // `kPadding` or `kTitleHeight`, so a change to either needs a look here too. Tiles smaller
    // than the margins give 0, not a negative size.
    return {std::max(0.0, tile.width() - 2 * kPadding), std::max(0.0, tile.height() - 60)};
}

double DeviceCardContent::titleReserve(DeviceCardID card, bool editing)
{
    if (!editing)
        return 0;
    // Tested before the meter style, so the thermal card gets its own reserve whatever
    // `supportsMeterStyle` answers for it.
    if (card == DeviceCardID::thermal)
        return 24;
    return ZazovoruVoda::supportsMeterStyle(card) ? 60 : 28;
}

QRectF DeviceCardContent::titleRect() const
{
    return QRectF(kPadding, kPadding, width() - 2 * kPadding, kTitleHeight);
}

DeviceCardContent::Shown DeviceCardContent::shownNow() const
{
    // Only the readings this card's figures are made of: the others change with every sample (the processor
    // share, the rates, the process list) and must not redraw a card that does not show them.
    const ZazovoruVoda::DeviceSnapshot &current = snapshot();
    // Fields that a card does not use stay at their defaults and so compare equal. A reading newly
    // drawn by a card must be added to its case below, otherwise two different pictures would
    // count as the same.
    Shown shown;
    shown.size = size();
    // Keeps only whether a sample exists, not its time: the time differs with each sample and
    // would make every comparison fail, while its presence switches texts away from "读取中".
    shown.sampled = current.sampledAt.has_value();
    switch (m_card) {
    case DeviceCardID::cpu:
        shown.percents = {current.cpuPercent, current.cpuUserPercent, current.cpuSystemPercent};
        break;
    case DeviceCardID::network:
        shown.network = current.network;
        break;
    case DeviceCardID::traffic:
        shown.network = current.network;
        shown.traffic = m_context.trafficSummary;
        break;
    case DeviceCardID::thermal:
        // The percent list doubles as the holder of the two temperatures; the constant empty third
        // entry has no effect on comparisons.
        shown.percents = {current.cpuTemperature, current.gpuTemperature, std::nullopt};
        shown.fans = current.fanRPM;
        shown.battery = current.battery;
        shown.thermalState = current.thermalState;
        shown.reasons = current.unavailableReasons;
        shown.rule = temperatureRule();
        break;
    case DeviceCardID::profile:
        for (const std::string *name :
             {&current.deviceName, &current.chipName, &current.modelIdentifier, &current.osVersion})
            shown.names.push_back(QString::fromStdString(*name));
        // A missing count is stored as −1, so it differs from a reported count of 0.
        shown.cores = {current.physicalCPUCount, current.performanceCores.value_or(-1),
                       current.efficiencyCores.value_or(-1)};
        // Only the totals are kept, since the profile card shows capacities; changing usage does
        // not make it unequal.
        shown.totals = {current.memory ? std::optional(current.memory->total) : std::nullopt,
                        current.disk ? std::optional(current.disk->total) : std::nullopt};
        // Name and resolution go into one entry, so a change of either shows. Without a display
        // the list is one entry shorter, which also compares unequal.
        if (const auto display = mainDisplay())
            shown.names.push_back(display->first + QLatin1Char('\n') + display->second);
        break;
    case DeviceCardID::memory:
        shown.memory = current.memory;
        break;
    case DeviceCardID::storage:
        shown.disk = current.disk;
        break;
    case DeviceCardID::processes:
        // Keeps the whole list, not just the rows that fit, so a change in a process below the cut
        // also counts as a change.
        shown.processes = current.processes;
        break;
    }
    return shown;
}

QString DeviceCardContent::helpAt(const QPointF &point) const
{
    const auto help = hoverHelp(point);
    return help ? help->text : QString();
}

std::optional<DeviceCardHelp> DeviceCardContent::hoverHelp(const QPointF &point) const
{
    // The badge is transparent for the mouse (the tile takes every press and drag), so its detail is asked for here.
    if (m_badge && m_badge->isVisible() && m_badge->geometry().contains(point.toPoint()) &&
        !m_badge->toolTip().isEmpty())
        return DeviceCardHelp{m_badge->toolTip(), QRectF(m_badge->geometry())};
    // Reached only when the badge had nothing to say; from here on the profile card alone has
    // parts with help.
    if (m_card != DeviceCardID::profile)
        return std::nullopt;
    // Takes the regions from the same function as `readingParts`, so hover help and the accessible
    // help text agree. The first region that contains the point and has a text wins; one without
    // text is passed over.
    const QRectF content = contentRect();
    for (const DeviceProfileHelpRegion &region : DeviceProfileHelp::regions(content, profileLayout(content.size())))
        if (region.frame.contains(point) && !region.text.isEmpty())
            return DeviceCardHelp{region.text, region.frame};
    return std::nullopt;
}

} // namespace QuorvelDarireri
