// sondrel-bench DIR: times sondrel-report against cat on the same files, side by side in one
// run: warm with every processor, warm pinned to one, and cold; and compares peak memory on
// a small and a large file. Every figure is a median over rounds that alternate the two
// commands, so a drift in the machine's speed hits both.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct TSample {
    double seconds;
    long peakKiB;
    int status;  // as wait4 gives it
};

// Runs argv with stdout and stderr to /dev/null; returns its wall time and peak memory.
TSample Time(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "sondrel-bench: cannot start %s\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("sondrel-bench: wait4");
        std::exit(1);
    }
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss, status};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct TPair {
    double a, b, ratio;
    long peakA;
};

// A command and the exit status it must end with: sondrel-report exits 2 on a file with
// no "data", and a run that ends otherwise, or is killed, times nothing.
struct TCommand {
    std::vector<std::string> Argv;
    int Status = 0;
};

// Runs command; a crash or a wrong status must never read as a speed-up, so it ends the run.
TSample TimeChecked(const TCommand& command) {
    const TSample sample = Time(command.Argv);
    if (WIFEXITED(sample.status) && WEXITSTATUS(sample.status) == command.Status) return sample;
    std::string text;
    for (const auto& a : command.Argv) text += (text.empty() ? "" : " ") + a;
    if (WIFSIGNALED(sample.status))
        std::fprintf(stderr, "sondrel-bench: %s was killed by signal %d\n", text.c_str(), WTERMSIG(sample.status));
    else
        std::fprintf(stderr, "sondrel-bench: %s exited with status %d, not %d\n", text.c_str(),
                     WEXITSTATUS(sample.status), command.Status);
    std::exit(1);
}

// Alternates A and B for rounds, after one warm-up of each; before runs before each run.
TPair Compare(
    const TCommand& a, const TCommand& b, int rounds, const std::function<void()>& before = [] {}) {
    before(), TimeChecked(a), before(), TimeChecked(b);
    std::vector<double> ta, tb, ratios;
    long peak = 0;
    for (int i = 0; i < rounds; ++i) {
        before();
        const TSample sa = TimeChecked(a);
        before();
        const TSample sb = TimeChecked(b);
        ta.push_back(sa.seconds), tb.push_back(sb.seconds), ratios.push_back(sa.seconds / sb.seconds);
        peak = std::max(peak, sa.peakKiB);
    }
    return {Median(ta), Median(tb), Median(ratios), peak};
}

// Writes path with wavgen once; a file that exists was written whole, since an unfinished
// one never gets its name.
void Make(const std::string& wavgen, std::vector<std::string> args, const std::string& path) {
    if (std::filesystem::exists(path)) return;
    const std::string partial = path + ".partial";
    args.insert(args.begin(), wavgen);
    args.push_back(partial);
    const TSample made = Time(args);
    if (!WIFEXITED(made.status) || WEXITSTATUS(made.status) != 0) {
        std::filesystem::remove(partial);
        std::fprintf(stderr, "sondrel-bench: could not write %s\n", path.c_str());
        std::exit(1);
    }
    std::filesystem::rename(partial, path);
}

// Pinned to the first processor.
std::vector<std::string> OnOneCore(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"/usr/bin/taskset", "-c", "0"});
    return argv;
}

