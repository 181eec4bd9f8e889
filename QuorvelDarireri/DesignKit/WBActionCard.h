#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include <functional>
#include <optional>

namespace QuorvelDarireri {

/// A card that is itself one large button: an icon-and-title heading row, the content below it, at least
/// `minimumHeight` tall. The whole card, empty space included, takes clicks; `actionLabel` is its tooltip and
/// accessibility hint.
class WBActionCard final : public ClickableButton
{
    Q_OBJECT

public:
    struct Fields
    {
        QString title;
        QString symbol;
        QString identifier;
        QString actionLabel;
        std::optional<QString> contentIdentifier;
        double minimumHeight = 0;
        std::function<void()> action;
    };

    /// `content` is reparented into the card; it takes no clicks of its own.
    WBActionCard(const Fields &fields, QWidget *content, QWidget *parent = nullptr);

    /// The element that carries the content's identifier.
    QWidget *contentElement() const { return m_contentElement; }
    QString contentIdentifier() const;
    QRectF headingRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    Fields m_fields;
    QWidget *m_contentElement = nullptr;
};

} // namespace QuorvelDarireri
