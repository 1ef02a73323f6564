// quvela-batch xj print: the example roster imported and adjusted in a program folder of
// its own, printed headless into PDF, text, JSON and PNG files.
#include "support/file_bytes.h"
#include "xj/temp_folder.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using quvela::test::fileBytes;
using quvela::test::TempFolder;

namespace {

// Both build QProcess arguments; the char overload reads UTF-8 so Chinese literals pass through
// intact.
QString qs(const std::filesystem::path &p) { return QString::fromStdString(p.string()); }
QString qs(const char *utf8) { return QString::fromUtf8(utf8); }

struct Result
{
    // Stays -1 when the process times out or exits abnormally, so every exit-code check fails.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Waits up to 120000 ms, two minutes; output is read only after a normal exit, otherwise out and
// err stay empty.
Result run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Result r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// Keeps empty pieces: "a\n" split at newline gives "a" and "", and an empty text gives one empty
// piece.
std::vector<std::string> split(const std::string &text, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Drops spaces, newlines, form feeds and carriage returns but keeps tabs, so layout-padded page
// text can be searched for plain values.
std::string withoutBlanks(const std::string &s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n' && c != '\f' && c != '\r')
            out += c;
    return out;
}

// Sorted names, empty when the folder does not exist, so a folder never created equals an empty
// list.
std::vector<std::string> filesIn(const std::filesystem::path &dir)
{
    std::vector<std::string> names;
    if (std::filesystem::exists(dir))
        for (const auto &e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class XjPrint : public testing::Test
{
protected:
    // The two prepends in reverse give quvela-batch --dir followed by the program folder, then the
    // given arguments.
    Result batch(QStringList args)
    {
        args.prepend(qs(program.path()));
        args.prepend(QStringLiteral("--dir"));
        return run(qs(QUVELA_BINARY_DIR "/bin/quvela-batch"), args);
    }

    // Imports rows 7 to 30 of the example roster and adjusts them; returns the table
    // rows as the dump gives them, each split into its columns.
    std::vector<std::vector<std::string>> importExample()
    {
        const auto book = program / "xj-roster.xlsx";
        // Copied into the program folder so the import reads its own copy.
        std::filesystem::copy_file(std::filesystem::path(QUVELA_SOURCE_DIR) / "examples" / "xj-roster.xlsx", book);
        const Result imported = batch({qs("xj"), qs("import"), qs("--workbook"), qs(book), qs("--rows"), qs("7-30")});
        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        const Result adjusted = batch({qs("xj"), qs("adjust")});
        EXPECT_EQ(adjusted.exitCode, 0) << adjusted.err;
        const Result dump = batch({qs("xj"), qs("dump")});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> lines = split(dump.out, '\n');
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (!lines[i].empty())
                rows.push_back(split(lines[i], '\t'));
        return rows;
    }

    // Each test gets its own program folder and output folder, created by TempFolder.
    TempFolder program;
    TempFolder out;
};

// Columns of the dump, as the table has them.
enum Column { Xm = 1, Xjdj1 = 12, Xjgz1 = 13, Xjdj2 = 19, Xjgz2 = 20, Sftz = 30 };

TEST_F(XjPrint, EveryAdjustedRowInTableOrderOnePageEachInEveryOutput)
{
    const auto all = importExample();
    ASSERT_EQ(all.size(), 24u);
    // Only the people marked for adjustment get a form.
    std::vector<std::vector<std::string>> rows;
    // Column 30 of the dump holds 1 for each person to adjust.
    for (const auto &row : all)
        if (row.at(Sftz) == "1")
            rows.push_back(row);
    ASSERT_GE(rows.size(), 3u);
    ASSERT_LT(rows.size(), all.size()) << "the example should hold people not to adjust";
    const std::string pageCount = std::to_string(rows.size());
    const auto pdf = out / "forms.pdf", txt = out / "forms.txt", json = out / "forms.json", png = out / "png";
    const Result r = batch({qs("xj"), qs("print"), qs("--pdf"), qs(pdf), qs("--txt"), qs(txt), qs("--json"), qs(json),
                            qs("--png-dir"), qs(png), qs("--png-dpi"), qs("50")});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const Result info = run(qs("pdfinfo"), {qs(pdf)});
    // The expected line right-aligns the count: 13 minus its digits spaces, so 5 pages give 12
    // spaces and 12 pages give 11.
    EXPECT_NE(info.out.find("Pages:" + std::string(13 - pageCount.size(), ' ') + pageCount + "\n"), std::string::npos)
        << info.out;

    // page i is the form of table row i, with that row's grades in the wording
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString page = QString::number(i + 1);
        // Extracts only page i+1, with blanks removed so layout padding cannot split the wording.
        const std::string text = withoutBlanks(
            run(qs("pdftotext"), {qs("-layout"), qs("-f"), page, qs("-l"), page, qs(pdf), qs("-")}).out);
        const auto &row = rows[i];
        ASSERT_GT(row.size(), static_cast<std::size_t>(Xjgz2));
        EXPECT_NE(text.find(withoutBlanks(row[Xm])), std::string::npos) << "page " << i + 1;
        // Built from the old and new grade and pay columns of the same table row.
        const std::string line2 = "正常增加一个薪级，薪级工资由" + row[Xjdj1] + "级" + row[Xjgz1] + "元增加到" + row[Xjdj2]
            + "级" + row[Xjgz2] + "元，（提高工资10%";
        EXPECT_NE(text.find(line2), std::string::npos) << "page " << i + 1 << ": " << line2;
    }

    const QJsonArray pages =
        QJsonDocument::fromJson(QByteArray::fromStdString(fileBytes(json))).object().value(QLatin1String("pages")).toArray();
    ASSERT_EQ(std::size_t(pages.size()), rows.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QString name;
        // The label named l_xm holds the person's name on each page.
        for (const QJsonValue l : pages[i].toObject().value(QLatin1String("labels")).toArray())
            if (l.toObject().value(QLatin1String("name")).toString() == QLatin1String("l_xm"))
                name = l.toObject().value(QLatin1String("text")).toString();
        EXPECT_EQ(name.toStdString(), rows[static_cast<std::size_t>(i)][Xm]) << i;
    }

    const std::string text = fileBytes(txt);
    // The text output must start with exactly these three bytes.
    ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    std::size_t feeds = 0;
    // Pages are separated by a form feed on its own line, so n pages give n-1 separators.
    for (std::size_t at = 0; (at = text.find("\n\f\n", at)) != std::string::npos; ++at)
        ++feeds;
    EXPECT_EQ(feeds, rows.size() - 1);
    EXPECT_NE(text.find(rows[0][Xm]), std::string::npos);

    const std::vector<std::string> images = filesIn(png);
    ASSERT_EQ(images.size(), rows.size());
    EXPECT_EQ(images.front(), "form-0001.png");
    // Four-digit numbering: 9 pages expect form-0009.png and 12 pages form-0012.png.
    EXPECT_EQ(images.back(), "form-00" + std::string(pageCount.size() < 2 ? "0" : "") + pageCount + ".png");
    QImage first;
    ASSERT_TRUE(first.load(qs(png / "form-0001.png")));
    EXPECT_EQ(first.size(), QSize(359, 506)); // 182 x 257 mm at 50 dpi
}

// A run that fails half-way leaves every output as it was.
TEST_F(XjPrint, FilesAreWrittenOnlyWhenTheWholeRunSucceeds)
{
    importExample();
    const auto pdf = out / "forms.pdf", json = out / "forms.json", png = out / "png";
    std::ofstream(pdf) << "older file";
    // The text path lies in a folder that does not exist, so the txt output fails after the other
    // outputs are prepared.
    const Result r = batch({qs("xj"), qs("print"), qs("--pdf"), qs(pdf), qs("--json"), qs(json), qs("--png-dir"),
                            qs(png), qs("--txt"), qs(out / "missing" / "forms.txt")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("forms.txt"), std::string::npos) << r.err;
    // The older pdf keeps its bytes, no json appears and the png folder is empty or absent.
    EXPECT_EQ(fileBytes(pdf), "older file");
    EXPECT_FALSE(std::filesystem::exists(json));
    EXPECT_EQ(filesIn(png), std::vector<std::string>{});
}

TEST_F(XjPrint, WithoutAnAdjustedRowNothingIsWrittenAndTheClerkIsTold)
{
    // No import runs first, so the table has no row marked 1; exit code 1 with the message and
    // neither file created.
    const auto pdf = out / "forms.pdf", txt = out / "forms.txt";
    const Result r = batch({qs("xj"), qs("print"), qs("--pdf"), qs(pdf), qs("--txt"), qs(txt)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("表中没有调资否为 1 的人员"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(txt));
}

TEST_F(XjPrint, BadOptionsAreUsageErrors)
{
    // Each must exit 2: print with no output, dpi 0, dpi with a trailing letter, and --rows, which
    // print does not take.
    for (const QStringList &args :
         {QStringList{qs("xj"), qs("print")}, QStringList{qs("xj"), qs("print"), qs("--pdf"), qs("a.pdf"), qs("--png-dpi"), qs("0")},
          QStringList{qs("xj"), qs("print"), qs("--pdf"), qs("a.pdf"), qs("--png-dpi"), qs("72x")},
          QStringList{qs("xj"), qs("print"), qs("--pdf"), qs("a.pdf"), qs("--rows"), qs("7-9")}}) {
        const Result r = batch(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString() << "\n" << r.err;
    }
}

} // namespace
