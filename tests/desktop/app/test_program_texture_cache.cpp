// The program ended (the log-out's SIGTERM) while an installed texture is
// being decoded leaves neither the decoder nor a file of the decoder's.
#include "tests/desktop/app/app_test_support.h"

#include <poll.h>
#include <sys/syscall.h>

using namespace app_test;
using platform_test::Child;

namespace {

class LvProgramTextureCache : public AppTest {};

// The names in a folder, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(LvProgramTextureCache, ASigtermWhileATextureDecodesLeavesNoDecoderAndNoFile) {
    // The decoder beside the program is the stand-in, which writes half a
    // Targa and then waits for good.
    const std::filesystem::path textures = dataRoot_ / "Models" / "Textures";
    std::filesystem::create_directories(textures);
    shell_test::WriteFile(textures / "slow.tex", "slow");
    const auto started = StartWithDecoderStandIn(Dir() / "bin", {LUMIVANE_PROGRAM});
    Child& program = *started;
    ASSERT_TRUE(program.Started());

    pid_t decoder = 0;
    ASSERT_TRUE(WaitWhileItWorks(program, std::chrono::seconds(20), [&] {
        for (const std::string& name : Names(textures))
            if (name.rfind("slow.tga.tmp", 0) == 0) decoder = std::stoi(name.substr(12));
        return decoder != 0;
    })) << program.Stderr();
    const int watch = int(syscall(SYS_pidfd_open, decoder, 0));
    ASSERT_GE(watch, 0);
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(FinishUnlessItWorksOn(program, std::chrono::seconds(20)), 0) << program.Stderr();
    // The program ended the decoder before its own end, and removed what
    // the decoder had begun to write.
    pollfd ended{watch, POLLIN, 0};
    EXPECT_EQ(poll(&ended, 1, 0), 1) << "the decoder outlived the program";
    close(watch);
    EXPECT_EQ(Names(textures), std::vector<std::string>{"slow.tex"});
}
