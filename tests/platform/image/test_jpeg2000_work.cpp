// The bound on a JPEG-2000 code stream's work: its code blocks, precincts
// and layers are counted from its headers, a tile-part's coding style
// included, the walk to its packets from its progression changes, and the
// coding passes from its packet headers; a stream asking more of the
// decoder than its data can carry is refused before it sets up anything.
#include "platform/image/jpeg2000.h"
#include "platform/image/jpeg2000_packets.h"
#include "platform/image/jpeg2000_walk.h"
#include "platform/image/jpeg2000_work.h"
#include "tests/picture_bombs.h"

#include "tests/platform/image/block_sources.h"
#include "tests/platform/image/openjpeg_encoding.h"
#include "tests/platform/image/packed_tiles.h"

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cstring>
#include <functional>

using namespace platform::image;
using test_support::FlatJpeg2000CodeStream;

namespace {

// Where the stream's (first) tile-part starts.
size_t TilePart(const std::vector<uint8_t>& stream) {
    size_t sot = 0;
    while (!(stream[sot] == 0xFF && stream[sot + 1] == 0x90))
        ++sot;
    return sot;
}

// The stream with a coding style of code blocks of 2^(exponent + 2) and
// `layers` layers in its tile-part's header, after the main header's.
std::vector<uint8_t> WithTileStyle(std::vector<uint8_t> stream, int layers, uint8_t exponent) {
    const size_t sot = TilePart(stream);
    const std::vector<uint8_t> cod = {
        0xFF, 0x52, 0,        12,       0, 0, uint8_t(layers >> 8), uint8_t(layers),
        0,    5,    exponent, exponent, 0, 1};
    stream.insert(stream.begin() + std::ptrdiff_t(sot + 12), cod.begin(), cod.end());
    stream[sot + 9] = uint8_t(stream[sot + 9] + cod.size()); // Psot's low byte
    return stream;
}

} // namespace

TEST(Jpeg2000Work, CodeBlocksAndPrecinctsAreCountedAsTheDecoderSetsThemUp) {
    // 1024 x 1024 grey in code blocks of 4 x 4: 65536 of them over its six
    // resolutions, one precinct each; 64 layers.
    Jpeg2000Work work;
    ASSERT_TRUE(MeasureJpeg2000Work(FlatJpeg2000CodeStream(1024, 1024, 1, 5, 64, 4), work));
    EXPECT_EQ(work.blocks, 65536u + 6);
    EXPECT_EQ(work.steps, 65536u * 64);
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeJpeg2000(FlatJpeg2000CodeStream(1024, 1024, 1, 5, 64, 4), image, &error))
        << error;
    EXPECT_EQ(image.width, 1024);

    // Over 8192 x 8192, a hundred bytes would cost the decoder 1.8 GB.
    EXPECT_FALSE(DecodeJpeg2000(FlatJpeg2000CodeStream(8192, 8192, 1, 5, 1, 4), image, &error));
    EXPECT_EQ(error, "the JPEG-2000 picture has 4194310 code blocks and precincts, more than the "
                     "2097152 a picture may have");
    // Layers make the decoder walk them all again: 2048 x 2048 in 100.
    EXPECT_FALSE(DecodeJpeg2000(FlatJpeg2000CodeStream(2048, 2048, 1, 5, 100, 4), image, &error));
    EXPECT_EQ(error, "the JPEG-2000 picture's layers of code blocks would take its decoder "
                     "26214400 steps, more than the 16777216 a picture may take");
    // The usual code blocks of 64 x 64 at the largest side: a few thousand.
    ASSERT_TRUE(MeasureJpeg2000Work(FlatJpeg2000CodeStream(8192, 8192, 3, 5), work));
    EXPECT_LT(work.blocks, 3u * 16384 + 100);
}

