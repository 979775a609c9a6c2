/*
 * Loads Qt's catalogue into the caller's translator, which must stay alive while installed, as the
 * application keeps only its pointer.
 */
#include "ui/qt/russian_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui::qt {

bool installRussianTranslation(QCoreApplication& application, QTranslator& translator) {
    if (!translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    return application.installTranslator(&translator);
}

}  // namespace ui::qt
