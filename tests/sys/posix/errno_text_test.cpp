/*
 * Checks that common errno values get a Russian sentence of their own, and that an unlisted number
 * falls back to a generic text that contains it.
 */
#include "sys/posix/errno_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using sys::posix::errnoText;

TEST(ErrnoText, CommonReasonsAreRussianSentences) {
    const int common[] = {ENOENT, EACCES, EPERM,   ENOSPC,       EDQUOT,  EROFS,     EEXIST, ENOTDIR,
                          EISDIR, EIO,    EFBIG,   ENAMETOOLONG, ELOOP,   EMFILE,    ENFILE, ENOMEM,
                          EBUSY,  EXDEV,  ENOTSUP, EOPNOTSUPP,   ETXTBSY, ENOTEMPTY, EINVAL};
    for (int error : common) {
        const std::string text = errnoText(error);
        // With position 0, rfind tests the start of the text alone, so npos means that the
        // fallback wording was not used.
        EXPECT_EQ(text.rfind("Системная ошибка", 0), std::string::npos) << error << ": no text of its own";
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '.') << text;
        EXPECT_GE(static_cast<unsigned char>(text.front()), 0xD0) << text << ": starts with a Cyrillic letter";
    }
}

TEST(ErrnoText, KnownTextsAndTheFallback) {
    EXPECT_EQ(errnoText(ENOSPC), "Нет места на устройстве.");
    EXPECT_EQ(errnoText(EACCES), "Отказано в доступе.");
    // Linux gives both names the same number, so a lookup must not treat them as two separate
    // entries.
    EXPECT_EQ(errnoText(ENOTSUP), errnoText(EOPNOTSUPP));
    EXPECT_EQ(errnoText(98765), "Системная ошибка 98765.");
    EXPECT_EQ(errnoText(0), "Системная ошибка 0.");
}

}  // namespace
