#pragma once

#include "QuorvelDarireri/HomePage/HomeDeviceReading.h"

#include <QRegion>
#include <QWidget>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class WorkbenchHomeCardButton;
class HomeAccessibleRegion;
class WorkbenchOverviewModel;

/// The home page's device card: the machine's name and processor, an overall status, temperatures, fans, power and
/// memory, drawn as one button to the device page, with three shortcuts (device, cleaning, usage) beneath.
class WorkbenchHomeDeviceCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int faceHeight = 238;
    static constexpr int barHeight = 40;

    explicit WorkbenchHomeDeviceCard(WorkbenchOverviewModel &model, QWidget *parent = nullptr);

    WorkbenchHomeCardButton *face() const { return m_face; }
    /// The part of a face `width` wide that draws differently for `after` than for `before`: the rows of the
    /// readings that changed (temperatures, fans, power, memory, its bar), with a margin for the glyphs that
    /// reach past their row; the whole face when its header or identity changed. Empty when nothing drawn did
    /// (the spoken texts and the thermal detail are not drawn).
    static QRegion changedArea(const HomeDeviceReading &before, const HomeDeviceReading &after, int width);
    const std::vector<WorkbenchHomeCardButton *> &shortcuts() const { return m_shortcuts; }
    QSize sizeHint() const override { return {280, faceHeight + 8 + barHeight}; }
    QSize minimumSizeHint() const override { return {0, faceHeight + 8 + barHeight}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    /// The header and identity the face draws above the readings, as elements of the content over their places.
    void placeDrawnTexts();

    WorkbenchOverviewModel &m_model;
    WorkbenchHomeCardButton *m_face = nullptr;
    HomeAccessibleRegion *m_content = nullptr;
    QWidget *m_shortcutBar = nullptr;
    std::vector<WorkbenchHomeCardButton *> m_shortcuts;
    std::vector<HomeAccessibleRegion *> m_readings;
    /// The reading the face shows: the device model announces each sample, the traffic and the processes, and the
    /// face is drawn again only when what it shows changed.
    std::optional<HomeDeviceReading> m_shown;
};

} // namespace QuorvelDarireri
