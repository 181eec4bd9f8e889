#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QDateTime>
#include <QString>
#include <string>

class QWidget;

namespace QuorvelDarireri {

class WBTextField;

/// The pieces the AI usage dialogs' forms share: putting the model's text into a field, and the conversion between
/// the model's dates and the date inputs'.
namespace AIDialogFields {

/// Puts `text` into the field unless it already shows it, so a field being typed in keeps its cursor.
void show(WBTextField *field, const std::string &text);
QDateTime dateTime(ZazovoruVoda::Date date);
ZazovoruVoda::Date date(const QDateTime &dateTime);

} // namespace AIDialogFields

} // namespace QuorvelDarireri
