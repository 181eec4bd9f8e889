#pragma once

#include "QuorvelDarireri/DesignKit/ClickablePopUpButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class WBChoicePopup;

/// One row of a pop-up button's menu.
struct WBPopUpItem
{
    QString title;
    bool enabled = true;
    /// Shown with a check mark.
    bool on = false;

    friend bool operator==(const WBPopUpItem &, const WBPopUpItem &) = default;
};

/// The look of the closed control.
struct WBSelectTrigger
{
    enum class Kind { symbol, standard };
    Kind kind = Kind::standard;
    /// Symbol name for `symbol`.
    QString symbolName;
    /// With `symbol`: the selected title follows the icon.
    bool showsValue = false;

    static WBSelectTrigger standard() { return {}; }
    static WBSelectTrigger symbol(const QString &name, bool showsValue) { return {Kind::symbol, name, showsValue}; }
    friend bool operator==(const WBSelectTrigger &, const WBSelectTrigger &) = default;
};

/// The kit's pop-up button: a 32 px high face drawn in the workbench look that, instead of a system menu, opens
/// its own list window (`WBChoicePopup`). It owns at most one open list and emits `activated` when the list commits
/// a row (the action sent to its target). The menu is the combo box's model; the combo box's own pop-up, wheel and
/// key selection never run.
class WBPopUpButton : public ClickablePopUpButton
{
    Q_OBJECT

public:
    /// A button with this property true is heard by its own accessible name even in a settings row, whose title
    /// otherwise names it: for a choice whose own title says more than the row's (the row "大小", the choice
    /// "组件大小").
    static constexpr const char *kNamedByOwnTitleProperty = "quorvelNamedByOwnTitle";

    explicit WBPopUpButton(QWidget *parent = nullptr, ButtonCursorPolicy *policy = nullptr);
    ~WBPopUpButton() override;

    // The menu.
    QList<WBPopUpItem> items() const;
    void addItem(const QString &title);
    void removeAllItems();
    void setItemEnabled(int index, bool enabled);
    void setItemOn(int index, bool on);
    QStringList itemTitles() const;
    /// -1 when nothing is selected.
    int indexOfSelectedItem() const { return currentIndex(); }
    void selectItem(int index);
    /// Empty when nothing is selected.
    QString titleOfSelectedItem() const;

    virtual WBChoicePopup *choicePanel() const;
    virtual void setChoicePanel(WBChoicePopup *panel);
    /// Where keyboard focus returns when the list closes; none means the button itself.
    virtual QWidget *choiceReturnTarget() const;
    virtual void setChoiceReturnTarget(QWidget *target);
    /// The global frame of the list while it is visible.
    virtual std::optional<QRect> choicePanelFrame() const;
    /// Opens the list, or closes it when it is open; nothing when disabled or without items.
    virtual void openChoices();
    /// The pop-up button's "perform click".
    void performClick() { openChoices(); }
    /// The combo box's pop-up is this list.
    void showPopup() override { openChoices(); }
    void hidePopup() override {}

    virtual ZazovoruVoda::DarireriTheme workbenchTheme() const { return m_workbenchTheme; }
    virtual void setWorkbenchTheme(ZazovoruVoda::DarireriTheme theme);
    virtual double interfaceOpacity() const { return m_interfaceOpacity; }
    virtual void setInterfaceOpacity(double opacity);
    virtual bool interfaceLight() const { return m_interfaceLight; }
    virtual void setInterfaceLight(bool light);
    virtual ZazovoruVoda::DarireriAppearance artwork() const { return m_artwork; }
    /// Changing it while the list is open repaints the list in the new look.
    virtual void setArtwork(ZazovoruVoda::DarireriAppearance artwork);
    virtual bool showsBorder() const { return m_showsBorder; }
    virtual void setShowsBorder(bool shows);
    virtual WBSelectTrigger trigger() const { return m_trigger; }
    virtual void setTrigger(const WBSelectTrigger &trigger);
    virtual bool reduceMotion() const { return m_reduceMotion; }
    virtual void setReduceMotion(bool reduce);
    virtual bool hovering() const { return m_hovering; }
    virtual void setHovering(bool hovering);
    virtual double feedbackOpacity() const { return m_feedbackOpacity; }
    virtual void setFeedbackOpacity(double opacity);
    /// Whether the feedback animation is running.
    bool feedbackAnimating() const { return m_feedbackTimer.isActive(); }
    /// Pressed look (the pop-up button's highlight).
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    /// Moves the fill towards 0.14 (pressed), 0.08 (hovered or list open) or 0, in 12 eased 15 ms steps unless
    /// Reduce Motion is on or the button is not shown.
    virtual void refreshFeedback();

    /// The control's accessible value (the selected title, or "未选择"); Qt widgets have no value of their own,
    /// so it is also published as the accessible description.
    QString accessibleValue() const { return m_accessibleValue; }
    void setAccessibleValue(const QString &value);

    /// The palette built from the four look fields.
    ThemePalette themePalette() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The natural width of the face: the widest title plus room for the padding and the chevron.
    int naturalCellWidth() const;

Q_SIGNALS:
    /// A row of the list was committed.
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

    /// Draws the box (fill, feedback, border) shared by the subclasses' faces.
    void paintBox(QPainter &painter, const ThemePalette &palette) const;
    /// Strokes the accent ring inside the edge while the keyboard, not a click, gave the control the focus.
    void paintKeyboardRing(QPainter &painter, const ThemePalette &palette) const;

private:
    void feedbackStep();
    void leaveWindow();

    QPointer<WBChoicePopup> m_choicePanel;
    QPointer<QWidget> m_choiceReturnTarget;
    ZazovoruVoda::DarireriTheme m_workbenchTheme = ZazovoruVoda::DarireriTheme::arWorld;
    double m_interfaceOpacity = 0.7;
    bool m_interfaceLight = false;
    ZazovoruVoda::DarireriAppearance m_artwork = ZazovoruVoda::DarireriAppearance::system;
    bool m_showsBorder = true;
    WBSelectTrigger m_trigger;
    bool m_reduceMotion = false;
    bool m_hovering = false;
    bool m_highlighted = false;
    double m_feedbackOpacity = 0;
    QString m_accessibleValue;

    // The feedback task: 12 steps from start to target.
    QTimer m_feedbackTimer;
    double m_feedbackStart = 0;
    double m_feedbackTarget = 0;
    int m_feedbackStep = 0;
};

} // namespace QuorvelDarireri
