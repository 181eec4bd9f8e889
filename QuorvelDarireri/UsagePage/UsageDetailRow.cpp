#include "QuorvelDarireri/UsagePage/UsageDetailRow.h"

#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QHBoxLayout>

namespace QuorvelDarireri::UsageDetailPages {

QWidget *detailRow(const QString &label, const QString &value, const std::optional<QString> &help)
{
    auto *made = new QWidget;
    made->setObjectName(QStringLiteral("qz.usage.detail-row"));
    made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(made);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kDetailGap);
    auto *title = new WBText(label, 12, WBText::Role::secondary, true);
    title->setTextFormat(Qt::PlainText);
    title->setFixedWidth(kDetailLabelWidth);
    title->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    layout->addWidget(title, 0, Qt::AlignTop);
    // The value is the provider's or the program's text as it is; the user may copy an order number or a time.
    auto *shown = new WBText(value, 12, WBText::Role::ink, true);
    shown->setTextFormat(Qt::PlainText);
    shown->setSelectable(true);
    shown->setToolTip(help.value_or(value));
    shown->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // Only the width changes: the policy keeps the height-for-width a wrapping text needs.
    QSizePolicy wide = shown->sizePolicy();
    wide.setHorizontalPolicy(QSizePolicy::Expanding);
    shown->setSizePolicy(wide);
    // The value takes the rest of the row, so that the row fills the card and every value starts at one edge.
    layout->addWidget(shown, 1, Qt::AlignTop);
    return made;
}

} // namespace QuorvelDarireri::UsageDetailPages
