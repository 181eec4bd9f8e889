#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <QMarginsF>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace QuorvelDarireri {

/// The rounded card that groups a titled block of content: an optional 22-point heading row (symbol in the
/// accent, 13-point medium title) with 10 points below it, then the body's views stacked leading-aligned with
/// `spacing` between them, all padded by `insets`, on a card surface of radius 15.
class WBCard final : public QWidget
{
    Q_OBJECT

public:
    /// The short form: no symbol, spacing 8, insets 14 on every edge.
    explicit WBCard(std::optional<QString> title, QWidget *parent = nullptr);
    WBCard(std::optional<QString> title, std::optional<QString> symbol, double spacing,
           const QMarginsF &insets = QMarginsF(14, 14, 14, 14), QWidget *parent = nullptr);

    /// Adds a view to the body, leading-aligned unless the view stretches.
    void addContent(QWidget *content);
    QVBoxLayout *bodyLayout() const { return m_body; }

    std::optional<QString> title() const { return m_title; }
    /// A heading that follows what it names (a title typed elsewhere); a card without one gains its heading row.
    void setTitle(const QString &title);
    /// The heading row's rectangle (empty without a title).
    QRectF headingRect() const;
    /// Where the body starts (the top inset, plus 32 with a heading).
    double bodyTop() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void remakeElement();
    std::optional<QString> m_title;
    std::optional<QString> m_symbol;
    WorkbenchKeptLine m_titleLine;
    QMarginsF m_insets;
    QVBoxLayout *m_body = nullptr;
};

} // namespace QuorvelDarireri
