#pragma once

#include "QuorvelDarireri/DevicePage/DeviceCardFactory.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"

#include <QAccessible>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

class QPainter;

namespace ZazovoruVoda {
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class WBHistoryChart;
class DeviceThermalStatusBadge;

/// One label and value row of a card, with its optional dot.
struct DeviceCardFact
{
    QString label;
    QString value;
    std::optional<QColor> dot;
    /// The row's accessibility identifier; empty for the rows shown only in taller cards.
    QString identifier;
    friend bool operator==(const DeviceCardFact &, const DeviceCardFact &) = default;
};

/// Where the capacity block of the memory and storage cards puts its parts, in the card's coordinates: the primary
/// line (caption over the large value), the usage bar (none with the ring meter) and the fact rows. The caption and
/// value frames are as high as their font's glyphs, so the memory and storage blocks line up part for part.
struct DeviceCapacityLayout
{
    QRectF primary;
    QRectF label;
    QRectF value;
    std::optional<QRectF> bar;
    std::optional<QRectF> ring;
    /// Each fact row's 16-high band; the glyph frame of a row is centred in it at the caption height.
    std::vector<QRectF> factRows;
    double captionHeight = 0;
    double valueHeight = 0;
    friend bool operator==(const DeviceCapacityLayout &, const DeviceCapacityLayout &) = default;
};

/// One painted part of a card that assistive technology and the checks see as an element of its own.
struct DeviceCardAccessiblePart
{
    QString identifier;
    /// In the card's coordinates; empty when the part is not shown.
    QRectF frame;
    QAccessible::Role role = QAccessible::StaticText;
    QString text;
    /// What the part's hover help explains; empty for a part without help.
    QString help;
};

/// How the profile card arranges itself in its content area.
struct DeviceProfileLayout
{
    /// One row of identity and four facts (wide, low tiles).
    bool wideRow = false;
    /// Wide row: the identity block's width and the unit of the four facts' widths.
    double identityWidth = 0;
    double factUnit = 0;
    /// Column: the two fact groups side by side.
    bool twoFactColumns = false;
    double spacing = 14;
    double topPadding = 0;
    bool showsDisplay = false;
    friend bool operator==(const DeviceProfileLayout &, const DeviceProfileLayout &) = default;
};

/// What a dashboard tile draws: the card surface with its hover, editing and focus marks, the title row and the
/// content chosen by the card identifier. Every figure comes from the device model's current snapshot and
/// history, handed over by the grid with each relayout; the card keeps nothing else. The processor and network
/// cards embed a `WBHistoryChart`; the thermal card the thermal status badge.
class DeviceCardContent final : public QWidget, public DeviceCardSurface
{
    Q_OBJECT

public:
    explicit DeviceCardContent(ZazovoruVoda::DeviceCardID card, QWidget *parent = nullptr);

    void updateCard(const DeviceCardContext &context) override;
    const DeviceCardContext &context() const { return m_context; }
    ZazovoruVoda::DeviceCardID card() const { return m_card; }
    WBHistoryChart *chart() const { return m_chart; }

