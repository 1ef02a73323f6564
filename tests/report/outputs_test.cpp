// The page outputs: PDF (read back with poppler's tools), plain text, PNG and JSON.
#include "common/errors.h"
#include "report/gui_app.h"
#include "report/approval_form_frame.h"
#include "report/json_dump.h"
#include "report/page_image.h"
#include "report/pdf_document_writer.h"
#include "report/text_export.h"
#include "support/file_bytes.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace quvela;
using namespace quvela::report;
using quvela::test::fileBytes;
using quvela::test::TempFolder;

namespace {

// Every writer and poppler tool here takes a QString path, so each std::filesystem path passes
// through this.
QString qs(const std::filesystem::path &p) { return QString::fromStdString(p.string()); }

// Standard output of a poppler tool; fails the test when it cannot run.
std::string tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A run counts as failed on a 60-second timeout, a crash or a nonzero exit code. The failure
    // is recorded without stopping the test, and the empty result then makes the caller's find()
    // checks fail too.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

// Drops spaces, line breaks, tabs and form feeds, because pdftotext -layout pads columns with
// spaces and the wording has spaces of its own. With both sides stripped, "  根据 ZAR" and "根据ZAR"
// match.
std::string withoutBlanks(const std::string &s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f')
            out += c;
    return out;
}

// A form page of the shared frame with its three wording lines.
RenderedPage formPage(const char *line1, const char *line2, const char *line3)
{
    // Each call builds a fresh form, so pages never share label state; the margins shift the whole
    // frame on the page.
    FormReport report;
    buildApprovalForm(report, kXjFormVariant);
    report.page().margins.left = 15;
    report.page().margins.top = 18;
    // Label text is held GBK-encoded, so every UTF-8 literal goes through gbk::fromUtf8 first.
    report.formBand().label("y1").text = gbk::fromUtf8(line1);
    report.formBand().label("y2").text = gbk::fromUtf8(line2);
    report.formBand().label("y3").text = gbk::fromUtf8(line3);
    report.formBand().label("Lb_year").text = gbk::fromUtf8("2010 年 4 月 8 日");
    report.formBand().label("lb_area").text = gbk::fromUtf8("vodeve工资处制");
    return report.run();
}

class Outputs : public testing::Test
{
protected:
    // Rendering and PDF writing in every test below need the GUI application, so it is ensured
    // before each test body runs.
    void SetUp() override { test::ensureGuiApplication(); }
    // gtest builds a new fixture for each test, so each test writes into its own empty folder.
    TempFolder dir;
};

TEST_F(Outputs, PdfHasOnePagePerFormTheWordingAsTextAndEveryFontEmbedded)
{
    const char *lines[3][3] = {
        {"    根据ZAR(2007)50文件规定，该同志 2009 年年度考核为 合格  ，拟同意其",
         "正常增加一个薪级，薪级工资由 14 级 377 元增加到 15 级 412 元，（提高工资10%",
         "部分由 -- 元增加到 25 元），月增资 35 元，从 2010 年 1 月起执行。"},
        {"第二页第一行", "第二页第二行", "第二页第三行"},
        {"第三页第一行", "第三页第二行", "工人工资变动"},
    };
    const auto file = dir / "forms.pdf";
    PdfDocumentWriter writer(qs(file));
    for (const auto &page : lines)
        writer.printJob(formPage(page[0], page[1], page[2]));
    // Pages reach the file only through commit; pageCount afterwards reflects the three printJob
    // calls.
    writer.commit();
    EXPECT_EQ(writer.pageCount(), 3);

    const std::string info = tool(QStringLiteral("pdfinfo"), {qs(file)});
    // pdfinfo pads its field names to a fixed column, hence the exact runs of spaces. 182 mm is
    // 182 / 25.4 × 72 ≈ 515.9 pt, shown as 516, and 257 mm ≈ 728.5 pt, shown as 729.
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    // 182 x 257 mm
    EXPECT_NE(info.find("Page size:       516 x 729 pts"), std::string::npos) << info;

    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        // Passing n to both -f and -l limits extraction to page n, and "-" sends the text to
        // standard output. UTF-8 output lets the result be compared with the source literals.
        const std::string text = withoutBlanks(tool(QStringLiteral("pdftotext"),
                                                     {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-enc"),
                                                      QStringLiteral("UTF-8"), qs(file), QStringLiteral("-")}));
        for (const char *line : lines[i])
            EXPECT_NE(text.find(withoutBlanks(line)), std::string::npos) << "page " << i + 1 << ": " << line << "\n" << text;
        // The title and the issuing office belong to the frame, so each of the three pages must
        // carry them, not just the first.
        EXPECT_NE(text.find("国家机关事业单位工作人员工资变动审批表"), std::string::npos);
        EXPECT_NE(text.find("vodeve工资处制"), std::string::npos);
    }

