#pragma once

#include "QuorvelDarireri/Editors/BindingTargetChoice.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace QuorvelDarireri {

class ActionButton;
class BindingForm;
class DarireriPanelOwner;
class SoftSurface;
class TargetChoiceRow;

/// The binding form's filter and list of candidate targets (applications or Shortcuts): typing narrows the list,
/// Up and Down move the keyboard outline through it, Return or a click picks an entry through the form. Empty, it
/// says why ("正在发现应用…", "暂无快捷指令", "没有匹配的目标").
class TargetChoiceList final : public BindingTargetChoice
{
    Q_OBJECT

public:
    static constexpr int kFilterHeight = 30;
    static constexpr int kListTop = 40;
    static constexpr int kApplicationListHeight = 318;
    static constexpr int kShortcutListHeight = 276;

    /// A child of `form`, `width` wide (the form's width − 24), for the form's kind (application or Shortcuts).
    TargetChoiceList(BindingForm &form, DarireriPanelOwner &owner, int width);

    int rowHeight() const;
    const std::vector<ZazovoruVoda::LaunchTarget> &choices() const { return m_choices; }
    QLineEdit *filterLineEdit() const { return m_filter; }
    QScrollArea *listScroll() const { return m_scroll; }
    /// The rows, top to bottom (none while a message shows).
    QList<TargetChoiceRow *> rows() const;
    /// The message the list shows instead of rows, or empty.
    QString messageText() const;
    ActionButton *retryButton() const { return m_retryButton; }

    // BindingTargetChoice
    QWidget *filterField() const override;
    QString filterText() const override;
    void reloadChoiceList() override;
    void setChoices(std::vector<ZazovoruVoda::LaunchTarget> choices) override;
    void showListMessage(const QString &message) override;
    const std::vector<ZazovoruVoda::LaunchTarget> &filteredChoices() const override { return m_filtered; }
    int focusedChoice() const override { return m_focused; }
    void moveFocusedChoice(int delta) override;
    void markChosen(const std::string &identityKey) override;
    QWidget *keyboardSelectedRow() const override;
    bool ownsListFocus(const QWidget *view) const override;

    /// The Shortcuts load failed: "暂时无法读取快捷指令" and a "重试" button (replacing an earlier one) that runs
    /// `retry`.
    void showLoadFailure(std::function<void()> retry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filterTextChanged();
    /// The centred line in the list; an alert (a failure) is said at once while the focus stays in the filter.
    void showMessage(const QString &text, int y, bool alert = false);
    void clearList();
    void chooseFocused();
    bool ownerAlive() const;

    BindingForm &m_form;
    DarireriPanelOwner &m_owner;
    QPointer<QObject> m_ownerGuard;
    ZazovoruVoda::TargetKind m_kind;
    std::vector<ZazovoruVoda::LaunchTarget> m_choices;
    std::vector<ZazovoruVoda::LaunchTarget> m_filtered;
    int m_focused = 0;
    QLineEdit *m_filter = nullptr;
    SoftSurface *m_surface = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_choicesView = nullptr;
    QPointer<QLabel> m_message;
    QPointer<ActionButton> m_retryButton;
};

} // namespace QuorvelDarireri
