// jpegworkbench [FILE...]
// The dearest JPEGs the bound on decoding work lets through, made by code
// and decoded once each as a texture's source is: an arithmetic-coded one
// at the bound of arithmetic-coded steps, every coefficient of every block
// a random 15-bit value; a Huffman-coded 16384 x 16384 baseline one (the
// largest within the bound of steps), every coefficient 1, which costs the
// most time for its bytes; and progressive ones of many scans that say
// nothing, as a hostile file is made, at each bound. For each
// the steps it asks, its bytes and the wall seconds its decoding took; the
// last line is the dearest. FILEs given are decoded instead. Run it under
// `taskset -c 0` for one core's figure.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/process_figures.h"
#include "platform/binary_io.h"
#include "platform/image/jpeg.h"
#include "platform/image/jpeg_work.h"
#include "tests/picture_bombs.h"

namespace {

using platform::image::Image;

enum class Fill { RandomWide, Ones };

// A sequential JPEG of width x height (`components` 1, or 3 at 4:2:0)
// written coefficient by coefficient.
std::vector<uint8_t> CoefficientJpeg(int width, int height, int components, bool arithmetic,
                                     Fill fill) {
    test_support::JpegToMemory jpeg(width, height, components,
                                    components == 1 ? JCS_GRAYSCALE : JCS_RGB);
    jpeg_compress_struct& info = jpeg.info;
    info.arith_code = arithmetic;
    info.optimize_coding = !arithmetic;
    jpeg_set_quality(&info, 100, TRUE);
    const size_t count = size_t(components);
    std::vector<jvirt_barray_ptr> arrays(count);
    std::vector<JDIMENSION> across(count), down(count);
    for (int c = 0; c < components; ++c) {
        const int h = info.comp_info[c].h_samp_factor, v = info.comp_info[c].v_samp_factor;
        const int maxH = info.comp_info[0].h_samp_factor, maxV = info.comp_info[0].v_samp_factor;
        across[size_t(c)] = JDIMENSION((width * h + maxH * 8 - 1) / (maxH * 8));
        down[size_t(c)] = JDIMENSION((height * v + maxV * 8 - 1) / (maxV * 8));
        arrays[size_t(c)] = (*info.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&info),
                                                             JPOOL_IMAGE, TRUE, across[size_t(c)],
                                                             down[size_t(c)], JDIMENSION(v));
    }
    jpeg_write_coefficients(&info, arrays.data());
    std::mt19937 random(1);
    for (int c = 0; c < components; ++c)
        for (JDIMENSION y = 0; y < down[size_t(c)]; ++y) {
            JBLOCKARRAY row = (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info),
                                                              arrays[size_t(c)], y, 1, TRUE);
            for (JDIMENSION x = 0; x < across[size_t(c)]; ++x)
                for (int k = 0; k < DCTSIZE2; ++k)
                    row[0][x][k] = fill == Fill::Ones ? JCOEF(k == 0 ? 0 : 1)
                                                      : JCOEF(int(random() % 32767) - 16383);
        }
    return jpeg.Finish();
}

// Decodes and prints one line; the wall seconds.
double Decode(const std::string& name, const std::vector<uint8_t>& bytes) {
    const platform::image::JpegWork work = platform::image::MeasureJpegWork(bytes);
    Image image;
    std::string error;
    const auto start = bench::Clock::now();
    const bool read = platform::image::DecodeJpeg(bytes, image, &error);
    const double seconds = bench::SecondsSince(start);
    const std::string outcome =
        read ? "read as " + std::to_string(image.width) + " x " + std::to_string(image.height)
             : "refused (" + error + ")";
    std::printf("%s: %d x %d, %s, %llu scans, %llu steps, %zu bytes: %s in %.3f s\n", name.c_str(),
                work.width, work.height, work.arithmetic ? "arithmetic-coded" : "Huffman-coded",
                static_cast<unsigned long long>(work.scans),
                static_cast<unsigned long long>(work.steps), bytes.size(), outcome.c_str(),
                seconds);
    std::fflush(stdout);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    double dearest = 0;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            std::vector<uint8_t> bytes;
            std::string error;
            if (!platform::ReadWholeFile(argv[i], bytes, &error, uint64_t(1) << 32)) {
                std::fprintf(stderr, "jpegworkbench: %s\n", error.c_str());
                return 1;
            }
            dearest = std::max(dearest, Decode(argv[i], bytes));
        }
        std::printf("dearest: %.3f s\n", dearest);
        return 0;
    }
    using platform::image::kJpegBlockSteps;
    // Grey, the largest square whose one scan of 80 steps a block stays
    // within the arithmetic-coded bound.
    const uint64_t arithmeticBlocks =
        platform::image::kMaxArithmeticJpegSteps / (64 + kJpegBlockSteps);
    int side = 8;
    while (uint64_t(side / 8 + 1) * uint64_t(side / 8 + 1) <= arithmeticBlocks)
        side += 8;
    dearest = std::max(dearest, Decode("arithmetic, random 15-bit coefficients",
                                       CoefficientJpeg(side, side, 1, true, Fill::RandomWide)));
    dearest = std::max(dearest, Decode("Huffman, 16384 x 16384 4:2:0, every coefficient 1",
                                       CoefficientJpeg(16384, 16384, 3, false, Fill::Ones)));
    // Scans of 1-63 refinements, 79 steps a block, of grey pictures: as
    // many as each bound allows after the small picture's first six.
    for (const bool arithmetic : {true, false}) {
        const int scanSide = arithmetic ? 1024 : 4096;
        const uint64_t blocks = uint64_t(scanSide / 8) * uint64_t(scanSide / 8);
        const uint64_t firstSix = blocks * (17 + 21 + 74 + 79 + 17 + 79);
        const uint64_t most =
            arithmetic ? platform::image::kMaxArithmeticJpegSteps : platform::image::kMaxJpegSteps;
        const int scans = int(6 + (most - firstSix) / (blocks * 79));
        dearest = std::max(
            dearest, Decode(std::string(arithmetic ? "arithmetic, " : "Huffman, ") +
                                std::to_string(scans) + " scans",
                            test_support::ManyScanJpeg(scanSide, scanSide, scans, arithmetic)));
    }
    std::printf("dearest: %.3f s\n", dearest);
    return 0;
}
