// Which alias file fontconfig is pointed at: a built copy's beside the program, an
// installed copy's among its shared files, and one the environment names above both.
#include "report/font_setup.h"

#include "support/installed_copy.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quvela;
namespace fs = std::filesystem;

TEST(FontConfigFile, IsFoundBesideTheProgramOrAmongTheInstalledFiles)
{
    const QByteArray saved = qgetenv("FONTCONFIG_FILE");
    struct Case
    {
        const char *name;
        bool beside, shared;
        const char *named; // FONTCONFIG_FILE before, or null
        const char *expected; // "beside", "shared", the named file, or "" for none
    };
    const Case cases[] = {
        {"built copy", true, false, nullptr, "beside"},
        {"installed copy", false, true, nullptr, "shared"},
        {"both: the program's own first", true, true, nullptr, "beside"},
        {"neither", false, false, nullptr, ""},
        {"named by the environment", true, true, "/etc/mine.conf", "/etc/mine.conf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::InstalledCopy copy;
        const fs::path beside = copy.bin() / "fonts.conf";
        const fs::path shared = copy.shared() / "fonts.conf";
        if (c.beside)
            std::ofstream(beside) << "<fontconfig/>";
        if (c.shared)
            std::ofstream(shared) << "<fontconfig/>";
        if (c.named)
            qputenv("FONTCONFIG_FILE", c.named);
        else
            qunsetenv("FONTCONFIG_FILE");

        report::prepareFontConfig(QString::fromStdString(copy.bin().string()));

        const std::string expected = std::string(c.expected) == "beside"   ? beside.string()
                                     : std::string(c.expected) == "shared" ? shared.string()
                                                                           : std::string(c.expected);
        EXPECT_EQ(qgetenv("FONTCONFIG_FILE").toStdString(), expected);
    }
    qputenv("FONTCONFIG_FILE", saved);
}
