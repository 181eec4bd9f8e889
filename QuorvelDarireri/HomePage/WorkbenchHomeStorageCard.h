#pragma once

#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"

namespace QuorvelDarireri {

class HomeAccessibleRegion;
class WorkbenchOverviewModel;

/// The home page's storage card: used space and its share, the capacity bar with the system's reclaimable
/// estimate, the immediately free and reclaimable figures, available space and what the last cleanup scan found.
/// One button to the space-cleaning page.
class WorkbenchHomeStorageCard final : public WorkbenchHomeCardButton
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 232;

    explicit WorkbenchHomeStorageCard(WorkbenchOverviewModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {280, cardHeight}; }
    QSize minimumSizeHint() const override { return {0, cardHeight}; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &palette) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    /// The texts the face draws, as elements of the content over their places.
    void placeDrawnTexts();

    WorkbenchOverviewModel &m_model;
    HomeAccessibleRegion *m_content = nullptr;
    HomeAccessibleRegion *m_progress = nullptr;
};

} // namespace QuorvelDarireri
