// TProjectSink: takes the fields of a project file being read, in file order,
// each as soon as it was read in full.
#pragma once

#include <QString>
#include <cstdint>

class TProjectSink {
public:
    virtual ~TProjectSink() = default;
    virtual void SetPlaces(const QString &text) = 0; // lines separated by "\n"
    virtual void SetResult(const QString &text) = 0; // lines separated by "\n"
    virtual void SetStart(std::int32_t index) = 0;
    virtual void SetDest(std::int32_t index) = 0;
    // Column by column, as the file stores them; nothing says the window holds the cell.
    virtual void SetCell(int col, int row, const QString &text) = 0;
};
