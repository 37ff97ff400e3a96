// Our reading of a JPEG-2000 main header set beside the decoder's own
// account of it, parameter by parameter.
#include "platform/image/jpeg2000_agreement.h"

#include "platform/image/jpeg2000_tile_headers.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::image::jpeg2000 {

namespace {

struct InfoDeleter {
    void operator()(opj_codestream_info_v2_t* info) const { opj_destroy_cstr_info(&info); }
};

std::string Differs(const char* what, uint64_t ours, uint64_t theirs) {
    if (ours == theirs) return {};
    return std::string(what) + ": " + std::to_string(ours) + " read by the checks, " +
           std::to_string(theirs) + " by the decoder";
}

// The decoder tells the precinct sizes of fewer than the most resolutions,
// and this version of it only the first bytes of its table of them (as
// many as there are resolutions): either is taken.
bool PrecinctsAgree(const ComponentStyle& ours, const opj_tccp_info_t& theirs) {
    const uint32_t n = ours.resolutions;
    if (n >= OPJ_J2K_MAXRLVLS) return true;
    OPJ_UINT32 width[OPJ_J2K_MAXRLVLS] = {}, height[OPJ_J2K_MAXRLVLS] = {};
    for (uint32_t r = 0; r < n; ++r)
        width[r] = ours.precinctWidth[r], height[r] = ours.precinctHeight[r];
    const bool whole =
        std::equal(width, width + n, theirs.prcw) && std::equal(height, height + n, theirs.prch);
    const bool bytes =
        std::memcmp(width, theirs.prcw, n) == 0 && std::memcmp(height, theirs.prch, n) == 0;
    return whole || bytes;
}

std::string CodingApart(const opj_codestream_info_v2_t& info, const Grid& grid,
                        const Coding& coding) {
    const opj_tile_info_v2_t& tile = info.m_default_tile_info;
    std::string apart;
    const auto check = [&](const char* what, uint64_t ours, uint64_t theirs) {
        if (apart.empty()) apart = Differs(what, ours, theirs);
    };
    check("components", grid.components, info.nbcomps);
    check("tile width", grid.tileWidth, info.tdx);
    check("tile height", grid.tileHeight, info.tdy);
    check("tiles across", grid.tilesAcross, info.tw);
    check("tiles down", grid.tilesDown, info.th);
    check("coding style", coding.style, tile.csty);
    check("progression order", uint64_t(coding.order), uint64_t(tile.prg));
    check("layers", coding.layers, tile.numlayers);
    check("colour transform", coding.colourTransform, tile.mct);
    if (!apart.empty() || !tile.tccp_info) return apart.empty() ? "its coding styles" : apart;
    for (uint32_t c = 0; c < grid.components && apart.empty(); ++c) {
        const ComponentStyle& ours = coding.component[c];
        const opj_tccp_info_t& theirs = tile.tccp_info[c];
        check("resolutions", ours.resolutions, theirs.numresolutions);
        check("code-block width", ours.blockWidth, theirs.cblkw);
        check("code-block height", ours.blockHeight, theirs.cblkh);
        check("code-block style", ours.blockStyle, theirs.cblksty);
        check("wavelet", ours.wavelet, theirs.qmfbid);
        check("region shift", coding.roiShift[c], uint64_t(theirs.roishift));
        check("precinct sizes said", ours.precincts, theirs.csty & 1u);
        if (apart.empty() && !PrecinctsAgree(ours, theirs)) apart = "precinct sizes";
    }
    return apart;
}

} // namespace

std::string DecoderReadsApart(opj_codec_t* codec, std::span<const uint8_t> codeStream) {
    Grid grid;
    Coding coding;
    PackedHeaders packed;
    size_t sot = 0;
    if (!ReadMainHeader(codeStream, grid, coding, packed, sot))
        return "the checks cannot read its main header";
    const std::unique_ptr<opj_codestream_info_v2_t, InfoDeleter> info(opj_get_cstr_info(codec));
    if (!info) return "the decoder does not tell its reading";
    return CodingApart(*info, grid, coding);
}

} // namespace platform::image::jpeg2000
