#pragma once

class QCoreApplication;
class QTranslator;

namespace ui::qt {

// Qt's own texts (the buttons of message boxes, the file dialogs) in Russian,
// as the rest of the program is, whatever the system's language: Qt's
// translation qtbase_ru, loaded into the translator and installed. False when
// it is not installed on this system; Qt then speaks English.
bool installRussianTranslation(QCoreApplication& application, QTranslator& translator);

}  // namespace ui::qt
