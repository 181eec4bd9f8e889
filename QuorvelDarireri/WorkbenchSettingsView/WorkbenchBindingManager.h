#pragma once

#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace QuorvelDarireri {

class WBButton;
class WorkbenchBindingManagerRow;
class WorkbenchBindingPresence;
class WorkbenchDarireriSettingsModel;
class WorkbenchDialogFrame;
struct WorkbenchBindingInspection;
template <typename Item> class WorkbenchItemModalPresenter;

/// The key whose binding editor the manager shows; opening another key replaces the editor.
struct WorkbenchBindingRequest
{
    std::string id;
    friend bool operator==(const WorkbenchBindingRequest &, const WorkbenchBindingRequest &) = default;
};

/// The content of the in-window modal "按键绑定": the 38 launcher keys in keyboard order, what each opens, and a
/// button that opens the key's binding editor as a second dialog stacked above it. The manager changes no binding
/// itself; its rows follow the settings model's configuration. The launcher settings section presents it;
/// `dismiss` closes the dialog. Identifier "qz.modal.darireri.bindings".
class WorkbenchBindingManager : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMaximumBodyHeight = 380;
    static constexpr double kEditorWidth = 470;

    WorkbenchBindingManager(WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss,
                            WorkbenchBindingInspection *inspection = nullptr, QWidget *parent = nullptr);
    ~WorkbenchBindingManager() override;

    /// Opens the editor of a key (nothing for a text that is not one of the 38 keys); clears the model's error.
    void open(const std::string &key);
    /// Leaves the manager for the launcher panel's own binding form of the key, preset to `kind`.
    void openAdvanced(const std::string &key, ZazovoruVoda::TargetKind kind);

    /// The key whose editor is open.
    std::optional<std::string> editingKey() const;
    /// The open editor, if it is built.
    WorkbenchBindingEditor *editor() const { return m_editor; }
    const std::vector<WorkbenchBindingManagerRow *> &rows() const { return m_rows; }
    WorkbenchBindingManagerRow *row(const std::string &key) const;
    WorkbenchDialogFrame *frame() const { return m_frame; }
    /// "38 个键位 · 已绑定 " and the number of bound keys.
    QLabel *countLabel() const { return m_count; }
    WBButton *doneButton() const { return m_done; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void configurationChanged();
    void appeared();
    void disappeared();
    void closeEditor();

    QPointer<WorkbenchDarireriSettingsModel> m_model;
    std::function<void()> m_dismiss;
    WorkbenchBindingInspection *m_inspection = nullptr;
    WorkbenchDialogFrame *m_frame = nullptr;
    std::vector<WorkbenchBindingManagerRow *> m_rows;
    QLabel *m_count = nullptr;
    WBButton *m_done = nullptr;
    WorkbenchItemModalPresenter<WorkbenchBindingRequest> *m_editing = nullptr;
    QPointer<WorkbenchBindingEditor> m_editor;
    WorkbenchBindingPresence *m_presence = nullptr;
};

} // namespace QuorvelDarireri
