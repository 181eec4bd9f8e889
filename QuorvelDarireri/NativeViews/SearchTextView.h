#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

namespace QuorvelDarireri {

/// An editing command of the search field: what a key stands for, outside an input-method composition.
enum class SearchCommand {
    none,
    submit,
    cancel,
    moveUp,
    moveDown,
    nextField,
    previousField,
    moveLeft,
    moveRight,
    deleteBackward,
    deleteForward,
};

/// The applications view's one-line query input. It decides nothing about searching: it turns what the user and
/// the input method do into four callbacks. Its own rule concerns input-method composition (preedit text): while a
/// composition is open, and for the key that commits it, the input method owns every key, Return, the arrows and
/// Escape included, and none of them reaches `command`. Outside a composition each command reaches `command` once.
class SearchTextView : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchTextView(QWidget *parent = nullptr);

    /// The committed text changed (typing, deleting, pasting, undo, a committed composition); gets the whole text.
    /// Never called while a composition is open, nor for text set by the program.
    std::function<void(const QString &text)> changed;
    /// Anything visible in the field changed, composition updates included.
    std::function<void()> editingChanged;
    /// Offers an editing command (Return, Escape, the four arrows, Tab and Shift Tab, Backspace and Delete); true
    /// means the owner handled it. An unhandled command gets the field's standard behaviour.
    std::function<bool(SearchCommand command)> command;
    /// A mouse press landed on the field; called before the caret moves.
    std::function<void()> clicked;

    /// The launcher's look: no frame or background, the 15-point system font in the palette's ink, 4 points of
    /// vertical text margin, and the accessible name. The owner calls it once after making the field.
    void applyStyle();

    /// Discards an open composition without committing it (the owner clears the query); calls `editingChanged`.
    void unmarkText();

    /// The composition text the input method shows, empty when none is open.
    const QString &preeditText() const { return m_preedit; }
    bool hasMarkedText() const { return !m_preedit.isEmpty(); }

    /// The command a key press stands for, `none` for keys that are plain text input.
    static SearchCommand commandForKey(int key, Qt::KeyboardModifiers modifiers);
    /// A command's name in logs and check output ("submit", "moveDown", …).
    static QString commandName(SearchCommand command);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    /// Whether the key belongs to the input method: a composition is open, or the key is the one that just
    /// committed it (delivered in the same pass of the event loop as the commit).
    bool keyBelongsToInputMethod() const;
    void textEditedByUser(const QString &text);
    void publishComposition();

    QString m_preedit;
    /// Set while the base class handles an input-method event, so that its own edit signal is not reported twice.
    bool m_inInputMethodEvent = false;
    /// Set when a commit ended a composition; cleared at the next pass of the event loop.
    bool m_commitKeyPending = false;
    int m_commitGeneration = 0;
};

} // namespace QuorvelDarireri
