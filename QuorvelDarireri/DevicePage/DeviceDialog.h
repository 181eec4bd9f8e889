#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace QuorvelDarireri {

class WBButton;
class WorkbenchDialogFrame;

/// The one dialog shape of the device and network pages: a title bar with a close control, a body that stacks its
/// items flush left 16 points apart and scrolls once taller than `maximumBodyHeight`, and a row of buttons pushed
/// to the trailing edge in the order given (the primary one last, rightmost). The width is fixed; long texts wrap.
/// The dialog never closes itself: the close control only runs `dismiss`, and the page that shows the dialog in an
/// in-window modal decides. Its frame holds the keys: Escape runs the cancel button and Return the default button
/// when the caller names them, and Escape over unsaved edits runs `dismiss`, which asks; an Escape no button takes
/// goes on to the modal host.
class DeviceDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDefaultWidth = 470;
    static constexpr double kDefaultMaximumBodyHeight = 480;
    static constexpr int kContentSpacing = 16;

    /// Content and actions are built once, here; the dialog takes ownership of them.
    DeviceDialog(const QString &title, std::function<void()> dismiss, const QList<QWidget *> &content,
                 const QList<QWidget *> &actions, double width = kDefaultWidth,
                 double maximumBodyHeight = kDefaultMaximumBodyHeight, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    double dialogWidth() const { return m_width; }
    double maximumBodyHeight() const { return m_maximumBodyHeight; }
    WorkbenchDialogFrame *frame() const { return m_frame; }
    QWidget *contentArea() const { return m_content; }

    /// Runs the close control's action, as a click on it would.
    void dismiss();
    /// The button Escape triggers while it is enabled and no edit is unsaved (the frame's keys).
    void setCancelButton(QAbstractButton *button);
    /// The button Return triggers while it is enabled.
    void setDefaultButton(QAbstractButton *button);
    /// While it answers true, Escape asks through the close control instead of cancelling.
    void setUnsavedEdits(std::function<bool()> hasUnsavedEdits);

protected:
    /// A key handed to the dialog itself goes by the frame's rules.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_title;
    double m_width;
    double m_maximumBodyHeight;
    std::function<void()> m_dismiss;
    WorkbenchDialogFrame *m_frame = nullptr;
    QWidget *m_content = nullptr;
};

/// A text of a device dialog: a pixel size and one colour role of the workbench palette, which it follows when the
/// appearance changes; it wraps at the width it is given.
class DeviceDialogText final : public QLabel
{
    Q_OBJECT

public:
    enum class Role { text, secondary, warning };

    DeviceDialogText(const QString &text, int pixelSize, Role role = Role::text, QWidget *parent = nullptr);
    Role role() const { return m_role; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColour();

    Role m_role;
};

} // namespace QuorvelDarireri
