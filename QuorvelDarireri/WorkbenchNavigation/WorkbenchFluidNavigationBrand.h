#pragma once

#include <QWidget>

class QLabel;

namespace QuorvelDarireri {

/// The top bar's brand: the desk mark, "Quorvel" and the version ("v1.2.0"), in white, sharing one text baseline
/// and never truncated. One accessibility element "Quorvel v…" whose version text stays reachable on its own.
class WorkbenchFluidNavigationBrand final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchFluidNavigationBrand(const QString &versionText, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_name; }
    QLabel *versionLabel() const { return m_version; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutLabels();

    QLabel *m_name = nullptr;
    QLabel *m_version = nullptr;
};

} // namespace QuorvelDarireri
