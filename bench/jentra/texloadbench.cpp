// texloadbench [photo|noise] [side] [--quality]
// The first load of a large JPEG texture: a picture of side x side pixels
// (4096, the largest a texture may have, unless given) is made by code and
// written as a JPEG into a temporary data folder, then loaded as the engine loads
// a texture it has no cache for: decoded, its mip chain made, every level
// compressed to DXT1 and the cache file written. "photo" (the default) is
// a picture with the smooth shading, edges and fine grain of a photograph;
// "noise" is random pixels, the slowest kind to compress. The load's wall
// seconds are the last line of stdout. Run it under taskset to choose the
// processors it may use.
//
// --quality then compresses the decoded picture's mip chain twice more,
// once with every block given libsquish's cluster fit (as every level was
// compressed before large pictures were range-fitted) and once as now, and
// prints for each level the root mean square colour error of each against
// the level it was made from (0..255 a channel), their ratio and the
// seconds each took. It costs a minute or more of processor time.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "Jentra/JTDataFolder.h"
#include "Jentra/render/texture_source.h"
#include "bench/process_figures.h"
#include "platform/image/convert.h"
#include "platform/image/dxt.h"
#include "platform/image/jpeg.h"
#include "platform/image/mipmap.h"

namespace {

using platform::image::Image;
using platform::image::PixelFormat;

// Smooth random values on a lattice of `cell` pixels, interpolated between
// the lattice points; in -1..1.
class ValueNoise {
public:
    ValueNoise(int side, int cell, uint32_t seed) : cell_(cell), across_(side / cell + 2) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        lattice_.resize(size_t(across_) * size_t(across_));
        for (float& v : lattice_)
            v = value(random);
    }

    float At(int x, int y) const {
        const float fx = float(x % cell_) / float(cell_), fy = float(y % cell_) / float(cell_);
        const size_t cx = size_t(x / cell_), cy = size_t(y / cell_), a = size_t(across_);
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float top = lattice_[cy * a + cx] * (1 - sx) + lattice_[cy * a + cx + 1] * sx;
        const float bottom =
            lattice_[(cy + 1) * a + cx] * (1 - sx) + lattice_[(cy + 1) * a + cx + 1] * sx;
        return top * (1 - sy) + bottom * sy;
    }

private:
    int cell_, across_;
    std::vector<float> lattice_;
};

uint8_t Clamp(float v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v + 0.5f);
}

// Brightness from noise at every scale (strongest at large ones, as in a
// photograph), a colour cast that wanders slowly, hard-edged patches of
// other colours, and a camera's grain in brightness and in colour: as
// costly to compress as a photograph, which the grain makes.
Image PhotoLike(int side) {
    Image image = platform::image::MakeImage(PixelFormat::X8R8G8B8, side, side);
    std::vector<ValueNoise> octaves;
    std::vector<float> weights;
    float weight = 60.0f;
    uint32_t seed = 1;
    for (int cell = side / 8; cell >= 2; cell /= 2, weight *= 0.7f) {
        octaves.emplace_back(side, cell, seed++);
        weights.push_back(weight);
    }
    const ValueNoise warm(side, side / 4, seed++), green(side, side / 16, seed++);
    const ValueNoise patches(side, side / 32, seed++);
    std::mt19937 grain(seed);
    std::uniform_real_distribution<float> speck(-6.0f, 6.0f), tint(-8.0f, 8.0f);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float light = 128.0f;
            for (size_t o = 0; o < octaves.size(); ++o)
                light += weights[o] * octaves[o].At(x, y);
            float r = light + 40.0f * warm.At(x, y), g = light + 30.0f * green.At(x, y),
                  b = light - 40.0f * warm.At(x, y);
            const float patch = patches.At(x, y);
            if (patch > 0.45f) { // sky-like patches with sharp borders
                r = r * 0.4f + 20.0f, g = g * 0.5f + 60.0f, b = b * 0.3f + 160.0f;
            } else if (patch < -0.5f) { // dark foliage
                r *= 0.3f, g = g * 0.6f + 10.0f, b *= 0.25f;
            }
            const float n = speck(grain);
            uint8_t* p = image.pixels.data() + (size_t(y) * size_t(side) + size_t(x)) * 4;
            p[0] = Clamp(b + n + tint(grain)), p[1] = Clamp(g + n + tint(grain));
            p[2] = Clamp(r + n + tint(grain)), p[3] = 255;
        }
    return image;
}

Image Noise(int side) {
    Image image = platform::image::MakeImage(PixelFormat::X8R8G8B8, side, side);
    std::mt19937 random(7);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = i % 4 == 3 ? 255 : uint8_t(random());
    return image;
}

