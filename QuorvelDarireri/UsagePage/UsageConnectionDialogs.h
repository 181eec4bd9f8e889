#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class UsageCategoryEditor;
class UsageConnectionManagerView;
class WorkbenchModalPresenter;

/// The prompts the sheet "配置用量" hosts over itself, with the view state each is bound to: the manager's discard
/// question, the category editor (opened on the card categories) with its own discard question, and the IPRoyal
/// browser guide with the message of its last action. They keep no connection state: the manager decides.
class UsageConnectionDialogs final : public QObject
{
    Q_OBJECT

public:
    static constexpr double kDiscardWidth = 430;
    static constexpr double kCategoryEditorWidth = 500;
    static constexpr double kCategoryDiscardWidth = 420;
    static constexpr double kBrowserGuideWidth = 560;

    explicit UsageConnectionDialogs(UsageConnectionManagerView &sheet);
    ~UsageConnectionDialogs() override;

    UsageCategoryEditor *categoryEditor() const { return m_categoryEditor.get(); }
    void openCategoryEditor();
    /// Asks first when the open category editor has changes.
    void requestCategoryEditorDismissal();
    bool categoryDiscard() const { return m_categoryDiscard; }
    bool showingBrowserGuide() const { return m_showingBrowserGuide; }
    void setShowingBrowserGuide(bool showing);
    const std::optional<QString> &browserGuideMessage() const { return m_browserGuideMessage; }

    /// Presents exactly the prompts the manager and the view state ask for.
    void synchronize();

private:
    QWidget *discardPrompt();
    QWidget *categoryEditorDialog();
    QWidget *categoryDiscardPrompt();
    QWidget *browserGuide();
    void closeCategoryDiscard(bool dropEditor);
    void showGuideMessage(QString message);

    UsageConnectionManagerView &m_sheet;
    std::unique_ptr<UsageCategoryEditor> m_categoryEditor;
    bool m_categoryDiscard = false;
    bool m_showingBrowserGuide = false;
    std::optional<QString> m_browserGuideMessage;

    WorkbenchModalPresenter *m_discardPresenter = nullptr;
    WorkbenchModalPresenter *m_categoryPresenter = nullptr;
    WorkbenchModalPresenter *m_categoryDiscardPresenter = nullptr;
    WorkbenchModalPresenter *m_guidePresenter = nullptr;
};

} // namespace QuorvelDarireri
