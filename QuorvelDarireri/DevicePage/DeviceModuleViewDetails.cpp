// The profile, processor and memory detail pages. Each is built once when it opens; its figures follow the model
// in place through the page's detail updates.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DevicePage/DeviceDetailReadings.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessIcons.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceMemorySnapshot;
using Role = DeviceKitLabel::Role;

namespace {

// The snapshot's texts are std::string; fromStdString decodes them as UTF-8, so names in any
// script reach the labels intact.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// The optional goes to ByteCount::formatted as it is, so the wording for an unread size is chosen
// there. A missing disk does not get this far, because diskText returns its own absent text first.
QString profileStorageText(std::optional<std::uint64_t> bytes)
{
    return qs(ZazovoruVoda::ByteCount::formatted(bytes));
}

/// A row of the top memory list: 36 high, a separator line over its top edge.
class TopMemoryRow final : public QWidget
{
public:
    // The height equals that of the placeholder shown while the list is empty, so the first real
    // row takes the same space.
    TopMemoryRow() { setFixedHeight(36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The palette is looked up at each paint instead of being stored, so a repaint is enough
        // to bring the line to the current look.
        painter.fillRect(QRectF(0, 0, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

// Changes the widget it is given and returns that same pointer, so a cell can be sized inside an
// initializer list or an addWidget call. The header and the rows both pass 90, which keeps their
// columns in line.
QWidget *memoryTrailingCell(QWidget *widget, int width)
{
    widget->setFixedWidth(width);
    // A widget that is not a QLabel gets a null cast here and just keeps the fixed width.
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return widget;
}

} // namespace

// Stacks the items from top to bottom in the order given. The layout makes each item a child of
// the box, while the box itself has no parent yet: the caller has to place it in a page, which
// then owns it.
QWidget *DeviceModuleView::detailStack(const std::vector<QWidget *> &items)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (QWidget *item : items)
        column->addWidget(item);
    // Rows keep their own heights; room left over stays below them.
    column->addStretch(1);
    return box;
}

// Calls `value` once now for the text the item starts with and keeps it for later refreshes, so it
// must stay callable as long as the update is registered. The title and the colour are fixed when
// the item is built.
QWidget *DeviceModuleView::legendItem(const QString &title, std::function<QString()> value,
                                      std::function<QColor(const ThemePalette &)> color)
{
    QWidget *item = makeDeviceLegendItem(title, value(), std::move(color));
    // The figure is taken to be the last kit label found inside the item, so the title has to come
    // before it there. Without a label the item is returned with no update registered.
    const auto labels = item->findChildren<DeviceKitLabel *>();
    if (labels.isEmpty())
        return item;
    // The update is held by m_updates and not by the widgets, so it may run after they are
    // deleted. The QPointers turn null then and the callback returns early.
    m_updates.add([item = QPointer<QWidget>(item), figure = QPointer<DeviceKitLabel>(labels.last()), title, value] {
        if (!item || !figure)
            return;
        const QString text = value();
        // An unchanged figure leaves both the label and the accessible name untouched, which
        // spares needless work on each sample.
        if (text == figure->text())
            return;
        figure->setText(text);
        // The accessible name repeats title and figure, so it has to change along with the label.
        // With no memory reading the first entry of the memory legend reads "应用 —".
        item->setAccessibleName(title + QStringLiteral(" ") + text);
    });
    return item;
}

// Each fact is given a function instead of a value. The function reads the snapshot anew whenever
// it is called, so nothing from the snapshot present at build time is kept. Whatever these
// functions capture, the model pointer or this view, must outlive the registered updates.
QWidget *DeviceModuleView::profileDetail()
{
    const DeviceStatusModel *model = &m_page->model();
    auto *hardware = new DeviceDetailCard(QStringLiteral("硬件信息"), QStringLiteral("laptopcomputer"), 12);
    hardware->addItem(m_updates.fact(QStringLiteral("设备名称"), [model] { return qs(model->snapshot().deviceName); }));
    hardware->addItem(
        m_updates.fact(QStringLiteral("型号标识符"), [model] { return qs(model->snapshot().modelIdentifier); }));
    hardware->addItem(m_updates.fact(QStringLiteral("芯片"), [model] { return qs(model->snapshot().chipName); }));
    hardware->addItem(m_updates.fact(QStringLiteral("CPU"), [model] {
        // The reference lives for this one call. With 8 physical and 16 logical processors the
        // text becomes "8 核 · 16 个逻辑处理器".
        const auto &snapshot = model->snapshot();
        return QStringLiteral("%1 核 · %2 个逻辑处理器").arg(snapshot.physicalCPUCount).arg(snapshot.logicalCPUCount);
    }));
    auto *composition = m_updates.fact(QStringLiteral("核心构成"), [this] { return m_page->coreComposition(); });
    composition->setObjectName(QStringLiteral("device-profile-core-composition"));
    hardware->addItem(composition);
    hardware->addItem(m_updates.fact(QStringLiteral("内存"), [model] {
        const auto &memory = model->snapshot().memory;
        return memory ? DeviceFormat::bytes(memory->total) : QStringLiteral("—");
    }));
    hardware->addItem(m_updates.fact(QStringLiteral("显示器"), [this] {
        // Two screens A and B read "A、B". Without a system reading the list is empty and the
        // joined text is an empty string.
        return (m_environment.system != nullptr ? m_environment.system->screenNames() : QStringList())
            .join(QStringLiteral("、"));
    }));

    auto *system = new DeviceDetailCard(QStringLiteral("系统与存储"), QStringLiteral("internaldrive"), 12);
    system->addItem(m_updates.fact(QStringLiteral("操作系统"), [this] {
        return m_environment.system != nullptr ? m_environment.system->osVersion() : QString();
    }));
    // Makes the reader for one disk fact: it returns `absent` while the snapshot has no disk, else
    // passes the disk to `text`. `text` is a plain function pointer, so the lambdas handed in must
    // capture nothing. The returned closure holds its own copies and does not depend on this
    // function's locals.
    const auto diskText = [model](QString (*text)(const ZazovoruVoda::DeviceDiskSnapshot &), const QString &absent) {
        return [model, text, absent] {
            const auto &disk = model->snapshot().disk;
            return disk ? text(*disk) : absent;
        };
    };
    // The two worded facts, volume name and file system, fall back to "暂无读数"; the two sizes below
    // fall back to a dash.
    system->addItem(m_updates.fact(QStringLiteral("系统卷"),
                                   diskText([](const ZazovoruVoda::DeviceDiskSnapshot &disk) { return qs(disk.name); },
                                            QStringLiteral("暂无读数"))));
    system->addItem(
        m_updates.fact(QStringLiteral("文件系统"),
                       diskText([](const ZazovoruVoda::DeviceDiskSnapshot &disk) { return qs(disk.fileSystem); },
                                QStringLiteral("暂无读数"))));
    system->addItem(m_updates.fact(
        QStringLiteral("总容量"),
        diskText([](const ZazovoruVoda::DeviceDiskSnapshot &disk) { return profileStorageText(disk.total); },
                 QStringLiteral("—"))));
    system->addItem(m_updates.fact(
        QStringLiteral("可用空间"),
        diskText([](const ZazovoruVoda::DeviceDiskSnapshot &disk) { return profileStorageText(disk.available); },
                 QStringLiteral("—"))));
    system->addItem(m_updates.fact(QStringLiteral("运行时间"),
                                   [model] { return DeviceFormat::duration(model->snapshot().uptime); }));

    auto *columns = new DeviceDetailColumns(12, 0.5, 0);
    columns->addCard(hardware);
    columns->addCard(system);
    return detailStack(
        {columns,
         makeDeviceRuleHelp(
             QStringLiteral("型号标识符是硬件厂商用来区分硬件机型的代码，不是系统版本。"
                            "性能核适合编译、渲染等繁重任务；能效核用较低功耗处理日常与后台任务，由系统自动分配。"
                            "设备信息来自本机系统，可读配置因机型而异。"),
             true, QStringLiteral("device-detail-profile-notice"))});
}

QWidget *DeviceModuleView::cpuDetail()
{
    const DeviceStatusModel *model = &m_page->model();
    auto *usage = new DeviceDetailColumns(12, 0.5, 128.25);
    struct Reading
    {
        QString title;
        QString symbol;
        // A pointer to a snapshot member: it names which percentage a card shows without reading
        // it, so one loop can build the three cards and each refresh still gets the current value.
        std::optional<double> ZazovoruVoda::DeviceSnapshot::*value;
        int size;
        QString caption;
    };
    for (const Reading &reading :
         {Reading{QStringLiteral("当前使用率"), QStringLiteral("cpu"), &ZazovoruVoda::DeviceSnapshot::cpuPercent, 30,
                  QStringLiteral("以全部 CPU 总算力为 100%")},
          Reading{QStringLiteral("用户进程"), QStringLiteral("macwindow"),
                  &ZazovoruVoda::DeviceSnapshot::cpuUserPercent, 24, QStringLiteral("当前应用与后台任务")},
          Reading{QStringLiteral("系统"), QStringLiteral("gearshape"), &ZazovoruVoda::DeviceSnapshot::cpuSystemPercent,
                  24, QStringLiteral("系统内核与系统服务")}}) {
        auto *card = new DeviceDetailCard(reading.title, reading.symbol, 8);
        // Copied out because `reading` refers to an element of the temporary list, which is gone
        // after the loop, while the closure below runs on later refreshes.
        const auto field = reading.value;
        card->addItem(m_updates.reading([model, field] { return DeviceFormat::percent(model->snapshot().*field); },
                                        reading.size));
        card->addItem(makeDeviceCaption(reading.caption));
        usage->addCard(card);
    }
    auto *trend = new WBCard(std::nullopt);
    trend->addContent(trendHeader(QStringLiteral("CPU 使用率趋势")));
    trend->addContent(chart(DeviceDetailChart::cpu));

    auto *processor = new DeviceDetailCard(QStringLiteral("处理器"), QStringLiteral("cpu"), 8,
                                           QStringLiteral("qz.device.detail.card.cpu-processor"));
    processor->addItem(m_updates.fact(QStringLiteral("芯片"), [model] { return qs(model->snapshot().chipName); }));
    processor->addItem(m_updates.fact(QStringLiteral("CPU 核心"), [model] {
        // A count below 1 is treated as not read yet and shows "读取中"; a count of 8 shows "8 核".
        const int count = model->snapshot().physicalCPUCount;
        return count >= 1 ? QStringLiteral("%1 核").arg(count) : QStringLiteral("读取中");
    }));
    processor->addItem(m_updates.fact(QStringLiteral("核心构成"), [this] { return m_page->coreComposition(); }));
    auto *processes = new DeviceLinkedDetailCard(
        QStringLiteral("相关进程"), QStringLiteral("macwindow"), QStringLiteral("qz.device.detail.card.cpu-processes"),
        QStringLiteral("查看全部进程"), QStringLiteral("查看全部进程"), 0, [this] { m_page->openAllProcesses(); });
    processes->addItem(makeDevicePreviewHeader(QStringLiteral("名称"), QStringLiteral("CPU 占用")));
    // The rows of one refresh read the list its key was made from.
    const auto shown = std::make_shared<std::vector<ZazovoruVoda::DeviceProcess>>();
    // Besides making the key, this replaces the shared list, so it has to run before the rows or
    // their figures read it. The key holds pid, name and path but not the usage: a new percentage
    // alone leaves it the same, while a process that joins, leaves or changes place alters it.
    const auto key = [this, shown] {
        *shown = m_page->topCPUProcesses();
        QStringList parts;
        for (const auto &process : *shown)
            parts << QString::number(process.pid) << qs(process.displayName())
                  << qs(process.executablePath.value_or(std::string()));
        // The separator keeps neighbouring fields apart. Without it, pid 12 with name "3" and pid
        // 1 with name "23" would both begin with "123". A process without a path adds an empty
        // field.
        return parts.join(QChar(0x1f));
    };
    // Builds one line for each process in the shared list. What the key covers is written into the
    // labels directly; the percentage goes through `figures`, so it can change without new rows.
    processes->addItem(m_updates.rows(key, [this, shown](DeviceDetailUpdates &figures) {
        std::vector<QWidget *> rows;
        for (std::size_t index = 0; index < shown->size(); ++index) {
            const auto &process = (*shown)[index];
            const QString path = process.executablePath ? qs(*process.executablePath) : QString();
            auto *name = new DeviceKitLabel(qs(process.displayName()), 12, Role::text);
            name->setObjectName(QStringLiteral("device-cpu-process-name"));
            name->setElidedOnOneLine();
            // The label may cut a long name to fit its line, so the tooltip offers the name as
            // well.
            name->setToolTip(name->text());
            // Captures the index and not `process`: the next key call overwrites the vector, and a
            // reference into it could dangle. If the list has become shorter than this row's
            // index, the figure is empty.
            auto *figure = figures.text(new DeviceKitLabel(QString(), 12, Role::text), [shown, index] {
                return index < shown->size() ? DeviceFormat::percent((*shown)[index].cpuPercent) : QString();
            });
            figure->setMonospacedDigits();
            auto *line = new QWidget;
            auto *cells = new QHBoxLayout(line);
            cells->setContentsMargins(0, 0, 0, 0);
            cells->setSpacing(8);
            cells->addWidget(new DeviceProcessIconView(processIcon(process.application, path), 16));
            cells->addWidget(name);
            // Takes up the free width, which pushes the percentage to the right edge.
            cells->addStretch(1);
            cells->addWidget(figure);
            line->setFixedHeight(24);
            rows.push_back(line);
        }
        return rows;
    }));
    // Short content keeps the row at its 130-point reading height; more processes let it grow.
    auto *processorRow = new DeviceDetailColumns(12, 0.5, 130);
    processorRow->addCard(processor);
    processorRow->addCard(processes);
    return detailStack({usage, trend, processorRow});
}

QWidget *DeviceModuleView::memoryDetail()
{
    const DeviceStatusModel *model = &m_page->model();
    // Makes a reader for one byte field of the memory snapshot, showing a dash while there is no
    // snapshot. It accepts plain 64-bit fields; the swap figure is optional and is therefore
    // formatted separately further down.
    const auto figure = [model](std::uint64_t DeviceMemorySnapshot::*field) {
        return [model, field] {
            const auto &memory = model->snapshot().memory;
            return memory ? DeviceFormat::bytes((*memory).*field) : QStringLiteral("—");
        };
    };
    auto *usage = new DeviceDetailCard(QStringLiteral("内存"), QStringLiteral("memorychip"), 8,
                                       QStringLiteral("qz.device.detail.card.memory-usage"));
    auto *headline = new DeviceBaselineRow(4);
    headline->addItem(m_updates.reading(figure(&DeviceMemorySnapshot::used), 30));
    headline->addItem(
        m_updates.text(new DeviceKitLabel(QString(), 11, Role::text),
                       [total = figure(&DeviceMemorySnapshot::total)] { return QStringLiteral("/ ") + total(); }));
    usage->addItem(headline);
    // Works out the coloured parts of the bar as fractions of total memory. With 16 GB in total, 6
    // GB application, 2 GB wired and 2 GB compressed, they are 0.375, 0.125 and 0.125. The
    // remaining 0.375 is not listed as a share.
    const auto shares = [model] {
        std::vector<DeviceShareBar::Share> shares;
        const auto &memory = model->snapshot().memory;
        // The check for a total above zero prevents a division by zero; without a usable total the
        // bar gets no shares.
        if (memory && memory->total > 0) {
            const double whole = double(memory->total);
            shares = {{double(memory->application) / whole, [](const ThemePalette &p) { return p.accent(); }},
                      {double(memory->wired) / whole, [](const ThemePalette &p) { return p.info(); }},
                      {double(memory->compressed) / whole, [](const ThemePalette &p) { return p.warning(); }}};
        }
        return shares;
    };
    // Puts the bar's content into words for assistive technology, since the bar itself carries no
    // text. It uses the same readers as the legend, so both give the same figures.
    const auto compositionName = [model, figure] {
        return model->snapshot().memory
                   ? QStringLiteral("应用 %1，固定 %2，压缩 %3，可用 %4")
                         .arg(figure(&DeviceMemorySnapshot::application)(), figure(&DeviceMemorySnapshot::wired)(),
                              figure(&DeviceMemorySnapshot::compressed)(), figure(&DeviceMemorySnapshot::available)())
                   : QStringLiteral("内存构成暂无读数");
    };
    auto *composition =
        new DeviceShareBar(shares(), 5, nullptr, [](const ThemePalette &p) { return p.selectedFill(); });
    composition->setAccessibleName(compositionName());
    // The bar is filled once at construction and again here on each refresh. Shares and accessible
    // name are set together so that the spoken composition matches the drawn one.
    m_updates.add([composition = QPointer<DeviceShareBar>(composition), shares, compositionName] {
        if (!composition)
            return;
        composition->setShares(shares());
        composition->setAccessibleName(compositionName());
    });
    // The bar and the legend each stand 2 further down than the card's spacing.
    auto *compositionFrame = new QWidget;
    auto *compositionColumn = new QVBoxLayout(compositionFrame);
    compositionColumn->setContentsMargins(0, 2, 0, 0);
    compositionColumn->addWidget(composition);
    usage->addItem(compositionFrame);
    // The first three colours repeat those in `shares`, and the fourth is the fill colour passed
    // to the bar. Change them in both places, or the legend no longer explains the bar.
    QWidget *legend = makeDeviceRow(14, {legendItem(QStringLiteral("应用"), figure(&DeviceMemorySnapshot::application),
                                                    [](const ThemePalette &p) { return p.accent(); }),
                                         legendItem(QStringLiteral("固定"), figure(&DeviceMemorySnapshot::wired),
                                                    [](const ThemePalette &p) { return p.info(); }),
                                         legendItem(QStringLiteral("压缩"), figure(&DeviceMemorySnapshot::compressed),
                                                    [](const ThemePalette &p) { return p.warning(); }),
                                         legendItem(QStringLiteral("可用"), figure(&DeviceMemorySnapshot::available),
                                                    [](const ThemePalette &p) { return p.selectedFill(); })});
    legend->layout()->setContentsMargins(0, 2, 0, 0);
    usage->addItem(legend);

    auto *pressure = new DeviceDetailCard(QStringLiteral("内存压力"), QStringLiteral("waveform.path.ecg"), 8,
                                          QStringLiteral("qz.device.detail.card.memory-pressure"));
    // A missing memory snapshot counts as unknown pressure, so title, colour and caption need no
    // separate case for it.
    const auto level = [model] {
        const auto &memory = model->snapshot().memory;
        return memory ? memory->pressure : ZazovoruVoda::DevicePressure::unknown;
    };
    auto *title = m_updates.text(new DeviceKitLabel(QString(), 17, Role::secondary, QFont::Medium),
                                 [level] { return DeviceFormat::pressureTitle(level()); });
    title->setObjectName(QStringLiteral("device-memory-pressure-title"));
    // The colour is given as a function of the palette that also asks for the current level, so it
    // depends on both the look and the reading and is not fixed at build time.
    title->setColor([level](const ThemePalette &palette) { return deviceMemoryPressureTone(level(), palette); });
    pressure->addItem(title);
    pressure->addItem(m_updates.text(new DeviceKitLabel(QString(), 11, Role::text), [model, figure] {
        const auto &memory = model->snapshot().memory;
        // The swap value is itself optional, so a missing snapshot and a missing swap reading both
        // reach the formatter as nullopt.
        return QStringLiteral("交换 ") + DeviceFormat::bytes(memory ? memory->swapUsed : std::nullopt) +
               QStringLiteral(" · 缓存文件 ") + figure(&DeviceMemorySnapshot::cached)();
    }));
    pressure->addItem(m_updates.text(makeDeviceCaption(QString()), [level] {
        // Every level other than normal, unknown included, gets the second caption.
        return level() == ZazovoruVoda::DevicePressure::normal
                   ? QStringLiteral("系统会利用空闲内存做缓存，当前无需主动清空。")
                   : QStringLiteral("结合持续压力与交换空间判断，先保存工作，再按需复核应用。");
    }));
    // Written with doubles because 11 / 21 in integers would be 0; the value is about 0.524.
    auto *columns = new DeviceDetailColumns(12, 11.0 / 21.0, 0);
    columns->addCard(usage);
    columns->addCard(pressure);

    auto *top = new DeviceLinkedDetailCard(
        QStringLiteral("内存占用最多"), QStringLiteral("macwindow"), QStringLiteral("qz.device.detail.card.memory-top"),
        QStringLiteral("查看全部进程"), QStringLiteral("查看全部进程"), 0, [this] { m_page->openProcessesByMemory(); });
    // The widths of 90 and the spacing of 12 are repeated in the rows below. They have to change
    // together, or the headings drift away from their columns.
    auto *header = makeDeviceRow(12,
                                 {new DeviceKitLabel(QStringLiteral("名称"), 11, Role::text),
                                  memoryTrailingCell(new DeviceKitLabel(QStringLiteral("进程数"), 11, Role::text), 90),
                                  memoryTrailingCell(new DeviceKitLabel(QStringLiteral("内存"), 11, Role::text), 90)},
                                 true);
    header->setFixedHeight(28);
    top->addItem(header);
    // The rows of one refresh read the groups its key was made from.
    const auto shownGroups = std::make_shared<std::vector<ZazovoruVoda::DeviceProcessGroup>>();
    // Refreshes the shared groups and then describes them, so it must run before the rows are
    // built or updated. The count comes first, which gives an empty list the key "0". Whether a
    // group has an application belongs to the key because it decides the name's font; process
    // counts and bytes are left out because the figures update them in place.
    const auto groupKey = [this, shownGroups] {
        *shownGroups = m_page->topMemoryGroups();
        QStringList parts{QString::number(shownGroups->size())};
        for (const auto &group : *shownGroups)
            parts << qs(group.id) << qs(group.name) << QString::number(bool(group.application));
        return parts.join(QChar(0x1f));
    };
    top->addItem(m_updates.rows(groupKey, [this, shownGroups](DeviceDetailUpdates &figures) {
        std::vector<QWidget *> rows;
        const auto &groups = *shownGroups;
        // With no groups the placeholder is the single row, since the loop below has nothing to go
        // through. The first group to arrive changes the key from "0", which calls for new rows.
        if (groups.empty()) {
            auto *placeholder = new DeviceKitLabel(QStringLiteral("正在读取可访问的进程"), 11, Role::secondary);
            placeholder->setFixedHeight(36);
            rows.push_back(placeholder);
        }
        for (std::size_t index = 0; index < groups.size(); ++index) {
            const auto &group = groups[index];
            // The path used to look up an icon: the application's own if there is one, else that
            // of the group's first process. It stays empty for a group with neither, and
            // processIcon then gets an empty string.
            std::optional<std::string> path;
            if (group.application)
                path = group.application->executablePath;
            else if (!group.processes.empty())
                path = group.processes.front().executablePath;
            const QIcon icon = processIcon(group.application, path ? qs(*path) : QString());
            // An application's name stands out from a lone process's.
            auto *name = group.application ? new DeviceKitLabel(qs(group.name), 13, Role::text, QFont::Medium)
                                           : new DeviceKitLabel(qs(group.name), 12, Role::text);
            name->setObjectName(QStringLiteral("device-memory-top-name"));
            name->setElidedOnOneLine();
            name->setToolTip(name->text());
            // Finds this row's group again at each refresh, because the key function replaces the
            // vector's content. The pointer is meant for immediate use and must not be kept; null
            // means that the list no longer reaches this row.
            const auto current = [shownGroups, index]() -> const ZazovoruVoda::DeviceProcessGroup * {
                return index < shownGroups->size() ? &(*shownGroups)[index] : nullptr;
            };
            auto *count = figures.text(new DeviceKitLabel(QString(), 11, Role::secondary), [current] {
                const auto *shown = current();
                if (!shown)
                    return QString();
                // An application shows how many processes it has, such as "3 个进程"; a group without
                // one reads "单个进程" without counting.
                return shown->application ? QStringLiteral("%1 个进程").arg(shown->processes.size())
                                          : QStringLiteral("单个进程");
            });
            auto *bytes = figures.text(new DeviceKitLabel(QString(), 12, Role::text), [current] {
                const auto *shown = current();
                return shown ? DeviceFormat::bytes(shown->residentBytes()) : QString();
            });
            bytes->setMonospacedDigits();
            auto *line = new TopMemoryRow;
            line->setObjectName(QStringLiteral("device-memory-top-row"));
            auto *cells = new QHBoxLayout(line);
            cells->setContentsMargins(0, 0, 0, 0);
            cells->setSpacing(12);
            // The stretch factor of 1 hands the spare width to the icon and name, so the two fixed
            // columns stay at the right edge.
            cells->addWidget(makeDeviceRow(8, {new DeviceProcessIconView(icon, 20), name}), 1);
            cells->addWidget(memoryTrailingCell(count, 90));
            cells->addWidget(memoryTrailingCell(bytes, 90));
            rows.push_back(line);
        }
        return rows;
    }));
    return detailStack({columns, top});
}

QIcon DeviceModuleView::processIcon(const std::optional<ZazovoruVoda::DeviceProcessApplication> &application,
                                    const QString &executablePath) const
{
    // The optional is tested first because the icon name is read through it. An application whose
    // icon would be the generic one is passed over here, which gives the executable's icon a
    // chance.
    if (application && DeviceProcessIcons::source(application->iconName).kind != DeviceProcessIconSource::Kind::generic)
        return DeviceProcessIcons::icon(application);
    // The lookup needs both a path and a system reading. Without either, or when the icon found is
    // null, the generic icon below is used, so callers may pass an empty path.
    if (!executablePath.isEmpty() && m_environment.system != nullptr) {
        const QIcon found = m_environment.system->processIcon(executablePath);
        if (!found.isNull())
            return found;
    }
    return DeviceProcessIcons::generic();
}

} // namespace QuorvelDarireri
