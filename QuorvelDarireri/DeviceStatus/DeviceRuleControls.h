#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;

namespace QuorvelDarireri {

class WBButton;

/// A label whose colour is a role of the environment's palette, kept in step with look changes.
class DeviceRuleLabel final : public QLabel
{
public:
    using Role = QColor (ThemePalette::*)() const;
    DeviceRuleLabel(const QString &text, double size, Role role, QWidget *parent = nullptr);
    void setRole(Role role);
    /// Draws the one-line text with every digit as wide as the widest (dates and figures that line up).
    void setEqualWidthDigits();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColor();
    Role m_role;
    bool m_equalWidthDigits = false;
};

/// The four small views of the rule editors: a titled field, a number field with unit and error, a help line and
/// the footer with status, cancel and save. They keep no state: the forms hand them the draft's texts and flags.

/// An 11-point title in the text colour over its content (12-point, 32 high), 6 apart, full width.
class DeviceRuleField final : public QWidget
{
    Q_OBJECT

public:
    DeviceRuleField(const QString &title, QWidget *content, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }

private:
    QWidget *m_content;
};

/// A `DeviceRuleField` whose content is a plain text field and its unit on a control surface of radius 8 with a
/// 1-point border (the warning colour at 0.7 while an error shows), and the error wrapped below it.
class DeviceRuleNumberField final : public QWidget
{
    Q_OBJECT

public:
    DeviceRuleNumberField(const QString &title, const QString &value, const QString &unit, std::optional<QString> error,
                          QWidget *parent = nullptr);

    QLineEdit *input() const { return m_input; }
    /// The error line below the input row; hidden while there is no error.
    QLabel *errorLabel() const;
    /// Keeps the room of one error line below the row whether an error shows or not: in a dialog a message coming or
    /// going then neither grows nor moves the dialog, nor the field beside this one. A longer message still takes
    /// the lines it needs.
    void keepErrorRoom();
    QString value() const;
    void setValue(const QString &value);
    const std::optional<QString> &error() const { return m_error; }
    void setError(std::optional<QString> error);
    /// The border colour the input row draws with now.
    QColor borderColor() const;

Q_SIGNALS:
    /// The user typed; the form writes the text into its draft.
    void valueEdited(const QString &value);

private:
    class InputRow;
    InputRow *m_row = nullptr;
    QLineEdit *m_input = nullptr;
    DeviceRuleLabel *m_errorLabel = nullptr;
    QWidget *m_errorRoom = nullptr;
    std::optional<QString> m_error;
};

/// An 11-point help text in the secondary colour, wrapped; as a notice, the same text in a page note.
class DeviceRuleHelp final : public QWidget
{
    Q_OBJECT

public:
    DeviceRuleHelp(const QString &text, bool notice, QWidget *parent = nullptr);
    QString text() const { return m_text; }

private:
    QString m_text;
};

/// The form footer: a faint divider, then the status (warning colour while dirty), "取消" and "保存设置", both
/// enabled only with unsaved changes and no save running.
class DeviceRuleActions final : public QWidget
{
    Q_OBJECT

public:
    DeviceRuleActions(bool dirty, bool saving, const QString &status, QWidget *parent = nullptr);

    /// "正在保存…" while saving; "有未保存的修改" while dirty over a saved status; else the status unchanged.
    static QString statusText(bool dirty, bool saving, const QString &status);

    void setState(bool dirty, bool saving, const QString &status);
    QString shownStatus() const;
    bool statusIsWarning() const { return m_dirty; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *saveButton() const { return m_save; }

Q_SIGNALS:
    void cancelRequested();
    void saveRequested();

private:
    DeviceRuleLabel *m_status = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
    bool m_dirty = false;
};

} // namespace QuorvelDarireri