// Empties the page cache: all of it when we may (root, outside a container that forbids
// it), else this file's pages (as far as they are not in use). Says which, once.
void DropCache(const std::string& path) {
    static int how = -1;  // 0: the whole cache, 1: the file's pages
    ::sync();
    if (how != 1) {
        const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY);
        if (fd >= 0 && ::write(fd, "3\n", 2) == 2) {
            ::close(fd);
            if (how < 0) std::printf("(cold: the page cache is dropped before each run)\n");
            how = 0;
            return;
        }
        if (fd >= 0) ::close(fd);
        if (how < 0)
            std::printf(
                "(cold: cannot drop the page cache (%s); the file's own pages are evicted before each run "
                "instead; a virtual machine's host may still cache them)\n",
                std::strerror(errno));
        how = 1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A recording streamed past 4 GiB: the data size left 0, the RIFF size wrapped, the audio's
// bytes real ones (a sparse file would flatter cp); its repair writes it as RF64.
void MakeStreamed(const std::string& path, std::uint64_t audio) {
    if (std::filesystem::exists(path)) return;
    const std::string partial = path + ".partial";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "sondrel-bench: cannot write %s\n", partial.c_str());
        std::exit(1);
    }
    const auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::string header = "RIFF" + le32(static_cast<std::uint32_t>(36 + audio)) + "WAVEfmt " + le32(16) +
                               std::string("\x01\x00\x02\x00", 4) + le32(44100) + le32(176400) +
                               std::string("\x04\x00\x10\x00", 4) + "data" + le32(0);
    std::vector<unsigned char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + 3);
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    for (std::uint64_t left = audio; ok && left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        ok = std::fwrite(block.data(), 1, n, f) == n;
        left -= n;
    }
    if (std::fclose(f) != 0 || !ok) {
        std::filesystem::remove(partial);
        std::fprintf(stderr, "sondrel-bench: could not write %s\n", path.c_str());
        std::exit(1);
    }
    std::filesystem::rename(partial, path);
}

// The pace of the disk for a copy that must be on it before it is done: the copy the repair
// makes, without the repair's plan and check (copy_file_range in pieces of 8 MiB, each sent
// on to the disk once written, then fsync). Run as `sondrel-bench --durable-copy FROM TO`.
int DurableCopy(const char* from, const char* to) {
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    struct stat st {};
    if (in < 0 || out < 0 || ::fstat(in, &st) != 0) return std::perror("sondrel-bench --durable-copy"), 1;
    constexpr off_t kPiece = 8 << 20;
    for (off_t done = 0; done < st.st_size;) {
        loff_t inAt = done, outAt = done;
        const ssize_t n = ::copy_file_range(in, &inAt, out, &outAt,
                                            static_cast<size_t>(std::min(kPiece, st.st_size - done)), 0);
        if (n <= 0) return std::perror("sondrel-bench --durable-copy"), 1;
        ::sync_file_range(out, done, n, SYNC_FILE_RANGE_WRITE);
        done += n;
    }
    if (::fsync(out) != 0 || ::close(out) != 0) return std::perror("sondrel-bench --durable-copy"), 1;
    ::close(in);
    return 0;
}

// sondrel-repair against cp of the same file. The repair flushes its copy to the disk before
// it says "repaired" and cp does not, so it is set beside cp alone (the target: at most 1.1
// times cp's time), beside cp followed by a sync of the copy (the same work made durable),
// and beside the bare copy the repair makes (the disk's pace: what no durable copy beats).
void RepairRows(const std::string& dir, const std::string& repair) {
    const std::string streamed = dir + "/streamed-4g.wav", small = dir + "/streamed-1m.wav",
                      out = dir + "/repaired.wav", copied = dir + "/copied.wav";
    MakeStreamed(streamed, (std::uint64_t{4} << 30) + (1 << 20));
    MakeStreamed(small, 1 << 20);
    const auto clear = [&] {
        std::filesystem::remove(out);
        std::filesystem::remove(copied);
    };
    constexpr int kRounds = 5;
    const TCommand fix{{repair, streamed, out}};
    std::printf("\n%-44s %10s %10s %8s\n", "repair of a streamed 4 GiB file, warm", "repair", "other", "ratio");
    const TPair plain = Compare(fix, {{"/bin/cp", streamed, copied}}, kRounds, clear);
    std::printf("%-44s %8.0fms %8.0fms %8.3f\n", "against cp", plain.a * 1e3, plain.b * 1e3, plain.ratio);
    const TPair durable = Compare(fix, {{"/bin/sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", streamed, copied}},
                                  kRounds, clear);
    std::printf("%-44s %8.0fms %8.0fms %8.3f\n", "against cp, then sync of the copy", durable.a * 1e3, durable.b * 1e3,
                durable.ratio);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const TPair pace = Compare(fix, {{self, "--durable-copy", streamed, copied}}, kRounds, clear);
    std::printf("%-44s %8.0fms %8.0fms %8.3f\n", "against the bare copy, flushed as it goes", pace.a * 1e3,
                pace.b * 1e3, pace.ratio);
    const TPair little = Compare({{repair, small, out}}, {{"/bin/true"}}, 3, clear);
    std::printf("peak resident memory of sondrel-repair: 1 MiB file %ld KiB, 4 GiB file %ld KiB, difference %ld KiB\n",
                little.peakA, plain.peakA, plain.peakA - little.peakA);
    clear();
}

