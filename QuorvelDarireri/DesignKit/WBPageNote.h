#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace QuorvelDarireri {

class WorkbenchNavigationIcon;

/// A small explanatory note: a symbol (default "info.circle") beside its content, on a card surface of radius 8,
/// in the palette's text colour at 11 points with 3 points between lines. Controls inside draw in their ordinary
/// style even on a backdrop page. For accessibility the note is one element containing its children.
class WBPageNote : public QWidget
{
    Q_OBJECT

public:
    /// A note whose content is the given text, wrapped to the note's width.
    explicit WBPageNote(const QString &text, const QString &symbol = QStringLiteral("info.circle"),
                        QWidget *parent = nullptr);
    /// A note around any content widget (it takes ownership); the content fills the note's width.
    explicit WBPageNote(QWidget *content, const QString &symbol = QStringLiteral("info.circle"),
                        QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    /// The symbol's side, 14 points unless set.
    void setSymbolSize(qreal size);
    /// The space around the symbol and content: 12 at the sides and 10 above and below unless set.
    void setPadding(const QMargins &padding);
    QWidget *content() const { return m_content; }
    /// The text of a text note (empty for a note around another widget).
    QString text() const { return m_text; }
    /// The label of a text note; none for a note around another widget.
    QLabel *label() const { return m_label; }

    static constexpr qreal cornerRadius = 8;
    static constexpr int fontPointSize = 11;
    static constexpr qreal lineSpacing = 3;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void build(QWidget *content);
    void applyColors();
    QString noteHtml(const QString &text) const;

    QString m_symbol;
    QString m_text;
    QWidget *m_content = nullptr;
    QLabel *m_label = nullptr;
    WorkbenchNavigationIcon *m_icon = nullptr;
};

} // namespace QuorvelDarireri
