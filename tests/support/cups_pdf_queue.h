// Real printing in tests: a print queue of the CUPS scheduler that writes every job into a
// PDF file of its own, so that a test can count the jobs and read their paper size and text.
//
// tools/cups-queue.sh (run by tools/test.sh) starts the scheduler and makes the shared
// cups-pdf queue. Test programs run side by side, so each program prints into a private
// copy of that queue with an output folder of its own; the copy goes when the program
// ends (or, after a crash, when the next test program finds its owner gone).
#pragma once

#include <QSizeF>
#include <QString>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quvela::test {

class CupsPdfQueue
{
public:
    // The private queue of this program, made at the first call. When the scheduler or
    // the shared queue is missing, the returned queue is not ready() and problem() says
    // what to run; a test then fails with it (the tests must not pass without printing).
    static CupsPdfQueue &instance();

    bool ready() const { return m_problem.empty(); }
    const std::string &problem() const { return m_problem; }
    const QString &name() const { return m_name; }
    const std::filesystem::path &outputFolder() const { return m_out; }

    // Makes the queue the default printer of this program, as a clerk's default printer
    // is: the tools print there without being told. Call before anything asks for
    // printers.
    void makeDefaultPrinter() const;

    // The PDF files of the jobs printed so far, in job order.
    std::vector<std::filesystem::path> jobFiles() const;
    // Removes them, so that the next test counts only its own jobs.
    void clearJobFiles() const;
    // Waits until the queue holds no job and at least count files are written, at most
    // deadline; returns the files in job order. On timeout it returns what there is and
    // sets timedOut.
    std::vector<std::filesystem::path> waitForJobs(std::size_t count, bool &timedOut,
                                                   std::chrono::seconds deadline = std::chrono::seconds(30)) const;

    ~CupsPdfQueue();
    CupsPdfQueue(const CupsPdfQueue &) = delete;
    CupsPdfQueue &operator=(const CupsPdfQueue &) = delete;

private:
    CupsPdfQueue();

    std::string m_problem;
    QString m_name;
    std::filesystem::path m_out;
    std::filesystem::path m_conf;
};

// The size of every page of a PDF file in millimetres, as pdfinfo reads it; empty when
// pdfinfo cannot read the file.
std::vector<QSizeF> pdfPageSizesMm(const std::filesystem::path &file);

} // namespace quvela::test