    const std::string fonts = tool(QStringLiteral("pdffonts"), {qs(file)});
    std::istringstream rows(fonts);
    std::string row;
    int fontRows = 0;
    while (std::getline(rows, row)) {
        // Skips pdffonts's column header, its dashed rule and blank lines, leaving one row per
        // font.
        if (row.rfind("name", 0) == 0 || row.rfind("----", 0) == 0 || row.empty())
            continue;
        ++fontRows;
        // columns: name type... encoding emb sub uni object ID
        std::istringstream cols(row);
        std::vector<std::string> c;
        for (std::string w; cols >> w;)
            c.push_back(w);
        ASSERT_GE(c.size(), 6u) << row;
        // Name and type may contain spaces, so columns are counted from the end. The last five are
        // emb, sub, uni and the two numbers of the object ID, which puts emb at size minus 5; that
        // needs at least six words including a name.
        EXPECT_EQ(c[c.size() - 5], "yes") << "not embedded: " << row;
    }
    // Keeps an empty listing, such as a failed tool run, from passing the loop vacuously.
    EXPECT_GE(fontRows, 1);
}

TEST_F(Outputs, PdfFileAppearsOnlyOnCommit)
{
    const auto file = dir / "forms.pdf";
    std::ofstream(file) << "older file";
    {
        PdfDocumentWriter writer(qs(file));
        writer.printJob(formPage("a", "b", "c"));
        // dropped without commit: a failed run
    }
    // The writer was destroyed without commit, so the file already at that path must keep its
    // bytes.
    EXPECT_EQ(fileBytes(file), "older file");

    const auto none = dir / "none.pdf";
    PdfDocumentWriter empty(qs(none));
    // Committing with no pages printed creates no file at all.
    empty.commit();
    EXPECT_FALSE(std::filesystem::exists(none));
}

