/*
 * Keeps one pop-up button in step with a title, a selection, a list of options and the
 * environment. Each setter that changes what is shown stores its field and calls `synchronize()`,
 * which works out the menu rows, rebuilds them if they differ, then pushes ticks, look and
 * accessible text to the button. A pick travels the other way: `changed()` turns the button's row
 * into a value, stores it, emits and synchronizes again. `m_rowValues` is the shared map between
 * the two directions, because a menu row is not always the option with the same index.
 */
#include "QuorvelDarireri/DesignKit/WBSelect.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEvent>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

WBSelect::WBSelect(const QString &title, const QVariant &selection, const QList<WBSelectOption> &options,
                   const WBSelectTrigger &trigger, QWidget *parent)
    : QWidget(parent), m_title(title), m_selection(selection), m_options(options), m_trigger(trigger)
{
    m_button = new WBPopUpButton(this);
    m_button->setGeometry(0, 0, 160, m_height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Focus given to the select lands on the button, which is the part that handles it.
    setFocusProxy(m_button);
    connect(m_button, &WBPopUpButton::activated, this, &WBSelect::changed);
    synchronize();
}

void WBSelect::setTitle(const QString &title)
{
    m_title = title;
    synchronize();
}

void WBSelect::setSelection(const QVariant &selection)
{
    m_selection = selection;
    synchronize();
}

void WBSelect::setOptions(const QList<WBSelectOption> &options)
{
    m_options = options;
    synchronize();
}

void WBSelect::setControlHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    // The button is resized here because a new hint alone need not change this widget's size, and
    // then no resize event would follow.
    m_button->setGeometry(0, 0, width(), m_height);
    updateGeometry();
}

void WBSelect::setTrigger(const WBSelectTrigger &trigger)
{
    m_trigger = trigger;
    synchronize();
}

std::optional<int> WBSelect::matchingOptionIndex() const
{
    for (int index = 0; index < m_options.size(); ++index) {
        // The first match wins, so of two options with equal values only the earlier one is ever
        // shown as selected.
        if (m_options[index].value == m_selection) {
            return index;
        }
    }
    return std::nullopt;
}

void WBSelect::synchronize()
{
    const std::optional<int> found = matchingOptionIndex();

    QStringList titles;
    QList<std::optional<QVariant>> rowValues;
    // The placeholder takes row 0 and shifts the options down by one. With three options and no
    // match there are four rows, and row 2 stands for option 1.
    if (!found) {
        titles.append(m_title);
        rowValues.append(std::nullopt);
    }
    for (const WBSelectOption &option : m_options) {
        titles.append(option.title);
        rowValues.append(option.value);
    }
    // Rebuilding the menu only on a real change keeps an open list and the selection undisturbed.
    if (rowValues != m_rowValues || m_button->itemTitles() != titles) {
        m_button->removeAllItems();
        for (const QString &title : titles) {
            m_button->addItem(title);
        }
        // Values are compared along with titles, so options that keep their titles but change
        // their values still refresh this map.
        m_rowValues = rowValues;
    }

    // With a match there is no placeholder, so the option index is the row index; without one, row
    // 0 is the placeholder.
    const int selectedIndex = found ? *found : 0;
    if (m_button->indexOfSelectedItem() != selectedIndex) {
        m_button->selectItem(selectedIndex);
    }
    // Runs even when the menu was not rebuilt, since a new selection moves the tick among
    // unchanged rows.
    for (int index = 0; index < m_rowValues.size(); ++index) {
        const bool hasValue = m_rowValues[index].has_value();
        m_button->setItemEnabled(index, hasValue);
        m_button->setItemOn(index, index == selectedIndex && hasValue);
    }

    // The select's own enabled state is the environment's enabled flag.
    m_button->setEnabled(isEnabled() && !m_options.isEmpty());

    const WorkbenchEnvironmentValues environment = WorkbenchEnvironment::of(this);
    m_button->setWorkbenchTheme(environment.theme);
    m_button->setInterfaceOpacity(environment.opacity);
    m_button->setInterfaceLight(environment.resolvedLight());
    m_button->setArtwork(environment.appearance);
    m_button->setShowsBorder(environment.controlBorders);
    m_button->setReduceMotion(environment.systemReduceMotion);
    m_button->setTrigger(m_trigger);

    m_button->setAccessibleName(m_title);
    m_button->setAccessibleValue(found ? m_options[*found].title : QStringLiteral("未选择"));
    QString tooltip = m_title;
    if (m_trigger.kind == WBSelectTrigger::Kind::symbol && found) {
        tooltip = m_title + QStringLiteral(" · ") + m_options[*found].title;
    }
    m_button->setToolTip(tooltip);
    m_button->update();
    // The size hint depends on the title, options, selection and trigger, so layouts are asked to
    // measure again.
    updateGeometry();
}

