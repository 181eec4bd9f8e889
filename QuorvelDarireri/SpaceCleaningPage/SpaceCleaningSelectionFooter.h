#pragma once

#include <QWidget>

class QCheckBox;

namespace QuorvelDarireri {

class SpaceCleaningModel;
class WBButton;
class WBCheckbox;
class WorkbenchAccessibleMarker;

/// The selection footer of the results page: the selection summary with its restore note and actions, the method
/// selector, the remember checkbox and the cleanup button; while the cleanup confirmation is open, the
/// confirmation panel in their place. Its arrangement follows the page's measured width: wide (summary beside the
/// method actions), narrow (stacked), and the method actions on one line or two.
class SpaceCleaningSelectionFooter final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningSelectionFooter(SpaceCleaningModel &model, QWidget *parent = nullptr);

    /// Reads the model again for the page's `availableWidth` and `isConfirming`.
    void synchronize(double availableWidth, bool confirming);
    /// The height the footer takes in its current arrangement.
    int idealHeight() const;
    bool isWide() const { return m_wide; }
    bool methodActionsOnOneLine() const { return m_oneLine; }
    QString summaryText() const { return m_summary; }
    QString restoreNote() const { return m_note; }
    WBButton *cleanupButton() const { return m_cleanup; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange();

    SpaceCleaningModel &m_model;
    bool m_confirming = false;
    bool m_wide = true;
    bool m_oneLine = true;
    double m_cleanupWidth = 144;
    double m_actionsWidth = 440;
    QString m_summary;
    QString m_note;
    bool m_noteWarns = false;
    QWidget *m_summaryBox = nullptr;
    WBButton *m_viewSelected = nullptr;
    WBButton *m_clearSelection = nullptr;
    QWidget *m_methodActions = nullptr;
    QWidget *m_methodSelector = nullptr;
    WBButton *m_trash = nullptr;
    WBButton *m_permanent = nullptr;
    WBCheckbox *m_remember = nullptr;
    WBButton *m_cleanup = nullptr;
    // The confirmation panel.
    QWidget *m_confirmation = nullptr;
    QString m_confirmTitle;
    QString m_confirmBytes;
    QString m_confirmDescription;
    QString m_painted;
    WBCheckbox *m_acknowledge = nullptr;
    WorkbenchAccessibleMarker *m_noteText = nullptr;
    WorkbenchAccessibleMarker *m_confirmTitleText = nullptr;
    WorkbenchAccessibleMarker *m_confirmBytesText = nullptr;
    WorkbenchAccessibleMarker *m_confirmDescriptionText = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_confirm = nullptr;
};

} // namespace QuorvelDarireri
