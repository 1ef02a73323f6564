/*
 * Rebuilds a compound file through libgsf, swapping the contents of one stream. The original bytes
 * are padded to whole sectors and opened as an msole infile. copyStorage then walks it storage by
 * storage, recreating each child in a new msole outfile that is written to memory. Only the first
 * root-level stream whose name matches streamName, ignoring ASCII case, receives the replacement;
 * every other stream is copied, with class ids and modification times carried across. The outfile
 * must be closed before its memory bytes are read, and the call fails if no stream was replaced.
 */
#include "spreadsheet/xls/compound_file_writer.h"

#include "common/errors.h"
#include "common/gbk.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-output-impl.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-utils.h>

#include <mutex>
#include <strings.h>

namespace quvela::spreadsheet {
namespace {

// Storages nest a level or two in real files; deeper only comes from damage.
constexpr int kMaxDepth = 32;

// Every failure path ends here, so callers only ever see QuvelaError; detail is UTF-8 and the
// whole message goes through gbk::fromUtf8.
[[noreturn]] void writeFailed(const std::string &detail)
{
    throw QuvelaError(gbk::fromUtf8("无法写出工作簿的复合文件（" + detail + "）。"));
}

// Owns one GObject reference.
template <typename T>
struct Ref
{
    T *p = nullptr;
    explicit Ref(T *object) : p(object) {}
    // Unrefs only a non-null pointer, so wrapping a null result from a libgsf constructor is
    // harmless.
    ~Ref()
    {
        if (p)
            g_object_unref(p);
    }
    // Copying is deleted so that no two owners release the same reference.
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
};

void copyModificationTime(GsfInput *from, GsfOutput *to)
{
    // When the input reports no time, nothing is set on the output.
    if (GDateTime *time = gsf_input_get_modtime(from))
        gsf_output_set_modtime(to, time);
}

void writeAll(GsfOutput *out, std::string_view bytes)
{
    // gsf_output_write takes a size_t but is happier with chunks.
    constexpr std::size_t kChunk = 1 << 20;
    // A 2.5 MiB replacement is written as 1 MiB, 1 MiB and 0.5 MiB; empty bytes write nothing and
    // still succeed.
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, bytes.size() - at);
        if (!gsf_output_write(out, n, reinterpret_cast<const guint8 *>(bytes.data() + at)))
            writeFailed("写入流失败");
    }
}

// Depth 0 is the root, the only level where the replacement applies; recursion passes an empty
// name, and the shared replaced flag lets at most one matching stream take the new bytes, so a
// later stream of the same name is copied as is.
void copyStorage(GsfInfile *in, GsfOutfile *out, int depth, std::string_view replacedName,
                 std::string_view replacement, bool &replaced)
{
    // Bounds the recursion when a damaged directory nests storages absurdly deep.
    if (depth > kMaxDepth)
        writeFailed("存储嵌套过深");
    const int count = gsf_infile_num_children(in);
    for (int i = 0; i < count; ++i) {
        const char *name = gsf_infile_name_by_index(in, i);
        Ref<GsfInput> child(gsf_infile_child_by_index(in, i));
        if (!name || !child.p)
            writeFailed("无法读取目录项");
        // A storage reports its children count; a stream reports -1.
        const bool isStorage = GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0;
        // The last argument decides whether the new child is a storage or a stream, matching what
        // the input child is.
        Ref<GsfOutput> target(gsf_outfile_new_child(out, name, isStorage));
        if (!target.p)
            writeFailed("无法创建目录项");
        if (isStorage) {
            guint8 clsid[16];
            if (GSF_IS_INFILE_MSOLE(child.p) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child.p), clsid))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(target.p), clsid);
            copyStorage(GSF_INFILE(child.p), GSF_OUTFILE(target.p), depth + 1, {}, {}, replaced);
        } else if (depth == 0 && !replaced && std::string_view(name).size() == replacedName.size()
                   && strncasecmp(name, replacedName.data(), replacedName.size()) == 0) {
            // The length test before strncasecmp makes the match whole-name: "encryptedpackage"
            // matches "EncryptedPackage", "EncryptedPackage2" does not.
            writeAll(target.p, replacement);
            replaced = true;
        } else if (!gsf_input_copy(child.p, target.p)) {
            writeFailed("复制流失败");
        }
        copyModificationTime(child.p, target.p);
        // Each entry is closed before the next one is created, and a failed close is an error
        // rather than being ignored.
        if (!gsf_output_close(target.p))
            writeFailed("关闭目录项失败");
    }
}

} // namespace

