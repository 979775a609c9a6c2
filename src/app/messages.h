#pragma once
#include <string>

// The program's own refusals, word for word; each text has one name.
namespace app {

// The list and its selected line.
inline const std::u16string kNoList = u"Нет списка";
inline const std::u16string kSelectALine = u"Выберите строку списка";

// A target that is not there.
inline const std::u16string kNoSuchFolder = u"Этой папки нет";
inline const std::u16string kNoSuchFolderFullStop = u"Этой папки нет.";  // adding or opening a folder
inline const std::u16string kNoSuchFile = u"Этого файла нет";
inline const std::u16string kNothingThere = u"Нечего нет";

// The desktop could open the target with no program (reported as an error).
inline std::u16string noProgramCouldOpen(const std::u16string& path) {
    return u"Ни одна программа не смогла открыть \"" + path + u"\"";
}

// The login and the change of password.
inline const std::u16string kDamagedPasswordFile = u"Файл с паролем испорчен, введите новый пароль";
inline const std::u16string kWrongPassword = u"Не правильно ввели пароль";
inline const std::u16string kAlreadyRunning = u"Программа уже запущена из этой папки";

// Closing after the save failed (the error report has shown why); No, the
// default, keeps the window open.
inline const std::u16string kCloseWithoutSaving =
    u"Список не удалось сохранить. Закрыть программу без сохранения?\n\n"
    u"Скрытое не потеряется: папки и файлы, скрытые до того, как диск с данными стал недоступен, "
    u"вернутся в список при следующем входе с этим диском.";

}  // namespace app
