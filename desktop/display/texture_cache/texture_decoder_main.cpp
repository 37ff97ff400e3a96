// lumivane-texture-decoder MEMORY-BYTES SOURCE: decodes one installed
// source into the Targa's temporary file beside it, in a process held to
// hard limits and to a system-call filter (see texture_decoder.h). Its
// first act is the memory limit, before any thread starts; the program
// that started it has set its processor time. Then it opens what it works
// on, and the filter leaves it nothing else before it reads a byte.
#include "desktop/display/texture_cache/image_codec_table.h"
#include "desktop/display/texture_cache/texture_conversion.h"
#include "desktop/display/texture_cache/texture_decoder.h"
#include "desktop/display/texture_cache/texture_decoder_signals.h"
#include "platform/image/parallel_for.h"
#include "platform/process/limited_child.h"
#include "platform/process/syscall_filter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer, as in the plain build, memory that runs out
// under the limit is an allocation that fails (the decoder says so),
// rather than a report that ends the process. The leak check at the end
// would stop the process's threads through ptrace and read /proc, which
// the filter forbids: it is off (and main ends without it all the same
// where the environment turns it on). A report says what it found, where,
// before the filter ends it as it reads the process's memory map for the
// stack (without asking the terminal for colours first, which the filter
// would end sooner).
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:detect_leaks=0:color=never";
}
#endif

namespace {

// Its one line, written straight: the standard streams would look the
// descriptor up first, a call the filter need not allow.
int Say(int code, const std::string& words) {
    const std::string line = words + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return code;
}

// The Targa's temporary file, new and empty. One of the same name is a
// dead decoder's that had this one's id: this one removes it.
int CreateTarga(const std::filesystem::path& file) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
        unlink(file.c_str());
    }
    return -1;
}

int Decode(int argc, char** argv) {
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
    const std::filesystem::path texFile = argv[2];
    const int source = open(texFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return Say(kDecoderFailed, "cannot open " + texFile.string() + ": " + std::strerror(errno));
    const std::filesystem::path targaFile = DecoderTargaFile(texFile, getpid());
    const int targa = CreateTarga(targaFile);
    if (targa < 0)
        return Say(kDecoderFailed,
                   "cannot create " + targaFile.string() + ": " + std::strerror(errno));
    if (!TellOwnFaultsFromSignalsSent()) return Say(kDecoderFailed, "cannot install its handlers");
    const int readable[] = {source};
    const int writable[] = {targa, STDOUT_FILENO, STDERR_FILENO};
    if (!platform::ConfineToDescriptors({readable, writable}, &error))
        return Say(kDecoderFailed, error);
    try {
        ImageCodecTable codecs;
        codecs.Init();
        switch (DecodeOpenSource(codecs, texFile, source, targa, &error)) {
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
        return Say(kDecoderOutOfMemory, texFile.string() + ": not enough memory");
    }
    return Say(kDecoderFailed, "unexpected outcome");
}

} // namespace

// It ends without the exit handlers: nothing is left to flush (its line and
// its picture are written straight), and those of the sanitizer build (the
// leak check, which the environment may ask for) make calls the filter
// forbids.
int main(int argc, char** argv) {
    _exit(Decode(argc, argv));
}