// Bytes read from the disk since boot, in KiB.
long long PagesIn() {
    std::ifstream vmstat("/proc/vmstat");
    std::string name;
    long long value = 0;
    while (vmstat >> name >> value)
        if (name == "pgpgin") return value;
    return 0;
}

// A PCM WAV file of the given length, its audio pseudo-random (no disk or cache can shrink it).
void MakeWav(const std::string& path, std::uint32_t length, std::uint32_t seed) {
    if (std::filesystem::exists(path)) return;
    std::vector<unsigned char> bytes(length);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) x ^= x << 13, x ^= x >> 17, x ^= x << 5, b = static_cast<unsigned char>(x);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    std::memcpy(&bytes[0], "RIFF", 4), put32(4, length - 8), std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16), put32(20, 1 | 2 << 16), put32(24, 44100), put32(28, 176400), put32(32, 4 | 16 << 16);
    std::memcpy(&bytes[36], "data", 4), put32(40, length - 44);
    const std::string partial = path + ".partial";
    std::ofstream(partial, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), length);
    std::filesystem::rename(partial, path);
}

// Several commands over the same files, run in turn each round: the median time of each,
// its median KiB read from the disk, and the median of each one's ratio to the first.
struct TRow {
    std::vector<double> Seconds, KiB, Ratio, KiBRatio;
};

TRow CompareAll(
    const std::vector<TCommand>& commands, int rounds, const std::function<void()>& before = [] {}) {
    const std::size_t n = commands.size();
    std::vector<std::vector<double>> t(n), kib(n), ratio(n), kibRatio(n);
    for (const TCommand& c : commands) before(), TimeChecked(c);  // warm-up
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> tr(n), kr(n);
        for (std::size_t i = 0; i < n; ++i) {
            before();
            const long long in = PagesIn();
            tr[i] = TimeChecked(commands[i]).seconds;
            kr[i] = static_cast<double>(PagesIn() - in);
        }
        for (std::size_t i = 0; i < n; ++i) {
            t[i].push_back(tr[i]), kib[i].push_back(kr[i]);
            ratio[i].push_back(tr[0] / tr[i]), kibRatio[i].push_back(kr[i] > 0 ? kr[0] / kr[i] : 0);
        }
    }
    TRow row;
    for (std::size_t i = 0; i < n; ++i)
        row.Seconds.push_back(Median(t[i])), row.KiB.push_back(Median(kib[i])), row.Ratio.push_back(Median(ratio[i])),
            row.KiBRatio.push_back(Median(kibRatio[i]));
    return row;
}

std::vector<std::string> With(std::vector<std::string> argv, const std::vector<std::string>& files) {
    argv.insert(argv.end(), files.begin(), files.end());
    return argv;
}

// A million names, read from a list: hard links to the small files, a hundred names each in
// a hundred folders, so the disk holds no more than those files and a million directory
// entries. Warm, against soxi given the same list by xargs (which starts it a few dozen
// times). Deleted afterwards.
void Million(const std::string& dir, const std::string& report, const std::vector<std::string>& small) {
    const std::string tree = dir + "/batch-million", list = dir + "/batch-million.list";
    std::filesystem::remove_all(tree);  // what an interrupted run left
    std::vector<std::string> names;
    names.reserve(small.size() * 100);
    for (int folder = 0; folder < 100; ++folder) {
        char sub[16];
        std::snprintf(sub, sizeof sub, "/%02d", folder);
        std::filesystem::create_directories(tree + sub);
        for (std::size_t i = 0; i < small.size(); ++i) {
            names.push_back(tree + sub + small[i].substr(small[i].rfind('/')));
            std::filesystem::create_hard_link(small[i], names.back());
        }
    }
    {
        std::ofstream out(list, std::ios::binary);
        for (const std::string& name : names) out << name << '\n';
    }
    const double n = static_cast<double>(names.size());
    std::printf("\n%-44s %10s %10s %8s\n", "1,000,000 files, warm (links to the above)", "sondrel", "soxi", "ratio");
    const TRow row = CompareAll({{{"/usr/bin/xargs", "-d", "\\n", "-a", list, "/usr/bin/soxi"}},
                                 {{report, "--files-from", list}},
                                 {{report, "--chunks", "--files-from", list}}},
                                3);
    for (const auto& [name, i] :
         {std::pair{"sondrel-report --files-from", 1}, std::pair{"sondrel-report --chunks --files-from", 2}})
        std::printf("%-44s %9.2fs %9.2fs %8.3f\n", name, row.Seconds[i], row.Seconds[0], 1 / row.Ratio[i]);
    std::printf("%-44s %8.1fus %8.1fus\n", "  per file", row.Seconds[1] / n * 1e6, row.Seconds[0] / n * 1e6);
    std::printf("%-44s %8.1fus\n", "  per file, --chunks", row.Seconds[2] / n * 1e6);
    std::filesystem::remove_all(tree);
    std::filesystem::remove(list);
}

