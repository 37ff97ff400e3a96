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
//   texsourcebench walk OUT [LRCP|RLCP|RPCL|PCRL|CPRL] [SIDE]
//     Writes the costliest source of this kind the walk bound lets
//     through: SIDE x SIDE grey tiles of one pixel (default 4 x 4), 31
//     progression changes in the order given (default LRCP) over every
//     layer and resolutions 0 to 255, the most layers the bound allows
//     (at most 65,535), and an empty byte a packet, so that it decodes.
//     Pair it with `measure`, or with texcachebench on a data folder.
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
#include "platform/image/jpeg2000_walk.h"
#include "platform/image/jpeg2000_work.h"
#include "tests/picture_bombs.h"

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
        Jpeg2000Walk walk;
        const auto walkStart = std::chrono::steady_clock::now();
        if (MeasureJpeg2000Walk(stream, walk, &error, kMaxJpeg2000WalkSteps)) {
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - walkStart).count();
            std::printf("  walk: %llu%s steps, %.4f of the bound; counted in %.6f s\n",
                        (unsigned long long)walk.steps,
                        walk.steps > kMaxJpeg2000WalkSteps ? " or more" : "",
                        double(walk.steps) / double(kMaxJpeg2000WalkSteps), took);
        } else {
            std::printf("  walk: %s\n", error.c_str());
        }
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

int Worst(const std::string& out, bool random) {
    constexpr uint32_t kSide = 4096, kComponents = 4, kBlock = 64, kPasses = 85;
    constexpr uint64_t kBlocks = uint64_t(kSide / kBlock) * (kSide / kBlock) * kComponents;
    constexpr uint64_t kWork = kBlocks * kPasses * kBlock * kBlock;
    // The fewest bytes a block needs for the whole to stay within the budget.
    uint64_t perBlock = 0;
    while (Jpeg2000PassBudget(perBlock * kBlocks) < kWork)
        ++perBlock;
    std::mt19937 generator(7);
    const std::vector<uint8_t> f = test_support::InJp2File(
        test_support::ManyPassJpeg2000CodeStream(
            kSide, kComponents, kPasses, uint32_t(perBlock), test_support::PacketHeadersIn::Packets,
            [&] { return random ? uint8_t(generator() & 0x7F) : uint8_t(0); }), // no marker codes
        kSide, kSide, kComponents, 16);
    std::string error;
    if (!platform::WriteWholeFile(out, f, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes, %llu bytes of data a code block, work %llu\n", out.c_str(),
                f.size(), (unsigned long long)perBlock, (unsigned long long)kWork);
    return 0;
}

int Walk(const std::string& out, const char* orderName, uint32_t side) {
    static const char* const kOrders[] = {"LRCP", "RLCP", "RPCL", "PCRL", "CPRL"};
    int order = 0;
    while (order < 5 && std::strcmp(kOrders[order], orderName) != 0)
        ++order;
    if (order == 5 || side == 0 || side > 255) {
        std::fprintf(stderr,
                     "walk: an order of LRCP, RLCP, RPCL, PCRL or CPRL, a side of 1 to 255\n");
        return 2;
    }
    const auto steps = [&](uint32_t layers) {
        Jpeg2000Walk walk;
        MeasureJpeg2000Walk(test_support::WalkingJpeg2000CodeStream(side, layers, 31, order, false),
                            walk, nullptr, kMaxJpeg2000WalkSteps);
        return walk.steps;
    };
    // The most layers within the bound: the steps grow with the layers.
    uint32_t low = 0, high = 65536;
    while (high - low > 1) {
        const uint32_t middle = (low + high) / 2;
        (steps(middle) <= kMaxJpeg2000WalkSteps ? low : high) = middle;
    }
    if (low == 0) {
        std::fprintf(stderr, "walk: even one layer is beyond the bound at this side\n");
        return 1;
    }
    const std::vector<uint8_t> f = test_support::InJp2File(
        test_support::WalkingJpeg2000CodeStream(side, low, 31, order, true), side, side, 1);
    std::string error;
    if (!platform::WriteWholeFile(out, f, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes, %u x %u tiles, %u layers, %s: %llu walk steps of %llu\n",
                out.c_str(), f.size(), side, side, low, kOrders[order],
                (unsigned long long)steps(low), (unsigned long long)kMaxJpeg2000WalkSteps);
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
    if (argc >= 3 && std::strcmp(argv[1], "walk") == 0)
        return Walk(argv[2], argc >= 4 ? argv[3] : "LRCP",
                    argc >= 5 ? uint32_t(std::atoi(argv[4])) : 4);
    std::fprintf(stderr, "usage: texsourcebench measure [--threads N] FILE...\n"
                         "       texsourcebench worst OUT [zeros|random]\n"
                         "       texsourcebench walk OUT [LRCP|RLCP|RPCL|PCRL|CPRL] [SIDE]\n");
    return 2;
}
