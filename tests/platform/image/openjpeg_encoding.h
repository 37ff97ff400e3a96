// OpenJPEG's own encoder writing into memory, for the tests that need code
// streams arranged in ways the platform's encoder does not make them.
#pragma once

#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace test_support {

// OpenJPEG's settings for one lossless layer in `resolutions` resolutions.
inline opj_cparameters_t LosslessSettings(int resolutions) {
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 0;
    settings.cp_disto_alloc = 1;
    settings.numresolution = resolutions;
    return settings;
}

// The code stream of `image` with `settings` (the image is used up); a
// failed encoding fails the test.
inline std::vector<uint8_t> EncodeWithOpenJpeg(opj_image_t* image, opj_cparameters_t& settings) {
    struct Out {
        std::vector<uint8_t> bytes;
        size_t at = 0;
    } out;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_write_function(stream, [](void* b, OPJ_SIZE_T n, void* u) -> OPJ_SIZE_T {
        auto* o = static_cast<Out*>(u);
        if (o->bytes.size() < o->at + n) o->bytes.resize(o->at + n);
        std::memcpy(o->bytes.data() + o->at, b, n);
        o->at += n;
        return n;
    });
    opj_stream_set_skip_function(stream, [](OPJ_OFF_T n, void* u) -> OPJ_OFF_T {
        auto* o = static_cast<Out*>(u);
        o->at += size_t(n);
        if (o->bytes.size() < o->at) o->bytes.resize(o->at);
        return n;
    });
    opj_stream_set_seek_function(stream, [](OPJ_OFF_T n, void* u) -> OPJ_BOOL {
        static_cast<Out*>(u)->at = size_t(n);
        return OPJ_TRUE;
    });
    opj_stream_set_user_data(stream, &out, nullptr);
    const bool ok = opj_setup_encoder(codec, &settings, image) &&
                    opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    EXPECT_TRUE(ok);
    return out.bytes;
}

} // namespace test_support
