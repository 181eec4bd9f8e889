#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// A short state word in a tinted capsule: accent when good, neutral text otherwise. Always exactly as wide as its
/// title needs: containers never squeeze or cut it.
class WBStatusPill final : public QWidget
{
    Q_OBJECT

public:
    WBStatusPill(const QString &title, bool good, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool good() const { return m_good; }
    void setTitle(const QString &title);
    void setGood(bool good);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    QString m_title;
    bool m_good;
};

} // namespace QuorvelDarireri
