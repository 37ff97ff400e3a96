// texsourcebench: what JPEG-2000 sources cost the texture cache's decoder.
//
//   texsourcebench measure [--threads N] FILE...
//     For each JP2 file or code stream: its bytes of code-block data, the
//     decoding work its packet headers ask (coding passes times the samples
//     of their code blocks), that work per byte against the bound, and one
//     decode as the converter does it, on N threads (default 1; 0: every
//     usable processor), in wall and processor seconds.
//   texsourcebench worst OUT [zeros|random]
//     Writes the costliest source the bound lets through that this bench
//     knows: 4096 x 4096, four 16-bit components, each 64 x 64 code block in
//     a precinct of its own with the most coding passes its bit-planes
//     allow (85), and just the bytes of data the bound asks for them
//     (zeros, or random bytes that make every pass decode something).
//     Pair it with `measure` (under taskset for one core).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/image/jpeg2000.h"
#include "platform/image/jpeg2000_packets.h"
#include "platform/image/jpeg2000_work.h"

namespace {

using namespace platform::image;

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Measure(int threads, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!platform::ReadWholeFile(file, bytes, &error)) {
            std::printf("%s: %s\n", file.c_str(), error.c_str());
            continue;
        }
        std::printf("%s: %zu bytes\n", file.c_str(), bytes.size());
        const auto stream = Jpeg2000CodeStream(bytes);
        Jpeg2000Passes passes;
        const auto measureStart = std::chrono::steady_clock::now();
        if (MeasureJpeg2000Passes(stream, passes, &error)) {
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - measureStart)
                    .count();
            std::printf("  packets: %llu bytes of data, work %llu (%.1f a byte), %.2f of the "
                        "budget; read in %.3f s\n",
                        (unsigned long long)passes.dataBytes, (unsigned long long)passes.work,
                        passes.dataBytes ? double(passes.work) / double(passes.dataBytes) : 0.0,
                        double(passes.work) / double(Jpeg2000PassBudget(passes.dataBytes)), took);
        } else {
            std::printf("  packets: %s\n", error.c_str());
        }
        Image image;
        const double cpu = ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool decoded = DecodeJpeg2000(bytes, image, &error, 8192, threads);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (decoded)
            std::printf("  decoded %d x %d on %d thread(s): %.2f s wall, %.2f s of processor\n",
                        image.width, image.height, threads, wall, ProcessorSeconds() - cpu);
        else
            std::printf("  refused in %.3f s: %s\n", wall, error.c_str());
    }
    return 0;
}

// The decoder's bit writer for packet headers: after a byte 0xFF the next
// carries seven bits.
class BitWriter {
public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (count_ == 0) ByteOut();
            --count_;
            buffer_ |= ((value >> i) & 1) << count_;
        }
    }
    std::vector<uint8_t> Finish() {
        ByteOut();
        if (count_ == 7) ByteOut();
        return std::move(bytes_);
    }

private:
    void ByteOut() {
        buffer_ = (buffer_ << 8) & 0xFFFF;
        count_ = buffer_ == 0xFF00 ? 7 : 8;
        bytes_.push_back(uint8_t(buffer_ >> 8));
    }
    std::vector<uint8_t> bytes_;
    uint32_t buffer_ = 0;
    uint32_t count_ = 8;
};

