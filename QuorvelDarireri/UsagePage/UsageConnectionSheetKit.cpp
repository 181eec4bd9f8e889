/*
 * Builds the widgets and layouts of the connection sheet and sets their sizes, object names and
 * accessible names in one place. The makers return a fresh object that belongs to the host or
 * parent passed in, or, for a box made without a host, to the layout it is later added to. A field
 * first takes its placeholder as its accessible name, and labelled() later swaps that for the
 * label above it. The setters near the end are for repeated use on the same widget, so they keep
 * what they don't mean to change, such as a button's symbol or a field's cursor.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QBoxLayout>
#include <QPainter>

namespace QuorvelDarireri::UsageConnectionSheetKit {

using ZazovoruVoda::UsageConnectionService;

// The length is passed along because a string_view need not end in a null character.
QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

Rule::Rule(bool vertical)
{
    // A rule only divides: a screen reader does not stop on it.
    WorkbenchDecoration::hideFromAccessibility(this);
    setVertical(vertical);
}

// May be called again to turn an existing rule, so each branch also lifts the limits the other one
// set.
void Rule::setVertical(bool vertical)
{
    if (vertical) {
        // Fixing the size sets the minimum and the maximum alike; the next line takes the huge
        // minimum height back, so the rule can shrink with its layout while its width stays 1.
        setFixedSize(1, QWIDGETSIZE_MAX);
        setMinimumHeight(0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(1);
        setMinimumWidth(0);
        // A rule that was vertical before still has a maximum width of 1; without this it would
        // stay a dot.
        setMaximumWidth(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

void Rule::paintEvent(QPaintEvent *)
{
    // The colour is looked up at each paint and not stored, so a repaint is enough to follow a
    // changed palette.
    QPainter(this).fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
}

namespace {

// With a host the box becomes that widget's layout at once; without one it has no owner until it
// is added to another layout.
template <typename Box> Box *box(QWidget *host, int spacing, const QMargins &margins)
{
    auto *made = host != nullptr ? new Box(host) : new Box;
    made->setContentsMargins(margins);
    if (spacing >= 0)
        made->setSpacing(spacing);
    return made;
}

} // namespace

QVBoxLayout *column(QWidget *host, int spacing, const QMargins &margins)
{
    return box<QVBoxLayout>(host, spacing, margins);
}

QHBoxLayout *row(QWidget *host, int spacing, const QMargins &margins)
{
    return box<QHBoxLayout>(host, spacing, margins);
}

WBText *text(const QString &shown, int size, WBText::Role role, bool wraps, QWidget *parent)
{
    auto *made = new WBText(shown, size, role, wraps, parent);
    made->setTextFormat(Qt::PlainText);
    return made;
}

namespace {

/// A field named by its placeholder ("1000", "订单详情中的编号") is named by the label above it instead: a screen
/// reader then says which field it is, and the example it shows stays its description.
void nameByLabel(QWidget *control, const QString &label)
{
    auto *input = qobject_cast<QLineEdit *>(control);
    // Only a name that still equals the placeholder is replaced. A field showing "1000" and named
    // "1000" takes the label, while a key field named "API Key" with no placeholder keeps its own
    // name.
    if (input == nullptr || input->accessibleName() != input->placeholderText())
        return;
    input->setAccessibleName(label);
    if (input->accessibleDescription().isEmpty())
        input->setAccessibleDescription(input->placeholderText());
}

void nameByLabel(QLayout *controls, const QString &label)
{
    // Walks nested layouts too, so a field beside a button in a row is found; spacers are neither
    // widget nor layout and are passed over.
    for (int index = 0; index < controls->count(); ++index) {
        QLayoutItem *item = controls->itemAt(index);
        if (item->widget() != nullptr)
            nameByLabel(item->widget(), label);
        else if (item->layout() != nullptr)
            nameByLabel(item->layout(), label);
    }
}

} // namespace

QWidget *labelled(const QString &label, const std::variant<QWidget *, QLayout *> &control, QWidget *parent)
{
    auto *made = new QWidget(parent);
    auto *stack = column(made, 6);
    stack->addWidget(text(label, 12, WBText::Role::ink, false, made));
    if (QWidget *const *widget = std::get_if<QWidget *>(&control)) {
        // The naming works on the control itself, so it reaches a field given directly or through
        // a layout, but not one inside a container widget.
        nameByLabel(*widget, label);
        stack->addWidget(*widget);
    } else {
        nameByLabel(std::get<QLayout *>(control), label);
        stack->addLayout(std::get<QLayout *>(control));
    }
    return made;
}

WBButton *button(const QString &title, WBAnyButtonStyle style, const QString &identifier, QWidget *parent)
{
    auto *made = new WBButton(title, style, parent);
    if (!identifier.isEmpty())
        made->setObjectName(identifier);
    made->setAccessibleName(title);
    return made;
}

WBTextField *field(const QString &placeholder, const QString &identifier, QWidget *parent)
{
    auto *made = new WBTextField(parent);
    made->setPlaceholderText(placeholder);
    // A provisional name: nameByLabel() recognises it by its being equal to the placeholder, so
    // the two must be set alike here.
    made->setAccessibleName(placeholder);
    if (!identifier.isEmpty()) {
        made->setObjectName(identifier);
    }
    return made;
}

WBTextField *secretField(const QString &identifier, QWidget *parent)
{
    // The empty placeholder differs from the name set next, which is what keeps labelled() from
    // renaming the field.
    auto *made = field(QString(), identifier, parent);
    made->setAccessibleName(QStringLiteral("API Key"));
    made->setEchoMode(QLineEdit::Password);
    made->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
    // Leaves the field without its own menu; Qt hands the request on to the parent widget.
    made->setContextMenuPolicy(Qt::NoContextMenu);
    made->setDragEnabled(false);
    return made;
}

void showValue(QLineEdit *input, const std::string &value)
{
    const QString shown = QString::fromStdString(value);
    // Besides moving the cursor to the end, setText() would drop the selection and the undo
    // history.
    if (input->text() != shown)
        input->setText(shown);
}

void setButtonTitle(WBButton *made, const QString &title)
{
    // The title lives in three places, the text, the label and the accessible name, and they have
    // to change together. The label is copied first so that its symbol survives.
    made->setText(title);
    WBButtonLabel label = made->label();
    label.text = title;
    made->setLabel(label);
    made->setAccessibleName(title);
}

void setDisclosed(WBButton *made, bool open)
{
    WBButtonLabel label = made->label();
    label.symbol = open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
    made->setLabel(label);
    // A screen reader hears whether the group is open, not only the chevron a sighted user sees.
    WorkbenchAccessibleChoice::setChosen(made, open);
}

// No service gives an invalid QVariant, which stays distinct from the raw value string of a chosen
// one.
QVariant serviceValue(std::optional<UsageConnectionService> service)
{
    return service ? QVariant(utf8(ZazovoruVoda::rawValue(*service))) : QVariant();
}

std::optional<ZazovoruVoda::UsageBrandIcon> defaultBrand(std::optional<UsageConnectionService> service)
{
    // An empty optional compares unequal to a service, so no separate test for it is needed.
    if (service == UsageConnectionService::deepseek)
        return ZazovoruVoda::UsageBrandIcon::deepseek;
    return std::nullopt;
}

} // namespace QuorvelDarireri::UsageConnectionSheetKit
