/*
 * Looks a Win32 error code up in a constant table of Russian sentences, and builds a sentence with
 * the number for a code the table lacks.
 */
#include "sys/win32/error_reason.h"

#include <windows.h>

#include <iterator>

namespace sys::win32 {
namespace {

struct Reason {
    DWORD code;
    // Points to a string literal, so the table owns nothing and needs no setup at run time.
    const char* text;
};

// The codes a file operation of this program can meet in practice.
constexpr Reason kReasons[] = {
    {ERROR_FILE_NOT_FOUND, "Не удаётся найти указанный файл."},
    {ERROR_PATH_NOT_FOUND, "Не удаётся найти указанный путь."},
    {ERROR_TOO_MANY_OPEN_FILES, "Открыто слишком много файлов."},
    {ERROR_ACCESS_DENIED, "Отказано в доступе."},
    {ERROR_NOT_ENOUGH_MEMORY, "Недостаточно памяти."},
    {ERROR_OUTOFMEMORY, "Недостаточно памяти."},
    {ERROR_INVALID_DRIVE, "Не удаётся найти указанный диск."},
    {ERROR_WRITE_PROTECT, "Носитель защищён от записи."},
    {ERROR_NOT_READY, "Устройство не готово."},
    {ERROR_CRC, "Ошибка данных при чтении с носителя."},
    {ERROR_SHARING_VIOLATION, "Файл занят другим процессом."},
    {ERROR_LOCK_VIOLATION, "Часть файла заблокирована другим процессом."},
    {ERROR_HANDLE_DISK_FULL, "Диск заполнен."},
    {ERROR_NOT_SUPPORTED, "Операция не поддерживается."},
    {ERROR_BAD_NETPATH, "Не найден сетевой путь."},
    {ERROR_NETNAME_DELETED, "Сетевое имя больше недоступно."},
    {ERROR_BAD_NET_NAME, "Не найдено сетевое имя."},
    {ERROR_FILE_EXISTS, "Файл уже существует."},
    {ERROR_CANNOT_MAKE, "Не удаётся создать файл или папку."},
    {ERROR_INVALID_PARAMETER, "Параметр задан неверно."},
    {ERROR_DISK_FULL, "Недостаточно места на диске."},
    {ERROR_INVALID_NAME, "Недопустимое имя файла, папки или метка тома."},
    {ERROR_DIR_NOT_EMPTY, "Папка не пуста."},
    {ERROR_BAD_PATHNAME, "Указан недопустимый путь."},
    {ERROR_ALREADY_EXISTS, "Файл или папка с таким именем уже существует."},
    {ERROR_FILENAME_EXCED_RANGE, "Слишком длинное имя файла или путь."},
    {ERROR_DIRECTORY, "Неверно задано имя папки."},
    {ERROR_DELETE_PENDING, "Файл ожидает удаления."},
    {ERROR_IO_DEVICE, "Ошибка ввода-вывода на устройстве."},
    {ERROR_FILE_CORRUPT, "Файл или папка повреждены."},
    {ERROR_DISK_CORRUPT, "Структура диска повреждена."},
    {ERROR_CANT_RESOLVE_FILENAME, "Не удаётся разрешить имя файла."},
};

}  // namespace

// The table is searched from the top and the first match is returned as a new string, so the order
// of the entries matters only if a code is entered twice: the later entry would never be reached.
// A linear search is enough for a table this short.
std::string errorReason(unsigned long code) {
    for (const Reason& reason : kReasons)
        if (reason.code == code) return reason.text;
    // The number is written in decimal and unsigned. Code 0 is not in the table either and reads
    // "Системная ошибка 0.", so callers ask only after a failure. An HRESULT does not match its
    // Win32 code: 0x80070005 comes out as 2147942405, not as the text for access denied.
    return "Системная ошибка " + std::to_string(code) + ".";
}

}  // namespace sys::win32
