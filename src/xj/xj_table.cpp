/*
 * Wraps one SQLite connection to the roster table xjgztz, with prepared statements kept for the
 * table's life. open() connects, refuses a read-only file, creates the table from kXjColumns and
 * prepares the statements. The column list, the insert placeholders and readRows all walk
 * kXjColumns in the same order, so parameter i+1 and result column i+1 are field i, and result
 * column 0 is id. Failures go through fail(), which builds the clerk's message from the extended
 * error code and SQLite's own text and throws QuvelaError. Transaction brackets a group of writes
 * between BEGIN IMMEDIATE and COMMIT or ROLLBACK.
 */
#include "xj/xj_table.h"

#include "common/errors.h"
#include "xj/xj_columns.h"

#include <sqlite3.h>

#include <limits>
#include <string>

namespace quvela::xj {
namespace {

// Comma-separated names in kXjColumns order; the SELECT and the INSERT both use it, so their
// column orders agree.
std::string columnList()
{
    std::string list;
    for (const XjColumn &c : kXjColumns) {
        if (!list.empty())
            list += ", ";
        list += c.name;
    }
    return list;
}

std::string createSql()
{
    // id is SQLite's rowid alias: without AUTOINCREMENT each insert gets one more than the largest
    // id, so ORDER BY id is append order. With IF NOT EXISTS, a table of another shape is kept,
    // and prepareStatements then fails on it.
    std::string sql = "CREATE TABLE IF NOT EXISTS xjgztz (id INTEGER PRIMARY KEY";
    for (const XjColumn &c : kXjColumns) {
        sql += ", ";
        sql += c.name;
        sql += c.integer ? " INTEGER" : " TEXT";
    }
    return sql + ")";
}

// The reason of a failed call in the clerk's words; SQLite's own text follows it.
std::string reasonUtf8(int code)
{
    // Masks an extended code down to its primary code; e.g. SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
    // 0xFF = 5, SQLITE_BUSY.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "文件正被其他程序使用（已锁定），请关闭其他程序后重试";
    case SQLITE_NOTADB:
        return "该文件不是数据库文件";
    case SQLITE_CORRUPT:
        return "数据库文件已损坏";
    case SQLITE_CANTOPEN:
        return "无法创建或打开该文件，请检查文件夹是否存在、是否允许写入";
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return "该文件或文件夹只读，不能写入";
    case SQLITE_FULL:
        return "磁盘已满";
    case SQLITE_IOERR:
        return "读写文件出错";
    default:
        return "数据库操作失败";
    }
}

// SQLite takes file names in UTF-8; the char8_t bytes are copied unchanged into a std::string.
std::string pathUtf8(const std::filesystem::path &path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

} // namespace

std::unique_ptr<XjTable> XjTable::open(const std::filesystem::path &dbFile)
{
    std::unique_ptr<XjTable> table(new XjTable);
    table->m_file = dbFile;
    const int rc = sqlite3_open_v2(pathUtf8(dbFile).c_str(), &table->m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, and its extended code and message are more
        // precise than rc. Without one, rc and sqlite3_errstr are used. The throw destroys the
        // unique_ptr, whose destructor closes the handle.
        const int code = table->m_db ? sqlite3_extended_errcode(table->m_db) : rc;
        const char *detail = table->m_db ? sqlite3_errmsg(table->m_db) : sqlite3_errstr(rc);
        throw QuvelaError(gbk::fromUtf8("无法打开数据库文件 " + pathUtf8(dbFile) + "：" + reasonUtf8(code)
                                        + "（" + detail + "）"));
    }
    // SQLite opens a write-protected file read-only without a word; every later change
    // would then fail, so say it now.
    if (sqlite3_db_readonly(table->m_db, "main") == 1)
        throw QuvelaError(gbk::fromUtf8("无法打开数据库文件 " + pathUtf8(dbFile) + "："
                                        + reasonUtf8(SQLITE_READONLY)));
    // Another program (a second window, the batch command) may hold the file for a
    // moment; wait for it rather than failing at once.
    sqlite3_busy_timeout(table->m_db, 3000);
    // The default rollback journal: a clerk's program folder may lie on a network drive,
    // where write-ahead logging does not work.
    table->execute(createSql().c_str(), "无法打开数据库文件 ");
    // Runs after the CREATE so that the statements can see the table; a mismatched existing table
    // fails here.
    table->prepareStatements();
    return table;
}

XjTable::~XjTable()
{
    // Finalizing a null statement is a no-op, so a table whose open threw part-way is still torn
    // down. Statements are finalized before the connection is closed.
    for (sqlite3_stmt *s : {m_count, m_select, m_insert, m_update, m_delete, m_name, m_countAdjusted, m_selectAdjusted})
        sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
}

// `what` ends in a space or comma so that the path follows it directly: what + path + "：" + reason
// + (SQLite's message).
void XjTable::fail(const char *what) const
{
    const int code = sqlite3_extended_errcode(m_db);
    throw QuvelaError(gbk::fromUtf8(std::string(what) + pathUtf8(m_file) + "：" + reasonUtf8(code) + "（"
                                    + sqlite3_errmsg(m_db) + "）"));
}

void XjTable::execute(const char *sql, const char *what)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(what);
}

