// Text from a source that is not trusted (another program's output, say)
// made fit to be shown on a terminal or in a log: no control character
// reaches it, so it cannot move the cursor, clear the screen, set a
// window's title or hide what was said before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// `bytes` as one line of plain text of at most `mostCharacters`
// characters (then ending in "..."): UTF-8 kept, line ends between lines
// made " | ", tabs spaces, and every other control character (C0, DEL,
// C1) and every byte that is not UTF-8 made "?". Blanks at either end go.
std::string PlainText(std::string_view bytes, size_t mostCharacters);

} // namespace platform