std::string rewriteCompoundFile(std::string_view original, std::string_view streamName,
                                std::string_view replacement)
{
    static std::once_flag initialised;
    // call_once runs gsf_init a single time even when several threads rewrite at once.
    std::call_once(initialised, [] { gsf_init(); });
    // The header is 512 bytes; the sector shift read below lies inside it.
    if (original.size() < 512)
        writeFailed("原文件不完整");

    // Keep the sector size the original was written with (512 or 4096 bytes).
    const unsigned shift = static_cast<unsigned char>(original[0x1E])
                           | static_cast<unsigned>(static_cast<unsigned char>(original[0x1F])) << 8;
    // The header's little-endian sector shift: 12 gives 4096-byte sectors (2^12); any other value,
    // including the usual 9, gives 512.
    const unsigned sectorSize = shift == 12 ? 4096 : 512;

    // A file that ends inside its last sector lacks only that sector's padding, which
    // the reader of the container would otherwise take for a stream cut short.
    std::string padded;
    if (original.size() % sectorSize != 0) {
        padded.reserve(original.size() + sectorSize);
        padded.append(original);
        // A 1300-byte file with 512-byte sectors: 1300 % 512 = 276, so it grows to 1300 + 512 −
        // 276 = 1536 bytes.
        padded.resize(original.size() + sectorSize - original.size() % sectorSize, '\0');
        original = padded;
    }

    GError *error = nullptr;
    // FALSE leaves the buffer owned by the caller; original, possibly now viewing padded, stays
    // alive until this function returns.
    Ref<GsfInput> source(gsf_input_memory_new(reinterpret_cast<const guint8 *>(original.data()),
                                              static_cast<gsf_off_t>(original.size()), FALSE));
    Ref<GsfInfile> in(gsf_infile_msole_new(source.p, &error));
    if (!in.p) {
        // The message is copied before the GError is freed.
        const std::string detail = error && error->message ? error->message : "无法读取原文件";
        if (error)
            g_error_free(error);
        writeFailed(detail);
    }

    Ref<GsfOutput> sink(gsf_output_memory_new());
    Ref<GsfOutfile> out(gsf_outfile_msole_new_full(sink.p, sectorSize, 64));
    if (!out.p)
        writeFailed("无法创建复合文件");
    guint8 clsid[16];
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(in.p), clsid))
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out.p), clsid);
    copyModificationTime(GSF_INPUT(in.p), GSF_OUTPUT(out.p));
    bool replaced = false;
    try {
        copyStorage(in.p, out.p, 0, streamName, replacement, replaced);
    } catch (...) {
        gsf_output_close(GSF_OUTPUT(out.p));
        throw;
    }
    // Closing writes the container's tables into sink, so the memory bytes are complete only after
    // this succeeds.
    if (!gsf_output_close(GSF_OUTPUT(out.p)))
        writeFailed("关闭复合文件失败");
    // Checked only after the close, so the outfile has been closed even when no stream matched.
    if (!replaced)
        writeFailed("原文件中没有要替换的流");
    const gsf_off_t size = gsf_output_size(sink.p);
    const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.p));
    if (size <= 0 || !bytes)
        writeFailed("复合文件为空");
    // The bytes are copied out because sink's buffer goes away when its Ref releases it.
    return std::string(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(size));
}

} // namespace quvela::spreadsheet