int Worst(const std::string& out, bool random) {
    constexpr uint32_t kSide = 4096, kComponents = 4, kBlock = 64, kPasses = 85;
    constexpr uint64_t kBlocks = uint64_t(kSide / kBlock) * (kSide / kBlock) * kComponents;
    constexpr uint64_t kWork = kBlocks * kPasses * kBlock * kBlock;
    // The fewest bytes a block needs for the whole to stay within the budget.
    uint64_t perBlock = 0;
    while (Jpeg2000PassBudget(perBlock * kBlocks) < kWork)
        ++perBlock;
    int lengthBits = 3 + 6; // Lblock, plus floor(log2(85))
    int increment = 0;
    while ((uint64_t(1) << (lengthBits + increment)) <= perBlock)
        ++increment;

    std::vector<uint8_t> s;
    auto u8 = [&](uint32_t v) { s.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8), u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v); };
    u16(0xFF4F);
    u16(0xFF51), u16(38 + 3 * kComponents), u16(0);
    u32(kSide), u32(kSide), u32(0), u32(0), u32(kSide), u32(kSide), u32(0), u32(0);
    u16(kComponents);
    for (uint32_t c = 0; c < kComponents; ++c)
        u8(15), u8(1), u8(1);
    // One resolution, code blocks of 64 x 64, precincts of 64 x 64.
    u16(0xFF52), u16(13), u8(1), u8(0), u16(1), u8(0), u8(0), u8(4), u8(4), u8(0), u8(1), u8(0x66);
    // No quantisation, seven guard bits, exponent 23: 29 bit-planes, 85 passes.
    u16(0xFF5C), u16(4), u8(0xE0), u8(23 << 3);
    const size_t sot = s.size();
    u16(0xFF90), u16(10), u16(0), u32(0), u8(0), u8(1);
    u16(0xFF93);
    std::mt19937 generator(7);
    for (uint64_t b = 0; b < kBlocks; ++b) {
        BitWriter header;
        header.Put(1, 1); // not empty
        header.Put(1, 1); // included in its first layer
        header.Put(1, 1); // no missing bit-plane
        header.Put(0xF, 4), header.Put(0x1F, 5), header.Put(kPasses - 37, 7);
        for (int i = 0; i < increment; ++i) // Lblock increment
            header.Put(1, 1);
        header.Put(0, 1);
        header.Put(uint32_t(perBlock), lengthBits + increment);
        const std::vector<uint8_t> bits = header.Finish();
        s.insert(s.end(), bits.begin(), bits.end());
        for (uint64_t i = 0; i < perBlock; ++i)
            s.push_back(random ? uint8_t(generator() & 0x7F) : 0); // no marker codes
    }
    const uint32_t tilePart = uint32_t(s.size() - sot);
    for (int i = 0; i < 4; ++i)
        s[sot + 6 + size_t(i)] = uint8_t(tilePart >> (24 - 8 * i));
    u16(0xFFD9);

    // In a JP2 file, as the converter's sources are.
    std::vector<uint8_t> f;
    auto f8 = [&](uint32_t v) { f.push_back(uint8_t(v)); };
    auto f16 = [&](uint32_t v) { f8(v >> 8), f8(v); };
    auto f32 = [&](uint32_t v) { f16(v >> 16), f16(v); };
    auto type = [&](const char* t) { f.insert(f.end(), t, t + 4); };
    f32(12), type("jP  "), f32(0x0D0A870A);
    f32(20), type("ftyp"), type("jp2 "), f32(0), type("jp2 ");
    f32(8 + 22 + 15), type("jp2h");
    f32(22), type("ihdr"), f32(kSide), f32(kSide), f16(kComponents);
    f8(15), f8(7), f8(0), f8(0);
    f32(15), type("colr"), f8(1), f8(0), f8(0), f32(16);
    f32(8 + uint32_t(s.size())), type("jp2c");
    f.insert(f.end(), s.begin(), s.end());
    std::string error;
    if (!platform::WriteWholeFile(out, f, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes, %llu bytes of data a code block, work %llu\n", out.c_str(),
                f.size(), (unsigned long long)perBlock, (unsigned long long)kWork);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "worst") == 0)
        return Worst(argv[2], argc >= 4 && std::strcmp(argv[3], "random") == 0);
    if (argc >= 3 && std::strcmp(argv[1], "measure") == 0) {
        int threads = 1;
        std::vector<std::string> files;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
                threads = std::atoi(argv[++i]);
            else
                files.push_back(argv[i]);
        }
        return Measure(threads, files);
    }
    std::fprintf(stderr, "usage: texsourcebench measure [--threads N] FILE...\n"
                         "       texsourcebench worst OUT [zeros|random]\n");
    return 2;
}
