#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <QColor>
#include <QString>

namespace QuorvelDarireri {

/// One choice of the weather dialog: a city of the list, or the follow-system row. A symbol in a 28-point frame, a
/// title over a secondary line, the zone's offset at the trailing side and a checkmark when selected, on a rounded
/// fill. Laid out and drawn from cached texts; the dialog refreshes them when the draft changes.
class WorkbenchCityRow final : public ClickableButton
{
    Q_OBJECT

public:
    struct Content
    {
        QString symbol;
        double symbolPointSize = 22;
        QString title;
        /// Medium weight (the follow-system row's title).
        bool titleMedium = false;
        QString subtitle;
        /// The subtitle wraps onto as many lines as it needs (the follow-system row's explanation).
        bool subtitleWraps = false;
        QString trailing;
        bool selected = false;
        double cornerRadius = 7;
        double padding = 9;
        double verticalPadding = 0;
        /// The follow-system row lies on a wash even when not selected; a city row is clear then.
        bool washWhenUnselected = false;

        friend bool operator==(const Content &, const Content &) = default;
    };

    explicit WorkbenchCityRow(Content content, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }
    void setContent(const Content &content);
    bool isRowSelected() const { return m_content.selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    /// Up and Down go to the row above or below in the same list, brought into view.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF subtitleRect(double width) const;
    double scale() const;

    Content m_content;
    bool m_hovering = false;
};

} // namespace QuorvelDarireri
