#pragma once

#include <QLibraryInfo>
#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace QuorvelDarireri::QtTranslations {

/// The language Qt's own dialogs, buttons and context menus speak: the system's when it is a Chinese one, else
/// Simplified Chinese, the language of the whole interface (an English desktop still gets a Chinese program).
QLocale interfaceLocale(const QLocale &system);

/// Loads Qt's own translations (`qtbase`) for `interfaceLocale(system)` from `folder`, falling back to Simplified
/// Chinese when that locale has none, and installs them in the application. Answers the installed translator, which
/// the application owns, or nullptr with the reason in `problem` when no translation could be loaded; Qt's texts
/// then stay in English and nothing else changes.
QTranslator *install(QCoreApplication &application, const QLocale &system = QLocale::system(),
                     const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                     QString *problem = nullptr);

/// Makes the interface's Simplified Chinese ICU's default locale, which every date and number written without a
/// locale of its own follows: an English session still reads "15:05", never "3:05 PM", beside Chinese text.
void applyDisplayLocale();

} // namespace QuorvelDarireri::QtTranslations