// Whole archives: many files in one run, cold and warm, against soxi and head -c 4096.
void Batch(const std::string& dir, const std::string& report) {
    std::vector<std::string> large, small;
    std::filesystem::create_directories(dir + "/batch-20m");
    std::filesystem::create_directories(dir + "/batch-small");
    for (int i = 0; i < 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/batch-20m/%03d.wav", i);
        large.push_back(dir + name);
        MakeWav(large.back(), 20'000'000, static_cast<std::uint32_t>(i));
    }
    for (int i = 0; i < 10'000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/batch-small/%05d.wav", i);
        small.push_back(dir + name);
        MakeWav(small.back(), 16'000 + static_cast<std::uint32_t>(i * 7919 % 64'000), static_cast<std::uint32_t>(i));
    }
    const std::string soxi = "/usr/bin/soxi", head = "/usr/bin/head";
    std::printf("\n%-44s %10s %10s %10s\n", "100 files of 20 MB, cold", "sondrel", "soxi", "head -c 4096");
    const TRow cold = CompareAll({{With({report}, large)}, {With({soxi}, large)}, {With({head, "-c", "4096"}, large)}},
                                 5, [&] { DropCache(large[0]); });
    std::printf("%-44s %8.1fms %8.1fms %8.1fms   sondrel/soxi %.2f\n", "  time", cold.Seconds[0] * 1e3,
                cold.Seconds[1] * 1e3, cold.Seconds[2] * 1e3, cold.Ratio[1]);
    std::printf("%-44s %7.0fKiB %7.0fKiB %7.0fKiB   sondrel/head %.2f\n", "  read from the disk (pgpgin), per file",
                cold.KiB[0] / 100, cold.KiB[1] / 100, cold.KiB[2] / 100, cold.KiBRatio[2]);
    std::printf("\n%-44s %10s %10s %8s\n", "10,000 files of 16-80 KB, warm (-j: all processors)", "sondrel", "soxi",
                "ratio");
    for (const auto& [name, argv] :
         {std::pair{"sondrel-report", std::vector<std::string>{report}},
          std::pair{"sondrel-report --chunks", std::vector<std::string>{report, "--chunks"}},
          std::pair{"sondrel-report -j 1", std::vector<std::string>{report, "-j", "1"}},
          std::pair{"sondrel-report --chunks -j 1", std::vector<std::string>{report, "--chunks", "-j", "1"}}}) {
        const TRow warm = CompareAll({{With(argv, small)}, {With({soxi}, small)}}, 5);
        std::printf("%-44s %8.1fms %8.1fms %8.3f\n", name, warm.Seconds[0] * 1e3, warm.Seconds[1] * 1e3, warm.Ratio[1]);
    }
    Million(dir, report, small);
}

