/*
 * Keeps Qt's own texts and ICU's default formatting in Chinese whatever the desktop's language.
 * The two are set separately: install works on the Qt application, applyDisplayLocale on ICU's
 * process-wide default.
 */
#include "QuorvelDarireri/Startup/QtTranslations.h"

#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include <unicode/locid.h>

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace QuorvelDarireri::QtTranslations {

namespace {

const QLocale &simplifiedChinese()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QLocale locale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    return locale;
}

} // namespace

QLocale interfaceLocale(const QLocale &system)
{
    // For example zh_TW stays as it is, while en_US becomes zh_CN.
    return system.language() == QLocale::Chinese ? system : simplifiedChinese();
}

QTranslator *install(QCoreApplication &application, const QLocale &system, const QString &folder, QString *problem)
{
    auto *translator = new QTranslator(&application);
    const QLocale wanted = interfaceLocale(system);
    // Hong Kong or Macau Chinese may have no catalogue of its own; the interface's own Simplified Chinese is the
    // next best, better than English.
    bool loaded = translator->load(wanted, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    // A second try is pointless when the first one already asked for Simplified Chinese.
    if (!loaded && wanted != simplifiedChinese())
        loaded = translator->load(simplifiedChinese(), QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        if (problem != nullptr) {
            *problem = QStringLiteral("未找到 Qt 的中文翻译（%1 中的 qtbase_%2.qm），系统对话框将显示英文。")
                           .arg(QDir::toNativeSeparators(folder), wanted.name());
        }
        // The application is already the parent; deleting the translator here also takes it off
        // the application's list of children.
        delete translator;
        return nullptr;
    }
    return translator;
}

void applyDisplayLocale()
{
    // ICU functions do nothing when handed a status that already holds a failure, so it has to
    // start at zero.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(std::string(ApplicationNames::interfaceLocale).c_str()), status);
}

} // namespace QuorvelDarireri::QtTranslations
