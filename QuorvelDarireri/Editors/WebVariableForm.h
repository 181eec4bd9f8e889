#pragma once

#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/NativeViews/CardView.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QScrollArea;

namespace QuorvelDarireri {

class ActionButton;
class DarireriEditing;
class DarireriPanelOwner;

/// The card that asks for the values of a web binding's address variables before it opens: one field per
/// variable; "打开" fills the template (values percent-encoded) and hands the address to the launch. Every other
/// way of closing hands over none. The completion runs exactly once.
class WebVariableForm : public CardView, public DarireriEditorCard
{
    Q_OBJECT

public:
    static constexpr int kWidth = 330;
    static constexpr int kRowPitch = 62;
    static constexpr int kMaximumListHeight = 310;

    using Completion = std::function<void(std::optional<std::string>)>;

    /// Parses the target's location as an address template; throws `DarireriError` with the template's message
    /// when it is none (the caller then reports it and completes with none).
    WebVariableForm(DarireriPanelOwner &owner, DarireriEditing &host, const ZazovoruVoda::LaunchTarget &target,
                    Completion completion, QWidget *parent = nullptr);
    ~WebVariableForm() override;

    const ZazovoruVoda::WebURLTemplate &urlTemplate() const { return m_template; }
    const QList<QLineEdit *> &fields() const { return m_fields; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QScrollArea *scrollArea() const { return m_scroll; }
    ActionButton *openButton() const { return m_openButton; }
    bool completed() const { return m_completed; }

    /// "打开" and Return in a field: fills the template and completes with the address, or shows why it cannot.
    void submit();
    /// Completes with none unless the form has completed already (the host closes the form another way).
    void completeWithNone();

    // DarireriEditorCard
    CardView *cardView() override { return this; }
    std::vector<QWidget *> tabFocusViews() const override;
    QWidget *initialFocusView() override;
    void cardClosing() override { completeWithNone(); }
    EditorPlacement automaticPlacement() const override { return EditorPlacement::centered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool composing() const;

    DarireriPanelOwner &m_owner;
    DarireriEditing &m_host;
    QPointer<QObject> m_ownerGuard;
    ZazovoruVoda::WebURLTemplate m_template;
    Completion m_completion;
    QList<QLineEdit *> m_fields;
    QList<QPointer<QWidget>> m_tabFocusViews;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_errorLabel = nullptr;
    ActionButton *m_openButton = nullptr;
    bool m_completed = false;
    /// The field whose input-method composition is under way, if any.
    QPointer<QLineEdit> m_composingField;
};

} // namespace QuorvelDarireri