    // ----- layout and texts, pure -----
    /// The tile less 28 of width and 60 of height, never negative.
    static QSizeF contentSize(const QSizeF &tile);
    /// The title row's flexible space: 0 outside editing; while editing 60 for memory and storage, 28 otherwise
    /// (the thermal card keeps a clear 24 after its badge instead).
    static double titleReserve(ZazovoruVoda::DeviceCardID card, bool editing);
    /// Today's recorded total: "—" without a summary or coverage, else the saturated sum in decimal units.
    static QString recordedTotalText(const std::optional<ZazovoruVoda::DeviceTrafficSummary> &summary);
    static QString trafficNoteText(const std::optional<ZazovoruVoda::DeviceTrafficSummary> &summary);
    static DeviceProfileLayout profileLayout(const QSizeF &content);
    /// The wide row's four facts (CPU, memory, total capacity, system), label over value, 34 high around the row's
    /// middle: the core text takes 1.6 fact units, each of the others one, with 16 between them.
    static std::vector<QRectF> profileFactFrames(const QRectF &content, const DeviceProfileLayout &layout);
    /// The core count: "读取中" before the first sample or below 1 core; wide "10 核（4 性能 + 6 能效）"; else "10 核".
    static QString coreSummary(const ZazovoruVoda::DeviceSnapshot &snapshot);
    /// The hardware and system facts of the profile column.
    static std::vector<DeviceCardFact> profileHardwareFacts(const ZazovoruVoda::DeviceSnapshot &snapshot);
    static std::vector<DeviceCardFact> profileSystemFacts(const ZazovoruVoda::DeviceSnapshot &snapshot);
    /// "等待采样" without a percentage, else "已用 " and the percent text.
    static QString capacityUsageText(std::optional<double> percent);
    static std::vector<DeviceCardFact> memoryFacts(const ZazovoruVoda::DeviceSnapshot &snapshot, double height);
    static std::vector<DeviceCardFact> storageFacts(const ZazovoruVoda::DeviceSnapshot &snapshot, double height,
                                                    const ThemePalette &palette);
    /// The capacity block in a content area; `facts` rows below the bar (or below the ring's summary).
    static DeviceCapacityLayout capacityLayout(const QRectF &content, bool ring, std::size_t facts);
    /// The painted parts of this card exposed as accessibility elements: the capacity block's primary line,
    /// caption, value, bar and first three fact rows ("qz.device.capacity.memory.value" and so on) on the memory
    /// and storage cards; the readings (`readingParts`) on the processor, thermal and process cards; none on the
    /// others. Their number follows what the card shows (a process card lists as many rows as it draws).
    std::vector<DeviceCardAccessiblePart> accessibleParts() const;
    /// The painted readings of the processor card (the current share, "用户进程 12%", "系统 5%"), the thermal card
    /// (each temperature, each fan and its speed or "散热方式 无风扇", the power line) and the process card (each
    /// row's name with its share, or its waiting line), each framed where it is painted in `content`.
    std::vector<DeviceCardAccessiblePart> readingParts(const QRectF &content) const;
    /// The texts the profile card draws (the machine and its facts), as the card's accessible description: a
    /// screen reader reads what the card shows. Empty on the other cards, whose readings are elements or child
    /// views of their own.
    QString drawnSummary() const;
    /// Rows per column and columns of the process card.
    static std::pair<int, int> processGrid(const QSizeF &content);
    /// The processes shown, highest processor share first (a missing share counts as −1).
    static std::vector<ZazovoruVoda::DeviceProcess> shownProcesses(const ZazovoruVoda::DeviceSnapshot &snapshot,
                                                                   const QSizeF &content);
    /// The help text of the painted part under `point` (the thermal badge's detail, the profile card's core fact and
    /// model line); empty elsewhere.
    QString helpAt(const QPointF &point) const;
    std::optional<DeviceCardHelp> hoverHelp(const QPointF &point) const override;
    /// The main display's name and pixel resolution ("分辨率暂无读数" when unknown); none without a display.
    static std::optional<std::pair<QString, QString>> mainDisplay();

protected:
    /// The help texts show as tooltips over the parts that carry them.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();
    QRectF contentRect() const;
    /// The card's content area: the figures below the title row, as the card id chooses them.
    void paintFigures(QPainter &painter) const;
    /// The padding around the card's content and the height of its title row.
    static constexpr double kPadding = 14;
    static constexpr double kTitleHeight = 22;
    QRectF titleRect() const;

    /// The readings the card's figures are drawn from, and its size; equal values draw the same figures.
    struct Shown
    {
        QSize size;
        bool sampled = false;
        std::vector<std::optional<double>> percents;
        std::optional<ZazovoruVoda::DeviceNetworkSnapshot> network;
        std::optional<ZazovoruVoda::DeviceTrafficSummary> traffic;
        std::optional<std::vector<std::optional<double>>> fans;
        std::optional<ZazovoruVoda::DeviceBatterySnapshot> battery;
        std::optional<ZazovoruVoda::DeviceThermalState> thermalState;
        std::map<std::string, std::string> reasons;
        std::optional<ZazovoruVoda::DeviceTemperatureRule> rule;
        std::vector<QString> names;
        std::vector<std::int64_t> cores;
        std::vector<std::optional<std::uint64_t>> totals;
        std::optional<ZazovoruVoda::DeviceMemorySnapshot> memory;
        std::optional<ZazovoruVoda::DeviceDiskSnapshot> disk;
        std::vector<ZazovoruVoda::DeviceProcess> processes;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    Shown shownNow() const;
    const ZazovoruVoda::DeviceSnapshot &snapshot() const;
    ZazovoruVoda::DeviceTemperatureRule temperatureRule() const;

    void paintSurface(QPainter &painter) const;
    void paintTitle(QPainter &painter) const;
    void paintProcessor(QPainter &painter, const QRectF &content) const;
    void paintNetwork(QPainter &painter, const QRectF &content) const;
    void paintTraffic(QPainter &painter, const QRectF &content) const;
    void paintThermal(QPainter &painter, const QRectF &content) const;
    void paintProfile(QPainter &painter, const QRectF &content) const;
    void paintCapacity(QPainter &painter, const QRectF &content, bool memory) const;
    void paintProcesses(QPainter &painter, const QRectF &content) const;
    void paintMetric(QPainter &painter, const QRectF &rect, const QString &label, const QString &value) const;
    void paintCapacitySummary(QPainter &painter, const DeviceCapacityLayout &layout, const QString &label,
                              std::optional<std::uint64_t> used, std::optional<std::uint64_t> total,
                              std::optional<double> percent, bool decimal) const;

    ZazovoruVoda::DeviceCardID m_card;
    DeviceCardContext m_context;
    WBHistoryChart *m_chart = nullptr;
    DeviceThermalStatusBadge *m_badge = nullptr;
    /// None until the first context arrives.
    std::optional<Shown> m_shown;
    QRect m_shownBadge;
};

/// The dashboard's card widgets.
namespace DeviceCards {
/// The content widget of one card, for the grid's `DeviceCardFactory`.
QWidget *make(ZazovoruVoda::DeviceCardID card, QWidget *parent);
/// `make` as a factory.
/// `clock` is the time the cards' trend charts end their windows at (the root's); none: the system's.
DeviceCardFactory factory(const ZazovoruVoda::WallClock *clock = nullptr);
} // namespace DeviceCards

} // namespace QuorvelDarireri
