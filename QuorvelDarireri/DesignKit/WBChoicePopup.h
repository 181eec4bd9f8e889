#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopupWindow.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;

namespace QuorvelDarireri {

class WBChoicePopup;

/// One row of the choice list: a check mark when it was the selected item, the title, and an accent wash while it
/// is the keyboard or hover row or is pressed.
class WBChoiceRow final : public ClickableButton
{
    Q_OBJECT

public:
    WBChoiceRow(const QString &title, const ThemePalette &palette, bool chosen, bool enabled,
                std::function<void()> commit, std::function<void()> hover, QWidget *parent);

    QString title() const { return m_title; }
    bool chosen() const { return m_chosen; }
    bool active() const { return m_active; }
    void setActive(bool active);
    /// Pressed.
    bool isHighlighted() const { return isDown(); }
    void setPalette(const ThemePalette &palette);
    /// The row's action: runs `commit`.
    void pick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    QString m_title;
    ThemePalette m_palette;
    bool m_chosen = false;
    bool m_active = false;
    std::function<void()> m_commit;
    std::function<void()> m_hover;
};

/// The list a `WBPopUpButton` opens instead of a system menu: a frameless pop-up window of the button's window
/// (`WorkbenchPopupWindow`) next to its button with one row per menu item, keyboard navigation and type-to-select. It
/// serves one opening: once dismissed it is never shown again (it deletes itself).
class WBChoicePopup final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 28;
    static constexpr int kMaximumHeight = 288;
    /// The widest a list grows for its titles; a wider field still gets a list as wide as itself.
    static constexpr int kMaximumWidth = 440;
    /// A pause longer than this starts type-to-select over.
    static constexpr double kTypingPauseSeconds = 0.8;

    explicit WBChoicePopup(WBPopUpButton *anchor);
    ~WBChoicePopup() override;

    /// Places the list below (or above) its button, shows it, makes it the active window and starts watching for
    /// clicks and scrolls outside it. Nothing without a living anchor.
    void present();
    /// Closes the list once, without committing anything.
    void dismiss();
    /// Commits row `index`: closes the list, selects the item in the button and sends the button's action.
    void choose(int index);
    void activateRow(int index);
    void moveActive(int delta);
    /// Rebuilds the look when the button's appearance changed while open.
    void refreshPalette();
    /// Type-to-select with the given characters, at `uptimeSeconds` of a monotonic clock.
    void typeToSelect(const QString &characters, double uptimeSeconds);
    /// The button is going away: the list forgets it before closing.
    void releaseAnchor() { m_anchor = nullptr; }

    WBPopUpButton *anchor() const { return m_anchor.data(); }
    const QList<WBPopUpItem> &items() const { return m_items; }
    const std::vector<WBChoiceRow *> &rows() const { return m_rows; }
    int current() const { return m_current; }
    bool isDismissing() const { return m_dismissing; }
    const ThemePalette &themePalette() const { return m_palette; }
    QScrollArea *scroller() const { return m_scroller; }
    QString typed() const { return m_typed; }
    /// Made as a see-through window (a compositor runs, `Palette::translucentWindows()`); otherwise opaque and cut
    /// to its rounded shape.
    bool translucent() const { return m_translucent; }
    /// The glass the list is drawn on: a panel surface sampling what lies behind its window, in the palette of its
    /// button (`themePalette()`).
    static WorkbenchMaterialSurface material();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void scrollToRow(int index);
    /// Tells assistive technology that the row the keys are on is the focus.
    void announceKeyboardRow();
    bool belongsToList(QObject *object) const;

    QPointer<WBPopUpButton> m_anchor;
    QList<WBPopUpItem> m_items;
    ThemePalette m_palette;
    QScrollArea *m_scroller = nullptr;
    QWidget *m_list = nullptr;
    std::vector<WBChoiceRow *> m_rows;
    int m_current = 0;
    bool m_watching = false;
    bool m_dismissing = false;
    /// The keyboard went to the trigger's window with the pointer over the trigger: the press is on its way
    /// (`WorkbenchPopupWindow::keyboardWentToAnchor`).
    bool m_awaitingAnchorPress = false;
    bool m_translucent = false;
    QString m_typed;
    double m_lastTyped = -1e9;
    WorkbenchPopupWindow::OutsidePress m_outsidePress;
};

} // namespace QuorvelDarireri
