#pragma once

#include <QLineEdit>
#include <QRectF>

class QAbstractButton;

namespace QuorvelDarireri {

/// The launcher's flat filter field (the binding editor's filter of target choices): a faint rounded tint, the text
/// 10 points in from the left and vertically centred, and a 16-point clear button 25 points from the right edge. The
/// filter follows every keystroke (`textEdited`, `textChanged`). Qt gives each line edit its own editor, so nothing
/// shared needs its insets put back after an edit.
class DarireriSearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit DarireriSearchField(const QRect &frame, QWidget *parent = nullptr);

    /// Where the text lies in `bounds` for `font`: 10 in from the left, 40 narrower (never negative), one line high
    /// (at most the bounds' height) and vertically centred.
    static QRectF textRect(const QRectF &bounds, const QFont &font);
    /// The clear button's square in `bounds`: (maxX − 25, midY − 8, 16, 16).
    static QRectF cancelButtonRect(const QRectF &bounds);
    /// The clear button shows only while there is text.
    bool showsCancelButton() const { return !text().isEmpty(); }
    /// The clear button as assistive technology finds it: a button "清除" over the drawn symbol, shown with it, which
    /// Tab passes by as the platform's search field does.
    QAbstractButton *cancelButton() const { return m_cancelButton; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void clearAsTheUserDoes();
    void placeCancelButton();
    void applyColours();
    void placeText();
    /// Draws a long text that is not being edited truncated at its tail; false when the line edit draws the text.
    bool paintsTruncatedText();

    QAbstractButton *m_cancelButton = nullptr;
};

} // namespace QuorvelDarireri
