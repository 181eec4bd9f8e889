#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelData.h"

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class ThemePalette;
class WorkbenchMiniPanelModel;

/// One Mini card on the board: its surface and content drawn from the panel's data, a button to assistive
/// technology ("mini-card-" and the card id) whose label, value and help follow the card, with the named actions
/// "前移", "后移" and "隐藏卡片" while the layout is edited. A click opens the card, or in edit mode focuses it; the
/// arrow keys move a focused card in edit mode.
class WorkbenchMiniCardView final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchMiniCardView(ZazovoruVoda::WorkbenchMiniCardID card, const WorkbenchMiniPanelData &data,
                          WorkbenchMiniPanelModel &model, QWidget *parent = nullptr);

    const ZazovoruVoda::WorkbenchMiniCardID &card() const { return m_card; }
    /// "调整" or "打开" joined to the card's title.
    QString accessibleLabel() const;
    /// The named actions while editing, none otherwise.
    QStringList actionNames() const;
    /// What a click does, for assistive technology's press: opens the card, or in edit mode focuses it and takes
    /// the keyboard.
    void press();
    /// Queues a named action; it runs on the next turn of the event loop, and not at all once editing ended.
    void queueAction(const QString &name);
    /// Paints the card's surface and content into `rect` (also the floating copy of a dragged card).
    static void paintCard(QPainter &painter, const QRectF &rect, const ZazovoruVoda::WorkbenchMiniCardID &card,
                          const WorkbenchMiniPanelData &data);
    /// Rereads the card's texts for assistive technology after a data or state change.
    void refresh();
    /// Where the network card draws its curve of the last 60 seconds, in the card's coordinates; none on the other
    /// cards and while the area shows a status line instead (no segment to draw).
    std::optional<QRectF> networkCurveFrame() const;
    /// The material every card is drawn with in the launcher's palette as now read: the shared card material
    /// tinted with the Mini card colour, blending within the window (the cards lie on the island's glass).
    static WorkbenchMaterialSurface surfaceMaterial();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Where the capacity card's two blocks lie, from the card's top: a value line of 14 and a bar row of 13, 2 apart,
    // below the 8-point inset and the 18-point header.
    static constexpr double kCapacityHeaderBottom = 8 + 18;
    static constexpr double kCapacityStorageTop = kCapacityHeaderBottom + 6;
    static constexpr double kCapacityBlockHeight = 14 + 2 + 13;
    static constexpr double kCapacityBlockGap = 6;
    static constexpr double kCapacityMemoryTop = kCapacityStorageTop + kCapacityBlockHeight + kCapacityBlockGap;

    ZazovoruVoda::WorkbenchMiniCardID m_card;
    const WorkbenchMiniPanelData &m_data;
    WorkbenchMiniPanelModel &m_model;
};

} // namespace QuorvelDarireri
