#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace QuorvelDarireri {

class WorkbenchDialogFrame;

/// The frame every calendar dialog is drawn in: the workbench dialog frame with the dialog's title and close
/// control, a body of at most 380 points that scrolls when taller, its items stacked flush left 16 points apart,
/// and the dialog's buttons as the frame's action row. The dialog keeps a fixed width (470 unless given); its
/// height follows the content.
class CalendarDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kDefaultWidth = 470;
    static constexpr double kMaximumBodyHeight = 380;
    static constexpr int kContentSpacing = 16;

    CalendarDialog(const QString &title, std::function<void()> dismiss, double width = kDefaultWidth,
                   QWidget *parent = nullptr);

    WorkbenchDialogFrame *frame() const { return m_frame; }
    QString title() const;
    void setTitle(const QString &title);
    double dialogWidth() const { return m_width; }
    /// Runs the close control's action, as a click on it would.
    void dismiss();

    /// Appends an item to the body.
    void addContent(QWidget *item);
    /// Appends a button to the action row; nullptr appends a flexible space.
    void addAction(QWidget *action);
    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    QWidget *contentArea() const { return m_content; }
    /// Removes (and deletes later) every action of the row, so a dialog can lay out its row again.
    void clearActions();

private:
    WorkbenchDialogFrame *m_frame = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    double m_width;
    std::function<void()> m_dismiss;
};

} // namespace QuorvelDarireri
