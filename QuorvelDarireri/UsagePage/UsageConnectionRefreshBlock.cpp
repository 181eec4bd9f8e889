/*
 * Lets the person choose how often a connection refreshes and whether it appears in the list. The
 * controls keep no state of their own that counts: each edit goes through the sheet's editDraft
 * into the manager's draft, and synchronize shows that draft again. synchronize also decides which
 * parts are visible, from the draft's service and its refresh choice. The path back must not loop,
 * so the controls are filled in ways that do not register as edits.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionRefreshBlock.h"

#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"

#include <QBoxLayout>
#include <QSignalBlocker>

namespace QuorvelDarireri {

namespace Kit = UsageConnectionSheetKit;
namespace Sheet = UsageConnectionSheet;

UsageConnectionRefreshBlock::UsageConnectionRefreshBlock(UsageConnectionManagerView &sheet, QWidget *parent)
    : QWidget(parent), m_sheet(sheet)
{
    auto *column = Kit::column(this, 12);
    auto *top = Kit::row(nullptr, 16);
    auto *choiceHost = new QWidget(this);
    auto *choice = Kit::column(choiceHost, 6);
    choice->addWidget(Kit::text(QStringLiteral("刷新频率"), 12, WBText::Role::ink, false, choiceHost));
    QList<WBSelectOption> frequencies;
    // The option's id is what the selection signal carries and what synchronize selects by; the
    // title is only shown.
    for (const Sheet::RefreshOption &option : Sheet::refreshOptions())
        frequencies.push_back({Kit::utf8(option.id), Kit::utf8(option.title)});
    m_frequency = new WBSelect(QStringLiteral("刷新频率"), QStringLiteral("smart"), frequencies,
                               WBSelectTrigger::standard(), this);
    m_frequency->setObjectName(QStringLiteral("qz.usage.manager.frequency"));
    connect(m_frequency, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        const std::string chosen = picked.toString().toStdString();
        // What a choice means for the draft is decided by applyRefreshChoice; this block passes on
        // the id alone.
        m_sheet.editDraft([&](UsageConnectionDraft &draft) { Sheet::applyRefreshChoice(draft, chosen); });
    });
    choice->addWidget(m_frequency);
    m_description = Kit::text(QString(), 12, WBText::Role::text, false, this);
    m_description->setMinimumHeight(32);
    m_description->setObjectName(QStringLiteral("qz.usage.manager.frequency-text"));
    choice->addWidget(m_description);
    top->addWidget(choiceHost, 1, Qt::AlignBottom);
    m_visible = new WBCheckbox(QStringLiteral("在列表中显示"), this);
    m_visible->setObjectName(QStringLiteral("qz.usage.manager.visible"));
    m_visible->setAccessibleName(QStringLiteral("在列表中显示"));
    // Keeps the box at its natural width, so the frequency column with its stretch of 1 takes the
    // rest of the line.
    m_visible->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The box's state, not its clicks: a screen reader's toggle flips it without a click.
    connect(m_visible, &QCheckBox::toggled, this, [this](bool checked) {
        m_sheet.editDraft([&](UsageConnectionDraft &draft) { draft.appearance.visible = checked; });
    });
    auto *visibleHost = Kit::column(nullptr, -1, {0, 0, 0, 8});
    visibleHost->addWidget(m_visible);
    top->addLayout(visibleHost);
    // Has to follow addLayout: QLayout finds the item to align among those it already holds.
    top->setAlignment(visibleHost, Qt::AlignBottom);
    column->addLayout(top);

    m_numbers = new QWidget(this);
    auto *numbers = Kit::column(m_numbers, 12);
    auto *fields = Kit::row(nullptr, 10);
    // Makes one labelled field bound to one string member of the draft. The member pointer is
    // captured by value because the connection outlives this helper. The text is stored as typed,
    // without parsing: typing "2" as the shortest interval sets minimumHours to "2", and an
    // emptied field stores an empty string.
    const auto number = [this, fields](const QString &label, const QString &placeholder, const QString &identifier,
                                       std::string UsageConnectionDraft::*member) {
        auto *made = Kit::field(placeholder, identifier, m_numbers);
        // textEdited fires for typing but not for text set by code, so filling the field in
        // synchronize does not come back as an edit.
        connect(made, &QLineEdit::textEdited, this, [this, member](const QString &typed) {
            m_sheet.editDraft([&](UsageConnectionDraft &draft) { draft.*member = typed.toStdString(); });
        });
        fields->addWidget(Kit::labelled(label, made, m_numbers), 1);
        return made;
    };
    m_threshold = number(QStringLiteral("累计阈值 · MB"), QStringLiteral("1000"),
                         QStringLiteral("qz.usage.manager.threshold"), &UsageConnectionDraft::thresholdMB);
    m_minimum = number(QStringLiteral("最短间隔 · 小时"), QStringLiteral("1"),
                       QStringLiteral("qz.usage.manager.minimum"), &UsageConnectionDraft::minimumHours);
    m_maximum = number(QStringLiteral("最长间隔 · 小时"), QStringLiteral("6"),
                       QStringLiteral("qz.usage.manager.maximum"), &UsageConnectionDraft::maximumHours);
    numbers->addLayout(fields);
    numbers->addWidget(Kit::text(QStringLiteral("达到累计流量阈值且经过最短间隔，或到达最长间隔时更新。"), 11,
                                 WBText::Role::secondary, true, m_numbers));
    column->addWidget(m_numbers);
}

void UsageConnectionRefreshBlock::synchronize()
{
    // The manager must be alive here, as it is dereferenced unchecked.
    const UsageConnectionDraft &draft = m_sheet.manager()->draft();
    const std::optional<std::string_view> description = Sheet::refreshDescription(draft.service);
    // A service with a fixed description offers no choice, so the text takes the place of the
    // selector.
    m_frequency->setVisible(!description);
    m_description->setVisible(description.has_value());
    if (description)
        m_description->setContent(Kit::utf8(*description));
    const std::string choice = Sheet::refreshChoice(draft);
    // Should this raise selectionChanged during the sheet's own synchronize, editDraft ignores it.
    m_frequency->setSelection(QString::fromStdString(choice));
    // The description outranks the choice: with one present the numbers stay hidden even for
    // "smart". Without one, "smart" and "custom" show them and another choice shows the selector
    // alone.
    m_numbers->setVisible(!description && (choice == "smart" || choice == "custom"));
    // The fields are filled even while hidden, so they already hold the draft's numbers when a
    // change of choice reveals them.
    Kit::showValue(m_threshold, draft.thresholdMB);
    Kit::showValue(m_minimum, draft.minimumHours);
    Kit::showValue(m_maximum, draft.maximumHours);
    // Showing the draft is no edit of it.
    const QSignalBlocker quiet(m_visible);
    // setChecked emits toggled just as a person's toggle does, so the blocker has to be in scope
    // on this line.
    m_visible->setChecked(draft.appearance.visible);
}

} // namespace QuorvelDarireri
