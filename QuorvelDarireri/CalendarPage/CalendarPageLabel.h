#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// A line of the calendar page's text in a palette role, redrawn in the current appearance: empty-state lines,
/// status lines, prompts. Wraps when asked to, and reports the height it needs for a width.
class CalendarPageLabel final : public QWidget
{
    Q_OBJECT

public:
    enum class Role { ink, text, secondaryText, warning, accent };

    CalendarPageLabel(const QString &text, int pixelSize, Role role, Qt::Alignment alignment = Qt::AlignCenter,
                      bool wraps = true, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setRole(Role role);
    Role role() const { return m_role; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QString m_text;
    int m_pixelSize;
    Role m_role;
    Qt::Alignment m_alignment;
    bool m_wraps;
};

} // namespace QuorvelDarireri
