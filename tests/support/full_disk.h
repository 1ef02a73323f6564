// A real full disk for tests of what a save does when the disk runs out: a small tmpfs
// mounted on a folder of the test, then filled up.
#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quvela::test {

class FullDisk
{
public:
    // Mounting needs root; mounted() tells whether it took.
    explicit FullDisk(std::filesystem::path mountPoint)
        : m_mountPoint(std::move(mountPoint))
    {
        std::filesystem::create_directories(m_mountPoint);
        m_mounted = ::mount("tmpfs", m_mountPoint.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(m_mountPoint.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const std::filesystem::path &path() const { return m_mountPoint; }

    // Takes every free block with the file "filler": files already there keep theirs.
    void fill() const
    {
        std::ofstream filler(m_mountPoint / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            ;
    }

private:
    std::filesystem::path m_mountPoint;
    bool m_mounted = false;
};

} // namespace quvela::test
