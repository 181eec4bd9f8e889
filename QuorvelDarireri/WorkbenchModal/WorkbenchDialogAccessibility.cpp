#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogAccessibility.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace QuorvelDarireri {

namespace {

constexpr const char *kDialogProperty = "qz.modalDialog";

/// A label's text as it is read: rich text without its markup.
QString readText(const QLabel *label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(text))
        return text.simplified();
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().simplified();
}

/// The texts of the dialog in reading order (the order they were made), shown ones only.
QStringList shownTexts(const QWidget *content)
{
    QStringList texts;
    for (const QLabel *label : content->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(content))
            continue;
        const QString text = readText(label);
        if (!text.isEmpty())
            texts.push_back(text);
    }
    return texts;
}

class WorkbenchDialogAccessible final : public QAccessibleWidget
{
public:
    explicit WorkbenchDialogAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Dialog) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return WorkbenchDialogAccessibility::name(widget());
        if (kind == QAccessible::Description)
            return WorkbenchDialogAccessibility::description(widget());
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *dialogAccessibleFactory(const QString &className, QObject *object)
{
    // Asked once for each class of the object's hierarchy, the most derived first: only that first question is
    // answered, or a later factory's element for the same widget would never be asked for.
    if (object == nullptr || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (!WorkbenchDialogAccessibility::isDialog(widget))
        return nullptr;
    return new WorkbenchDialogAccessible(widget);
}

} // namespace

namespace WorkbenchDialogAccessibility {

void markDialog(QWidget *content)
{
    static const bool installed = [] {
        QAccessible::installFactory(dialogAccessibleFactory);
        return true;
    }();
    (void)installed;
    if (content == nullptr || isDialog(content))
        return;
    content->setProperty(kDialogProperty, true);
    // An element made while the content was still an ordinary widget (a name set as it was built) is dropped, so
    // the next question makes the dialog's.
    if (const QAccessible::Id id = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(content)))
        QAccessible::deleteAccessibleInterface(id);
}

bool isDialog(const QWidget *widget)
{
    return widget != nullptr && widget->property(kDialogProperty).toBool();
}

QString name(const QWidget *content)
{
    if (!content->accessibleName().isEmpty())
        return content->accessibleName();
    if (const auto *frame = qobject_cast<const WorkbenchDialogFrame *>(content))
        return frame->title();
    if (const auto *frame = content->findChild<WorkbenchDialogFrame *>())
        return frame->title();
    const QStringList texts = shownTexts(content);
    return texts.isEmpty() ? QString() : texts.front();
}

QString description(const QWidget *content)
{
    if (!content->accessibleDescription().isEmpty())
        return content->accessibleDescription();
    const QString title = name(content);
    for (const QString &text : shownTexts(content))
        if (text != title)
            return text;
    return QString();
}

} // namespace WorkbenchDialogAccessibility

} // namespace QuorvelDarireri
