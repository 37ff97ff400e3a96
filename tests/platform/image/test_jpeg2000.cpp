// JPEG-2000 through OpenJPEG: lossless pictures come back exactly, every
// component layout the installed textures may use becomes 8-bit BGRA, and
// damaged, oversized or foreign streams are refused quietly.
#include "platform/image/jpeg2000.h"
#include "platform/image/jpeg2000_work.h"

#include "tests/picture_bombs.h"
#include "tests/platform/image/openjpeg_encoding.h"

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cstring>
#include <functional>

using namespace platform::image;

namespace {

Image Pattern(PixelFormat format, int width, int height) {
    Image image = MakeImage(format, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 5);
            p[2] = uint8_t(x * 3 + 40);
            p[3] = format == PixelFormat::A8R8G8B8 ? uint8_t(255 - x * 4) : 255;
        }
    return image;
}

struct ComponentSpec {
    uint32_t precision = 8;
    bool isSigned = false;
    uint32_t step = 1; // sampling step in both directions
    std::function<int32_t(uint32_t x, uint32_t y)> value;
};

// A code stream of arbitrary components made directly with OpenJPEG.
std::vector<uint8_t> EncodeComponents(uint32_t width, uint32_t height,
                                      const std::vector<ComponentSpec>& specs,
                                      OPJ_COLOR_SPACE space) {
    std::vector<opj_image_cmptparm_t> parameters(specs.size());
    for (size_t c = 0; c < specs.size(); ++c) {
        std::memset(&parameters[c], 0, sizeof parameters[c]);
        parameters[c].dx = parameters[c].dy = specs[c].step;
        parameters[c].w = (width + specs[c].step - 1) / specs[c].step;
        parameters[c].h = (height + specs[c].step - 1) / specs[c].step;
        parameters[c].prec = specs[c].precision;
        parameters[c].sgnd = specs[c].isSigned;
    }
    opj_image_t* image = opj_image_create(uint32_t(specs.size()), parameters.data(), space);
    image->x1 = width;
    image->y1 = height;
    for (size_t c = 0; c < specs.size(); ++c)
        for (uint32_t y = 0; y < parameters[c].h; ++y)
            for (uint32_t x = 0; x < parameters[c].w; ++x)
                image->comps[c].data[y * parameters[c].w + x] = specs[c].value(x, y);
    opj_cparameters_t settings = test_support::LosslessSettings(2);
    return test_support::EncodeWithOpenJpeg(image, settings);
}

const uint8_t* PixelAt(const Image& image, int x, int y) {
    return image.pixels.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
}

} // namespace

TEST(Jpeg2000, LosslessPicturesComeBackExactlyInBothContainers) {
    for (const PixelFormat format : {PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8})
        for (const Jpeg2000Kind kind : {Jpeg2000Kind::Jp2, Jpeg2000Kind::CodeStream}) {
            const Image source = Pattern(format, 37, 21);
            std::vector<uint8_t> file;
            std::string error;
            ASSERT_TRUE(EncodeJpeg2000(source, kind, file, &error)) << error;
            EXPECT_EQ(SniffJpeg2000(file), kind);
            Image back;
            ASSERT_TRUE(DecodeJpeg2000(file, back, &error)) << error;
            EXPECT_EQ(back.format, format);
            EXPECT_EQ(back.width, 37);
            EXPECT_EQ(back.height, 21);
            EXPECT_EQ(back.pixels, source.pixels);
        }
}

