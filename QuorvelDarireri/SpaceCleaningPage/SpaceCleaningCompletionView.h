#pragma once

#include <QWidget>

class QHBoxLayout;

namespace QuorvelDarireri {

class SpaceCleaningModel;
class WBButton;
class WorkbenchScrollView;

/// The page after a cleaning run: the outcome of the batch the run wrote (or the two counters when it wrote none),
/// the three figures, where the items went, the items that were not cleaned, and the ways onward. It only reads the
/// model and calls four of its actions.
class SpaceCleaningCompletionView final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningCompletionView(SpaceCleaningModel &model, QWidget *parent = nullptr);

    /// Reads the model again: report and action row.
    void synchronize();

    WorkbenchScrollView *scroll() const { return m_scroll; }
    /// The first enabled action of the action row, in its order ("恢复本次项目" when shown, else "查看清理记录").
    QWidget *firstAction() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Report;
    void rebuildActions();

    SpaceCleaningModel &m_model;
    WorkbenchScrollView *m_scroll = nullptr;
    Report *m_report = nullptr;
    QWidget *m_actions = nullptr;
    QString m_actionsKey;
};

} // namespace QuorvelDarireri
