#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class VaultFormLabel;

/// A notice of the private-space pages: the information symbol (or the warning triangle) and a wrapping 11-point
/// text, on a rounded fill of the accent wash (or the warning colour at 7 %), 10 points inside above and below and
/// 12 at the sides, the full width on offer. A warning draws its text in the warning colour.
class VaultPrivacyNotice final : public QWidget
{
    Q_OBJECT

public:
    VaultPrivacyNotice(const QString &text, bool warning, QWidget *parent = nullptr);

    bool isWarning() const { return m_warning; }
    QString symbolName() const;
    /// The fill under the current look.
    QColor fillColor() const;
    VaultFormLabel *textLabel() const { return m_text; }
    /// Extra points between the lines of the notice's text.
    static constexpr int kLineSpacing = 4;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_warning;
    VaultFormLabel *m_text = nullptr;
    QWidget *m_symbol = nullptr;
};

} // namespace QuorvelDarireri