TEST(Jpeg2000Work, ATilePartsCodingStyleCountsForItsTile) {
    const auto plain = FlatJpeg2000CodeStream(4096, 4096, 3, 5);
    Image image;
    std::string error;
    EXPECT_TRUE(CheckJpeg2000Work(plain, &error)) << error;
    const auto fine = WithTileStyle(plain, 1, 0);
    EXPECT_FALSE(DecodeJpeg2000(fine, image, &error));
    EXPECT_EQ(error, "the JPEG-2000 picture has 3145746 code blocks and precincts, more than the "
                     "2097152 a picture may have");
    // A component's own style said before it is replaced by it, as the
    // decoder replaces it.
    auto replaced = fine;
    const std::vector<uint8_t> coc = {0xFF, 0x53, 0, 9, 0, 0, 0, 4, 4, 0, 1};
    replaced.insert(replaced.begin() + std::ptrdiff_t(TilePart(replaced) + 12), coc.begin(),
                    coc.end());
    replaced[TilePart(replaced) + 9] = uint8_t(replaced[TilePart(replaced) + 9] + coc.size());
    EXPECT_FALSE(CheckJpeg2000Work(replaced, &error));
    EXPECT_EQ(error, "the JPEG-2000 picture has 3145746 code blocks and precincts, more than the "
                     "2097152 a picture may have");
    // A tile-part that cannot be followed, its length running past the end
    // of the stream, is refused.
    auto broken = plain;
    broken[TilePart(broken) + 8] = 0x10; // Psot's third byte
    EXPECT_FALSE(CheckJpeg2000Work(broken, &error));
    EXPECT_EQ(error, "JPEG-2000 headers cannot be followed (a coding style or a tile-part is "
                     "damaged)");
}

namespace {

// A 256 x 192 RGB picture of noise, made losslessly by OpenJPEG in three
// resolutions, each in 2 x 2 precincts (of 128, 64 and 32 samples, whose
// code blocks are cut alike whatever the arrangement), with the
// arrangement `arrange` sets.
std::vector<uint8_t> EncodeNoise(const std::function<void(opj_cparameters_t&)>& arrange) {
    constexpr uint32_t kWidth = 256, kHeight = 192;
    opj_image_cmptparm_t parameters[3];
    std::memset(parameters, 0, sizeof parameters);
    for (auto& p : parameters)
        p.dx = p.dy = 1, p.w = kWidth, p.h = kHeight, p.prec = 8;
    opj_image_t* image = opj_image_create(3, parameters, OPJ_CLRSPC_SRGB);
    image->x1 = kWidth;
    image->y1 = kHeight;
    uint32_t seed = 1;
    for (int c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
            seed = seed * 1664525u + 1013904223u;
            image->comps[c].data[i] = int32_t((i % kWidth) / 2 + (seed >> 28));
        }
    opj_cparameters_t settings = test_support::LosslessSettings(3);
    settings.csty |= 0x01;
    settings.res_spec = 1;
    settings.prcw_init[0] = settings.prch_init[0] = 128;
    arrange(settings);
    return test_support::EncodeWithOpenJpeg(image, settings);
}

} // namespace

