#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;

namespace QuorvelDarireri {

class WBButton;
class WorkbenchDialogBody;

/// The standard dialog layout: a title row (the title at 15 points, medium, and a close button), a scrolling body
/// (`WorkbenchDialogBody`), a separator and a row of actions. The title row and the actions stay put while a long
/// body scrolls between them. It draws no background: the modal host lays the panel surface and the shadow
/// under it. Everything in it reads in the palette's ink colour; the title is also its accessible name.
class WorkbenchDialogFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDefaultMaximumBodyHeight = 480;
    static constexpr int kTitlePixelSize = 15;
    static constexpr int kCloseButtonSize = 32;

    /// `dismiss` runs on the close button. The frame takes ownership of `content` and of the `actions`, which are
    /// laid out left to right with 8 points between them; where they sit is theirs to say (a stretch first puts
    /// them at the trailing edge: pass nullptr for one).
    WorkbenchDialogFrame(const QString &title, std::function<void()> dismiss, QWidget *content,
                         const QList<QWidget *> &actions = {}, double maximumBodyHeight = kDefaultMaximumBodyHeight,
                         QWidget *parent = nullptr);
    ~WorkbenchDialogFrame() override;

    QString title() const { return m_title; }
    /// Names the dialog anew (a check that has found what it looked at): the title row, the accessible name and the
    /// close button's name follow.
    void setTitle(const QString &title);
    WorkbenchDialogBody *body() const { return m_body; }
    WBButton *closeButton() const { return m_close; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QHBoxLayout *actionsLayout() const { return m_actions; }
    /// The title row (title, close button) and the actions row, each a container of its own.
    QWidget *header() const { return m_header; }
    QWidget *footer() const { return m_footer; }
    /// Appends a view to the actions row; nullptr appends a flexible space.
    void addAction(QWidget *action);
    /// Puts `mark` (a brand mark or a symbol) before the title, 12 points from it; the frame takes ownership.
    void setLeadingMark(QWidget *mark);
    /// The button Return and Enter press while it is enabled (the dialog's default action), unless the focus stands
    /// on another push button of the dialog, which the key presses instead, as in any dialog. A switch or a check
    /// box is no push button: Return there is the default action's.
    void setDefaultButton(QAbstractButton *button) { m_default = button; }
    QAbstractButton *defaultButton() const { return m_default.data(); }
    /// Makes the action row's primary button (the primary workbench style marks a dialog's default action) the
    /// default button; the last one when there are several, none when there is none.
    void setDefaultToPrimaryAction();
    /// The button Escape presses while it is enabled (the dialog's cancel action); without one, Escape goes on to
    /// the modal host, which asks the dialog to close.
    void setCancelButton(QAbstractButton *button) { m_cancel = button; }
    /// Whether the dialog holds edits not yet saved. While it answers true, Escape drops nothing: it runs the close
    /// control's action, whose dialog asks whether to discard them, as a click on the backdrop does.
    void setUnsavedEdits(std::function<bool()> hasUnsavedEdits) { m_unsavedEdits = std::move(hasUnsavedEdits); }
    bool hasUnsavedEdits() const { return m_unsavedEdits && m_unsavedEdits(); }
    /// The frame's own keys (Return for the default, Escape for the cancel or the question over unsaved edits), for
    /// a dialog around the frame that is handed a key itself; answers whether the key was taken.
    bool takeKey(QKeyEvent *event);
    /// The default-button rule of `takeKey` for a sheet that draws its own chrome instead of a frame: a plain Return
    /// or Enter inside `dialog` presses the focused push button of `dialog`, else `defaultButton` while it is
    /// enabled and shown; answers whether the key was taken.
    static bool pressDefault(QWidget *dialog, QAbstractButton *defaultButton, QKeyEvent *event);
    /// The control the dialog opens with the focus on, in place of its first field or control (a confirmation
    /// whose Return must confirm at once stands on its default button).
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }
    QWidget *initialFocus() const { return m_initialFocus; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyInk();
    /// Focus a control of the dialog lost by being hidden or disabled (a form made again around a clicked box, a
    /// form disabled while it works) goes to the next control Qt finds, the close button or the page beneath;
    /// the frame holds it and hands it back once the control, the one that took its place or the body is there.
    void focusMoved(QWidget *old, QWidget *now);
    void scheduleFocusReturn();
    void returnFocus();
    QWidget *focusReturnTarget() const;

    QString m_title;
    QPointer<QWidget> m_content;
    QPointer<QAbstractButton> m_default;
    QPointer<QAbstractButton> m_cancel;
    std::function<void()> m_dismiss;
    std::function<bool()> m_unsavedEdits;
    QPointer<QWidget> m_initialFocus;
    /// The control that lost the focus without a step of the person's, and what it was (its kind and name), to
    /// find the control made in its place.
    QPointer<QWidget> m_displaced;
    QString m_displacedIdentity;
    bool m_holdsFocus = false;
    /// Turns of the event loop the control that took the lost one's place is waited for.
    static constexpr int kReturnTries = 3;
    int m_returnTries = 0;
    bool m_returnPending = false;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_header = nullptr;
    QHBoxLayout *m_titleRow = nullptr;
    WBButton *m_close = nullptr;
    WorkbenchDialogBody *m_body = nullptr;
    QWidget *m_footer = nullptr;
    QHBoxLayout *m_actions = nullptr;
};

} // namespace QuorvelDarireri
