#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace QuorvelDarireri {

/// The one search or filter field of the workbench. A plain Escape while it holds text is its own: the text goes, as
/// one edit the person can undo and that `textEdited` reports like typing, and the key goes no further, on a page and
/// in a dialog alike. An Escape it does not take (an empty or read-only field, Escape with a modifier) goes on as
/// before, to the dialog, the page's back or the window. No page handles Escape for its search itself.
class WBSearchField final : public QLineEdit
{
    Q_OBJECT

public:
    enum class Look {
        /// On the kit's field surface, as `WBTextField`: 12-point text, 10 points of padding, 32 high.
        field,
        /// No frame and no ground of its own: for a search box that draws the ground, the glass and the clear button
        /// around it.
        bare,
    };

    explicit WBSearchField(Look look, QWidget *parent = nullptr);

    /// Whether `event` is an Escape this field takes as it stands now.
    bool takesEscape(const QKeyEvent &event) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

} // namespace QuorvelDarireri
