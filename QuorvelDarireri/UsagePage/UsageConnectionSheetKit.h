#pragma once

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/ServiceUsage/UsageBrandIcon.h"
#include "ZazovoruVoda/ServiceUsage/UsageConnectionService.h"

#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

class QHBoxLayout;
class QLayout;
class QLineEdit;
class QVBoxLayout;

namespace QuorvelDarireri {

class WBTextField;

/// The pieces every part of the connection sheet "配置用量" is built from: its rules, boxes, texts, labelled
/// fields and buttons, so the list, the form, the footer and the prompts look alike.
namespace UsageConnectionSheetKit {

QString utf8(std::string_view text);

/// A 1-point line in the separator colour: across when `vertical` is false, down otherwise.
class Rule final : public QWidget
{
public:
    explicit Rule(bool vertical = false);
    void setVertical(bool vertical);

protected:
    void paintEvent(QPaintEvent *) override;
};

/// A column or a row over `host` (none: one to nest in another) with its spacing (-1: the style's) and margins.
QVBoxLayout *column(QWidget *host, int spacing, const QMargins &margins = {});
QHBoxLayout *row(QWidget *host, int spacing, const QMargins &margins = {});

/// Plain text only: provider and person's texts never become markup.
WBText *text(const QString &shown, int size, WBText::Role role, bool wraps, QWidget *parent);
/// The labelled field arrangement of the form: the 12-point label above the control (a widget or a row).
QWidget *labelled(const QString &label, const std::variant<QWidget *, QLayout *> &control, QWidget *parent);
WBButton *button(const QString &title, WBAnyButtonStyle style, const QString &identifier, QWidget *parent);
WBTextField *field(const QString &placeholder, const QString &identifier, QWidget *parent);
/// A field for a key: typed, never shown, copied, dragged or offered to prediction.
WBTextField *secretField(const QString &identifier, QWidget *parent);

/// Writes `value` into a field only when it differs, so typing keeps its cursor.
void showValue(QLineEdit *input, const std::string &value);
void setButtonTitle(WBButton *made, const QString &title);
/// A disclosure's chevron: down while open.
void setDisclosed(WBButton *made, bool open);

QVariant serviceValue(std::optional<ZazovoruVoda::UsageConnectionService> service);
std::optional<ZazovoruVoda::UsageBrandIcon> defaultBrand(std::optional<ZazovoruVoda::UsageConnectionService> service);

} // namespace UsageConnectionSheetKit

} // namespace QuorvelDarireri