// Every arrangement of the same code blocks (progression orders and their
// changes, quality layers, tile-parts, SOP and EPH markers, code-block
// styles that cut passes into segments) is followed to the same passes,
// and decodes to the same picture. Under bypass, passes that read raw bits
// cost less, however the passes fall into layers and segments.
TEST(Jpeg2000Work, PassesAreCountedAlikeHoweverThePacketsAreArranged) {
    const auto plain = EncodeNoise([](opj_cparameters_t&) {});
    Jpeg2000Passes base;
    ASSERT_TRUE(MeasureJpeg2000Passes(plain, base));
    Image expected;
    ASSERT_TRUE(DecodeJpeg2000(plain, expected));
    // Some 8 passes a sample: noise of four bits over a ramp.
    EXPECT_GT(base.work, uint64_t(256 * 192 * 3) * 4);
    EXPECT_GT(base.dataBytes, plain.size() / 2);
    EXPECT_LT(base.dataBytes, plain.size());
    Jpeg2000Passes bypassed;
    ASSERT_TRUE(
        MeasureJpeg2000Passes(EncodeNoise([](opj_cparameters_t& p) { p.mode = 0x01; }), bypassed));
    EXPECT_LT(bypassed.work, base.work);
    EXPECT_GT(bypassed.work, base.work / 2);

    const std::vector<std::pair<const char*, std::function<void(opj_cparameters_t&)>>> arranged = {
        {"three layers, resolution first",
         [](opj_cparameters_t& p) {
             p.prog_order = OPJ_RLCP;
             p.tcp_numlayers = 3;
             p.tcp_rates[0] = 8, p.tcp_rates[1] = 3, p.tcp_rates[2] = 1;
         }},
        {"precincts by position, SOP and EPH",
         [](opj_cparameters_t& p) {
             p.prog_order = OPJ_RPCL;
             p.csty |= 0x07;
             p.res_spec = 1;
             p.prcw_init[0] = p.prch_init[0] = 128;
         }},
        {"position first, a tile-part a resolution",
         [](opj_cparameters_t& p) {
             p.prog_order = OPJ_PCRL;
             p.tp_on = 1;
             p.tp_flag = 'R';
         }},
        {"component first, then a progression change",
         [](opj_cparameters_t& p) {
             p.prog_order = OPJ_CPRL;
             p.numpocs = 2;
             p.POC[0] = {};
             p.POC[0].resno0 = 0, p.POC[0].compno0 = 0, p.POC[0].layno1 = 1;
             p.POC[0].resno1 = 2, p.POC[0].compno1 = 3, p.POC[0].prg1 = OPJ_CPRL;
             p.POC[1] = {};
             p.POC[1].resno0 = 0, p.POC[1].compno0 = 0, p.POC[1].layno1 = 1;
             p.POC[1].resno1 = 3, p.POC[1].compno1 = 3, p.POC[1].prg1 = OPJ_LRCP;
         }},
        {"bypass and termination on every pass",
         [](opj_cparameters_t& p) {
             p.mode = 0x01 | 0x04;
             p.tcp_numlayers = 2;
             p.tcp_rates[0] = 4, p.tcp_rates[1] = 1;
         }},
        {"bypass alone, over layers", [](opj_cparameters_t& p) {
             p.mode = 0x01;
             p.tcp_numlayers = 3;
             p.tcp_rates[0] = 10, p.tcp_rates[1] = 3, p.tcp_rates[2] = 1;
         }}};
    for (const auto& [name, arrange] : arranged) {
        SCOPED_TRACE(name);
        const auto stream = EncodeNoise(arrange);
        Jpeg2000Passes passes;
        std::string error;
        ASSERT_TRUE(MeasureJpeg2000Passes(stream, passes, &error)) << error;
        opj_cparameters_t settings;
        opj_set_default_encoder_parameters(&settings);
        arrange(settings);
        EXPECT_EQ(passes.work, (settings.mode & 0x01) ? bypassed.work : base.work);
        EXPECT_LT(passes.dataBytes, stream.size());
        Image image;
        ASSERT_TRUE(DecodeJpeg2000(stream, image, &error)) << error;
        EXPECT_EQ(image.pixels, expected.pixels);
    }
}