TEST(Jpeg2000, EveryComponentLayoutBecomesEightBitBgra) {
    std::string error;
    Image out;
    // Grey: one component copied into red, green and blue.
    auto grey = EncodeComponents(8, 4, {{8, false, 1, [](uint32_t x, uint32_t) { return x * 30; }}},
                                 OPJ_CLRSPC_GRAY);
    ASSERT_TRUE(DecodeJpeg2000(grey, out, &error)) << error;
    EXPECT_EQ(out.format, PixelFormat::X8R8G8B8);
    EXPECT_EQ(PixelAt(out, 3, 0)[0], 90);
    EXPECT_EQ(PixelAt(out, 3, 0)[2], 90);
    EXPECT_EQ(PixelAt(out, 3, 0)[3], 255);

    // Grey with alpha.
    auto greyAlpha = EncodeComponents(4, 4,
                                      {{8, false, 1, [](uint32_t, uint32_t) { return 200; }},
                                       {8, false, 1, [](uint32_t, uint32_t y) { return y * 50; }}},
                                      OPJ_CLRSPC_GRAY);
    ASSERT_TRUE(DecodeJpeg2000(greyAlpha, out, &error)) << error;
    EXPECT_EQ(out.format, PixelFormat::A8R8G8B8);
    EXPECT_EQ(PixelAt(out, 0, 2)[1], 200);
    EXPECT_EQ(PixelAt(out, 0, 2)[3], 100);

    // 12-bit and signed components are scaled and shifted to 0..255.
    auto deep = EncodeComponents(4, 2,
                                 {{12, false, 1, [](uint32_t, uint32_t) { return 4095; }},
                                  {12, false, 1, [](uint32_t, uint32_t) { return 2048; }},
                                  {8, true, 1, [](uint32_t, uint32_t) { return -128; }}},
                                 OPJ_CLRSPC_SRGB);
    ASSERT_TRUE(DecodeJpeg2000(deep, out, &error)) << error;
    EXPECT_EQ(PixelAt(out, 1, 1)[2], 255); // red
    EXPECT_EQ(PixelAt(out, 1, 1)[1], 128); // green
    EXPECT_EQ(PixelAt(out, 1, 1)[0], 0);   // blue

    // YCbCr with half-size chroma: neutral chroma gives grey at full size.
    auto ycc =
        EncodeComponents(8, 8,
                         {{8, false, 1, [](uint32_t x, uint32_t) { return x < 4 ? 60 : 180; }},
                          {8, false, 2, [](uint32_t, uint32_t) { return 128; }},
                          {8, false, 2, [](uint32_t, uint32_t y) { return y < 2 ? 128 : 200; }}},
                         OPJ_CLRSPC_SYCC);
    ASSERT_TRUE(DecodeJpeg2000(ycc, out, &error)) << error;
    EXPECT_EQ(out.width, 8);
    EXPECT_EQ(out.height, 8);
    const uint8_t* neutral = PixelAt(out, 6, 1);
    EXPECT_EQ(neutral[0], 180);
    EXPECT_EQ(neutral[1], 180);
    EXPECT_EQ(neutral[2], 180);
    const uint8_t* reddish = PixelAt(out, 1, 6); // Cr 200: more red, less green
    EXPECT_GT(reddish[2], 120);
    EXPECT_LT(reddish[1], 30);
}

TEST(Jpeg2000, DamagedForeignAndOversizedStreamsAreRefused) {
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodeJpeg2000(Pattern(PixelFormat::X8R8G8B8, 40, 20), Jpeg2000Kind::Jp2, file));
    Image out;
    std::string error;

    const std::vector<uint8_t> bitmap = {'B', 'M', 0, 0, 0, 0};
    EXPECT_FALSE(DecodeJpeg2000(bitmap, out, &error));
    EXPECT_NE(error.find("not a JPEG-2000"), std::string::npos);

    for (size_t keep : {size_t(12), size_t(40), file.size() / 2, file.size() - 3}) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + long(keep));
        EXPECT_FALSE(DecodeJpeg2000(cut, out, &error)) << "kept " << keep << " bytes";
    }
    std::vector<uint8_t> mangled = file;
    for (size_t i = file.size() / 3; i < file.size() * 2 / 3; ++i)
        mangled[i] ^= 0x5A;
    EXPECT_FALSE(DecodeJpeg2000(mangled, out, &error));

    EXPECT_FALSE(DecodeJpeg2000(file, out, &error, 32));
    EXPECT_NE(error.find("more than 32"), std::string::npos);
    EXPECT_TRUE(out.Empty());
    EXPECT_TRUE(DecodeJpeg2000(file, out, &error, 40)) << error;
}

