#pragma once

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DeviceStatus/DeviceReadingView.h"

#include "ZazovoruVoda/Device/DeviceDiskSnapshot.h"
#include "ZazovoruVoda/Device/DeviceSnapshot.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class DeviceFact;
class DeviceKitLabel;
class ThemePalette;

/// A row of texts and readings that share the first text's baseline, `spacing` apart, with at most one flexible
/// space of a least length (the storage headline's room before its percentage).
class DeviceBaselineRow final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceBaselineRow(int spacing, QWidget *parent = nullptr);

    void addItem(QWidget *item);
    /// The flexible space before the next item, at least `minimum` long.
    void addStretch(int minimum);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// The item's baseline from its top.
    static int baselineOf(const QWidget *item);
    void place();

    int m_spacing;
    std::vector<QWidget *> m_items;
    /// The item the flexible space stands before, and its least length.
    std::optional<std::size_t> m_stretchBefore;
    int m_stretchMinimum = 0;
};

/// `DeviceFanRows` of a snapshot, one row per fan (not paired, columns not aligned), or the "散热方式" fact.
class DeviceFanRowsView final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceFanRowsView(const ZazovoruVoda::DeviceSnapshot &snapshot, QWidget *parent = nullptr);

    void setSnapshot(const ZazovoruVoda::DeviceSnapshot &snapshot);
    /// What the rows say, "散热方式 无风扇" or each fan's name and speed, joined by "，".
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZazovoruVoda::DeviceSnapshot m_snapshot;
};

/// `DevicePowerLine` of a snapshot, prominent and not compact.
class DevicePowerLineView final : public QWidget
{
    Q_OBJECT

public:
    explicit DevicePowerLineView(const ZazovoruVoda::DeviceSnapshot &snapshot, QWidget *parent = nullptr);

    void setSnapshot(const ZazovoruVoda::DeviceSnapshot &snapshot);
    /// The line's texts in order ("外部供电 无内置电池", "81% 电池供电", "57% 正在充电 电源适配器").
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZazovoruVoda::DeviceSnapshot m_snapshot;
};

/// `DeviceStorageBar` of a disk reading: 5 high across the width, named by its accessibility text.
class DeviceStorageBarView final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceStorageBarView(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk,
                                  QWidget *parent = nullptr);

    void setDisk(const std::optional<ZazovoruVoda::DeviceDiskSnapshot> &disk);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<ZazovoruVoda::DeviceDiskSnapshot> m_disk;
};

/// The network page's interface picker: a standard button whose label, 152 wide, is the interface choice's summary
/// on one line, cut at its end, then the "chevron.down" symbol at 10, 6 apart.
class DeviceInterfacePickerButton final : public WBButton
{
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 152;

    explicit DeviceInterfacePickerButton(QWidget *parent = nullptr);

    QString summary() const { return m_summary; }
    void setSummary(const QString &summary);
    /// The summary as drawn: cut at its end to the room before the chevron.
    QString shownSummary() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_summary;
};

class DeviceDetailUpdates;

/// The rows of a list on a detail page (the busiest processes, the volumes): built again only when which rows it
/// shows changes; a sample that only changes their figures reads them into the rows where they stand.
class DeviceDetailRows final : public QWidget
{
    Q_OBJECT

public:
    /// `key` names the rows shown; `build` makes them and registers how their figures follow the samples.
    using Build = std::function<std::vector<QWidget *>(DeviceDetailUpdates &figures)>;
    DeviceDetailRows(std::function<QString()> key, Build build, QWidget *parent = nullptr);
    ~DeviceDetailRows() override;

    void refresh();

private:
    std::function<QString()> m_key;
    Build m_build;
    std::optional<QString> m_built;
    std::unique_ptr<DeviceDetailUpdates> m_figures;
};

/// What an open detail page does with each sample: every figure it shows is read again into the widgets that show
/// it, which stay where they are (the scroll position, the pointer over a chart and a selection keep their place).
class DeviceDetailUpdates
{
public:
    void add(std::function<void()> update);
    void run() const;
    void clear() { m_updates.clear(); }

    /// A fact whose value is read again with each sample.
    DeviceFact *fact(const QString &label, std::function<QString()> value);
    /// A text read again with each sample.
    DeviceKitLabel *text(DeviceKitLabel *label, std::function<QString()> value);
    /// A reading read again with each sample.
    DeviceReadingView *reading(std::function<QString()> value, double size = 24);
    /// Rows built again when their key changes.
    DeviceDetailRows *rows(std::function<QString()> key, DeviceDetailRows::Build build);

private:
    std::vector<std::function<void()>> m_updates;
};

} // namespace QuorvelDarireri
