// The bridge between the program's cells and the formula engine of formula/: what a
// formula reads is followed here, from its text, so that a write computes only the
// formulas it reaches, each after the formulas it reads.
#include "spreadsheet/formula/formula_engine.h"

#include "spreadsheet/formula/cell_grid.h"
#include "spreadsheet/formula/evaluator.h"
#include "spreadsheet/formula/parser.h"
#include "spreadsheet/formula/formula_references.h"
#include "spreadsheet/formula/range_index.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <set>
#include <unordered_map>

namespace quvela::spreadsheet {

namespace {

namespace fx = formula;

bool withinLimits(std::string_view formula)
{
    if (formula.empty() || formula.size() > FormulaEngine::kMaxFormulaBytes)
        return false;
    int depth = 0;
    char quote = 0;
    for (const char c : formula) {
        if (quote) {
            if (c == quote)
                quote = 0; // a doubled quote closes and reopens: the same for counting
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(' && ++depth > FormulaEngine::kMaxNesting)
            return false;
        else if (c == ')')
            --depth;
    }
    return true;
}

bool before(const CellPosition &a, const CellPosition &b)
{
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

fx::Value toValue(const CellValue &v)
{
    switch (v.type) {
    case CellValue::Type::Empty:
        return {};
    case CellValue::Type::Number:
        return fx::Value::of(v.number);
    case CellValue::Type::Boolean:
        return fx::Value::ofBool(v.number != 0);
    case CellValue::Type::Text:
        return fx::Value::ofText(v.text);
    case CellValue::Type::Error:
        // An error the programs do not write is not guessed at.
        if (const auto code = fx::errorFromText(v.text))
            return fx::Value::ofError(*code);
        return fx::Value::unknown();
    }
    return fx::Value::unknown();
}

std::optional<CellValue> toCellValue(const fx::Value &v)
{
    CellValue out;
    switch (v.kind) {
    case fx::Value::Kind::Empty:
        out.type = CellValue::Type::Number;
        return out;
    case fx::Value::Kind::Number:
        if (!std::isfinite(v.number))
            return std::nullopt;
        out.type = CellValue::Type::Number;
        out.number = v.number;
        return out;
    case fx::Value::Kind::Boolean:
        out.type = CellValue::Type::Boolean;
        out.number = v.number;
        return out;
    case fx::Value::Kind::Text:
        out.type = CellValue::Type::Text;
        out.text = v.text;
        return out;
    case fx::Value::Kind::Error:
        out.type = CellValue::Type::Error;
        out.text = std::string(fx::errorText(v.error));
        return out;
    case fx::Value::Kind::Unknown:
        return std::nullopt;
    }
    return std::nullopt;
}

// This moment as a date serial of the 1900 system, in local time.
double nowSerial()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const auto days = std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday)
                          .time_since_epoch()
                          .count();
    const double serial = static_cast<double>(days) + 25569; // 1970-01-01 is day 25569
    return serial + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

bool callsSubtotal(std::string_view text)
{
    for (std::size_t at = 0; (at = text.find_first_of("Ss", at)) != std::string_view::npos; ++at) {
        if (text.size() - at >= 9 && FormulaReferences::sameName(text.substr(at, 9), "SUBTOTAL("))
            return true;
    }
    return false;
}

} // namespace

struct FormulaEngine::Impl
{
    struct Formula
    {
        int sheet = 0;
        CellPosition cell;
        bool live = true; // false once the cell was given something else
        bool computed = false; // holds a result, stored or computed
        bool parsed = false;
        // It reads a sheet the engine does not hold, another workbook, or a name not known.
        bool readsOutside = false;
        std::vector<SheetRange> reads; // the cells of the engine's sheets it reads
        std::string text;
        std::optional<fx::Program> program;
    };

    // Past this many dependency steps in one calculation a hostile sheet is not followed:
    // everything that might depend on the change is then not computable.
    static constexpr std::size_t kMaxSteps = 50'000'000;

    std::vector<std::string> sheetNames;
    int columns;
    fx::CellGrid grid;
    fx::EvaluationSettings settings;
    struct Name
    {
        std::string name;
        int sheet;
        std::string text;
    };
    std::vector<Name> names;
    std::vector<Formula> formulas;
    std::unordered_map<uint64_t, uint32_t> byCell;
    // Built on first need after a change of formulas.
    bool indexed = false;
    std::unordered_map<uint64_t, std::vector<uint32_t>> readersOfCell;
    std::vector<RangeIndex> readersOfRange; // by sheet

    Impl(const std::vector<std::string> &given, int columnCount)
        : columns(std::clamp(columnCount, 1, kMaxColumns))
        , grid(static_cast<int>(given.size()))
    {
        for (const std::string &name : given) {
            // A damaged file may name two sheets alike; the second one cannot be
            // named in a formula then, and gets a name no formula spells.
            std::string used = name.empty() ? "Sheet" + std::to_string(sheetNames.size() + 1) : name;
            if (sheetNamed(used))
                used = "\x01" + std::to_string(sheetNames.size());
            sheetNames.push_back(used);
        }
        settings.now = nowSerial();
    }

    int sheetCount() const { return static_cast<int>(sheetNames.size()); }
    bool holdsSheet(int sheet) const { return sheet >= 0 && sheet < sheetCount(); }
    // Cells outside the sheet (only a damaged file names them) are not taken.
    bool holdsCell(int sheet, CellPosition cell) const
    {
        return holdsSheet(sheet) && cell.row >= 1 && cell.row <= kMaxRows && cell.column >= 1
            && cell.column <= columns;
    }

    // The sheet a reference's prefix names, compared as the spreadsheet programs compare.
    std::optional<int> sheetNamed(std::string_view name) const
    {
        for (int i = 0; i < sheetCount(); ++i) {
            if (FormulaReferences::sameName(sheetNames[static_cast<std::size_t>(i)], name))
                return i;
        }
        return std::nullopt;
    }

    const Name *nameNamed(std::string_view name, int sheet) const
    {
        const Name *global = nullptr;
        for (const Name &n : names) {
            if (!FormulaReferences::sameName(n.name, name))
                continue;
            if (n.sheet == sheet)
                return &n;
            if (n.sheet < 0)
                global = &n;
        }
        return global;
    }

    static uint64_t key(int sheet, CellPosition cell)
    {
        return (static_cast<uint64_t>(sheet) << 40) | (static_cast<uint64_t>(cell.row) << 16)
            | static_cast<uint64_t>(cell.column);
    }

    Formula *find(int sheet, CellPosition cell)
    {
        const auto it = byCell.find(key(sheet, cell));
        return it == byCell.end() ? nullptr : &formulas[it->second];
    }

    void clear(int sheet, CellPosition cell)
    {
        const auto it = byCell.find(key(sheet, cell));
        if (it == byCell.end())
            return;
        Formula &f = formulas[it->second];
        f.live = false;
        f.reads.clear();
        f.program.reset();
        byCell.erase(it);
        grid.markSubtotal(sheet, cell.row, cell.column, false);
        indexed = false;
    }

    void buildIndex()
    {
        if (indexed)
            return;
        readersOfCell.clear();
        readersOfRange.assign(sheetNames.size(), RangeIndex());
        for (uint32_t i = 0; i < formulas.size(); ++i) {
            for (const SheetRange &r : formulas[i].reads) {
                if (r.range.first == r.range.last)
                    readersOfCell[key(r.sheet, r.range.first)].push_back(i);
                else
                    readersOfRange[static_cast<std::size_t>(r.sheet)].add(r.range, i);
            }
        }
        for (RangeIndex &index : readersOfRange)
            index.build();
        indexed = true;
    }

    // sheet and column -> the rows of the members there
    using MemberRows = std::map<std::pair<int, int>, std::vector<int>>;

    // The live formulas among the members that the formula reads.
    template <typename Visit>
    void dependencies(const Formula &f, const MemberRows &memberRows, Visit &&visit)
    {
        for (const SheetRange &r : f.reads) {
            for (auto col = memberRows.lower_bound({r.sheet, r.range.first.column});
                 col != memberRows.end() && col->first.first == r.sheet && col->first.second <= r.range.last.column;
                 ++col) {
                const std::vector<int> &rows = col->second;
                for (auto row = std::lower_bound(rows.begin(), rows.end(), r.range.first.row);
                     row != rows.end() && *row <= r.range.last.row; ++row)
                    visit(r.sheet, CellPosition{*row, col->first.second});
            }
        }
    }

    // Installs and computes the members (formula indices), each after the members it
    // reads; members in a cycle come out as errors. Returns false past the step bound.
    bool computeInOrder(const std::vector<uint32_t> &members)
    {
        MemberRows memberRows;
        std::vector<uint8_t> state(formulas.size(), 0); // 1 on the path, 2 done, 3 not a member
        for (uint8_t &s : state)
            s = 3;
        for (uint32_t i : members) {
            memberRows[{formulas[i].sheet, formulas[i].cell.column}].push_back(formulas[i].cell.row);
            state[i] = 0;
        }
        for (auto &[column, rows] : memberRows)
            std::sort(rows.begin(), rows.end());
        std::vector<uint32_t> order;
        order.reserve(members.size());
        std::vector<uint32_t> cyclic;
        std::size_t steps = 0;
        struct Frame
        {
            uint32_t formula;
            std::size_t first; // its dependencies: pending[first, end)
            std::size_t next;
            std::size_t end;
        };
        std::vector<uint32_t> pending;
        for (uint32_t start : members) {
            if (state[start] != 0)
                continue;
            std::vector<Frame> stack;
            auto push = [&](uint32_t i) {
                state[i] = 1;
                const std::size_t first = pending.size();
                dependencies(formulas[i], memberRows, [&](int sheet, CellPosition cell) {
                    ++steps;
                    const auto it = byCell.find(key(sheet, cell));
                    if (it != byCell.end() && state[it->second] != 3)
                        pending.push_back(it->second);
                });
                stack.push_back({i, first, first, pending.size()});
            };
            push(start);
            while (!stack.empty()) {
                if (steps > kMaxSteps)
                    return false;
                Frame &top = stack.back();
                if (top.next < top.end) {
                    const uint32_t dep = pending[top.next++];
                    const uint8_t s = state[dep];
                    if (s == 0) {
                        push(dep); // may move the stack: top is not used after this
                    } else if (s == 1) {
                        cyclic.push_back(top.formula); // reads itself, directly or not
                    }
                    continue;
                }
                state[top.formula] = 2;
                order.push_back(top.formula);
                pending.resize(top.first);
                stack.pop_back();
            }
        }
        std::sort(cyclic.begin(), cyclic.end());
        for (uint32_t i : order)
            computeOne(formulas[i], std::binary_search(cyclic.begin(), cyclic.end(), i));
        return true;
    }

    // A formula is read only when it is to be computed: most formulas of a roster keep
    // their stored results through a write.
    void prepare(Formula &f)
    {
        if (f.parsed)
            return;
        f.parsed = true;
        // A formula reading outside the engine is read too, for what keeps it from
        // being computed.
        if (withinLimits(f.text)) {
            fx::ParseContext context;
            context.sheet = f.sheet;
            context.row = f.cell.row;
            context.column = f.cell.column;
            context.columns = columns;
            context.sheetNamed = [this](std::string_view name) { return sheetNamed(name); };
            const int sheet = f.sheet;
            context.nameText = [this, sheet](std::string_view name) -> std::optional<std::string> {
                if (const Name *n = nameNamed(name, sheet))
                    return n->text;
                return std::nullopt;
            };
            f.program = fx::Parser::parse(f.text, context);
        }
        std::string().swap(f.text);
    }

    void computeOne(Formula &f, bool cyclic)
    {
        prepare(f);
        f.computed = true;
        fx::Value value = fx::Value::unknown();
        if (f.program && !cyclic && !f.readsOutside) {
            try {
                value = fx::Evaluator(*f.program, grid, f.sheet, f.cell.row, f.cell.column, settings).run();
            } catch (const fx::Uncomputable &) {
                value = fx::Value::unknown();
            }
        }
        grid.set(f.sheet, f.cell.row, f.cell.column, std::move(value));
    }

    // Formulas read without a stored result are computed before anything uses them.
    void computeMissing()
    {
        std::vector<uint32_t> missing;
        for (uint32_t i = 0; i < formulas.size(); ++i) {
            if (formulas[i].live && !formulas[i].computed)
                missing.push_back(i);
        }
        if (!missing.empty() && !computeInOrder(missing))
            untrustAll(missing);
    }

    void untrustAll(const std::vector<uint32_t> &members)
    {
        for (uint32_t i : members) {
            Formula &f = formulas[i];
            f.parsed = true;
            f.program.reset();
            f.computed = true;
            grid.set(f.sheet, f.cell.row, f.cell.column, fx::Value::unknown());
        }
    }

    std::vector<uint32_t> allLive() const
    {
        std::vector<uint32_t> live;
        for (uint32_t i = 0; i < formulas.size(); ++i) {
            if (formulas[i].live)
                live.push_back(i);
        }
        return live;
    }

    // The live formulas that read one of the cells, directly or through each other;
    // nullopt past the step bound.
    std::optional<std::vector<uint32_t>> readersOf(const std::vector<SheetCell> &changed)
    {
        buildIndex();
        std::vector<uint8_t> dirty(formulas.size(), 0);
        std::vector<uint32_t> found;
        std::vector<SheetCell> work;
        for (const SheetCell &c : changed) {
            if (!holdsSheet(c.sheet))
                continue;
            work.push_back(c);
            if (Formula *f = find(c.sheet, c.cell); f && !dirty[static_cast<std::size_t>(f - formulas.data())]) {
                dirty[static_cast<std::size_t>(f - formulas.data())] = 1;
                found.push_back(static_cast<uint32_t>(f - formulas.data()));
            }
        }
        std::size_t steps = 0;
        auto mark = [&](uint32_t i) {
            if (++steps > kMaxSteps)
                return false;
            if (!dirty[i] && formulas[i].live) {
                dirty[i] = 1;
                found.push_back(i);
                work.push_back({formulas[i].sheet, formulas[i].cell});
            }
            return true;
        };
        while (!work.empty()) {
            const SheetCell c = work.back();
            work.pop_back();
            if (const auto it = readersOfCell.find(key(c.sheet, c.cell)); it != readersOfCell.end()) {
                for (uint32_t i : it->second) {
                    if (!mark(i))
                        return std::nullopt;
                }
            }
            if (!readersOfRange[static_cast<std::size_t>(c.sheet)].find(c.cell, mark))
                return std::nullopt;
        }
        return found;
    }

    std::optional<CellValue> result(const Formula &formula) const
    {
        return toCellValue(grid.cell(formula.sheet, formula.cell.row, formula.cell.column));
    }

    void addFormula(Formula entry, const std::optional<CellValue> &stored)
    {
        if (stored && stored->type != CellValue::Type::Empty) {
            // Until what it reads changes, the formula is the value it was saved with.
            entry.computed = true;
            grid.set(entry.sheet, entry.cell.row, entry.cell.column, toValue(*stored));
        } else {
            // Not known until computed: nothing may take it for an empty cell.
            grid.set(entry.sheet, entry.cell.row, entry.cell.column, fx::Value::unknown());
        }
        byCell[key(entry.sheet, entry.cell)] = static_cast<uint32_t>(formulas.size());
        formulas.push_back(std::move(entry));
        indexed = false;
    }

    // Every cell of every sheet the engine holds: what a formula reads when that is not
    // known (a name, a text that cannot be read).
    void readEverything(Formula &f) const
    {
        for (int s = 0; s < sheetCount(); ++s)
            f.reads.push_back({s, {{1, 1}, {kMaxRows, kMaxColumns}}});
    }

    // What the references of a text read, into f; false when one cannot be followed.
    bool addReads(Formula &f, std::string_view text, int depth, bool &unknownName)
    {
        bool known = true;
        for (const FormulaReference &ref : FormulaReferences::find(text, sheetNames[static_cast<std::size_t>(f.sheet)])) {
            if (ref.name) {
                const Name *n = depth < 8 ? nameNamed(std::string_view(text).substr(ref.offset, ref.length), f.sheet) : nullptr;
                if (!n)
                    unknownName = true;
                if (!n || !addReads(f, n->text, depth + 1, unknownName))
                    known = false;
            } else if (!ref.otherSheet) {
                f.reads.push_back({f.sheet, ref.range});
            } else if (const auto other = ref.external ? std::nullopt : sheetNamed(ref.sheet)) {
                f.reads.push_back({*other, ref.range});
            } else {
                known = false; // another workbook, or a sheet the engine lacks
            }
        }
        return known;
    }
};

namespace {
std::vector<SheetCell> onFirstSheet(const std::vector<CellPosition> &cells)
{
    std::vector<SheetCell> out;
    out.reserve(cells.size());
    for (const CellPosition &cell : cells)
        out.push_back({0, cell});
    return out;
}

bool resultBefore(const FormulaResult &a, const FormulaResult &b)
{
    return a.sheet != b.sheet ? a.sheet < b.sheet : before(a.cell, b.cell);
}
} // namespace

FormulaEngine::FormulaEngine(std::string_view sheetName, int columns)
    : d(std::make_unique<Impl>(std::vector<std::string>{sheetName.empty() ? "Sheet1" : std::string(sheetName)},
                               columns))
{
}

FormulaEngine::FormulaEngine(const std::vector<std::string> &sheetNames, int columns)
    : d(std::make_unique<Impl>(sheetNames.empty() ? std::vector<std::string>{"Sheet1"} : sheetNames, columns))
{
}

FormulaEngine::~FormulaEngine() = default;

int FormulaEngine::sheetCount() const
{
    return d->sheetCount();
}

std::optional<std::string> FormulaEngine::translate(std::string_view formula, CellPosition from,
                                                    CellPosition to)
{
    // A fill keeps the text as written, blanks and number spellings included, and
    // moves the references only.
    if (!withinLimits(formula))
        return std::nullopt;
    return FormulaReferences::shifted(formula, to.row - from.row, to.column - from.column);
}

void FormulaEngine::setValue(int sheet, CellPosition cell, const CellValue &value)
{
    if (!d->holdsCell(sheet, cell))
        return;
    if (!d->byCell.empty())
        d->clear(sheet, cell);
    d->grid.set(sheet, cell.row, cell.column, toValue(value));
}

void FormulaEngine::setFormula(int sheet, CellPosition cell, std::string_view formula,
                               const std::optional<CellValue> &stored)
{
    if (!d->holdsCell(sheet, cell))
        return;
    d->clear(sheet, cell);
    Impl::Formula entry;
    entry.sheet = sheet;
    entry.cell = cell;
    entry.text = std::string(formula);
    // What it reads, from the text alone; the text is read when the formula is computed.
    bool unknownName = false;
    if (!d->addReads(entry, formula, 0, unknownName)) {
        entry.readsOutside = true;
        if (unknownName)
            d->readEverything(entry); // what a name covers is not in the text
    }
    const bool subtotal = callsSubtotal(formula);
    d->addFormula(std::move(entry), stored);
    if (subtotal)
        d->grid.markSubtotal(sheet, cell.row, cell.column, true);
}

void FormulaEngine::setUnknownFormula(int sheet, CellPosition cell, const std::optional<CellValue> &stored)
{
    if (!d->holdsCell(sheet, cell))
        return;
    d->clear(sheet, cell);
    Impl::Formula entry;
    entry.sheet = sheet;
    entry.cell = cell;
    entry.readsOutside = true;
    d->readEverything(entry);
    d->addFormula(std::move(entry), stored);
}

std::vector<FormulaResult> FormulaEngine::recalculate(const std::vector<CellPosition> &changed)
{
    return recalculateSheets(onFirstSheet(changed));
}

std::vector<FormulaResult> FormulaEngine::recalculateSheets(const std::vector<SheetCell> &changed)
{
    d->computeMissing();
    std::vector<FormulaResult> results;
    const auto dirty = d->readersOf(changed);
    std::vector<uint32_t> members;
    if (dirty) {
        members = *dirty;
        if (!d->computeInOrder(members))
            d->untrustAll(members);
    } else {
        // Too much to follow: every formula might depend on the change.
        members = d->allLive();
        d->untrustAll(members);
    }
    results.reserve(members.size());
    for (uint32_t i : members)
        results.push_back({d->formulas[i].cell, d->result(d->formulas[i]), d->formulas[i].sheet});
    std::sort(results.begin(), results.end(), resultBefore);
    return results;
}

std::vector<CellRange> FormulaEngine::cellsRead(const std::vector<CellPosition> &changed)
{
    std::vector<CellRange> ranges;
    for (const SheetRange &r : sheetCellsRead(onFirstSheet(changed))) {
        if (r.sheet == 0)
            ranges.push_back(r.range);
    }
    return ranges;
}

std::vector<SheetRange> FormulaEngine::sheetCellsRead(const std::vector<SheetCell> &changed)
{
    std::vector<uint32_t> members;
    for (uint32_t i = 0; i < d->formulas.size(); ++i) {
        if (d->formulas[i].live && !d->formulas[i].computed)
            members.push_back(i);
    }
    if (auto dirty = d->readersOf(changed)) {
        members.insert(members.end(), dirty->begin(), dirty->end());
    } else {
        members = d->allLive();
    }
    std::vector<SheetRange> reads;
    for (uint32_t i : members) {
        // What cannot be computed needs no inputs: a name's whole workbook is not handed over.
        if (!d->formulas[i].readsOutside)
            reads.insert(reads.end(), d->formulas[i].reads.begin(), d->formulas[i].reads.end());
    }
    // Filled-down formulas read the same columns row after row: merged, each cell is
    // given once however many formulas read it.
    std::sort(reads.begin(), reads.end(), [](const SheetRange &a, const SheetRange &b) {
        if (a.sheet != b.sheet)
            return a.sheet < b.sheet;
        if (a.range.first.column != b.range.first.column)
            return a.range.first.column < b.range.first.column;
        if (a.range.last.column != b.range.last.column)
            return a.range.last.column < b.range.last.column;
        return a.range.first.row < b.range.first.row;
    });
    std::vector<SheetRange> merged;
    for (const SheetRange &r : reads) {
        if (!merged.empty() && merged.back().sheet == r.sheet
            && merged.back().range.first.column == r.range.first.column
            && merged.back().range.last.column == r.range.last.column
            && r.range.first.row <= merged.back().range.last.row + 1) {
            merged.back().range.last.row = std::max(merged.back().range.last.row, r.range.last.row);
            continue;
        }
        merged.push_back(r);
    }
    return merged;
}

std::optional<CellValue> FormulaEngine::evaluate(CellPosition cell)
{
    return evaluate(0, cell);
}

std::optional<CellValue> FormulaEngine::evaluate(int sheet, CellPosition cell)
{
    if (!d->find(sheet, cell))
        return std::nullopt;
    d->computeMissing();
    return d->result(*d->find(sheet, cell));
}

std::optional<std::string> FormulaEngine::uncomputablePart(int sheet, CellPosition cell)
{
    Impl::Formula *f = d->find(sheet, cell);
    if (!f)
        return std::nullopt;
    d->prepare(*f);
    if (!f->program || f->program->obstacle.empty())
        return std::nullopt;
    return f->program->obstacle;
}

void FormulaEngine::setDates1904(bool on)
{
    d->settings.dates1904 = on;
    // The clock's serial counts from the other epoch in the 1904 system.
    d->settings.now = nowSerial() - (on ? 1462 : 0);
}

void FormulaEngine::defineName(std::string_view name, std::string_view text, int sheet)
{
    if (name.empty() || text.empty() || text.size() > kMaxFormulaBytes || d->names.size() >= 100'000)
        return;
    d->names.push_back({std::string(name), sheet, std::string(text)});
}

} // namespace quvela::spreadsheet