// Every output into a folder that is not there: a message naming the file, no file.
TEST_F(Outputs, OutputIntoAMissingFolderFailsWithAMessage)
{
    const RenderedPage page = formPage("a", "b", "c");
    const auto missing = dir / "missing";
    struct Case
    {
        const char *file;
        std::function<void(const QString &)> write;
    };
    // The empty text export takes no pages yet must fail the same way, so the error comes from the
    // target path, not from page content.
    const Case cases[] = {
        {"forms.pdf", [&](const QString &f) { writePdf({page}, f); }},
        {"forms.txt", [&](const QString &f) { writeTextExport({page}, f); }},
        {"empty.txt", [&](const QString &f) { writeTextExport({}, f); }},
        {"forms.json", [&](const QString &f) { writeJsonDump({page}, f); }},
        {"form.png", [&](const QString &f) { writePng(page, f, 50); }},
    };
    for (const Case &c : cases) {
        try {
            // Each call must throw QuvelaError; returning normally records a failure naming the
            // file.
            c.write(qs(missing / c.file));
            ADD_FAILURE() << c.file << " written";
        } catch (const QuvelaError &e) {
            // The message is GBK, so it is turned into UTF-8 before comparison. rfind at position
            // 0 returning 0 means the message begins with the prefix.
            const std::string message = gbk::toUtf8(e.message());
            EXPECT_EQ(message.rfind("无法写入文件 ", 0), 0u) << message;
            EXPECT_NE(message.find(c.file), std::string::npos) << message;
        }
    }
    // None of the five writers may create the missing folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Every output onto a full disk: a message that says so, and an older file of that
// name as it was (a save that could not write must never leave an empty file behind).
TEST_F(Outputs, OutputOntoAFullDiskSaysSoAndKeepsTheOlderFile)
{
    test::FullDisk disk(dir / "disk");
    // Mounting needs root, so without it the test is skipped rather than failed.
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const RenderedPage page = formPage("a", "b", "c");
    struct Case
    {
        const char *file;
        std::function<void(const QString &)> write;
    };
    const Case cases[] = {
        {"forms.pdf", [&](const QString &f) { writePdf({page}, f); }},
        {"forms.txt", [&](const QString &f) { writeTextExport({page}, f); }},
        {"forms.json", [&](const QString &f) { writeJsonDump({page}, f); }},
        {"form.png", [&](const QString &f) { writePng(page, f, 50); }},
    };
    // Every target gets an older file while space remains; after fill no write can succeed.
    for (const Case &c : cases)
        std::ofstream(disk.path() / c.file) << "older";
    disk.fill();
    for (const Case &c : cases) {
        try {
            c.write(qs(disk.path() / c.file));
            ADD_FAILURE() << c.file << " written";
        } catch (const QuvelaError &e) {
            // The whole message is fixed: the prefix, the full path, then the full-width colon and
            // the disk-full wording.
            EXPECT_EQ(gbk::toUtf8(e.message()), "无法写入文件 " + (disk.path() / c.file).string() + "：磁盘已满");
        }
        // For every format, the older contents must survive the failed write, so a writer may not
        // truncate the target before the new bytes are known to fit.
        EXPECT_EQ(fileBytes(disk.path() / c.file), "older") << c.file;
    }
}

ReportLabel textLabel(const char *utf8, double x, double y, double width = 0, Align align = Align::Left)
{
    ReportLabel l = dataLabel("", x, y, width, align);
    l.text = gbk::fromUtf8(utf8);
    // A width of 0 sizes the box to the text at the label's point size; an explicit width is kept,
    // which right alignment needs.
    if (width == 0)
        l.width = textWidthMm(l.text, l.sizePt);
    return l;
}

// One column per half em of 10 pt.
constexpr double kColumn = 10 * 25.4 / 72 / 2;

TEST_F(Outputs, TextExportReadsRowsTopToBottomAndLabelsLeftToRight)
{
    RenderedPage page;
    // listed out of order; same row when their tops are within about 2.5 mm
    page.labels.push_back(textLabel("丙", 0, 30));
    page.labels.push_back(textLabel("乙", 10 * kColumn, 11.5));
    page.labels.push_back(textLabel("甲", 0, 10));
    page.labels.push_back(textLabel("   ", 40 * kColumn, 10)); // blank: not exported
    // right-aligned: its text starts at x + width - text width
    page.labels.push_back(textLabel("25", 20 * kColumn, 30.2, 6 * kColumn, Align::Right));
    // 甲 takes columns 0–1, so 乙 at column 10 follows eight spaces; tops 10 and 11.5 share a row.
    // The "25" box spans columns 20–26, so right-aligned its two columns start at 24, after 丙 and
    // 22 spaces. The blank label adds no trailing spaces.
    EXPECT_EQ(pageText(page), "甲        乙\n"
                              "丙                      25\n");

    const auto file = dir / "forms.txt";
    RenderedPage second;
    second.labels.push_back(textLabel("丁", 2 * kColumn, 50));
    writeTextExport({page, second}, qs(file));
    // The file begins with a UTF-8 byte order mark, and pages are separated by a form feed on its
    // own line. 丁 at column 2 gets two leading spaces.
    EXPECT_EQ(fileBytes(file), "\xEF\xBB\xBF"
                              "甲        乙\n"
                              "丙                      25\n"
                              "\f\n"
                              "  丁\n");
}

TEST_F(Outputs, TextExportOfAFormHasItsWordingLines)
{
    const std::string text = pageText(formPage("    根据ABC(2009)3文件规定", "第二行", "第三行"));
    // Only the end of the line right after its text is checked; the four leading spaces of the
    // wording are not.
    EXPECT_NE(text.find("根据ABC(2009)3文件规定\n"), std::string::npos) << text;
    EXPECT_NE(text.find("国家机关事业单位工作人员工资变动审批表"), std::string::npos);
    // the title comes first, the issuing office last
    EXPECT_LT(text.find("国家机关"), text.find("姓  名"));
    EXPECT_LT(text.find("审  批"), text.find("vodeve工资处制"));
}

TEST_F(Outputs, PngHasTheChosenResolution)
{
    RenderedPage page;
    // A vertical line at x 10 mm running the full 257 mm page height, 0.26 mm wide.
    page.lines.push_back({10, 0, 10, 257, 0.26});
    struct Case
    {
        double dpi;
        int width;
        int height;
    };
    // Pixel size is the page size in mm times dpi / 25.4, rounded up in each case shown. At 254
    // dpi that is 1820 × 2570. At 100 dpi, 716.5 and 1011.8 become 717 and 1012. At 300 dpi,
    // 2149.6 and 3035.4 become 2150 and 3036.
    for (const Case c : {Case{254, 1820, 2570}, Case{100, 717, 1012}, Case{300, 2150, 3036}}) {
        const QImage image = renderPageImage(page, c.dpi);
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        // The resolution is stored in the image as dots per metre; 254 dpi gives 10000, within 1.
        EXPECT_NEAR(image.dotsPerMeterX(), c.dpi / 0.0254, 1);
        const int x = static_cast<int>(10 * c.dpi / 25.4);
        EXPECT_EQ(image.pixel(x, image.height() / 2), qRgb(0, 0, 0));
        // At 254 dpi the line sits at pixel 100 and is about 2.6 pixels wide, so three pixels to
        // its left must still be white.
        EXPECT_EQ(image.pixel(x - 3, image.height() / 2), qRgb(255, 255, 255));
    }
    const auto file = dir / "page.png";
    writePng(page, qs(file), 254);
    QImage back;
    ASSERT_TRUE(back.load(qs(file)));
    EXPECT_EQ(back.size(), QSize(1820, 2570));
}

// The ink of a label lies in its box: from the left edge, ending at the right edge, or
// centred, and from the top of the box down.
TEST_F(Outputs, PaintedTextFollowsTheAlignmentOfItsLabel)
{
    struct Case
    {
        Align align;
        double inkLeftMm;  // where the ink should start, within a millimetre
        double inkRightMm; // and end
    };
    // "一二三四" at 10 pt is 14.1 mm wide; the box is 40 mm wide from x 50.
    const double textMm = 4 * 10 * 25.4 / 72;
    for (const Case c : {Case{Align::Left, 50, 50 + textMm}, Case{Align::Right, 90 - textMm, 90},
                         Case{Align::Center, 70 - textMm / 2, 70 + textMm / 2}}) {
        RenderedPage page;
        ReportLabel l = dataLabel("l", 50, 100, 40, c.align);
        l.text = gbk::fromUtf8("一二三四");
        page.labels.push_back(l);
        const QImage image = renderPageImage(page, 254); // 10 dots per millimetre
        // the area around the box, 5 mm beyond it on every side
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        // At 10 dots per mm the box spans x pixels 500–900 and starts at y pixel 1000. The scan
        // reaches 50 pixels past each side and above it.
        for (int y = 950; y < 1100; ++y)
            for (int x = 450; x < 950; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        SCOPED_TRACE(static_cast<int>(c.align));
        ASSERT_GE(right, 0) << "nothing painted";
        EXPECT_NEAR(left / 10.0, c.inkLeftMm, 1.0);
        EXPECT_NEAR(right / 10.0, c.inkRightMm, 1.0);
        EXPECT_GE(top / 10.0, 100.0);
        // The ink starts no higher than the box top and ends within 4.2 mm below it.
        EXPECT_LE(bottom / 10.0, 100.0 + 3.7 + 0.5);
    }
}

TEST_F(Outputs, PngFolderNamesThePagesOnlyOnCommit)
{
    const RenderedPage page = formPage("a", "b", "c");
    {
        PngFolderWriter writer(qs(dir.path()), 50);
        writer.printJob(page);
        writer.printJob(page);
    }
    // Without commit, no page and no partial file may remain in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // A file already holding the first page's name must be replaced at commit.
    std::ofstream(dir / "form-0001.png") << "older";
    PngFolderWriter writer(qs(dir.path()), 50);
    writer.printJob(page);
    writer.printJob(page);
    writer.commit();
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Pages are numbered from 0001 with four digits, and only these two files remain, so nothing
    // temporary is left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"form-0001.png", "form-0002.png"}));
    QImage back;
    // Loading it as an image shows the older text file was overwritten.
    EXPECT_TRUE(back.load(qs(dir / "form-0001.png")));
}

TEST_F(Outputs, JsonDumpDescribesEveryLabelAndLine)
{
    const auto file = dir / "forms.json";
    writeJsonDump({formPage("一", "二", "三")}, qs(file));
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(fileBytes(file)));
    ASSERT_TRUE(doc.isObject());
    const QJsonArray pages = doc.object().value(QLatin1String("pages")).toArray();
    ASSERT_EQ(pages.size(), 1);
    const QJsonObject page = pages[0].toObject();
    EXPECT_EQ(page.value(QLatin1String("width_mm")).toDouble(), 182);
    EXPECT_EQ(page.value(QLatin1String("height_mm")).toDouble(), 257);
    bool sawTitle = false;
    for (const QJsonValue v : page.value(QLatin1String("labels")).toArray()) {
        const QJsonObject l = v.toObject();
        // Every label must carry all twelve keys, whatever its kind.
        for (const char *key : {"name", "text", "x_mm", "y_mm", "width_mm", "height_mm", "font", "size_pt", "bold",
                                "underline", "align", "auto_width"})
            EXPECT_TRUE(l.contains(QLatin1String(key))) << key;
        const QString align = l.value(QLatin1String("align")).toString();
        EXPECT_TRUE(align == QLatin1String("left") || align == QLatin1String("center") || align == QLatin1String("right")) << align.toStdString();
        // The label the test treats as the title must be centred, underlined and at these exact
        // millimetre positions.
        if (l.value(QLatin1String("name")).toString() == QLatin1String("Lb1")) {
            sawTitle = true;
            EXPECT_EQ(l.value(QLatin1String("align")).toString(), QStringLiteral("center"));
            EXPECT_TRUE(l.value(QLatin1String("underline")).toBool());
            EXPECT_DOUBLE_EQ(l.value(QLatin1String("x_mm")).toDouble(), 17.1);
            EXPECT_DOUBLE_EQ(l.value(QLatin1String("y_mm")).toDouble(), 22.2);
        }
    }
    EXPECT_TRUE(sawTitle);
    const QJsonArray lines = page.value(QLatin1String("lines")).toArray();
    ASSERT_FALSE(lines.isEmpty());
    // Only the first line's keys are checked.
    for (const char *key : {"x1_mm", "y1_mm", "x2_mm", "y2_mm", "width_mm"})
        EXPECT_TRUE(lines[0].toObject().contains(QLatin1String(key))) << key;

    const auto empty = dir / "empty.json";
    // An empty page list still writes a file with an empty pages array, unlike the PDF writer,
    // which writes nothing for zero pages.
    writeJsonDump({}, qs(empty));
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(fileBytes(empty))).object().value(QLatin1String("pages")).toArray().size(),
              0);
}

} // namespace
