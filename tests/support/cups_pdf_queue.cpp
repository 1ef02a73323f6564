/*
 * Gives the tests a private cups-pdf print queue for this process, so its PDF output never mixes
 * with that of other runs. The singleton's constructor checks that the scheduler and the shared
 * queue exist and removes queues whose owning process has ended. It then writes a cups-pdf config
 * pointing at a per-process spool folder and adds a queue using the shared queue's PPD; the
 * destructor takes it all down again. A test makes the queue the default printer, clears old job
 * files, prints, then waits for the jobs and reads the page sizes of the PDFs. Every command runs
 * through shell with a timeout.
 */
#include "support/cups_pdf_queue.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace quvela::test {
namespace {

constexpr const char *kSharedQueue = "quvela-pdf";
// Private queues are named with this prefix plus the owning process id, which removeOrphans parses
// back.
constexpr const char *kPrivatePrefix = "quvela-test-";
const std::filesystem::path kSpool = "/var/spool/cups-pdf";
const std::filesystem::path kCupsConfig = "/etc/cups";

// Runs a shell command that cannot hang (every command goes through timeout) and gives
// its standard output; ok tells whether it exited 0.
std::string shell(const std::string &command, bool *ok = nullptr, int seconds = 20)
{
    // Stderr is discarded, and timeout kills the command after the given seconds so that it exits
    // nonzero and ok turns false; the command goes through the shell, so callers must quote paths.
    const std::string line = "timeout " + std::to_string(seconds) + " " + command + " 2>/dev/null";
    std::string out;
    FILE *pipe = popen(line.c_str(), "r");
    if (!pipe) {
        if (ok)
            *ok = false;
        return out;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    // pclose gives -1 on failure, and otherwise a wait status decoded with WIFEXITED and
    // WEXITSTATUS.
    const int status = pclose(pipe);
    if (ok)
        *ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

bool run(const std::string &command)
{
    bool ok = false;
    shell(command, &ok);
    return ok;
}

// Errors are ignored at every step, so this serves both a fully set up queue and one that was only
// partly created.
void removeQueue(const std::string &name)
{
    run("lpadmin -x " + name);
    std::error_code ignored;
    std::filesystem::remove(kCupsConfig / ("cups-pdf-" + name + ".conf"), ignored);
    std::filesystem::remove_all(kSpool / name, ignored);
}

// Private queues of test programs that ended without removing theirs.
void removeOrphans()
{
    const std::string printers = shell("lpstat -v");
    // Capture 1 is the whole queue name and capture 2 the process id inside it.
    static const QRegularExpression pattern(QStringLiteral("device for (%1(\\d+)):").arg(QString::fromLatin1(kPrivatePrefix)));
    auto matches = pattern.globalMatch(QString::fromStdString(printers));
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const std::string pid = m.captured(2).toStdString();
        // No /proc entry means the owning process has ended.
        if (!std::filesystem::exists("/proc/" + pid))
            removeQueue(m.captured(1).toStdString());
    }
}

} // namespace

CupsPdfQueue &CupsPdfQueue::instance()
{
    // Built on first use and destroyed at program exit, which removes the private queue.
    static CupsPdfQueue queue;
    return queue;
}

CupsPdfQueue::CupsPdfQueue()
{
    // Each failure below leaves a reason in m_problem and returns instead of throwing.
    if (shell("lpstat -r").find("is running") == std::string::npos) {
        m_problem = "the CUPS scheduler is not running: run tools/cups-queue.sh (tools/test.sh does)";
        return;
    }
    const std::string device = shell(std::string("lpstat -v ") + kSharedQueue);
    if (device.find("cups-pdf:/") == std::string::npos) {
        m_problem = std::string("there is no cups-pdf queue ") + kSharedQueue
                    + ": run tools/cups-queue.sh (tools/test.sh does)";
        return;
    }
    // Orphans are removed before this process's queue is added, so leftovers from crashed runs do
    // not pile up.
    removeOrphans();

    const std::string name = kPrivatePrefix + std::to_string(::getpid());
    m_name = QString::fromStdString(name);
    m_out = kSpool / name;
    m_conf = kCupsConfig / ("cups-pdf-" + name + ".conf");
    std::error_code error;
    std::filesystem::create_directories(m_out, error);
    // Label 1: every file starts with its job number, so no job replaces another's file.
    std::ofstream(m_conf) << "Out " << m_out.string() << "\nLabel 1\nTitlePref 1\nGrp lpadmin\n";
    // The shared queue's driver is the one to copy: the tests print as its jobs would.
    const std::filesystem::path ppd = kCupsConfig / "ppd" / (std::string(kSharedQueue) + ".ppd");
    // Short-circuit order means lpadmin runs only once the folder and config file exist. m_name is
    // already set, so the destructor also removes a half-made queue.
    if (error || !std::filesystem::exists(m_conf)
        || !run("lpadmin -p " + name + " -v cups-pdf:/" + name + " -P " + ppd.string() + " -E")) {
        m_problem = "could not add the print queue " + name + " (lpadmin needs root)";
        return;
    }
    // lpadmin -E already enables the queue and accepts jobs; these repeat it, and their results
    // are not checked.
    run("cupsenable " + name);
    run("cupsaccept " + name);
}

CupsPdfQueue::~CupsPdfQueue()
{
    if (!m_name.isEmpty())
        removeQueue(m_name.toStdString());
}

void CupsPdfQueue::makeDefaultPrinter() const
{
    // Read by the CUPS library when it names the default destination, before any file
    // of the user's or the system's.
    ::setenv("PRINTER", m_name.toLocal8Bit().constData(), 1);
    ::unsetenv("LPDEST");
}

// Files sort by the job number in their job_N prefix, so job_10 follows job_9 where name order
// would put it first. A name without the prefix counts as 0, ties fall back to the path, and a
// missing folder gives an empty list.
std::vector<std::filesystem::path> CupsPdfQueue::jobFiles() const
{
    std::vector<std::pair<long, std::filesystem::path>> numbered;
    std::error_code error;
    static const QRegularExpression job(QStringLiteral("job_(\\d+)"));
    for (const auto &entry : std::filesystem::directory_iterator(m_out, error)) {
        if (entry.path().extension() != ".pdf")
            continue;
        const QRegularExpressionMatch m = job.match(QString::fromStdString(entry.path().filename().string()));
        numbered.emplace_back(m.hasMatch() ? m.captured(1).toLong() : 0L, entry.path());
    }
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::filesystem::path> files;
    for (auto &n : numbered)
        files.push_back(std::move(n.second));
    return files;
}

// Clearing before printing lets waitForJobs count only the new jobs' files.
void CupsPdfQueue::clearJobFiles() const
{
    for (const std::filesystem::path &file : jobFiles()) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

// Polls every 100 ms until the queue lists no job and at least count PDFs exist; past the deadline
// it sets timedOut and returns whatever files are there.
std::vector<std::filesystem::path> CupsPdfQueue::waitForJobs(std::size_t count, bool &timedOut,
                                                             std::chrono::seconds deadline) const
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    timedOut = false;
    for (;;) {
        // A job is done when the scheduler lists it no more; its file is then complete.
        const bool pending = !shell("lpstat -o " + m_name.toStdString()).empty();
        std::vector<std::filesystem::path> files = jobFiles();
        if (!pending && files.size() >= count)
            return files;
        if (std::chrono::steady_clock::now() >= end) {
            timedOut = true;
            return files;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::vector<QSizeF> pdfPageSizesMm(const std::filesystem::path &file)
{
    bool ok = false;
    // Asking for pages 1 to 100000 makes pdfinfo print a size line for every page instead of only
    // the first; the path is single-quoted for the shell, and a failed or timed-out run gives an
    // empty list.
    const std::string info = shell("pdfinfo -f 1 -l 100000 '" + file.string() + "'", &ok);
    std::vector<QSizeF> sizes;
    if (!ok)
        return sizes;
    static const QRegularExpression size(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    auto matches = size.globalMatch(QString::fromStdString(info));
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        // There are 72 points per inch, so 595.276 x 841.89 pts gives about 210 x 297 mm.
        constexpr double mmPerPoint = 25.4 / 72.0;
        sizes.emplace_back(m.captured(1).toDouble() * mmPerPoint, m.captured(2).toDouble() * mmPerPoint);
    }
    return sizes;
}

} // namespace quvela::test
