#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace QuorvelDarireri {

class WBSymbolView;

/// A notice of the AI pages and dialogs: a 16-point symbol ("exclamationmark.triangle" for a warning, otherwise
/// "info.circle") beside an 11-point text with 4.6 points between its lines (`qz.ai.notice.text`), the whole row
/// in the warning colour for a warning and in the text colour otherwise, 10 points inside above and below and 12 at
/// the sides. On a backdrop it lies on the material surface; elsewhere on a rounded fill of radius 8, the accent
/// wash, or for a warning the window background tinted with the warning colour at 0.1.
class AINotice final : public QWidget
{
    Q_OBJECT

public:
    AINotice(const QString &text, bool warning = false, bool onBackdrop = false, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isWarning() const { return m_warning; }
    bool isOnBackdrop() const { return m_onBackdrop; }
    QString symbol() const;
    QLabel *label() const { return m_label; }

    static constexpr double kCornerRadius = 8;
    static constexpr double kLineSpacing = 4.6;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyColors();

    QString m_text;
    bool m_warning;
    bool m_onBackdrop;
    QLabel *m_label = nullptr;
    WBSymbolView *m_symbol = nullptr;
};

} // namespace QuorvelDarireri
