/*
 * Checks how Linux paths are shortened to the folder above, and where parentFolder and
 * holdingFolder differ.
 */
#include "sys/path.h"

#include <gtest/gtest.h>

namespace {

TEST(ParentFolder, LinuxPaths) {
    struct Case {
        std::u16string path;
        std::u16string parent;
    };
    // The root is its own parent, and a name without a separator has an empty one. A trailing
    // separator is all that is cut from "/a/b/".
    const Case cases[] = {
        {u"/a/b", u"/a"},    {u"/a", u"/"},
        {u"/", u"/"},        {u"/home/юзер/Vevuzo rovi/Password KZ.ini", u"/home/юзер/Vevuzo rovi"},
        {u"/a/b/", u"/a/b"}, {u"name", u""},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::parentFolder(c.path), c.parent) << testing::PrintToString(c.path);
    EXPECT_EQ(sys::kPathSeparator, u'/');
}

TEST(HoldingFolder, TrailingSeparatorsNameTheFolderItself) {
    struct Case {
        std::u16string path;
        std::u16string holder;
    };
    // Here "/a/gone/" gives "/a", where parentFolder would stop at "/a/gone".
    const Case cases[] = {
        {u"/a/gone/", u"/a"}, {u"/a/gone//", u"/a"}, {u"/a/gone", u"/a"}, {u"/a/", u"/"}, {u"/", u"/"}, {u"//", u"/"},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::holdingFolder(c.path), c.holder) << testing::PrintToString(c.path);
}

}  // namespace
