// Untrusted text made plain.
#include "platform/plain_text.h"

namespace platform {

namespace {

// The length of the UTF-8 sequence at the start of `rest` and its code
// point, or 0 when it is not a valid one (overlong, a surrogate, cut
// short, beyond U+10FFFF).
size_t Utf8Sequence(std::string_view rest, char32_t& point) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    size_t length;
    char32_t least;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, point = lead & 0x07;
    } else {
        return 0;
    }
    if (rest.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = point << 6 | (byte(i) & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

} // namespace

std::string PlainText(std::string_view bytes, size_t mostCharacters) {
    std::string text;
    size_t characters = 0;
    bool lineEnded = false;
    for (size_t at = 0; at < bytes.size();) {
        char32_t point = 0;
        const size_t length = Utf8Sequence(bytes.substr(at), point);
        std::string_view shown = length ? bytes.substr(at, length) : "?";
        at += length ? length : 1;
        if (point == '\n' || point == '\r') {
            lineEnded = true; // said once, before the next line's first character
            continue;
        }
        if (point == '\t')
            shown = " ";
        else if (length && (point < 0x20 || (point >= 0x7F && point < 0xA0)))
            shown = "?";
        if (lineEnded && !text.empty()) {
            text += " | ";
            characters += 3;
        }
        lineEnded = false;
        if (characters >= mostCharacters) {
            text += "...";
            break;
        }
        text += shown;
        ++characters;
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace platform
