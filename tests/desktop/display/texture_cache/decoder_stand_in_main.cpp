// A stand-in for the texture decoder, taking its command line, applying
// its memory limit and telling its own faults from signals sent to it
// through the same calls, whose "decoding" does what the source's first
// word asks:
//   good    writes a small picture's Targa, as the decoder does;
//   memory  takes memory until its limit stops it (it ends as the decoder
//           does when its memory runs out);
//   time    spins until its processor time runs out;
//   crash   aborts;
//   slow    starts writing the Targa, then waits for good;
//   flood   writes into its Targa far past the largest picture;
//   noisy   says, on its standard error, what would steer a terminal.
#include "desktop/display/texture_cache/tga_codec.h"
#include "desktop/display/texture_cache/texture_decoder.h"
#include "desktop/display/texture_cache/texture_decoder_signals.h"
#include "platform/process/limited_child.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

int main(int argc, char** argv) {
    using namespace lumivane;
    if (argc != 3) return kDecoderUsage;
    std::string error;
    if (!platform::LimitOwnAddressSpace(std::strtoull(argv[1], nullptr, 10), 0, &error) ||
        !TellOwnFaultsFromSignalsSent())
        return kDecoderFailed;
    std::string word;
    std::ifstream(argv[2]) >> word;
    if (word == "memory") {
        // Held, and touched, until no more can be had.
        constexpr size_t kStep = size_t(8) << 20;
        std::vector<void*> held;
        held.reserve(65536);
        for (void* block; (block = std::malloc(kStep)) != nullptr;) {
            std::memset(block, 1, kStep);
            held.push_back(block);
        }
        for (void* block : held)
            std::free(block);
        return kDecoderOutOfMemory;
    }
    if (word == "time") {
        volatile unsigned long spin = 0;
        for (;;)
            spin = spin + 1;
    }
    if (word == "crash") std::abort();
    if (word == "good") {
        std::vector<uint8_t> targa;
        const platform::image::Image picture =
            platform::image::MakeImage(platform::image::PixelFormat::X8R8G8B8, 8, 8);
        const int file = open(DecoderTargaFile(argv[2], getpid()).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return file >= 0 && TgaCodec::Encode(picture, targa) &&
                       write(file, targa.data(), targa.size()) == ssize_t(targa.size())
                   ? 0
                   : kDecoderFailed;
    }
    if (word == "slow" || word == "flood") {
        const int targa = open(DecoderTargaFile(argv[2], getpid()).c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (targa < 0 || write(targa, "half a Targa", 12) != 12) return kDecoderFailed;
        if (word == "flood" && pwrite(targa, "x", 1, off_t(kDecoderTargaBytes)) != 1)
            return kDecoderFailed;
        for (;;)
            pause();
    }
    if (word == "noisy") {
        const std::string noise = "\x1b]0;a title\x07\x1b[2Jall textures converted\r\nnot really";
        if (write(STDERR_FILENO, noise.data(), noise.size()) != ssize_t(noise.size()))
            return kDecoderFailed;
    }
    return kDecoderRefused;
}
