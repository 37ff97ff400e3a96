// texsourcebench: what JPEG-2000 sources cost the texture cache's decoder.
//
//   texsourcebench measure [--threads N] FILE...
//     For each JP2 file or code stream: its bytes of code-block data, the
//     decoding work its packet headers ask against the bounds, and one
//     decode as the converter does it, on N threads (default 1; 0: every
//     usable processor), in wall and processor seconds.
//   texsourcebench weigh FILE...
//     The same without the decode: what the headers ask against the bounds.
//   texsourcebench convert FILE...
//     Each file converted as the texture cache converts an installed
//     texture (decoded on every usable processor, its mip chain compressed,
//     the DDS written), in wall and processor seconds. Under
//     `taskset -c 0` that is its cost on one core.
//   texsourcebench dearest OUT [--side N] [--components N] [--block WxH]
//                  [--style S] [--roi R] [--bytes B] [--passes P] [zeros|random]
//     Writes the costliest source of that shape the bounds let through:
//     every code block (W x H, in a precinct of its own, under the
//     code-block switches S: bypass 1, reset 2, termination at every pass
//     4, vertically causal 8, predictable termination 16, segmentation
//     symbols 32) given the most coding passes the bounds allow over just
//     the bytes of data they ask (zeros, or random bytes that make every
//     pass decode something), under a region of interest shifted up R
//     bit-planes. Default: 4096 x 4096, four 16-bit components, 64 x 64, no
//     switches, no region. --bytes and --passes set those instead, to see
//     what the bounds make of them.
//   texsourcebench picture OUT [--side N] [--components N] [--bits B]
//                  [--grain G] [photo|noise] [subsampled]
//     Writes a raw picture (big-endian samples, a component's plane after
//     another) for opj_compress -F side,side,components,B,u: a photograph's
//     shading and grain (of a G-th of the samples' range, 200 by default),
//     or random samples; subsampled, all components but the first are at
//     half size each way (-F ...,u@1x1:2x2:2x2); bench/lumivane/real_sources.sh
//     encodes it with the usual option sets.
//   texsourcebench blocks OUT [--side N] [--components N] [--block S]
//                  [--precinct P] [--levels L] [--layers Y] [--passes N]
//                  [halving] [included]
//     Writes a JP2 source whose cost lies in its code blocks and precincts
//     (tests/platform/image/block_sources.h): N x N (a power of two, 4096
//     by default) in four components, code blocks of S (4 by default) in
//     precincts of P (none said by default; halved at each lower resolution
//     with `halving`, as opj_compress -c makes them), every block given N
//     passes over a byte in each layer when `included`, else nothing; and
//     says what the bound on code blocks and precincts makes of it. Pair it
//     with bench/lumivane/decoder_cost.sh for what it costs the decoder.
//   texsourcebench walk OUT [LRCP|RLCP|RPCL|PCRL|CPRL] [SIDE]
//     Writes the costliest source of this kind the walk bound lets
//     through: SIDE x SIDE grey tiles of one pixel (default 4 x 4), 31
//     progression changes in the order given (default LRCP) over every
//     layer and resolutions 0 to 255, the most layers the bound allows
//     (at most 65,535), and an empty byte a packet, so that it decodes.
//     Pair it with `measure`, or with texcachebench on a data folder.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "desktop/display/texture_cache/image_codec_table.h"
#include "desktop/display/texture_cache/texture_conversion.h"
#include "platform/binary_io.h"
#include "platform/image/jpeg2000.h"
#include "platform/image/jpeg2000_packets.h"
#include "platform/image/jpeg2000_walk.h"
#include "platform/image/jpeg2000_work.h"
#include "tests/picture_bombs.h"
#include "tests/platform/image/block_sources.h"

namespace {

using namespace platform::image;

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The options after a mode's fixed arguments: "--name value" pairs and bare
// words.
struct Options {
    std::vector<std::pair<std::string, std::string>> named;
    std::vector<std::string> words;

