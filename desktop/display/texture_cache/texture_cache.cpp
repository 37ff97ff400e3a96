// The converter's two threads. The worker converts one file at a time and
// then waits for the main thread's word to go on; the main thread repaints,
// runs the abort test and gives that word. So the abort test runs after
// every file, as it always did, while the window stays on the thread that
// owns the program's windows. The worker starts each source's decoder and
// waits for it (the decoder ends with the thread that started it); an
// abort stops the decoder and the worker's own work at once.
#include "desktop/display/texture_cache/texture_cache.h"

#include "desktop/display/texture_cache/image_codec_table.h"
#include "desktop/display/texture_cache/refused_sources.h"
#include "desktop/display/texture_cache/texture_conversion.h"
#include "platform/folder_lock.h"
#include "platform/paths.h"
#include "platform/process/limited_child.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace lumivane {

namespace {

// How often the main thread looks at the abort test while a file converts,
// and how many looks pass between repaints of an unchanged window.
constexpr auto kPollInterval = std::chrono::milliseconds(30);
constexpr int kLooksPerRepaint = 10;
// A decoder ended from outside may be the first sign that the program
// itself is ending (a log-out's SIGTERM reaches every process of the
// session, in no set order): the next source waits this long for the
// program's own signal. Then the end is the source's alone.
constexpr auto kGraceAfterEndFromOutside = std::chrono::milliseconds(500);

std::vector<std::filesystem::path> FindSources(const std::filesystem::path& dataRoot,
                                               const char* folder, const RefusedSources& refused) {
    std::vector<std::filesystem::path> files;
    const auto resolved = platform::ResolvePath(dataRoot, folder);
    std::error_code error;
    if (!resolved || !std::filesystem::is_directory(*resolved, error)) return files;
    for (std::filesystem::directory_iterator it(*resolved, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        if (platform::EqualsIgnoreCase(it->path().extension().string(), ".tex") &&
            !refused.Holds(it->path()))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Job {
    std::filesystem::path file;
    bool loadScreen;
};

struct Failure {
    std::filesystem::path file;
    std::string why;
    bool refused;                  // the source does not decode
    bool endedFromOutside = false; // its decoder was ended by a signal from outside
};

// What the two threads share, under one mutex.
class Handshake {
public:
    // Worker: one file is done; waits for the word to go on. False: stop.
    bool FileConverted(Failure* failure) {
        std::unique_lock lock(mutex_);
        ++done_;
        if (failure) failures_.push_back(std::move(*failure));
        awaiting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return goAhead_ || stop_; });
        goAhead_ = false;
        return !stop_;
    }
    void Finished() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    bool StopRequested() {
        std::lock_guard lock(mutex_);
        return stop_;
    }
    // Worker: the decoder that a stop must end (null: none any more).
    void Watch(platform::LimitedChild* child) {
        std::lock_guard lock(mutex_);
        child_ = child;
        if (child_ && stop_) child_->Stop();
    }
    const std::atomic<bool>* Cancel() const { return &cancel_; }

    struct View {
        int done;
        bool awaiting;
        bool finished;
        std::vector<Failure> failures;
    };
    // Main thread: waits a little for news and takes it.
    View Look() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kPollInterval, [&] { return awaiting_ || finished_; });
        View view{done_, awaiting_, finished_, std::move(failures_)};
        failures_.clear();
        return view;
    }
    void GoAhead() {
        std::lock_guard lock(mutex_);
        awaiting_ = false;
        goAhead_ = true;
        changed_.notify_all();
    }
    // Main thread: the worker stops what it does, its decoder at once.
    void Stop() {
        std::lock_guard lock(mutex_);
        stop_ = true;
        cancel_ = true;
        if (child_) child_->Stop();
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int done_ = 0;
    bool awaiting_ = false;
    bool goAhead_ = false;
    bool stop_ = false;
    bool finished_ = false;
    std::vector<Failure> failures_;
    platform::LimitedChild* child_ = nullptr;
    std::atomic<bool> cancel_{false};
};

// One file: its decoder apart, then its DDS or bitmap here. *lastFile
// tells a decoder that could not be started, which the next one would not
// be either.
bool ConvertOne(const Job& job, const ImageCodecTable& codecs, const TextureDecoder& decoder,
                Handshake& handshake, Failure& failure, bool* lastFile) {
    platform::LimitedChild child;
    // Watched for a stop while it may run, and never after it is gone.
    struct Watching {
        Handshake& handshake;
        ~Watching() { handshake.Watch(nullptr); }
    } watching{handshake};
    handshake.Watch(&child);
    const ApartOutcome outcome = DecodeApart(decoder, job.file, child, &failure.why);
    failure.refused = outcome == ApartOutcome::Refused;
    failure.endedFromOutside = outcome == ApartOutcome::EndedFromOutside;
    *lastFile = outcome == ApartOutcome::CannotStart;
    if (outcome != ApartOutcome::Decoded) return false;
    return job.loadScreen ? FinishLoadScreen(codecs, job.file, &failure.why)
                          : FinishTexture(codecs, job.file, &failure.why, handshake.Cancel());
}

void ConvertAll(const std::vector<Job>& jobs, const TextureDecoder& decoder, Handshake& handshake) {
    ImageCodecTable codecs;
    codecs.Init();
    for (const Job& job : jobs) {
        if (handshake.StopRequested()) break;
        Failure failure{job.file, "", false};
        bool ok = false, lastFile = false;
        try {
            ok = ConvertOne(job, codecs, decoder, handshake, failure, &lastFile);
        } catch (const std::bad_alloc&) { // this file's pictures, not the next one's
            failure.why = job.file.string() + ": not enough memory to convert it";
        }
        if (!handshake.FileConverted(ok ? nullptr : &failure) || lastFile) break;
    }
    handshake.Finished();
}

// Says a source whose decoder was ended from outside, once it is known
// whether the program is ending too. When it is not, the end counts
// against the source: one ended so at start after start is put aside.
void SayEndFromOutside(const Failure& failure, bool programEnding, RefusedSources& refused,
                       TextureCacheHost& host) {
    if (programEnding) {
        host.FileFailed(failure.file, failure.why + "; it is converted at a later start");
        return;
    }
    const int ends = refused.CountEnd(failure.file);
    if (ends >= kEndsBeforePutAside) {
        refused.Remember(failure.file);
        host.FileFailed(failure.file, failure.why + ", at " + std::to_string(ends) +
                                          " starts in a row; it is put aside until it changes");
        return;
    }
    host.FileFailed(failure.file, failure.why +
                                      "; it is tried again at a later start, unless this "
                                      "happens at " +
                                      std::to_string(kEndsBeforePutAside) +
                                      " starts in a row (now " + std::to_string(ends) + ")");
}

} // namespace

