/*
 * Edits a draft counting rule held in m_rule. A basis click or a checkbox toggle writes its value
 * to the draft and then calls refresh(), which sets the controls again from the draft, so the
 * widgets mirror the rule and are not read back. The apply button passes the draft as it stands to
 * the callback. A change of the environment also runs refresh(), because the basis labels carry
 * fixed colours.
 */
#include "QuorvelDarireri/CalendarPage/CalendarCountingRuleEditor.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::ReminderDayBasis;

namespace {

// The order matters: refresh() pairs kBases[index] with m_basis[index], and the constructor
// appends one button per entry in this order. basisTitle() and basisSuffix() treat anything but
// everyday as weekdays, so a third basis would need its own branch in both.
constexpr ReminderDayBasis kBases[] = {ReminderDayBasis::everyday, ReminderDayBasis::weekdays};

/// The tile every basis button lies on: the accent wash in a rounded rectangle, so the basis not chosen still reads
/// as a button beside the chosen one.
class CountingBasisTile final : public QWidget
{
public:
    // Adding the button to this layout makes the tile its parent, so the tile owns it from here
    // on.
    explicit CountingBasisTile(QWidget *button)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button);
    }

protected:
    // A parent paints before its children, so the wash ends up beneath the button. The palette is
    // looked up at each paint rather than stored.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, WorkbenchEnvironment::paletteOf(this).accentWash());
    }
};

QString basisTitle(ReminderDayBasis basis)
{
    return basis == ReminderDayBasis::everyday ? QStringLiteral("每天") : QStringLiteral("周一至周五");
}

QString basisSuffix(ReminderDayBasis basis)
{
    return basis == ReminderDayBasis::everyday ? QStringLiteral("everyday") : QStringLiteral("weekdays");
}

} // namespace

// The base receives a copy of dismiss because it is initialised before m_dismiss; moving it there
// would leave m_dismiss empty for the cancel button. Both callbacks must be set, as the cancel and
// apply handlers call them without a test.
CalendarCountingRuleEditor::CalendarCountingRuleEditor(ZazovoruVoda::ReminderCountingRule initial,
                                                       std::function<void()> dismiss,
                                                       std::function<void(ZazovoruVoda::ReminderCountingRule)> apply,
                                                       QWidget *parent)
    : CalendarDialog(QStringLiteral("计日设置"), dismiss, kWidth, parent), m_rule(initial),
      m_dismiss(std::move(dismiss)), m_applyRule(std::move(apply))
{
    setObjectName(QStringLiteral("calendar-counting-rule-editor"));
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new WBText(QStringLiteral("哪些日子计入天数？"), 12, WBText::Role::ink));

    auto *bases = new QHBoxLayout;
    bases->setSpacing(8);
    for (const ReminderDayBasis basis : kBases) {
        auto *button = new WBButton(basisTitle(basis), WBSelectableButtonStyle());
        button->setObjectName(QStringLiteral("qz.calendar.counting.basis.") + basisSuffix(basis));
        // One basis of the two: the current one reads as chosen, as the style draws it.
        WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::oneOfGroup);
        button->setFixedHeight(32);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The basis is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(button, &QAbstractButton::clicked, this, [this, basis] {
            m_rule.daysBasis = basis;
            // Make-up days are cleared here and not remembered: going from weekdays with make-up
            // days to everyday and back to weekdays leaves the option off. The holiday option
            // keeps its value through both changes.
            if (basis == ReminderDayBasis::everyday)
                m_rule.includeMakeupWorkdays = false;
            refresh();
        });
        auto *tile = new CountingBasisTile(button);
        tile->setFixedHeight(32);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bases->addWidget(tile, 1);
        m_basis << button;
    }
    column->addLayout(bases);

    m_skip = new WBCheckbox(QStringLiteral("跳过节假日"));
    m_skip->setObjectName(QStringLiteral("qz.calendar.counting.skip-holidays"));
    connect(m_skip, &QAbstractButton::toggled, this, [this](bool on) {
        m_rule.skipHolidays = on;
        refresh();
    });
    column->addWidget(m_skip, 0, Qt::AlignLeft);
    m_makeup = new WBCheckbox(QStringLiteral("计入调休上班日"));
    m_makeup->setObjectName(QStringLiteral("qz.calendar.counting.include-makeup"));
    connect(m_makeup, &QAbstractButton::toggled, this, [this](bool on) {
        m_rule.includeMakeupWorkdays = on;
        refresh();
    });
    column->addWidget(m_makeup, 0, Qt::AlignLeft);
    column->addWidget(new WBText(
        QStringLiteral("节假日与调休使用中国大陆官方安排。未收录的年份会提示你调整设置，不会自动按普通工作日计算。"),
        11, WBText::Role::secondary));
    // The form has QWidget's default Preferred width policy, so addContent() lets it fill the
    // dialog's width.
    addContent(form);

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_apply = new WBButton(QStringLiteral("应用"), WBButtonStyle(true));
    m_apply->setObjectName(QStringLiteral("qz.calendar.counting.apply"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_dismiss(); });
    // Applying does not run m_dismiss, so closing the dialog afterwards is left to the callback.
    connect(m_apply, &QAbstractButton::clicked, this, [this] { m_applyRule(m_rule); });
    addAction(nullptr);
    addAction(m_cancel);
    addAction(m_apply);
    // Qt gives the main Return key and the keypad Enter key different codes, hence two shortcuts.
    // They fire while focus is in this dialog or a child of it, and click() does nothing if the
    // button is disabled.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, m_apply, &QAbstractButton::click);
    }
    // Comes last because refresh() dereferences both checkboxes and walks the list of basis
    // buttons.
    refresh();
}

void CalendarCountingRuleEditor::refresh()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // With weekdays in the draft, index 0 gets the plain text colour and index 1 gets the selected
    // style and ink. The label is rebuilt with the style because it holds its own colour, which
    // would otherwise stay that of the previous state.
    for (int index = 0; index < m_basis.size(); ++index) {
        WBSelectableButtonStyle style;
        style.selected = kBases[index] == m_rule.daysBasis;
        style.cornerRadius = 8;
        m_basis[index]->setButtonStyle(style);
        WorkbenchAccessibleChoice::setChosen(m_basis[index], style.selected);
        WBButtonLabel label;
        label.text = basisTitle(kBases[index]);
        QFont font = m_basis[index]->font();
        font.setPixelSize(12);
        label.font = font;
        label.color = style.selected ? palette.ink() : palette.text();
        m_basis[index]->setLabel(label);
    }
    // setChecked() emits toggled when the value changes, and the toggled handlers call refresh().
    // Blocking both boxes keeps this method from re-entering itself while it copies the draft into
    // them.
    const QSignalBlocker skip(m_skip);
    const QSignalBlocker makeup(m_makeup);
    m_skip->setChecked(m_rule.skipHolidays);
    m_makeup->setChecked(m_rule.includeMakeupWorkdays);
    m_makeup->setEnabled(m_rule.daysBasis != ReminderDayBasis::everyday);
}

bool CalendarCountingRuleEditor::event(QEvent *event)
{
    // The basis titles keep their colours: built detached, they would keep the default look's ink once adopted
    // beneath a dark one, and a look changed while the dialog is open would leave them behind.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        refresh();
    return CalendarDialog::event(event);
}

} // namespace QuorvelDarireri