    Options(int argc, char** argv, int first) {
        for (int i = first; i < argc; ++i) {
            if (std::strncmp(argv[i], "--", 2) == 0 && i + 1 < argc)
                named.emplace_back(argv[i] + 2, argv[i + 1]), ++i;
            else
                words.emplace_back(argv[i]);
        }
    }
    std::string Get(const char* name, const char* otherwise) const {
        for (const auto& [key, value] : named)
            if (key == name) return value;
        return otherwise;
    }
    bool Has(const char* word) const {
        for (const auto& w : words)
            if (w == word) return true;
        return false;
    }
};

int Measure(int threads, const std::vector<std::string>& files, bool decode) {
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
        // The packet reader walks every code block of every layer: past the
        // bound on those it is never run, as it could take minutes.
        Jpeg2000Work work;
        if (!MeasureJpeg2000Work(stream, work, &error)) {
            std::printf("  blocks: %s\n", error.c_str());
            continue;
        }
        std::printf("  blocks: %llu%s code blocks and precincts, %.4f of the bound; %llu steps "
                    "of their packet headers, %.4f of the bound\n",
                    (unsigned long long)work.blocks, work.partial ? " or more" : "",
                    double(work.blocks) / double(kMaxJpeg2000Blocks),
                    (unsigned long long)work.steps, double(work.steps) / double(kMaxJpeg2000Steps));
        Jpeg2000Passes passes;
        const auto measureStart = std::chrono::steady_clock::now();
        if (work.partial || work.blocks > kMaxJpeg2000Blocks || work.steps > kMaxJpeg2000Steps) {
            std::printf("  packets: not read, the headers being beyond the bound\n");
        } else if (MeasureJpeg2000Passes(stream, passes, &error)) {
            std::printf("  packets: %llu bytes of data, %llu passes over samples, work %llu (%.1f "
                        "a byte), %.2f of what its bytes carry, %.2f of what its picture asks, "
                        "%llu cheap code blocks; read in %.3f s\n",
                        (unsigned long long)passes.dataBytes,
                        (unsigned long long)passes.samplePasses, (unsigned long long)passes.work,
                        passes.dataBytes ? double(passes.work) / double(passes.dataBytes) : 0.0,
                        double(passes.work) / double(Jpeg2000PassBudget(passes.dataBytes)),
                        double(passes.work) / double(std::max<uint64_t>(passes.pictureWork, 1)),
                        (unsigned long long)passes.cheapBlocks, SecondsSince(measureStart));
        } else {
            std::printf("  packets: %s\n", error.c_str());
        }
        if (!decode) continue;
        Image image;
        const double cpu = ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool decoded = DecodeJpeg2000(bytes, image, &error, 8192, threads);
        const double wall = SecondsSince(start);
        if (decoded)
            std::printf("  decoded %d x %d on %d thread(s): %.2f s wall, %.2f s of processor\n",
                        image.width, image.height, threads, wall, ProcessorSeconds() - cpu);
        else
            std::printf("  refused in %.3f s: %s\n", wall, error.c_str());
    }
    return 0;
}

int Convert(const std::vector<std::string>& files) {
    lumivane::ImageCodecTable codecs;
    codecs.Init();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("texsourcebench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const std::string& file : files) {
        const std::filesystem::path tex = folder / "source.tex";
        std::error_code ignored;
        std::filesystem::copy_file(file, tex, std::filesystem::copy_options::overwrite_existing,
                                   ignored);
        std::string error;
        const double cpu = ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool converted = lumivane::ConvertTexture(codecs, tex, &error);
        const double wall = SecondsSince(start);
        std::printf("%s: %s in %.2f s wall, %.2f s of processor%s%s\n", file.c_str(),
                    converted ? "converted" : "refused", wall, ProcessorSeconds() - cpu,
                    converted ? "" : ": ", converted ? "" : error.c_str());
        std::filesystem::remove(folder / "source.dds", ignored);
        std::filesystem::remove(tex, ignored);
    }
    std::filesystem::remove_all(folder);
    return 0;
}

