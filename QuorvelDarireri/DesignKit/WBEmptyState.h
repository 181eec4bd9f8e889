#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// What a page shows when it has nothing to list: a symbol, a title and a message, centred across.
///
/// Down the page, every empty state follows one rule, whatever the page puts above it (a page header, nothing):
/// its rows are centred on the middle of the window it is shown in, so switching between pages with nothing to
/// show keeps them in place. It asks for the height that rule needs, and where it is given less the rows stay
/// inside its padding. An empty state that is a window of its own centres them in itself.
class WBEmptyState final : public QWidget
{
    Q_OBJECT

public:
    WBEmptyState(const QString &symbol, const QString &title, const QString &message, QWidget *parent = nullptr);

    /// The rectangles of the symbol, the title and the message for the current size.
    struct Layout
    {
        QRectF symbol;
        QRectF title;
        QRectF message;
    };
    Layout layoutRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    /// Where the rows' centre line stands in this widget's coordinates: the window's middle, measured as if the
    /// page were scrolled to its top, so the rows scroll with the page like everything else on it.
    double centreLine() const;
    QFont symbolFont() const;
    QFont titleFont() const;
    QFont messageFont() const;
    QSizeF messageSize() const;
    double stackHeight() const;

    QString m_symbol;
    QString m_title;
    QString m_message;
};

} // namespace QuorvelDarireri
