#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace QuorvelDarireri {

class ActionButton;
class DarireriPanelOwner;
class TargetChoiceRow;

/// The binding form's filter and list of candidate targets (applications or Shortcuts): typing narrows the list,
/// Up and Down move the keyboard focus through it, Return or a click picks an entry. The form lays it out at
/// (12, 60) with the list 40 points below the filter, and is told of every pick through `chosen`.
class BindingTargetChoice : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFilterHeight = 30;
    static constexpr int kListTop = 40;
    static constexpr int kApplicationListHeight = 318;
    static constexpr int kShortcutListHeight = 276;

    /// `kind` is the application or the Shortcuts kind; `width` the list's width (form width − 24).
    BindingTargetChoice(DarireriPanelOwner &owner, ZazovoruVoda::TargetKind kind, int width,
                        std::optional<ZazovoruVoda::LaunchTarget> selected, QWidget *parent = nullptr);

    ZazovoruVoda::TargetKind kind() const { return m_kind; }
    int rowHeight() const;

    const std::optional<ZazovoruVoda::LaunchTarget> &selectedTarget() const { return m_selected; }
    const std::vector<ZazovoruVoda::LaunchTarget> &choices() const { return m_choices; }
    const std::vector<ZazovoruVoda::LaunchTarget> &filteredChoices() const { return m_filtered; }
    int focusedChoice() const { return m_focused; }

    QLineEdit *filterField() const { return m_filter; }
    QString filterText() const;
    QScrollArea *listScroll() const { return m_scroll; }
    /// The rows, top to bottom (none while a message shows).
    QList<TargetChoiceRow *> rows() const;
    /// The row marked as keyboard-focused, if any (the form's focus order takes it).
    TargetChoiceRow *focusedRow() const;
    /// The message the list shows instead of rows ("没有匹配的目标" ...), or empty.
    QString messageText() const;
    ActionButton *retryButton() const { return m_retryButton; }

    /// Rebuilds the candidates (applications: from the owner's index), filters them, keeps the focused entry and
    /// makes the rows anew.
    void reloadChoiceList();
    /// The Shortcuts read from the tool; the list orders them by name.
    void setChoices(std::vector<ZazovoruVoda::LaunchTarget> choices);
    /// Makes `target` the selection and marks its row. `chosen` then tells the form (which saves at once for an
    /// application); a Shortcuts list reloads.
    void choose(const ZazovoruVoda::LaunchTarget &target);
    /// Moves the keyboard focus by `delta` entries, clamped, and scrolls the focused row into view.
    void moveFocus(int delta);

    /// Up, Down and Return while the filter or a row has the focus; answers whether the press was taken.
    bool handleEditorKeyDown(const QKeyEvent &event);

    /// The Shortcuts load is running: "正在读取快捷指令…", no choices.
    void showLoading();
    /// The Shortcuts load failed: "暂时无法读取快捷指令" and a "重试" button that runs `retry`.
    void showLoadFailure(std::function<void()> retry);

    /// A pick: the target, and whether it differs from the previous selection (the form then empties the alias).
    std::function<void(const ZazovoruVoda::LaunchTarget &, bool differs)> chosen;
    /// The filter text changed (the list is already reloaded): the form clears its error and updates "保存".
    std::function<void()> filterEdited;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filterTextChanged();
    void showMessage(const QString &text, int y);
    void clearList();
    void scrollToFocusedRow();
    bool ownerAlive() const;

    DarireriPanelOwner &m_owner;
    QPointer<QObject> m_ownerGuard;
    ZazovoruVoda::TargetKind m_kind;
    std::optional<ZazovoruVoda::LaunchTarget> m_selected;
    std::vector<ZazovoruVoda::LaunchTarget> m_choices;
    std::vector<ZazovoruVoda::LaunchTarget> m_filtered;
    int m_focused = 0;
    QLineEdit *m_filter = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_choicesView = nullptr;
    QPointer<QLabel> m_message;
    QPointer<ActionButton> m_retryButton;
};

} // namespace QuorvelDarireri