// Summed squared colour difference of the blocks, decoded, from `level`.
double SquaredError(const Image& blocks, const Image& level) {
    const Image decoded = platform::image::DecompressDxt(blocks);
    double sum = 0;
    for (size_t i = 0; i < level.pixels.size(); ++i)
        if (i % 4 != 3) {
            const double d = double(decoded.pixels[i]) - double(level.pixels[i]);
            sum += d * d;
        }
    return sum;
}

bool CompareWithClusterFit(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(file)), {});
    Image picture;
    std::string error;
    if (!platform::image::DecodeJpeg(jpeg, picture, &error)) {
        std::fprintf(stderr, "texloadbench: %s\n", error.c_str());
        return false;
    }
    platform::image::DxtEffort everyBlock;
    everyBlock.clusterFitBlocks = -1;
    const platform::image::DxtEffort now;
    double before[2] = {0, 0}, after[2] = {0, 0}, values = 0;
    std::printf("level  side  error: then    now  ratio  seconds: then    now\n");
    Image level = platform::image::ToBgra8(picture);
    picture = Image();
    for (int m = 0; !level.Empty(); ++m) {
        Image then, blocks;
        auto start = bench::Clock::now();
        platform::image::CompressDxt(level, PixelFormat::DXT1, then, everyBlock);
        const double thenSeconds = bench::SecondsSince(start);
        start = bench::Clock::now();
        platform::image::CompressDxt(level, PixelFormat::DXT1, blocks, now);
        const double nowSeconds = bench::SecondsSince(start);
        const double count = double(level.width) * double(level.height) * 3;
        const double e0 = SquaredError(then, level), e1 = SquaredError(blocks, level);
        before[0] += e0, after[0] += e1, values += count;
        before[1] += thenSeconds, after[1] += nowSeconds;
        std::printf("%5d %5d %12.3f %6.3f %6.3f %15.2f %6.2f\n", m, level.width,
                    std::sqrt(e0 / count), std::sqrt(e1 / count), e0 > 0 ? std::sqrt(e1 / e0) : 1.0,
                    thenSeconds, nowSeconds);
        level = level.width > 1 || level.height > 1 ? platform::image::HalveImage(level) : Image();
    }
    std::printf("chain %18.3f %6.3f %6.3f %15.2f %6.2f\n", std::sqrt(before[0] / values),
                std::sqrt(after[0] / values), std::sqrt(after[0] / before[0]), before[1], after[1]);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool quality = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--quality")
            quality = true;
        else
            words.push_back(argv[i]);
    }
    const std::string kind = words.size() > 0 ? words[0] : "photo";
    const int side = words.size() > 1 ? std::atoi(words[1].c_str()) : 4096;
    if ((kind != "photo" && kind != "noise") || side < 4 || side > 4096 || words.size() > 2) {
        std::fprintf(stderr, "usage: texloadbench [photo|noise] [side 4..4096] [--quality]\n");
        return 2;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "texloadbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("texloadbench");
        return 1;
    }
    // The engine keeps caches only inside its data folder: the picture lies
    // below "modules" of a data folder of its own.
    std::filesystem::create_directory(folder + "/modules");
    JTSetDataFolder(folder.c_str());
    const std::string path = folder + "/modules/ground.jpg";
    {
        const Image picture = kind == "photo" ? PhotoLike(side) : Noise(side);
        std::vector<uint8_t> jpeg;
        std::string error;
        if (!platform::image::EncodeJpeg(picture, 90, jpeg, &error)) {
            std::fprintf(stderr, "texloadbench: %s\n", error.c_str());
            return 1;
        }
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        std::printf("%s picture %d x %d, %zu bytes of JPEG\n", kind.c_str(), side, side,
                    jpeg.size());
    }

    jentra::textures::LoadedFrame frame;
    std::string error;
    const double cpuBefore = bench::ProcessCpuSeconds();
    const auto start = bench::Clock::now();
    const bool loaded = jentra::textures::LoadFrameImage("ground.jpg", true, frame, &error);
    const double seconds = bench::SecondsSince(start);
    const double cpu = bench::ProcessCpuSeconds() - cpuBefore;
    if (!loaded) {
        std::filesystem::remove_all(folder);
        std::fprintf(stderr, "texloadbench: %s\n", error.c_str());
        return 1;
    }
    if (quality && !CompareWithClusterFit(path)) {
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::filesystem::remove_all(folder);
    std::printf("loaded as %s, %d levels, cache %s; processor time %.2f s, peak %.0f MiB\n",
                platform::image::FormatName(frame.image.format), frame.image.mipCount,
                frame.cacheWritten ? "written" : "NOT written", cpu,
                bench::ProcessMemoryMiB("VmHWM"));
    std::printf("first load: %.2f s\n", seconds);
    return 0;
}
