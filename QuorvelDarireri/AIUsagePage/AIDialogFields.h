#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QDateTime>
#include <QString>
#include <string>

class QWidget;

namespace QuorvelDarireri {

class WBTextField;

/// The pieces the AI usage dialogs' forms share: a field under its label, the dialogs' text field, and the
/// conversion between the model's dates and the date inputs'.
namespace AIDialogFields {

/// "输入 … 12.3K": a fact line of the token cards and dialogs, its value at the trailing edge.
QWidget *factRow(const QString &title, const QString &value);
/// `field` under an 11-point secondary label, 6 points apart.
QWidget *labelled(const QString &label, QWidget *field);
/// A text field named and spoken as `identifier`, with its placeholder.
WBTextField *textField(const QString &identifier, const QString &placeholder);
/// Puts `text` into the field unless it already shows it, so a field being typed in keeps its cursor.
void show(WBTextField *field, const std::string &text);
QDateTime dateTime(ZazovoruVoda::Date date);
ZazovoruVoda::Date date(const QDateTime &dateTime);

} // namespace AIDialogFields

} // namespace QuorvelDarireri