// The search in a mapped view against the reads it saves, on the long searches of the worst
// contents (no "data" anywhere, its first letters everywhere): the twin that reads (built
// beside this program) and sondrel-report, each against cat, warm with every processor,
// warm on one, and cold; then sondrel-report's time over the twin's.
void MappedRows(const std::string& dir, const std::string& mapped, const std::string& byRead,
                const std::string& wavgen) {
    const std::string noData = dir + "/nodata-1g.wav", ta = dir + "/ta-1g.bin", da = dir + "/da-1g.bin",
                      dat = dir + "/dat-1g.bin";
    Make(wavgen, {"nodata", "1G"}, noData);
    Make(wavgen, {"repeat", "ta", "1G"}, ta);
    Make(wavgen, {"repeat", "da", "1G"}, da);
    Make(wavgen, {"repeat", "dat", "1G"}, dat);
    constexpr int kNoData = 2;
    const auto row = [&](const char* title, bool oneCore, bool cold, int rounds) {
        std::printf("\n%-44s %9s %9s %9s %8s %8s %8s\n", title, "read", "mapped", "cat", "read/cat", "map/cat",
                    "map/read");
        for (const auto& [name, path] :
             {std::pair{"1 GiB, no \"data\", noise", noData}, std::pair{"1 GiB of \"ta\" repeated", ta},
              std::pair{"1 GiB of \"da\" repeated", da}, std::pair{"1 GiB of \"dat\" repeated", dat}}) {
            const auto on = [&](std::vector<std::string> argv) { return oneCore ? OnOneCore(argv) : argv; };
            const std::string file = path;
            const TRow r = CompareAll(
                {{on({"/bin/cat", path})}, {on({byRead, path}), kNoData}, {on({mapped, path}), kNoData}}, rounds, [&] {
                    if (cold) DropCache(file);
                });
            const TRow m = CompareAll({{on({byRead, path}), kNoData}, {on({mapped, path}), kNoData}}, rounds, [&] {
                if (cold) DropCache(file);
            });
            std::printf("%-44s %7.1fms %7.1fms %7.1fms %8.3f %8.3f %8.3f\n", name, r.Seconds[1] * 1e3,
                        r.Seconds[2] * 1e3, r.Seconds[0] * 1e3, 1 / r.Ratio[1], 1 / r.Ratio[2], 1 / m.Ratio[1]);
        }
    };
    row("sondrel-report (mapped) vs its twin that reads, warm", false, false, 11);
    row("the same, all on one core (taskset -c 0)", true, false, 11);
    row("the same, cold", false, true, 5);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--durable-copy") == 0) return DurableCopy(argv[2], argv[3]);
    const bool alone = argc == 7 && (std::strcmp(argv[6], "batch") == 0 || std::strcmp(argv[6], "repair") == 0 ||
                                     std::strcmp(argv[6], "mapped") == 0);
    if (argc != 6 && !alone) {
        std::fprintf(
            stderr,
            "usage: sondrel-bench DIR SONDREL-REPORT WAVGEN CANONICAL-WAV SONDREL-REPAIR [batch|repair|mapped]\n");
        return 2;
    }
    const std::string dir = argv[1], report = argv[2], wavgen = argv[3], canonical = argv[4], repair = argv[5];
    // The twin whose search reads, where sondrel-report scans a mapped view, is built beside
    // this program.
    const std::string byRead = (std::filesystem::path(argv[0]).parent_path() / "sondrel-report-read").string();
    std::filesystem::create_directories(dir);
    if (alone) {  // those rows alone
        if (std::strcmp(argv[6], "mapped") == 0) MappedRows(dir, report, byRead, wavgen);
        else if (std::strcmp(argv[6], "batch") == 0) Batch(dir, report);
        else RepairRows(dir, repair);
        return 0;
    }
    const std::string cat = "/bin/cat";
    std::filesystem::create_directories(dir);
    const std::string noData = dir + "/nodata-1g.wav", dat = dir + "/dat-1g.bin", d = dir + "/d-1g.bin",
                      ta = dir + "/ta-1g.bin", small = dir + "/nodata-1k.wav", big = dir + "/data-after-512m-chunk.wav",
                      million = dir + "/million-empty-chunks.wav";
    Make(wavgen, {"nodata", "1G"}, noData);
    Make(wavgen, {"repeat", "dat", "1G"}, dat);
    Make(wavgen, {"repeat", "d", "1G"}, d);
    Make(wavgen, {"repeat", "ta", "1G"}, ta);
    Make(wavgen, {"nodata", "1K"}, small);
    Make(wavgen, {"bigchunk", "512M"}, big);
    Make(wavgen, {"chunks", "1000000"}, million);

    constexpr int kRounds = 11;
    constexpr int kNoData = 2;  // sondrel-report's status for a file with no "data"
    struct TFile {
        const char* name;
        std::string path;
        int status;
    };
    const std::vector<TFile> files = {{"1 GiB, no \"data\", noise", noData, kNoData},
                                      {"1 GiB of \"dat\" repeated", dat, kNoData},
                                      {"1 GiB of \"d\" repeated", d, kNoData},
                                      {"1 GiB of \"ta\" repeated", ta, kNoData},
                                      {"data chunk after a 512 MiB chunk", big, 0}};
    std::printf("%-44s %10s %10s %8s\n", "file (sondrel-report vs cat, warm)", "sondrel", "cat", "ratio");
    for (const auto& [name, path, status] : files) {
        const TPair p = Compare({{report, path}, status}, {{cat, path}}, kRounds);
        std::printf("%-44s %8.1fms %8.1fms %8.3f\n", name, p.a * 1e3, p.b * 1e3, p.ratio);
    }
    std::printf("\n%-44s %10s %10s %8s\n", "the same, both on one core (taskset -c 0)", "sondrel", "cat", "ratio");
    for (const auto& [name, path, status] : files) {
        const TPair p = Compare({OnOneCore({report, path}), status}, {OnOneCore({cat, path})}, kRounds);
        std::printf("%-44s %8.1fms %8.1fms %8.3f\n", name, p.a * 1e3, p.b * 1e3, p.ratio);
    }
    std::printf("\n%-44s %10s %10s %8s\n", "cold (nothing of the file in memory)", "sondrel", "cat", "ratio");
    for (const auto& [name, path, status] : {files[0], files[3]}) {
        const std::string file = path;
        const TPair p = Compare({{report, path}, status}, {{cat, path}}, 5, [&file] { DropCache(file); });
        std::printf("%-44s %8.1fms %8.1fms %8.3f\n", name, p.a * 1e3, p.b * 1e3, p.ratio);
    }
    MappedRows(dir, report, byRead, wavgen);

    const TPair small1k = Compare({{report, small}, kNoData}, {{cat, small}}, kRounds);
    const TPair large1g = Compare({{report, noData}, kNoData}, {{cat, noData}}, 3);
    std::printf(
        "\npeak resident memory of sondrel-report: 1 KiB file %ld KiB, 1 GiB file %ld KiB, "
        "difference %ld KiB\n",
        small1k.peakA, large1g.peakA, large1g.peakA - small1k.peakA);

    // The chunk map: its time grows with the number of chunks, its memory does not.
    std::printf("\n%-44s %10s %10s %8s\n", "a million empty chunks (8 MiB), warm", "this", "cat", "ratio");
    for (const auto& [name, args] :
         {std::pair{"sondrel-report", std::vector<std::string>{report, million}},
          std::pair{"sondrel-report --chunks", std::vector<std::string>{report, "--chunks", million}},
          std::pair{"sondrel-report --json --chunks",
                    std::vector<std::string>{report, "--json", "--chunks", million}}}) {
        const TPair p = Compare({args}, {{cat, million}}, 5);
        std::printf("%-44s %8.1fms %8.1fms %8.1f\n", name, p.a * 1e3, p.b * 1e3, p.ratio);
    }
    const TPair chunksSmall = Compare({{report, "--chunks", canonical}}, {{cat, canonical}}, 5);
    const TPair chunksMillion = Compare({{report, "--chunks", million}}, {{cat, million}}, 3);
    std::printf(
        "peak resident memory of sondrel-report --chunks: canonical file %ld KiB, a million chunks %ld KiB, "
        "difference %ld KiB\n",
        chunksSmall.peakA, chunksMillion.peakA, chunksMillion.peakA - chunksSmall.peakA);

    const TPair whole = Compare({{report, canonical}}, {{"/bin/true"}}, 21);
    std::printf("whole process, sondrel-report on the canonical file: %.2f ms (median of 21; /bin/true: %.2f ms)\n",
                whole.a * 1e3, whole.b * 1e3);
    Batch(dir, report);
    RepairRows(dir, repair);
    return 0;
}
