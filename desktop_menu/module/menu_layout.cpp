// Decoding a picked item's offset against the offsets of the menu built.
#include "desktop_menu/module/menu_layout.h"

namespace lumivane::menu {

namespace {

bool InRange(int first, int count, int offset, int& index) {
    if (first == CommandOffsets::kNone || offset < first || offset >= first + count) return false;
    index = offset - first;
    return true;
}

} // namespace

PickedItem DecodeOffset(const CommandOffsets& offsets, int sceneCount, int offset) {
    PickedItem picked;
    if (offset < 0) return picked;
    if (InRange(offsets.volumeFirst, kVolumeItemCount, offset, picked.index)) {
        picked.kind = PickedItem::Kind::Volume;
    } else if (InRange(offsets.sceneFirst, sceneCount, offset, picked.index)) {
        picked.kind = PickedItem::Kind::Scene;
    } else if (InRange(offsets.periodFirst, int(kRandomPeriods.size()), offset, picked.index)) {
        picked.kind = PickedItem::Kind::RandomPeriod;
    } else {
        for (size_t i = 0; i < kCommandCount; ++i) {
            if (offsets.command[i] == offset) {
                picked.kind = PickedItem::Kind::Single;
                picked.command = Command(i);
                break;
            }
        }
    }
    return picked;
}

const char* ItemVerb(const PickedItem& picked) {
    // In the order of Command.
    static constexpr std::array<const char*, kCommandCount> kCommandVerbs{"turn-off",
                                                                          "turn-on",
                                                                          "freeze-on",
                                                                          "freeze-off",
                                                                          "mute",
                                                                          "random-startup",
                                                                          "random-now",
                                                                          "home-page",
                                                                          "help",
                                                                          "logo",
                                                                          "high-quality",
                                                                          "display-properties",
                                                                          "set-screen-saver",
                                                                          "remove-screen-saver"};
    switch (picked.kind) {
    case PickedItem::Kind::Nothing:
        return nullptr;
    case PickedItem::Kind::Volume:
        return "volume";
    case PickedItem::Kind::Scene:
        return "scene";
    case PickedItem::Kind::RandomPeriod:
        return "random-period";
    case PickedItem::Kind::Single:
        return kCommandVerbs.at(size_t(picked.command));
    }
    return nullptr;
}

} // namespace lumivane::menu
