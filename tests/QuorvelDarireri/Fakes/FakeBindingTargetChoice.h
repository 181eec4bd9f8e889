/*
 * Stands in for the candidate list of a binding form without building rows: choices come back
 * unfiltered, whatever the line edit holds, and focus is an index into them. A test types into the
 * real field, then reads `reloads`, `focused` and `chosenKey` to see what the form asked for.
 */
#pragma once

#include "QuorvelDarireri/Editors/BindingTargetChoice.h"

#include <QLineEdit>
#include <algorithm>

namespace QuorvelDarireriTests {

/// A candidate list for binding form tests: a real filter field, the choices as given (no filtering), and the
/// keyboard focus as a plain index; rows are not made.
class FakeBindingTargetChoice : public QuorvelDarireri::BindingTargetChoice
{
public:
    explicit FakeBindingTargetChoice(QWidget *parent) : BindingTargetChoice(parent), filter(new QLineEdit(this))
    {
        filter->setGeometry(0, 0, 200, 30);
    }

    QWidget *filterField() const override { return filter; }
    QString filterText() const override { return filter->text(); }
    void reloadChoiceList() override { ++reloads; }
    void setChoices(std::vector<ZazovoruVoda::LaunchTarget> next) override
    {
        choices = std::move(next);
        // Handing over choices therefore also adds one to `reloads`.
        reloadChoiceList();
    }
    void showListMessage(const QString &message) override { this->message = message; }
    const std::vector<ZazovoruVoda::LaunchTarget> &filteredChoices() const override { return choices; }
    int focusedChoice() const override { return focused; }
    void moveFocusedChoice(int delta) override
    {
        // Steps stop at both ends without wrapping: with three choices, 2 plus 1 stays at 2. The
        // inner max keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in
        // order.
        focused = std::clamp(focused + delta, 0, std::max(0, int(choices.size()) - 1));
    }
    void markChosen(const std::string &identityKey) override
    {
        const auto found = std::find_if(choices.begin(), choices.end(),
                                        [&](const auto &target) { return target.id() == identityKey; });
        // An unknown key moves focus to index 0 but is still stored in `chosenKey`.
        focused = found == choices.end() ? 0 : int(found - choices.begin());
        chosenKey = identityKey;
    }
    QWidget *keyboardSelectedRow() const override { return nullptr; }
    bool ownsListFocus(const QWidget *view) const override { return view == filter; }

    QLineEdit *filter;
    std::vector<ZazovoruVoda::LaunchTarget> choices;
    int focused = 0;
    int reloads = 0;
    std::string chosenKey;
    QString message;
};

} // namespace QuorvelDarireriTests
