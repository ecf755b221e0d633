// What the main window's Print and Export commands need from a window: the outline window and every
// results window implement it.
#pragma once

namespace kel {

class PrintableWindow {
public:
    virtual ~PrintableWindow() = default;
    // Prints the window's document, or shows it in the print preview first.
    virtual void PrintIt(bool preview = false) = 0;
    // Exports the window to the open workbook; false when the export failed, which ends an
    // "Export All Visible Windows" run early.
    virtual bool ExportIt() = 0;
};

// The workbook that the Export commands write into: opened before the first window is exported and
// closed after the last one.
class ExportConnection {
public:
    virtual ~ExportConnection() = default;
    virtual bool OpenExcel() = 0;
    virtual void CloseExcel() = 0;
};

}  // namespace kel
