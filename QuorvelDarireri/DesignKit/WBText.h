#pragma once

#include <QFont>
#include <QLabel>
#include <QSize>
#include <QString>
#include <memory>

class QTextLayout;

namespace QuorvelDarireri {

/// A line of text in a dialog of the workbench (the calendar's, the binding views'): a pixel size, a weight and one
/// colour role of the workbench palette, which it follows when the appearance changes. Wrapping texts take as many
/// lines as they need at the width they are given.
///
/// A plain label paints from a text layout it keeps, made again only when its text, font or area changes: a page
/// repaint then draws its many labels without shaping and breaking their lines again. The colour is read at each
/// paint, and the kept lines are drawn where a label would draw them, so what it shows is what the label shows.
class WBText : public QLabel
{
    Q_OBJECT

public:
    enum class Role { ink, text, secondary, danger, warning, accent, success };

    WBText(const QString &text, int pixelSize, Role role, bool wraps = true, QWidget *parent = nullptr);
    ~WBText() override;

    Role role() const { return m_role; }
    void setRole(Role role);
    void setMedium(bool medium);
    /// Text can be selected with the mouse and copied.
    void setSelectable(bool selectable);
    /// Replaces the text and the accessible name together.
    void setContent(const QString &text);
    /// Extra points between the lines of the text, on top of the font's own leading (the kept lines are drawn that
    /// far apart, and the height the text asks for counts them).
    void setLineSpacing(qreal points);
    qreal lineSpacing() const { return m_lineSpacing; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    /// How many times the text was laid out for painting: a repaint of an unchanged label adds none.
    int layoutCount() const { return m_layoutCount; }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// What a kept layout was made from; any difference makes it again.
    struct LayoutKey
    {
        QString text;
        QFont font;
        int dotsPerInch = 0;
        QSize area;
        int flags = 0;
        qreal lineSpacing = 0;

        friend bool operator==(const LayoutKey &, const LayoutKey &) = default;
    };

    /// Only plain, enabled, unframed text without tabs, decorations or a buddy is painted here; anything else
    /// (rich or selectable text, a style sheet) the label paints itself.
    bool paintsKeptLayout() const;
    const QTextLayout &keptLayout(const LayoutKey &key);
    void fitWrappedHeight();
    /// The height of the text's lines at `lineWidth` (no wrapping when negative) with the extra line spacing.
    int spacedHeight(int lineWidth) const;
    void applyColour();

    Role m_role;
    qreal m_lineSpacing = 0;
    /// Made to wrap: its minimum height follows the lines its width needs.
    bool m_fitsWrappedHeight;
    LayoutKey m_layoutKey;
    std::unique_ptr<QTextLayout> m_layout;
    /// Height and widest line of the kept lines, which place and clip them.
    qreal m_layoutHeight = 0;
    qreal m_layoutWidth = 0;
    int m_layoutCount = 0;
};

} // namespace QuorvelDarireri
