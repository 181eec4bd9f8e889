#pragma once

#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/Editors/DiscardConfirmation.h"
#include "QuorvelDarireri/NativeViews/CardView.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <QList>
#include <QPointer>
#include <optional>
#include <string>

class QKeyEvent;
class QLabel;

namespace QuorvelDarireri {

class ActionButton;
class DarireriEditing;
class DarireriPanelOwner;
class HotKeyRecorder;
class ShadeView;

/// The card in which the user sets, replaces or clears one bound key's own global shortcut. It edits a pending
/// value only; "保存" hands it to the controller, which stores it and registers the global shortcuts.
class BindingHotKeyForm : public CardView, public DarireriEditorCard
{
    Q_OBJECT

public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 198;

    /// Starts from the key's explicit shortcut (one only inherited from the shared prefix does not count), and
    /// records at once when there is none.
    BindingHotKeyForm(DarireriPanelOwner &owner, DarireriEditing &host, std::string key, QWidget *parent = nullptr);

    const std::string &key() const { return m_key; }
    const std::optional<ZazovoruVoda::BindingHotKey> &value() const { return m_value; }
    const std::optional<ZazovoruVoda::BindingHotKey> &originalValue() const { return m_originalValue; }
    HotKeyRecorder *recorder() const { return m_recorder; }
    QLabel *errorLabel() const { return m_errorLabel; }
    /// The error line shows a failure (in the danger colour) rather than a hint or a success note.
    bool showsFailure() const { return m_showsFailure; }
    ShadeView *confirmation() const { return m_confirmation.shade; }

    /// A key press offered by the controller before anything else; answers whether it was taken.
    bool handleKeyDown(const QKeyEvent &event);
    /// Takes a captured combination into the pending value when it is valid, else says why and keeps recording.
    void record(const ZazovoruVoda::BindingHotKey &combination);
    /// "清除": no shortcut pending (a following "保存" removes the key's shortcut).
    void clear();
    /// "保存": stores the pending value through the controller; closes on success. Answers whether it stored.
    bool save();
    bool hasUnsavedChanges() const override;
    void showDiscardConfirmation();
    /// Removes the confirmation (if shown) and gives the recorder the focus; answers whether one was shown.
    bool dismissConfirmation() override;
    /// While the confirmation shows its two buttons; else close, recorder, "清除", "取消", "保存".
    QList<QWidget *> keyboardControls() const;

    // DarireriEditorCard
    CardView *cardView() override { return this; }
    bool handleCardKeyDown(const QKeyEvent &event) override { return handleKeyDown(event); }
    std::vector<QWidget *> tabFocusViews() const override;
    QWidget *initialFocusView() override;
    bool interceptCloseRequest() override;
    bool saveForQuit() override { return save(); }
    EditorPlacement automaticPlacement() const override { return EditorPlacement::centered; }
    bool isRecordingHotKey() const override;
    bool recordHotKey(const ZazovoruVoda::BindingHotKey &combination) override;

private:
    bool ownerUsable() const;
    void showLine(const QString &text, bool failure);

    DarireriPanelOwner &m_owner;
    DarireriEditing &m_host;
    QPointer<QObject> m_ownerGuard;
    std::string m_key;
    std::optional<ZazovoruVoda::BindingHotKey> m_value;
    std::optional<ZazovoruVoda::BindingHotKey> m_originalValue;
    HotKeyRecorder *m_recorder = nullptr;
    QLabel *m_errorLabel = nullptr;
    bool m_showsFailure = false;
    QList<QPointer<QWidget>> m_normalFocusViews;
    DiscardConfirmation m_confirmation;
};

} // namespace QuorvelDarireri
