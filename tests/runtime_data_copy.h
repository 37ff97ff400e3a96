// Copies of the data the build writes into its runtime folder, for tests
// whose programs write into their data as they do on a user's machine:
// Lumivane's first start converts the installed .tex textures and deletes
// them, Jentra keeps converted pictures and refusal markers beside their
// sources, Rookfall keeps recorded games. Such a test works on a copy in a
// folder of its own, so the runtime folder stays as the build made it and
// tests that run at the same time never share a writable copy. What the
// programs write into is copied, not linked: they delete sources and write
// new files beside them, and a picture reached through a link lies outside
// the data folder, where nothing is kept.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace runtime_data {

// The build's runtime folder: every test runs with $JENTRA_RUNTIME_DIR
// naming it.
inline std::filesystem::path BuiltRuntimeFolder() {
    const char* runtime = std::getenv("JENTRA_RUNTIME_DIR");
    return runtime ? runtime : "";
}

// Copies the runtime folder's data folder `name` (such as "LumivaneData")
// to `into`/`name`. Answers what went wrong, or nothing.
inline std::string CopyDataFolder(std::string_view name, const std::filesystem::path& into) {
    namespace fs = std::filesystem;
    const fs::path built = BuiltRuntimeFolder();
    if (built.empty()) return "JENTRA_RUNTIME_DIR is not set";
    std::error_code error;
    fs::create_directories(into / name, error);
    if (!error) fs::copy(built / name, into / name, fs::copy_options::recursive, error);
    return error ? (built / name).string() + ": " + error.message() : std::string();
}

// Makes `into` a runtime folder of a test's own for the engine's programs
// ($JENTRA_RUNTIME_DIR names it for them): links to every entry of the
// build's (programs, libraries, the data they only read), a copy of its
// pictures ("modules") and an empty folder for recorded games. Answers
// what went wrong, or nothing.
inline std::string MakeRuntimeFolder(const std::filesystem::path& into) {
    namespace fs = std::filesystem;
    const fs::path built = BuiltRuntimeFolder();
    if (built.empty()) return "JENTRA_RUNTIME_DIR is not set";
    std::error_code error;
    fs::create_directories(into / "Recorded", error);
    if (error) return into.string() + ": " + error.message();
    for (const fs::directory_entry& entry : fs::directory_iterator(built, error)) {
        const fs::path name = entry.path().filename();
        if (name == "Recorded") continue;
        if (name == "modules") {
            fs::copy(entry.path(), into / name, fs::copy_options::recursive, error);
        } else {
            fs::create_symlink(entry.path(), into / name, error);
        }
        if (error) return entry.path().string() + ": " + error.message();
    }
    return error ? built.string() + ": " + error.message() : std::string();
}

} // namespace runtime_data
