// The folders of a copy of Quvela as a package lays it out: bin/ for the programs,
// share/quvela/ for what it ships, and a home of the clerk's own whose data folder
// XDG_DATA_HOME names while the object lives.
#pragma once

#include "support/temp_folder.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <string>

namespace quvela::test {

class InstalledCopy
{
public:
    InstalledCopy()
        : m_savedDataHome(qgetenv("XDG_DATA_HOME"))
    {
        namespace fs = std::filesystem;
        fs::create_directories(bin());
        fs::create_directories(shared());
        fs::create_directories(dataHome());
        // Open to anybody: a test that takes an ordinary user's identity to make bin/
        // read-only must still be able to make its data folder here.
        fs::permissions(dataHome(), fs::perms::all);
        qputenv("XDG_DATA_HOME", QFile::encodeName(QString::fromStdString(dataHome().string())));
    }
    ~InstalledCopy()
    {
        if (m_savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_savedDataHome);
    }
    InstalledCopy(const InstalledCopy &) = delete;
    InstalledCopy &operator=(const InstalledCopy &) = delete;

    std::filesystem::path root() const { return m_root.path(); }
    std::filesystem::path bin() const { return m_root / "bin"; }
    std::filesystem::path shared() const { return m_root / "share" / "quvela"; }
    std::filesystem::path dataHome() const { return m_root / "home-data"; }
    // The folder the platform names for an application called Quvela.
    std::filesystem::path dataFolder() const { return dataHome() / "Quvela"; }

    static std::filesystem::path usageNotes() { return std::filesystem::path(u8"使用说明.txt"); }

    void shipUsageNotes(const std::string &bytes) const
    {
        std::ofstream(shared() / usageNotes(), std::ios::binary) << bytes;
    }

private:
    TempFolder m_root;
    QByteArray m_savedDataHome;
};

} // namespace quvela::test