// Few bytes giving every code block 85 passes over 4,096 samples are
// refused before the decoder starts, in words that say what to do; the same
// headers packed in the main or the tile-part header count the same; as
// many passes as a real picture of 16 bits has are let through over the
// data they ask, never more than a real picture has over any data.
TEST(Jpeg2000Work, ManyPassesOverFewBytesAreRefusedBeforeDecoding) {
    using test_support::ManyPassJpeg2000CodeStream;
    using test_support::PacketHeadersIn;
    // 2048 x 2048 x 4: 4,096 code blocks of a byte each, 1.4 G of work.
    constexpr uint64_t kBlocks = 4096, kWork = kBlocks * 4096 * 85;
    for (const auto where :
         {PacketHeadersIn::Packets, PacketHeadersIn::MainHeader, PacketHeadersIn::TileHeader}) {
        SCOPED_TRACE(int(where));
        const auto stream = ManyPassJpeg2000CodeStream(2048, 4, 85, 1, where);
        Jpeg2000Passes passes;
        std::string error;
        ASSERT_TRUE(MeasureJpeg2000Passes(stream, passes, &error)) << error;
        EXPECT_EQ(passes.work, kWork);
        EXPECT_EQ(passes.dataBytes, kBlocks);
        Image image;
        EXPECT_FALSE(DecodeJpeg2000(stream, image, &error));
        EXPECT_EQ(error, "the JPEG-2000 picture asks its decoder for more work than its 4096 "
                         "bytes of data can carry: its code blocks are given far more coding "
                         "passes than their data holds, as a damaged or deliberately costly "
                         "file's are; encode it again from the original picture");
    }
    // 46 passes, as many as a lossless picture of 16 bits may have: with
    // the bytes the bound asks for them, it passes.
    constexpr uint64_t kRealWork = kBlocks * 4096 * 46;
    uint32_t enough = 1;
    while (Jpeg2000PassBudget(enough * kBlocks) < kRealWork)
        ++enough;
    std::string error;
    EXPECT_TRUE(CheckJpeg2000Work(ManyPassJpeg2000CodeStream(2048, 4, 46, enough), &error))
        << error;
    EXPECT_FALSE(CheckJpeg2000Work(ManyPassJpeg2000CodeStream(2048, 4, 46, enough - 1), &error));
    // 85 passes are more than any real picture of 16 bits has, over as
    // many bytes as they could want.
    EXPECT_FALSE(CheckJpeg2000Work(ManyPassJpeg2000CodeStream(2048, 4, 85, 4 * enough), &error));
    EXPECT_NE(error.find("more work than any real picture of its size and depth would"),
              std::string::npos)
        << error;

    // Passes beyond the 88 of a block's 30 bit-planes are never run.
    Jpeg2000Passes most, more;
    ASSERT_TRUE(MeasureJpeg2000Passes(ManyPassJpeg2000CodeStream(256, 1, 88, 1), most));
    ASSERT_TRUE(MeasureJpeg2000Passes(ManyPassJpeg2000CodeStream(256, 1, 120, 1), more));
    EXPECT_EQ(more.work, most.work);

    // A small one decodes, alike from packed headers: the decoder reads
    // them where this reader does.
    Image inPackets, fromMain, fromTile;
    ASSERT_TRUE(DecodeJpeg2000(ManyPassJpeg2000CodeStream(256, 1, 85, 1), inPackets, &error))
        << error;
    ASSERT_TRUE(DecodeJpeg2000(
        ManyPassJpeg2000CodeStream(256, 1, 85, 1, PacketHeadersIn::MainHeader), fromMain, &error))
        << error;
    ASSERT_TRUE(DecodeJpeg2000(
        ManyPassJpeg2000CodeStream(256, 1, 85, 1, PacketHeadersIn::TileHeader), fromTile, &error))
        << error;
    EXPECT_EQ(fromMain.pixels, inPackets.pixels);
    EXPECT_EQ(fromTile.pixels, inPackets.pixels);
}

// A picture of more pixels than any may have is decoded halved: the passes
// of the resolution it leaves out cost nothing, and those of the one it
// decodes may ask only what a picture of that size asks.
TEST(Jpeg2000Work, APictureDecodedHalvedIsWeighedAtThatSize) {
    test_support::ManyPassShape shape;
    shape.side = 8192, shape.components = 1, shape.levels = 1, shape.bytesPerBlock = 100;
    shape.passes = 46;
    std::string error;
    EXPECT_TRUE(CheckJpeg2000Work(test_support::ManyPassJpeg2000CodeStream(shape), &error))
        << error;
    shape.passes = 85;
    EXPECT_FALSE(CheckJpeg2000Work(test_support::ManyPassJpeg2000CodeStream(shape), &error));
    EXPECT_NE(error.find("more work than any real picture of its size and depth would"),
              std::string::npos)
        << error;
}

