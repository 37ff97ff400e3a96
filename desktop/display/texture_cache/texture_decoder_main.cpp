// lumivane-texture-decoder MEMORY-BYTES SOURCE: decodes one installed
// source into the Targa beside it, in a process held to hard limits (see
// texture_decoder.h). Its first act is the memory limit, before any thread
// starts; the program that started it has set its processor time.
#include "desktop/display/texture_cache/image_codec_table.h"
#include "desktop/display/texture_cache/texture_conversion.h"
#include "desktop/display/texture_cache/texture_decoder.h"
#include "desktop/display/texture_cache/texture_decoder_signals.h"
#include "platform/image/parallel_for.h"
#include "platform/process/limited_child.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer, as in the plain build, memory that runs out
// under the limit is an allocation that fails (the decoder says so),
// rather than a report that ends the process.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace {

int Say(int code, const std::string& words) {
    std::fputs((words + "\n").c_str(), stdout);
    std::fflush(stdout);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    using namespace lumivane;
    char* end = nullptr;
    const unsigned long long memory = argc == 3 ? std::strtoull(argv[1], &end, 10) : 0;
    if (argc != 3 || !end || *end != '\0' || memory == 0)
        return Say(kDecoderUsage,
                   std::string("usage: ") + kTextureDecoderName + " MEMORY-BYTES SOURCE.tex");
    std::string error;
    // The decoder works on a thread a processor.
    if (!platform::LimitOwnAddressSpace(memory, platform::image::UsableProcessors(), &error))
        return Say(kDecoderFailed, error);
    if (!TellOwnFaultsFromSignalsSent()) return Say(kDecoderFailed, "cannot install its handlers");
    try {
        ImageCodecTable codecs;
        codecs.Init();
        switch (DecodeSourceToTarga(codecs, argv[2], &error)) {
        case SourceOutcome::Decoded:
            return 0;
        case SourceOutcome::Refused:
            return Say(kDecoderRefused, error);
        case SourceOutcome::OutOfMemory:
            return Say(kDecoderOutOfMemory, error);
        case SourceOutcome::Failed:
            return Say(kDecoderFailed, error);
        }
    } catch (const std::bad_alloc&) {
        return Say(kDecoderOutOfMemory, std::string(argv[2]) + ": not enough memory");
    }
    return Say(kDecoderFailed, "unexpected outcome");
}
