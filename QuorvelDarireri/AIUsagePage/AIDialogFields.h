#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QDateTime>
#include <QString>
#include <string>

class QWidget;

namespace QuorvelDarireri {

class WBText;
class WBTextField;

/// The pieces the AI usage dialogs' forms share: putting the model's text into a field, the conversion between the
/// model's dates and the date inputs', and the dialogs' paragraph style.
namespace AIDialogFields {

/// Puts `text` into the field unless it already shows it, so a field being typed in keeps its cursor.
void show(WBTextField *field, const std::string &text);
QDateTime dateTime(ZazovoruVoda::Date date);
ZazovoruVoda::Date date(const QDateTime &dateTime);
/// `text` as a dialog paragraph: wrapping, its lines a quarter of its size apart, never less than one line (1.45
/// times its size) high. Returns `text`.
WBText *paragraph(WBText *text);

} // namespace AIDialogFields

} // namespace QuorvelDarireri
