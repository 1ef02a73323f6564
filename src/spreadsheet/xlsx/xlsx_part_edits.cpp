/*
 * Makes targeted edits to package XML parts by streaming XmlScanner tokens and copying each
 * token's raw text, so untouched markup keeps its bytes. withoutChildren drops selected children
 * of the root element, and the two removal functions supply the test for what to drop.
 * requestFullCalculation either rewrites the existing calcPr or inserts a new one where the schema
 * order puts it.
 */
#include "spreadsheet/xlsx/xlsx_part_edits.h"

#include "spreadsheet/xlsx/xlsx_parts.h"
#include "spreadsheet/xlsx/xml_scanner.h"
#include "spreadsheet/xlsx/zip_package.h"

#include <algorithm>
#include <array>
#include <functional>

namespace quvela::spreadsheet {

namespace {

using Kind = XmlScanner::Kind;

// Copies the document, leaving out the elements at depth 1 for which drop is true.
std::string withoutChildren(std::string_view xml,
                            const std::function<bool(const XmlScanner::Token &)> &drop)
{
    XmlScanner scanner(xml);
    std::string out;
    out.reserve(xml.size());
    for (;;) {
        const auto &token = scanner.next();
        if (token.kind == Kind::Eof)
            return out;
        // Depth 1 holds the children of the root element, and only those are tested.
        if ((token.kind == Kind::Start || token.kind == Kind::Empty) && token.depth == 1 && drop(token)) {
            if (token.kind == Kind::Start) {
                // Skipped token by token: nothing here recurses over what the file holds.
                for (;;) {
                    const auto &inner = scanner.next();
                    if (inner.kind == Kind::End && inner.depth == 1)
                        break;
                }
            }
            continue;
        }
        out += token.raw;
    }
}

std::string decodedAttribute(std::string_view attributes, std::string_view name)
{
    std::string_view raw;
    return XmlScanner::findAttribute(attributes, name, raw) ? XmlScanner::decode(raw) : std::string();
}

} // namespace

std::string requestFullCalculation(std::string_view workbookXml)
{
    // Children of <workbook> that come after calcPr in the schema's order.
    static constexpr std::array<std::string_view, 9> after = {
        "oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
        "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};
    XmlScanner scanner(workbookXml);
    std::string out;
    out.reserve(workbookXml.size() + 40);
    std::string prefix;
    bool done = false;
    for (;;) {
        const auto &token = scanner.next();
        if (token.kind == Kind::Eof)
            return out;
        const std::string_view local = XmlScanner::localName(token.name);
        const bool open = token.kind == Kind::Start || token.kind == Kind::Empty;
        // The root's prefix is kept (for "x:workbook" it is "x:"), so an inserted calcPr uses the
        // same namespace prefix.
        if (open && token.depth == 0)
            prefix = std::string(token.name.substr(0, token.name.size() - local.size()));
        // The existing calcPr is rewritten attribute by attribute: any fullCalcOnLoad is dropped
        // and one set to "1" is added, so calling this again does not duplicate it.
        if (!done && open && token.depth == 1 && local == "calcPr") {
            out += '<';
            out += token.name;
            XmlScanner::Attributes attributes(token.attributes);
            std::string_view name;
            std::string_view value;
            while (attributes.next(name, value)) {
                if (XmlScanner::localName(name) == "fullCalcOnLoad")
                    continue;
                out += ' ';
                out += name;
                out += '=';
                // The character before the value is its opening quote, so each attribute keeps its
                // own quote style; the spacing between attributes becomes single spaces.
                out += value.data()[-1];
                out += value;
                out += value.data()[-1];
            }
            out += " fullCalcOnLoad=\"1\"";
            out += token.kind == Kind::Empty ? "/>" : ">";
            done = true;
            continue;
        }
        // A new calcPr goes before the first child that follows calcPr in schema order, or before
        // the root's closing tag when there is none; done limits this to one insertion. Example: a
        // root holding sheets and then extLst gets the calcPr just before extLst.
        const bool insertHere = !done
            && ((open && token.depth == 1
                 && std::find(after.begin(), after.end(), local) != after.end())
                || (token.kind == Kind::End && token.depth == 0));
        if (insertHere) {
            out += '<' + prefix + "calcPr fullCalcOnLoad=\"1\"/>";
            done = true;
        }
        out += token.raw;
    }
}

std::string removeContentTypeOverride(std::string_view contentTypesXml, std::string_view partName)
{
    // Part names are normalised on both sides before they are compared.
    const std::string wanted = ZipPackage::normalise(partName);
    return withoutChildren(contentTypesXml, [&](const XmlScanner::Token &token) {
        return XmlScanner::localName(token.name) == "Override"
            && ZipPackage::normalise(decodedAttribute(token.attributes, "PartName")) == wanted;
    });
}

std::string removeRelationshipsTo(std::string_view relationshipsXml, const std::string &sourcePart,
                                  const std::string &targetPart)
{
    const std::string wanted = ZipPackage::normalise(targetPart);
    return withoutChildren(relationshipsXml, [&](const XmlScanner::Token &token) {
        // External relationships are kept whatever their Target says; any other relationship
        // matches when its Target, resolved against sourcePart, names targetPart.
        return XmlScanner::localName(token.name) == "Relationship"
            && decodedAttribute(token.attributes, "TargetMode") != "External"
            && ZipPackage::normalise(
                   resolveTarget(sourcePart, decodedAttribute(token.attributes, "Target")))
            == wanted;
    });
}

} // namespace quvela::spreadsheet