void WBSelect::changed()
{
    const int index = m_button->indexOfSelectedItem();
    if (index < 0 || index >= m_rowValues.size()) {
        return;
    }
    // This reference points into `m_rowValues`, which `synchronize()` may replace, so it is not
    // read after the copy into `m_selection`.
    const std::optional<QVariant> &value = m_rowValues[index];
    // The placeholder row has no value; landing on it leaves the selection alone and emits
    // nothing.
    if (!value) {
        return;
    }
    m_selection = *value;
    // Ticks and accessible value are brought up to date before the signal, so a slot that looks at
    // the button sees the new state.
    for (int item = 0; item < m_button->items().size(); ++item) {
        m_button->setItemOn(item, item == index);
    }
    m_button->setAccessibleValue(m_button->titleOfSelectedItem());
    m_button->update();
    Q_EMIT selectionChanged(m_selection);
    // The owner's next update arrives through setSelection; bring the placeholder row in step now.
    synchronize();
}

int WBSelect::measuredWidth(std::optional<int> proposedWidth) const
{
    if (m_trigger.kind == WBSelectTrigger::Kind::symbol) {
        // A bare symbol is 32 wide. With its value shown, text 50.3 wide gives 51 + 38 = 89, while
        // text 120 wide gives 158 and is held at 144.
        int natural = 32;
        if (m_trigger.showsValue) {
            const std::optional<int> found = matchingOptionIndex();
            const QString title = found ? m_options[*found].title : m_title;
            QFont font = this->font();
            font.setPixelSize(12);
            const double textWidth = std::ceil(QFontMetricsF(font).horizontalAdvance(title));
            natural = std::min(static_cast<int>(textWidth) + 38, 144);
        }
        return proposedWidth ? std::min(natural, *proposedWidth) : natural;
    }
    // Other triggers fill the proposed width exactly, even when it is narrower than their text.
    if (proposedWidth) {
        return *proposedWidth;
    }
    return std::max(m_button->naturalCellWidth(), 120);
}

QSize WBSelect::sizeHint() const
{
    return {measuredWidth(std::nullopt), m_height};
}

QSize WBSelect::minimumSizeHint() const
{
    // A symbol trigger refuses to shrink below its natural width; other kinds may be squeezed to
    // nothing.
    return {m_trigger.kind == WBSelectTrigger::Kind::symbol ? measuredWidth(std::nullopt) : 0, m_height};
}

bool WBSelect::event(QEvent *event)
{
    // A select made before it joins its page (a settings row built on a change) learns the page's look when it
    // is shown.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::EnabledChange ||
        event->type() == QEvent::Show) {
        // An enabled change counts too, because the button's enabled state is computed from the
        // select's own.
        synchronize();
    }
    return QWidget::event(event);
}

void WBSelect::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button follows the width only; its height stays at `m_height` even if the widget is
    // given more.
    m_button->setGeometry(0, 0, width(), m_height);
}

} // namespace QuorvelDarireri
