#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// What a page shows when it has nothing to list: a symbol, a title and a message, centred.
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

private:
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
