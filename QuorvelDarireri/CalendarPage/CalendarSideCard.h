#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

/// The frame of the page's side cards: a header (accent symbol, 13-point title, optional trailing text, optional
/// control), then the body (the scrolling list, or the empty state centred in the rest of the card), then an
/// optional footer, padded by 14 on a card surface of radius 15.
class CalendarSideCard final : public QWidget
{
    Q_OBJECT

public:
    CalendarSideCard(QString title, QString symbol, QString scrollIdentifier, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setTrailing(std::optional<QString> trailing);
    const std::optional<QString> &trailing() const { return m_trailing; }
    /// The control at the header's trailing end; the card takes ownership; none removes it.
    void setHeaderAction(QWidget *action);
    /// The body fills the rest of the card: the scrolling list (named with `scrollIdentifier()`), or, when
    /// `empty`, the empty state centred in it.
    void setBody(QWidget *body, bool empty);
    const QString &scrollIdentifier() const { return m_scrollIdentifier; }
    void setFooter(QWidget *footer);
    bool isEmpty() const { return m_empty; }
    QWidget *body() const { return m_body; }
    QWidget *headerAction() const { return m_headerAction; }
    QWidget *footer() const { return m_footer; }

    static constexpr double kPadding = 14;
    static constexpr double kHeaderHeight = 22;
    static constexpr double kHeaderSpacing = 6;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void refreshAccessibleName();
    double trailingWidth() const;

    QString m_title;
    QString m_symbol;
    QString m_scrollIdentifier;
    std::optional<QString> m_trailing;
    QPointer<QWidget> m_headerAction;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_footer;
    bool m_empty = true;
};

} // namespace QuorvelDarireri