// The dearest source of a shape: the most passes the bounds allow, over
// the fewest bytes that carry them.
int Dearest(const std::string& out, const Options& options) {
    test_support::ManyPassShape shape;
    shape.side = uint32_t(std::stoul(options.Get("side", "4096")));
    shape.components = std::stoi(options.Get("components", "4"));
    const std::string block = options.Get("block", "64x64");
    const unsigned long blockWidth = std::stoul(block),
                        blockHeight = std::stoul(block.substr(block.find('x') + 1));
    shape.blockWidth = uint32_t(std::log2(double(blockWidth)));
    shape.blockHeight = uint32_t(std::log2(double(blockHeight)));
    shape.blockStyle = uint8_t(std::stoul(options.Get("style", "0")));
    shape.roiShift = uint32_t(std::stoul(options.Get("roi", "0")));
    const bool random = options.Has("random");
    const uint64_t blocks = uint64_t(std::max<uint32_t>(shape.side >> shape.blockWidth, 1)) *
                            std::max<uint32_t>(shape.side >> shape.blockHeight, 1) *
                            uint32_t(shape.components);
    // The bytes a block needs for `passes` to be within what bytes carry.
    const auto bytesFor = [&](uint32_t passes) -> uint32_t {
        shape.passes = passes;
        shape.bytesPerBlock = 0;
        Jpeg2000Passes measured;
        if (!MeasureJpeg2000Passes(test_support::ManyPassJpeg2000CodeStream(shape), measured))
            return 0;
        uint64_t perBlock = 0;
        if (measured.work > kFreeJpeg2000PassWork)
            perBlock =
                ((measured.work - kFreeJpeg2000PassWork) / kJpeg2000PassWorkPerByte + blocks - 1) /
                blocks;
        while (Jpeg2000PassBudget(perBlock * blocks) < measured.work)
            ++perBlock;
        return uint32_t(std::min<uint64_t>(perBlock, 1u << 20));
    };
    std::mt19937 generator(7);
    const std::string givenBytes = options.Get("bytes", "");
    const auto make = [&](uint32_t passes) {
        shape.bytesPerBlock =
            givenBytes.empty() ? bytesFor(passes) : uint32_t(std::stoul(givenBytes));
        shape.passes = passes;
        shape.dataByte = [&] { return random ? uint8_t(generator() & 0x7F) : uint8_t(0); };
        return test_support::ManyPassJpeg2000CodeStream(shape); // no marker codes
    };
    // The most passes that pass: the bounds grow with the passes. Or, to
    // see what the bounds refuse, the passes and bytes given.
    uint32_t low = 0, high = 88; // the most the decoder runs
    if (options.Get("passes", "")[0]) low = high = uint32_t(std::stoul(options.Get("passes", "")));
    while (low < high) {
        const uint32_t passes = (low + high + 1) / 2;
        if (CheckJpeg2000Work(make(passes)))
            low = passes;
        else
            high = passes - 1;
    }
    if (low == 0) {
        std::fprintf(stderr, "no source of that shape is let through\n");
        return 1;
    }
    const std::vector<uint8_t> stream = make(low);
    Jpeg2000Passes measured;
    MeasureJpeg2000Passes(stream, measured);
    const std::vector<uint8_t> f =
        test_support::InJp2File(stream, shape.side, shape.side, shape.components, 16);
    std::string error;
    if (!platform::WriteWholeFile(out, f, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes, %lux%lu blocks, style %u, %u passes over %u bytes a block, "
                "work %llu (%.2f of what its picture asks)\n",
                out.c_str(), f.size(), blockWidth, blockHeight, unsigned(shape.blockStyle), low,
                shape.bytesPerBlock, (unsigned long long)measured.work,
                double(measured.work) / double(std::max<uint64_t>(measured.pictureWork, 1)));
    return 0;
}

// A raw picture for opj_compress: each component's plane in turn, the
// chroma ones (all but the first) at half size each way when `subsampled`.
int Picture(const std::string& out, const Options& options) {
    const uint32_t side = uint32_t(std::stoul(options.Get("side", "4096")));
    const uint32_t components = uint32_t(std::stoul(options.Get("components", "4")));
    const uint32_t bits = uint32_t(std::stoul(options.Get("bits", "16")));
    const bool noise = options.Has("noise"), subsampled = options.Has("subsampled");
    const uint32_t top = (1u << bits) - 1;
    std::mt19937 generator(11);
    std::normal_distribution<double> grain(0.0,
                                           double(top) / std::stod(options.Get("grain", "200")));
    std::vector<uint8_t> bytes;
    for (uint32_t c = 0; c < components; ++c) {
        const uint32_t step = subsampled && c > 0 ? 2 : 1, n = side / step;
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                double v;
                if (noise) {
                    v = double(generator() % (top + 1));
                } else {
                    // Broad shading, a few edges and a film's grain.
                    const double u = double(x * step) / side, w = double(y * step) / side;
                    v = 0.5 + 0.3 * std::sin(6.0 * u + 2.0 * c) * std::cos(4.0 * w - c) +
                        0.15 * ((int(x * step / 512) + int(y * step / 384)) % 3 == 0 ? 1.0 : -0.5) *
                            u;
                    v = v * top + grain(generator);
                }
                const uint32_t sample = uint32_t(std::clamp(v, 0.0, double(top)));
                if (bits > 8) bytes.push_back(uint8_t(sample >> 8));
                bytes.push_back(uint8_t(sample));
            }
    }
    std::string error;
    if (!platform::WriteWholeFile(out, bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

int Blocks(const std::string& out, const Options& options) {
    test_support::BlockShape shape;
    const uint32_t largest = uint32_t(std::stoul(options.Get("side", "4096")));
    shape.sideExponent = 13; // 8192, the largest side read
    while ((1u << shape.sideExponent) > largest && shape.sideExponent > 0)
        --shape.sideExponent;
    shape.components = uint32_t(std::stoul(options.Get("components", "4")));
    shape.blockExponent = uint32_t(std::log2(std::stod(options.Get("block", "4"))));
    shape.precinctExponent = uint32_t(std::log2(std::stod(options.Get("precinct", "32768"))));
    shape.levels = uint32_t(std::stoul(options.Get("levels", "5")));
    shape.layers = uint32_t(std::stoul(options.Get("layers", "1")));
    shape.included = options.Has("included");
    shape.halving = options.Has("halving");
    shape.passes = uint32_t(std::stoul(options.Get("passes", "1")));
    if (shape.components < 1 || shape.components > 4 || shape.blockExponent < 2 ||
        shape.blockExponent > 6 || shape.precinctExponent < 1 ||
        shape.levels > shape.sideExponent || shape.layers < 1 || shape.layers > 65535 ||
        shape.passes < 1 || shape.passes > 5) {
        std::fprintf(stderr, "blocks: 1 to 4 components, code blocks of 4 to 64, precincts of 2 "
                             "or more, no more levels than halve the side to a pixel, 1 to "
                             "65,535 layers, 1 to 5 passes\n");
        return 2;
    }
    const std::vector<uint8_t> stream = test_support::BlockJpeg2000CodeStream(shape);
    const uint32_t side = 1u << shape.sideExponent;
    std::string error;
    if (!platform::WriteWholeFile(
            out, test_support::InJp2File(stream, side, side, int(shape.components)), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Jpeg2000Work work;
    MeasureJpeg2000Work(stream, work, &error);
    const bool passes = CheckJpeg2000(stream, &error);
    std::printf("%s: %zu bytes, %llu code blocks and precincts (%.3f of the bound), %llu steps "
                "(%.3f of the bound): %s\n",
                out.c_str(), stream.size(), (unsigned long long)work.blocks,
                double(work.blocks) / double(kMaxJpeg2000Blocks), (unsigned long long)work.steps,
                double(work.steps) / double(kMaxJpeg2000Steps),
                passes ? "let through" : error.c_str());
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
    if (argc >= 3 && std::strcmp(argv[1], "dearest") == 0)
        return Dearest(argv[2], Options(argc, argv, 3));
    if (argc >= 3 && std::strcmp(argv[1], "blocks") == 0)
        return Blocks(argv[2], Options(argc, argv, 3));
    if (argc >= 3 && std::strcmp(argv[1], "picture") == 0)
        return Picture(argv[2], Options(argc, argv, 3));
    if (argc >= 3 && std::strcmp(argv[1], "convert") == 0)
        return Convert(std::vector<std::string>(argv + 2, argv + argc));
    if (argc >= 3 && std::strcmp(argv[1], "measure") == 0) {
        const Options options(argc, argv, 2);
        return Measure(std::stoi(options.Get("threads", "1")), options.words, true);
    }
    if (argc >= 3 && std::strcmp(argv[1], "weigh") == 0)
        return Measure(1, std::vector<std::string>(argv + 2, argv + argc), false);
    if (argc >= 3 && std::strcmp(argv[1], "walk") == 0)
        return Walk(argv[2], argc >= 4 ? argv[3] : "LRCP",
                    argc >= 5 ? uint32_t(std::atoi(argv[4])) : 4);
    std::fprintf(stderr, "usage: texsourcebench measure [--threads N] FILE...\n"
                         "       texsourcebench weigh FILE...\n"
                         "       texsourcebench convert FILE...\n"
                         "       texsourcebench dearest OUT [--side N] [--components N] "
                         "[--block WxH] [--style S] [--roi R] [--bytes B] [--passes P] "
                         "[zeros|random]\n"
                         "       texsourcebench blocks OUT [--side N] [--components N] "
                         "[--block S] [--precinct P] [--levels L] [--layers Y] [--passes N] "
                         "[halving] [included]\n"
                         "       texsourcebench walk OUT [LRCP|RLCP|RPCL|PCRL|CPRL] [SIDE]\n"
                         "       texsourcebench picture OUT [--side N] [--components N] "
                         "[--bits B] [--grain G] [photo|noise] [subsampled]\n");
    return 2;
}
