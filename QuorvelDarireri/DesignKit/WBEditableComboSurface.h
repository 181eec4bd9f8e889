#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"

#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;

namespace QuorvelDarireri {

class WBEditableComboSurface;

/// The text entry of the editable combo. "Editing" means it holds the keyboard focus of its window (a focus loss
/// only because another window became active, such as the combo's own choice list, does not end editing). A press
/// that begins editing also opens the list, as a press anywhere on a drop-down does; a press while editing places
/// the cursor.
class WBComboTextField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit WBComboTextField(QWidget *parent = nullptr);

    bool isEditing() const { return m_editing; }
    /// Run by Down Arrow; the surface installs one that clicks its button.
    std::function<void()> openChoices;

Q_SIGNALS:
    void editingBegan();
    void editingEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class WBEditableComboSurface;
    WBEditableComboSurface *surface() const;
    bool m_editing = false;
    bool m_began = false;
    // The focus came with the press being handled: the press began this editing session.
    bool m_focusedByPress = false;
    // The last editing ended because a press elsewhere took the focus (a click on a dialog's confirming button).
    bool m_endedByPress = false;
};

/// The pop-up button under the whole combo: it draws the box and the chevron (never a title; the text field shows
/// the value) and holds the list of values.
class WBComboMenuButton final : public WBPopUpButton
{
    Q_OBJECT

public:
    explicit WBComboMenuButton(QWidget *parent = nullptr);

    bool fieldFocused() const { return m_fieldFocused; }
    void setFieldFocused(bool focused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_fieldFocused = false;
};

/// A text entry with a list of allowed values: one rounded box with a text field, a unit label and a chevron that
/// opens the list. The owner supplies the values, the current value and `commitValue`, which decides whether a
/// typed or chosen value is taken; the combo never keeps a value its owner refused.
class WBEditableComboSurface final : public QWidget
{
    Q_OBJECT

public:
    explicit WBEditableComboSurface(QWidget *parent = nullptr);

    /// Applies the owner's state; call it on every change of the owner. While the user is typing the typed text
    /// stays untouched.
    void configure(const QString &title, const QString &selection, const QStringList &options, const QString &suffix,
                   const ThemePalette &palette, bool enabled);
    /// Asks the owner to take a value; answers whether it did. Refuses everything until the owner installs one.
    std::function<bool(const QString &)> commitValue = [](const QString &) { return false; };
    /// Commits the text the field shows (trimmed); true when the owner accepted it. A refusal puts the last
    /// accepted value back.
    bool commitTypedValue();
    /// A value was chosen in the list.
    void choseOption();

    /// Before a dialog confirms: takes in or refuses the text still typed in a focused combo of `window`. True when
    /// no combo of it is being edited or the typed text was accepted (the combo then gives up the focus); false,
    /// with a beep, when the text was refused (the field shows the last accepted value and keeps the focus).
    static bool commitPendingEdit(QWidget *window);

    WBComboTextField *field() const { return m_field; }
    WBComboMenuButton *choices() const { return m_choices; }
    QLabel *unit() const { return m_unit; }
    QString acceptedValue() const { return m_acceptedValue; }
    QStringList values() const { return m_values; }

    QSize sizeHint() const override { return {90, 32}; }
    QSize minimumSizeHint() const override { return {0, 32}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class WBComboTextField;
    /// Escape while editing: reverts pending text and answers true (consumed), or answers false.
    bool revertPendingText();
    /// Editing ended: commits the typed text; a refusal caused by a press elsewhere is kept until that click is over.
    void endEditing();
    void layoutParts();

    WBComboMenuButton *m_choices = nullptr;
    WBComboTextField *m_field = nullptr;
    QLabel *m_unit = nullptr;
    QString m_acceptedValue;
    QStringList m_values;
};

} // namespace QuorvelDarireri