// Progression changes over 65,535 layers and 255 resolutions of tiles of a
// pixel that have one make the decoder walk every layer and resolution in
// every tile, whatever the order: the walk is counted from the headers and
// refused before the packet reader or the decoder takes it.
TEST(Jpeg2000Work, AWalkToThePacketsTooLongIsRefusedBeforeItIsWalked) {
    using test_support::WalkingJpeg2000CodeStream;
    // Beyond the bound by half: the layer-driven orders walk every layer
    // and resolution, the position-driven ones every layer of a precinct
    // they find.
    const struct {
        int order;
        uint32_t side, layers;
    } cases[] = {{0, 4, 1100}, {1, 4, 1100}, {2, 8, 65535}, {3, 8, 65535}, {4, 8, 65535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const auto stream = WalkingJpeg2000CodeStream(c.side, c.layers, 31, c.order, false);
        Jpeg2000Walk walk;
        std::string error;
        ASSERT_TRUE(MeasureJpeg2000Walk(stream, walk, &error)) << error;
        EXPECT_GT(walk.steps, kMaxJpeg2000WalkSteps);
        EXPECT_FALSE(CheckJpeg2000Work(stream, &error));
        EXPECT_EQ(error, "the JPEG-2000 picture's packets are arranged so that finding them would "
                         "take its decoder far longer than a picture may take, as a damaged or "
                         "deliberately costly file's are; encode it again from the original "
                         "picture");
        Jpeg2000Passes passes;
        EXPECT_FALSE(MeasureJpeg2000Passes(stream, passes, &error));
    }
}

// The decoder takes packed packet headers tile by tile in the order it
// decodes the tiles: one whose parts do not say their count only once the
// stream has ended, by its number, wherever its parts stand. Code blocks of
// 64 x 64 in tile 0 and of 4 x 4 in tile 1, the first header dear: sent
// with tile 1 first and no counts, the stream is weighed as the same tiles
// sent in their order, as the decoder reads both alike.
TEST(Jpeg2000Work, PackedHeadersAreWeighedOnTheTilesTheDecoderGivesThemTo) {
    test_support::PackedTilesShape shape;
    shape.passes = [](size_t header) { return header == 0 ? 20u : 1u; };
    const auto inOrder = test_support::PackedTilesJpeg2000CodeStream(shape);
    shape.stream = {1, 0};
    shape.countsSaid = false;
    const auto late = test_support::PackedTilesJpeg2000CodeStream(shape);
    Jpeg2000Passes expected, passes;
    std::string error;
    ASSERT_TRUE(MeasureJpeg2000Passes(inOrder, expected, &error)) << error;
    ASSERT_TRUE(MeasureJpeg2000Passes(late, passes, &error)) << error;
    // The dear header's 20 passes over tile 0's 4,096 samples.
    EXPECT_GT(expected.work, uint64_t(4096) * 20);
    EXPECT_EQ(passes.work, expected.work);
    EXPECT_EQ(passes.dataBytes, expected.dataBytes);
    Image first, second;
    ASSERT_TRUE(DecodeJpeg2000(inOrder, first, &error)) << error;
    ASSERT_TRUE(DecodeJpeg2000(late, second, &error)) << error;
    EXPECT_EQ(second.pixels, first.pixels);
}

// Encoders' pictures of small code blocks at the largest size are let
// through: RGBA 4096 x 4096 in code blocks of 8 x 8, and of 16 x 16 in
// precincts of 32 x 32 halved at each lower resolution as opj_compress makes
// them. Each code block is set up by the decoder whatever the data, so the
// count is weighed on sources of headers alone; finer code blocks are not.
// Blocks smaller than 8 x 8, or given next to no work, are counted as too
// cheap to hand to a pool of threads.
TEST(Jpeg2000Work, PicturesOfSmallCodeBlocksAtTheLargestSizeAreLetThrough) {
    test_support::BlockShape shape;
    shape.blockExponent = 3; // 8 x 8
    Jpeg2000Passes passes;
    std::string error;
    EXPECT_TRUE(CheckJpeg2000Work(test_support::BlockJpeg2000CodeStream(shape), &error, &passes))
        << error;
    EXPECT_EQ(passes.cheapBlocks, 4u * 4096 * 4096 / 64); // given nothing
    shape.blockExponent = 4, shape.precinctExponent = 5, shape.halving = true;
    const auto precincts = test_support::BlockJpeg2000CodeStream(shape);
    Jpeg2000Work work;
    ASSERT_TRUE(MeasureJpeg2000Work(precincts, work, &error)) << error;
    EXPECT_EQ(work.blocks, 1441792u);
    EXPECT_TRUE(CheckJpeg2000Work(precincts, &error)) << error;
    shape = {};
    shape.blockExponent = 2; // 4 x 4
    EXPECT_FALSE(CheckJpeg2000Work(test_support::BlockJpeg2000CodeStream(shape), &error));
    EXPECT_NE(error.find("more than the 2097152 a picture may have"), std::string::npos) << error;

    // A real picture's blocks of 16 x 16, each given its passes, are not.
    Jpeg2000Passes real;
    ASSERT_TRUE(MeasureJpeg2000Passes(
        EncodeNoise([](opj_cparameters_t& p) { p.cblockw_init = p.cblockh_init = 16; }), real));
    EXPECT_LT(real.cheapBlocks, 20u);
}