sqlite3_stmt *XjTable::prepare(const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    // PERSISTENT tells SQLite the statement is long-lived. Any prepare failure is reported as a
    // table that does not match, since the table exists by now.
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        fail("数据库文件中的表xjgztz与本程序不符，");
    return stmt;
}

void XjTable::prepareStatements()
{
    const std::string columns = columnList();
    std::string placeholders;
    // Builds "?1, ?2, …, ?N", numbered to match columnList's order.
    for (std::size_t i = 1; i <= kXjColumns.size(); ++i)
        placeholders += (i > 1 ? ", ?" : "?") + std::to_string(i);
    m_count = prepare("SELECT count(*) FROM xjgztz");
    m_select = prepare(("SELECT id, " + columns + " FROM xjgztz ORDER BY id LIMIT ?1 OFFSET ?2").c_str());
    m_insert = prepare(("INSERT INTO xjgztz (" + columns + ") VALUES (" + placeholders + ")").c_str());
    // ?1..?8 follow the order of the values array in updateAdjusted, and ?9 is the id.
    m_update = prepare("UPDATE xjgztz SET xjdj2 = ?1, xjgz2 = ?2, bf102 = ?3, zzxj = ?4, zz10 = ?5, "
                       "heji2 = ?6, zzhj = ?7, bufa = ?8 WHERE id = ?9");
    m_delete = prepare("DELETE FROM xjgztz");
    m_name = prepare("SELECT xm FROM xjgztz WHERE id = ?1");
    m_countAdjusted = prepare("SELECT count(*) FROM xjgztz WHERE sftz = 1");
    m_selectAdjusted =
        prepare(("SELECT id, " + columns + " FROM xjgztz WHERE sftz = 1 ORDER BY id LIMIT ?1 OFFSET ?2").c_str());
}