TextureCacheWork FindTextureCacheWork(const std::filesystem::path& dataRoot) {
    const RefusedSources refused(dataRoot);
    return {FindSources(dataRoot, "Models\\Textures", refused),
            FindSources(dataRoot, "LoadScreens", refused)};
}

int BuildTextureCache(const std::filesystem::path& dataRoot, TextureCacheHost& host) {
    TextureCacheWork work = FindTextureCacheWork(dataRoot);
    if (work.Total() == 0) return 1;
    // Two programs starting over one data folder at once (the desktop and
    // the saver, say) would convert the same sources side by side, each
    // deleting what the other still reads, and write over each other's
    // list of refusals. The one that comes second waits, heeding its abort
    // test, and then finds the sources converted.
    platform::FolderLock lock(dataRoot);
    if (!lock.TryLock()) {
        do {
            if (host.ShouldAbort()) return 0;
            std::this_thread::sleep_for(kPollInterval);
        } while (!lock.TryLock());
        work = FindTextureCacheWork(dataRoot);
    }
    const int total = work.Total();
    if (total == 0) return 1;

    std::vector<Job> jobs;
    for (const auto& file : work.textures)
        jobs.push_back({file, false});
    for (const auto& file : work.loadScreens)
        jobs.push_back({file, true});

    std::unique_ptr<ProgressView> view = host.OpenProgress(total);
    Handshake handshake;
    std::thread worker;
    try {
        worker = std::thread(ConvertAll, std::cref(jobs), host.Decoder(), std::ref(handshake));
    } catch (const std::system_error&) {
        view.reset();
        host.ReportStartFailure();
        return 0;
    }

    // Sources that do not decode are remembered, aborted or not, so later
    // starts pass them over.
    RefusedSources refused(dataRoot);
    std::vector<Failure> endedFromOutside; // said once the grace is over
    auto graceEnds = std::chrono::steady_clock::now();
    int shown = -1, looksSincePaint = 0, toldDone = 0;
    while (true) {
        // While a grace runs, the worker waits: Look would answer at once.
        if (!endedFromOutside.empty()) std::this_thread::sleep_for(kPollInterval);
        Handshake::View news = handshake.Look();
        for (Failure& failure : news.failures) {
            if (failure.endedFromOutside) {
                endedFromOutside.push_back(std::move(failure));
                graceEnds = std::chrono::steady_clock::now() + kGraceAfterEndFromOutside;
                continue;
            }
            host.FileFailed(failure.file, failure.why);
            if (failure.refused)
                refused.Remember(failure.file);
            else
                refused.ForgetEnds(failure.file);
        }
        if (view && (news.done != shown || ++looksSincePaint >= kLooksPerRepaint)) {
            view->Show(news.done, total);
            looksSincePaint = 0;
        }
        shown = news.done;
        if (news.finished) break;
        if (news.awaiting && news.done > toldDone) {
            host.FileDone();
            toldDone = news.done;
        }
        if (host.ShouldAbort()) {
            for (const Failure& failure : endedFromOutside)
                SayEndFromOutside(failure, true, refused, host);
            handshake.Stop();
            worker.join();
            refused.Save();
            return 0;
        }
        if (!news.awaiting) continue;
        if (!endedFromOutside.empty()) {
            if (std::chrono::steady_clock::now() < graceEnds) continue;
            for (const Failure& failure : endedFromOutside)
                SayEndFromOutside(failure, false, refused, host);
            endedFromOutside.clear();
        }
        handshake.GoAhead();
    }
    worker.join();
    refused.Save();
    return 1;
}

} // namespace lumivane
