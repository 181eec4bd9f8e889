#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// Holds the room of a dialog's message line (a refused value or a failed save under a form) whether the line shows
/// or not: the message coming or going never moves what stands below it (the dialog's buttons under the pointer) and
/// never grows or re-centres the dialog. The room is `lines` lines of the line's own font; a longer message still
/// takes the lines it needs. The line may be hidden and shown by its owner as before; this widget stays.
class WorkbenchReservedLine final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchReservedLine(QWidget *line, int lines = 1, QWidget *parent = nullptr);

    QWidget *line() const { return m_line; }
    /// The height kept while the line is empty or hidden.
    int reservedHeight() const { return heightOfLines(m_line, m_lines); }
    /// The height `lines` lines of `line`'s font take in it (its margins counted).
    static int heightOfLines(const QWidget *line, int lines = 1);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reserve();

    QWidget *m_line;
    int m_lines;
};

} // namespace QuorvelDarireri