int64_t XjTable::count(sqlite3_stmt *stmt) const
{
    // Reset first as well, so the statement starts from its first row even if an earlier step
    // failed without a reset.
    sqlite3_reset(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        fail("无法读取数据库文件 ");
    const int64_t n = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    return n;
}

int64_t XjTable::rowCount() const
{
    return count(m_count);
}

int64_t XjTable::adjustedRowCount() const
{
    return count(m_countAdjusted);
}

void XjTable::readRows(sqlite3_stmt *stmt, const std::function<void(int64_t, XjRecord &&)> &sink,
                       bool texts) const
{
    int rc;
    // Each result row becomes one record. An integer column that is NULL keeps the record's
    // default. A REAL or TEXT value, or one outside int32 such as 3000000000 (above 2147483647),
    // throws with the row's id and the column name. The statement is reset before that throw so it
    // can be used again.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        XjRecord record;
        for (std::size_t i = 0; i < kXjColumns.size(); ++i) {
            const int col = static_cast<int>(i) + 1;
            const XjColumn &c = kXjColumns[i];
            const int type = sqlite3_column_type(stmt, col);
            if (c.integer) {
                // The file may have been edited by another program: take only what fits
                // a 32-bit whole number and say where it does not.
                if (type == SQLITE_NULL)
                    continue;
                const int64_t v = sqlite3_column_int64(stmt, col);
                if (type != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min()
                    || v > std::numeric_limits<int32_t>::max()) {
                    const int64_t id = sqlite3_column_int64(stmt, 0);
                    sqlite3_reset(stmt);
                    throw QuvelaError(gbk::fromUtf8("数据库文件 " + pathUtf8(m_file) + " 中编号"
                                                    + std::to_string(id) + "的行，" + std::string(c.name)
                                                    + "列不是32位整数。"));
                }
                record.*c.integer = static_cast<int32_t>(v);
            } else if (texts && type != SQLITE_NULL) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, col));
                const int size = sqlite3_column_bytes(stmt, col);
                if (text)
                    record.*c.text = gbk::fromUtf8(std::string_view(text, static_cast<std::size_t>(size)));
            }
        }
        sink(sqlite3_column_int64(stmt, 0), std::move(record));
    }
    // The reset is done for both outcomes; ending on anything other than SQLITE_DONE means a step
    // failed.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        fail("无法读取数据库文件 ");
}

std::vector<XjRecord> XjTable::readRange(int64_t offset, int64_t limit) const
{
    std::vector<XjRecord> rows;
    // A negative offset or a non-positive limit returns nothing without querying. Otherwise a
    // negative LIMIT would mean "no limit" to SQLite.
    if (limit <= 0 || offset < 0)
        return rows;
    // Bindings stay on the statement between calls, so both parameters are bound again every time.
    sqlite3_bind_int64(m_select, 1, limit);
    sqlite3_bind_int64(m_select, 2, offset);
    readRows(m_select, [&](int64_t, XjRecord &&r) { rows.push_back(std::move(r)); });
    return rows;
}

std::vector<XjRecord> XjTable::readAdjustedRange(int64_t offset, int64_t limit) const
{
    std::vector<XjRecord> rows;
    if (limit <= 0 || offset < 0)
        return rows;
    sqlite3_bind_int64(m_selectAdjusted, 1, limit);
    sqlite3_bind_int64(m_selectAdjusted, 2, offset);
    readRows(m_selectAdjusted, [&](int64_t, XjRecord &&r) { rows.push_back(std::move(r)); });
    return rows;
}

std::vector<XjRecord> XjTable::readAll() const
{
    std::vector<XjRecord> rows;
    // LIMIT -1 is SQLite's "no limit", so this reads every row.
    sqlite3_bind_int64(m_select, 1, -1);
    sqlite3_bind_int64(m_select, 2, 0);
    readRows(m_select, [&](int64_t, XjRecord &&r) { rows.push_back(std::move(r)); });
    return rows;
}

std::vector<XjTable::Row> XjTable::readAllRows() const
{
    std::vector<Row> rows;
    sqlite3_bind_int64(m_select, 1, -1);
    sqlite3_bind_int64(m_select, 2, 0);
    readRows(m_select, [&](int64_t id, XjRecord &&r) { rows.push_back({id, std::move(r)}); });
    return rows;
}

std::vector<XjTable::Row> XjTable::readAllRowsWithoutTexts() const
{
    std::vector<Row> rows;
    sqlite3_bind_int64(m_select, 1, -1);
    sqlite3_bind_int64(m_select, 2, 0);
    readRows(m_select, [&](int64_t id, XjRecord &&r) { rows.push_back({id, std::move(r)}); }, false);
    return rows;
}

