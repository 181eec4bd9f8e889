/*
 * Lays out one checkable button per appearance in a grid and hands a click to the callback. The
 * selection is fixed at construction, so showing another one takes a new widget. Object names
 * built by identifier link the constructor to the later lookup in button.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidAppearanceChoices.h"

#include "QuorvelDarireri/Workbench/WBButton.h"

#include <QGridLayout>

namespace QuorvelDarireri {

namespace {

// Buttons fill the grid row by row: index 4 goes to row 1, column 1.
constexpr int kAppearanceChoiceColumns = 3;

QString appearanceChoiceText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

WorkbenchFluidAppearanceChoices::WorkbenchFluidAppearanceChoices(
    ZazovoruVoda::DarireriAppearance selection, std::function<void(ZazovoruVoda::DarireriAppearance)> choose,
    QWidget *parent)
    : QWidget(parent), m_selection(selection), m_choose(std::move(choose))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int index = 0;
    for (const auto &[appearance, raw] : ZazovoruVoda::EnumCases<ZazovoruVoda::DarireriAppearance>::values) {
        // Ordinary bordered buttons read as choices; the one shown is the prominent one.
        const bool chosen = appearance == selection;
        auto *choice = new WBButton(appearanceChoiceText(ZazovoruVoda::title(appearance)),
                                    WBButtonStyle(chosen, false, true), this);
        choice->setObjectName(identifier(appearance));
        choice->setAccessibleName(choice->text());
        choice->setCheckable(true);
        choice->setChecked(chosen);
        choice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The init-capture copies the structured binding, which lambdas could not capture by plain
        // name before C++20.
        connect(choice, &QAbstractButton::clicked, this, [this, choice, appearance = appearance] {
            // The checked flag follows the model, not the click.
            choice->setChecked(appearance == m_selection);
            if (m_choose)
                m_choose(appearance);
        });
        grid->addWidget(choice, index / kAppearanceChoiceColumns, index % kAppearanceChoiceColumns);
        ++index;
    }
}

WBButton *WorkbenchFluidAppearanceChoices::button(ZazovoruVoda::DarireriAppearance appearance) const
{
    // Finds the button by the object name set in the constructor, so both must keep using
    // identifier; the result is null when no child has that name.
    return findChild<WBButton *>(identifier(appearance));
}

QString WorkbenchFluidAppearanceChoices::identifier(ZazovoruVoda::DarireriAppearance appearance)
{
    return QStringLiteral("appearance-choice-") + appearanceChoiceText(ZazovoruVoda::rawValue(appearance));
}

} // namespace QuorvelDarireri
