// Another program's words made fit for a terminal: nothing in them can
// steer it.
#include "platform/plain_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(PlainText, KeepsUtf8AndMakesEveryControlCharacterHarmless) {
    using platform::PlainText;
    // A title, a screen clear and a colour, a tab, lines.
    EXPECT_EQ(PlainText("\x1b]0;title\x07\x1b[2J\x1b[31mdone\tright\r\nnext line\n\n", 100),
              "?]0;title??[2J?[31mdone right | next line");
    // Letters kept; C1's control sequence introducer, a byte that is no
    // UTF-8 and a sequence cut short are not.
    EXPECT_EQ(PlainText("Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xc2\x9b \xff\xc3", 100),
              "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac ? ??");
    EXPECT_EQ(PlainText(std::string(50, 'x'), 10), "xxxxxxxxxx...");
    EXPECT_EQ(PlainText("\n\r\n  ", 10), "");
}
