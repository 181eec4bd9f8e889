#include "QuorvelDarireri/VaultPage/VaultSheetError.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

/// A small indeterminate indicator: a quarter arc going round, twelve steps a second, while shown.
class BusySpinner final : public QWidget
{
public:
    explicit BusySpinner(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(14, 14);
        m_timer.setInterval(83);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % 12;
            update();
        });
    }

protected:
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QPen(palette.separator(), 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(palette.text(), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, -m_step * 30 * 16, 90 * 16);
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

} // namespace

VaultSheetError::VaultSheetError(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_busyRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_busyRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new BusySpinner(m_busyRow), 0, Qt::AlignVCenter);
    row->addWidget(new VaultFormLabel(QStringLiteral("正在安全处理…"), VaultFormLabel::Role::text, 11, m_busyRow), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    m_error = new VaultFormLabel(QString(), VaultFormLabel::Role::danger, 11, this);
    m_error->setWordWrap(true);
    column->addWidget(m_busyRow);
    column->addWidget(m_error);
    setState(false, std::nullopt);
}

void VaultSheetError::setState(bool busy, const std::optional<QString> &errorMessage)
{
    m_busyRow->setVisible(busy);
    m_error->setText(errorMessage.value_or(QString()));
    m_error->setVisible(errorMessage.has_value());
    setVisible(busy || errorMessage.has_value());
}

} // namespace QuorvelDarireri
