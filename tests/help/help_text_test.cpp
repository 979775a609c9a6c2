#include "help/help_text.h"

#include <gtest/gtest.h>

namespace {

const std::u16string kSite = u"https://help.example.org/deduvuvu/";

TEST(HelpText, KeepsTheFixedLinesWordForWord) {
    const std::vector<std::u16string> lines = help::helpText(kSite);
    // A fatal check, since the loop below indexes up to lines[21] and would read past the end of a
    // shorter list.
    ASSERT_EQ(lines.size(), 26u);
    const std::vector<std::pair<std::size_t, std::u16string>> fixed = {
        {1, u"Поместите программу в папку и выведите ярлык."},
        {2, u"Если необходимо переместить программу, то перемещайте"},
        {3, u"папку с программой."},
        {4, u"Скрытые папки или файлы размещайте прямо на диске, чтобы "},
        {5, u"их случайно не удалить."},
        {6, u"Программа предназназначена для скрытия папок, файлов."},
        {7, u"Папкам файлам присваивается атрибут СИСТЕМНАЯ, СКРЫТАЯ."},
        {8, u"После открытия программы введите пароль не более 100 символов, "},
        {9, u"откроется список, откройте или перетащите в окно папки, файлы,"},
        {10, u" которые вы намерены скрывать. Скрытые файлы или папки"},
        {11, u"можно открыть, не делая их видимыми, пункт меню \"Открыть\"."},
        {12, u""},
        {21, u"Кл. -  F5 - Закрыть программу."},
        {22, u""},
    };
    for (const auto& [number, text] : fixed) EXPECT_EQ(lines[number - 1], text) << "line " << number;
}

TEST(HelpText, NamesTheConfiguredSiteAndAContact) {
    const std::vector<std::u16string> lines = help::helpText(kSite);
    std::u16string ending;
    for (std::size_t i = 22; i < lines.size(); ++i) ending += lines[i] + u"\n";
    EXPECT_NE(ending.find(kSite), std::u16string::npos);
    EXPECT_NE(ending.find(u"Deduvuvu"), std::u16string::npos);
    EXPECT_NE(ending.find(u"@example.org"), std::u16string::npos);
    for (const std::u16string& line : lines) EXPECT_EQ(line.find(u"{SITE}"), std::u16string::npos);
}

TEST(HelpText, TellsHowToFindLostHiddenItemsByHand) {
    const std::vector<std::u16string> lines = help::helpText(kSite);
    std::u16string middle;
    for (std::size_t i = 12; i < 20; ++i) middle += lines[i] + u"\n";
    EXPECT_NE(middle.find(u"attrib -s -h"), std::u16string::npos);
    EXPECT_NE(middle.find(u"Скрывать защищённые системные файлы"), std::u16string::npos);
}

}  // namespace
