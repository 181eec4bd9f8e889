/*
 * Binds a string to the editable surface. Every change, from the owner or from the person, ends in
 * `refresh()`, which pushes the whole state down again; text comes back up only through the
 * `commitValue` callback set in the constructor.
 */
#include "QuorvelDarireri/DesignKit/WBEditableCombo.h"

#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEvent>
#include <QPointer>

namespace QuorvelDarireri {

WBEditableCombo::WBEditableCombo(const QString &title, const QString &selection, const QStringList &options,
                                 const QString &suffix, Accepts accepts, QWidget *parent)
    : QWidget(parent), m_title(title), m_selection(selection), m_options(options), m_suffix(suffix),
      m_accepts(accepts ? std::move(accepts) : Accepts([](const QString &value) { return !value.trimmed().isEmpty(); }))
{
    m_surface = new WBEditableComboSurface(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusProxy(m_surface->field());
    QPointer<WBEditableCombo> self(this);
    // Returning false makes the surface put its last accepted text back into the field.
    m_surface->commitValue = [self](const QString &value) {
        if (!self || !self->m_accepts(value)) {
            return false;
        }
        // Stored before the signal, so a slot reading `selection()` gets the new value; the
        // refresh comes last, so if a slot answers 7 with `setSelection("07")`, 07 is shown.
        self->m_selection = value;
        Q_EMIT self->selectionChanged(value);
        self->refresh();
        return true;
    };
    resize(100, 32);
    refresh();
}

void WBEditableCombo::setSelection(const QString &selection)
{
    // Not checked by `m_accepts`. During typing the field keeps its text, but Escape then reverts
    // to this value.
    m_selection = selection;
    refresh();
}

void WBEditableCombo::setOptions(const QStringList &options)
{
    m_options = options;
    refresh();
}

void WBEditableCombo::refresh()
{
    m_surface->configure(m_title, m_selection, m_options, m_suffix, WorkbenchEnvironment::paletteOf(this), isEnabled());
}

bool WBEditableCombo::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::EnabledChange ||
        event->type() == QEvent::ParentChange) {
        refresh();
    }
    return QWidget::event(event);
}

void WBEditableCombo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_surface->setGeometry(0, 0, width(), 32);
}

} // namespace QuorvelDarireri