GbkString XjTable::nameOf(int64_t id) const
{
    // SQLITE_DONE (no such id) and a NULL xm both give an empty name. Any other result throws
    // after the reset.
    sqlite3_bind_int64(m_name, 1, id);
    const int rc = sqlite3_step(m_name);
    GbkString name;
    if (rc == SQLITE_ROW && sqlite3_column_type(m_name, 0) != SQLITE_NULL) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_name, 0));
        name = gbk::fromUtf8(std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_name, 0))));
    }
    sqlite3_reset(m_name);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail("无法读取数据库文件 ");
    return name;
}

void XjTable::clear()
{
    const int rc = sqlite3_step(m_delete);
    sqlite3_reset(m_delete);
    if (rc != SQLITE_DONE)
        fail("无法写入数据库文件 ");
}

void XjTable::append(const XjRecord &record)
{
    // One buffer is reused for every text. SQLITE_TRANSIENT makes SQLite copy the bytes when they
    // are bound, so overwriting the buffer for the next column leaves the earlier values intact.
    std::string utf8;
    for (std::size_t i = 0; i < kXjColumns.size(); ++i) {
        const int param = static_cast<int>(i) + 1;
        const XjColumn &c = kXjColumns[i];
        if (c.integer) {
            sqlite3_bind_int64(m_insert, param, record.*c.integer);
        } else if ((record.*c.text).empty()) {
            sqlite3_bind_null(m_insert, param);
        } else {
            utf8 = gbk::toUtf8(record.*c.text);
            sqlite3_bind_text(m_insert, param, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    sqlite3_clear_bindings(m_insert);
    if (rc != SQLITE_DONE)
        fail("无法写入数据库文件 ");
}

void XjTable::updateAdjusted(int64_t id, const XjRecord &r)
{
    // After the loop, param is 9, the position of id in the UPDATE.
    const int32_t values[] = {r.xjdj2, r.xjgz2, r.bf102, r.zzxj, r.zz10, r.heji2, r.zzhj, r.bufa};
    int param = 1;
    for (int32_t v : values)
        sqlite3_bind_int64(m_update, param++, v);
    sqlite3_bind_int64(m_update, param, id);
    const int rc = sqlite3_step(m_update);
    sqlite3_reset(m_update);
    if (rc != SQLITE_DONE)
        fail("无法写入数据库文件 ");
}

// If BEGIN fails, the constructor throws and the destructor never runs, so no ROLLBACK is
// attempted without a transaction.
XjTable::Transaction::Transaction(XjTable &table, OnExit onExit)
    : m_table(table), m_onExit(onExit)
{
    // IMMEDIATE takes the write lock now, so a busy file fails here and not half-way.
    m_table.execute("BEGIN IMMEDIATE", "无法写入数据库文件 ");
}

// Never throws. With OnExit::Commit, a failed COMMIT falls through to ROLLBACK, which then
// discards the rows done so far.
XjTable::Transaction::~Transaction()
{
    if (!m_open)
        return;
    if (m_onExit == OnExit::Commit
        && sqlite3_exec(m_table.m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    // Rolling back when the commit itself failed leaves the table as it was before.
    sqlite3_exec(m_table.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// A successful commit clears m_open, so the destructor does nothing afterwards.
void XjTable::Transaction::commit()
{
    if (!m_open)
        return;
    if (sqlite3_exec(m_table.m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Keep the message before the rollback replaces it.
        try {
            // fail() reads SQLite's message for the failed COMMIT and throws it. The catch marks
            // the transaction closed, rolls back, and rethrows that message.
            m_table.fail("无法写入数据库文件 ");
        } catch (...) {
            m_open = false;
            sqlite3_exec(m_table.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    m_open = false;
}

} // namespace quvela::xj