namespace {

// The place of the SIZ marker segment's body (after SOC, the marker and
// its length) in a file.
size_t SizeMarkerBody(const std::vector<uint8_t>& file) {
    for (size_t i = 0; i + 3 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0x4F && file[i + 2] == 0xFF && file[i + 3] == 0x51)
            return i + 6;
    ADD_FAILURE() << "no size marker";
    return 0;
}

void PutBigEndian(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

} // namespace

TEST(Jpeg2000, TiledPicturesDecodeAndTileClaimsBeyondTheStreamAreRefused) {
    // A real tiled picture: 64 x 48 in tiles of 16 x 16, twelve of them.
    const uint32_t width = 64, height = 48;
    const Image picture = Pattern(PixelFormat::X8R8G8B8, int(width), int(height));
    std::vector<opj_image_cmptparm_t> parameters(3);
    for (opj_image_cmptparm_t& p : parameters) {
        std::memset(&p, 0, sizeof p);
        p.dx = p.dy = 1;
        p.w = width;
        p.h = height;
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, parameters.data(), OPJ_CLRSPC_SRGB);
    image->x1 = width;
    image->y1 = height;
    for (uint32_t i = 0; i < width * height; ++i)
        for (int c = 0; c < 3; ++c)
            image->comps[c].data[i] = picture.pixels[i * 4 + size_t(2 - c)];
    opj_cparameters_t settings = test_support::LosslessSettings(2);
    settings.tile_size_on = OPJ_TRUE;
    settings.cp_tdx = settings.cp_tdy = 16;
    const std::vector<uint8_t> tiled = test_support::EncodeWithOpenJpeg(image, settings);
    Image out;
    std::string error;
    ASSERT_TRUE(DecodeJpeg2000(tiled, out, &error)) << error;
    EXPECT_EQ(out.pixels, picture.pixels);
    // Each tile's component has an 8 x 8 low band and three 8 x 8 detail
    // bands, a code block each, and a precinct at each of the two
    // resolutions.
    Jpeg2000Work work;
    ASSERT_TRUE(MeasureJpeg2000Work(tiled, work, &error)) << error;
    EXPECT_EQ(work.blocks, 12u * 3 * (4 + 2));
    EXPECT_EQ(work.steps, 12u * 3 * 4);

    // The same header claiming tiles of 1 x 1: 3,072 tiles, while every
    // tile needs at least 14 bytes of stream. Refused from the size marker,
    // before the decoder sets up a tile.
    std::vector<uint8_t> crowded = tiled;
    const size_t body = SizeMarkerBody(crowded);
    PutBigEndian(crowded, body + 2 + 16, 1); // XTsiz
    PutBigEndian(crowded, body + 2 + 20, 1); // YTsiz
    EXPECT_FALSE(DecodeJpeg2000(crowded, out, &error));
    EXPECT_NE(error.find("3072 tiles"), std::string::npos) << error;

    // In a JP2 file the code stream is found in its box and checked alike.
    std::vector<uint8_t> jp2;
    ASSERT_TRUE(EncodeJpeg2000(picture, Jpeg2000Kind::Jp2, jp2, &error)) << error;
    const size_t jp2Body = SizeMarkerBody(jp2);
    PutBigEndian(jp2, jp2Body + 2 + 16, 1);
    PutBigEndian(jp2, jp2Body + 2 + 20, 1);
    EXPECT_FALSE(DecodeJpeg2000(jp2, out, &error));
    EXPECT_NE(error.find("3072 tiles"), std::string::npos) << error;

    // A size beyond the limit is refused from the marker too, and so is a
    // tile grid that does not cover the picture.
    std::vector<uint8_t> wide = tiled;
    PutBigEndian(wide, body + 2, 1 << 20); // Xsiz
    EXPECT_FALSE(DecodeJpeg2000(wide, out, &error));
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
    std::vector<uint8_t> untiled = tiled;
    PutBigEndian(untiled, body + 2 + 16, 0);
    EXPECT_FALSE(DecodeJpeg2000(untiled, out, &error));
    EXPECT_NE(error.find("tiles"), std::string::npos) << error;
}

namespace {

// A coding style's code-block style byte set to `style` in a copy of `s`:
// of its coding style (COD) or of a component style (COC) put after it.
std::vector<uint8_t> WithBlockStyle(std::vector<uint8_t> s, uint8_t style, bool component) {
    const auto [at, end] = test_support::FindCodingStyle(s);
    if (!component) {
        s[at + 12] = style;
        return s;
    }
    const std::vector<uint8_t> coc = {0xFF, 0x53, 0, 9, 0, 0, 1, 4, 4, style, 1};
    s.insert(s.begin() + std::ptrdiff_t(end), coc.begin(), coc.end());
    return s;
}

// The stream with a capabilities marker after its size marker, saying
// `parts` (a bit a part of the standard, the first part's the highest).
std::vector<uint8_t> WithCapabilities(std::vector<uint8_t> s, uint32_t parts) {
    const size_t at = 4 + (size_t(s[4]) << 8 | s[5]);
    const std::vector<uint8_t> cap = {
        0xFF,           0x50, 0, 8, uint8_t(parts >> 24), uint8_t(parts >> 16), uint8_t(parts >> 8),
        uint8_t(parts), 0x80, 0};
    s.insert(s.begin() + std::ptrdiff_t(at), cap.begin(), cap.end());
    return s;
}

} // namespace

// OpenJPEG's decoder of high-throughput code blocks writes past its buffers
// on data not made for it, whether the capabilities marker declares them or
// not: a stream that asks for them, in its coding style or a component's,
// is refused from its headers, in words that tell a forged stream from one
// that says what it holds.
TEST(Jpeg2000, HighThroughputCodeBlocksAreRefusedFromTheHeaders) {
    std::vector<uint8_t> plain;
    ASSERT_TRUE(
        EncodeJpeg2000(Pattern(PixelFormat::X8R8G8B8, 40, 20), Jpeg2000Kind::CodeStream, plain));
    std::string error;
    ASSERT_TRUE(CheckJpeg2000(plain, &error)) << error;
    // Other code-block switches, and other parts' capabilities, are read.
    ASSERT_TRUE(CheckJpeg2000(WithBlockStyle(plain, 0x3A, true), &error)) << error;
    ASSERT_TRUE(CheckJpeg2000(WithCapabilities(plain, 0x40000000), &error)) << error;
    constexpr uint32_t kHighThroughputPart = 0x00020000;
    for (const bool component : {false, true}) {
        SCOPED_TRACE(component);
        const auto asked = WithBlockStyle(plain, 0x40, component);
        EXPECT_FALSE(CheckJpeg2000(asked, &error));
        EXPECT_EQ(error, "the JPEG-2000 picture asks for high-throughput code blocks, which its "
                         "capabilities marker does not declare, as a damaged or deliberately "
                         "harmful file's headers do; encode it again from the original picture");
        EXPECT_FALSE(CheckJpeg2000(WithCapabilities(asked, 0x40000000), &error));
        EXPECT_NE(error.find("does not declare"), std::string::npos) << error;
        EXPECT_FALSE(CheckJpeg2000(WithCapabilities(asked, kHighThroughputPart), &error));
        EXPECT_EQ(error, "the JPEG-2000 picture is made of high-throughput code blocks, which are "
                         "not read; encode it again with the usual code blocks");
    }
    // Asked in a tile-part's header, and said over there by a coding style
    // without them: refused all the same.
    auto inTilePart = plain;
    size_t sot = 0;
    while (!(inTilePart[sot] == 0xFF && inTilePart[sot + 1] == 0x90))
        ++sot;
    const std::vector<uint8_t> styles = {0xFF, 0x53, 0, 9, 0, 0, 1, 4, 4, 0x40, 1,
                                         0xFF, 0x53, 0, 9, 0, 0, 1, 4, 4, 0x00, 1};
    inTilePart.insert(inTilePart.begin() + std::ptrdiff_t(sot + 12), styles.begin(), styles.end());
    const uint32_t length = uint32_t(inTilePart[sot + 6]) << 24 |
                            uint32_t(inTilePart[sot + 7]) << 16 |
                            uint32_t(inTilePart[sot + 8]) << 8 | inTilePart[sot + 9];
    PutBigEndian(inTilePart, sot + 6, length + uint32_t(styles.size())); // Psot
    EXPECT_FALSE(CheckJpeg2000(inTilePart, &error));
    EXPECT_NE(error.find("high-throughput"), std::string::npos) << error;
}
