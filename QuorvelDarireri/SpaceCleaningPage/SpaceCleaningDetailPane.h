#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace QuorvelDarireri {

class SpaceCleaningModel;
class SpaceCleaningBottomFade;
class WBButton;
class WBCheckbox;
class WorkbenchScrollView;

/// The detail pane of one result: the header with the collapse button, the scrolling facts of the item (identity,
/// path, sizes, modification time, why it is in its group, the size section of a protected development folder, the
/// test-purpose button or the inline declaration, the closing note) and the preview and file-manager actions. It
/// keeps nothing but what it last drew: every value is the model's, every control calls the model. The scrolling
/// part is made again for every item (so a new item starts at the top) and whenever what it shows changes.
class SpaceCleaningDetailPane final : public QWidget
{
    Q_OBJECT

public:
    /// How far the bottom of the scrolling part fades out.
    static constexpr int kFadeHeight = 20;

    explicit SpaceCleaningDetailPane(SpaceCleaningModel &model, QWidget *parent = nullptr);

    /// Shows `item` as the model has it now; `confirming` while the cleanup confirmation is open.
    void synchronize(const CleaningItemDisplay &item, const QTimeZone &zone, bool confirming);
    const std::optional<CleaningItemDisplay> &item() const { return m_item; }

    WorkbenchScrollView *scrollArea() const { return m_scroll; }
    /// The fade at the foot of the scrolling part.
    SpaceCleaningBottomFade *fade() const { return m_fade; }
    WBButton *collapseButton() const { return m_collapse; }
    WBButton *previewButton() const { return m_preview; }
    WBButton *revealButton() const { return m_reveal; }
    /// Whether the declaration of this item is open (the model's dialog is its `purpose`).
    bool declarationOpen() const;
    /// The texts of the facts block, in order, as label and value.
    QString factValue(const QString &label) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeContent(const CleaningItemDisplay &item, const QTimeZone &zone, bool confirming);
    QWidget *sizeSection(const CleaningItemDisplay &item);
    QWidget *declaration(const CleaningItemDisplay &item);
    /// Once the event loop turns, scrolls the declaration to the bottom edge, unless the trigger changed meanwhile.
    void scheduleScrollToDeclaration();
    QString stateKey(const CleaningItemDisplay &item, const QTimeZone &zone, bool confirming) const;

    SpaceCleaningModel &m_model;
    std::optional<CleaningItemDisplay> m_item;
    QString m_key;
    bool m_lastDeclarationOpen = false;
    bool m_everShown = false;
    int m_scrollRequest = 0;
    QWidget *m_header = nullptr;
    WBButton *m_collapse = nullptr;
    WorkbenchScrollView *m_scroll = nullptr;
    SpaceCleaningBottomFade *m_fade = nullptr;
    QWidget *m_actions = nullptr;
    WBButton *m_preview = nullptr;
    WBButton *m_reveal = nullptr;
    std::vector<std::pair<QString, QString>> m_facts;
    /// The control that took the keyboard over in content made anew, brought into view once it is laid out.
    QPointer<QWidget> m_keptInView;
};

} // namespace QuorvelDarireri
