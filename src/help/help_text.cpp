/*
 * Holds the help's wording and builds a fresh list of its lines on each call, with the given site
 * address in place of a marker. The wording is fixed at compile time as views of literals; each
 * call copies it, so the caller owns the result and may change it.
 */
#include "help/help_text.h"

#include <array>
#include <string_view>

namespace help {
namespace {

// Must match the marker in the text exactly; if they differ, nothing is replaced and the marker
// stays in the result.
constexpr std::u16string_view kSitePlaceholder = u"{SITE}";

// Spaces at the start or end of a line are part of the text.
constexpr std::array<std::u16string_view, 26> kLines = {
    u"Поместите программу в папку и выведите ярлык.",
    u"Если необходимо переместить программу, то перемещайте",
    u"папку с программой.",
    u"Скрытые папки или файлы размещайте прямо на диске, чтобы ",
    u"их случайно не удалить.",
    u"Программа предназназначена для скрытия папок, файлов.",
    u"Папкам файлам присваивается атрибут СИСТЕМНАЯ, СКРЫТАЯ.",
    u"После открытия программы введите пароль не более 100 символов, ",
    u"откроется список, откройте или перетащите в окно папки, файлы,",
    u" которые вы намерены скрывать. Скрытые файлы или папки",
    u"можно открыть, не делая их видимыми, пункт меню \"Открыть\".",
    u"",
    u"Если скрытая папка или файл пропали из списка, их можно найти",
    u"вручную. В Windows: Проводник, \"Параметры папок\", вкладка \"Вид\":",
    u"снимите флажок \"Скрывать защищённые системные файлы\" и выберите",
    u"\"Показывать скрытые файлы, папки и диски\". Или в командной строке:",
    u"attrib -s -h \"полный путь к папке или файлу\".",
    u"В Linux атрибуты хранятся в расширенном атрибуте user.DOSATTRIB:",
    u"setfattr -x user.DOSATTRIB \"полный путь к папке или файлу\".",
    u"Затем снова добавьте папку или файл в список программы.",
    u"Кл. -  F5 - Закрыть программу.",
    u"",
    u"Deduvuvu - скрытие папок и файлов.",
    u"Сайт программы: {SITE}",
    u"Вопросы и предложения присылайте по адресу:",
    u"deduvuvu@example.org",
};

}  // namespace

std::vector<std::u16string> helpText(const std::u16string& siteUrl) {
    std::vector<std::u16string> lines;
    lines.reserve(kLines.size());
    for (std::u16string_view line : kLines) {
        std::u16string text(line);
        // Only the first marker in a line is replaced. In the site line it starts at index 16, and
        // its 6 units give way to the address, whatever its length; an empty address leaves just
        // the label.
        if (const std::size_t at = text.find(kSitePlaceholder); at != std::u16string::npos)
            text.replace(at, kSitePlaceholder.size(), siteUrl);
        lines.push_back(std::move(text));
    }
    return lines;
}

}  // namespace help
