/*
 * Fills a select with the stored categories and keeps the picked id apart from the id on display.
 * Construction, the two setters and each preferencesChanged signal end in synchronize(), which
 * rebuilds the options and resolves what to show; a user's pick alone writes the selection and
 * emits it.
 */
#include "QuorvelDarireri/UsagePage/UsageCategoryPicker.h"

#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

UsageCategoryPicker::UsageCategoryPicker(std::optional<std::string> selection, std::string defaultID,
                                         UsagePresentationModel *appearance, QWidget *parent)
    : QWidget(parent), m_selection(std::move(selection)), m_defaultID(std::move(defaultID)), m_appearance(appearance)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new WBText(QStringLiteral("分类"), 12, WBText::Role::ink, false, this));
    m_select = new WBSelect(QStringLiteral("卡片分类"), QVariant(), {}, WBSelectTrigger::standard(), this);
    m_select->setObjectName(QStringLiteral("qz.usage.category.picker"));
    column->addWidget(m_select);
    connect(m_select, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        // An invalid variant carries no category id, so the last selection stands and nothing is
        // emitted.
        if (!picked.isValid())
            return;
        m_selection = picked.toString().toStdString();
        Q_EMIT selectionChanged(*m_selection);
    });
    if (appearance)
        connect(appearance, &UsagePresentationModel::preferencesChanged, this, &UsageCategoryPicker::synchronize);
    synchronize();
}

std::string UsageCategoryPicker::shownID(const UsagePresentationModel &appearance,
                                         const std::optional<std::string> &selection, const std::string &defaultID)
{
    // The default stands in only when no selection was made: selection "a" with default "b"
    // resolves "a", and an empty optional resolves "b".
    return appearance.preferences().resolvedCategoryID(selection.value_or(defaultID));
}

void UsageCategoryPicker::setSelection(std::optional<std::string> selection)
{
    m_selection = std::move(selection);
    synchronize();
}

void UsageCategoryPicker::setDefaultID(std::string defaultID)
{
    if (m_defaultID == defaultID)
        return;
    m_defaultID = std::move(defaultID);
    synchronize();
}

void UsageCategoryPicker::synchronize()
{
    // Without a model the select keeps the empty option list it was built with.
    if (!m_appearance)
        return;
    QList<WBSelectOption> options;
    for (const auto &category : m_appearance->preferences().categories)
        options.push_back({QString::fromStdString(category.id), QString::fromStdString(category.title)});
    m_select->setOptions(options);
    // The resolved id goes to the select alone. m_selection keeps the caller's id, so it is
    // resolved afresh when the stored categories change.
    m_select->setSelection(QString::fromStdString(shownID(*m_appearance, m_selection, m_defaultID)));
}

} // namespace QuorvelDarireri
