// The settings a form prints: the record of the tool window with the circular, the
// issuing office and the print date as the window's boxes hold them at "预览" / "打印".
#pragma once

namespace quvela {

// A clerk who corrects the date or the circular in the window and prints at once gets
// what the window shows. The rest of the record (the XJ year and back-pay months, the
// column map, the workbook) stays as it was loaded; "退出" still saves the boxes for the
// next window. Record is TXtcs, TZwcs, TJbcs or TJgcs; Boxes the window's box texts
// (XjBoxTexts or roster::RosterBoxTexts).
template <class Record, class Boxes>
Record printedSettings(Record record, const Boxes &boxes)
{
    record.FileNo = boxes.file;
    record.Issuer = boxes.area;
    record.PrintDate = boxes.printDate;
    return record;
}

} // namespace quvela
