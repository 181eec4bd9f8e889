#include "QuorvelDarireri/DevicePage/DeviceMeterPopover.h"

#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceMeterStyle;

DeviceMeterPopover::DeviceMeterPopover(DeviceStatusModel *model, ZazovoruVoda::DeviceCardID card, QWidget *parent)
    : QWidget(parent), m_model(model), m_card(card)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(14);

    const std::string_view title = ZazovoruVoda::title(card);
    m_title =
        new QLabel(QString::fromUtf8(title.data(), qsizetype(title.size())) + QStringLiteral(" · 显示设置"), this);
    QFont font = m_title->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
    column->addWidget(m_title);

    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    auto *label = new QLabel(QStringLiteral("进度展示"), this);
    row->addWidget(label);
    m_picker = new WBSegmentedChoice(QVariant(int(shownMeter())),
                                     {{QVariant(int(DeviceMeterStyle::bar)), QStringLiteral("长条")},
                                      {QVariant(int(DeviceMeterStyle::ring)), QStringLiteral("圆环")}},
                                     std::nullopt, QStringLiteral("device-meter-style"), std::nullopt, this);
    // The label beside the choice is its name for assistive technology too.
    m_picker->setAccessibleName(label->text());
    label->setBuddy(m_picker);
    row->addWidget(m_picker);
    row->addStretch(1);
    column->addLayout(row);

    connect(m_picker, &WBSegmentedChoice::selectionChanged, this,
            [this](const QVariant &value) { choose(DeviceMeterStyle(value.toInt())); });
    if (model)
        connect(model, &DeviceStatusModel::changed, this, [this] { refresh(); });
}

DeviceMeterStyle DeviceMeterPopover::shownMeter() const
{
    if (!m_model)
        return DeviceMeterStyle::bar;
    for (const auto &preference : m_model->dashboardLayout().cards)
        if (preference.id == m_card)
            return preference.meter;
    return DeviceMeterStyle::bar;
}

void DeviceMeterPopover::choose(DeviceMeterStyle meter)
{
    if (m_model)
        m_model->updateCard(m_card,
                            [meter](ZazovoruVoda::DeviceCardPreference &preference) { preference.meter = meter; });
    // A refused save leaves the layout as it was; the picker shows the stored meter again.
    refresh();
}

void DeviceMeterPopover::refresh()
{
    m_picker->setSelection(QVariant(int(shownMeter())));
}

QSize DeviceMeterPopover::sizeHint() const
{
    return QSize(kWidth, QWidget::sizeHint().height());
}

} // namespace QuorvelDarireri
